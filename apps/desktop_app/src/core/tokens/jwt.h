#pragma once
// Reading the access token (a JSON Web Token). The signature is kept, never checked: the
// server checks it, the client only reads the claims it needs ("sub", "exp", "role_id", ...).
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace core {

struct JwtToken {
    QJsonObject header;
    QJsonObject payload;
    QString signature;
};

// base64url (padding completed), strict UTF-8, JSON object; FormatException otherwise.
QJsonObject decodeJwtSegment(const QString& segment);
// Three segments, header and payload objects, a known "alg"; InvalidTokenException otherwise.
JwtToken parseJwt(const QString& token);

struct JwtTimeClaims {
    std::optional<qint64> exp;
    std::optional<qint64> iat;
    std::optional<qint64> nbf;
};
// Integer claims or absent; any other value makes the token invalid (InvalidTokenException).
JwtTimeClaims jwtTimeClaims(const JwtToken& token);

// UTC instant s seconds after the epoch; std::out_of_range ("millisecondsSinceEpoch") beyond
// +-8,640,000,000,000,000 ms.
QDateTime dateTimeFromEpochSeconds(qint64 seconds);
// True when that instant is strictly earlier than now.
bool isEpochSecondsPast(qint64 seconds, const QDateTime& now = QDateTime::currentDateTimeUtc());

std::optional<QDateTime> jwtExpiry(const JwtToken& token);
// False without "exp"; a token expires once now has passed its "exp".
bool isJwtExpired(const JwtToken& token, const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace core
