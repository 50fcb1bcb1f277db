/*
 * Asks the server which barcodes are already taken: the list goes out as a JSON body through the
 * shared token call, and the reply is checked before its duplicates are handed back as strings.
 */
#include "products/data/product_barcode_check.h"

#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/network/connectivity_service.h"
#include "core/tokens/session_token_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>

namespace products {

QUrl productApiUrl(const core::ApiClient& api, const QString& path) {
    return api.apiUrl(QStringLiteral("/api/Product") + path);
}

QUrl checkBarcodesUrl(const core::ApiClient& api) { return productApiUrl(api, QStringLiteral("/check-barcodes")); }

QFuture<QStringList> ProductBarcodeCheck::checkBarcodesOnServer(const QStringList& barcodes) const {
    // Answers with an already finished future, before any online check or token read; the result
    // has to be added between start and finish to be kept.
    if (barcodes.isEmpty()) {
        QPromise<QStringList> none;
        none.start();
        none.addResult(QStringList());
        none.finish();
        return none.future();
    }
    // For the barcodes 111 and 222 the body is {"barcodes":["111","222"]}.
    const QString body = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("barcodes"), QJsonArray::fromStringList(barcodes)}})
            .toJson(QJsonDocument::Compact));
    return callWithToken<QStringList>(
        core::Logger::get(kLoggerName), body, [](const core::ApiClient& api, const core::ApiRequestOptions& options) {
            return api.postJson(options, checkBarcodesUrl(api)).then([](const core::ApiResponse& response) {
                const QJsonObject reply = core::readResponseObject(response);
                const QJsonValue duplicates = reply.value(QStringLiteral("duplicates"));
                // The comparison is strict on type: a missing key, the text "true" or the number 1
                // is refused like false. The throw inside the continuation reaches the caller as a
                // failed future.
                if (reply.value(QStringLiteral("success")) != QJsonValue(true) || !duplicates.isArray())
                    throw core::InvalidJsonException(QStringLiteral("Invalid data ") + core::replyText(reply));
                QStringList out;
                for (const QJsonValue& value : duplicates.toArray()) out.append(value.toString());
                return out;
            });
        });
}

}  // namespace products
