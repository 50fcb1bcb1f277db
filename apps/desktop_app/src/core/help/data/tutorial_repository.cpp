/*
 * Fetches the tutorial list from the server and turns the JSON reply into TutorialItem values.
 * fetchTutorialItems hands runApiCall a function that reads the session token, sends the request
 * and parses the reply in a continuation, which passes the list elements through
 * tutorialItemFromJson. Bad data is reported by throwing inside that continuation, so a caller
 * meets it through the future.
 */
#include "core/help/data/tutorial_repository.h"

#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/network/connectivity_service.h"
#include "core/tokens/session_token_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace core {

TutorialItem tutorialItemFromJson(const QJsonValue& element) {
    const QJsonObject o = element.toObject();
    // Throws instead of returning; the TutorialItem return type just lets the checks below write
    // `return fail()`.
    auto fail = [&]() -> TutorialItem {
        const QString text = element.isObject() ? QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))
                                                : element.toVariant().toString();
        throw FormatException(QStringLiteral("Invalid json: ") + text);
    };
    if (!element.isObject()) return fail();
    // A missing key yields an undefined value, which is no string, so it fails like a wrong type.
    // Empty strings pass.
    for (const char* key :
         {"id", "title", "videoUrl", "videoThumbnailUrl", "titleContentKey", "groupTitle", "groupContentKey"})
        if (!o.value(QLatin1String(key)).isString()) return fail();
    // JSON numbers arrive as doubles, so a whole number is recognised by a round trip through
    // qint64: 3.0 stays 3.0 and passes, while 2.5 becomes 2.0 and is refused.
    const QJsonValue order = o.value(QStringLiteral("itemOrder"));
    if (!order.isDouble() || order.toDouble() != double(qint64(order.toDouble()))) return fail();
    return TutorialItem{o.value("id").toString(),
                        o.value("title").toString(),
                        o.value("titleContentKey").toString(),
                        o.value("videoUrl").toString(),
                        o.value("videoThumbnailUrl").toString(),
                        o.value("groupTitle").toString(),
                        o.value("groupContentKey").toString(),
                        qint64(order.toDouble())};
}

TutorialRepository::TutorialRepository(const ApiClient& apiClient, const StorageClient& storage,
                                       ConnectivityService& connectivity, RetryPolicy retryPolicy)
    : apiClient_(apiClient),
      storage_(storage),
      connectivity_(connectivity),
      retryPolicy_(std::move(retryPolicy)) {}

QFuture<QList<TutorialItem>> TutorialRepository::fetchTutorialItems() const {
    ApiCallSettings settings;
    settings.requireOnline = true;
    settings.withRetry = true;
    settings.retryPolicy = retryPolicy_;
    // The request captures pointers to the two clients rather than this repository, so both
    // clients must outlive the call.
    const ApiClient* api = &apiClient_;
    const StorageClient* storage = &storage_;
    return runApiCall<QList<TutorialItem>>(
        &connectivity_, Logger::get(kLoggerName), settings, [api, storage]() -> QFuture<QList<TutorialItem>> {
            // Read inside the function, not before runApiCall, so the token is looked up when the
            // request is made.
            const TokenRecord token = requireTokenRecord(*storage);
            QUrl url = api->apiUrl(QStringLiteral("/api/Tutorial"));
            url.setQuery(QStringLiteral("DeviceType=0"));
            const ApiRequestOptions options = requestOptions(defaultRequestOptions(), {.token = token.token});
            return api->getJson(options, url).then([](const ApiResponse& response) {
                const QJsonObject reply = readResponseObject(response);
                const QJsonValue list = reply.value(QStringLiteral("tutorial"));
                // Compared with a JSON true, so the number 1 or the text "true" does not count as
                // success.
                if (reply.value(QStringLiteral("success")) != QJsonValue(true) || !list.isArray())
                    throw InvalidJsonException(QStringLiteral("Invalid data ") + replyText(reply));
                QList<TutorialItem> items;
                for (const QJsonValue& element : list.toArray()) items << tutorialItemFromJson(element);
                return items;
            });
        });
}

}  // namespace core
