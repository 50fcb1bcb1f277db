#include "reports/data/book_report_queries.h"

#include <stdexcept>

namespace reports {

namespace {

// The ten voucher kinds of both books, each money row of `when` (a condition on
// t.transaction_date) with its money in and out: the cash of sales, purchase returns, due
// collections and cash in, other income's own column in; the cash of purchases, sale returns,
// party payments and cash out, expenses' own column out. The Day Book also counts the part left
// due (receivable of sales and purchase returns, payable of purchases and sale returns). The kinds
// lead, so that the money rows' index by business, kind, pay mode and date (it holds every amount
// summed) gives the rows of each kind and date range, not every money row of the business.
QString bookMovesSql(bool isDayBook, const QString& when) {
    const QString dueIn = isDayBook ? QStringLiteral(" + CASE WHEN k.content_key IN ('sale', 'purchase_return') "
                                                     "THEN COALESCE(t.receivable, 0) ELSE 0 END")
                                    : QString();
    const QString dueOut = isDayBook ? QStringLiteral(" + CASE WHEN k.content_key IN ('purchase', 'sale_return') "
                                                      "THEN COALESCE(t.payable, 0) ELSE 0 END")
                                     : QString();
    const QString cashOnly =
        isDayBook ? QString()
                  : QStringLiteral(" AND t.payment_mode_id IN (SELECT id FROM cash_mode)");
    return QStringLiteral(
               "SELECT t.transaction_date AS d, t.reference_no AS ref, k.name AS name, k.content_key AS kind, "
               "COALESCE(t.cash, 0) AS cash, "
               "CASE WHEN k.content_key IN ('sale', 'purchase_return', 'payment_received', 'cash_in') "
               "THEN COALESCE(t.cash, 0) WHEN k.content_key = 'other_income' THEN COALESCE(t.others_income, 0) "
               "ELSE 0 END%1 AS cin, "
               "CASE WHEN k.content_key IN ('purchase', 'sale_return', 'party_payment', 'cash_out') "
               "THEN COALESCE(t.cash, 0) WHEN k.content_key = 'expense' THEN COALESCE(t.expenses, 0) "
               "ELSE 0 END%2 AS cout "
               "FROM \"transaction_type\" k CROSS JOIN \"transaction\" t ON t.transaction_type_id = k.id "
               "WHERE t.business_id = ?3 AND k.content_key IN ('purchase', 'sale', 'sale_return', "
               "'purchase_return', 'expense', 'cash_in', 'cash_out', 'party_payment', 'payment_received', "
               "'other_income')%3 AND %4")
        .arg(dueIn, dueOut, cashOnly, when);
}

// Transfers of the business into (or out of) pay modes keyed "cash" before the period.
QString cashTransfersBeforeSql(const char* side) {
    return QStringLiteral("COALESCE((SELECT SUM(c.amount) FROM \"contra\" c INNER JOIN \"mst_tbl_payment_mode\" m "
                          "ON m.id = c.%1 WHERE m.content_key = 'cash' AND c.business_id = ?3 AND c.date < ?1), 0)")
        .arg(QLatin1String(side));
}

QString bookTransfersSql(bool isDayBook) {
    const QString from = QStringLiteral(
        "FROM \"contra\" c INNER JOIN \"mst_tbl_payment_mode\" f ON f.id = c.from_payment_mode_id "
        "INNER JOIN \"mst_tbl_payment_mode\" tm ON tm.id = c.to_payment_mode_id "
        "WHERE c.business_id = ?3 AND c.date BETWEEN ?1 AND ?2");
    if (isDayBook)
        return QStringLiteral(
                   "SELECT c.id, c.date, f.name || ' Out ' || ' ( To ' || tm.name || ' ) ', 0.0, c.amount, "
                   "-c.amount, 2, NULL %1 "
                   "UNION ALL SELECT c.id, c.date, tm.name || ' In ' || ' ( From ' || f.name || ' )', c.amount, 0.0, "
                   "c.amount, 2, NULL %1")
            .arg(from);
    return QStringLiteral(
               "SELECT c.id, c.date, ' From ' || f.name || ' To ' || tm.name, 0.0, c.amount, -c.amount, 2, NULL %1 "
               "AND c.from_payment_mode_id IN (SELECT id FROM cash_mode) "
               "UNION ALL SELECT c.id, c.date, ' From ' || f.name || ' To ' || tm.name, c.amount, 0.0, c.amount, 2, NULL %1 "
               "AND c.to_payment_mode_id IN (SELECT id FROM cash_mode)")
        .arg(from);
}

double bookAmountOf(const ResultRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (v.isNull()) throw std::runtime_error(("Invalid data: " + column + " is null").toStdString());
    return v.toDouble();
}

}  // namespace

ReportQuery dayAndCashBookQuery(qint64 toMs, bool isDayBook, qint64 fromMs, const QString& businessId) {
    const QString opening =
        QStringLiteral("COALESCE((SELECT SUM(cin - cout) FROM (%1)), 0)")
            .arg(bookMovesSql(isDayBook, QStringLiteral("t.transaction_date < ?1"))) +
        (isDayBook ? QString()
                   : QStringLiteral(" + %1 - %2").arg(cashTransfersBeforeSql("to_payment_mode_id"),
                                                      cashTransfersBeforeSql("from_payment_mode_id")));
    const QString periodMoves = isDayBook ? QStringLiteral("1") : QStringLiteral("cash != 0");
    const QString sql =
        QStringLiteral(
            "WITH cash_mode AS (SELECT id FROM \"mst_tbl_payment_mode\" WHERE content_key = 'cash' AND is_global = 1), "
            "moves AS (%1), "
            "book (transaction_id, transaction_date, name, cash_in, cash_out, amount, place, kind) AS ("
            "SELECT NULL, 0, 'Opening Balance', 0.0, 0.0, %2, 0, NULL "
            "UNION ALL SELECT ref, d, name, SUM(cin), SUM(cout), SUM(cin) - SUM(cout), 1, MIN(kind) FROM moves "
            "WHERE %3 "
            "GROUP BY name, d, ref "
            "UNION ALL %4) "
            "SELECT transaction_id, transaction_date, name, cash_in, cash_out, kind AS voucher_kind, "
            "SUM(amount) OVER (ORDER BY transaction_date, place, transaction_id "
            "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS running_balance "
            "FROM book ORDER BY transaction_date, place, transaction_id")
            .arg(bookMovesSql(isDayBook, QStringLiteral("t.transaction_date BETWEEN ?1 AND ?2")), opening, periodMoves,
                 bookTransfersSql(isDayBook));
    return ReportQuery{sql, {fromMs, toMs, businessId}, {}};
}

DayAndCashBookRow readDayAndCashBookRow(const ResultRow& row) {
    const QVariant name = row.value(QStringLiteral("name"));
    if (name.isNull()) throw std::runtime_error("Invalid data: name is null");
    return DayAndCashBookRow{.transactionId = row.text(QStringLiteral("transaction_id")),
                             .transactionDate = row.integer(QStringLiteral("transaction_date")),
                             .name = name.toString(),
                             .runningBalance = bookAmountOf(row, QStringLiteral("running_balance")),
                             .cashIn = bookAmountOf(row, QStringLiteral("cash_in")),
                             .cashOut = bookAmountOf(row, QStringLiteral("cash_out")),
                             .voucherKind = row.text(QStringLiteral("voucher_kind"))};
}

database::engine::WatchSubscription watchDayAndCashBookRows(ReportRepository& reports, qint64 toMs, bool isDayBook,
                                                            qint64 fromMs, const QString& businessId,
                                                            ReportRepository::RowsCallback<DayAndCashBookRow> onRows,
                                                            ReportRepository::ErrorCallback onError) {
    return reports.watchRows<DayAndCashBookRow>(dayAndCashBookQuery(toMs, isDayBook, fromMs, businessId),
                                                &readDayAndCashBookRow, std::move(onRows), std::move(onError));
}

double dayAndCashBookClosingBalance(const QList<DayAndCashBookRow>& rows) {
    return rows.isEmpty() ? 0.0 : rows.last().runningBalance;
}

}  // namespace reports
