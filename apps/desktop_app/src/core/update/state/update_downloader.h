#pragma once
// The download of a new installer as the download dialog shows it: the observable value
// (progress, status, installer path) and the steps its buttons run.
#include "core/update/data/installer_signature.h"
#include "core/update/data/update_installer.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace core {

// untrusted: the installer was downloaded but carries no valid signature of the publisher; it is
// never started.
enum class UpdateDownloaderStatus { initial, downloading, networkError, otherError, complete, untrusted };

// Progress 0..1 (clamped), status and path; every change emits changed().
class UpdateDownloader : public QObject {
    Q_OBJECT
public:
    double progress() const { return progress_; }
    UpdateDownloaderStatus status() const { return status_; }
    const QString& installerPath() const { return installerPath_; }
    bool isError() const {
        return status_ == UpdateDownloaderStatus::networkError || status_ == UpdateDownloaderStatus::otherError ||
               status_ == UpdateDownloaderStatus::untrusted;
    }
    // The publisher whose signature was missing, while untrusted.
    const QString& expectedPublisher() const { return expectedPublisher_; }
    void setExpectedPublisher(const QString& value);
    void setProgress(double value);
    void setStatus(UpdateDownloaderStatus value);
    void setInstallerPath(const QString& value);

signals:
    void changed();

private:
    double progress_ = 0;
    UpdateDownloaderStatus status_ = UpdateDownloaderStatus::initial;
    QString installerPath_;
    QString expectedPublisher_;
};

// The status line under the bar: "Preparing...", "42.5%", "Network error occurred", "File not found",
// "Download complete", or (untrusted) that the installer lacks a valid signature of `publisher`.
QString updateDownloadStatusText(UpdateDownloaderStatus status, double progress, const QString& publisher = {});
// The action button's label, or none: "Downloading..." (disabled), "Retry Download", "Install Update".
std::optional<QString> updateDownloadActionLabel(UpdateDownloaderStatus status);

// Downloads the installer reporting progress; fails with UpdateException.
using InstallerDownloadFn = std::function<QFuture<QString>(std::function<void(double)> onProgress)>;

class UpdateDownloadController : public QObject {
    Q_OBJECT
public:
    // `verifier` checks the installer's signature of `publisher` before it is started.
    UpdateDownloadController(InstallerDownloadFn download, ProcessLauncher& launcher, const InstallerVerifier& verifier,
                             QString publisher, std::function<void(int)> quit, QObject* parent = nullptr);

    UpdateDownloader& downloader() { return downloader_; }

    // Ignored while a download runs; otherwise downloading from 0 to complete or an error.
    void startDownload();
    // Back to 0, initial and no path, then a new start.
    void retryDownload();
    // Checks the installer's signature (on a worker), then starts it and quits with 0 once it
    // really started; a missing or wrong signature shows untrusted and a failure to start
    // otherError, and the application stays open. Ignored while a check runs.
    void installUpdate();
    // The close button: quits with 0 whatever the download's state.
    void close();

private:
    InstallerDownloadFn download_;
    ProcessLauncher& launcher_;
    const InstallerVerifier& verifier_;
    QString publisher_;
    std::function<void(int)> quit_;
    bool checking_ = false;
    UpdateDownloader downloader_;
    int generation_ = 0;
};

}  // namespace core
