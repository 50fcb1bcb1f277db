#pragma once
#include "app/app_namespace.h"
#include "core/startup/boot_state.h"
#include "core/startup/dependency_bundle.h"
#include "core/startup/ui/splash_page.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedLayout;

namespace core {
class BootServices;
class Initializer;
}  // namespace core

namespace app {

// The top of the interface: owns the start-up state, shows the splash page until the bundle
// is published, then the application built from it (exactly once per process).
class RootView : public QWidget {
    Q_OBJECT
public:
    using ApplicationBuilder = std::function<QWidget*(DependencyBundlePtr bundle)>;

    RootView(BootServices& services, ApplicationBuilder buildApplication, QWidget* parent = nullptr);
    ~RootView() override;

    BootStateObject& bootState() { return state_; }
    SplashPage* splashPage() const { return splash_; }
    QWidget* applicationView() const { return application_; }

private:
    void onState(const BootState& state);

    BootStateObject state_;
    std::unique_ptr<Initializer> initializer_;
    ApplicationBuilder buildApplication_;
    QStackedLayout* stack_ = nullptr;
    QPointer<SplashPage> splash_;
    QPointer<QWidget> application_;
    core::Subscription subscription_;
};

}  // namespace app
