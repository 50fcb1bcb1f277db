/*
 * Shows one UpdateDownloadController as a dialog and passes clicks back to it. The constructor
 * builds the widgets, draws them once and queues the start of the download; from then on every
 * changed() from the downloader runs render(), which redraws from the current state alone. The
 * dialog keeps no state of its own about the download, so the action button asks the controller
 * for the status at the moment of the click.
 */
#include "core/update/ui/update_download_dialog.h"

#include "uikit/dialogs.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

UpdateDownloadDialog::UpdateDownloadDialog(UpdateDownloadController* controller, QWidget* parent)
    : QFrame(parent),
      controller_(controller) {
    // The controller becomes a child and is deleted with the dialog, so callers must not delete it
    // themselves.
    controller_->setParent(this);
    setObjectName(QStringLiteral("updateDownloadDialog"));
    setMinimumWidth(360);
    setStyleSheet(QStringLiteral("#updateDownloadDialog { background: white; border-radius: 8px; }"));
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Upgrade"), this);
    title->setObjectName(QStringLiteral("updateDownloadTitle"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("updateDownloadClose"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    header->addWidget(title, 1);
    header->addWidget(close);
    column->addLayout(header);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("updateDownloadProgress"));
    // A thousand steps make one step 0.1%, the same precision as the percentage in the status
    // line.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    column->addWidget(bar_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("updateDownloadStatus"));
    status_->setWordWrap(true);
    column->addWidget(status_);
    action_ = new QPushButton(this);
    action_->setObjectName(QStringLiteral("updateDownloadAction"));
    column->addWidget(action_, 0, Qt::AlignRight);

    // This does not close the dialog itself: the controller runs its quit function.
    connect(close, &QToolButton::clicked, controller_, [this] { controller_->close(); });
    connect(action_, &QPushButton::clicked, controller_, [this] {
        const auto status = controller_->downloader().status();
        // One button serves two actions: complete installs, an error state retries, and initial or
        // downloading does nothing. During the signature check the status is still complete, and
        // the controller ignores further clicks.
        if (status == UpdateDownloaderStatus::complete)
            controller_->installUpdate();
        else if (controller_->downloader().isError())
            controller_->retryDownload();
    });
    connect(&controller_->downloader(), &UpdateDownloader::changed, this, [this] { render(); });
    // The first drawing shows "Preparing..." with the button hidden, before any change has been
    // signalled.
    render();
    // Queued so that the caller can put the dialog into its overlay before the download begins.
    QTimer::singleShot(0, controller_, [this] { controller_->startDownload(); });
}

UpdateDownloadDialog* UpdateDownloadDialog::open(QWidget* context, UpdateDownloadController* controller) {
    // Created without a parent; the overlay made next receives it as its content.
    auto* dialog = new UpdateDownloadDialog(controller);
    auto* overlay = new uikit::ModalOverlay(context, dialog, false);
    overlay->setObjectName(QStringLiteral("updateDownloadOverlay"));
    return dialog;
}

void UpdateDownloadDialog::render() {
    const UpdateDownloader& d = controller_->downloader();
    const bool error = d.isError();
    // Adding 0.5 rounds to the nearest step, as int() cuts off: 0.4256 gives 426.1 and so 426.
    bar_->setValue(int(d.progress() * 1000 + 0.5));
    // The empty style matters after a retry: it removes the failure colour left by the previous
    // error.
    bar_->setStyleSheet(
        error
            ? QStringLiteral("QProgressBar::chunk { background: %1; }").arg(uikit::css(uikit::colors::downloadFailure))
            : QString());
    status_->setText(updateDownloadStatusText(d.status(), d.progress(), d.expectedPublisher()));
    status_->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(uikit::css(error ? uikit::colors::downloadFailure : uikit::colors::downloadStatus)));
    const auto label = updateDownloadActionLabel(d.status());
    // The status initial has no label, so the button is hidden and its text cleared.
    action_->setVisible(label.has_value());
    action_->setText(label.value_or(QString()));
    // While downloading, the button stays visible as a label but takes no clicks.
    action_->setEnabled(d.status() != UpdateDownloaderStatus::downloading);
}

}  // namespace core
