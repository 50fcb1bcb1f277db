#pragma once
// The session: the access token of every authenticated call and, once a business has been
// chosen, the refresh token that renews it. Stored as JSON under "tokenRecord".
#include <QJsonObject>
#include <QString>

#include <optional>

namespace core {

struct RefreshTokenRecord {
    QString token;       // "refresh_token" of the reply
    QString audience;    // stored as the server sent it, never read
    QString businessId;  // the business the access token was issued for
    bool operator==(const RefreshTokenRecord&) const = default;
};

struct TokenRecord {
    QString token;  // the access token; empty when there is no session
    std::optional<RefreshTokenRecord> refreshTokenRecord;
    bool operator==(const TokenRecord&) const = default;
};

inline const TokenRecord emptyTokenRecord{};

// True when the token is empty and there is no refresh record.
bool isEmptyTokenRecord(const TokenRecord& record);
// A copy with the new access token and the same refresh record.
TokenRecord withToken(const TokenRecord& record, const QString& token);

// {"token", "refreshTokenRecord"} with null when there is no refresh record.
QJsonObject tokenRecordToJson(const TokenRecord& record);
// {"token", "audience", "businessId"}.
QJsonObject refreshTokenRecordToJson(const RefreshTokenRecord& record);

// Strict readers: "token" text and "refreshTokenRecord" present (object or null); the inner
// object needs all three texts. Otherwise FormatException "Invalid data " and the map's text
// (with its secrets masked).
TokenRecord tokenRecordFromJson(const QJsonObject& json);
RefreshTokenRecord refreshTokenRecordFromJson(const QJsonObject& json);

}  // namespace core
