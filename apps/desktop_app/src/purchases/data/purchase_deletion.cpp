// The deletion of a purchase and the check that guards it.
#include "purchases/data/purchase_repository.h"

#include "database/engine/app_database.h"
#include "database/generated/schema_tables.h"
#include "purchases/data/purchase_texts.h"
#include "vouchers/data/voucher_batch_steps.h"

namespace purchases {

using database::RepositoryResult;
using database::engine::Batch;

// A purchase counts as returned only when the whole chain joins: its line, a return line naming
// that line, and the return itself. A read that fails is logged and comes back as a failure and
// not as false, so the caller can tell "no returns" from "not known".
RepositoryResult<bool> PurchaseRepository::purchaseHasReturns(const QString& purchaseId) const {
    if (purchaseId.isEmpty()) return false;
    try {
        const QString sql = QStringLiteral(
            "SELECT CASE WHEN COUNT(DISTINCT \"purchases\".\"id\") > 0 THEN 1 ELSE 0 END AS \"count\" "
            "FROM \"purchases\" "
            "INNER JOIN \"purchase_details\" ON \"purchase_details\".\"purchase_id\" = \"purchases\".\"id\" "
            "INNER JOIN \"purchase_return_details\" ON \"purchase_return_details\".\"purchase_details_id\" = "
            "\"purchase_details\".\"id\" "
            "INNER JOIN \"purchase_returns\" ON \"purchase_returns\".\"id\" = "
            "\"purchase_return_details\".\"purchase_return_id\" "
            "WHERE \"purchases\".\"id\" = ?");
        // The aggregate has no GROUP BY, so one row comes back even without a match, holding 0.
        // Three returned lines of one purchase join to three rows but count as one distinct id,
        // and the CASE makes it 1.
        const auto rows = client_.select(sql, {purchaseId}).rows;
        return !rows.empty() && rows.front().value(0).toInt() > 0;
    } catch (...) {
        logger_.severe(QStringLiteral("Purchase deletion validation failed"),
                       database::describeRepositoryError(std::current_exception()));
        return database::RepositoryFailure{uikit::tr2(texts::deletePurchaseFailed)};
    }
}

RepositoryResult<> PurchaseRepository::deletePurchase(const Purchase& purchase, const QStringList& transactionDetailIds,
                                                      const QStringList& transactionIds) {
    // A check that cannot run lets nothing through: returns may name the bill.
    const auto guarded = purchaseHasReturns(purchase.id);
    if (!guarded.ok()) return guarded.failure();
    if (guarded.value()) return database::refusal(uikit::tr2(texts::hasPurchaseReturn));
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("delete purchase"), uikit::tr2(texts::deletePurchaseFailed), [&](Batch& b) {
            using namespace database::engine;
            // The rows that name the purchase go first and the header last. Serials are found by
            // the purchase id, but charges and lines are taken from the given purchase, so it must
            // come with both loaded, and the caller must supply the ids of the money and stock
            // rows.
            b.deleteWhere(QStringLiteral("product_serial"), QStringLiteral("\"purchase_id\" = ?"), {purchase.id});
            vouchers::batchDeleteVoucherMoney(b, transactionDetailIds, transactionIds);
            vouchers::batchDeleteItems(b, database::PurchaseAdditionalChargeTable::definition(), purchase.charges);
            vouchers::batchDeleteItems(b, database::PurchaseDetailsTable::definition(), purchase.lines);
            batchDeleteById(b, database::PurchaseTable::definition(), purchase.id);
        });
}

}  // namespace purchases
