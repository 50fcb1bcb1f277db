#pragma once
#include "core/startup/boot_state.h"
#include "core/startup/ui/boot_error_dialog.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

namespace core {

// Shown while the start-up runs: logo, a linear progress bar and "x.y% Loading...".
// Opens the error dialog once per failed run; "Retry" resets the state and runs again.
class SplashPage : public QWidget {
    Q_OBJECT
public:
    using StartBoot = std::function<void(BootStateObject&)>;
    // `wrapper` places page-wide overlays (the log console) around the content.
    using PageWrapper = std::function<QWidget*(QWidget* content)>;

    SplashPage(BootStateObject& state, StartBoot startBoot, PageWrapper wrapper = {}, QWidget* parent = nullptr);
    ~SplashPage() override;

    QString progressText() const;
    BootErrorDialog* errorDialog() const { return dialog_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render(const BootState& state);
    void showBootErrorDialog();
    void restartBoot();
    // Hands the boot state to the start-up sequence.
    void startBootFromSplash();

    BootStateObject& state_;
    StartBoot startBoot_;
    QProgressBar* bar_ = nullptr;
    QLabel* percent_ = nullptr;
    QPointer<BootErrorDialog> dialog_;
    core::Subscription subscription_;
    bool lastError_ = false;
    bool started_ = false;
};

}  // namespace core
