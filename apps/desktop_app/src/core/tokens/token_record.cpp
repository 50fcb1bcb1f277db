/*
 * Turns session records into JSON objects and reads them back, so that a record written here is
 * accepted again by the readers. The writers emit each key even without a refresh record; the
 * readers test types before they build anything, and leave through one shared failure path.
 */
#include "core/tokens/token_record.h"

#include "core/foundation/secrets.h"
#include "core/network/network_failure.h"

namespace core {

namespace {

// Secrets are masked before the text is built, because the exception message may end up in a log.
// It does not return, so callers need no else branch.
[[noreturn]] void invalidData(const QJsonObject& json) {
    throw FormatException(QStringLiteral("Invalid data ") +
                          variantLogText(maskSecrets(QJsonValue(json)).toObject().toVariantMap()));
}

}  // namespace

bool isEmptyTokenRecord(const TokenRecord& record) { return record.token.isEmpty() && !record.refreshTokenRecord; }

TokenRecord withToken(const TokenRecord& record, const QString& token) {
    return TokenRecord{token, record.refreshTokenRecord};
}

QJsonObject refreshTokenRecordToJson(const RefreshTokenRecord& record) {
    return QJsonObject{{QStringLiteral("token"), record.token},
                       {QStringLiteral("audience"), record.audience},
                       {QStringLiteral("businessId"), record.businessId}};
}

QJsonObject tokenRecordToJson(const TokenRecord& record) {
    return QJsonObject{{QStringLiteral("token"), record.token},
                       {QStringLiteral("refreshTokenRecord"),
                        record.refreshTokenRecord ? QJsonValue(refreshTokenRecordToJson(*record.refreshTokenRecord))
                                                  : QJsonValue(QJsonValue::Null)}};
}

RefreshTokenRecord refreshTokenRecordFromJson(const QJsonObject& json) {
    const QJsonValue token = json.value(QStringLiteral("token"));
    const QJsonValue audience = json.value(QStringLiteral("audience"));
    const QJsonValue businessId = json.value(QStringLiteral("businessId"));
    // A missing key reads as undefined and fails isString() too; empty texts are accepted.
    if (!token.isString() || !audience.isString() || !businessId.isString()) invalidData(json);
    return RefreshTokenRecord{token.toString(), audience.toString(), businessId.toString()};
}

TokenRecord tokenRecordFromJson(const QJsonObject& json) {
    const QJsonValue token = json.value(QStringLiteral("token"));
    // An absent "refreshTokenRecord" is refused, while an explicit null means a session without a
    // refresh record.
    if (!token.isString() || !json.contains(QStringLiteral("refreshTokenRecord"))) invalidData(json);
    const QJsonValue refresh = json.value(QStringLiteral("refreshTokenRecord"));
    if (refresh.isNull()) return TokenRecord{token.toString(), std::nullopt};
    if (!refresh.isObject()) invalidData(json);
    try {
        return TokenRecord{token.toString(), refreshTokenRecordFromJson(refresh.toObject())};
    } catch (const FormatException&) {
        // Throws again with the outer object, so the message shows the whole record instead of
        // just its inner part.
        invalidData(json);
    }
}

}  // namespace core
