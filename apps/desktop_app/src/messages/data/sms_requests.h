#pragma once
// How every SMS request goes out and how its reply is read: the default options with the bearer
// token of the stored token record ("Token is not initialized." before any request without one),
// the body read as UTF-8 and decoded as one JSON object.
#include "core/api/api_client.h"
#include "core/storage/storage_client.h"

#include <QFuture>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace messages {

QFuture<nlohmann::json> getSmsReply(const core::ApiClient& client, const core::StorageClient& storage,
                                    const QString& path);
QFuture<nlohmann::json> postSmsReply(const core::ApiClient& client, const core::StorageClient& storage,
                                     const QString& path, const QString& body);

// The reply's "success": true only for a JSON true (absent or null count as false).
bool smsReplySuccess(const nlohmann::json& reply);

inline const QString kPartyMessagesFailure = QStringLiteral("Couldn't fetch Party messages!");

}  // namespace messages
