/*
 * Turns the body of a finished response into text, then into a JSON object, then into a verdict,
 * each reader building on the one before. A body that cannot be decoded leaves as a
 * FormatException, an object with unexpected fields as an InvalidJsonException, so a caller can
 * tell the two apart. The HTTP status is not looked at here.
 */
#include "core/api/api_reply.h"

#include "core/foundation/secrets.h"
#include "core/network/network_failure.h"

#include <QJsonDocument>
#include <QStringDecoder>

namespace core {

QString readResponseText(const ApiResponse& response) {
    // Stateless, because the body is complete: a character cut off at its end counts as an error
    // instead of being held back for a next chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(response.body);
    if (decoder.hasError()) throw FormatException(QStringLiteral("Invalid UTF-8 in the response body"));
    return text;
}

QJsonObject readResponseObject(const ApiResponse& response) {
    const QString text = readResponseText(response);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw FormatException(QStringLiteral("Unexpected reply (not JSON): ") + error.errorString() +
                              QStringLiteral(" at offset %1").arg(error.offset));
    if (!document.isObject()) throw FormatException(QStringLiteral("Unexpected reply (not a JSON object)"));
    return document.object();
}

QString replyText(const QJsonObject& reply) {
    // Masked before it becomes text, since the result goes into exception messages.
    return variantLogText(maskSecrets(QJsonValue(reply)).toObject().toVariantMap());
}

bool readSyncUploadResult(const ApiResponse& response) {
    const QJsonObject reply = readResponseObject(response);
    const QJsonValue success = reply.value(QStringLiteral("success"));
    if (!success.isBool()) throw InvalidJsonException(QStringLiteral("Invalid json: ") + replyText(reply));
    return success.toBool();
}

std::optional<QString> readSuccessOrMessage(const ApiResponse& response) {
    const QJsonObject reply = readResponseObject(response);
    const QJsonValue success = reply.value(QStringLiteral("success"));
    const QJsonValue message = reply.value(QStringLiteral("message"));
    // True wins whatever "message" holds. False needs a text: {"success": false, "message": null}
    // falls through to the exception.
    if (success.isBool() && success.toBool()) return std::nullopt;
    if (success.isBool() && message.isString()) return message.toString();
    throw InvalidJsonException(QStringLiteral("Invalid data: ") + replyText(reply));
}

}  // namespace core
