#pragma once
// The server's check of barcodes before a bulk save: which of the given barcodes another product
// of the business already uses.
#include "products/data/product_api_calls.h"

#include <QFuture>
#include <QStringList>
#include <QUrl>

namespace products {

// The API base followed by "/api/Product", and that followed by "/check-barcodes".
QUrl productApiUrl(const core::ApiClient& api, const QString& path = QString());
QUrl checkBarcodesUrl(const core::ApiClient& api);

class ProductBarcodeCheck : public ProductApiCalls {
public:
    static inline const QString kLoggerName = QStringLiteral("ProductApiService");

    using ProductApiCalls::ProductApiCalls;

    // POST {"barcodes": [...]}; the answer's "duplicates". An empty list asks nothing. Fails only
    // with a NetworkFailure ("Client Offline" first; an answer without "success" true and a
    // "duplicates" list is a bad answer).
    QFuture<QStringList> checkBarcodesOnServer(const QStringList& barcodes) const;
};

}  // namespace products
