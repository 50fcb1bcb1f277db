#pragma once
// The purchase repository: a purchase with all its rows written or rewritten in one batch (all or
// nothing), its reads (one joined select folded in memory, serial numbers by one more query), the
// light list, the bill numbers, and the batch lookups the sale entry asks. Every read is scoped to
// the given business.
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"
#include "purchases/data/purchase_models.h"
#include "purchases/data/purchase_rows.h"
#include "vouchers/data/voucher_query.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace purchases {

// The filters of watchPurchases; each only when given.
struct PurchaseFilter {
    std::optional<qint64> from{};  // bill_date >= from
    std::optional<qint64> to{};    // bill_date <= to
    std::optional<QString> supplierId{};
    std::optional<QString> payModeKey{};  // the pay mode's content_key
    PurchaseType type = PurchaseType::all;
};

class PurchaseRepository {
public:
    using PurchasesCallback = std::function<void(const std::vector<Purchase>&)>;
    using ListCallback = std::function<void(const std::vector<PurchaseListItem>&)>;
    using TextsCallback = std::function<void(const QStringList&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit PurchaseRepository(database::engine::DatabaseClient& client);

    // A new purchase with its lines, charges (amount above 0 only), serial rows, money row and
    // stock rows. Refused, writing nothing, while the "purchase" transaction type has not been synced.
    database::RepositoryResult<> insertPurchase(const std::vector<PurchaseAdditionalCharge>& charges,
                                                const Purchase& purchase, const std::vector<PurchaseLine>& lines,
                                                const std::optional<books::VoucherTransaction>& transaction,
                                                const std::vector<books::TransactionDetailLine>& transactionDetails);
    // Rewrites a stored purchase from the change sets of its children; its serial rows are always
    // rewritten. Refused, writing nothing, when the "purchase" type is missing, when a removed line
    // is named by a purchase return, or a kept line drops below what was returned of it (in the
    // product's own unit), or when that check cannot run.
    database::RepositoryResult<> updatePurchase(const ListChanges<PurchaseAdditionalCharge>& chargeChanges,
                                                const ListChanges<PurchaseLine>& lineChanges, const Purchase& purchase,
                                                const std::optional<books::TransactionDetailLineDiff>& detailChanges,
                                                const std::optional<books::VoucherTransaction>& transaction);

    // The purchase of the business with supplier, pay mode, lines (product, unit, serials) and
    // charges; none for an unknown id.
    database::RepositoryResult<std::optional<Purchase>> getPurchaseById(const QString& businessId,
                                                                        const QString& purchaseId) const;

    // Purchases with supplier (left), pay mode (inner), lines (inner unless `optional`), charges
    // and their masters, products, units and the unit conversion between the line's unit and the
    // product's (left). Callers append WHERE / ORDER BY with bound values.
    enum class LinesJoin { required, optional };
    static QString selectPurchasesJoined(LinesJoin lines = LinesJoin::required);
    using Query = vouchers::BoundQuery;
    static Query purchasesQuery(const QString& businessId, const PurchaseFilter& filter,
                                LinesJoin lines = LinesJoin::required);
    // The purchases of the filter, newest bill first, again after every change of a table read.
    [[nodiscard]] database::engine::WatchSubscription watchPurchases(const QString& businessId,
                                                                     const PurchaseFilter& filter,
                                                                     PurchasesCallback onData,
                                                                     ErrorCallback onError = {}) const;
    // Folds joined rows: one purchase per id in order of first appearance, lines once by id (in
    // order of first appearance), charges once by value; serials read by one more query. Throws on
    // a failed read.
    std::vector<Purchase> purchasesFromRows(const std::vector<database::ResultRow>& rows) const;

    // Purchases with supplier and lines (inner) and each line's product (left), newest bill first.
    static QString purchasesForReturnSql();
    [[nodiscard]] database::engine::WatchSubscription watchPurchasesForReturn(const QString& businessId,
                                                                              PurchasesCallback onData,
                                                                              ErrorCallback onError = {}) const;
    // The folding of purchasesForReturnSql's rows: lines without unit, with their serials.
    std::vector<Purchase> purchaseRowsForReturns(const std::vector<database::ResultRow>& rows) const;

    // The "product_serial" rows of the products bought with the purchases; one query; throws on failure.
    std::vector<products::ProductSerial> getPurchaseSerials(const QStringList& productIds,
                                                            const QStringList& purchaseIds) const;

    // id, bill_no, bill_date, total_bill, total_paid, due_pay, the supplier's name and phone, newest
    // bill first; binds ?1 the business id.
    static QString purchaseListSql();
    // A null amount reads 0, a null text "".
    static PurchaseListItem purchaseListItemFromRow(const QVariantList& row);
    [[nodiscard]] database::engine::WatchSubscription watchPurchaseList(const QString& businessId,
                                                                        ListCallback onData,
                                                                        ErrorCallback onError = {}) const;
    // The purchase list read in pages: the same rows newest bill first (then id), searched (the
    // supplier's name or phone or the bill number holds the text, in any case and script) and
    // filtered by payment in SQL (paid: paid at least the bill; due: a due above 0); the count and
    // the sum of the bills.
    static database::engine::PagedQuerySpec purchaseListQuery(const QString& businessId, PurchaseListPayment payment,
                                                              const QString& search);
    // The count and sum, on a worker, again after every commit that changes them.
    [[nodiscard]] database::engine::WatchSubscription watchPurchaseListSummary(
        const database::engine::PagedQuerySpec& query, std::function<void(const PurchaseListSummary&)> onData,
        ErrorCallback onError = {}) const;
    database::engine::DatabaseClient& client() const { return client_; }
    // The bill numbers of the business's purchases, lower-cased.
    [[nodiscard]] database::engine::WatchSubscription watchPurchaseBillNumbers(const QString& businessId,
                                                                               TextsCallback onData,
                                                                               ErrorCallback onError = {}) const;

    // A purchase of the business (header only) with a line of the product and batch ("" for a line
    // without batch); none when there is none.
    database::RepositoryResult<std::optional<Purchase>> findPurchaseByProductBatch(const QString& businessId,
                                                                                   const QString& productId,
                                                                                   const QString& batchNo) const;
    // The opening entry of the product with the batch, or without a batch when none is given.
    database::RepositoryResult<std::optional<products::OpeningBatch>> findOpeningBatchByProductBatch(
        const QString& businessId, const QString& productId, const std::optional<QString>& batchNo) const;

    // Whether a purchase return names a line of the purchase; false for an empty id. A failed
    // check is a failure, never a "no".
    database::RepositoryResult<bool> purchaseHasReturns(const QString& purchaseId) const;
    // Deletes the purchase with its serial rows, the given ledger lines and money rows, its charges
    // and lines, in one batch; refused while a purchase return names it or when that cannot be checked.
    database::RepositoryResult<> deletePurchase(const Purchase& purchase, const QStringList& transactionDetailIds,
                                                const QStringList& transactionIds);

private:
    // What purchase returns took back of each line, in the product's own unit, by line id.
    QHash<QString, double> returnedQuantities(const QStringList& lineIds) const;

    database::engine::DatabaseClient& client_;
    books::TransactionRepository transactions_;
    const core::Logger& logger_;
};

}  // namespace purchases
