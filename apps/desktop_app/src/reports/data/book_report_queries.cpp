#include "reports/data/book_report_queries.h"

#include <stdexcept>

namespace reports {

namespace {

// The kinds of money row the books read.
const QString kBookKinds = QStringLiteral(
    "('purchase', 'sale', 'sale_return', 'purchase_return', 'expense', 'cash_in', 'cash_out', 'party_payment', "
    "'payment_received', 'other_income')");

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
               "WHERE t.business_id = ?3 AND k.content_key IN %5%3 AND %4")
        .arg(dueIn, dueOut, cashOnly, when, kBookKinds);
}

// The book's voucher rows of `when`, one per voucher and kind (those the Cash Book keeps move
// cash), by the date index in date order: the first of a period come without a sort of it.
QString bookGroupsSql(bool isDayBook, const QString& when) {
    return QStringLiteral(
               "SELECT DISTINCT t.transaction_date AS d, t.reference_no AS ref, k.name AS name "
               "FROM \"transaction\" t INDEXED BY \"transaction__transaction\" "
               "CROSS JOIN \"transaction_type\" k ON k.id = t.transaction_type_id "
               "WHERE t.business_id = ?3 AND k.content_key IN %1%2 AND %3 ORDER BY t.transaction_date")
        .arg(kBookKinds,
             isDayBook ? QString()
                       : QStringLiteral(
                             " AND t.payment_mode_id IN (SELECT id FROM cash_mode) AND COALESCE(t.cash, 0) != 0"),
             when);
}

// The sum of money in less money out of the voucher rows of `when` (each voucher row's, before the
// Cash Book keeps those that move cash), from the money rows' index of every amount: each kind's
// columns summed, then signed by kind (a year's rows read without a kind test each).
QString bookSumSql(bool isDayBook, const QString& when) {
    const QString dueIn = isDayBook ? QStringLiteral(" + CASE WHEN kind IN ('sale', 'purchase_return') THEN rc ELSE 0 END")
                                    : QString();
    const QString dueOut = isDayBook
                               ? QStringLiteral(" + CASE WHEN kind IN ('purchase', 'sale_return') THEN pa ELSE 0 END")
                               : QString();
    return QStringLiteral(
               "COALESCE((SELECT SUM(CASE WHEN kind IN ('sale', 'purchase_return', 'payment_received', 'cash_in') "
               "THEN cash WHEN kind = 'other_income' THEN oi ELSE 0 END%1 - (CASE WHEN kind IN ('purchase', "
               "'sale_return', 'party_payment', 'cash_out') THEN cash WHEN kind = 'expense' THEN ex ELSE 0 END%2)) "
               "FROM (SELECT k.content_key AS kind, SUM(COALESCE(t.cash, 0)) AS cash, "
               "SUM(COALESCE(t.others_income, 0)) AS oi, SUM(COALESCE(t.expenses, 0)) AS ex, "
               "SUM(COALESCE(t.receivable, 0)) AS rc, SUM(COALESCE(t.payable, 0)) AS pa "
               "FROM \"transaction_type\" k CROSS JOIN \"transaction\" t INDEXED BY \"transaction__cash_summary\" "
               "ON t.transaction_type_id = k.id WHERE t.business_id = ?3 AND k.content_key IN %3%4 AND %5 "
               "GROUP BY k.id)), 0)")
        .arg(dueIn, dueOut, kBookKinds,
             isDayBook ? QString() : QStringLiteral(" AND t.payment_mode_id IN (SELECT id FROM cash_mode)"), when);
}

// Transfers of the business into (or out of) pay modes keyed "cash" before the period.
QString cashTransfersBeforeSql(const char* side) {
    return QStringLiteral("COALESCE((SELECT SUM(c.amount) FROM \"contra\" c INNER JOIN \"mst_tbl_payment_mode\" m "
                          "ON m.id = c.%1 WHERE m.content_key = 'cash' AND c.business_id = ?3 AND c.date < ?1), 0)")
        .arg(QLatin1String(side));
}

// The period's transfers as book rows; `leg` orders a transfer's two rows (out before in).
QString bookTransfersSql(bool isDayBook, const QString& end) {
    const QString from = QStringLiteral(
                             "FROM \"contra\" c INNER JOIN \"mst_tbl_payment_mode\" f ON f.id = c.from_payment_mode_id "
                             "INNER JOIN \"mst_tbl_payment_mode\" tm ON tm.id = c.to_payment_mode_id "
                             "WHERE c.business_id = ?3 AND c.date BETWEEN ?1 AND %1")
                             .arg(end);
    if (isDayBook)
        return QStringLiteral(
                   "SELECT c.id, c.date, f.name || ' Out ' || ' ( To ' || tm.name || ' ) ', 0.0, c.amount, "
                   "-c.amount, 2, NULL, 0 %1 "
                   "UNION ALL SELECT c.id, c.date, tm.name || ' In ' || ' ( From ' || f.name || ' )', c.amount, 0.0, "
                   "c.amount, 2, NULL, 1 %1")
            .arg(from);
    return QStringLiteral(
               "SELECT c.id, c.date, ' From ' || f.name || ' To ' || tm.name, 0.0, c.amount, -c.amount, 2, NULL, 0 %1 "
               "AND c.from_payment_mode_id IN (SELECT id FROM cash_mode) "
               "UNION ALL SELECT c.id, c.date, ' From ' || f.name || ' To ' || tm.name, c.amount, 0.0, c.amount, 2, "
               "NULL, 1 %1 AND c.to_payment_mode_id IN (SELECT id FROM cash_mode)")
        .arg(from);
}

// The book's total order: by date (the opening, dated 0, first), vouchers before transfers, then
// by id, leg and name.
const QString kBookOrder = QStringLiteral("transaction_date, place, transaction_id, leg, name");

// The book's balance before the period: the sum of every voucher row before it (and, for the Cash
// Book, of the transfers into cash pay modes less those out of them).
QString bookOpeningSql(bool isDayBook) {
    return bookSumSql(isDayBook, QStringLiteral("t.transaction_date < ?1")) +
           (isDayBook ? QString()
                      : QStringLiteral(" + %1 - %2")
                            .arg(cashTransfersBeforeSql("to_payment_mode_id"),
                                 cashTransfersBeforeSql("from_payment_mode_id")));
}

// The Cash Book keeps the period's voucher rows that move cash.
QString bookPeriodMoves(bool isDayBook) { return isDayBook ? QStringLiteral("1") : QStringLiteral("cash != 0"); }

const QString kCashMode = QStringLiteral(
    "cash_mode AS (SELECT id FROM \"mst_tbl_payment_mode\" WHERE content_key = 'cash' AND is_global = 1)");

// "WITH ... book (...)": every row of the book up to `end` (the period's; a page's, the date its
// rows need) without its running balance, the opening row holding the opening balance as its
// amount; `transfers` the transfer rows. `with` (common parts, each ending in ", ") goes after
// `cash_mode`.
QString bookRowsSql(bool isDayBook, const QString& end = QStringLiteral("?2"), const QString& with = QString()) {
    return QStringLiteral("WITH ") + kCashMode + QStringLiteral(", ") + with +
           QStringLiteral(
               "moves AS (%1), "
               "transfers (transaction_id, transaction_date, name, cash_in, cash_out, amount, place, kind, leg) AS "
               "(%4), "
               "book (transaction_id, transaction_date, name, cash_in, cash_out, amount, place, kind, leg) AS ("
               "SELECT NULL, 0, 'Opening Balance', 0.0, 0.0, %2, 0, NULL, 0 "
               "UNION ALL SELECT ref, d, name, SUM(cin), SUM(cout), SUM(cin) - SUM(cout), 1, MIN(kind), 0 FROM moves "
               "WHERE %3 "
               "GROUP BY name, d, ref "
               "UNION ALL SELECT * FROM transfers) ")
               .arg(bookMovesSql(isDayBook, QStringLiteral("t.transaction_date BETWEEN ?1 AND ") + end),
                    bookOpeningSql(isDayBook), bookPeriodMoves(isDayBook), bookTransfersSql(isDayBook, end));
}

double bookAmountOf(const ResultRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (v.isNull()) throw std::runtime_error(("Invalid data: " + column + " is null").toStdString());
    return v.toDouble();
}

}  // namespace

ReportQuery dayAndCashBookQuery(qint64 toMs, bool isDayBook, qint64 fromMs, const QString& businessId) {
    const QString sql = bookRowsSql(isDayBook) +
                        QStringLiteral(
                            "SELECT transaction_id, transaction_date, name, cash_in, cash_out, kind AS voucher_kind, "
                            "SUM(amount) OVER (ORDER BY %1 ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) "
                            "AS running_balance FROM book ORDER BY %1")
                            .arg(kBookOrder);
    return ReportQuery{sql, {fromMs, toMs, businessId}, {}};
}

database::engine::PagedQuerySpec dayAndCashBookPages(qint64 toMs, bool isDayBook, qint64 fromMs,
                                                     const QString& businessId) {
    // A page reads the book up to the date of the last voucher row it can hold (its rows are
    // among the first offset + limit of the book, which come no later), found by the date index.
    const QString pageEnd =
        QStringLiteral("page_end (d) AS (SELECT COALESCE((SELECT d FROM (%1) LIMIT 1 OFFSET ?4 + ?5 - 1), ?2)), ")
            .arg(bookGroupsSql(isDayBook, QStringLiteral("t.transaction_date BETWEEN ?1 AND ?2")));
    // A page's first row starts from the sum of every row before it in the book's order: the
    // opening (unless the page starts with it), the period's voucher rows of earlier dates, those
    // of its own date ordered before it, and the transfers before it.
    const QString head = QStringLiteral("(SELECT %1 FROM head)");
    const QString headDate = head.arg(QStringLiteral("transaction_date"));
    const QString before =
        QStringLiteral(
            "CASE WHEN %1 > 0 THEN (SELECT amount FROM book WHERE place = 0) ELSE 0 END "
            "+ COALESCE((SELECT SUM(cin - cout) FROM (%2) WHERE %4), 0) "
            "+ COALESCE((SELECT SUM(cin - cout) FROM (%3) WHERE %4 AND (1, ref, 0, name) < %5), 0) "
            "+ COALESCE((SELECT SUM(amount) FROM transfers WHERE (%6) < %7), 0)")
            .arg(headDate,
                 bookMovesSql(isDayBook,
                              QStringLiteral("t.transaction_date >= ?1 AND t.transaction_date < ") + headDate),
                 bookMovesSql(isDayBook, QStringLiteral("t.transaction_date = ") + headDate),
                 bookPeriodMoves(isDayBook), head.arg(QStringLiteral("place, transaction_id, leg, name")), kBookOrder,
                 head.arg(kBookOrder));
    const QString rows = bookRowsSql(isDayBook, QStringLiteral("(SELECT d FROM page_end)"), pageEnd) +
                         QStringLiteral(
                             ", page AS (SELECT * FROM book ORDER BY %1 LIMIT ?4 OFFSET ?5), "
                             "head AS (SELECT * FROM page ORDER BY %1 LIMIT 1) "
                             "SELECT transaction_id, transaction_date, name, cash_in, cash_out, kind AS voucher_kind, "
                             "(%2) + SUM(amount) OVER (ORDER BY %1 ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) "
                             "AS running_balance FROM page ORDER BY %1")
                             .arg(kBookOrder, before);
    // The count of voucher rows by the kinds' index (it holds the date and reference), and the sum
    // of the period's rows (the first page's opening row holds the opening: it is not read twice).
    const QString totals =
        QStringLiteral("WITH ") + kCashMode +
        QStringLiteral(
            ", transfers (transaction_id, transaction_date, name, cash_in, cash_out, amount, place, kind, leg) AS "
            "(%1) SELECT 1 + (SELECT COUNT(*) FROM (SELECT DISTINCT t.transaction_date, t.reference_no, k.name "
            "FROM \"transaction_type\" k CROSS JOIN \"transaction\" t ON t.transaction_type_id = k.id "
            "WHERE t.business_id = ?3 AND k.content_key IN %2%3 AND t.transaction_date BETWEEN ?1 AND ?2)) "
            "+ (SELECT COUNT(*) FROM transfers) AS row_count, "
            "%4 "
            "+ COALESCE((SELECT SUM(amount) FROM transfers), 0) AS period_sum")
            .arg(bookTransfersSql(isDayBook, QStringLiteral("?2")), kBookKinds,
                 isDayBook ? QString()
                           : QStringLiteral(" AND t.payment_mode_id IN (SELECT id FROM cash_mode) AND "
                                            "COALESCE(t.cash, 0) != 0"),
                 bookSumSql(isDayBook, isDayBook ? QStringLiteral("t.transaction_date BETWEEN ?1 AND ?2")
                                                 : QStringLiteral("t.transaction_date BETWEEN ?1 AND ?2 AND "
                                                                  "COALESCE(t.cash, 0) != 0")));
    return {totals, rows, {fromMs, toMs, businessId}, true};
}

QList<DayAndCashBookRow> dayAndCashBookRowsOf(const database::engine::QueryResult& page) {
    return rowsOf<DayAndCashBookRow>(page, readDayAndCashBookRow);
}

DayAndCashBookTotals dayAndCashBookTotalsOf(const database::engine::QueryResult& totals) {
    if (totals.rows.empty()) return {};
    const ResultRow row(totals, 0);
    return {int(row.integer(QStringLiteral("row_count"))), row.real(QStringLiteral("period_sum"))};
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

database::engine::WatchSubscription watchDayAndCashBookFirstRows(
    ReportRepository& reports, qint64 toMs, bool isDayBook, qint64 fromMs, const QString& businessId, int limit,
    ReportRepository::RowsCallback<DayAndCashBookRow> onRows, ReportRepository::ErrorCallback onError) {
    // Read once, as the whole book was: no commit re-runs it.
    const database::engine::PagedQuerySpec pages = dayAndCashBookPages(toMs, isDayBook, fromMs, businessId);
    return reports.database().readMapped<QList<DayAndCashBookRow>>(
        pages.rowsSql, pages.params + QVariantList{limit, 0}, dayAndCashBookRowsOf, std::move(onRows),
        std::move(onError));
}

database::engine::WatchSubscription readDayAndCashBookTotals(ReportRepository& reports, qint64 toMs, bool isDayBook,
                                                             qint64 fromMs, const QString& businessId,
                                                             std::function<void(const DayAndCashBookTotals&)> onTotals,
                                                             ReportRepository::ErrorCallback onError) {
    const database::engine::PagedQuerySpec pages = dayAndCashBookPages(toMs, isDayBook, fromMs, businessId);
    return reports.database().readMapped<DayAndCashBookTotals>(pages.countSql, pages.params, dayAndCashBookTotalsOf,
                                                               std::move(onTotals), std::move(onError));
}

double dayAndCashBookClosingBalance(const QList<DayAndCashBookRow>& rows) {
    return rows.isEmpty() ? 0.0 : rows.last().runningBalance;
}

}  // namespace reports
