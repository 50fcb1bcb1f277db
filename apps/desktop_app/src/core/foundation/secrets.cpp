/*
 * Copies a JSON or variant tree with the values under chosen keys replaced by the mask, and turns
 * a variant into one line of log text. The maskSecrets overloads and the two templates call each
 * other: a map or list is rebuilt item by item, and a plain value ends the descent and comes back
 * as it is. Masking and text are separate steps: variantLogText masks nothing, so its caller has
 * to pass it a value that went through maskSecrets first.
 */
#include "core/foundation/secrets.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace core {

const QSet<QString>& bodySecretKeys() {
    // Keys are compared exactly, case included, which is why cipherKey and cipher_key are both
    // listed; a new spelling needs its own entry.
    static const QSet<QString> keys{"token", "refresh_token", "pin",       "oldPin",   "newPin",
                                    "otp",   "salt",          "cipherKey", "user_pin", "cipher_key"};
    return keys;
}

const QSet<QString>& routeExtraSecretKeys() {
    static const QSet<QString> keys{"salt", "pin", "otp"};
    return keys;
}

namespace {
// A map with the values under a secret key masked (a null one stays null) and the others masked
// within; a list with its items masked within.
template <typename Value, typename Map>
Map maskedMap(const Map& in, const QSet<QString>& keys) {
    Map out;
    // A matching key replaces its whole value, even a map or list: {pin: 12, user: {otp: 5, name:
    // A}} with the body keys gives {pin: ******, user: {otp: ******, name: A}}.
    for (auto it = in.begin(); it != in.end(); ++it)
        out.insert(it.key(), keys.contains(it.key()) && !it.value().isNull() ? Value(kSecretMask)
                                                                             : maskSecrets(Value(it.value()), keys));
    return out;
}

template <typename Value, typename List>
List maskedList(const List& in, const QSet<QString>& keys) {
    List out;
    for (const Value& item : in) out.append(maskSecrets(item, keys));
    return out;
}
}  // namespace

QJsonValue maskSecrets(const QJsonValue& value, const QSet<QString>& keys) {
    if (value.isObject()) return maskedMap<QJsonValue>(value.toObject(), keys);
    if (value.isArray()) return maskedList<QJsonValue>(value.toArray(), keys);
    return value;
}

QVariant maskSecrets(const QVariant& value, const QSet<QString>& keys) {
    if (value.typeId() == QMetaType::QVariantMap) return maskedMap<QVariant>(value.toMap(), keys);
    if (value.typeId() == QMetaType::QVariantList) return maskedList<QVariant>(value.toList(), keys);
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
