#include "products/data/product_excel_import_repository.h"

#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/network/connectivity_service.h"
#include "core/tokens/session_token_repository.h"

#include <QFile>
#include <QFileInfo>

namespace products {

namespace {

// The envelope: "success" true gives the object itself; false with a text "message" fails with
// that text, anything else with "Invalid data " and the object (both reach the log only).
QJsonObject successfulReply(const core::ApiResponse& response) {
    const QJsonObject reply = core::readResponseObject(response);
    const QJsonValue success = reply.value(QStringLiteral("success"));
    if (success == QJsonValue(true)) return reply;
    const QJsonValue message = reply.value(QStringLiteral("message"));
    if (success == QJsonValue(false) && message.isString()) throw core::InvalidJsonException(message.toString());
    throw core::InvalidJsonException(QStringLiteral("Invalid data ") + core::replyText(reply));
}

}  // namespace

QUrl productExcelImportUrl(const core::ApiClient& api, const QString& path) {
    return api.apiUrl(QStringLiteral("/api/product-excel-import") + path);
}

ProductExcelImportRepository::ProductExcelImportRepository(const core::ApiClient& apiClient,
                                                           const core::StorageClient& storage,
                                                           core::ConnectivityService& connectivity,
                                                           core::ApiRequestOptions options)
    : apiClient_(apiClient), storage_(storage), connectivity_(connectivity), options_(std::move(options)) {}

QFuture<QByteArray> ProductExcelImportRepository::downloadProductImportTemplate() const {
    const core::ApiClient* api = &apiClient_;
    const core::StorageClient* storage = &storage_;
    const core::ApiRequestOptions base = options_;
    return core::runApiCall<QByteArray>(
        &connectivity_, core::Logger::get(kLoggerName), {}, [api, storage, base]() -> QFuture<QByteArray> {
            const core::TokenRecord token = core::requireTokenRecord(*storage);
            const core::ApiRequestOptions options = core::requestOptions(base, {.token = token.token});
            return api->getJson(options, productExcelImportUrl(*api, QStringLiteral("/template")))
                .then([](const core::ApiResponse& response) {
                    if (response.statusCode != 200)
                        throw core::InvalidJsonException(QStringLiteral("Failed to download template (status ") +
                                                         QString::number(response.statusCode) + QStringLiteral(")."));
                    return response.body;
                });
        });
}

QFuture<ProductImportPreview> ProductExcelImportRepository::previewProductExcelImport(const QString& path) const {
    const core::ApiClient* api = &apiClient_;
    const core::StorageClient* storage = &storage_;
    const core::ApiRequestOptions base = options_;
    return core::runApiCall<ProductImportPreview>(
        &connectivity_, core::Logger::get(kLoggerName), {},
        [api, storage, base, path]() -> QFuture<ProductImportPreview> {
            const core::TokenRecord token = core::requireTokenRecord(*storage);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw core::AppException(QStringLiteral("Cannot read the workbook: ") + file.errorString());
            const core::ApiFilePart part{QStringLiteral("File"), file.readAll(), QFileInfo(path).fileName()};
            const core::ApiRequestOptions options = core::requestOptions(base, {.token = token.token});
            return api->postJson(options, productExcelImportUrl(*api, QStringLiteral("/preview")), std::nullopt, part)
                .then([](const core::ApiResponse& response) {
                    return productImportPreviewFromJson(successfulReply(response));
                });
        });
}

QFuture<ProductImportResult> ProductExcelImportRepository::confirmProductExcelImport(
    const QString& businessId, const QList<ProductImportRow>& rows, const QString& userId) const {
    const core::ApiClient* api = &apiClient_;
    const core::StorageClient* storage = &storage_;
    const core::ApiRequestOptions base = options_;
    const QString body = QString::fromUtf8(productImportConfirmBody(businessId, userId, rows));
    return core::runApiCall<ProductImportResult>(
        &connectivity_, core::Logger::get(kLoggerName), {},
        [api, storage, base, body]() -> QFuture<ProductImportResult> {
            const core::TokenRecord token = core::requireTokenRecord(*storage);
            const core::ApiRequestOptions options = core::requestOptions(base, {.token = token.token, .body = body});
            return api->postJson(options, productExcelImportUrl(*api, QStringLiteral("/confirm")))
                .then([](const core::ApiResponse& response) {
                    return productImportResultFromJson(successfulReply(response));
                });
        });
}

}  // namespace products
