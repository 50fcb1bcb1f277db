/*
 * Moves one installer from download to start and publishes each step through UpdateDownloader,
 * whose setters emit changed() for the dialog to redraw. startDownload runs the injected download
 * function and installUpdate checks the signature on a worker; both pick up their result in a
 * whenFinished step. A generation number ties callbacks to the run that began them, so a late
 * answer from an earlier download cannot overwrite a newer one. Installing needs status complete,
 * and quitting follows only a start that did not throw.
 */
#include "core/update/state/update_downloader.h"

#include "core/foundation/logger.h"

#include "core/foundation/future_steps.h"
#include "core/update/state/update_texts.h"
#include "uikit/l10n.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace core {

void UpdateDownloader::setProgress(double value) {
    // Out-of-range reports are clamped, so 1.2 is stored as 1.0 and -0.1 as 0.0.
    progress_ = qBound(0.0, value, 1.0);
    emit changed();
}

void UpdateDownloader::setStatus(UpdateDownloaderStatus value) {
    status_ = value;
    emit changed();
}

void UpdateDownloader::setInstallerPath(const QString& value) {
    installerPath_ = value;
    emit changed();
}

void UpdateDownloader::setExpectedPublisher(const QString& value) {
    expectedPublisher_ = value;
    emit changed();
}

QString updateDownloadStatusText(UpdateDownloaderStatus status, double progress, const QString& publisher) {
    switch (status) {
        case UpdateDownloaderStatus::initial:
            return QStringLiteral("Preparing...");
        case UpdateDownloaderStatus::downloading:
            // The fraction becomes a percentage with one decimal: 0.4256 gives 42.6%.
            return QString::number(progress * 100.0, 'f', 1) + QStringLiteral("%");
        case UpdateDownloaderStatus::networkError:
            return QStringLiteral("Network error occurred");
        case UpdateDownloaderStatus::otherError:
            return QStringLiteral("File not found");
        case UpdateDownloaderStatus::complete:
            return QStringLiteral("Download complete");
        case UpdateDownloaderStatus::untrusted:
            return uikit::tr2(update_texts::untrustedInstaller).arg(publisher);
    }
    // Reached only by a value outside the enum, since the switch handles every enumerator and has
    // no default.
    return {};
}

std::optional<QString> updateDownloadActionLabel(UpdateDownloaderStatus status) {
    switch (status) {
        case UpdateDownloaderStatus::initial:
            // No label makes the dialog hide its button until the download begins.
            return std::nullopt;
        case UpdateDownloaderStatus::downloading:
            return QStringLiteral("Downloading...");
        case UpdateDownloaderStatus::networkError:
        case UpdateDownloaderStatus::otherError:
        case UpdateDownloaderStatus::untrusted:
            return QStringLiteral("Retry Download");
        case UpdateDownloaderStatus::complete:
            return QStringLiteral("Install Update");
    }
    return std::nullopt;
}

UpdateDownloadController::UpdateDownloadController(InstallerDownloadFn download, ProcessLauncher& launcher,
                                                   const InstallerVerifier& verifier, QString publisher,
                                                   std::function<void(int)> quit, QObject* parent)
    : QObject(parent),
      download_(std::move(download)),
      launcher_(launcher),
      verifier_(verifier),
      publisher_(std::move(publisher)),
      quit_(std::move(quit)) {
    // As a member, the downloader is destroyed before the QObject base and leaves the child list
    // at that point, so having a parent does not lead to a second delete.
    downloader_.setParent(this);
}

void UpdateDownloadController::startDownload() {
    if (downloader_.status() == UpdateDownloaderStatus::downloading) return;
    downloader_.setStatus(UpdateDownloaderStatus::downloading);
    downloader_.setProgress(0);
    // Each start takes a new number, and callbacks holding an older one are ignored.
    const int generation = ++generation_;
    // The download function may keep the progress callback longer than this controller lives, so
    // the callback tests a QPointer before it reads the generation.
    QPointer<UpdateDownloadController> self(this);
    QFuture<QString> running;
    try {
        running = download_([self, generation](double p) {
            if (self && self->generation_ == generation) self->downloader_.setProgress(p);
        });
    } catch (...) {
        // The function threw before it returned a future, so there is nothing to wait for and the
        // status must leave downloading here, or the guard above would block every later start.
        downloader_.setStatus(UpdateDownloaderStatus::otherError);
        downloader_.setProgress(0);
        return;
    }
    whenFinished(this, running, [this, generation](QFuture<QString> done) {
        if (generation_ != generation) return;
        try {
            // result() rethrows the download's exception, so the lines below it run only on
            // success.
            const QString path = done.result();
            downloader_.setStatus(UpdateDownloaderStatus::complete);
            downloader_.setProgress(1);
            downloader_.setInstallerPath(path);
        } catch (const UpdateException& e) {
            Logger::get(QStringLiteral("UpgraderClient"))
                .severe(QStringLiteral("Installer download failed"), e.message());
            // The kind of error is read from the message text, case-sensitively: one containing
            // "Network" shows the network error, any other shows "File not found". Changing the
            // wording where the exception is thrown can change the status shown.
            downloader_.setStatus(e.message().contains(QStringLiteral("Network")) ? UpdateDownloaderStatus::networkError
                                                                                  : UpdateDownloaderStatus::otherError);
        } catch (...) {
            downloader_.setStatus(UpdateDownloaderStatus::otherError);
            downloader_.setProgress(0);
        }
    });
}

void UpdateDownloadController::retryDownload() {
    downloader_.setProgress(0);
    // Leaving downloading gets past the guard in startDownload, so a retry works even during a
    // run; the new generation then silences the old run.
    downloader_.setStatus(UpdateDownloaderStatus::initial);
    downloader_.setInstallerPath(QString());
    startDownload();
}

void UpdateDownloadController::installUpdate() {
    // The status stays complete during the check, so checking_ is what stops a second click from
    // starting another one.
    if (downloader_.status() != UpdateDownloaderStatus::complete || checking_) return;
    checking_ = true;
    const QString path = downloader_.installerPath();
    // The worker gets copies and a plain pointer instead of this, because it may still be running
    // when the controller is gone. The verifier must therefore outlive the check.
    const InstallerVerifier* verifier = &verifier_;
    const QString publisher = publisher_;
    const int generation = generation_;
    // The system's check may look up revocations: never on the window's thread.
    QFuture<InstallerSignature> checked =
        QtConcurrent::run([verifier, path, publisher] { return verifier->verify(path, publisher); });
    whenFinished(this, checked, [this, path, generation](QFuture<InstallerSignature> done) {
        // Cleared before the stale test, otherwise a check overtaken by a new download would block
        // installing for good.
        checking_ = false;
        if (generation_ != generation || downloader_.status() != UpdateDownloaderStatus::complete) return;
        InstallerSignature signature;
        try {
            signature = done.result();
        } catch (...) {
            // A check that throws counts as unverifiable, and its error text becomes the logged
            // detail.
            signature = {SignatureVerdict::unverifiable, describeException(std::current_exception()).text};
        }
        if (!signature.trusted()) {
            Logger::get(QStringLiteral("UpgraderClient"))
                .severe(QStringLiteral("The installer is not signed by ") + publisher_ +
                            QStringLiteral("; it is not started"),
                        signature.detail);
            // Set before the status, so that the redraw triggered by untrusted already has the
            // publisher's name.
            downloader_.setExpectedPublisher(publisher_);
            downloader_.setStatus(UpdateDownloaderStatus::untrusted);
            return;
        }
        try {
            launchInstaller(path, launcher_);
        } catch (...) {
            const ErrorDescription error = describeException(std::current_exception());
            Logger::get(QStringLiteral("UpgraderClient"))
                .severe(QStringLiteral("The installer could not be started"), error.text);
            downloader_.setStatus(UpdateDownloaderStatus::otherError);
            return;
        }
        // Reached only when launchInstaller returned normally; a failed start has already left
        // through the catch above.
        if (quit_) quit_(0);
    });
}

void UpdateDownloadController::close() {
    if (quit_) quit_(0);
}

}  // namespace core
