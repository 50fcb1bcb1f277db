/*
 * Shows a splash page while the boot sequence runs and swaps in the application widget once the
 * boot state carries a result. The splash page receives the sequence as a callback, and each state
 * published to the subscription arrives in onState.
 */
#include "app/root_view.h"

#include "app/log_console_overlay.h"
#include "core/startup/initializer.h"
#include "core/startup/ui/splash_page.h"

#include <QStackedLayout>

namespace app {

RootView::RootView(BootServices& services, ApplicationBuilder buildApplication, QWidget* parent)
    : QWidget(parent),
      initializer_(std::make_unique<Initializer>(services)),
      buildApplication_(std::move(buildApplication)) {
    setObjectName("rootView");
    setWindowTitle(QStringLiteral("Brivano"));
    stack_ = new QStackedLayout(this);
    splash_ = new SplashPage(
        state_, [this](BootStateObject& s) { initializer_->runBootSequence(s); },
        [](QWidget* content) { return new LogConsoleOverlay(content); });
    stack_->addWidget(splash_);
    subscription_ = state_.subscribe([this](const BootState& s) { onState(s); });
}

// Defined here, where Initializer is a complete type, which its unique_ptr needs to delete it.
RootView::~RootView() = default;

void RootView::onState(const BootState& s) {
    // States without a result leave the splash up, and once application_ is set a repeated result
    // builds no second widget.
    if (!s.result || application_) return;
    application_ = buildApplication_(s.result);
    stack_->addWidget(application_);
    stack_->setCurrentWidget(application_);
    // The splash page, its shell and its dialog go once the application is shown.
    if (splash_) splash_->deleteLater();
}

}  // namespace app
