#pragma once
// A token whose payload holds the claims, with a made-up signature: the client reads tokens
// without checking signatures.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace testing_support {

inline QString unsignedToken(const QJsonObject& claims) {
    auto part = [](const QJsonObject& o) {
        return QString::fromLatin1(QJsonDocument(o)
                                       .toJson(QJsonDocument::Compact)
                                       .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}}) + "." + part(claims) + ".c2ln";
}

}  // namespace testing_support
