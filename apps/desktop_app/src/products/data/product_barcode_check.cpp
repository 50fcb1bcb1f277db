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

QUrl checkBarcodesUrl(const core::ApiClient& api) { return api.apiUrl(QStringLiteral("/api/Product/check-barcodes")); }

ProductBarcodeCheck::ProductBarcodeCheck(const core::ApiClient& apiClient, const core::StorageClient& storage,
                                         core::ConnectivityService& connectivity, core::ApiRequestOptions options)
    : apiClient_(apiClient), storage_(storage), connectivity_(connectivity), options_(std::move(options)) {}

QFuture<QStringList> ProductBarcodeCheck::checkBarcodesOnServer(const QStringList& barcodes) const {
    if (barcodes.isEmpty()) {
        QPromise<QStringList> none;
        none.start();
        none.addResult(QStringList());
        none.finish();
        return none.future();
    }
    const core::ApiClient* api = &apiClient_;
    const core::StorageClient* storage = &storage_;
    const core::ApiRequestOptions base = options_;
    const QString body = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("barcodes"), QJsonArray::fromStringList(barcodes)}})
            .toJson(QJsonDocument::Compact));
    return core::runApiCall<QStringList>(
        &connectivity_, core::Logger::get(kLoggerName), {}, [api, storage, base, body]() -> QFuture<QStringList> {
            const core::TokenRecord token = core::requireTokenRecord(*storage);
            const core::ApiRequestOptions options = core::requestOptions(base, {.token = token.token, .body = body});
            return api->postJson(options, checkBarcodesUrl(*api)).then([](const core::ApiResponse& response) {
                const QJsonObject reply = core::readResponseObject(response);
                const QJsonValue duplicates = reply.value(QStringLiteral("duplicates"));
                if (reply.value(QStringLiteral("success")) != QJsonValue(true) || !duplicates.isArray())
                    throw core::InvalidJsonException(QStringLiteral("Invalid data ") + core::replyText(reply));
                QStringList out;
                for (const QJsonValue& value : duplicates.toArray()) out.append(value.toString());
                return out;
            });
        });
}

}  // namespace products
