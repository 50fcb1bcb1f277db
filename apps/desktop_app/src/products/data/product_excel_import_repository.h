#pragma once
// The three endpoints of the spreadsheet import of products: the blank template, the server's
// preview of an uploaded workbook and the import of the accepted rows. Writes nothing locally:
// what the server imports arrives through sync.
#include "products/data/product_api_calls.h"
#include "products/data/product_excel_import_models.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

namespace products {

// The API base followed by "/api/product-excel-import" and the operation's path.
QUrl productExcelImportUrl(const core::ApiClient& api, const QString& path);
// The spreadsheet template: productExcelImportUrl followed by "/template".
QUrl productTemplateUrl(const core::ApiClient& api);

class ProductExcelImportRepository : public ProductApiCalls {
public:
    static inline const QString kLoggerName = QStringLiteral("ProductExcelImportRepository");

    using ProductApiCalls::ProductApiCalls;

    // Each fails only with a NetworkFailure: offline first ("Client Offline", no request), then
    // the status check; an answer that is not what it must be fails as "Invalid Response"
    // (envelope, template status) or "Invalid Request" (not JSON, a missing or mistyped key).

    // GET "/template": the body's bytes when the status is 200.
    QFuture<QByteArray> downloadProductImportTemplate() const;
    // POST "/preview", the workbook at `path` as the multipart part "File".
    QFuture<ProductImportPreview> previewProductExcelImport(const QString& path) const;
    // POST "/confirm" with the rows' twelve keys.
    QFuture<ProductImportResult> confirmProductExcelImport(const QString& businessId,
                                                           const QList<ProductImportRow>& rows,
                                                           const QString& userId) const;
};

}  // namespace products
