/*
 * Sends the SMS requests and decodes their replies. A get or post first builds its options from
 * the stored token, then calls the client, and replyObject turns the finished response into a JSON
 * object or fails the future.
 */
#include "messages/data/sms_requests.h"

#include "core/api/api_reply.h"
#include "core/foundation/future_steps.h"
#include "core/network/network_failure.h"
#include "core/tokens/session_token_repository.h"

namespace messages {

namespace {

nlohmann::json replyObject(const core::ApiResponse& response) {
    const QString text = core::readResponseText(response);
    // With exceptions switched off, a syntax error gives a discarded value instead of throwing, so
    // it ends in the same FormatException as valid JSON of another kind, such as "[]". The message
    // quotes at most 200 characters of the reply.
    nlohmann::json reply = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (reply.is_discarded() || !reply.is_object())
        throw core::FormatException(QStringLiteral("The reply is not a JSON object: ") + text.left(200));
    return reply;
}

core::ApiRequestOptions withToken(const core::StorageClient& storage, std::optional<QString> body) {
    return core::requestOptions(core::defaultRequestOptions(),
                                {.token = core::requireTokenRecord(storage).token, .body = std::move(body)});
}

}  // namespace

QFuture<nlohmann::json> getSmsReply(const core::ApiClient& client, const core::StorageClient& storage,
                                    const QString& path) {
    return core::callSafely<nlohmann::json>([&]() -> QFuture<nlohmann::json> {
        return client.getJson(withToken(storage, std::nullopt), client.apiUrl(path)).then(&replyObject);
    });
}

QFuture<nlohmann::json> postSmsReply(const core::ApiClient& client, const core::StorageClient& storage,
                                     const QString& path, const QString& body) {
    return core::callSafely<nlohmann::json>([&]() -> QFuture<nlohmann::json> {
        return client.postJson(withToken(storage, body), client.apiUrl(path)).then(&replyObject);
    });
}

bool smsReplySuccess(const nlohmann::json& reply) {
    const auto it = reply.find("success");
    // The type test must come before get, which throws for a value that is not a boolean:
    // "success": 1 or "success": "true" gives false here.
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace messages
