#pragma once
// The purchase return repository: a return with all its rows written, rewritten or deleted in one
// batch (all or nothing), the save of the entry's values (refused, writing nothing, while the
// "purchase_return" transaction type has not been synced), the watched and single reads folded
// into returns, the lines of a bill with their returnable serials, and what stored returns took
// back of each bill line. Lists and lookups are scoped to the given business.
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"
#include "purchases/data/purchase_repository.h"
#include "purchases/data/purchase_return_builders.h"
#include "purchases/data/purchase_return_models.h"
#include "vouchers/data/voucher_query.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace purchases {

// The filters of the watched list; each applies only when given.
struct PurchaseReturnFilter {
    std::optional<qint64> from{};  // return_date >= from
    std::optional<qint64> to{};    // return_date <= to
    std::optional<QString> supplierId{};
    PurchaseReturnType type = PurchaseReturnType::all;
    // The pay mode's content key.
    std::optional<QString> payModeKey{};
};

using PurchaseReturnQuery = vouchers::BoundQuery;

class PurchaseReturnRepository {
public:
    using ReturnsCallback = std::function<void(const std::vector<PurchaseReturn>&)>;
    using LinesCallback = std::function<void(const std::vector<PurchaseLine>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit PurchaseReturnRepository(database::engine::DatabaseClient& client);

    // The header, the lines, the charges, the serial rows, then the money row (insert or
    // replace) and its stock rows when there is a money row.
    database::RepositoryResult<> insertPurchaseReturn(const std::vector<PurchaseReturnAdditionalCharge>& charges,
                                                      const std::vector<PurchaseReturnLine>& lines,
                                                      const PurchaseReturn& purchaseReturn,
                                                      const std::optional<books::VoucherTransaction>& transaction,
                                                      const std::vector<books::TransactionDetailLine>& stockLines);
    // The change sets by id; the header's present columns; the serial rows of the return rewritten
    // from the added and kept lines; the money row's present columns; the stock row changes.
    database::RepositoryResult<> updatePurchaseReturn(
        const ListChanges<PurchaseReturnAdditionalCharge>& chargeChanges,
        const ListChanges<PurchaseReturnLine>& lineChanges, const PurchaseReturn& purchaseReturn,
        const std::optional<books::TransactionDetailLineDiff>& stockChanges,
        const std::optional<books::VoucherTransaction>& transaction);
    // Stock rows, money rows, charges, lines, the header, its serials; no guard.
    database::RepositoryResult<> deletePurchaseReturn(const PurchaseReturn& purchaseReturn,
                                                      const QStringList& transactionDetailIds,
                                                      const QStringList& transactionIds);
    // Reads the return's money rows, then deletes it with them.
    database::RepositoryResult<> deletePurchaseReturnWithLedger(const PurchaseReturn& purchaseReturn);

    // The entry's save: builds the return, its money row and stock rows and writes them; the
    // answer is the saved return. An edit matches the stored stock rows by line id; a return whose
    // money row is missing is rewritten without one.
    database::RepositoryResult<PurchaseReturn> saveNewPurchaseReturn(const PurchaseReturnDraft& draft);
    database::RepositoryResult<PurchaseReturn> saveEditedPurchaseReturn(const PurchaseReturnDraft& draft,
                                                                        const PurchaseReturn& stored);

    // The returns of the business, newest first, again after every change of a table it reads.
    [[nodiscard]] database::engine::WatchSubscription watchPurchaseReturns(const QString& businessId,
                                                                           const PurchaseReturnFilter& filter,
                                                                           ReturnsCallback onData,
                                                                           ErrorCallback onError = {}) const;
    // None for an unknown id (or one without lines, supplier or pay mode row).
    database::RepositoryResult<std::optional<PurchaseReturn>> getPurchaseReturnById(const QString& businessId,
                                                                                    const QString& id) const;

    // Every return with supplier, pay mode and lines (inner), each line's purchased line,
    // product, unit and one conversion, the charges with their masters; callers append WHERE /
    // ORDER BY.
    static QString purchaseReturnSelect();
    static PurchaseReturnQuery purchaseReturnsQuery(const QString& businessId, const PurchaseReturnFilter& filter);
    // One return per id in order of first appearance, lines by id and charges by value once
    // each, serials from one extra query. Throws on a failed read.
    std::vector<PurchaseReturn> purchaseReturnRowsToModels(const std::vector<database::ResultRow>& rows) const;

    // The serials of the product bought on the bill that are still in the shop: unsold, or
    // brought back by a customer strictly after their last sale; never returned to a supplier,
    // never written off as damaged.
    static PurchaseReturnQuery returnableSerialsSql(const QString& productId, const QString& purchaseId);
    // Throws on a failed read.
    std::vector<products::ProductSerial> readReturnableSerials(const QString& productId,
                                                               const QString& purchaseId) const;
    database::RepositoryResult<std::vector<products::ProductSerial>> returnableSerials(const QString& productId,
                                                                                       const QString& purchaseId) const;

    // The lines of a bill with product, unit (rate against the product's own unit) and their
    // returnable serials; again after every change of a table it reads.
    [[nodiscard]] database::engine::WatchSubscription watchPurchaseLinesForReturn(const QString& purchaseId,
                                                                                  LinesCallback onData,
                                                                                  ErrorCallback onError = {}) const;
    // The line's returnable serials as its product serials. Throws on a failed read.
    void attachReturnableSerials(PurchaseLine& line, const QString& purchaseId) const;
    std::vector<PurchaseLine> purchaseLinesWithReturnableSerials(const std::vector<database::ResultRow>& rows,
                                                                 const QString& purchaseId) const;

    // What stored returns other than `exceptReturnId` took back of each bill line, in the
    // product's own unit, by purchase line id.
    database::RepositoryResult<QHash<QString, double>> returnedOfPurchaseLines(
        const QStringList& purchaseLineIds, const QString& exceptReturnId = QString()) const;

private:
    std::vector<PurchaseReturnSerial> readPurchaseReturnSerials(const QStringList& productIds,
                                                                const QStringList& returnIds) const;

    database::engine::DatabaseClient& client_;
    books::TransactionRepository transactions_;
    const core::Logger& logger_;
};

}  // namespace purchases
