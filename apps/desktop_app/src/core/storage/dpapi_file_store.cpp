// Windows protected store: every value protected with the data protection API for the current
// user (CryptProtectData), kept base64 in one JSON file in the user's profile, rewritten
// atomically (QSaveFile writes a temporary file and renames it over the old one).
#include "core/storage/json_object_store.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>


#include <windows.h>
#include <dpapi.h>

namespace core {

namespace {

[[noreturn]] void fail(const QString& message) { throw StorageClientException(message); }

// One data protection call (CryptProtectData or CryptUnprotectData) over the bytes, or `failure`;
// `wipe` clears the answer's own copy before it is freed.
template <typename Call>
QByteArray dataProtection(const QByteArray& bytes, Call call, const QString& failure, bool wipe) {
    DATA_BLOB in{DWORD(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()))};
    DATA_BLOB out{};
    if (!call(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) fail(failure);
    QByteArray result(reinterpret_cast<const char*>(out.pbData), int(out.cbData));
    if (wipe) SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return result;
}

QByteArray protect(const QByteArray& plain) {
    return dataProtection(plain, CryptProtectData,
                          QStringLiteral("The data protection API refused to protect a value."), false);
}

QByteArray unprotect(const QByteArray& sealed) {
    return dataProtection(sealed, CryptUnprotectData, QStringLiteral("The data protection API could not read a value."),
                          true);
}

class DpapiFileStore final : public JsonObjectStore {
public:
    explicit DpapiFileStore(QString directory)
        : directory_(std::move(directory)),
          path_(QDir(directory_).filePath(QStringLiteral("protected_storage.json"))) {}

private:
    QString sealed(const QString& value) override { return QString::fromLatin1(protect(value.toUtf8()).toBase64()); }
    QString opened(const QString& kept) override {
        return QString::fromUtf8(unprotect(QByteArray::fromBase64(kept.toLatin1())));
    }

    QJsonObject load() override {
        QFile file(path_);
        if (!file.exists()) return {};
        if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("Cannot read the protected storage file."));
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            fail(QStringLiteral("The protected storage file is damaged."));
        }
        return doc.object();
    }

    void save(const QJsonObject& values) override {
        if (!QDir().mkpath(directory_)) fail(QStringLiteral("Cannot create the protected storage folder."));
        QSaveFile file(path_);
        const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Compact);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            fail(QStringLiteral("Cannot write the protected storage file."));
        }
    }

    QString directory_;
    QString path_;
};

}  // namespace

std::shared_ptr<PlatformStore> createDpapiFileStore(const QString& directory) {
    return std::make_shared<DpapiFileStore>(directory);
}

}  // namespace core
