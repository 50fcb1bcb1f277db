// The portable protected store: all values in one AES-256-GCM encrypted file, its key in a
// second file beside it; both readable only by their owner. Each change rewrites the data
// file through a temporary file and a rename, so a crash leaves either the old or the new file.
#include "core/foundation/logger.h"
#include "core/storage/json_object_store.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"
#ifndef Q_OS_WIN
#include "core/storage/system_key_store.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <mutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace core {

namespace {

const QByteArray kMagic = QByteArrayLiteral("BRVS\x01");
constexpr int kKeyLength = 32;
constexpr int kNonceLength = 12;
constexpr int kTagLength = 16;

[[noreturn]] void fail(const QString& message) { throw StorageClientException(message); }

// One AES-256-GCM pass of `in` into `out` (as long), the magic as additional data. Sealing reads
// the tag after the pass; opening sets it before the final check, which fails on any change.
bool gcm(bool sealing, const QByteArray& key, const QByteArray& nonce, const QByteArray& in, QByteArray& out,
         QByteArray& tag) {
    const int enc = sealing ? 1 : 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_CipherInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, enc) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceLength, nullptr) == 1 &&
              EVP_CipherInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                reinterpret_cast<const unsigned char*>(nonce.constData()), enc) == 1 &&
              EVP_CipherUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic.constData()),
                               int(kMagic.size())) == 1 &&
              EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                               reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) == 1 &&
              (sealing || EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagLength, tag.data()) == 1) &&
              EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &len) == 1 &&
              (!sealing || EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagLength, tag.data()) == 1);
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

// Writes the bytes to `path` atomically, the new file readable and writable by its owner only.
void writeFileAtomically(const QString& path, const QByteArray& bytes) {
#ifdef Q_OS_UNIX
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".tmp-" + QByteArray::number(::getpid()) + "-" +
                            QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) fail(QStringLiteral("Cannot create the protected storage file."));
    qint64 written = 0;
    bool ok = true;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        written += n;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        fail(QStringLiteral("Cannot write the protected storage file."));
    }
    // Make the rename itself durable.
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
#else
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(QStringLiteral("Cannot write the protected storage file."));
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

void ensureDirectory(const QString& directory) {
    QDir dir(directory);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        fail(QStringLiteral("Cannot create the protected storage folder."));
    }
    QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString dataPathOf(const QString& directory) { return QDir(directory).filePath(QStringLiteral("protected_storage.bin")); }
QString keyPathOf(const QString& directory) { return QDir(directory).filePath(QStringLiteral("protected_storage.key")); }

// Where the data file's key is kept.
class StoreKeySource {
public:
    virtual ~StoreKeySource() = default;
    // The key, or empty while none was made. Throws when the source fails.
    virtual QByteArray load() = 0;
    // Keeps a new key. Throws when the source fails.
    virtual void save(const QByteArray& key) = 0;
};

// The key in an owner-only file beside the data file.
class FileKeySource final : public StoreKeySource {
public:
    explicit FileKeySource(QString directory) : directory_(std::move(directory)), path_(keyPathOf(directory_)) {}

    QByteArray load() override {
        QFile file(path_);
        if (!file.exists()) return {};
        if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("Cannot read the protected storage key."));
        QByteArray bytes = file.readAll();
        if (bytes.size() != kKeyLength) fail(QStringLiteral("The protected storage key is damaged."));
        return bytes;
    }

    void save(const QByteArray& key) override {
        ensureDirectory(directory_);
        writeFileAtomically(path_, key);
    }

private:
    QString directory_;
    QString path_;
};

#ifndef Q_OS_WIN
// The key in the system's key store, under the folder's account.
class KeyStoreKeySource final : public StoreKeySource {
public:
    explicit KeyStoreKeySource(QString account) : account_(std::move(account)) {}

    QByteArray load() override {
        const KeyStoreRead read = keyStoreRead(account_);
        if (read.answer == KeyStoreAnswer::NoAnswer) fail(QStringLiteral("The system key store does not answer."));
        if (read.answer == KeyStoreAnswer::Absent) return {};
        if (read.secret.size() != kKeyLength) fail(QStringLiteral("The protected storage key is damaged."));
        return read.secret;
    }

    void save(const QByteArray& key) override {
        // Kept only once it reads back as written.
        const KeyStoreRead back = keyStoreWrite(account_, key) ? keyStoreRead(account_) : KeyStoreRead{};
        if (back.answer != KeyStoreAnswer::Found || back.secret != key) {
            fail(QStringLiteral("The system key store did not keep the protected storage key."));
        }
    }

private:
    QString account_;
};
#endif

class EncryptedFileStore final : public JsonObjectStore {
public:
    EncryptedFileStore(QString directory, std::unique_ptr<StoreKeySource> keys)
        : directory_(std::move(directory)), dataPath_(dataPathOf(directory_)), keys_(std::move(keys)) {}

private:
    // The file key; made on first use, only while there is no data file it would orphan.
    QByteArray fileKey(bool create) {
        if (!key_.isEmpty()) return key_;
        QByteArray bytes = keys_->load();
        if (!bytes.isEmpty()) {
            key_ = bytes;
            return key_;
        }
        if (!create) return {};
        if (QFile::exists(dataPath_)) fail(QStringLiteral("The protected storage key is missing."));
        ensureDirectory(directory_);
        bytes = QByteArray(kKeyLength, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), kKeyLength) != 1) {
            fail(QStringLiteral("The secure random source failed."));
        }
        keys_->save(bytes);
        key_ = bytes;
        return key_;
    }

    QJsonObject load() override {
        QFile file(dataPath_);
        if (!file.exists()) return {};
        const QByteArray key = fileKey(false);
        if (key.isEmpty()) fail(QStringLiteral("The protected storage key is missing."));
        if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("Cannot read the protected storage file."));
        const QByteArray blob = file.readAll();
        const QByteArray plain = decrypt(key, blob);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(plain, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            fail(QStringLiteral("The protected storage file is damaged."));
        }
        return doc.object();
    }

    void save(const QJsonObject& values) override {
        const QByteArray key = fileKey(true);
        writeFileAtomically(dataPath_, encrypt(key, QJsonDocument(values).toJson(QJsonDocument::Compact)));
    }

    static QByteArray encrypt(const QByteArray& key, const QByteArray& plain) {
        QByteArray nonce(kNonceLength, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceLength) != 1) {
            fail(QStringLiteral("The secure random source failed."));
        }
        QByteArray cipher(plain.size(), '\0');
        QByteArray tag(kTagLength, '\0');
        if (!gcm(true, key, nonce, plain, cipher, tag)) fail(QStringLiteral("Cannot encrypt the protected storage."));
        return kMagic + nonce + cipher + tag;
    }

public:
    static QByteArray decrypt(const QByteArray& key, const QByteArray& blob) {
        const int headerLength = int(kMagic.size()) + kNonceLength;
        if (blob.size() < headerLength + kTagLength || !blob.startsWith(kMagic)) {
            fail(QStringLiteral("The protected storage file is damaged."));
        }
        const QByteArray nonce = blob.mid(kMagic.size(), kNonceLength);
        const QByteArray cipher = blob.mid(headerLength, blob.size() - headerLength - kTagLength);
        QByteArray tag = blob.right(kTagLength);
        QByteArray plain(cipher.size(), '\0');
        if (!gcm(false, key, nonce, cipher, plain, tag)) fail(QStringLiteral("The protected storage file is damaged."));
        return plain;
    }

private:
    QString directory_;
    QString dataPath_;
    std::unique_ptr<StoreKeySource> keys_;
    QByteArray key_;
};

#ifndef Q_OS_WIN
Logger& protectedStoreLogger() { return Logger::get(QStringLiteral("StorageClient")); }

void sayFallbackOnce() {
    static std::once_flag said;
    std::call_once(said, [] {
        protectedStoreLogger().warning(QStringLiteral(
            "The system key store does not answer: the protected storage keeps its key in a file beside it."));
    });
}

// Overwrites the key file before removing it, so its blocks do not keep the key.
bool removeKeyFile(const QString& path) {
    {
        QFile file(path);
        if (file.open(QIODevice::ReadWrite)) {
            file.write(QByteArray(int(file.size()), '\0'));
            file.flush();
            ::fsync(file.handle());
        }
    }
    return QFile::remove(path);
}

// True when the data file opens with the key (or there is no data file yet).
bool opensDataFile(const QString& directory, const QByteArray& key) {
    QFile file(dataPathOf(directory));
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    try {
        EncryptedFileStore::decrypt(key, file.readAll());
        return true;
    } catch (const StorageClientException&) {
        return false;
    }
}
#endif

}  // namespace

std::shared_ptr<PlatformStore> createEncryptedFileStore(const QString& directory) {
    return std::make_shared<EncryptedFileStore>(directory, std::make_unique<FileKeySource>(directory));
}

#ifndef Q_OS_WIN
std::shared_ptr<PlatformStore> createKeyStoreProtectedStore(const QString& directory) {
    const QString account = keyStoreAccountOf(directory);
    const QString keyPath = keyPathOf(directory);
    auto inKeyStore = [&] {
        return std::make_shared<EncryptedFileStore>(directory, std::make_unique<KeyStoreKeySource>(account));
    };
    auto inFile = [&] {
        return std::make_shared<EncryptedFileStore>(directory, std::make_unique<FileKeySource>(directory));
    };
    const KeyStoreRead stored = keyStoreRead(account);
    if (stored.answer == KeyStoreAnswer::NoAnswer) {
        // A data file whose key has already moved waits for the key store (reads fail and are
        // tried again); otherwise the key stays in, or goes into, its file.
        if (QFile::exists(keyPath) || !QFile::exists(dataPathOf(directory))) {
            sayFallbackOnce();
            return inFile();
        }
        return inKeyStore();
    }
    if (!QFile::exists(keyPath)) return inKeyStore();

    // A profile made with the file store: its key moves over, then its file goes.
    QByteArray fileKey;
    try {
        fileKey = FileKeySource(directory).load();
    } catch (const StorageClientException&) {
        return inFile();  // a damaged key file keeps failing as it did
    }
    const bool storedOpens = stored.answer == KeyStoreAnswer::Found && stored.secret.size() == kKeyLength &&
                             opensDataFile(directory, stored.secret);
    if (!storedOpens) {
        if (!opensDataFile(directory, fileKey)) return inFile();
        try {
            KeyStoreKeySource(account).save(fileKey);
        } catch (const StorageClientException&) {
            sayFallbackOnce();
            return inFile();
        }
        protectedStoreLogger().info(QStringLiteral("The protected storage key moved into the system key store."));
    }
    if (!removeKeyFile(keyPath)) protectedStoreLogger().warning(QStringLiteral("The old protected storage key file stays."));
    return inKeyStore();
}
#endif

}  // namespace core
