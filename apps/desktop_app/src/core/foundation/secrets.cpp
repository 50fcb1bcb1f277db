#include "core/foundation/secrets.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace core {

const QSet<QString>& bodySecretKeys() {
    static const QSet<QString> keys{"token", "refresh_token", "pin",       "oldPin",   "newPin",
                                    "otp",   "salt",          "cipherKey", "user_pin", "cipher_key"};
    return keys;
}

const QSet<QString>& routeExtraSecretKeys() {
    static const QSet<QString> keys{"salt", "pin", "otp"};
    return keys;
}

QJsonValue maskSecrets(const QJsonValue& value, const QSet<QString>& keys) {
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), keys.contains(it.key()) && !it.value().isNull() ? QJsonValue(kSecretMask)
                                                                                 : maskSecrets(it.value(), keys));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray()) out.append(maskSecrets(item, keys));
        return out;
    }
    return value;
}

QVariant maskSecrets(const QVariant& value, const QSet<QString>& keys) {
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), keys.contains(it.key()) && !it.value().isNull() ? QVariant(kSecretMask)
                                                                                 : maskSecrets(it.value(), keys));
        return out;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& item : value.toList()) out << maskSecrets(item, keys);
        return out;
    }
    return value;
}

QString variantLogText(const QVariant& value) {
    if (value.typeId() == QMetaType::QVariantMap) {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            parts << it.key() + QStringLiteral(": ") + variantLogText(it.value());
        return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant& item : value.toList()) parts << variantLogText(item);
        return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
    }
    if (!value.isValid() || value.isNull()) return QStringLiteral("null");
    return value.toString();
}

}  // namespace core
