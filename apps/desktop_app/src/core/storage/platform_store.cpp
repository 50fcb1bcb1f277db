/*
 * Picks the store at compile time: a DPAPI file on Windows, elsewhere the encrypted file whose key
 * the system's key store holds.
 */
#include "core/storage/platform_store.h"

#include <QStandardPaths>

namespace core {

QString defaultPlatformStoreDirectory() { return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation); }

std::shared_ptr<PlatformStore> createPlatformStore(const QString& directory) {
#ifdef Q_OS_WIN
    return createDpapiFileStore(directory);
#else
    return createKeyStoreProtectedStore(directory);
#endif
}

}  // namespace core
