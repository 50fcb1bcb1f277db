// The sale return list's reads: its count and sum watched, its rows read a page at a time.
#include "returns/data/sale_return_repository.h"

#include "database/engine/bound_values.h"
#include "vouchers/data/voucher_list_reads.h"

namespace returns {

using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

// Shared by the count and the rows so that both speak of the same returns. The inner joins leave
// out a return whose customer or pay mode has no row. The business must be the first bound value,
// as ?1 says.
const QString kListFrom = QStringLiteral(
    " FROM \"sale_returns\" INNER JOIN \"parties\" ON \"parties\".\"id\" = \"sale_returns\".\"customer_id\" "
    "INNER JOIN \"mst_tbl_payment_mode\" ON \"mst_tbl_payment_mode\".\"id\" = \"sale_returns\".\"payment_mode_id\" "
    "WHERE \"sale_returns\".\"business_id\" = ?1");
// Without COALESCE a return with no paid amount would have a null remainder and fail both the due
// and the paid test.
const QString kRemainder =
    QStringLiteral("(\"sale_returns\".\"total_amount\" - COALESCE(\"sale_returns\".\"total_paid\", 0))");

double amountOf(const QVariant& value) { return value.isNull() ? 0.0 : value.toDouble(); }

}  // namespace

// Reads by position, so the order must stay that of the columns selected in saleReturnListQuery. A
// position past the end of the row reads as an empty text or 0.
SaleReturnListRow saleReturnListRowOf(const QVariantList& row) {
    return SaleReturnListRow{.id = row.value(0).toString(),
                             .returnNo = row.value(1).toString(),
                             .returnDate = row.value(2).toLongLong(),
                             .totalAmount = amountOf(row.value(3)),
                             .totalPaid = amountOf(row.value(4)),
                             .customerName = row.value(5).toString(),
                             .customerPhone = row.value(6).toString()};
}

database::engine::PagedQuerySpec SaleReturnRepository::saleReturnListQuery(const QString& businessId,
                                                                            SaleReturnListPayment payment,
                                                                            const QString& search) {
    QString where;
    QVariantList params{businessId};
    // Extends the condition and the values together, so it comes after the business is in the list
    // and before both statements are put together.
    vouchers::addVoucherListSearch(where, params, search, QStringLiteral("\"parties\".\"name\""),
                                   QStringLiteral("\"parties\".\"phone\""),
                                   QStringLiteral("\"sale_returns\".\"return_no\""));
    // Total 100 with 40 paid leaves 60 and is due; with 120 paid it leaves -20 and counts as paid.
    // Another payment value adds no condition.
    if (payment == SaleReturnListPayment::due) where += QStringLiteral(" AND ") + kRemainder + QStringLiteral(" > 0");
    if (payment == SaleReturnListPayment::paid) where += QStringLiteral(" AND ") + kRemainder + QStringLiteral(" <= 0");
    database::engine::PagedQuerySpec spec;
    // TOTAL gives 0 when no return matches, where SUM would give null.
    spec.countSql = QStringLiteral("SELECT COUNT(*), TOTAL(\"sale_returns\".\"total_amount\")") + kListFrom + where;
    // The id settles the order of returns with the same date, so that a row does not move between
    // pages.
    spec.rowsSql = QStringLiteral(
                       "SELECT \"sale_returns\".\"id\", \"sale_returns\".\"return_no\", \"sale_returns\".\"return_date\", "
                       "\"sale_returns\".\"total_amount\", \"sale_returns\".\"total_paid\", \"parties\".\"name\", "
                       "\"parties\".\"phone\"") +
                   kListFrom + where +
                   QStringLiteral(" ORDER BY \"sale_returns\".\"return_date\" DESC, \"sale_returns\".\"id\"");
    spec.params = params;
    return spec;
}

WatchSubscription SaleReturnRepository::watchSaleReturnList(const database::engine::PagedQuerySpec& query,
                                                            std::function<void(const SaleReturnListSummary&)> onData,
                                                            ErrorCallback onError) const {
    return vouchers::watchVoucherListSummary<SaleReturnListSummary>(
        client_, query,
        {QStringLiteral("sale_returns"), QStringLiteral("parties"), QStringLiteral("mst_tbl_payment_mode")},
        std::move(onData), onError);
}

std::vector<SaleReturn> SaleReturnRepository::readSaleReturnsByIds(const QString& businessId,
                                                                   const QStringList& ids) const {
    // Without ids there is nothing to ask for, and the database is left alone.
    if (ids.isEmpty()) return {};
    // The arg call belongs to the second text alone; the join is added as it is. The returns come
    // in date order, not in the order of the ids, and an id that is not found is simply absent.
    const auto rows = database::engine::toResultRows(client_.select(
        saleReturnJoinQuery() +
            QStringLiteral(" WHERE \"sale_returns\".\"business_id\" = ? AND \"sale_returns\".\"id\" IN (%1) ORDER BY "
                           "\"sale_returns\".\"return_date\" DESC, \"sale_returns\".\"id\", "
                           "\"sale_return_details\".\"created_at\", \"sale_return_details_quick\".\"created_at\", "
                           "\"sale_return_additional_charges\".\"created_at\"")
                .arg(database::engine::placeholders(ids.size())),
        QVariantList{businessId} + database::engine::valuesOf(ids)));
    return collectSaleReturns(rows);
}

}  // namespace returns
