// The sale list's and the total sale list's watched reads of the sales repository.
#include "sales/data/sale_repository.h"

#include "vouchers/data/voucher_list_reads.h"

#include <utility>

namespace sales {

using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

const QString kSaleListFrom = QStringLiteral(
    " FROM \"sales\" INNER JOIN \"parties\" ON \"parties\".\"id\" = \"sales\".\"customer_id\" ");
// The page's "+" keeps its business test off the business indexes, so that the invoice date index
// serves the order (one business fills the local database). The count runs again after every
// commit, from a cold page cache: its plain test lets it read the sale list index alone (business,
// customer and amounts), not the sales' rows.
const QString kPageBusinessTest = QStringLiteral("WHERE +\"sales\".\"business_id\" = ?1");
const QString kCountBusinessTest = QStringLiteral("WHERE \"sales\".\"business_id\" = ?1");

// A missing amount reads 0: no row breaks the list.
double amountOf(const QVariant& value) { return value.isNull() ? 0.0 : value.toDouble(); }

// The search as a LIKE pattern that takes its text literally.
QString likePattern(const QString& search) {
    QString escaped = search;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

}  // namespace

SaleListItem saleListItemOf(const QVariantList& row) {
    SaleListItem item;
    item.id = row.value(0).toString();
    item.invoiceNo = row.value(1).toString();
    item.invoiceDate = row.value(2).toLongLong();
    item.totalInvoiceAmount = amountOf(row.value(3));
    item.isQuickSale = row.value(4).toLongLong() == 1;
    item.totalPaid = amountOf(row.value(5));
    item.dueCollection = amountOf(row.value(6));
    item.customerName = row.value(7).toString();
    item.customerPhone = row.value(8).toString();
    return item;
}

database::engine::PagedQuerySpec SaleRepository::saleListQuery(const QString& businessId, SaleListPayment payment,
                                                               const QString& search) {
    QString where;
    QVariantList params{businessId};
    if (!search.isEmpty()) {
        // LIKE compares ASCII letters in any case; other letters (Bangla) have no case.
        where += QStringLiteral(
            " AND (\"parties\".\"name\" LIKE ?2 ESCAPE '\\' OR \"parties\".\"phone\" LIKE ?2 ESCAPE '\\' "
            "OR \"sales\".\"invoice_no\" LIKE ?2 ESCAPE '\\')");
        params << likePattern(search);
    }
    // A missing due counts 0, so paid; a negative due is neither paid nor due.
    if (payment == SaleListPayment::paid) where += QStringLiteral(" AND COALESCE(\"sales\".\"due_collection\", 0) = 0");
    if (payment == SaleListPayment::due) where += QStringLiteral(" AND COALESCE(\"sales\".\"due_collection\", 0) > 0");
    database::engine::PagedQuerySpec spec;
    spec.countSql = QStringLiteral("SELECT COUNT(*), TOTAL(\"sales\".\"total_invoice_amount\")") + kSaleListFrom +
                    kCountBusinessTest + where;
    spec.rowsSql = QStringLiteral(
                       "SELECT \"sales\".\"id\", \"sales\".\"invoice_no\", \"sales\".\"invoice_date\", "
                       "\"sales\".\"total_invoice_amount\", \"sales\".\"is_quick_sale\", \"sales\".\"total_paid\", "
                       "\"sales\".\"due_collection\", \"parties\".\"name\", \"parties\".\"phone\"") +
                   kSaleListFrom + kPageBusinessTest + where +
                   QStringLiteral(" ORDER BY \"sales\".\"invoice_date\" DESC, \"sales\".\"id\"");
    spec.params = params;
    return spec;
}

SaleListSummary SaleRepository::readSaleListSummary(const database::engine::PagedQuerySpec& query) const {
    return vouchers::voucherListSummaryOf<SaleListSummary>(client_.select(query.countSql, query.params));
}

WatchSubscription SaleRepository::watchSaleList(const database::engine::PagedQuerySpec& query,
                                                SaleListSummaryCallback onData, ErrorCallback onError) const {
    return vouchers::watchVoucherListSummary<SaleListSummary>(
        client_, query, {QStringLiteral("sales"), QStringLiteral("parties")}, std::move(onData), onError);
}

WatchSubscription SaleRepository::watchTotalSales(const QString& businessId, const std::optional<QString>& customerId,
                                                  std::optional<qint64> to, const std::optional<QString>& payModeKey,
                                                  SaleType type, std::optional<qint64> from, SalesCallback onData,
                                                  ErrorCallback onError) const {
    QStringList where{QStringLiteral("+\"sales\".\"business_id\" = ?")};
    QVariantList params{businessId};
    QString kindCondition;
    if (type == SaleType::due) kindCondition = QStringLiteral("\"sales\".\"due_collection\" > 0");
    if (type == SaleType::cash) kindCondition = QStringLiteral("\"sales\".\"total_paid\" > 0");
    vouchers::addVoucherListConditions(where, params, QStringLiteral("\"sales\".\"invoice_date\""),
                                       QStringLiteral("\"sales\".\"customer_id\""),
                                       {from, to, kindCondition, customerId, payModeKey});
    const QString sql = selectSaleHeadersJoined() + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
                        QStringLiteral(" ORDER BY \"sales\".\"invoice_date\" DESC, \"sales\".\"id\"");
    const QSet<QString> tables{QStringLiteral("sales"), QStringLiteral("parties"),
                               QStringLiteral("mst_tbl_payment_mode")};
    // The headers are folded on the worker: a long period holds thousands of sales.
    auto fold = [](const QueryResult& result) { return saleHeadersFromRows(database::engine::toResultRows(result)); };
    return database::startWatch(
        [&] {
            return client_.watchMapped<std::vector<Sale>>(sql, params, tables, fold, std::move(onData), onError);
        },
        onError);
}

}  // namespace sales
