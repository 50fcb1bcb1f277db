// The purchase list's reads: its count and sum watched, its rows read a page at a time.
#include "purchases/data/purchase_repository.h"

#include "vouchers/data/voucher_list_reads.h"

namespace purchases {

using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

const QString kListJoin =
    QStringLiteral(" FROM \"purchases\" pu INNER JOIN \"parties\" pt ON pt.\"id\" = pu.\"supplier_id\" ");
// The page's "+" keeps its business test off the business index (one business fills the local
// database), so that the bill date's index serves the order and the page stops at its limit.
const QString kPageBusinessTest = QStringLiteral("WHERE +pu.\"business_id\" = ?1");
const QString kCountBusinessTest = QStringLiteral("WHERE pu.\"business_id\" = ?1");

}  // namespace

database::engine::PagedQuerySpec PurchaseRepository::purchaseListQuery(const QString& businessId,
                                                                       PurchaseListPayment payment,
                                                                       const QString& search) {
    QString where;
    QVariantList params{businessId};
    vouchers::addVoucherListSearch(where, params, search, QStringLiteral("pt.\"name\""), QStringLiteral("pt.\"phone\""),
                                   QStringLiteral("pu.\"bill_no\""));
    // A missing amount reads 0, as the rows read it.
    if (payment == PurchaseListPayment::due) where += QStringLiteral(" AND COALESCE(pu.\"due_pay\", 0) > 0");
    if (payment == PurchaseListPayment::paid)
        where += QStringLiteral(" AND COALESCE(pu.\"total_paid\", 0) >= COALESCE(pu.\"total_bill\", 0)");
    database::engine::PagedQuerySpec spec;
    spec.countSql = QStringLiteral("SELECT COUNT(*), TOTAL(pu.\"total_bill\")") + kListJoin + kCountBusinessTest + where;
    spec.rowsSql = QStringLiteral(
                       "SELECT pu.\"id\", pu.\"bill_no\", pu.\"bill_date\", pu.\"total_bill\", pu.\"total_paid\", "
                       "pu.\"due_pay\", pt.\"name\", pt.\"phone\"") +
                   kListJoin + kPageBusinessTest + where + QStringLiteral(" ORDER BY pu.\"bill_date\" DESC, pu.\"id\"");
    spec.params = params;
    return spec;
}

WatchSubscription PurchaseRepository::watchPurchaseListSummary(const database::engine::PagedQuerySpec& query,
                                                               std::function<void(const PurchaseListSummary&)> onData,
                                                               ErrorCallback onError) const {
    return vouchers::watchVoucherListSummary<PurchaseListSummary>(
        client_, query, {QStringLiteral("purchases"), QStringLiteral("parties")}, std::move(onData), onError);
}

}  // namespace purchases
