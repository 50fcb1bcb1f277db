#pragma once
// The protected per-user key-value store of texts under StorageClient. On Windows every value
// is protected with the data protection API for the current user; elsewhere the values live in
// one file readable only by its owner, encrypted with a key kept in the system's key store (the
// Secret Service), or in a second owner-only file beside it where no key store answers. Both
// write atomically (temporary file + rename), so a crash never leaves half a value.
#include <QString>

#include <memory>
#include <optional>

namespace core {

class PlatformStore {
public:
    virtual ~PlatformStore() = default;
    // The stored text, or nothing when the key is absent. Throws on a store failure.
    virtual std::optional<QString> read(const QString& key) = 0;
    // Stores the text under the key (replacing any earlier one). Throws on a store failure.
    virtual void write(const QString& key, const QString& value) = 0;
    // Removes the key; removing an absent key is no failure. Throws on a store failure.
    virtual void remove(const QString& key) = 0;
};

// Folder of the per-user store: the application's config folder of the current user.
QString defaultPlatformStoreDirectory();

// The store of this platform in that folder (DPAPI file on Windows, elsewhere the encrypted file
// with its key in the system's key store).
std::shared_ptr<PlatformStore> createPlatformStore(const QString& directory = defaultPlatformStoreDirectory());

// The portable store: "protected_storage.bin" (AES-256-GCM) and "protected_storage.key" (the
// 32-byte key), both mode 0600 in a folder of mode 0700. Values survive restarts; a file that
// cannot be decrypted makes every read and write fail rather than being replaced.
std::shared_ptr<PlatformStore> createEncryptedFileStore(const QString& directory);

#ifndef Q_OS_WIN
// The encrypted file whose key lives in the system's key store, under an account named after the
// folder. A key file left by the portable store moves over on first use (read back before the
// file goes, so the values stay readable). Where no key store answers, the portable store serves
// as it is and the log says so once; a data file whose key has already moved waits for the key
// store instead (every read fails until it answers).
std::shared_ptr<PlatformStore> createKeyStoreProtectedStore(const QString& directory);
#endif

// Windows: one file of DPAPI-protected values (CryptProtectData, current user). Built elsewhere
// only for its tests.
std::shared_ptr<PlatformStore> createDpapiFileStore(const QString& directory);

}  // namespace core
