// The party reports that read the figures kept per party and day, each against the same report
// summed from the money rows and their stock rows, on a ledger with every voucher kind, after
// downloads, a seeding apply, and local inserts, edits and deletes (money rows, stock rows and a
// type).
#include "reports/data/party_report_queries.h"

#include "party_report_fixture.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;

namespace {

// A date given alone lands at noon, well away from both local midnights, so a row meant for one
// day does not slip into its neighbour. Period edges must name the hour instead: at(2026, 3, 14,
// 0) opens the day and at(2026, 3, 14, 23, 59, 59, 999) is its last moment, because the queries
// compare with BETWEEN, which takes in both ends.
qint64 at(int y, int m, int d, int h = 12, int min = 0, int s = 0, int msec = 0) {
    return ms(local(y, m, d, h, min, s, msec));
}

// Sale Purchase By Party summed from the period's lines; a sale line of a batch valued at the
// batch's latest purchase line.
const char* const kSalePurchaseByPartyFromLines =
    "WITH lines AS ("
    " SELECT t.customer_id AS party_id, tt.content_key AS k, td.quantity AS qty, td.unit_price AS price,"
    "  td.product_id AS product_id, td.batch_no AS batch_no"
    " FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id"
    " JOIN transaction_detail td ON td.transaction_id = t.id"
    " WHERE t.customer_id IS NOT NULL AND t.transaction_date BETWEEN ?1 AND ?2"
    "  AND tt.content_key IN ('purchase', 'purchase_return', 'sale', 'sale_return')"
    " UNION ALL"
    " SELECT t.supplier_id, tt.content_key, td.quantity, td.unit_price, td.product_id, td.batch_no"
    " FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id"
    " JOIN transaction_detail td ON td.transaction_id = t.id"
    " WHERE t.supplier_id IS NOT NULL AND t.supplier_id IS NOT t.customer_id AND t.transaction_date BETWEEN ?1 AND ?2"
    "  AND tt.content_key IN ('purchase', 'purchase_return', 'sale', 'sale_return')) "
    "SELECT p.name AS name,"
    " SUM(CASE WHEN l.k = 'purchase' THEN l.qty ELSE 0 END) AS total_purchase_qty,"
    " SUM(CASE WHEN l.k = 'purchase' THEN l.qty * l.price ELSE 0 END) AS total_purchase_price,"
    " SUM(CASE WHEN l.k = 'sale' THEN l.qty ELSE 0 END) AS total_sales_qty,"
    " SUM(CASE WHEN l.k = 'sale' THEN l.qty * COALESCE((SELECT bd.unit_price FROM transaction_detail bd"
    "  JOIN \"transaction\" bt ON bt.id = bd.transaction_id JOIN transaction_type btt ON btt.id = bt.transaction_type_id"
    "  WHERE COALESCE(l.batch_no, '') <> '' AND bd.product_id = l.product_id AND bd.batch_no = l.batch_no"
    "  AND btt.content_key = 'purchase' ORDER BY bt.transaction_date DESC, bd.id DESC LIMIT 1), l.price) ELSE 0 END)"
    "  AS total_sales_price "
    "FROM lines l JOIN parties p ON p.id = l.party_id WHERE p.business_id = ?3 GROUP BY p.id ORDER BY p.name, p.id";

// The All Party Report summed from every money row: openings whatever their date, the party
// kinds up to the moment.
const char* const kAllPartyFromRows =
    "WITH m AS ("
    " SELECT t.customer_id AS party_id, tt.content_key AS k, t.transaction_date AS d, t.payable AS payable,"
    "  t.receivable AS receivable, t.advance_pay AS advance_pay, t.advance_receive AS advance_receive, t.cash AS cash,"
    "  t.payment_discount AS payment_discount"
    " FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id WHERE t.customer_id IS NOT NULL"
    " UNION ALL"
    " SELECT t.supplier_id, tt.content_key, t.transaction_date, t.payable, t.receivable, t.advance_pay, t.advance_receive,"
    "  t.cash, t.payment_discount"
    " FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id"
    " WHERE t.supplier_id IS NOT NULL AND t.supplier_id IS NOT t.customer_id), "
    "six AS (SELECT m.*, k IN ('sale', 'sale_return', 'payment_received', 'purchase', 'purchase_return',"
    " 'party_payment') AND d <= ?1 AS counted FROM m), "
    "b AS (SELECT party_id,"
    " SUM(CASE WHEN counted THEN COALESCE(payable, 0) ELSE 0 END) AS payable,"
    " SUM(CASE WHEN counted THEN COALESCE(receivable, 0) ELSE 0 END) AS receivable,"
    " SUM(CASE WHEN counted THEN COALESCE(advance_pay, 0) ELSE 0 END) AS advance_pay,"
    " SUM(CASE WHEN counted THEN COALESCE(advance_receive, 0) ELSE 0 END) AS advance_receive,"
    " SUM(CASE WHEN counted AND k = 'payment_received' THEN COALESCE(cash, 0) + COALESCE(payment_discount, 0) ELSE 0 END)"
    "  AS payment_received,"
    " SUM(CASE WHEN counted AND k = 'party_payment' THEN COALESCE(cash, 0) + COALESCE(payment_discount, 0) ELSE 0 END)"
    "  AS party_payment,"
    " SUM(CASE WHEN k = 'supplier_opening' THEN COALESCE(payable, 0) WHEN k = 'customer_opening'"
    "  THEN COALESCE(advance_receive, 0) ELSE 0 END) AS op_payable,"
    " SUM(CASE WHEN k = 'customer_opening' THEN COALESCE(receivable, 0) WHEN k = 'supplier_opening'"
    "  THEN COALESCE(advance_pay, 0) ELSE 0 END) AS op_receivable"
    " FROM six GROUP BY party_id) "
    "SELECT name, op_receivable + receivable + advance_pay + party_payment"
    "  - (op_payable + payable + advance_receive + payment_received) AS op_balance,"
    " op_receivable + receivable + advance_pay + party_payment AS total_receivable,"
    " op_payable + payable + advance_receive + payment_received AS total_payable,"
    " payable, receivable, advance_pay, advance_receive, op_payable, op_receivable, payment_received, party_payment "
    "FROM (SELECT p.id AS id, p.name AS name, COALESCE(b.payable, 0) AS payable, COALESCE(b.receivable, 0) AS receivable,"
    " COALESCE(b.advance_pay, 0) AS advance_pay, COALESCE(b.advance_receive, 0) AS advance_receive,"
    " COALESCE(b.op_payable, 0) AS op_payable, COALESCE(b.op_receivable, 0) AS op_receivable,"
    " COALESCE(b.payment_received, 0) AS payment_received, COALESCE(b.party_payment, 0) AS party_payment"
    " FROM parties p JOIN party_types pty ON pty.id = p.party_type_id LEFT JOIN b ON b.party_id = p.id"
    " WHERE p.business_id = ?2) ORDER BY name, id";

// A row becomes one text so that two whole lists can be compared at once, order included, with
// readable failures. QString::arg writes a double with six significant digits, so sums that differ
// only in their last bits, because they were added in another order, still compare equal:
// 12.2500000001 reads 12.25. Chained arg calls fill the lowest marker left, so the calls must stay
// in the markers' order.
QString described(const SalePurchaseByPartyRow& r) {
    return QStringLiteral("%1 sold %2 for %3, bought %4 for %5")
        .arg(r.name)
        .arg(r.totalSalesQty)
        .arg(r.totalSalesPrice)
        .arg(r.totalPurchaseQty)
        .arg(r.totalPurchasePrice);
}

// The balance is total receivable less total payable, so the parts are printed beside it: two
// wrong parts that cancel out would otherwise go unseen. The bare numbers at the end are payable,
// receivable, advance paid, advance received, opening payable, opening receivable, payment
// received and party payment, in that order.
QString described(const AllPartyReportRow& r) {
    return QStringLiteral("%1 balance %2 (receivable %3 payable %4; %5 %6 %7 %8 %9 %10 %11 %12)")
        .arg(r.name)
        .arg(r.opBalance)
        .arg(r.totalReceivable)
        .arg(r.totalPayable)
        .arg(r.payable)
        .arg(r.receivable)
        .arg(r.advancePay)
        .arg(r.advanceReceive)
        .arg(r.opPayable)
        .arg(r.opReceivable)
        .arg(r.paymentReceived)
        .arg(r.partyPayment);
}

// SetUp builds one ledger, and expectBothWaysAlike reads both reports from the kept figures and
// from the rows over the chosen periods and moments. No expected amount is written down: the row
// queries above supply it from the current data. A new fixture row or edit therefore needs no
// numbers, but it proves something only if a period or moment reaches it.
class KeptPartyReportFigures : public PartyLedgerTest {
protected:
    void SetUp() override {
        PartyLedgerTest::SetUp();
        fourParties();
        party("c-3", "Both Sides");
        // The row-based All Party query joins party_types with an inner join, while Sale Purchase
        // By Party does not look at the type. A party whose type id has no row is thus absent from
        // the first report and still listed in the second.
        party("c-4", "No Type", "pt-none");
        // This party is written by a direct download because its business_id has to differ from
        // the fixture's. Both row queries filter on the party's business, not the money row's, so
        // sale t-other of 7 below must appear in neither report.
        database.download("parties", "o-1",
                          QJsonObject{{"name", "Elsewhere"}, {"party_type_id", "pt-customer"}, {"business_id", "b-other"},
                                      {"created_by", "u-1"}, {"created_at", 1}});
        product("p-1", "Paracetamol");
        product("p-2", "Saline");
        // Openings, one dated after every period.
        money("t-ob-c1", "tt-customer_opening", at(2025, 1, 1), {{"customer_id", "c-1"}, {"receivable", 500}});
        // An opening lands on the side its amount belongs to: this customer's advance received of
        // 40 counts as opening payable, while the 500 receivable of t-ob-c1 counts as opening
        // receivable.
        money("t-ob-c2", "tt-customer_opening", at(2025, 1, 2), {{"customer_id", "c-2"}, {"advance_receive", 40}});
        // Dated in June, after the March moments, yet still counted, because the opening sums look
        // at the kind alone. At 14 March 15:30 supplier s-1 has 20 opening, 40 returned and 62.5
        // paid, so 122.5 receivable, against 300 opening and 200 bought, so 500 payable: a balance
        // of -377.5.
        money("t-ob-s1", "tt-supplier_opening", at(2026, 6, 1),
              {{"supplier_id", "s-1"}, {"payable", 300}, {"advance_pay", 20}});
        // Two purchases of batch B1 (the later one prices it), one of B2, a line without a batch.
        money("t-pu-1", "tt-purchase", at(2026, 2, 1, 10),
              {{"supplier_id", "s-1"}, {"payable", 200}, {"cash", 100}, {"reference_no", "pu-1"}});
        line("l-pu-1a", "t-pu-1", "p-1", 10, 40, "B1");
        line("l-pu-1b", "t-pu-1", "p-2", 5, 15);
        money("t-pu-2", "tt-purchase", at(2026, 3, 10, 9), {{"supplier_id", "s-2"}, {"payable", 42.5}});
        // This is the latest purchase line of p-1 in batch B1, so its 42.5 values that batch's
        // sales instead of the 40 of l-pu-1a, until the test edits the price or the date.
        line("l-pu-2a", "t-pu-2", "p-1", 4, 42.5, "B1");
        line("l-pu-2b", "t-pu-2", "p-1", 2, 30, "B2");
        // Sales: just after a local midnight, at the last moment of a day, long before.
        money("t-sa-1", "tt-sale", at(2026, 3, 14, 0, 30),
              {{"customer_id", "c-1"}, {"receivable", 150.5}, {"cash", 50}, {"reference_no", "sa-1"}});
        // Three of batch B1 sold at 55 are valued at the batch's 42.5, which gives 127.5 and not
        // 165. The line below has no batch and keeps its own price, 2 x 20 = 40, and the B9 line
        // finds no purchase and stays at 60. On 14 March c-1 therefore shows 6 sold for 227.5.
        line("l-sa-1a", "t-sa-1", "p-1", 3, 55, "B1");
        line("l-sa-1b", "t-sa-1", "p-2", 2, 20);
        line("l-sa-1c", "t-sa-1", "p-1", 1, 60, "B9");  // a batch never bought
        money("t-sa-2", "tt-sale", at(2026, 3, 13, 23, 59, 59, 999), {{"customer_id", "c-2"}, {"cash", 80}});
        line("l-sa-2a", "t-sa-2", "p-2", 4, 20);
        money("t-sa-3", "tt-sale", at(2026, 1, 5), {{"customer_id", "c-1"}, {"advance_pay", 10}});
        // The batch price has no date limit: B2 is bought in March, after this January sale, and
        // still values it, so 2 x 30 = 60 instead of 100.
        line("l-sa-3a", "t-sa-3", "p-1", 2, 50, "B2");
        money("t-sa-old", "tt-sale", at(2024, 6, 1), {{"customer_id", "c-2"}, {"receivable", 20}});
        line("l-sa-old", "t-sa-old", "p-2", 1, 20);
        money("t-sa-late", "tt-sale", at(2026, 3, 20), {{"customer_id", "c-2"}, {"receivable", 99}});
        line("l-sa-late", "t-sa-late", "p-2", 1, 99);
        // Returns, payments both ways, a row naming two parties, a row naming one party twice.
        money("t-sr-1", "tt-sale_return", at(2026, 3, 14, 12), {{"customer_id", "c-1"}, {"payable", 45}});
        line("l-sr-1", "t-sr-1", "p-1", 1, 55, "B1");
        money("t-pr-1", "tt-purchase_return", at(2026, 2, 15), {{"supplier_id", "s-1"}, {"receivable", 40}});
        line("l-pr-1", "t-pr-1", "p-2", 1, 15);
        // Cash and discount both settle the debt, so this row adds 105 to c-1's payable side. With
        // the 500 opening, 150.5 from t-sa-1 and 10 advance against 45 returned and this 105, the
        // balance at 14 March 15:30 is 660.5 - 150 = 510.5.
        money("t-rcv-1", "tt-payment_received", at(2026, 3, 1),
              {{"customer_id", "c-1"}, {"cash", 100}, {"payment_discount", 5}});
        money("t-paid-1", "tt-party_payment", at(2026, 3, 2),
              {{"supplier_id", "s-1"}, {"cash", 60}, {"payment_discount", 2.5}});
        // The row counts in full for both parties it names: the 20 receivable goes to c-3 as
        // customer and again to s-2 as supplier, through the two halves of the UNION ALL.
        money("t-both", "tt-sale", at(2026, 3, 5), {{"customer_id", "c-3"}, {"supplier_id", "s-2"}, {"receivable", 20}});
        // B1 was bought for p-1, not p-2. The price lookup matches product and batch together, so
        // this line keeps its own price of 20.
        line("l-both", "t-both", "p-2", 1, 20, "B1");
        // With the same party in both columns the second half of the UNION ALL must skip the row,
        // or its payable of 15 would count as 30. The queries write this as supplier_id IS NOT
        // customer_id, which also works when the customer is null.
        money("t-same", "tt-purchase", at(2026, 3, 6), {{"customer_id", "s-2"}, {"supplier_id", "s-2"}, {"payable", 15}});
        line("l-same", "t-same", "p-2", 1, 15, "B7");
        money("t-none", "tt-sale", at(2026, 3, 7), {{"customer_id", "c-4"}, {"receivable", 8}});
        line("l-none", "t-none", "p-2", 2, 4);
        money("t-other", "tt-sale", at(2026, 3, 8), {{"customer_id", "o-1"}, {"receivable", 7}});
        line("l-other", "t-other", "p-2", 1, 7);
        // A kind that is neither an opening nor one of the six party kinds: its payable of 1000
        // and its 100 pieces must change no figure of c-1.
        money("t-exp", "tt-product_opening_entry", at(2026, 3, 9), {{"customer_id", "c-1"}, {"payable", 1000}});
        line("l-exp", "t-exp", "p-2", 100, 1);
    }

    // The periods of Sale Purchase By Party: the year, the month so far, one local day, a stretch
    // from one day's noon to another's, the last day ending at its last moment, the moment of one sale.
    std::vector<std::pair<qint64, qint64>> periods() const {
        // Figures kept per day cannot answer a part of a day alone, so several ranges cut through
        // one. The range from noon on 1 February leaves out purchase t-pu-1 of 10:00 that day, and
        // the one ending at noon on 13 March leaves out t-sa-2 of 23:59:59.999. The range whose
        // two ends are equal must still find sale t-sa-1.
        return {{at(2025, 3, 15, 0), at(2026, 3, 14, 23, 59, 59, 999)},
                {at(2026, 3, 1, 0), at(2026, 3, 14, 23, 59, 59, 999)},
                {at(2026, 3, 14, 0), at(2026, 3, 14, 23, 59, 59, 999)},
                {at(2026, 2, 1, 12), at(2026, 3, 13, 12)},
                {at(2026, 3, 13, 0), at(2026, 3, 13, 23, 59, 59, 999)},
                {at(2026, 3, 14, 0, 30), at(2026, 3, 14, 0, 30)},
                {at(2020, 1, 1, 0), at(2030, 1, 1, 0)}};
    }
    // The moments of the All Party Report: now, the end of a picked day, a sale's own moment, the
    // moment before it, before every row, after every row.
    std::vector<qint64> moments() const {
        return {at(2026, 3, 14, 15, 30), at(2026, 3, 13, 23, 59, 59, 999), at(2026, 3, 14, 0, 30),
                at(2026, 3, 14, 0, 30) - 1, at(2020, 1, 1), at(2030, 1, 1)};
    }

    template <typename Row>
    QStringList rowsOf(const QString& sql, const QVariantList& params, Row (*read)(const ResultRow&)) {
        // The reader is a plain function pointer, and its row type picks the matching described
        // overload. Both queries of a pair go through the same reader, so the kept query and the
        // row query must give their columns the same names; the order of the columns may differ.
        const database::engine::QueryResult result = database.db->getAll(sql, params);
        QStringList out;
        for (int i = 0; i < result.size(); ++i) out << described(read(ResultRow(result, i)));
        return out;
    }
    static SalePurchaseByPartyRow readSalePurchase(const ResultRow& r) {
        return columnsReader<SalePurchaseByPartyRow>("name", "total_sales_qty", "total_sales_price", "total_purchase_qty",
                                                     "total_purchase_price")(r);
    }

    void expectBothWaysAlike(const char* after) {
        // A single short period may rightly be empty after an edit, so the check for an empty
        // result covers the whole set of periods: at least one has to list a party, or equal but
        // empty lists would pass.
        bool anySales = false;
        for (const auto& [from, to] : periods()) {
            const ReportQuery kept = salePurchaseByPartySql(from, to, kBusiness);
            const QStringList fromLines = rowsOf(kSalePurchaseByPartyFromLines, {from, to, kBusiness}, &readSalePurchase);
            EXPECT_EQ(rowsOf(kept.sql, kept.params, &readSalePurchase), fromLines)
                << "sale purchase by party from " << from << " to " << to << " after " << after;
            anySales = anySales || !fromLines.isEmpty();
        }
        EXPECT_TRUE(anySales) << "after " << after << ": a fixture that shows nothing";
        for (qint64 moment : moments()) {
            const ReportQuery kept = allPartyReportQuery(moment, kBusiness);
            const QStringList fromRows = rowsOf(kAllPartyFromRows, {moment, kBusiness}, &readAllPartyReportRow);
            EXPECT_EQ(rowsOf(kept.sql, kept.params, &readAllPartyReportRow), fromRows)
                << "all parties at " << moment << " after " << after;
            // The parties are left-joined to their sums, so a party of the business is listed with
            // zeros even at the moment before the money rows. An empty list would mean that the
            // party or type joins found nothing.
            EXPECT_FALSE(fromRows.isEmpty());
        }
    }
};

TEST_F(KeptPartyReportFigures, EachReportEqualsItsSumOverTheRows) {
    // The check is repeated after each group of writes instead of once at the end, so a failure
    // names the group that made the kept figures drift. The groups build on one another: later
    // amounts depend on the earlier edits, so moving one changes what the next ones test.
    expectBothWaysAlike("downloads");
    // A seeding apply writes outside the queue, its figures made once at the end: a later
    // purchase of B2, a sale line and a payment's removal.
    ASSERT_TRUE(database.db->applyServerChanges(
        {{database::engine::ServerOp::Kind::Put, "transaction", "t-pu-3",
          QJsonObject{{"transaction_type_id", "tt-purchase"}, {"transaction_date", double(at(2026, 3, 11))},
                      {"supplier_id", "s-1"}, {"payable", 25.0}, {"business_id", kBusiness}, {"created_by", "u-1"},
                      {"created_at", 1}}},
         {database::engine::ServerOp::Kind::Put, "transaction_detail", "l-pu-3a",
          QJsonObject{{"transaction_id", "t-pu-3"}, {"product_id", "p-1"}, {"batch_no", "B2"}, {"quantity", 1.0},
                      {"unit_price", 25.0}, {"total_amount", 25.0}, {"business_id", kBusiness}, {"created_by", "u-1"},
                      {"created_at", 1}}},
         {database::engine::ServerOp::Kind::Remove, "transaction_detail", "l-sa-1b", {}},
         {database::engine::ServerOp::Kind::Remove, "transaction", "t-rcv-1", {}}}));
    expectBothWaysAlike("a seeding apply");
    // Money rows: moved to another day, to another party, amounts and kind changed.
    database.sql("UPDATE \"transaction\" SET transaction_date = ? WHERE id = 't-sa-1'", {at(2026, 3, 12, 7)});
    database.sql("UPDATE \"transaction\" SET customer_id = 'c-1', cash = 12.25 WHERE id = 't-sa-2'");
    // The row's two columns now name the same party. It must leave s-2 and count once for c-3, 20
    // and not 40.
    database.sql("UPDATE \"transaction\" SET supplier_id = 'c-3' WHERE id = 't-both'");
    database.sql("UPDATE \"transaction\" SET transaction_type_id = 'tt-sale_return' WHERE id = 't-sa-3'");
    // An opening without a date keeps counting, because its sum ignores the date. A sale without
    // one does not: NULL <= moment is NULL, and the CASE then takes its ELSE 0.
    database.sql("UPDATE \"transaction\" SET transaction_date = NULL WHERE id IN ('t-ob-c2', 't-sa-old')");
    expectBothWaysAlike("money rows edited");
    // Stock rows: quantity, price and batch edited, one moved to another money row.
    database.sql("UPDATE transaction_detail SET quantity = 6, unit_price = 57.5 WHERE id = 'l-sa-1a'");
    // B9 was never bought, so this line stood at its own 60. In B2 it takes the price of the
    // latest purchase, 25 from t-pu-3 of 11 March, rather than the 30 of the day before.
    database.sql("UPDATE transaction_detail SET batch_no = 'B2' WHERE id = 'l-sa-1c'");
    database.sql("UPDATE transaction_detail SET batch_no = '' WHERE id = 'l-both'");
    database.sql("UPDATE transaction_detail SET transaction_id = 't-sa-late' WHERE id = 'l-sa-2a'");
    expectBothWaysAlike("stock rows edited");
    // The batch prices: the latest purchase line's price edited, then that purchase dated first.
    database.sql("UPDATE transaction_detail SET unit_price = 44 WHERE id = 'l-pu-2a'");
    expectBothWaysAlike("a purchase line's price edited");
    database.sql("UPDATE \"transaction\" SET transaction_date = ? WHERE id = 't-pu-2'", {at(2026, 1, 2)});
    expectBothWaysAlike("a purchase dated before the other");
    // Stock rows written before their money row, then a money row deleted with its rows kept.
    database.sql("INSERT INTO transaction_detail (id, transaction_id, product_id, batch_no, quantity, unit_price, "
                 "total_amount, business_id, created_by, created_at) VALUES ('l-new-a', 't-new', 'p-1', 'B1', 2, 70, 140, "
                 "?, 'u-1', 1), ('l-new-b', 't-new', 'p-2', NULL, 1.5, 22, 33, ?, 'u-1', 1)",
                 {kBusiness, kBusiness});
    database.sql("INSERT INTO \"transaction\" (id, transaction_type_id, transaction_date, customer_id, receivable, "
                 "business_id, created_by, created_at) VALUES ('t-new', 'tt-sale', ?, 'c-2', 173, ?, 'u-1', 1)",
                 {at(2026, 3, 14, 9), kBusiness});
    // The stock rows of t-pu-1 stay behind without a money row, so the joins no longer reach them.
    // B1 is priced by l-pu-2a at 44 again, since it is the purchase line that is left.
    database.sql("DELETE FROM \"transaction\" WHERE id = 't-pu-1'");
    expectBothWaysAlike("a money row added after its stock rows, a purchase's money row deleted");
    database.sql("DELETE FROM transaction_detail WHERE id IN ('l-pu-1a', 'l-sa-1a', 'l-same')");
    database.sql("DELETE FROM \"transaction\" WHERE id = 't-paid-1'");
    expectBothWaysAlike("stock rows and a payment deleted");
    // A type's kind changed: every row of it counts as the other kind.
    database.sql("UPDATE transaction_type SET content_key = 'purchase' WHERE id = 'tt-purchase_return'");
    expectBothWaysAlike("a type's kind changed");
    // The inner join on the type drops the rows of a deleted type from both reports: the return
    // t-sr-1, and t-sa-3, which became a return above.
    database.sql("DELETE FROM transaction_type WHERE id = 'tt-sale_return'");
    expectBothWaysAlike("a type deleted");
}

}  // namespace
