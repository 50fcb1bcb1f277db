#pragma once
// Readers of API replies: a reply is a JSON object with a boolean "success"; a missing key or a
// value of the wrong type is an InvalidJsonException, a body that is not UTF-8 or not JSON a
// FormatException.
#include "core/api/api_client.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace core {

// The whole body as UTF-8; malformed sequences raise FormatException.
QString readResponseText(const ApiResponse& response);
// The body as a JSON object; anything else raises FormatException.
QJsonObject readResponseObject(const ApiResponse& response);
// Compact text form of a decoded reply, secrets masked, for exception messages.
QString replyText(const QJsonObject& reply);

// "success" when it is a boolean; otherwise InvalidJsonException "Invalid json: " + reply.
bool readSyncUploadResult(const ApiResponse& response);
// none when "success" is true; the "message" when "success" is false and "message" is text;
// otherwise InvalidJsonException "Invalid data: " + reply.
std::optional<QString> readSuccessOrMessage(const ApiResponse& response);

}  // namespace core
