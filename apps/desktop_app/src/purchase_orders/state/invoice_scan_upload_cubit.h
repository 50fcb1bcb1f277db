#pragma once
// The invoice scan upload page's state: the supplier chosen from a search of the parties, the chosen file, the
// upload and its reply, and the scans still waiting for review.
#include "core/foundation/cubit.h"
#include "database/engine/database_client.h"
#include "parties/data/party_models.h"
#include "parties/data/party_repository.h"
#include "purchase_orders/data/invoice_scan_repository.h"
#include "uikit/file_picking.h"

#include <QList>
#include <QString>

#include <optional>

namespace purchase_orders {

enum class PurchaseInvoiceScanUploadStatus { initial, loading, scanning, success, failure };

struct PurchaseInvoiceScanUploadState {
    PurchaseInvoiceScanUploadStatus status = PurchaseInvoiceScanUploadStatus::initial;
    QString message{};
    std::optional<parties::Party> selectedSupplier{};
    QString filePath{};
    QList<PurchaseInvoiceScan> scans{};
    std::optional<InvoiceScanResult> lastScan{};
    bool operator==(const PurchaseInvoiceScanUploadState&) const = default;
};

inline const QString kScanNoFileText = QStringLiteral("Please upload an invoice image or PDF first.");
inline const QString kScanDoneText = QStringLiteral("Invoice scanned successfully.");
inline const QString kScanDeletedText = QStringLiteral("Invoice scan deleted.");

// The text of a failed call: a NetworkFailure's message, else the error's own text.
QString scanFailureText(const std::exception_ptr& error);

class PurchaseInvoiceScanUploadCubit : public core::Cubit<PurchaseInvoiceScanUploadState> {
    Q_OBJECT
public:
    // Starts the pending list at once.
    PurchaseInvoiceScanUploadCubit(PurchaseInvoiceScanRepository& scans, parties::PartyRepository& parties,
                                   uikit::FileRepository& files, QString businessId, QObject* parent = nullptr);
    ~PurchaseInvoiceScanUploadCubit() override;

    // The supplier picker's page for a typed text: the parties of every kind whose name or phone
    // matches, ranked as the picker ranks them, again after every change; each search replaces
    // the one before it.
    void searchSuppliers(const QString& text, std::function<void(const QList<parties::Party>&)> onData);
    void loadPendingScans();
    // None stores the empty party: no supplier is sent.
    void selectSupplier(const std::optional<parties::Party>& party);
    void pickInvoiceFile();
    // Does nothing while an upload runs.
    void scanInvoicePressed();
    void refreshScans();
    void deleteScan(const QString& scanId);

private:
    // The pending list; `then` runs after it, whether it succeeded.
    void reloadScans(std::function<void(bool ok)> then);

    PurchaseInvoiceScanRepository& repository_;
    parties::PartyRepository& parties_;
    uikit::FileRepository& files_;
    QString businessId_;
    database::engine::WatchSubscription supplierSearch_;
};

}  // namespace purchase_orders
