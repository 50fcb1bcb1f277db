/*
 * Lists the money movements of a period by gluing one SELECT per voucher kind, and one for fund
 * transfers, into a single UNION ALL. That text serves three uses: the whole list, its pages and
 * its count, so they agree on which rows belong. The parameters are ?1 start, ?2 end and ?3
 * business, while the C++ functions take the end before the start. The page and whole-list paths
 * turn result rows into DailyTransactionRow through the same reader.
 */
#include "reports/data/daily_transaction_queries.h"

#include "reports/data/report_rows.h"

#include <QStringList>

namespace reports {

namespace {

struct DailyVoucherKind {
    const char* table;
    const char* date;
    const char* party;  // the party's join, or none
    // An SQL expression, not plain text: a fixed label brings its own single quotes, and others
    // join a type's name or test a column.
    const char* label;
    const char* amount;
    // The column that counts as money in or out, which can differ from `amount`. For a sale the
    // amount is the invoice total and the money is what was paid.
    const char* money;
    const char* joins;  // further inner joins
};

// A kind with a party is inner joined to it, so a voucher without a matching party of its business
// is not listed. A kind without one shows '' as the party name.
QString dailyVoucherPart(const DailyVoucherKind& k) {
    const QString party = k.party ? QStringLiteral(" INNER JOIN \"parties\" pa ON pa.id = v.%1 AND pa.business_id = "
                                                   "v.business_id")
                                        .arg(QLatin1String(k.party))
                                  : QString();
    // A sale of 1000 with 400 paid and a credit money row gives amount 1000, In 400, Out 0. A type
    // whose is_credit is neither 1 nor 0 leaves both sides at 0. The numbers in the text, not the
    // order of appearance, tie each placeholder to its argument, and "transaction", "In" and "Out"
    // are quoted because they are SQL keywords.
    return QStringLiteral(
               "SELECT v.id AS id, v.%2 AS date, %3 AS party_name, %4 AS \"transaction\", v.%5 AS amount, "
               "CASE WHEN tt.is_credit = 1 THEN COALESCE(v.%6, 0) ELSE 0 END AS \"In\", "
               "CASE WHEN tt.is_credit = 0 THEN COALESCE(v.%6, 0) ELSE 0 END AS \"Out\", t.id AS money_id "
               "FROM \"%1\" v INNER JOIN \"transaction\" t ON t.reference_no = v.id "
               "INNER JOIN \"transaction_type\" tt ON tt.id = t.transaction_type_id%7%8 "
               "WHERE +v.business_id = ?3 AND v.%2 BETWEEN ?1 AND ?2")
        .arg(QLatin1String(k.table), QLatin1String(k.date), k.party ? QStringLiteral("pa.name") : QStringLiteral("''"),
             QLatin1String(k.label), QLatin1String(k.amount), QLatin1String(k.money), party,
             k.joins ? QStringLiteral(" ") + QLatin1String(k.joins) : QString());
}

// Every row of the period, unordered, one part per kind; the money row's id (a transfer's own)
// orders the rows of one voucher. Each kind's vouchers are found by their date index (the
// business's index would read every voucher of the business), in date order.
QStringList dailyTransactionParts() {
    // For party_receive_payments any payment_type other than 1, NULL included, is labelled a party
    // payment. The first entry also names the columns of the whole union, which the sort order and
    // the row reader rely on.
    static const DailyVoucherKind kinds[] = {
        {"sales", "invoice_date", "customer_id", "'Sales'", "total_invoice_amount", "total_paid", nullptr},
        {"sale_returns", "return_date", "customer_id", "'Sales Return'", "total_amount", "total_paid", nullptr},
        {"purchases", "bill_date", "supplier_id", "'Purchase'", "total_bill", "total_paid", nullptr},
        {"purchase_returns", "return_date", "supplier_id", "'Purchase Return'", "total_amount", "total_paid", nullptr},
        {"expenses", "date", nullptr, "'Expense (' || et.name || ')'", "amount", "amount",
         "INNER JOIN \"expense_types\" et ON et.id = v.expense_type_id"},
        {"others_income", "date", nullptr, "'Other Income (' || ot.name || ')'", "amount", "amount",
         "INNER JOIN \"others_income_types\" ot ON ot.id = v.others_income_type_id"},
        {"party_receive_payments", "invoice_date", "party_id",
         "CASE WHEN v.payment_type = 1 THEN 'Party Due Receive' ELSE 'Party Payment' END", "amount", "amount", nullptr},
        {"transaction_cash_in", "date", nullptr, "'Cash In'", "amount", "amount", nullptr},
        {"transaction_cash_out", "date", nullptr, "'Cash Out'", "amount", "amount", nullptr},
    };
    QStringList parts;
    for (const DailyVoucherKind& k : kinds) parts << dailyVoucherPart(k);
    // Both pay modes are joined: a transfer's amount is on both sides.
    parts << QStringLiteral(
        "SELECT c.id, c.date, '', f.name || ' to ' || tp.name, c.amount, c.amount, c.amount, c.id "
        "FROM \"contra\" c INNER JOIN \"mst_tbl_payment_mode\" f ON f.id = c.from_payment_mode_id "
        "INNER JOIN \"mst_tbl_payment_mode\" tp ON tp.id = c.to_payment_mode_id "
        "WHERE +c.business_id = ?3 AND c.date BETWEEN ?1 AND ?2");
    return parts;
}

// UNION ALL keeps rows that happen to be equal; a plain UNION would merge them and change the
// count.
QString dailyTransactionRowsSql() { return dailyTransactionParts().join(QStringLiteral(" UNION ALL ")); }

// The ids settle ties between rows of one moment. With the date alone, pages cut by separate runs
// could repeat or miss such rows.
const QString kDailyOrder = QStringLiteral(" ORDER BY date ASC, id ASC, money_id ASC");

}  // namespace

// The list starts with `start` although the signature starts with `end`; swapping them gives a
// BETWEEN that matches nothing unless both are equal.
ReportQuery dailyTransactionQuery(qint64 end, qint64 start, const QString& businessId) {
    return ReportQuery{dailyTransactionRowsSql() + kDailyOrder, {start, end, businessId}, {}};
}

// The count wraps the same rows without their order, since sorting would not change the number.
database::engine::PagedQuerySpec dailyTransactionPages(qint64 end, qint64 start, const QString& businessId) {
    return {QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(dailyTransactionRowsSql()),
            dailyTransactionRowsSql() + kDailyOrder,
            {start, end, businessId}};
}

QList<DailyTransactionRow> dailyTransactionRowsOf(const database::engine::QueryResult& page) {
    return rowsOf<DailyTransactionRow>(page, readDailyTransactionRow);
}

database::engine::WatchSubscription watchDailyTransactionFirstRows(
    ReportRepository& reports, qint64 end, qint64 start, const QString& businessId, int limit,
    ReportRepository::RowsCallback<DailyTransactionRow> onRows, ReportRepository::ErrorCallback onError) {
    // Read once, as the whole list was: no commit re-runs it.
    const database::engine::PagedQuerySpec pages = dailyTransactionPages(end, start, businessId);
    // The limit is appended as the fourth value to match ?4, after the three of the page query.
    // SQLite reads a negative limit as no limit.
    return reports.database().readMapped<QList<DailyTransactionRow>>(
        pages.rowsSql + QStringLiteral(" LIMIT ?4"), pages.params + QVariantList{limit}, dailyTransactionRowsOf,
        std::move(onRows), std::move(onError));
}

database::engine::WatchSubscription readDailyTransactionCount(ReportRepository& reports, qint64 end, qint64 start,
                                                              const QString& businessId,
                                                              std::function<void(const int&)> onCount,
                                                              ReportRepository::ErrorCallback onError) {
    // Built from the same arguments as the rows, so the count covers the rows that the first page
    // was cut from, as far as the data has not changed in between.
    const database::engine::PagedQuerySpec pages = dailyTransactionPages(end, start, businessId);
    return reports.database().readMapped<int>(
        pages.countSql, pages.params,
        [](const database::engine::QueryResult& r) { return r.rows.empty() ? 0 : r.rows.front().value(0).toInt(); },
        std::move(onCount), std::move(onError));
}

// The reader is built on the first call and reused for later rows. Its names follow the members of
// DailyTransactionRow, not the SELECT, where party_name comes before transaction. The column
// money_id serves the sort alone and is not read.
DailyTransactionRow readDailyTransactionRow(const ResultRow& row) {
    static const auto read =
        columnsReader<DailyTransactionRow>("id", "date", "transaction", "party_name", "amount", "In", "Out");
    return read(row);
}

// Delivers the whole period in one list; for a long period the limited read and the count above
// avoid that.
database::engine::WatchSubscription watchDailyTransactionRows(ReportRepository& reports, qint64 end, qint64 start,
                                                              const QString& businessId,
                                                              ReportRepository::RowsCallback<DailyTransactionRow> onRows,
                                                              ReportRepository::ErrorCallback onError) {
    return reports.watchRows<DailyTransactionRow>(dailyTransactionQuery(end, start, businessId),
                                                  &readDailyTransactionRow, std::move(onRows), std::move(onError));
}

}  // namespace reports
