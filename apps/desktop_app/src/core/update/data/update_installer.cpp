/*
 * Downloads an installer into a temporary file, checks it while it arrives, gives it its final
 * name and can then start it. Each download is a self-owning object driven by its reply's signals:
 * headers are checked first, chunks are counted, hashed and written, and the end of the reply
 * decides the outcome. The result or the failure reaches the caller through one future. Two flags
 * keep the outcome and the object's deletion from happening twice. The calling thread needs a
 * running event loop.
 */
#include "core/update/data/update_installer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QPromise>
#include <QTimer>

#include <filesystem>
#include <system_error>

namespace core {
namespace {

class SystemProcessLauncher : public ProcessLauncher {
public:
    // The message pointer is written without a test on failure, so it must not be null.
    bool startDetached(const QString& program, QString* errorMessage) override {
        QProcess process;
        process.setProgram(program);
        if (process.startDetached()) return true;
        *errorMessage = process.errorString();
        return false;
    }
};

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    // This only parses a literal address and looks up no name, so any host name other than
    // "localhost" gives a null address and is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Chooses the message prefix: these errors are reported as "Network error", the rest as "HTTP
// error".
bool isConnectionError(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            return true;
        default:
            return false;
    }
}

// One download: owns its manager, reply, file and timer; deletes itself when settled.
class DownloadRun : public QObject {
public:
    DownloadRun(InstallerDownload download, std::function<void(double)> onProgress)
        : download_(std::move(download)),
          onProgress_(std::move(onProgress)) {
        // The promise must be started before it can take a result or an exception.
        promise_.start();
    }
    QFuture<QString> future() { return promise_.future(); }

    // The refusals up to the folder check come before any request exists, so fail() itself has to
    // end the run there.
    void start() {
        if (!isAllowedInstallerUrl(download_.url))
            return fail(QStringLiteral("HTTP error: Refused installer address ") + download_.url.toString());
        if (download_.expectedSha256.isEmpty())
            return fail(QStringLiteral("Integrity error: the update feed gave no digest for the installer"));
        if (!QDir().mkpath(download_.folder))
            return fail(QStringLiteral("File system error: Cannot create ") + download_.folder);
        target_ = QDir(download_.folder).filePath(kInstallerFileName);
        // An older installer under the final name stays untouched until the new one has passed its
        // checks.
        file_.setFileName(target_ + QStringLiteral(".part"));
        QNetworkRequest request(download_.url);
        // The length check needs the bytes as sent, not a decompressed body.
        request.setRawHeader("Accept-Encoding", "identity");
        // Redirects are followed, but not from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        reply_ = manager_.get(request);
        headerTimer_.setSingleShot(true);
        connect(&headerTimer_, &QTimer::timeout, this, [this] {
            // Set before abort(), which emits finished(); settle() then reports a time-out and not
            // a cancelled request.
            timedOut_ = true;
            reply_->abort();
        });
        // Limits only the wait for the headers, as onHeaders() stops the timer; a slow body is not
        // cut off by it.
        headerTimer_.start(download_.headerTimeout);
        connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { onHeaders(); });
        connect(reply_, &QNetworkReply::readyRead, this, [this] { onChunk(); });
        connect(reply_, &QNetworkReply::finished, this, [this] { onFinished(); });
    }

private:
    // Reached from the metadata signal, from each chunk and from settle(), because their order is
    // not relied upon. The checks take effect once, when the final status is known.
    void onHeaders() {
        if (headersChecked_ || settled_) return;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) return;
        // The headers of a redirect are passed over; those of its destination count.
        if (reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) return;
        headersChecked_ = true;
        headerTimer_.stop();
        if (status.toInt() != 200)
            return failAndAbort(QStringLiteral("HTTP error: Failed to download: HTTP %1").arg(status.toInt()));
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // A missing length becomes 0 and is refused, since completeness could not be judged
        // without it and the progress divides by it.
        contentLength_ = length.isValid() ? length.toLongLong() : 0;
        if (contentLength_ <= 0)
            return failAndAbort(QStringLiteral("HTTP error: Invalid file size: content length is 0"));
        // The file is opened only after the header checks, so a refused response creates none.
        QFile::remove(file_.fileName());
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return failAndAbort(QStringLiteral("File system error: ") + file_.errorString());
    }

    void onChunk() {
        // Makes sure the file is open before the first bytes are taken from the reply.
        onHeaders();
        if (settled_ || !file_.isOpen()) return;
        const QByteArray chunk = reply_->readAll();
        if (chunk.isEmpty()) return;
        received_ += chunk.size();
        // Tested before writing: with 1000 bytes announced and 900 received, a chunk of 200 makes
        // 1100 and fails without reaching the file.
        if (received_ > contentLength_)
            return failAndAbort(
                QStringLiteral("Network error: received more bytes than the announced %1").arg(contentLength_));
        // Hashing along the way spares a second read of the finished file.
        hash_.addData(chunk);
        // A short write, as on a full disk, counts as a failure.
        if (file_.write(chunk) != chunk.size())
            return failAndAbort(QStringLiteral("File system error: ") + file_.errorString());
        if (onProgress_) onProgress_(qBound(0.0, double(received_) / double(contentLength_), 1.0));
    }

    // The run ends here whatever the outcome, including after an abort.
    void onFinished() {
        settle();
        finishRun();
    }

    void settle() {
        // After failAndAbort() the outcome is already delivered and must not be replaced.
        if (settled_) return;
        headerTimer_.stop();
        // Must precede the error test, because the abort also leaves an error on the reply.
        if (timedOut_) return fail(QStringLiteral("Network error: Download timeout after 10 minutes"));
        if (reply_->error() != QNetworkReply::NoError) {
            const QString message = reply_->errorString();
            if (isConnectionError(reply_->error())) return fail(QStringLiteral("Network error: ") + message);
            // For an error status such as 404 whose headers were not handled yet, this gives the
            // message with the status code; otherwise the reply's own text follows.
            onHeaders();
            if (settled_) return;
            return fail(QStringLiteral("HTTP error: ") + message);
        }
        // Takes the bytes still buffered when the reply finished; without it the count could fall
        // short.
        onChunk();
        if (settled_) return;
        if (!headersChecked_) return fail(QStringLiteral("HTTP error: no response status"));
        // Closing flushes the data and releases the file, which Windows would otherwise refuse to
        // rename.
        file_.close();
        // Only too few bytes can get here, since onChunk() has stopped any excess.
        if (received_ != contentLength_)
            return fail(QStringLiteral("Network error: Incomplete download: %1 of %2 bytes")
                            .arg(received_)
                            .arg(contentLength_));
        // toHex() yields lower-case digits, so the expected digest is lowered to match.
        if (QString::fromLatin1(hash_.result().toHex()) != download_.expectedSha256.toLower())
            return fail(QStringLiteral("Integrity error: the installer does not match the digest of the update feed"));
        std::error_code error;
        // Unlike QFile::rename, this replaces an existing target; the error code overload reports
        // failure without throwing.
        std::filesystem::rename(std::filesystem::path(file_.fileName().toStdWString()),
                                std::filesystem::path(target_.toStdWString()), error);
        if (error) return fail(QStringLiteral("File system error: ") + QString::fromStdString(error.message()));
        if (!QFileInfo::exists(target_))
            return fail(QStringLiteral("File system error: File was not saved successfully"));
        settled_ = true;
        promise_.addResult(target_);
        promise_.finish();
    }

    // The failure is recorded first: abort() triggers onFinished(), which then finds the run
    // settled and just ends it.
    void failAndAbort(const QString& message) {
        fail(message);
        reply_->abort();
    }

    // The first failure wins and removes the partial file. With a reply present, its finished()
    // signal ends the run; without one, nothing else would.
    void fail(const QString& message) {
        if (!settled_) {
            settled_ = true;
            if (file_.isOpen()) file_.close();
            file_.remove();
            promise_.setException(std::make_exception_ptr(UpdateException(message)));
            promise_.finish();
        }
        if (!reply_) finishRun();
    }

    void finishRun() {
        if (finished_) return;
        finished_ = true;
        // Deferred because this can run inside a signal of the reply, which is destroyed together
        // with the manager.
        deleteLater();
    }

    InstallerDownload download_;
    std::function<void(double)> onProgress_;
    QPromise<QString> promise_;
    QNetworkAccessManager manager_;
    // Null until the request is made, which is how fail() recognises an early refusal.
    QPointer<QNetworkReply> reply_;
    QTimer headerTimer_;
    QFile file_;
    QString target_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    qint64 contentLength_ = 0;
    qint64 received_ = 0;
    bool headersChecked_ = false;
    bool timedOut_ = false;
    // The future has its outcome, though the reply may still be active; finished_ means deletion
    // is scheduled.
    bool settled_ = false;
    bool finished_ = false;
};

}  // namespace

QString installerFolder(const QString& documentsDirectory, const QString& appName) {
    return appName.isEmpty() ? documentsDirectory : QDir(documentsDirectory).filePath(appName);
}

std::unique_ptr<ProcessLauncher> systemProcessLauncher() { return std::make_unique<SystemProcessLauncher>(); }

bool isAllowedInstallerUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("https") || (scheme == QStringLiteral("http") && isLoopbackHost(url.host()));
}

QFuture<QString> downloadInstaller(const InstallerDownload& download, std::function<void(double)> onProgress) {
    auto* run = new DownloadRun(download, std::move(onProgress));
    // Taken before start(), which may already settle it with a failure.
    QFuture<QString> future = run->future();
    try {
        run->start();
    } catch (const std::exception& e) {
        // The run's own future is abandoned here and a separate one carries the error, so callers
        // see exceptions only through a future.
        run->deleteLater();
        QPromise<QString> failed;
        failed.start();
        failed.setException(std::make_exception_ptr(
            UpdateException(QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()))));
        failed.finish();
        return failed.future();
    }
    return future;
}

void launchInstaller(const QString& path, ProcessLauncher& launcher) {
    // A folder is refused as well as a missing path.
    if (!QFileInfo(path).isFile()) throw AppException(QStringLiteral("Installer file not found"));
    QString message;
    if (!launcher.startDetached(path, &message))
        throw UpdateException(QStringLiteral("Failed to launch installer: ") + message);
}

}  // namespace core
