#pragma once
#include <QDialog>

#include <functional>

namespace uikit {
class AppLocalizations;
}

namespace core {

// "Initialization error!": "Okay" only closes it; "Retry" closes it and runs the retry.
// A tap outside or Escape does not close it.
class BootErrorDialog : public QDialog {
    Q_OBJECT
public:
    BootErrorDialog(const uikit::AppLocalizations& texts, QString supportUrl, std::function<void()> onRetry,
                    QWidget* parent = nullptr);

protected:
    void reject() override {}  // Escape and the window's close button do nothing
};

}  // namespace core
