#pragma once
// Tokens for tests: the client reads them without checking signatures, so their signature is
// made up.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace testing_support {

// One part of a token: the JSON in base64url, unpadded.
inline QString tokenSegment(const QByteArray& json) {
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A token whose payload holds the claims.
inline QString unsignedToken(const QJsonObject& claims) {
    auto part = [](const QJsonObject& o) { return tokenSegment(QJsonDocument(o).toJson(QJsonDocument::Compact)); };
    return part(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}}) + "." + part(claims) + ".c2ln";
}

}  // namespace testing_support
