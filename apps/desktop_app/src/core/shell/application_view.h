#pragma once
#include "core/navigation/initial_location.h"
#include "core/navigation/navigator.h"
#include "core/shell/account_wiring.h"
#include "core/shell/providers.h"
#include "core/startup/dependency_bundle.h"
#include "settings/state/app_state.h"

#include <QWidget>

#include <memory>

namespace core {

class ProcessLauncher;

// The routed application over the bundle, inside the lifecycle handler: the first location
// comes from the start-up values, and every route change is kept as the route pair.
class ApplicationView : public QWidget {
    Q_OBJECT
public:
    ApplicationView(DependencyBundlePtr bundle, InitialLocationInputs start, QWidget* parent = nullptr);
    ~ApplicationView() override;
    const DependencyBundle& bundle() const { return *bundle_; }
    Navigator& navigator() { return *navigator_; }
    const RoutePair& routePair() const { return routePair_; }
    // None when start-up handed no database or storage.
    settings::AppStateObject* appState() const { return appState_.get(); }
    AppAccountSession* accountSession() const { return accountSession_.get(); }

private:
    DependencyBundlePtr bundle_;
    Providers providers_;
    std::unique_ptr<settings::AppStateObject> appState_;
    Subscription languageFollow_;
    std::unique_ptr<AppAccountSession> accountSession_;
    std::unique_ptr<ProcessLauncher> launcher_;
    Navigator* navigator_ = nullptr;
    RoutePair routePair_;
};

// The start-up values that choose the first screen, read from the bundle and the stored settings.
InitialLocationInputs initialLocationInputs(const DependencyBundle& bundle);

}  // namespace core
