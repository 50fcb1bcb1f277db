#pragma once
// The server's check of barcodes before a bulk save: which of the given barcodes another product
// of the business already uses.
#include "core/api/api_client.h"

#include <QFuture>
#include <QStringList>
#include <QUrl>

namespace core {
class ConnectivityService;
class StorageClient;
}  // namespace core

namespace products {

// The API base followed by "/api/Product/check-barcodes".
QUrl checkBarcodesUrl(const core::ApiClient& api);

class ProductBarcodeCheck {
public:
    static inline const QString kLoggerName = QStringLiteral("ProductApiService");

    ProductBarcodeCheck(const core::ApiClient& apiClient, const core::StorageClient& storage,
                        core::ConnectivityService& connectivity,
                        core::ApiRequestOptions options = core::defaultRequestOptions());

    // POST {"barcodes": [...]}; the answer's "duplicates". An empty list asks nothing. Fails only
    // with a NetworkFailure ("Client Offline" first; an answer without "success" true and a
    // "duplicates" list is a bad answer).
    QFuture<QStringList> checkBarcodesOnServer(const QStringList& barcodes) const;

private:
    const core::ApiClient& apiClient_;
    const core::StorageClient& storage_;
    core::ConnectivityService& connectivity_;
    core::ApiRequestOptions options_;
};

}  // namespace products
