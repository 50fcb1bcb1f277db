#pragma once
// The server's invoice scans: upload a file for scanning, list the scans of a status, confirm a
// review, delete a scan, and fetch the scanned image. Nothing of a scan is kept locally. Every call
// checks the connection first ("Client Offline" before anything is read or sent) and fails with a
// core::NetworkFailure, or with a ScanJsonTypeError for a value of a type the readers refuse.
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "purchase_orders/data/invoice_scan_models.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace purchase_orders {

inline const QString kInvoiceScansPath = QStringLiteral("/api/purchase-invoice-scans");

// The image address: the API base followed by the scan's path. None for a path that could lead
// off the API host (not starting with one "/", or resolving to another origin), since the bearer
// token travels with it.
std::optional<QUrl> invoiceImageUrl(const QString& apiBase, const QString& sourceFileUrl);

// The content type of a file by its name; "application/octet-stream" when none is known.
QString invoiceFileContentType(const QString& path);

class PurchaseInvoiceScanRepository {
public:
    PurchaseInvoiceScanRepository(const core::ApiClient& client, const core::StorageClient& storage,
                                  core::ConnectivityService& connectivity);
    virtual ~PurchaseInvoiceScanRepository() = default;

    // POST multipart: "businessId", "supplierId" (only when given) and the file part "file".
    virtual QFuture<InvoiceScanResult> uploadInvoiceForScan(const QString& businessId, const QString& filePath,
                                                            const std::optional<QString>& supplierId);
    virtual QFuture<void> deleteInvoiceScan(const QString& businessId, const QString& scanId);
    virtual QFuture<QList<PurchaseInvoiceScan>> listInvoiceScans(const QString& businessId, const QString& status);
    virtual QFuture<void> confirmInvoiceReview(const nlohmann::ordered_json& body);
    // The bytes at the scan's source file URL, fetched with the bearer token.
    virtual QFuture<QByteArray> fetchInvoiceImage(const QString& sourceFileUrl);

    const core::ApiClient& client() const { return client_; }

private:
    const core::ApiClient& client_;
    const core::StorageClient& storage_;
    core::ConnectivityService& connectivity_;
    const core::Logger& logger_;
};

}  // namespace purchase_orders
