// The party reports' queries and state objects over a real database: balances at a moment, sales
// and purchases per party with their batch valuation, the statement with its opening and running
// balance, the details with their goods lines, and the item reports.
#include "reports/state/party_report_cubits.h"

#include "party_report_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// Starts a watch through the given function and returns its first answer as a plain list. Row must
// be named by the caller because it appears in no argument that could tell it; Watch is deduced.
// An error or a missing answer is reported as a test failure and gives an empty list, so callers
// check the size before they index.
template <typename Row, typename Watch>
QList<Row> answerOf(Watch start) {
    std::optional<QList<Row>> got;
    std::optional<QString> failed;
    // The callbacks write to got and failed by reference. The watch is declared after both, so it
    // is destroyed before them when the function returns.
    auto watch = start([&](const QList<Row>& rows) { got = rows; }, [&](const QString& error) { failed = error; });
    EXPECT_TRUE(waitUntil([&] { return got.has_value() || failed.has_value(); }));
    EXPECT_FALSE(failed) << failed.value_or(QString()).toStdString();
    return got.value_or(QList<Row>{});
}

class PartyReportQueryTest : public PartyLedgerTest {
protected:
    QList<AllPartyReportRow> allParties(qint64 at) {
        return answerOf<AllPartyReportRow>([&](auto onRows, auto onError) {
            return watchAllPartyReportRows(*reports, at, kBusiness, onRows, onError);
        });
    }
    std::optional<AllPartyReportRow> opening(const QString& partyId, qint64 from) {
        // The outer optional tells whether an answer has come, the inner one whether it holds a
        // row. With a single optional, "no such party" would look the same as "still waiting".
        std::optional<std::optional<AllPartyReportRow>> got;
        auto watch = watchPartyOpeningBalance(*reports, partyId, from,
                                              [&](const std::optional<AllPartyReportRow>& row) { got = row; });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        // A timeout also ends as an empty result, but the expectation above has reported it by
        // then.
        return got.value_or(std::nullopt);
    }
    QList<PartyStatementRow> statement(const QString& partyId, qint64 from, qint64 to) {
        return answerOf<PartyStatementRow>([&](auto onRows, auto onError) {
            // The query takes the end before the party and the start after it, while this helper
            // takes start, then end. Both are qint64, so swapped bounds would compile and give
            // wrong rows.
            return watchPartyStatementRows(*reports, to, partyId, from, onRows, onError);
        });
    }
    const AllPartyReportRow* rowNamed(const QList<AllPartyReportRow>& rows, const QString& name) {
        // The result points at a row, so callers keep the list in a local variable while they read
        // from it.
        return rowWhere(rows, &AllPartyReportRow::name, name);
    }
};

}  // namespace

// Opening receivable 500, a due sale of 300 and a payment of 100 cash with 20 discount: 680 owed.
TEST_F(PartyReportQueryTest, TheWorkedExampleOwes680AndLaterSalesWaitWhileOpeningsCountWhateverTheirDate) {
    party("c-1", "Rahim");
    // The opening entry is dated March 20, after the moment of March 14 asked for below, and is
    // counted all the same. The sale of March 16 is also later and has to wait, so the two rows
    // show that the date limit applies to sales and not to openings.
    money("t-open", "tt-customer_opening", ms(local(2026, 3, 20)), {{"customer_id", "c-1"}, {"receivable", 500}});
    money("t-sale", "tt-sale", ms(local(2026, 3, 5)), {{"customer_id", "c-1"}, {"receivable", 300}});
    money("t-pay", "tt-payment_received", ms(local(2026, 3, 6)),
          {{"customer_id", "c-1"}, {"cash", 100}, {"payment_discount", 20}});
    money("t-later", "tt-sale", ms(local(2026, 3, 16)), {{"customer_id", "c-1"}, {"receivable", 1000}});

    const QList<AllPartyReportRow> rows = allParties(ms(local(2026, 3, 14, 15, 10)));
    ASSERT_EQ(rows.size(), 1);
    const AllPartyReportRow& r = rows[0];
    EXPECT_EQ(r.name, "Rahim");
    EXPECT_DOUBLE_EQ(r.opReceivable, 500);
    EXPECT_DOUBLE_EQ(r.receivable, 300);
    // A payment counts with its discount: 100 cash + 20 discount = 120 off what Rahim owes.
    EXPECT_DOUBLE_EQ(r.paymentReceived, 120);
    // The two totals are the sides of the balance: 500 opening + 300 due = 800 on one side and the
    // payment's 120 on the other, which leaves 680. A positive balance means that the party owes.
    EXPECT_DOUBLE_EQ(r.totalReceivable, 800);
    EXPECT_DOUBLE_EQ(r.totalPayable, 120);
    EXPECT_DOUBLE_EQ(r.opBalance, 680);
    EXPECT_TRUE(isReceivableBalance(r.opBalance));
    // Two days later the sale of 1000 is within the limit: 680 + 1000 = 1680.
    EXPECT_DOUBLE_EQ(allParties(ms(local(2026, 3, 16, 23, 59)))[0].opBalance, 1680) << "the later sale at its date";

    // The statement's opening balance at the start of the month: the opening row only.
    const std::optional<AllPartyReportRow> atStart = opening("c-1", ms(local(2026, 3, 1)));
    ASSERT_TRUE(atStart);
    EXPECT_DOUBLE_EQ(atStart->opBalance, 500) << "an opening entry dated after the period counts";
    // By March 7 the sale of the 5th and the payment of the 6th lie before the start, so they move
    // into the opening: 500 + 300 - 120 = 680.
    EXPECT_DOUBLE_EQ(opening("c-1", ms(local(2026, 3, 7)))->opBalance, 680);
    EXPECT_FALSE(opening("nobody", ms(local(2026, 3, 7)))) << "no party with a party type: none";

    // The statement of March 1 to 14 from that opening: up by 300, down by 120, ending at 680.
    const QList<PartyStatementRow> lines =
        applyRunningBalance(statement("c-1", ms(local(2026, 3, 1)), ms(local(2026, 3, 14, 23, 59, 59, 999))),
                            openingBalanceOf(atStart));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].balance, 800);
    EXPECT_DOUBLE_EQ(lines[1].balance, 680);
    // The closing balance is that of the last line. Without lines it is the opening balance
    // itself, as the next check shows.
    EXPECT_DOUBLE_EQ(statementClosingBalance(lines, 500), 680);
    EXPECT_DOUBLE_EQ(statementClosingBalance({}, 500), 500);
}

TEST_F(PartyReportQueryTest, EveryPartyIsListedOnceWithItsKindsAndAPartyNamedOnBothSidesCountsItOnce) {
    party("c-1", "Rahim");
    party("s-1", "Karim Traders", "pt-supplier");
    party("s-2", "Zero Ltd", "pt-supplier");
    // Written straight into the parties table with a type id that no party type has. The report
    // needs the type to list a party, so this row must not appear among the results.
    database.download("parties", "x-1",
                      QJsonObject{{"name", "No Type"}, {"company_name", ""}, {"phone", "1"}, {"address", ""},
                                  {"party_type_id", "pt-gone"}, {"business_id", kBusiness}, {"created_by", "u-1"},
                                  {"created_at", 1}});
    money("t-1", "tt-purchase", ms(local(2026, 3, 2)), {{"supplier_id", "s-1"}, {"payable", 700}});
    money("t-2", "tt-party_payment", ms(local(2026, 3, 3)), {{"supplier_id", "s-1"}, {"cash", 200}});
    money("t-3", "tt-supplier_opening", ms(local(2025, 1, 1)), {{"supplier_id", "s-1"}, {"payable", 50}});
    // The same party stands as customer and as supplier on one voucher. A report that added up
    // both sides would show 80 in place of 40.
    money("t-4", "tt-sale", ms(local(2026, 3, 2)), {{"customer_id", "c-1"}, {"supplier_id", "c-1"}, {"receivable", 40}});
    const QList<AllPartyReportRow> rows = allParties(ms(local(2026, 3, 14)));
    ASSERT_EQ(rows.size(), 3) << "the party without a party type is left out";
    EXPECT_EQ(rows[0].name, "Karim Traders");
    // What is owed to a supplier is negative: a payment of 200 less the purchase of 700 and the
    // opening of 50 gives -550.
    EXPECT_DOUBLE_EQ(rows[0].opBalance, 200 - 700 - 50);
    EXPECT_DOUBLE_EQ(rows[0].opPayable, 50);
    EXPECT_DOUBLE_EQ(rows[0].partyPayment, 200);
    EXPECT_DOUBLE_EQ(rowNamed(rows, "Rahim")->receivable, 40) << "customer and supplier at once: counted once";
    // A party without a voucher is still listed, with a balance of 0; hiding it is left to the
    // state object's switch.
    EXPECT_DOUBLE_EQ(rowNamed(rows, "Zero Ltd")->opBalance, 0);
}

// The type rules of the running balance, one case per row of the rule.
TEST(PartyStatementBalanceTest, TheRunningBalanceFollowsEachTypesRule) {
    // Each case gives the inputs of one row and what must come out: change is the step from the
    // opening balance, and shownAmount is the amount after the running balance was applied. The
    // two differ for payments: one of 550 with a discount of 50 moves the balance by the full 550
    // but shows 500.
    struct Case {
        const char* name;
        TransactionType type;
        double advancePay, advanceReceive, amount, due, discount;
        double change, shownAmount;
    };
    const Case cases[] = {
        {"sale with due", TransactionType::sale, 0, 0, 1000, 600, 0, 600, 1000},
        {"sale paid with the party's advance", TransactionType::sale, 0, 200, 200, 0, 0, -200, 200},
        {"sale with an advance paid", TransactionType::sale, 150, 0, 150, 0, 0, 150, 150},
        {"purchase return with due", TransactionType::purchaseReturn, 0, 0, 300, 300, 0, 300, 300},
        {"purchase with due", TransactionType::purchase, 0, 0, 700, 700, 0, -700, 700},
        {"purchase with an advance paid and due", TransactionType::purchase, 100, 0, 700, 400, 0, 400, 700},
        {"purchase with only an advance paid", TransactionType::purchase, 100, 0, 100, 0, 0, 100, 100},
        {"sale return with due", TransactionType::saleReturn, 0, 0, 90, 90, 0, -90, 90},
        {"payment received", TransactionType::paymentReceived, 0, 0, 550, 0, 50, -550, 500},
        {"party payment", TransactionType::partyPayment, 0, 0, 300, 0, 20, 300, 280},
        {"any other kind", TransactionType::cashIn, 0, 0, 300, 0, 0, 0, 300},
    };
    for (const Case& c : cases) {
        // Designated initialisers leave the fields not named here, such as the date and the
        // invoice number, at their defaults; the rule under test doesn't need them.
        const PartyStatementRow row{.transactionType = c.type,
                                    .advancePay = c.advancePay,
                                    .advanceReceive = c.advanceReceive,
                                    .amount = c.amount,
                                    .dueAmount = c.due,
                                    .discount = c.discount};
        // Starting at 1000 and not at 0 also proves that the opening is carried in. For the
        // payment received, 1000 - 550 = 450 must come out.
        const QList<PartyStatementRow> out = applyRunningBalance({row}, 1000);
        EXPECT_DOUBLE_EQ(out[0].balance, 1000 + c.change) << c.name;
        EXPECT_DOUBLE_EQ(out[0].amount, c.shownAmount) << c.name;
    }
    // The invoice amount leaves out an advance.
    PartyStatementRow sale{.amount = 1000, .dueAmount = 600};
    EXPECT_DOUBLE_EQ(statementInvoiceAmount(sale), 1000);
    sale.advancePay = 150;
    // 1000 - 150 = 850. The same holds for an advance received: the next row's 200 consists of
    // advance alone, so nothing is left as invoice amount.
    EXPECT_DOUBLE_EQ(statementInvoiceAmount(sale), 850);
    PartyStatementRow advanced{.advanceReceive = 200, .amount = 200};
    EXPECT_DOUBLE_EQ(statementInvoiceAmount(advanced), 0);
    // Names are matched exactly.
    EXPECT_EQ(transactionTypeFromName("Payment Received"), TransactionType::paymentReceived);
    EXPECT_EQ(transactionTypeLabel(TransactionType::saleReturn), "Sale Return");
    try {
        // The lower-case name has to throw. If it returns, FAIL ends the test there, so a silent
        // fallback to some type can't pass.
        transactionTypeFromName("sale");
        FAIL() << "a name in another case is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unsupported Data sale");
    }
}

TEST_F(PartyReportQueryTest, TheStatementGroupsByTypeDateAndVoucherWithinInclusiveBounds) {
    party("c-1", "Rahim");
    const qint64 from = ms(local(2026, 3, 1));
    const qint64 to = ms(local(2026, 3, 14, 23, 59, 59, 999));
    // The first sale lies exactly on the start and the payment below exactly on the end, both
    // counted. The vouchers t-3 and t-4 lie one millisecond outside on either side and must stay
    // out.
    sale("sale-1", "INV-1", "c-1", from);
    money("t-1", "tt-sale", from, {{"customer_id", "c-1"}, {"reference_no", "sale-1"}, {"cash", 400}, {"receivable", 600}});
    // It has the type, the moment and the voucher of t-1, so both fold into one line: paid 400 +
    // 10 = 410, due 600, amount 1010.
    money("t-1b", "tt-sale", from, {{"customer_id", "c-1"}, {"reference_no", "sale-1"}, {"cash", 10}});
    money("t-2", "tt-payment_received", to, {{"customer_id", "c-1"}, {"cash", 500}, {"payment_discount", 50}});
    money("t-3", "tt-sale", from - 1, {{"customer_id", "c-1"}, {"receivable", 5}});
    money("t-4", "tt-sale", to + 1, {{"customer_id", "c-1"}, {"receivable", 5}});
    const QList<PartyStatementRow> rows = statement("c-1", from, to);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].invoiceNo, "INV-1");
    EXPECT_EQ(rows[0].transactionType, TransactionType::sale);
    EXPECT_DOUBLE_EQ(rows[0].amount, 1010) << "one voucher at one moment: one line, summed";
    EXPECT_DOUBLE_EQ(rows[0].dueAmount, 600);
    EXPECT_DOUBLE_EQ(rows[0].totalPaid, 410);
    // The payment has no reference number, so there is no sale to take an invoice number from and
    // the text is empty.
    EXPECT_EQ(rows[1].invoiceNo, "");
    // The statement's own row still includes the discount, 500 + 50 = 550. It is taken off the
    // shown amount later, by applyRunningBalance.
    EXPECT_DOUBLE_EQ(rows[1].amount, 550);
    EXPECT_DOUBLE_EQ(rows[1].totalPaid, 500);
    EXPECT_EQ(rows[1].transactionDate, to);

    // A type whose name is none of the six fails the whole answer.
    database.sql("UPDATE transaction_type SET name = 'Sales' WHERE id = 'tt-sale'");
    // Either flag ends the wait, so rows delivered by mistake fail the test at once and not
    // through a timeout.
    bool failed = false, delivered = false;
    auto watch = watchPartyStatementRows(
        *reports, to, "c-1", from, [&](const QList<PartyStatementRow>&) { delivered = true; },
        [&](const QString& error) { failed = error.contains("Unsupported Data Sales"); });
    ASSERT_TRUE(waitUntil([&] { return failed || delivered; }));
    EXPECT_TRUE(failed);
}

// A sale with three lines is one card with three goods lines; two equal lines of one sale stay two.
TEST_F(PartyReportQueryTest, DetailsFoldTheTransactionsAndKeepEqualGoodsLinesApart) {
    party("c-1", "Rahim");
    product("p-1", "Rice");
    service("sv-1", "Delivery");
    const qint64 day = ms(local(2026, 3, 3));
    sale("sale-1", "INV-1", "c-1", day);
    money("t-1", "tt-sale", day,
          {{"customer_id", "c-1"}, {"reference_no", "sale-1"}, {"cash", 300}, {"sales_discount", 5}});
    line("d-1", "t-1", "p-1", 2, 50);
    line("d-2", "t-1", "p-1", 2, 50);  // the same as d-1
    // This line names a service and no product, and its batch is empty too. The report has to take
    // the name from the service.
    line("d-3", "t-1", {}, 1, 200, {}, {{"service_id", "sv-1"}});
    money("t-2", "tt-payment_received", day + 10, {{"customer_id", "c-1"}, {"cash", 500}, {"payment_discount", 50}});

    const qint64 from = ms(local(2026, 3, 1)), to = ms(local(2026, 3, 14, 23, 59, 59, 999));
    const QList<PartyStatementRow> rows = answerOf<PartyStatementRow>(
        [&](auto onRows, auto onError) { return watchPartyStatementDetailRows(*reports, to, "c-1", from, onRows, onError); });
    ASSERT_EQ(rows.size(), 2) << "the sale's lines fold into one transaction";
    // The amount comes from the ledger row's 300 in cash. Joined with three goods lines and
    // summed, that row would give 900.
    EXPECT_DOUBLE_EQ(rows[0].amount, 300) << "not tripled";
    EXPECT_DOUBLE_EQ(rows[0].discount, 5);
    const QList<PartyStatementRow> balanced = applyRunningBalance(rows, 0);
    // The sale is fully paid, so it leaves the balance at 0, and the payment then takes off 500 +
    // 50 = 550.
    EXPECT_DOUBLE_EQ(balanced[1].balance, -550);
    EXPECT_DOUBLE_EQ(balanced[1].amount, 500) << "the payment shows its amount less its discount";
    EXPECT_DOUBLE_EQ(balanced[1].discount, 50);

    const QList<ReportItemLine> lines = answerOf<ReportItemLine>(
        [&](auto onRows, auto onError) { return watchPartyStatementItemLines(*reports, to, "c-1", from, onRows, onError); });
    // The lines of the whole period come in one list, and the invoice number ties them to their
    // transaction.
    const QList<ReportItemLine> ofSale = filterReportRows(lines, "INV-1");
    ASSERT_EQ(ofSale.size(), 3) << "two equal lines stay separate";
    // The lines d-1 and d-2 agree in all that the report compares. A query that removed duplicates
    // would lose one and show half the quantity.
    EXPECT_EQ(ofSale[0], ofSale[1]);
    EXPECT_EQ(ofSale[2].productName, "Delivery") << "a service line shows the service's name";
    EXPECT_TRUE(filterReportRows(lines, "").isEmpty()) << "the payment has no goods lines";

    // A change of the ledger re-runs the details.
    std::vector<int> sizes;
    auto watch = watchPartyStatementDetailRows(*reports, to, "c-1", from,
                                               [&](const QList<PartyStatementRow>& r) { sizes.push_back(int(r.size())); });
    // The first answer must be in before the next voucher is written. Otherwise one answer could
    // already hold all three rows and the second would prove nothing about the re-run.
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 1; }));
    money("t-3", "tt-sale", day + 20, {{"customer_id", "c-1"}, {"receivable", 70}});
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 2; }));
    EXPECT_EQ(sizes.back(), 3);
}

// A batch bought in two purchase lines: its sale lines are valued at one purchase price and every
// line counts once, in quantities as in values.
TEST_F(PartyReportQueryTest, ABatchBoughtTwiceIsCountedOnce) {
    party("c-1", "Rahim");
    party("s-1", "Karim Traders", "pt-supplier");
    product("p-1", "Rice");
    product("p-2", "Salt");
    const qint64 day = ms(local(2026, 3, 3));
    money("t-buy-1", "tt-purchase", day, {{"supplier_id", "s-1"}});
    // The purchase lines are valued at their own prices: 10 x 40 + 5 x 44 = 620 for a quantity of
    // 15.
    line("b-1", "t-buy-1", "p-1", 10, 40, "B1");
    money("t-buy-2", "tt-purchase", day + 1, {{"supplier_id", "s-1"}});
    line("b-2", "t-buy-2", "p-1", 5, 44, "B1");
    money("t-sell", "tt-sale", day + 2, {{"customer_id", "c-1"}});
    line("s-1", "t-sell", "p-1", 3, 55, "B1");
    line("s-2", "t-sell", "p-2", 2, 20);          // no batch: its own price
    line("s-3", "t-sell", "p-2", 1, 25, "GONE");  // a batch never bought: its own price
    money("t-back", "tt-sale_return", day + 3, {{"customer_id", "c-1"}});
    line("r-1", "t-back", "p-1", 1, 55, "B1");
    money("t-open", "tt-product_opening_entry", day, {{"supplier_id", "s-1"}});
    // A large quantity of the same product, batch and supplier under an opening entry. If it
    // counted as a purchase, the 15 would become 115.
    line("o-1", "t-open", "p-1", 100, 1, "B1");

    const qint64 from = ms(local(2026, 3, 1)), to = ms(local(2026, 3, 14, 23, 59, 59, 999));
    const QList<SalePurchaseByPartyRow> rows = answerOf<SalePurchaseByPartyRow>(
        [&](auto onRows, auto onError) { return watchSalePurchaseByPartyRows(*reports, from, to, kBusiness, onRows, onError); });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (SalePurchaseByPartyRow{"Karim Traders", 0, 0, 15, 10 * 40 + 5 * 44}));
    EXPECT_EQ(rows[1].name, "Rahim");
    EXPECT_DOUBLE_EQ(rows[1].totalSalesQty, 6);
    // 3 x 44 + 2 x 20 + 1 x 25 = 197. The 3 from batch B1 were sold at 55, but that price isn't
    // used; lines without a known batch fall back on their own.
    EXPECT_DOUBLE_EQ(rows[1].totalSalesPrice, 3 * 44 + 2 * 20 + 1 * 25) << "the batch's latest purchase price";

    const QList<ItemWisePartyRow> parties = answerOf<ItemWisePartyRow>(
        [&](auto onRows, auto onError) { return watchItemWisePartyRows(*reports, to, "p-1", from, onRows, onError); });
    ASSERT_EQ(parties.size(), 2);
    EXPECT_EQ(parties[0].partyName, "Karim Traders");
    EXPECT_DOUBLE_EQ(parties[0].totalPurchaseQty, 15);
    EXPECT_DOUBLE_EQ(parties[1].totalSalesQty, 3);
    // This query is for Rice alone, so the two Salt lines drop out and 3 x 44 = 132 is left. The
    // returned piece is valued at the batch price of 44 too, not at 55.
    EXPECT_DOUBLE_EQ(parties[1].totalSalesPrice, 3 * 44);
    EXPECT_DOUBLE_EQ(parties[1].totalSrQty, 1);
    EXPECT_DOUBLE_EQ(parties[1].totalSrPrice, 44);
    // Rahim both bought and returned Rice, yet the row is reduced to one kind, and the sale wins.
    EXPECT_EQ(itemWisePartyKind(parties[1]), (ItemWisePartyKind{"Sales", 3, 132}));

    const QList<PartyWiseItemRow> items = answerOf<PartyWiseItemRow>(
        [&](auto onRows, auto onError) { return watchPartyWiseItemRows(*reports, to, "s-1", from, onRows, onError); });
    ASSERT_EQ(items.size(), 1) << "the opening entry's line never counts";
    // The numbers after the name are sold, sold and returned, purchased, purchased and returned.
    EXPECT_EQ(items[0], (PartyWiseItemRow{"Rice", 0, 0, 15, 0}));
    const QList<PartyWiseItemRow> bought = answerOf<PartyWiseItemRow>(
        [&](auto onRows, auto onError) { return watchPartyWiseItemRows(*reports, to, "c-1", from, onRows, onError); });
    ASSERT_EQ(bought.size(), 2);
    EXPECT_EQ(bought[0], (PartyWiseItemRow{"Rice", 3, 1, 0, 0}));
    // The Salt lines, one with no batch and one with an unknown batch, add up to 2 + 1 = 3 under
    // one product.
    EXPECT_EQ(bought[1], (PartyWiseItemRow{"Salt", 3, 0, 0, 0}));
}

TEST(ItemWisePartyKindTest, ARowIsReducedToItsFirstKindAndItsFirstAmount) {
    struct Case {
        ItemWisePartyRow row;
        ItemWisePartyKind kind;
    };
    // The numbers of a row come as purchase and purchase return quantities, then their values,
    // followed by the same four for sales. Sales win over purchases, and purchases over their
    // returns; a row with nothing becomes an opening entry. Quantity and amount are chosen
    // separately: "f" takes its quantity of 1 from the sale but its 70 from the purchase, as the
    // sale's value is 0.
    const Case cases[] = {
        {{"a", 5, 0, 200, 0, 3, 0, 150, 0}, {"Sales", 3, 150}},
        {{"b", 5, 1, 200, 40, 0, 0, 0, 0}, {"Purchase", 5, 200}},
        {{"c", 0, 0, 0, 0, 0, 2, 0, 90}, {"sales Returns", 2, 90}},
        {{"d", 0, 4, 0, 80, 0, 0, 0, 0}, {"Purchase Returns", 4, 80}},
        {{"e", 0, 0, 0, 0, 0, 0, 0, 0}, {"Opening Entry", 0, 0}},
        {{"f", 2, 0, 70, 0, 1, 0, 0, 0}, {"Sales", 1, 70}},  // a sale without value shows the purchase's
    };
    for (const Case& c : cases) EXPECT_EQ(itemWisePartyKind(c.row), c.kind) << c.row.partyName.toStdString();
}

// ---- the state objects ----

namespace {

// Adds three vouchers to the four parties: Rahim owes 300, Rahima Begum owes 100 and Karim Traders
// is owed 250. Zero Ltd gets none and is the zero balance that the switch hides.
class PartyReportCubitTest : public PartyReportQueryTest {
protected:
    void SetUp() override {
        PartyReportQueryTest::SetUp();
        fourParties();
        money("t-1", "tt-sale", ms(local(2026, 3, 2)), {{"customer_id", "c-1"}, {"receivable", 300}});
        money("t-2", "tt-sale", ms(local(2026, 3, 2)), {{"customer_id", "c-2"}, {"receivable", 100}});
        money("t-3", "tt-purchase", ms(local(2026, 3, 2)), {{"supplier_id", "s-1"}, {"payable", 250}});
    }
    FakeBusinessStore store;
};

QStringList namesOf(const QList<AllPartyReportRow>& rows) { return textsOf(rows, &AllPartyReportRow::name); }

}  // namespace

TEST_F(PartyReportCubitTest, TheZeroBalanceSwitchAndThePartyTypeFilterChooseTheRowsAndTotals) {
    AllPartyReportCubit cubit(ReportSources{*reports, store, kBusiness});
    // The state object loads by itself once it is built. Its rows hold all four parties; the zero
    // balance is left out later, by visibleAllPartyRows.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 4; }));
    EXPECT_EQ(cubit.state().period.from, cubit.state().period.to) << "balances at one moment";
    EXPECT_EQ(namesOf(visibleAllPartyRows(cubit.state())), (QStringList{"Karim Traders", "Rahim", "Rahima Begum"}))
        << "zero balances hidden";
    // The sums run over the loaded rows and not over the visible ones. A hidden party has a
    // balance of 0, so the totals agree with what is shown: 300 + 100 = 400.
    EXPECT_DOUBLE_EQ(sumReceivable(cubit.state().rows), 400);
    EXPECT_DOUBLE_EQ(sumPayable(cubit.state().rows), 250);

    struct Case {
        uikit::OptionKey type;
        bool zero;
        QStringList shown;
        double receivable, payable;
    };
    // The party type narrows the loaded rows, so the other side's total drops to 0, while the
    // switch changes just what is visible. A zero balance belongs with payable: Zero Ltd appears
    // there and not under receivable.
    const Case cases[] = {
        {uikit::OptionKey::all, true, {"Karim Traders", "Rahim", "Rahima Begum", "Zero Ltd"}, 400, 250},
        {uikit::OptionKey::receivable, true, {"Rahim", "Rahima Begum"}, 400, 0},
        {uikit::OptionKey::payable, true, {"Karim Traders", "Zero Ltd"}, 0, 250},
        {uikit::OptionKey::payable, false, {"Karim Traders"}, 0, 250},
        {uikit::OptionKey::receivable, false, {"Rahim", "Rahima Begum"}, 400, 0},
    };
    for (const Case& c : cases) {
        cubit.setPartyTypeFilter(c.type);
        cubit.setShowZeroBalance(c.zero);
        // The filter value and the rows for it may arrive at different times, so the wait asks for
        // both choices and the expected names together before the totals are read.
        ASSERT_TRUE(waitUntil([&] {
            return cubit.state().partyType == c.type && cubit.state().showZeroBalance == c.zero &&
                   namesOf(visibleAllPartyRows(cubit.state())) == c.shown;
        })) << namesOf(visibleAllPartyRows(cubit.state())).join(", ").toStdString();
        EXPECT_DOUBLE_EQ(sumReceivable(cubit.state().rows), c.receivable);
        EXPECT_DOUBLE_EQ(sumPayable(cubit.state().rows), c.payable);
    }
    EXPECT_EQ(allPartyPdfType(uikit::OptionKey::all), std::nullopt);
    EXPECT_EQ(allPartyPdfType(uikit::OptionKey::payable), false);

    // The search matches in any letter case among the visible rows; an empty text ends it.
    cubit.setPartyTypeFilter(uikit::OptionKey::all);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 4; }));
    // No wait follows: the search works on rows already loaded and sets the state before it
    // returns.
    cubit.searchAllPartyRows("RAHIM");
    EXPECT_TRUE(cubit.state().searching);
    EXPECT_EQ(namesOf(shownAllPartyRows(cubit.state())), (QStringList{"Rahim", "Rahima Begum"}));
    cubit.searchAllPartyRows("");
    EXPECT_FALSE(cubit.state().searching);
    EXPECT_EQ(shownAllPartyRows(cubit.state()).size(), 3);

    // A picked day counts up to its last moment.
    cubit.loadAllPartyReport(reportAtDate(local(2026, 3, 1)).to);
    ASSERT_TRUE(waitUntil([&] { return sumReceivable(cubit.state().rows) == 0; }));
}

TEST_F(PartyReportCubitTest, TheStatementWaitsForAPartyThenLoadsItsOpeningAndRows) {
    PartyStatementCubit cubit(ReportSources{*reports, store, kBusiness}, *partyRepository);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == PartyStatementStatus::initial; }));
    EXPECT_EQ(cubit.state().parties.parties.size(), 4);
    EXPECT_FALSE(cubit.state().party);
    EXPECT_FALSE(cubit.hasRowsSubscription()) << "no party, no load";

    cubit.watchPartyStatementParties("0199");
    // The state keeps the text along with its answer. Waiting for it makes sure that the list
    // belongs to this search and isn't the earlier one of four parties.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().parties.text == "0199"; }));
    ASSERT_EQ(cubit.state().parties.parties.size(), 1) << "a phone matches too";
    EXPECT_EQ(cubit.state().parties.parties[0].partyName, "Rahima Begum");

    // Dated before the period on the screen, so its 50 goes into the opening balance and adds no
    // row. The sale of 300 on March 2 remains as the one row, and 50 + 300 = 350.
    money("t-old", "tt-sale", ms(local(2026, 2, 10)), {{"customer_id", "c-1"}, {"receivable", 50}});
    const auto rahim = partyRepository->getPartyWithBalance("c-1");
    ASSERT_TRUE(rahim.ok());
    cubit.selectStatementParty(rahim.value());
    // The status changes during the call itself. The wait below therefore can't pass on the
    // initial status from before the choice.
    EXPECT_EQ(cubit.state().status, PartyStatementStatus::loading);
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().status == PartyStatementStatus::initial && cubit.state().openingBalance &&
               cubit.state().rows.size() == 1;
    }));
    EXPECT_DOUBLE_EQ(openingBalanceOf(cubit.state().openingBalance), 50);
    ASSERT_EQ(cubit.state().rows.size(), 1);
    EXPECT_DOUBLE_EQ(applyRunningBalance(cubit.state().rows, 50)[0].balance, 350);

    // A new period of the same party.
    cubit.loadPartyStatement(customReportPeriod({local(2026, 3, 3), local(2026, 3, 5)}), "c-1");
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().status == PartyStatementStatus::initial && cubit.state().rows.isEmpty() &&
               openingBalanceOf(cubit.state().openingBalance) == 350;
    }));
}

TEST_F(PartyReportCubitTest, TheDetailsFollowTheLedgerAndTheItemReportsChooseTheirSubject) {
    // The last argument orders the products by creation: 1 is older than 5. The item report
    // further down has to choose p-new from that.
    product("p-old", "Old Rice", 1);
    product("p-new", "New Rice", 5);
    money("t-sell", "tt-sale", ms(local(2026, 3, 4)), {{"customer_id", "c-1"}, {"receivable", 10}});
    line("d-1", "t-sell", "p-new", 2, 5);

    PartyStatementDetailsCubit details(ReportSources{*reports, store, kBusiness}, *partyRepository);
    ASSERT_TRUE(waitUntil([&] { return details.state().status == PartyStatementDetailsStatus::initial; }));
    details.loadPartyStatementDetails("c-1", details.state().period);
    // Status, rows and goods lines are filled by separate answers, so all three are awaited before
    // the ledger changes. The load is complete by then, and the third row can be put down to the
    // new voucher.
    ASSERT_TRUE(waitUntil([&] {
        return details.state().status == PartyStatementDetailsStatus::initial && details.state().rows.size() == 2 &&
               details.state().itemLines.size() == 2;
    }));
    money("t-more", "tt-sale", ms(local(2026, 3, 5)), {{"customer_id", "c-1"}, {"receivable", 1}});
    ASSERT_TRUE(waitUntil([&] { return details.state().rows.size() == 3; })) << "a saved voucher re-runs the rows";

    // The items report waits for a party; the parties report picks the newest product at once.
    PartyWiseItemReportCubit items(ReportSources{*reports, store, kBusiness}, *partyRepository);
    ASSERT_TRUE(waitUntil([&] { return items.state().status == PartyWiseItemReportStatus::initial; }));
    EXPECT_TRUE(items.state().party.partyName.isEmpty());
    // The parties come sorted by name, so index 1 is the one after Karim Traders. The period is
    // passed along unchanged.
    items.loadPartyWiseItemReport(items.state().period, items.state().parties.parties[1]);  // Rahim
    ASSERT_TRUE(waitUntil([&] { return items.state().status == PartyWiseItemReportStatus::initial && !items.state().rows.isEmpty(); }));
    // Old Rice was not sold in the period and gets no row, so the first row is New Rice with the 2
    // sold.
    EXPECT_EQ(items.state().rows[0], (PartyWiseItemRow{"New Rice", 2, 0, 0, 0}));

    ItemWisePartyReportCubit parties(ReportSources{*reports, store, kBusiness});
    // The product is chosen before its rows can be loaded, so an initial status alone might be too
    // early; rows must be there too.
    ASSERT_TRUE(waitUntil([&] { return parties.state().status == ItemWisePartyReportStatus::initial && !parties.state().rows.isEmpty(); }));
    EXPECT_EQ(parties.state().product.name, "New Rice") << "the most recently created product";
    EXPECT_EQ(parties.state().rows[0].partyName, "Rahim");
    parties.searchProducts("old");
    // As with the parties, the text in the state shows which search the list answers. "old" finds
    // Old Rice, so letter case doesn't matter here either.
    ASSERT_TRUE(waitUntil([&] { return parties.state().products.text == "old"; }));
    ASSERT_EQ(parties.state().products.products.size(), 1);
    EXPECT_EQ(parties.state().product.name, "New Rice") << "a search chooses nothing by itself";
}
