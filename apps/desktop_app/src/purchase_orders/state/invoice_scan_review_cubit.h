#pragma once
// The scan review's state: the pending and reviewed scans, the selected scan's editable items,
// the supplier, the notes and the all-items profit, and the confirmation on the server. A
// confirmed review creates nothing locally.
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"
#include "database/engine/database_client.h"
#include "parties/data/party_models.h"
#include "parties/data/party_repository.h"
#include "products/data/product_models.h"
#include "products/data/product_repository.h"
#include "purchase_orders/data/invoice_scan_repository.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace purchase_orders {

enum class PurchaseInvoiceScanReviewStatus { initial, loading, saving, success, failure };

struct PurchaseInvoiceScanReviewState {
    PurchaseInvoiceScanReviewStatus status = PurchaseInvoiceScanReviewStatus::initial;
    QString message{};
    QList<PurchaseInvoiceScan> pendingScans{};
    QList<PurchaseInvoiceScan> reviewedScans{};
    std::optional<PurchaseInvoiceScan> selectedScan{};
    QList<PurchaseInvoiceScanItem> items{};
    std::optional<parties::Party> selectedSupplier{};
    QString notes{};
    std::optional<double> profitPercent{};
    bool operator==(const PurchaseInvoiceScanReviewState&) const = default;
};

inline const QString kReviewNeedsSupplierText = QStringLiteral("Select a supplier before confirming.");
inline const QString kReviewNeedsProductsText =
    QStringLiteral("Every item must have a selected or accepted product before confirming.");
inline const QString kReviewNeedsQuantityText = QStringLiteral("Every item must have a quantity greater than 0.");
inline const QString kReviewConfirmedText = QStringLiteral("Invoice review confirmed.");

// The scans of a tab that match the search: supplier name or invoice number containing the
// trimmed, lower-cased query; all of them for an empty query.
QList<PurchaseInvoiceScan> filterScans(const QList<PurchaseInvoiceScan>& scans, const QString& query);

// The item after a typed "Profit %": MRP from the unit price when both exist, and the item keeps
// its own percentage from then on.
PurchaseInvoiceScanItem withItemProfit(const PurchaseInvoiceScanItem& item, const std::optional<double>& percent);

class PurchaseInvoiceScanReviewCubit : public core::Cubit<PurchaseInvoiceScanReviewState> {
    Q_OBJECT
public:
    PurchaseInvoiceScanReviewCubit(PurchaseInvoiceScanRepository& scans, products::ProductRepository& products,
                                   parties::PartyRepository& parties, QString businessId, QString userId,
                                   QObject* parent = nullptr);
    ~PurchaseInvoiceScanReviewCubit() override;

    void loadInvoiceScans();
    void selectScan(const PurchaseInvoiceScan& scan);
    void setSupplier(const parties::Party& party);
    // The supplier picker's page for a typed text: the parties of every kind whose name or phone
    // matches, ranked as the picker ranks them, again after every change; each search replaces
    // the one before it.
    void searchSuppliers(const QString& text, std::function<void(const QList<parties::Party>&)> onData);
    // An item's product picker's page for a typed text: the products whose name or barcode
    // matches, ranked as the picker ranks them, again after every change, while the picker holds
    // the answer's subscription (each picker searches on its own).
    [[nodiscard]] core::Subscription searchProducts(
        const QString& text, std::function<void(const QList<products::ProductPickItem>&)> onData) const;
    void setNotes(const QString& notes);
    void applyProfitToAllItems(const std::optional<double>& percent);
    void updateScanItem(const QString& scanItemId,
                        const std::function<PurchaseInvoiceScanItem(const PurchaseInvoiceScanItem&)>& change);
    // Does nothing without a selected scan or while a confirmation runs.
    void confirmScanReview();

    PurchaseInvoiceScanRepository& repository() const { return repository_; }

private:
    void fail(const QString& message);

    PurchaseInvoiceScanRepository& repository_;
    products::ProductRepository& products_;
    parties::PartyRepository& parties_;
    QString businessId_;
    QString userId_;
    database::engine::WatchSubscription supplierSearch_;
    // The selected scan's supplier, read by id.
    database::engine::WatchSubscription supplierRead_;
};

}  // namespace purchase_orders
