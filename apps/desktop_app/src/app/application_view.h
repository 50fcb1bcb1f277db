#pragma once
#include "app/app_namespace.h"
#include "core/navigation/initial_location.h"
#include "core/navigation/navigator.h"
#include "app/account_wiring.h"
#include "core/foundation/providers.h"
#include "core/frame/navigation_cubit.h"
#include "core/navigation/area_registry.h"
#include "core/update/data/installer_signature.h"
#include "core/startup/app_services.h"
#include "core/startup/dependency_bundle.h"
#include "settings/state/app_state.h"

#include <QWidget>

#include <memory>

namespace core {
class ProcessLauncher;
}  // namespace core

namespace app {

// The routed application over the bundle, inside the lifecycle handler: the first location
// comes from the start-up values, and every route change is kept as the route pair. The services,
// the repositories and the application state are members declared before the content, so the
// pages (which hold references to them) go first.
class ApplicationView : public QWidget {
    Q_OBJECT
public:
    // The bundle of a successful start: every service is there (fails otherwise).
    ApplicationView(DependencyBundlePtr bundle, InitialLocationInputs start, QWidget* parent = nullptr);
    ~ApplicationView() override;
    const DependencyBundle& bundle() const { return *bundle_; }
    Navigator& navigator() { return *navigator_; }
    const RoutePair& routePair() const { return routePair_; }
    settings::AppStateObject* appState() const { return appState_.get(); }
    AppAccountSession* accountSession() const { return accountSession_.get(); }
    // What the areas registered: problems are empty when every route has its page.
    const AreaRegistry& areas() const { return *registry_; }

private:
    RouteSession routeSession() const;

    DependencyBundlePtr bundle_;
    Providers providers_;
    AppServices services_;
    std::unique_ptr<AreaRegistry> registry_;
    std::unique_ptr<settings::AppStateServices> appStateServices_;
    std::unique_ptr<settings::AppStateObject> appState_;
    Subscription languageFollow_;
    std::unique_ptr<AppAccountSession> accountSession_;
    std::unique_ptr<ProcessLauncher> launcher_;
    std::unique_ptr<InstallerVerifier> installerVerifier_;
    Subscription syncedWatch_;
    Subscription stateClose_;
    std::unique_ptr<NavigationServices> navigation_;
    // Declared last: destroyed first, with every page and frame inside it.
    std::unique_ptr<QWidget> content_;
    Navigator* navigator_ = nullptr;
    RoutePair routePair_;
};

// The services of a start's bundle; fails with a StateError naming the first one missing.
AppServices appServicesOf(const DependencyBundle& bundle, Providers& repositories);

// The start-up values that choose the first screen, read from the bundle and the stored settings.
InitialLocationInputs initialLocationInputs(const DependencyBundle& bundle);

}  // namespace app
