/*
 * Builds the SQL of the party reports and of the product picker, and hands it to
 * ReportRepository::watchRows together with a function that turns result rows into structs. A
 * query function returns SQL text with its numbered values, and the watch function beside it
 * subscribes to that query. The balance and sale/purchase reports add day figures kept in tables
 * to transactions read directly for the part days at the ends; the other party reports read the
 * transactions themselves. A statement takes its rows from one watch and its opening balance from
 * another; applyRunningBalance then joins the two, and statementClosingBalance reads the result.
 */
#include "reports/data/party_report_queries.h"

#include "database/engine/party_report_figures.h"

#include <stdexcept>

namespace reports {

namespace {

// The opening kinds are left out on purpose: balanceSums counts them apart and whatever their
// date, and the statement shows them as its opening balance and not as rows.
const QString kSixPartyKinds = QStringLiteral(
    "'sale', 'sale_return', 'payment_received', 'purchase', 'purchase_return', 'party_payment'");
// The kinds counted by their product lines; payments are not among them, so a party that only paid
// gets no row in the item reports.
const QString kFourLineKinds = QStringLiteral("'purchase', 'purchase_return', 'sale', 'sale_return'");

// A party's ledger rows: each transaction once per party it names (customer, then a different
// supplier), with the party's id as "party_id". `columns` are read from "t" (the transaction) and
// "tt" (its type); `where` keeps rows on "t"/"tt" (and "td" with `withLines`).
QString partyLedger(const QString& columns, const QString& where, bool withLines = false) {
    // With lines the period (or the product) chooses the rows: the type's index is kept out of it.
    const QString from = (withLines ? QStringLiteral(" FROM \"transaction\" t JOIN transaction_type tt ON tt.id = +t.transaction_type_id")
                                    : QStringLiteral(" FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id")) +
                         (withLines ? QStringLiteral(" JOIN transaction_detail td ON td.transaction_id = t.id") : QString());
    // IS NOT also compares with NULL, so a transaction with a supplier and no customer is kept;
    // with <> the test would give NULL and drop it. Customer A and supplier B give two rows, A and
    // A one row, no customer and B one row for B. The condition stands in both halves with the
    // same numbered parameters, so each value is bound once, and the brackets keep an OR in
    // `where` from escaping the NULL test.
    return QStringLiteral("SELECT t.customer_id AS party_id, %1%2 WHERE t.customer_id IS NOT NULL AND (%3) "
                          "UNION ALL "
                          "SELECT t.supplier_id AS party_id, %1%2 WHERE t.supplier_id IS NOT NULL "
                          "AND t.supplier_id IS NOT t.customer_id AND (%3)")
        .arg(columns, from, where);
}

// The purchase price of a sale or sale return line's batch: the unit price of the latest purchase
// line of the same product and batch number; none for a line without a batch number, a batch
// never bought, or a line of another kind (which never reads it).
const QString kBatchPurchasePrice = QStringLiteral(
    "CASE WHEN tt.content_key IN ('sale', 'sale_return') AND COALESCE(td.batch_no, '') <> '' "
    "THEN (SELECT bd.unit_price FROM transaction_detail bd "
    "JOIN \"transaction\" bt ON bt.id = bd.transaction_id JOIN transaction_type btt ON btt.id = bt.transaction_type_id "
    "WHERE bd.product_id = td.product_id AND bd.batch_no = td.batch_no AND btt.content_key = 'purchase' "
    "ORDER BY bt.transaction_date DESC, bd.id DESC LIMIT 1) END");

// The balance columns of one party out of its ledger rows "m" (content key "k", date "d").
QString balanceSums(const QString& before) {
    // The date condition is tied to the six kinds here, so the opening sums further down stay free
    // of it: an opening entry counts even when it is dated after the moment.
    const QString inPeriod = QStringLiteral("m.k IN (%1) AND %2").arg(kSixPartyKinds, before);
    // The ELSE 0 and COALESCE keep one NULL amount from making a whole sum NULL. Openings cross
    // over: a customer's opening advance_receive is owed to the party and goes to op_payable, and
    // a supplier's opening advance_pay goes to op_receivable. A payment counts as cash plus
    // discount, so 950 in cash with a discount of 50 settles 1000.
    return QStringLiteral(
               "SUM(CASE WHEN %1 THEN COALESCE(m.payable, 0) ELSE 0 END) AS payable, "
               "SUM(CASE WHEN %1 THEN COALESCE(m.receivable, 0) ELSE 0 END) AS receivable, "
               "SUM(CASE WHEN %1 THEN COALESCE(m.advance_pay, 0) ELSE 0 END) AS advance_pay, "
               "SUM(CASE WHEN %1 THEN COALESCE(m.advance_receive, 0) ELSE 0 END) AS advance_receive, "
               "SUM(CASE WHEN m.k = 'payment_received' AND %2 THEN COALESCE(m.cash, 0) + COALESCE(m.payment_discount, 0) "
               "ELSE 0 END) AS payment_received, "
               "SUM(CASE WHEN m.k = 'party_payment' AND %2 THEN COALESCE(m.cash, 0) + COALESCE(m.payment_discount, 0) "
               "ELSE 0 END) AS party_payment, "
               "SUM(CASE WHEN m.k = 'supplier_opening' THEN COALESCE(m.payable, 0) "
               "WHEN m.k = 'customer_opening' THEN COALESCE(m.advance_receive, 0) ELSE 0 END) AS op_payable, "
               "SUM(CASE WHEN m.k = 'customer_opening' THEN COALESCE(m.receivable, 0) "
               "WHEN m.k = 'supplier_opening' THEN COALESCE(m.advance_pay, 0) ELSE 0 END) AS op_receivable")
        .arg(inPeriod, before);
}

// The short names k and d are what balanceSums, its callers' date conditions and the all-party
// query read from "m"; rename them in all of these together.
const QString kLedgerBalanceColumns = QStringLiteral(
    "tt.content_key AS k, t.transaction_date AS d, t.payable, t.receivable, t.advance_pay, t.advance_receive, t.cash, "
    "t.payment_discount");
// The six kinds and the two openings. Without the openings here the op_ sums would find no rows
// and come out as 0.
const QString kLedgerBalanceKinds =
    QStringLiteral("tt.content_key IN ('sale', 'sale_return', 'payment_received', 'purchase', 'purchase_return', "
                   "'party_payment', 'customer_opening', 'supplier_opening')");

// The party rows "b" (the sums of balanceSums, NULL when the party has none) with the totals.
const QString kBalanceTotals = QStringLiteral(
    "SELECT name, "
    "(op_receivable + receivable + advance_pay + party_payment) - (op_payable + payable + advance_receive + "
    "payment_received) AS op_balance, "
    "op_receivable + receivable + advance_pay + party_payment AS total_receivable, "
    "op_payable + payable + advance_receive + payment_received AS total_payable, "
    "payable, receivable, advance_pay, advance_receive, op_payable, op_receivable, payment_received, party_payment "
    "FROM (SELECT p.id AS id, p.name AS name, COALESCE(b.payable, 0) AS payable, COALESCE(b.receivable, 0) AS receivable, "
    "COALESCE(b.advance_pay, 0) AS advance_pay, COALESCE(b.advance_receive, 0) AS advance_receive, "
    "COALESCE(b.op_payable, 0) AS op_payable, COALESCE(b.op_receivable, 0) AS op_receivable, "
    "COALESCE(b.payment_received, 0) AS payment_received, COALESCE(b.party_payment, 0) AS party_payment "
    "FROM parties p JOIN party_types pty ON pty.id = p.party_type_id LEFT JOIN balances b ON b.party_id = p.id "
    "WHERE %1)");

// Callers name Row themselves, since it can't be deduced from a plain function passed for the
// std::function parameter.
template <typename Row>
database::engine::WatchSubscription watchQuery(ReportRepository& reports, const ReportQuery& query,
                                               std::function<Row(const ResultRow&)> map,
                                               ReportRepository::RowsCallback<Row> onRows,
                                               ReportRepository::ErrorCallback onError) {
    return reports.watchRows<Row>(query, std::move(map), std::move(onRows), std::move(onError));
}

// A NULL value counts as a missing column and throws, with the column's name in the message, so
// that a required figure is not read as an empty one.
void requireColumn(const ResultRow& row, const char* column) {
    if (row.value(QString::fromLatin1(column)).isNull())
        throw std::invalid_argument(std::string("Missing column ") + column);
}

}  // namespace

// ---- All Party Report ----

AllPartyReportRow readAllPartyReportRow(const ResultRow& r) {
    // The reader is built on the first call and shared by later ones. partyOpeningBalanceSql is
    // read through it too, so both queries must keep yielding these column names, which come from
    // kBalanceTotals.
    static const auto read = columnsReader<AllPartyReportRow>(
        "name", "total_receivable", "total_payable", "payable", "receivable", "advance_pay", "advance_receive",
        "op_payable", "op_receivable", "payment_received", "party_payment", "op_balance");
    return read(r);
}

// The result is kept totals, minus the kept days that lie too late, plus the rows of the moment's
// own day. This avoids reading a party's whole history for one balance.
ReportQuery allPartyReportQuery(qint64 at, const QString& businessId) {
    // Each party's totals over every day less the days after the moment's day (and the rows
    // without a date), kept per party and day, plus the moment's own day up to the moment from the
    // rows; the openings whatever their date.
    using namespace database::engine;
    // The split starts right after the undated day, so that day is never one of its whole days.
    // Only lastDay and tailFrom are used below. With lastDay 99 and tailFrom at the start of day
    // 100, a moment at noon of day 100 takes the totals, subtracts day 100 and later, and adds
    // back the rows from midnight to noon.
    const PartyDaySplit days = splitPartyDays((kUndatedPartyDay + 1) * kPartyDayMs, at);
    // The text is built once and reused by later calls, so nothing that depends on the arguments
    // may be written into it; such values go in as parameters.
    static const QString sql = [] {
        // This order is a contract: UNION ALL matches columns by position, so the hand-written
        // list in `rest` must follow the same sequence, or payable amounts would be added to
        // receivable ones without an error.
        const char* const six[] = {"payable", "receivable", "advance_pay", "advance_receive", "payment_received",
                                   "party_payment"};
        QStringList totals, after, sums;
        for (const char* c : six) {
            totals << QStringLiteral("b.%1").arg(QLatin1String(c));
            after << QStringLiteral("-f.%1").arg(QLatin1String(c));
            sums << QStringLiteral("SUM(%1) AS %1").arg(QLatin1String(c));
        }
        // It must stay the first part of the union, because the outer sums use its column names.
        // The openings come from here alone; the other two parts give 0 for them, so they are
        // counted once.
        const QString kept = QStringLiteral("SELECT b.party_id AS party_id, %1, b.op_payable AS op_payable, "
                                            "b.op_receivable AS op_receivable FROM party_balance_totals b")
                                 .arg(totals.join(QStringLiteral(", ")));
        // The figures carry a minus sign, so summing them with the totals takes them away. The two
        // halves must not overlap, or a day would be subtracted twice; the undated day is
        // therefore asked for by equality, apart from the days after ?3.
        const QString later = QStringLiteral("SELECT f.party_id, %1, 0, 0 FROM party_day_figures f WHERE f.day > ?3 "
                                             "UNION ALL SELECT f.party_id, %1, 0, 0 FROM party_day_figures f WHERE f.day = ?2")
                                  .arg(after.join(QStringLiteral(", ")));
        // The rows that put back the part of the last day up to and including the moment. Their
        // range must begin where the whole days end: a gap would lose transactions and an overlap
        // would count them twice.
        const QString rest =
            QStringLiteral("SELECT m.party_id, COALESCE(m.payable, 0), COALESCE(m.receivable, 0), COALESCE(m.advance_pay, 0), "
                           "COALESCE(m.advance_receive, 0), CASE WHEN m.k = 'payment_received' THEN COALESCE(m.cash, 0) + "
                           "COALESCE(m.payment_discount, 0) ELSE 0 END, CASE WHEN m.k = 'party_payment' THEN "
                           "COALESCE(m.cash, 0) + COALESCE(m.payment_discount, 0) ELSE 0 END, 0, 0 FROM (%1) m")
                .arg(partyLedger(kLedgerBalanceColumns,
                                 QStringLiteral("t.transaction_date >= ?4 AND t.transaction_date <= ?1 AND tt.content_key IN (%1)")
                                     .arg(kSixPartyKinds)));
        // The final order uses id, which the inner select of kBalanceTotals supplies although the
        // outer one does not return it; parties of the same name thus keep a fixed order. Parties
        // without any figures still appear, with zeros, through the left join in kBalanceTotals.
        return QStringLiteral("WITH balances AS (SELECT party_id, %1, SUM(op_payable) AS op_payable, SUM(op_receivable) AS "
                              "op_receivable FROM (%2 UNION ALL %3 UNION ALL %4) GROUP BY party_id) ")
                   .arg(sums.join(QStringLiteral(", ")), kept, later, rest) +
               kBalanceTotals.arg(QStringLiteral("p.business_id = ?5")) + QStringLiteral(" ORDER BY name, id");
    }();
    // The list's order gives the parameter numbers: ?1 is the moment, ?2 the undated day, ?3 the
    // last whole day, ?4 the start of the part day and ?5 the business.
    return {sql, {at, kUndatedPartyDay, days.lastDay, days.tailFrom, businessId}, {}};
}

database::engine::WatchSubscription watchAllPartyReportRows(ReportRepository& reports, qint64 at,
                                                            const QString& businessId,
                                                            ReportRepository::RowsCallback<AllPartyReportRow> onRows,
                                                            ReportRepository::ErrorCallback onError) {
    return watchQuery<AllPartyReportRow>(reports, allPartyReportQuery(at, businessId), readAllPartyReportRow,
                                         std::move(onRows), std::move(onError));
}

// ---- Sale Purchase By Party ----

ReportQuery salePurchaseByPartySql(qint64 start, qint64 end, const QString& businessId) {
    // The whole days of the period from the figures kept per party and day (the sale lines of a
    // batch valued at its kept purchase price), the ends of the period from the lines.
    using namespace database::engine;
    // The period falls into a head, a run of whole days and a tail. The three must meet without
    // overlap, since their values are simply added together.
    const PartyDaySplit days = splitPartyDays(start, end);
    static const QString sql = [] {
        // One end of the period, read line by line. `to` carries its own comparison because the
        // ends differ: the head stops before its bound, where the next piece starts, while the
        // tail includes the last moment of the period. A sale's batch price is looked up in
        // batch_purchase_prices, as for the whole days, so both value a batch alike.
        auto ends = [](const char* from, const char* to) {
            return partyLedger(
                QStringLiteral("tt.content_key AS k, td.quantity AS qty, td.unit_price AS price, CASE WHEN tt.content_key = "
                               "'sale' AND COALESCE(td.batch_no, '') <> '' THEN (SELECT bp.unit_price FROM "
                               "batch_purchase_prices bp WHERE bp.product_id = td.product_id AND bp.batch_no = td.batch_no) "
                               "END AS batch_price"),
                QStringLiteral("t.transaction_date >= %1 AND t.transaction_date %2 AND tt.content_key IN (%3)")
                    .arg(QLatin1String(from), QLatin1String(to), kFourLineKinds),
                true);
        };
        // Batch sales add a value with a quantity of 0, because their quantity is taken from
        // party_day_figures. For 10 units with an own value of 150, a kept batch price of 12 gives
        // 120; without a kept price the 150 stands. The test on lines leaves out days without
        // product lines, so a party with nothing but payments in the period doesn't appear with
        // zeros.
        return QStringLiteral(
                   "WITH l AS (SELECT party_id, sale_qty AS sq, sale_value AS sv, purchase_qty AS pq, purchase_value AS pv "
                   "FROM party_day_figures WHERE day BETWEEN ?5 AND ?6 AND lines > 0 "
                   "UNION ALL SELECT b.party_id, 0, CASE WHEN bp.unit_price IS NULL THEN b.own_value ELSE b.qty * "
                   "bp.unit_price END, 0, 0 FROM party_batch_sales b LEFT JOIN batch_purchase_prices bp ON bp.product_id = "
                   "b.product_id AND bp.batch_no = b.batch_no WHERE b.day BETWEEN ?5 AND ?6 "
                   "UNION ALL SELECT e.party_id, CASE WHEN e.k = 'sale' THEN e.qty ELSE 0 END, CASE WHEN e.k = 'sale' THEN "
                   "e.qty * COALESCE(e.batch_price, e.price) ELSE 0 END, CASE WHEN e.k = 'purchase' THEN e.qty ELSE 0 END, "
                   "CASE WHEN e.k = 'purchase' THEN e.qty * e.price ELSE 0 END FROM (%1 UNION ALL %2) e) "
                   "SELECT p.name AS name, g.pq AS total_purchase_qty, g.pv AS total_purchase_price, "
                   "g.sq AS total_sales_qty, g.sv AS total_sales_price FROM (SELECT party_id, SUM(pq) AS pq, SUM(pv) AS pv, "
                   "SUM(sq) AS sq, SUM(sv) AS sv FROM l GROUP BY party_id) g JOIN parties p ON p.id = g.party_id "
                   "WHERE p.business_id = ?7 ORDER BY p.name, p.id")
            .arg(ends("?1", "< ?2"), ends("?3", "<= ?4"));
    }();
    // ?1 and ?2 bound the head, ?3 and ?4 the tail, ?5 and ?6 the whole days. BETWEEN matches
    // nothing when the first day is after the last, so such a period is answered from its ends
    // alone.
    return {sql, {days.headFrom, days.headBefore, days.tailFrom, days.to, days.firstDay, days.lastDay, businessId}, {}};
}

database::engine::WatchSubscription watchSalePurchaseByPartyRows(
    ReportRepository& reports, qint64 start, qint64 end, const QString& businessId,
    ReportRepository::RowsCallback<SalePurchaseByPartyRow> onRows, ReportRepository::ErrorCallback onError) {
    // The columns are named in another order than the SELECT lists them, sales before purchases;
    // the names tie the two together, not their places.
    return watchQuery<SalePurchaseByPartyRow>(
        reports, salePurchaseByPartySql(start, end, businessId),
        columnsReader<SalePurchaseByPartyRow>("name", "total_sales_qty", "total_sales_price", "total_purchase_qty",
                                              "total_purchase_price"),
        std::move(onRows), std::move(onError));
}

// ---- Party Statement ----

namespace {

// One table serves both directions, name to type and type to name, so a label that is shown is
// also one that can be read back.
struct TypeName {
    const char* name;
    TransactionType type;
};
// These are matched against transaction_type.name, the display name, and not against content_key.
// The comparison is exact, so a type renamed in the database makes reading its statement rows
// throw.
constexpr TypeName kStatementTypeNames[] = {
    {"Purchase Return", TransactionType::purchaseReturn}, {"Purchase", TransactionType::purchase},
    {"Sale", TransactionType::sale},                       {"Payment Received", TransactionType::paymentReceived},
    {"Party Payment", TransactionType::partyPayment},      {"Sale Return", TransactionType::saleReturn},
};

// The statement's joins and filter for the party ?1 over [?2, ?3]; `extraJoins` follow the
// voucher tables.
QString statementFrom(const QString& extraJoins) {
    // A party that is both customer and supplier of a transaction matches the OR once, so its
    // amounts are not doubled. The voucher tables are left joined because a reference leads to one
    // kind of voucher and the others stay NULL; inner joins would remove nearly every row. Both
    // period bounds are included.
    return QStringLiteral(
               " FROM parties p JOIN party_types pty ON pty.id = p.party_type_id "
               "JOIN \"transaction\" t ON (t.customer_id = p.id OR t.supplier_id = p.id) "
               "JOIN transaction_type tt ON tt.id = t.transaction_type_id "
               "LEFT JOIN sales s ON s.id = t.reference_no LEFT JOIN purchases pu ON pu.id = t.reference_no "
               "LEFT JOIN sale_returns sr ON sr.id = t.reference_no "
               "LEFT JOIN purchase_returns pr ON pr.id = t.reference_no "
               "LEFT JOIN party_receive_payments pp ON pp.id = t.reference_no%1 "
               "WHERE p.id = ?1 AND tt.content_key IN (%2) AND t.transaction_date >= ?2 AND t.transaction_date <= ?3")
        .arg(extraJoins, kSixPartyKinds);
}

// The first voucher table with a number wins. The closing '' matters: readPartyStatementRow throws
// on a NULL invoice_no, so a transaction without a voucher would otherwise break the whole
// statement.
const QString kVoucherNo =
    QStringLiteral("COALESCE(s.invoice_no, pu.bill_no, sr.return_no, pr.return_no, pp.invoice_no, '')");

// `amount` is built from what was paid and what stayed open. A sale with 300 in cash and 200
// receivable gives an amount of 500, a due amount of 200 and 300 paid. A payment has no due amount
// and counts its discount, so 950 in cash and 50 discount give 1000; applyRunningBalance relies on
// that gross figure.
const QString kStatementSums = QStringLiteral(
    "SUM(COALESCE(t.advance_pay, 0)) AS advance_pay, SUM(COALESCE(t.advance_receive, 0)) AS advance_receive, "
    "SUM(CASE WHEN tt.content_key IN ('payment_received', 'party_payment') "
    "THEN COALESCE(t.cash, 0) + COALESCE(t.payment_discount, 0) "
    "WHEN tt.content_key IN ('sale', 'purchase_return') "
    "THEN COALESCE(t.cash, 0) + COALESCE(t.receivable, 0) - COALESCE(t.advance_pay, 0) "
    "ELSE COALESCE(t.cash, 0) + COALESCE(t.payable, 0) - COALESCE(t.advance_receive, 0) END) AS amount, "
    "SUM(CASE WHEN tt.content_key IN ('sale', 'purchase_return') THEN COALESCE(t.receivable, 0) "
    "WHEN tt.content_key IN ('purchase', 'sale_return') THEN COALESCE(t.payable, 0) ELSE 0 END) AS due_amount, "
    "SUM(COALESCE(t.cash, 0)) AS total_paid");

}  // namespace

// An unknown name throws and is not skipped, since a silently dropped row would leave every later
// running balance wrong.
TransactionType transactionTypeFromName(const QString& name) {
    for (const TypeName& t : kStatementTypeNames)
        if (name == QLatin1String(t.name)) return t.type;
    throw std::invalid_argument(("Unsupported Data " + name).toStdString());
}

// Only the types of the statement have a label; for another type the exception carries its content
// key, as there is no name to show.
QString transactionTypeLabel(TransactionType type) {
    for (const TypeName& t : kStatementTypeNames)
        if (t.type == type) return QString::fromLatin1(t.name);
    throw std::invalid_argument(("Unsupported Data " + books::contentKey(type)).toStdString());
}

// Shared by the plain statement and the one with details, so it may demand only what both queries
// select.
PartyStatementRow readPartyStatementRow(const ResultRow& r) {
    // `discount` is missing from this list because partyStatementSql doesn't select it; requiring
    // it would make every plain statement fail.
    for (const char* column :
         {"invoice_no", "transaction_date", "transaction_type", "advance_pay", "advance_receive", "amount", "due_amount"})
        requireColumn(r, column);
    PartyStatementRow row;
    row.invoiceNo = r.text(QStringLiteral("invoice_no"));
    row.transactionDate = r.integer(QStringLiteral("transaction_date"));
    row.transactionType = transactionTypeFromName(r.text(QStringLiteral("transaction_type")));
    row.advancePay = r.real(QStringLiteral("advance_pay"));
    row.advanceReceive = r.real(QStringLiteral("advance_receive"));
    row.amount = r.real(QStringLiteral("amount"));
    row.dueAmount = r.real(QStringLiteral("due_amount"));
    row.totalPaid = r.real(QStringLiteral("total_paid"));
    row.discount = r.real(QStringLiteral("discount"));
    row.voucherId = r.text(QStringLiteral("voucher_id"));
    return row;
}

// The two moments are of the same type and stand on either side of the party, so swapping them
// compiles and gives an empty statement for an ordinary period.
ReportQuery partyStatementSql(qint64 toMs, const QString& partyId, qint64 fromMs) {
    // Transactions of the same type, moment and voucher number become one row with summed amounts.
    // The reference is not part of the grouping, so MIN picks one as the voucher's id. The rows
    // must come oldest first, because applyRunningBalance adds them up in list order.
    const QString sql = QStringLiteral("SELECT t.transaction_date AS transaction_date, tt.name AS transaction_type, "
                                       "%1 AS invoice_no, MIN(t.reference_no) AS voucher_id, %2")
                            .arg(kVoucherNo, kStatementSums) +
                        statementFrom(QString()) +
                        QStringLiteral(" GROUP BY p.id, t.transaction_type_id, t.transaction_date, %1 "
                                       "ORDER BY t.transaction_date ASC").arg(kVoucherNo);
    return {sql, {partyId, fromMs, toMs}, {}};
}

ReportQuery partyOpeningBalanceSql(const QString& partyId, qint64 fromMs) {
    // Only the party's own ledger rows are read: both its customer and its supplier index serve.
    const QString ledger = QStringLiteral(
        "SELECT ?1 AS party_id, %1 FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id "
        "WHERE (t.customer_id = ?1 OR t.supplier_id = ?1) AND %2").arg(kLedgerBalanceColumns, kLedgerBalanceKinds);
    // The opening takes movements strictly before fromMs, while the statement starts at fromMs
    // itself, so a transaction at exactly that moment is counted once, in the statement. A party
    // without ledger rows has no balances row and gets zeros from the left join.
    const QString sql = QStringLiteral("WITH balances AS (SELECT m.party_id AS party_id, %1 FROM (%2) m GROUP BY m.party_id) ")
                            .arg(balanceSums(QStringLiteral("m.d < ?2")), ledger) +
                        kBalanceTotals.arg(QStringLiteral("p.id = ?1"));
    return {sql, {partyId, fromMs}, {}};
}

database::engine::WatchSubscription watchPartyStatementRows(ReportRepository& reports, qint64 toMs,
                                                            const QString& partyId, qint64 fromMs,
                                                            ReportRepository::RowsCallback<PartyStatementRow> onRows,
                                                            ReportRepository::ErrorCallback onError) {
    return watchQuery<PartyStatementRow>(reports, partyStatementSql(toMs, partyId, fromMs), readPartyStatementRow,
                                         std::move(onRows), std::move(onError));
}

database::engine::WatchSubscription watchPartyOpeningBalance(
    ReportRepository& reports, const QString& partyId, qint64 fromMs,
    std::function<void(const std::optional<AllPartyReportRow>&)> onRow, ReportRepository::ErrorCallback onError) {
    // The query filters on one party id, so the list holds one row at most and is passed on as an
    // optional.
    return reports.watchRows<AllPartyReportRow>(
        partyOpeningBalanceSql(partyId, fromMs), readAllPartyReportRow,
        [onRow = std::move(onRow)](const QList<AllPartyReportRow>& rows) {
            // An empty list means the party wasn't found, not that its balance is 0: a known party
            // without movements yields a row of zeros.
            onRow(rows.isEmpty() ? std::nullopt : std::optional(rows.front()));
        },
        std::move(onError));
}

// A positive balance means the party owes the business, the sign of op_balance. From an opening of
// 100, a sale with 200 due leads to 300, and a payment received of 150 then leads to 150. Pass
// rows as they were read, oldest first, and only once: the payment cases lower `amount`, so a
// second run would take the discount off again.
QList<PartyStatementRow> applyRunningBalance(QList<PartyStatementRow> rows, double opening) {
    double running = opening;
    for (PartyStatementRow& row : rows) {
        double change = 0;
        switch (row.transactionType) {
            case TransactionType::sale:
            case TransactionType::purchaseReturn: {
                // The first figure that isn't 0 is the size of the change, and an advance received
                // makes it negative. A sale with nothing due and an advance_receive of 40 thus
                // lowers the balance by 40, while an advance_pay of 30 raises it by 30.
                const double due = row.dueAmount != 0 ? row.dueAmount
                                   : row.advancePay != 0 ? row.advancePay
                                                         : row.advanceReceive;
                change = row.advanceReceive > 0 ? -due : due;
                break;
            }
            case TransactionType::purchase:
            case TransactionType::saleReturn:
                // A purchase normally lowers the balance by what is still owed: 80 due gives -80.
                // With an advance paid the sign turns, so nothing due and an advance_pay of 25
                // give +25.
                if (row.advancePay > 0)
                    change = row.dueAmount != 0 ? row.dueAmount : row.advancePay;
                else
                    change = -row.dueAmount;
                break;
            case TransactionType::paymentReceived:
                // The change is taken before the discount is removed, and this order matters: with
                // an amount of 1000 including a discount of 50, the balance falls by 1000 while
                // the row goes on to show 950.
                change = -row.amount;
                row.amount -= row.discount;
                break;
            case TransactionType::partyPayment:
                // The mirror of a received payment: the full amount, discount included, raises the
                // balance before the shown amount is reduced.
                change = row.amount;
                row.amount -= row.discount;
                break;
            default:
                break;
        }
        running += change;
        // Set for every row, also where the type changed nothing, since the closing balance is
        // read from the last row.
        row.balance = running;
    }
    return rows;
}

// Takes an advance back out of the paid sum: a sale with 600 in cash, of which 100 is an advance
// received, gives 500. One advance is subtracted at most, and advancePay is looked at first.
double statementInvoiceAmount(const PartyStatementRow& row) {
    if (row.advancePay != 0) return row.amount - row.advancePay;
    if (row.advanceReceive != 0) return row.amount - row.advanceReceive;
    return row.amount;
}

// Expects the list returned by applyRunningBalance, because rows fresh from the query have no
// balance yet. Without rows nothing moved, so the opening is also the closing balance.
double statementClosingBalance(const QList<PartyStatementRow>& balanced, double opening) {
    return balanced.isEmpty() ? opening : balanced.back().balance;
}

// ---- Party Statement details ----

ReportQuery partyStatementDetailsSql(qint64 toMs, const QString& partyId, qint64 fromMs) {
    // The line's own id is part of the grouping: two equal lines of one voucher stay two lines.
    const QString sql =
        QStringLiteral(
            "SELECT t.transaction_date AS transaction_date, tt.name AS transaction_type, %1 AS invoice_no, %2, "
            "COALESCE(t.payment_discount, 0) AS payment_discount, "
            "COALESCE(t.sales_discount, 0) + COALESCE(t.purchase_discount, 0) + COALESCE(t.payment_discount, 0) "
            "AS discount, COALESCE(sv.name, prd.name, '') AS product_name, COALESCE(td.batch_no, '') AS batch_no, "
            "COALESCE(td.quantity, 0) AS quantity, COALESCE(td.unit_price, 0) AS unit_price, "
            "COALESCE(td.discount, 0) AS item_discount, COALESCE(td.vat, 0) AS vat, "
            "COALESCE(td.total_amount, 0) AS total_amount")
            .arg(kVoucherNo, kStatementSums) +
        statementFrom(QStringLiteral(" LEFT JOIN transaction_detail td ON td.transaction_id = t.id "
                                     "LEFT JOIN products prd ON prd.id = td.product_id "
                                     "LEFT JOIN services sv ON sv.id = td.service_id")) +
        QStringLiteral(" GROUP BY p.id, t.transaction_type_id, t.id, t.transaction_date, td.id, %1 "
                       "ORDER BY t.transaction_date ASC, t.id, td.rowid").arg(kVoucherNo);
    // The one query here that names tables in its third member. It returns a row per product line
    // with the transaction's own sums repeated on each, and a voucher without lines still gives
    // one row with an empty product name. td.rowid keeps the lines in a fixed order within their
    // transaction.
    return {sql, {partyId, fromMs, toMs}, {QStringLiteral("transaction"), QStringLiteral("transaction_detail")}};
}

database::engine::WatchSubscription watchPartyStatementDetailRows(
    ReportRepository& reports, qint64 toMs, const QString& partyId, qint64 fromMs,
    ReportRepository::RowsCallback<PartyStatementRow> onRows, ReportRepository::ErrorCallback onError) {
    // The same SQL serves two readers. This one drops the product columns, so a voucher with three
    // lines arrives as three equal rows.
    return reports.watchRows<PartyStatementRow>(
        partyStatementDetailsSql(toMs, partyId, fromMs), readPartyStatementRow,
        [onRows = std::move(onRows)](const QList<PartyStatementRow>& rows) {
            QList<PartyStatementRow> once;
            // Equal rows are reduced to the first, in order. This must happen before
            // applyRunningBalance, which would otherwise add the voucher's amount once per line.
            // The search through `once` grows with the number of distinct rows.
            for (const PartyStatementRow& row : rows)
                if (!once.contains(row)) once.append(row);
            onRows(once);
        },
        std::move(onError));
}

database::engine::WatchSubscription watchPartyStatementItemLines(
    ReportRepository& reports, qint64 toMs, const QString& partyId, qint64 fromMs,
    ReportRepository::RowsCallback<ReportItemLine> onRows, ReportRepository::ErrorCallback onError) {
    // No duplicates are removed here: two equal lines of a voucher are two real lines, and both
    // belong in its item list.
    return watchQuery<ReportItemLine>(reports, partyStatementDetailsSql(toMs, partyId, fromMs), readReportItemLine,
                                      std::move(onRows), std::move(onError));
}

// Picks a voucher's lines out of the detail rows by its number, keeping their order. An empty
// product name is skipped because that is what the left joins leave for a voucher without lines,
// such as a payment.
QList<ReportItemLine> filterReportRows(const QList<ReportItemLine>& lines, const QString& invoiceNo) {
    QList<ReportItemLine> out;
    for (const ReportItemLine& line : lines)
        if (line.invoiceNo == invoiceNo && !line.productName.isEmpty()) out.append(line);
    return out;
}

// ---- Party By Item ----

ReportQuery partyWiseItemQuery(qint64 end, const QString& partyId, qint64 start) {
    // Lines without a product, such as services, fall out at the join to products. Grouping by the
    // product's id keeps two products of the same name apart. Although transaction_type is left
    // joined, the IN test rejects a NULL key, so lines of an unknown type don't count.
    const QString sql = QStringLiteral(
                            "SELECT prd.name AS product_name, "
                            "SUM(CASE WHEN tt.content_key = 'purchase' THEN td.quantity ELSE 0 END) AS total_purchase_qty, "
                            "SUM(CASE WHEN tt.content_key = 'purchase_return' THEN td.quantity ELSE 0 END) AS total_pr_qty, "
                            "SUM(CASE WHEN tt.content_key = 'sale' THEN td.quantity ELSE 0 END) AS total_sales_qty, "
                            "SUM(CASE WHEN tt.content_key = 'sale_return' THEN td.quantity ELSE 0 END) AS total_sr_qty "
                            "FROM parties p JOIN \"transaction\" t ON (t.customer_id = p.id OR t.supplier_id = p.id) "
                            "JOIN transaction_detail td ON td.transaction_id = t.id "
                            "JOIN products prd ON prd.id = td.product_id "
                            "LEFT JOIN transaction_type tt ON tt.id = t.transaction_type_id "
                            "WHERE p.id = ?1 AND tt.content_key IN (%1) AND t.transaction_date >= ?2 "
                            "AND t.transaction_date <= ?3 GROUP BY p.id, prd.id ORDER BY prd.name, prd.id")
                            .arg(kFourLineKinds);
    return {sql, {partyId, start, end}, {}};
}

database::engine::WatchSubscription watchPartyWiseItemRows(ReportRepository& reports, qint64 end,
                                                           const QString& partyId, qint64 start,
                                                           ReportRepository::RowsCallback<PartyWiseItemRow> onRows,
                                                           ReportRepository::ErrorCallback onError) {
    return watchQuery<PartyWiseItemRow>(
        reports, partyWiseItemQuery(end, partyId, start),
        columnsReader<PartyWiseItemRow>("product_name", "total_sales_qty", "total_sr_qty", "total_purchase_qty",
                                        "total_pr_qty"),
        std::move(onRows), std::move(onError));
}

// ---- Items Wise Party ----

ReportQuery itemWisePartyQuery(qint64 end, const QString& productId, qint64 start) {
    // The lines must be joined in, as both the columns and the condition read "td". A transaction
    // naming two different parties gives its line to each of them, so adding up the report's
    // parties can exceed the product's real movement.
    const QString lines = partyLedger(
        QStringLiteral("tt.content_key AS k, td.quantity AS qty, td.unit_price AS price, %1 AS batch_price")
            .arg(kBatchPurchasePrice),
        QStringLiteral("td.product_id = ?1 AND t.transaction_date >= ?2 AND t.transaction_date <= ?3 "
                       "AND tt.content_key IN (%1)")
            .arg(kFourLineKinds),
        true);
    // Sales and sale returns are valued at the batch's latest purchase price when there is one,
    // and at the line's own price otherwise. Ten units sold at 15 from a batch last bought at 12
    // count as 120, not 150. Purchases and their returns use the line's price.
    const QString sql = QStringLiteral(
                            "SELECT p.name AS party_name, "
                            "SUM(CASE WHEN l.k = 'purchase' THEN l.qty ELSE 0 END) AS total_purchase_qty, "
                            "SUM(CASE WHEN l.k = 'purchase' THEN l.qty * l.price ELSE 0 END) AS total_purchase_price, "
                            "SUM(CASE WHEN l.k = 'purchase_return' THEN l.qty ELSE 0 END) AS total_pr_qty, "
                            "SUM(CASE WHEN l.k = 'purchase_return' THEN l.qty * l.price ELSE 0 END) AS total_pr_price, "
                            "SUM(CASE WHEN l.k = 'sale' THEN l.qty ELSE 0 END) AS total_sales_qty, "
                            "SUM(CASE WHEN l.k = 'sale' THEN l.qty * COALESCE(l.batch_price, l.price) ELSE 0 END) "
                            "AS total_sales_price, "
                            "SUM(CASE WHEN l.k = 'sale_return' THEN l.qty ELSE 0 END) AS total_sr_qty, "
                            "SUM(CASE WHEN l.k = 'sale_return' THEN l.qty * COALESCE(l.batch_price, l.price) ELSE 0 END) "
                            "AS total_sr_price "
                            "FROM (%1) l JOIN parties p ON p.id = l.party_id GROUP BY p.id ORDER BY p.name, p.id")
                            .arg(lines);
    return {sql, {productId, start, end}, {}};
}

database::engine::WatchSubscription watchItemWisePartyRows(ReportRepository& reports, qint64 end,
                                                           const QString& productId, qint64 start,
                                                           ReportRepository::RowsCallback<ItemWisePartyRow> onRows,
                                                           ReportRepository::ErrorCallback onError) {
    return watchQuery<ItemWisePartyRow>(
        reports, itemWisePartyQuery(end, productId, start),
        columnsReader<ItemWisePartyRow>("party_name", "total_purchase_qty", "total_pr_qty", "total_purchase_price",
                                        "total_pr_price", "total_sales_qty", "total_sr_qty", "total_sales_price",
                                        "total_sr_price"),
        std::move(onRows), std::move(onError));
}

// Reduces a row with up to four kinds of movement to a single label, quantity and amount.
ItemWisePartyKind itemWisePartyKind(const ItemWisePartyRow& row) {
    ItemWisePartyKind out;
    // The order decides when several quantities are above 0: with 5 sold and 20 purchased the row
    // is "Sales" with 5. A row without any positive quantity becomes "Opening Entry".
    if (row.totalSalesQty > 0) out = {QStringLiteral("Sales"), row.totalSalesQty, 0};
    else if (row.totalPurchaseQty > 0) out = {QStringLiteral("Purchase"), row.totalPurchaseQty, 0};
    else if (row.totalSrQty > 0) out = {QStringLiteral("sales Returns"), row.totalSrQty, 0};
    else if (row.totalPrQty > 0) out = {QStringLiteral("Purchase Returns"), row.totalPrQty, 0};
    else out = {QStringLiteral("Opening Entry"), 0, 0};
    // The amount is chosen on its own: the first value above 0.
    for (double value : {row.totalSalesPrice, row.totalPurchasePrice, row.totalSrPrice, row.totalPrPrice})
        if (value > 0) {
            // The amount may come from another kind than the label: 5 sold at a value of 0 beside
            // purchases worth 300 gives "Sales", 5 and 300. If no value is above 0, the amount
            // stays 0.
            out.amount = value;
            break;
        }
    return out;
}

// ---- the product picker ----

ReportQuery reportProductPickQuery(const QString& businessId, const QString& text, int limit) {
    // The category name follows the shared columns directly, so their text must end with its own
    // comma. The inner join leaves out products whose category row doesn't exist.
    QString sql = QStringLiteral("SELECT ") + reportProductPickColumns(QStringLiteral("prd")) +
                  QStringLiteral("c.name AS category_name FROM products prd JOIN product_categories c ON c.id = "
                                 "prd.category_id WHERE prd.business_id = ?1");
    QVariantList params{businessId};
    // Condition and value are added together, so the number of values always matches the
    // placeholders; ?2 is used twice but bound once. The text is bound and not written into the
    // SQL, but a % or _ in it still works as a LIKE wildcard.
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND (lower(prd.name) LIKE ?2 OR prd.barcode LIKE ?2)");
        params << QStringLiteral("%") + text.toLower() + QStringLiteral("%");
    }
    // Newest products come first, and the id settles equal creation times, so the cut at the limit
    // falls at the same place on every run.
    sql += QStringLiteral(" ORDER BY prd.created_at DESC, prd.id LIMIT %1").arg(limit);
    return {sql, params, {}};
}

database::engine::WatchSubscription watchReportProductPicks(
    ReportRepository& reports, const QString& businessId, const QString& text,
    ReportRepository::RowsCallback<products::ProductPickItem> onRows, ReportRepository::ErrorCallback onError) {
    // No limit is passed, so the default from the function's declaration applies.
    return watchQuery<products::ProductPickItem>(
        reports, reportProductPickQuery(businessId, text),
        readReportProductPick,
        std::move(onRows), std::move(onError));
}

}  // namespace reports
