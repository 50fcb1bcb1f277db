/*
 * Runs the cash summary against rows in a test database and checks which sum each kind of row
 * reaches. The helpers write vouchers, transfers and pay modes; read() then builds the query with
 * cashFlowSql, runs it and turns the rows into a CashInHandSummary. Several tests compare the
 * whole struct, so an amount that strays into another field fails them too. One test looks at the
 * query text and its parameters alone, and the last goes through CashFigureRepository, whose
 * watches must deliver new figures after a change to the tables they follow.
 */
#include "cash/data/cash_summary.h"
#include "cash/data/cash_figure_repository.h"

#include "ledger_fixture.h"
#include "testing/event_loop.h"
#include "testing/row_builders.h"

using namespace cash;
using namespace books;
using ledger_test::kBusiness;
using testing_support::seedRows;
using testing_support::waitUntil;

namespace {

class CashSummaryTest : public ledger_test::LedgerDatabaseTest {
protected:
    // The base set-up runs first, since the types and pay modes below are seeded on top of it.
    // Each test then starts with four pay modes of four different kinds and no money rows of its
    // own.
    void SetUp() override {
        LedgerDatabaseTest::SetUp();
        // money() refers to a type as "tt-" plus its kind, so a test that uses a new kind needs it
        // in this list.
        insertTypes({"sale", "purchase", "sale_return", "purchase_return", "expense", "other_income", "cash_in",
                     "cash_out", "party_payment", "payment_received", "bank_opening", "product_damage",
                     "product_opening_entry"});
        payMode("pm-cash", "cash");
        payMode("pm-bank", "bank");
        payMode("pm-bkash", "mobile_banking");
        // A known mode that is neither cash nor bank: its rows count when no kind is asked for,
        // but not in the cash or bank figures.
        payMode("pm-due", "due");
    }

    // The id doubles as the name, as the summaries don't depend on the name. The kind goes into
    // contentKey, the column the query compares with the requested kind.
    void payMode(const QString& id, const QString& kind) {
        seedRows(*client, database::PayModeTableData({.id = id,
                                                      .createdBy = ledger_test::kUser,
                                                      .createdAt = 1,
                                                      .isGlobal = true,
                                                      .name = id,
                                                      .contentKey = kind}));
    }

    // A money row of a kind on a pay mode, with the amounts the voucher fills.
    void money(const QString& id, const QString& kind, const QString& payModeId, qint64 date,
               const VoucherTransactionChanges& amounts, const QString& businessId = kBusiness) {
        // One id gives both keys: "t1" becomes transaction t1 of voucher v-t1, so ids must differ
        // within a test. The pay mode is set after the amounts are copied in, so the argument
        // decides it whatever the changes hold.
        VoucherTransaction t = ledger_test::transaction(id, "tt-" + kind, date, "v-" + id);
        t.businessId = businessId;
        t = voucherTransactionCopyWith(t, amounts);
        t.paymentModeId = payModeId;
        write(t);
    }

    // A transfer is one row with both ends on it, not a pair of vouchers, so the query has to read
    // it once for each direction. The date also serves as the creation time.
    void transfer(const QString& id, const QString& from, const QString& to, double amount, qint64 date,
                  const QString& businessId = kBusiness) {
        seedRows(*client, database::ContraTableData({.id = id,
                                                     .createdBy = ledger_test::kUser,
                                                     .createdAt = date,
                                                     .businessId = businessId,
                                                     .date = date,
                                                     .fromPaymentModeId = from,
                                                     .toPaymentModeId = to,
                                                     .amount = amount}));
    }

    // An absent kind means all known pay modes together, and an absent bound leaves that side of
    // the period open. The business is fixed to kBusiness, so rows of another business must not
    // show up here.
    CashInHandSummary read(const std::optional<QString>& kind, std::optional<qint64> from = {},
                           std::optional<qint64> to = {}) {
        const CashSummaryQuery q = cashFlowSql(kBusiness, kind, from, to);
        return cashInHandSummaryFromRows(client->select(q.sql, q.params));
    }

    // Initialised while the fixture is being constructed, before SetUp() runs, so the base class
    // must have its client ready by the end of its own constructor.
    cash::CashFigureRepository figures{*client};
};

TEST_F(CashSummaryTest, AnEmptyDatabaseGivesTwentyOneZeros) {
    EXPECT_EQ(cashSummaryColumns().size(), 21u);
    for (const auto& kind : {std::optional<QString>("cash"), std::optional<QString>("bank"), std::optional<QString>()})
        EXPECT_EQ(read(kind), CashInHandSummary{});
    // The reads above go through the query; this one covers a result with no row at all, which
    // must also give zeros.
    EXPECT_EQ(cashInHandSummaryFromRows({}), CashInHandSummary{});
}

TEST_F(CashSummaryTest, ASaleSplitsIntoCashAdvanceAndDue) {
    // The 700 received includes the 100 advance, so the sale itself brought 700 - 100 = 600 in
    // cash. The 300 receivable is the due part and stays out of the cash-in total, which takes the
    // full 700.
    money("t1", "sale", "pm-cash", 100, {.receivable = 300.0, .advanceReceive = 100.0, .cash = 700.0});
    const CashInHandSummary cash = read(QStringLiteral("cash"));
    EXPECT_EQ(cash.totalSaleInCash, 600.0);
    EXPECT_EQ(cash.totalAdvanceReceive, 100.0);
    EXPECT_EQ(cash.totalSaleInDue, 300.0);
    EXPECT_EQ(cash.totalCashIn, 700.0);
    EXPECT_EQ(cash.totalCashOut, 0.0);
    EXPECT_EQ(read(QStringLiteral("bank")), CashInHandSummary{});
    EXPECT_EQ(read(std::nullopt).totalCashIn, 700.0);
}

// Each kind with its amounts, and the field it lands in on the cash summary.
TEST_F(CashSummaryTest, EveryVoucherKindLandsInItsOwnSumAndInOrOut) {
    struct Case {
        const char* kind;
        VoucherTransactionChanges amounts;
        // Pointer to the summary field the amount must land in. Null marks a kind that must leave
        // every sum at zero, even though its row carries a total and cash.
        double CashInHandSummary::*field;
        double expected;
        double in;
        double out;
    };
    // Where a row has both cash and an advance, the expected sum is the cash less the advance,
    // while in or out takes the whole cash: a purchase return with cash 20 and advance 2 gives 18
    // and 20. The rows with only a payable or receivable show that a due amount moves no money.
    const std::vector<Case> cases = {
        {"purchase", {.payable = 40.0, .advancePay = 10.0, .cash = 50.0}, &CashInHandSummary::totalPurchaseInCash, 40.0, 0, 50},
        {"purchase", {.payable = 40.0}, &CashInHandSummary::totalPurchaseInDue, 40.0, 0, 0},
        {"purchase_return", {.receivable = 5.0, .advanceReceive = 2.0, .cash = 20.0}, &CashInHandSummary::totalPurchaseReturnInCash, 18.0, 20, 0},
        {"purchase_return", {.receivable = 5.0}, &CashInHandSummary::totalPurchaseReturnInDue, 5.0, 0, 0},
        {"sale_return", {.payable = 7.0, .advancePay = 3.0, .cash = 30.0}, &CashInHandSummary::totalSaleReturnInCash, 27.0, 0, 30},
        {"sale_return", {.payable = 7.0}, &CashInHandSummary::totalSaleReturnInDue, 7.0, 0, 0},
        {"expense", {.expenses = 12.0}, &CashInHandSummary::totalExpense, 12.0, 0, 12},
        {"other_income", {.othersIncome = 9.0}, &CashInHandSummary::totalOtherIncome, 9.0, 9, 0},
        {"cash_in", {.cash = 1000.0}, &CashInHandSummary::totalOwnerCashIn, 1000.0, 1000, 0},
        {"cash_out", {.cash = 250.0}, &CashInHandSummary::totalOwnerCashOut, 250.0, 0, 250},
        {"party_payment", {.cash = 80.0}, &CashInHandSummary::totalPartyPayment, 80.0, 0, 80},
        {"payment_received", {.cash = 60.0}, &CashInHandSummary::totalPaymentReceive, 60.0, 60, 0},
        {"bank_opening", {.totalAmount = 5000.0}, &CashInHandSummary::accountsOpening, 5000.0, 5000, 0},
        {"product_damage", {.totalAmount = 99.0, .cash = 99.0}, nullptr, 0, 0, 0},
        {"product_opening_entry", {.totalAmount = 99.0, .cash = 99.0}, nullptr, 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Empties the table so each case is summed alone; without it the totals would pile up from
        // case to case.
        database.sql("DELETE FROM \"transaction\"");
        money(QStringLiteral("k%1").arg(++n), c.kind, "pm-cash", 5, c.amounts);
        const CashInHandSummary s = read(QStringLiteral("cash"));
        // Starts from all zeros and fills in just what this case should produce, so the comparison
        // below also proves that the other fields stay untouched.
        CashInHandSummary expected;
        if (c.field) expected.*c.field = c.expected;
        expected.totalCashIn = c.in;
        expected.totalCashOut = c.out;
        // The companion sums of the same row.
        expected.totalAdvancePay = (std::string(c.kind) == "purchase" || std::string(c.kind) == "sale_return")
                                       ? c.amounts.advancePay.value_or(0)
                                       : 0;
        expected.totalAdvanceReceive = std::string(c.kind) == "purchase_return" ? c.amounts.advanceReceive.value_or(0) : 0;
        // The cash cases also carry a due amount, but their field pointer covers the cash sum
        // alone. These three lines add the due part with the same numbers as in the table, so
        // change both together. The cases without cash already set it through the field pointer.
        if (std::string(c.kind) == "purchase" && c.amounts.cash) expected.totalPurchaseInDue = 40.0;
        if (std::string(c.kind) == "purchase_return" && c.amounts.cash) expected.totalPurchaseReturnInDue = 5.0;
        if (std::string(c.kind) == "sale_return" && c.amounts.cash) expected.totalSaleReturnInDue = 7.0;
        EXPECT_EQ(s, expected);
    }
}

TEST_F(CashSummaryTest, ATransferMovesBetweenKindsAndIsNeitherInNorOutOfTheWhole) {
    // The two fields are read from the side of the requested kind: cashToBank is what leaves it
    // and bankToCash what enters it. The same 500 is therefore cashToBank and cash out for "cash",
    // but bankToCash and cash in for "bank". Over all modes together nothing has moved.
    transfer("c1", "pm-cash", "pm-bank", 500.0, 10);
    const CashInHandSummary cash = read(QStringLiteral("cash"));
    EXPECT_EQ(cash.cashToBank, 500.0);
    EXPECT_EQ(cash.bankToCash, 0.0);
    EXPECT_EQ(cash.totalCashOut, 500.0);
    const CashInHandSummary bank = read(QStringLiteral("bank"));
    EXPECT_EQ(bank.bankToCash, 500.0);
    EXPECT_EQ(bank.cashToBank, 0.0);
    EXPECT_EQ(bank.totalCashIn, 500.0);
    EXPECT_EQ(read(std::nullopt), CashInHandSummary{});
    EXPECT_EQ(read(QStringLiteral("mobile_banking")), CashInHandSummary{});
}

TEST_F(CashSummaryTest, BoundsAreInclusiveAndApplyToVouchersAndTransfers) {
    // The amounts 10, 20 and 40 give a different sum for each subset, so a wrong total tells which
    // row slipped in or out. The transfers of 5 and 7 do the same.
    money("t1", "cash_in", "pm-cash", 1000, {.cash = 10.0});
    money("t2", "cash_in", "pm-cash", 2000, {.cash = 20.0});
    money("t3", "cash_in", "pm-cash", 3000, {.cash = 40.0});
    transfer("c1", "pm-bank", "pm-cash", 5.0, 2000);
    transfer("c2", "pm-bank", "pm-cash", 7.0, 3001);
    struct Case {
        std::optional<qint64> from, to;
        double owner, transfers;
    };
    // Bounds 2000 to 2000 keep the rows dated exactly 2000: 20 and 5. Bounds 1000 to 3000 take all
    // three vouchers, 10 + 20 + 40 = 70, but leave out the transfer at 3001, so 5 and not 12.
    const std::vector<Case> cases = {{{}, {}, 70, 12},          {2000, 2000, 20, 5}, {2000, {}, 60, 12},
                                     {{}, 2000, 30, 5},         {2001, 2999, 0, 0},  {1000, 3000, 70, 5}};
    for (const Case& c : cases) {
        const CashInHandSummary s = read(QStringLiteral("cash"), c.from, c.to);
        EXPECT_EQ(s.totalOwnerCashIn, c.owner);
        EXPECT_EQ(s.bankToCash, c.transfers);
    }
}

TEST_F(CashSummaryTest, UnknownPayModesAndOtherBusinessesAreLeftOut) {
    // No pay mode has this id, so the row must drop out even when no kind is asked for.
    money("t1", "cash_in", "pm-gone", 1, {.cash = 10.0});
    money("t2", "cash_in", "pm-cash", 1, {.cash = 20.0}, QStringLiteral("b-other"));
    transfer("c1", "pm-cash", "pm-bank", 30.0, 1, QStringLiteral("b-other"));
    EXPECT_EQ(read(std::nullopt), CashInHandSummary{});
    EXPECT_EQ(read(QStringLiteral("cash")), CashInHandSummary{});
    // The counterpart to the rows above: the "due" mode exists, so its receivable is counted, yet
    // it adds nothing to cash in.
    money("t3", "sale", "pm-due", 1, {.receivable = 300.0});
    const CashInHandSummary all = read(std::nullopt);
    EXPECT_EQ(all.totalSaleInDue, 300.0);
    EXPECT_EQ(all.totalCashIn, 0.0);
}

TEST_F(CashSummaryTest, EveryValueIsBoundAndAnAbsentBoundOrKindIsLeftOutOfTheText) {
    // The quotes make these values easy to spot if they were ever pasted into the text instead of
    // bound.
    const CashSummaryQuery all = cashFlowSql(QStringLiteral("b'1"), std::nullopt, std::nullopt, std::nullopt);
    const CashSummaryQuery bounded = cashFlowSql(QStringLiteral("b'1"), QStringLiteral("x'y"), 1, 2);
    for (const auto* q : {&all, &bounded}) {
        EXPECT_FALSE(q->sql.contains(QStringLiteral("b'1")));
        EXPECT_FALSE(q->sql.contains(QStringLiteral("x'y")));
        EXPECT_FALSE(q->sql.contains(QStringLiteral("'sale'")));
        // Placeholders are matched by position, so adding a condition without its parameter, or
        // the reverse, would shift the rest. With no kind the two transfer conditions still take a
        // bound value each.
        EXPECT_EQ(q->sql.count(u'?'), q->params.size());
    }
    EXPECT_FALSE(all.sql.contains(QStringLiteral("transaction_date\" >=")));
    EXPECT_TRUE(bounded.sql.contains(QStringLiteral("transaction_date\" >=")));
    // Voucher kind condition only with a kind; the two transfer conditions always.
    EXPECT_EQ(all.sql.count(QStringLiteral("pm.\"content_key\" = ?")), 2);
    EXPECT_EQ(bounded.sql.count(QStringLiteral("pm.\"content_key\" = ?")), 3);
    EXPECT_EQ(bounded.params.size() - all.params.size(), 7);  // the kind and two bounds of the vouchers, two bounds per transfer sum
}

TEST_F(CashSummaryTest, TheWatchesFollowTransactionsTransfersAndPayModesButNotTypes) {
    // The callbacks hold references to these locals. They are declared before the watches, so they
    // are destroyed after them.
    std::vector<double> cashInHand;
    std::vector<CashInHandSummary> bank;
    std::vector<CashInHandSummary> flow;
    int errors = 0;
    auto onError = [&](const QString&) { ++errors; };
    auto a = figures.watchCashInHandSummary(
        kBusiness, [&](double v) { cashInHand.push_back(v); }, onError);
    auto b = figures.watchCashSummaryByMode(
        kBusiness, QStringLiteral("bank"), std::nullopt, std::nullopt,
        [&](const CashInHandSummary& s) { bank.push_back(s); }, onError);
    auto c = figures.watchCashFlowSummary(
        kBusiness, std::nullopt, std::nullopt, [&](const CashInHandSummary& s) { flow.push_back(s); }, onError);
    // Waits for a first delivery on all three, because the later conditions call back(), which
    // needs a non-empty vector.
    ASSERT_TRUE(waitUntil([&] { return !cashInHand.empty() && !bank.empty() && !flow.empty(); }));
    EXPECT_EQ(cashInHand.back(), 0.0);

    money("t1", "cash_in", "pm-cash", 1, {.cash = 1000.0});
    ASSERT_TRUE(waitUntil([&] { return cashInHand.back() == 1000.0 && flow.back().totalOwnerCashIn == 1000.0; }));
    // Cash in hand falls to 1000 - 500 = 500, and the bank watch sees the same 500 arrive.
    transfer("c1", "pm-cash", "pm-bank", 500.0, 2);
    ASSERT_TRUE(waitUntil([&] { return cashInHand.back() == 500.0 && bank.back().bankToCash == 500.0; }));

    const size_t runs = cashInHand.size();
    database.sql("UPDATE transaction_type SET name = 'renamed' WHERE id = 'tt-sale'");
    // Passes when the wait runs out: renaming a type must not trigger another delivery. The short
    // limit keeps the test from idling for the default time.
    EXPECT_FALSE(waitUntil([&] { return cashInHand.size() > runs; }, 200));
    // The new mode has no rows, so the figure stays 500. The test counts deliveries and not
    // values, which also shows that the watch was still alive during the silent wait above.
    payMode("pm-bank-2", "bank");
    EXPECT_TRUE(waitUntil([&] { return cashInHand.size() > runs; }));
    EXPECT_EQ(errors, 0);
}

}  // namespace
