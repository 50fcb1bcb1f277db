/*
 * Works out the application folders and keeps them in one process-wide slot guarded by a mutex.
 * computeAppDirectories() has to succeed before appDirectories() can answer. The path rules sit in
 * resolveAppDirectories(), which takes its folders and platform as arguments and touches no shared
 * state.
 */
#include "core/storage/app_directories.h"

#include "core/foundation/errors.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>
#include <optional>

namespace core {

namespace {

std::mutex& directoriesMutex() {
    static std::mutex m;
    return m;
}

// Never destroyed, so references handed out earlier stay valid even while other static objects are
// torn down at exit.
std::optional<AppDirectories>& directoriesSlot() {
    static auto* slot = new std::optional<AppDirectories>;  // lives to exit
    return *slot;
}

// cleanPath also removes a doubled separator: "/home/u/Documents/" and "Brivano/attachments" give
// "/home/u/Documents/Brivano/attachments".
QString joined(const QString& base, const QString& relative) {
    return QDir::cleanPath(base + QLatin1Char('/') + relative);
}

}  // namespace

AppDirectories resolveAppDirectories(const QString& documents, const QString& support, PlatformOS platform) {
    if (documents.isEmpty()) throw StateError(QStringLiteral("Unable to get application documents directory"));
    AppDirectories dirs;
    dirs.documentsDirectory = QDir::cleanPath(documents);
    dirs.supportDirectory = QDir::cleanPath(support);
    // This value alone uses native separators, so on Windows it reads "Brivano\attachments", while
    // the other paths keep forward slashes.
    dirs.attachmentsRelativeDirectory =
        QDir::toNativeSeparators(QStringLiteral("Brivano") + QLatin1Char('/') + QStringLiteral("attachments"));
    dirs.attachmentsDirectory = joined(dirs.documentsDirectory, QStringLiteral("Brivano/attachments"));
    switch (platform) {
        case PlatformOS::windows:
        case PlatformOS::linux:
        case PlatformOS::macos:
            dirs.backupsDirectory = joined(dirs.documentsDirectory, QStringLiteral("Brivano_Backups/database"));
            break;
        default:
            throw UnsupportedError(QStringLiteral("Unsupported Platform."));
    }
    return dirs;
}

const AppDirectories& computeAppDirectories() {
    // Held across both the check and the computation, so two threads starting together cannot both
    // fill the slot.
    std::lock_guard lock(directoriesMutex());
    auto& slot = directoriesSlot();
    if (slot) return *slot;  // a retried start-up keeps the first values
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // If this throws, the slot stays empty and the next call computes again.
    slot = resolveAppDirectories(documents, support, currentPlatform());
    return *slot;
}

// Destroys the kept object, so references obtained before the reset must not be used afterwards.
void resetAppDirectoriesForTests() {
    std::lock_guard lock(directoriesMutex());
    directoriesSlot().reset();
}

const AppDirectories& appDirectories() {
    std::lock_guard lock(directoriesMutex());
    if (!directoriesSlot()) throw StateError(QStringLiteral("The application folders have not been computed."));
    return *directoriesSlot();
}

bool appDirectoriesComputed() {
    std::lock_guard lock(directoriesMutex());
    return directoriesSlot().has_value();
}

}  // namespace core
