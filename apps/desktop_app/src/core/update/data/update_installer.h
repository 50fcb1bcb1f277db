#pragma once
// Downloading and starting the new installer. A download counts only when it is complete (as
// many bytes as the Content-Length said) and its SHA-256 equals the digest the feed gave; the
// file is written under a temporary name and renamed once both hold.
#include "core/foundation/errors.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace core {

// The failure of a download or of starting the installer.
class UpdateException : public AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("UpdateException"); }
};

inline const QString kInstallerFileName = QStringLiteral("brivano_latest_setup.exe");

// The user's Documents folder, followed by "/" and the application's name when it has one.
QString installerFolder(const QString& documentsDirectory, const QString& appName);

// Starts a program without waiting for it. Tests replace it.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // True when the process started; otherwise false with the system's message.
    virtual bool startDetached(const QString& program, QString* errorMessage) = 0;
};
// QProcess::startDetached, without arguments.
std::unique_ptr<ProcessLauncher> systemProcessLauncher();

struct InstallerDownload {
    QUrl url;
    QString expectedSha256;  // from the feed; a download that does not match is refused
    QString folder;          // installerFolder(...)
    std::chrono::milliseconds headerTimeout = std::chrono::minutes(10);
};

// Whether an installer address may be used: https, or http to a loopback host.
bool isAllowedInstallerUrl(const QUrl& url);

// Downloads into folder/"brivano_latest_setup.exe" (replacing an older file only on success)
// and answers the path. `onProgress` receives received/Content-Length in 0..1 after each
// non-empty chunk. Fails with UpdateException: "Network error: ..." (time-out, connection,
// incomplete body), "HTTP error: ..." (status, missing length, protocol), "File system error: ...",
// "Integrity error: ..." (digest missing or different), "Unexpected error: ...".
// Runs on the calling thread's event loop.
QFuture<QString> downloadInstaller(const InstallerDownload& download, std::function<void(double)> onProgress);

// Starts the installer: AppException "Installer file not found" when there is no file, and
// UpdateException "Failed to launch installer: <message>" when it cannot be started.
void launchInstaller(const QString& path, ProcessLauncher& launcher);

}  // namespace core
