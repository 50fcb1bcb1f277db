/*
 * Picks the library file, opens it, finds its entry point and registers that with SQLite, then
 * asks a scratch connection which version answers. ensurePowersyncExtension runs these steps under
 * one lock and sets its flag only after the version matched, so a call that threw leaves the next
 * one to start again. Connections opened before it has run do not get the extension.
 */
#include "database/engine/powersync_extension.h"

#include "core/foundation/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace database::engine {

namespace {

using InitFunction = int (*)(sqlite3*, char**, const sqlite3_api_routines*);

QString executableDirectory() {
    // applicationDirPath() needs the application object; without one the operating system is asked
    // for the running program's path.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
#ifdef _WIN32
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return QFileInfo(QString::fromWCharArray(buffer, int(n))).absolutePath();
#else
    // The link is resolved to the real file and its last part cut off: /opt/app/bin/tool gives
    // /opt/app/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
#endif
}

QString loadFailure(const QString& path, const QString& cause) {
    return QStringLiteral("The sync engine's SQLite extension could not be loaded from %1: %2").arg(path, cause);
}

// The library stays open on purpose: SQLite keeps the address of the entry point and calls it for
// each new connection, so its code must remain mapped.
InitFunction openLibrary(const QString& path) {
    if (!QFileInfo::exists(path)) throw core::StateError(loadFailure(path, QStringLiteral("the file is missing")));
#ifdef _WIN32
    HMODULE module = LoadLibraryW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
    if (!module) throw core::StateError(loadFailure(path, QStringLiteral("error %1").arg(GetLastError())));
    auto init = reinterpret_cast<InitFunction>(GetProcAddress(module, "sqlite3_powersync_init"));
#else
    // RTLD_NOW resolves the library's functions here, so an unresolved one fails with a cause to
    // report and not at some later call.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) throw core::StateError(loadFailure(path, QString::fromLocal8Bit(dlerror())));
    auto init = reinterpret_cast<InitFunction>(dlsym(module, "sqlite3_powersync_init"));
#endif
    if (!init)
        throw core::StateError(loadFailure(path, QStringLiteral("it has no entry point sqlite3_powersync_init")));
    return init;
}

// The version the registered extension reports on a fresh in-memory connection.
QString registeredVersion() {
    sqlite3* db = nullptr;
    QString version;
    // Opening runs the registered entry point. If that fails, or the function is unknown, the
    // version stays empty and the caller's check rejects it.
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT powersync_rs_version()", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            version = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return version;
}

}  // namespace

QString powersyncLibraryPath() {
    const QString beside = QDir(executableDirectory()).filePath(QStringLiteral(BRIVANO_POWERSYNC_LIBRARY_NAME));
#ifdef BRIVANO_POWERSYNC_BUILD_COPY
    // Programs of the build tree that do not live beside the library (tests, tools).
    if (!QFileInfo::exists(beside) && QFileInfo::exists(QStringLiteral(BRIVANO_POWERSYNC_BUILD_COPY)))
        return QStringLiteral(BRIVANO_POWERSYNC_BUILD_COPY);
#endif
    // Also returned when no file exists, so that the error names the place beside the executable.
    return beside;
}

void ensurePowersyncExtension() {
    static std::mutex mutex;
    static bool registered = false;
    std::lock_guard lock(mutex);
    if (registered) return;
    const QString path = powersyncLibraryPath();
    InitFunction init = openLibrary(path);
    if (sqlite3_auto_extension(reinterpret_cast<void (*)()>(init)) != SQLITE_OK)
        throw core::StateError(loadFailure(path, QStringLiteral("it could not be registered")));
    const QString version = registeredVersion();
    // The slash ends the number: "0.5.3/x" passes, while "0.5.30/x" does not.
    if (!version.startsWith(QLatin1String(kPowersyncCoreVersion) + QLatin1Char('/'))) {
        // Taken back before throwing, or later connections would still load the rejected version.
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(init));
        throw core::StateError(loadFailure(path, QStringLiteral("it reports version \"%1\", expected %2")
                                                     .arg(version, QLatin1String(kPowersyncCoreVersion))));
    }
    registered = true;
}

}  // namespace database::engine
