// Windows protected store: every value protected with the data protection API for the current
// user (CryptProtectData), kept base64 in one JSON file in the user's profile, rewritten
// atomically (QSaveFile writes a temporary file and renames it over the old one).
#include "core/storage/dpapi_protection.h"
#include "core/storage/json_object_store.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace core {

namespace {

// Marked noreturn because callers go on to dereference an optional, or use an opened file, right
// after the check that calls it.
[[noreturn]] void refuse(const QString& message) { throw StorageClientException(message); }

QByteArray protect(const QByteArray& plain) {
    const std::optional<std::string> sealed =
        dpapi::protect(std::string_view(plain.constData(), std::size_t(plain.size())));
    if (!sealed) refuse(QStringLiteral("The data protection API refused to protect a value."));
    return QByteArray(sealed->data(), qsizetype(sealed->size()));
}

QByteArray unprotect(const QByteArray& kept) {
    const std::optional<std::string> plain =
        dpapi::unprotect(std::string_view(kept.constData(), std::size_t(kept.size())));
    if (!plain) refuse(QStringLiteral("The data protection API could not read a value."));
    return QByteArray(plain->data(), qsizetype(plain->size()));
}

// Each value is sealed on its own, while save() writes the object around it as ordinary JSON text.
// Only what has passed through sealed() is therefore protected in the file.
class DpapiFileStore final : public JsonObjectStore {
public:
    explicit DpapiFileStore(QString directory)
        : directory_(std::move(directory)),
          path_(QDir(directory_).filePath(QStringLiteral("protected_storage.json"))) {}

private:
    // Protected bytes are binary and a JSON string must be text, hence base64, which grows 300
    // bytes to 400 characters. It is pure ASCII, so the Latin-1 conversions here and in opened()
    // lose nothing.
    QString sealed(const QString& value) override { return QString::fromLatin1(protect(value.toUtf8()).toBase64()); }
    QString opened(const QString& kept) override {
        return QString::fromUtf8(unprotect(QByteArray::fromBase64(kept.toLatin1())));
    }

    QJsonObject load() override {
        QFile file(path_);
        // No file yet means an empty store, not a failure.
        if (!file.exists()) return {};
        if (!file.open(QIODevice::ReadOnly)) refuse(QStringLiteral("Cannot read the protected storage file."));
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        // An empty file fails to parse, and valid JSON such as [] is not an object; both are
        // refused. Answering with an empty object instead would let a following save() replace the
        // values still in the file.
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            refuse(QStringLiteral("The protected storage file is damaged."));
        }
        return doc.object();
    }

    void save(const QJsonObject& values) override {
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(directory_)) refuse(QStringLiteral("Cannot create the protected storage folder."));
        QSaveFile file(path_);
        const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Compact);
        // The order matters: commit() runs only after every byte was accepted. On an earlier
        // failure the QSaveFile is destroyed uncommitted, which drops the temporary file and
        // leaves the old one as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            refuse(QStringLiteral("Cannot write the protected storage file."));
        }
    }

    // Must stay declared before path_, which is built from it, since members are initialised in
    // declaration order.
    QString directory_;
    QString path_;
};

}  // namespace

std::shared_ptr<PlatformStore> createDpapiFileStore(const QString& directory) {
    return std::make_shared<DpapiFileStore>(directory);
}

}  // namespace core
