/*
 * Splits a token at its dots, decodes header and payload into JSON objects and judges expiry from
 * the payload. parseJwt comes first; the claim readers work on the JwtToken it returns. Nothing is
 * kept between calls except the fixed set of algorithm names.
 */
#include "core/tokens/jwt.h"

#include "core/network/network_failure.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace core {

namespace {

const QSet<QString>& acceptedAlgorithms() {
    static const QSet<QString> names{"HS256", "HS384", "HS512", "RS256", "RS384", "RS512", "ES256",
                                     "ES384", "ES512", "PS256", "PS384", "PS512", "none"};
    return names;
}

// Missing and null both count as absent. 1700000000 passes, while 1700000000.5, "1700000000" and
// true throw. The 9.0e15 bound lies below 2^53, where a double still holds whole numbers exactly.
std::optional<qint64> integerClaim(const QJsonObject& payload, const QString& name) {
    const QJsonValue value = payload.value(name);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isDouble()) throw InvalidTokenException();
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15) throw InvalidTokenException();
    return static_cast<qint64>(d);
}

}  // namespace

QJsonObject decodeJwtSegment(const QString& segment) {
    // Base64url in a JWT comes without padding, so it is filled up to a multiple of four: 6
    // characters gain two '='.
    QByteArray bytes = segment.toLatin1();
    if (bytes.isEmpty() || segment.size() != bytes.size()) throw FormatException(QStringLiteral("Invalid JWT segment"));
    while (bytes.size() % 4 != 0) bytes.append('=');
    const auto decoded =
        QByteArray::fromBase64Encoding(bytes, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw FormatException(QStringLiteral("Invalid base64url in JWT segment"));
    // Stateless makes a sequence cut off at the end an error instead of being held back for a next
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*decoded);
    if (utf8.hasError()) throw FormatException(QStringLiteral("Invalid UTF-8 in JWT segment"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw FormatException(QStringLiteral("JWT segment is not a JSON object"));
    return document.object();
}

JwtToken parseJwt(const QString& token) {
    // split keeps empty parts, so "a.b." has three parts and an empty signature, while "a.b" has
    // two and is refused.
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3) throw InvalidTokenException();
    try {
        JwtToken jwt{decodeJwtSegment(parts[0]), decodeJwtSegment(parts[1]), parts[2]};
        const QJsonValue alg = jwt.header.value(QStringLiteral("alg"));
        if (!alg.isString() || !acceptedAlgorithms().contains(alg.toString())) throw InvalidTokenException();
        return jwt;
    } catch (const InvalidTokenException&) {
        throw;
    } catch (...) {
        throw InvalidTokenException();
    }
}

JwtTimeClaims jwtTimeClaims(const JwtToken& token) {
    return JwtTimeClaims{integerClaim(token.payload, QStringLiteral("exp")),
                         integerClaim(token.payload, QStringLiteral("iat")),
                         integerClaim(token.payload, QStringLiteral("nbf"))};
}

// The range is tested in seconds, before the multiplication, so seconds * 1000 cannot overflow.
QDateTime dateTimeFromEpochSeconds(qint64 seconds) {
    constexpr qint64 kLimitMs = 8'640'000'000'000'000;
    if (seconds > kLimitMs / 1000 || seconds < -kLimitMs / 1000)
        throw std::out_of_range("millisecondsSinceEpoch out of range");
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::UTC);
}

bool isEpochSecondsPast(qint64 seconds, const QDateTime& now) { return dateTimeFromEpochSeconds(seconds) < now; }

std::optional<QDateTime> jwtExpiry(const JwtToken& token) {
    const auto exp = jwtTimeClaims(token).exp;
    if (!exp) return std::nullopt;
    return dateTimeFromEpochSeconds(*exp);
}

// iat and nbf are read along with exp, so a malformed one throws here too. An exp equal to now has
// not expired yet.
bool isJwtExpired(const JwtToken& token, const QDateTime& now) {
    const auto exp = jwtTimeClaims(token).exp;
    return exp && isEpochSecondsPast(*exp, now);
}

}  // namespace core
