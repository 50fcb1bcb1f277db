/*
 * Connects the update check to what the user sees. The wrapper owns the client, starts its
 * evaluation on the first turn of the event loop and builds a modal card when alertRequested
 * arrives. Clicking the card's button queues the download dialog and then closes the card, so the
 * two overlays do not stack. The factory passed in makes the download controller;
 * makeInstallerDownloadController builds the one that downloads, verifies and starts a real
 * installer.
 */
#include "core/update/ui/update_alert_wrapper.h"

#include "core/update/ui/update_download_dialog.h"
#include "uikit/dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace core {

UpdateAlertWrapper::UpdateAlertWrapper(QWidget* child, UpgraderClient* client, UpdateDownloadFactory downloads,
                                       QWidget* parent)
    : QWidget(parent),
      client_(client),
      downloads_(std::move(downloads)) {
    // The client must not be null: it is used here and below without a test.
    client_->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
    connect(client_, &UpgraderClient::alertRequested, this, [this](const UpdateAlertContent& c) { showAlert(c); });
    // Deferred until after the connection above and after the constructor, so the caller can
    // connect to the client too. With the client as context, the call is dropped if the client
    // dies first.
    QTimer::singleShot(0, client_, [this] { client_->evaluate(); });
}

void UpdateAlertWrapper::showAlert(const UpdateAlertContent& content) {
    // Kept for onUpdateNow, which runs at the click, long after content has gone out of scope.
    item_ = content.item;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("updateAlertCard"));
    card->setMinimumWidth(360);
    // The selector limits the style to the card itself; without it the labels and button inside
    // would inherit the background.
    card->setStyleSheet(QStringLiteral("#updateAlertCard { background: white; border-radius: 8px; }"));
    auto* column = new QVBoxLayout(card);
    auto addLabel = [&](const QString& text, const char* name) {
        auto* label = new QLabel(text, card);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        column->addWidget(label);
    };
    addLabel(content.title, "updateAlertTitle");
    addLabel(content.body, "updateAlertBody");
    addLabel(content.prompt, "updateAlertPrompt");
    if (content.releaseNotes) {
        addLabel(UpdateMessages::releaseNotes(), "updateAlertNotesHeading");
        addLabel(*content.releaseNotes, "updateAlertNotes");
    }
    auto* button = new QPushButton(content.buttonLabel, card);
    button->setObjectName(QStringLiteral("updateAlertUpdateNow"));
    column->addWidget(button, 0, Qt::AlignRight);
    alert_ = new uikit::ModalOverlay(this, card, false);
    alert_->setObjectName(QStringLiteral("updateAlertOverlay"));
    connect(button, &QPushButton::clicked, this, [this] {
        // This only queues the dialog, so the overlay closes first although the call stands before
        // it. An item without an address opens nothing, yet the alert still closes.
        onUpdateNow();
        if (alert_) alert_->closeOverlay();
    });
}

bool UpdateAlertWrapper::onUpdateNow() {
    if (item_ && !item_->enclosureUrl.isEmpty() && downloads_) {
        // Copied so that the queued step uses the item that was clicked, even if another alert
        // replaces item_ meanwhile.
        const AppcastItem item = *item_;
        QPointer<UpdateAlertWrapper> self(this);
        QTimer::singleShot(0, this, [self, item] {
            if (!self) return;
            // The factory may answer null, and then no dialog opens.
            if (UpdateDownloadController* controller = self->downloads_(item))
                UpdateDownloadDialog::open(self, controller);
        });
    }
    return false;
}

UpdateDownloadController* makeInstallerDownloadController(const AppcastItem& item, const QString& documentsDirectory,
                                                          const QString& appName, ProcessLauncher& launcher,
                                                          const InstallerVerifier& verifier) {
    InstallerDownload download{item.enclosureUrl, item.sha256, installerFolder(documentsDirectory, appName)};
    // Returned without a parent, so the caller must own it; UpdateDownloadDialog does so by taking
    // it as a child. The launcher and verifier are held by reference and must outlive it. The
    // download description is captured by value, so a retry uses the same address, digest and
    // folder.
    return new UpdateDownloadController(
        [download](std::function<void(double)> onProgress) {
            return downloadInstaller(download, std::move(onProgress));
        },
        launcher, verifier, installerPublisher(), [](int code) { QCoreApplication::exit(code); });
}

}  // namespace core
