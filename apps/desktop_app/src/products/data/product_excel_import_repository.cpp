/*
 * Makes the three calls of the product import, each by handing callWithToken a lambda that builds
 * the URL, sends the request and turns the reply into the result type. The template reply is
 * judged by its HTTP status and returned as raw bytes, while preview and confirm pass through
 * successfulReply before their JSON is read. Checks that fail throw from inside the lambdas, so a
 * caller meets them through the returned future.
 */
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
    // The comparison is by type as well as value: a "success" of 1, "true" or a missing key
    // matches neither boolean and ends in the "Invalid data " throw.
    if (success == QJsonValue(true)) return reply;
    const QJsonValue message = reply.value(QStringLiteral("message"));
    if (success == QJsonValue(false) && message.isString()) throw core::InvalidJsonException(message.toString());
    throw core::InvalidJsonException(QStringLiteral("Invalid data ") + core::replyText(reply));
}

}  // namespace

QUrl productExcelImportUrl(const core::ApiClient& api, const QString& path) {
    // The path is appended as it stands, so it must bring its own leading slash: "/preview" gives
    // "/api/product-excel-import/preview".
    return api.apiUrl(QStringLiteral("/api/product-excel-import") + path);
}

QUrl productTemplateUrl(const core::ApiClient& api) { return productExcelImportUrl(api, QStringLiteral("/template")); }

QFuture<QByteArray> ProductExcelImportRepository::downloadProductImportTemplate() const {
    return callWithToken<QByteArray>(
        core::Logger::get(kLoggerName), std::nullopt,
        [](const core::ApiClient& api, const core::ApiRequestOptions& options) {
            return api.getJson(options, productTemplateUrl(api)).then([](const core::ApiResponse& response) {
                // The body is a file and not an envelope, so the status is all there is to check.
                // Only 200 passes; a 404 fails with "Failed to download template (status 404).".
                if (response.statusCode != 200)
                    throw core::InvalidJsonException(QStringLiteral("Failed to download template (status ") +
                                                     QString::number(response.statusCode) + QStringLiteral(")."));
                return response.body;
            });
        });
}

QFuture<ProductImportPreview> ProductExcelImportRepository::previewProductExcelImport(const QString& path) const {
    return callWithToken<ProductImportPreview>(
        core::Logger::get(kLoggerName), std::nullopt,
        [path](const core::ApiClient& api, const core::ApiRequestOptions& options) {
            // The file is opened when the request is built, not when the method is called, which
            // is why the lambda holds its own copy of the path.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw core::AppException(QStringLiteral("Cannot read the workbook: ") + file.errorString());
            // The whole workbook is read into memory, so the file can close when the lambda
            // returns while the upload goes on. Only the last part of the path is sent:
            // "/data/in/items.xlsx" becomes "items.xlsx".
            const core::ApiFilePart part{QStringLiteral("File"), file.readAll(), QFileInfo(path).fileName()};
            return api.postJson(options, productExcelImportUrl(api, QStringLiteral("/preview")), std::nullopt, part)
                .then([](const core::ApiResponse& response) {
                    return productImportPreviewFromJson(successfulReply(response));
                });
        });
}

QFuture<ProductImportResult> ProductExcelImportRepository::confirmProductExcelImport(
    const QString& businessId, const QList<ProductImportRow>& rows, const QString& userId) const {
    // The rows are serialised before the call starts, so the lambda needs none of the arguments,
    // and the body goes to callWithToken instead of postJson. Mind the order: the body builder
    // takes the user id second, this method takes it last, and both ids are QString, so a swap
    // would still compile.
    const QString body = QString::fromUtf8(productImportConfirmBody(businessId, userId, rows));
    return callWithToken<ProductImportResult>(
        core::Logger::get(kLoggerName), body, [](const core::ApiClient& api, const core::ApiRequestOptions& options) {
            return api.postJson(options, productExcelImportUrl(api, QStringLiteral("/confirm")))
                .then([](const core::ApiResponse& response) {
                    return productImportResultFromJson(successfulReply(response));
                });
        });
}

}  // namespace products
