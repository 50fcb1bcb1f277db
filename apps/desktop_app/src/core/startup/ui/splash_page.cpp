/*
 * Shows the start-up progress, starts the boot on the first show and offers a retry when it fails.
 * The page subscribes to a BootStateObject, which must outlive it, and render() turns each
 * published state into bar and label. A state that turns to error opens the dialog, whose retry
 * resets the same object and starts the boot again.
 */
#include "core/startup/ui/splash_page.h"

#include "core/foundation/app_config.h"
#include "core/foundation/guarded.h"
#include "core/startup/ui/boot_error_dialog.h"
#include "uikit/app_logo.h"
#include "uikit/assets.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace core {

namespace {
constexpr uikit::Tx kLoading{"% Loading...", "% লোড হচ্ছে..."};
}  // namespace

SplashPage::SplashPage(BootStateObject& state, StartBoot startBoot, PageWrapper wrapper, QWidget* parent)
    : QWidget(parent),
      state_(state),
      startBoot_(std::move(startBoot)) {
    setObjectName("splashPage");
    uikit::initUikitResources();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addStretch(1);
    uikit::addCentredLogo(column, content, QSize(240, 72), QStringLiteral("splashLogo"));
    column->addSpacing(24);
    bar_ = new QProgressBar(content);
    bar_->setObjectName("splashProgress");
    // Steps of a tenth of a percent, as fine as the label's one decimal: progress 0.25 sets 250
    // beside "25.0".
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedSize(280, 4);
    column->addWidget(bar_, 0, Qt::AlignHCenter);
    percent_ = new QLabel(content);
    percent_->setObjectName("splashPercent");
    column->addWidget(percent_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(wrapper ? wrapper(content) : content);

    render(state_.state());
    lastError_ = state_.state().error;
    subscription_ = state_.subscribe([this](const BootState& s) { render(s); });
    uikit::onLanguageChanged(this, [this] { render(state_.state()); });
}

SplashPage::~SplashPage() = default;

QString SplashPage::progressText() const { return percent_->text(); }

void SplashPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing a hidden page again also lands here; the flag prevents a second start. A retry
    // bypasses it through restartBoot().
    if (started_) return;
    started_ = true;
    // Start once the page is on screen so the first progress is painted.
    QTimer::singleShot(0, this, guarded([this] { startBootFromSplash(); }, "SplashPage"));
}

void SplashPage::render(const BootState& s) {
    bar_->setValue(static_cast<int>(s.progress * 1000.0));
    percent_->setText(uikit::inScreenDigits(bootProgressPercent(s.progress)) + uikit::tr2(kLoading));
    // Only the change from no error to error counts, so a re-render after a language change does
    // not reopen a dialog the user closed.
    if (s.error && !lastError_) showBootErrorDialog();
    lastError_ = s.error;
}

void SplashPage::showBootErrorDialog() {
    if (!isVisible()) {
        // No window to open it in yet: try again after the next frame.
        QTimer::singleShot(16, this,
                           guarded(
                               [this] {
                                   // The state may have moved on during the wait. While the page
                                   // stays hidden with an error, this repeats every 16 ms or so.
                                   if (state_.state().error && !dialog_) showBootErrorDialog();
                               },
                               "SplashPage"));
        return;
    }
    // The QPointer becomes null once the closed dialog is deleted, so a later failure can open a
    // new one.
    if (dialog_) return;
    static const uikit::EnglishLocalizations english;  // the splash shell is fixed to English (BD)
    dialog_ = new BootErrorDialog(
        english, supportContactUrl(), [this] { restartBoot(); }, window());
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->open();
}

void SplashPage::restartBoot() {
    // The reset must come first: progress only moves forward within a run, and the error has to
    // clear before a new failure can open the dialog.
    state_.resetBoot();
    startBootFromSplash();
}

void SplashPage::startBootFromSplash() {
    if (startBoot_) startBoot_(state_);
}

}  // namespace core
