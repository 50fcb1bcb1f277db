// The three profit reports' queries over vouchers written through the real repositories: the
// worked month line by line, and the edges of each report.
#include "reports/state/profit_and_loss_cubit.h"

#include "profit_loss_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace reports;
using namespace profit_test;

namespace {

// Adds nothing to the base fixture and only groups these tests under one name. Each test writes
// its own vouchers, by workedMonth() or by sale(), and then reads them back through statement(),
// invoices() and items().
class ProfitQueriesTest : public ProfitDatabaseTest {};

// Builds one expected statement row: the label goes into the text field that the column name
// selects, and the other text fields stay at their defaults. A column name that matches none of
// the five tests falls through to expense, so a misspelt one yields an expense row without an
// error.
ProfitAndLossRow line(const char* column, const QString& label, double amount) {
    ProfitAndLossRow r;
    const QString c = QString::fromLatin1(column);
    if (c == "Income") r.income = label;
    else if (c == "Additional Charges") r.additionalCharges = label;
    else if (c == "Other Income") r.otherIncome = label;
    else if (c == "Not Income") r.notIncome = label;
    else if (c == "Cost of Sales") r.costOfSales = label;
    else r.expense = label;
    r.amount = amount;
    return r;
}

// Finds a row by invoice number, so a test need not depend on list order. Callers assert the
// pointer before reading through it, and should use it only while the list is unchanged.
const InvoiceWiseProfitLossRow* invoiceOf(const QList<InvoiceWiseProfitLossRow>& rows, const QString& no) {
    return report_test::rowWhere(rows, &InvoiceWiseProfitLossRow::invoiceNo, no);
}

}  // namespace

// The month worked by hand: every line of the statement, the two invoices and the three products.
TEST_F(ProfitQueriesTest, TheWorkedMonthGivesTheFiguresComputedByHand) {
    workedMonth();
    const uikit::DateRange march = days(1, 14);

    const QList<ProfitAndLossRow> rows = statement(march);
    EXPECT_EQ(rows, (QList<ProfitAndLossRow>{line("Income", "Sales", 1470),
                                             line("Additional Charges", "Delivery & Additional Charges", 50),
                                             line("Other Income", "Commission", 150),
                                             line("Not Income", "Sales Return", 200),
                                             line("Cost of Sales", "Cost of Goods Sold", 920),
                                             line("Expense", "Rent", 500)}))
        << "the expense that pays the delivery charge is not an expense line";
    // The figures chain. Sales 1470 less charges 50 less returns 200 is 1220; adding commission
    // 150 and taking off cost 920 gives a gross profit of 450; rent of 500 leaves -50.
    EXPECT_DOUBLE_EQ(totalSalesOf(rows), 1220);
    // The one cost line nets both invoices against the return: 940 + 150 - 170 = 920.
    EXPECT_DOUBLE_EQ(sumOfAmounts(costOfSalesLines(rows)), 920);
    EXPECT_DOUBLE_EQ(grossProfitOf(rows), 450);
    EXPECT_DOUBLE_EQ(netProfitOf(rows), -50);

    const QList<InvoiceWiseProfitLossRow> inv = invoices(march);
    ASSERT_EQ(inv.size(), 2);
    // Discounts of 20 and 30 take 1200 to 1150, and the return of 200 leaves 950. Net cost is 940
    // - 170 = 770, so gross profit is 180, less the charge of 50 is 130, and 130 / 950 gives 13.68
    // percent.
    EXPECT_EQ(inv[0], (InvoiceWiseProfitLossRow{"INV-001", ms(local(2026, 3, 3, 11)), 2, 12, 1, 11, 1200, 20, 30, 50,
                                                1150, 200, 950, 940, 170, 770, 180, 50, 130, 13.68}));
    EXPECT_EQ(inv[1], (InvoiceWiseProfitLossRow{"INV-002", ms(local(2026, 3, 10, 16)), 1, 6, 0, 6, 300, 0, 0, 0, 300, 0,
                                                300, 150, 0, 150, 150, 0, 150, 50}))
        << "the service line counts in quantity and sales, not in the product count";

    const QList<ProfitLossByItemReportRow> it = items(march);
    ASSERT_EQ(it.size(), 3);
    // The invoice discount of 30 and the charge of 50 are shared by each line's sales after its
    // own discount. Rice has 780 of the invoice's 1180, so it bears 30 * 780 / 1180 = 19.83 and 50
    // * 780 / 1180 = 33.05.
    EXPECT_EQ(it[0], (ProfitLossByItemReportRow{"pr-rice", "Chashi Rice", "111", "Chashi", 10, 0, 10, 800, 20, 19.83,
                                                39.83, 0, 760.17, 600, 160.17, 33.05, 127.12, 16.72, "Profit"}));
    EXPECT_EQ(it[1], (ProfitLossByItemReportRow{"pr-soap", "Soap", "333", "", 5, 0, 5, 200, 0, 0, 0, 0, 200, 150, 50, 0,
                                                50, 25, "Profit"}))
        << "no brand reads as the empty text; the service line drops out";
    // Oil takes the other 400 of 1180, which is 10.17 and 16.95, so the shares add up to 30 and 50
    // again. The shares are based on sales before the return of 200. Rows run from highest to
    // lowest net profit: 127.12, 50, 2.88.
    EXPECT_EQ(it[2], (ProfitLossByItemReportRow{"pr-oil", "Teer Oil", "222", "Teer", 2, 1, 1, 400, 0, 10.17, 10.17, 200,
                                                189.83, 170, 19.83, 16.95, 2.88, 1.52, "Profit"}));
}

TEST_F(ProfitQueriesTest, AnEmptyPeriodGivesThreeZeroLinesAndNoCostOfGoods) {
    workedMonth();
    const QList<ProfitAndLossRow> rows = statement(days(20, 21));
    // Sales, charges and returns are listed even at zero, while other income, cost of sales and
    // expense get a line only when the period has something for them.
    EXPECT_EQ(rows, (QList<ProfitAndLossRow>{line("Income", "Sales", 0),
                                             line("Additional Charges", "Delivery & Additional Charges", 0),
                                             line("Not Income", "Sales Return", 0)}));
    EXPECT_DOUBLE_EQ(netProfitOf(rows), 0);
    EXPECT_TRUE(invoices(days(20, 21)).isEmpty());
    EXPECT_TRUE(items(days(20, 21)).isEmpty());
}

// One cost-of-goods line, sales cost minus return cost, each counted once: also with returns and
// no sale in the period, and with sale lines of two businesses in the file.
TEST_F(ProfitQueriesTest, TheCostOfGoodsIsOneLineThatReturnsLowerEvenWithoutSales) {
    workedMonth();
    // Both invoices, of the 3rd and the 10th, lie outside this range, so only the return of 200
    // with its cost of 170 is left: -200 + 170 = -30.
    QList<ProfitAndLossRow> rows = statement(days(11, 13));  // the return alone
    EXPECT_EQ(costOfSalesLines(rows), (QList<ProfitAndLossRow>{line("Cost of Sales", "Cost of Goods Sold", -170)}));
    EXPECT_DOUBLE_EQ(totalSalesOf(rows), -200);
    EXPECT_DOUBLE_EQ(grossProfitOf(rows), -30) << "the returned goods' cost comes back";

    sale("s-other", "B2-001", ms(local(2026, 3, 4, 10)), {{"sd-b2", "pr-soap", 1, 150, 100}}, 0, {},
         QStringLiteral("b-2"));
    rows = statement(days(1, 14));
    // The first two invoices cost 940 + 150 = 1090 and the other business adds 100, so the result
    // is 1020. Taking the return off once per business would give 850.
    EXPECT_EQ(costOfSalesLines(rows), (QList<ProfitAndLossRow>{line("Cost of Sales", "Cost of Goods Sold", 1090 + 100 - 170)}))
        << "the return cost is subtracted once, not once per business";
}

// A sale counts in "Sales" by its money row's date and in the cost by its invoice date; the
// bounds are inclusive to the millisecond.
TEST_F(ProfitQueriesTest, BoundsAreInclusiveToTheMillisecond) {
    const uikit::DateRange day = days(5, 5);
    // The quantities 1, 2, 4 and 8 give every combination of sales a different sum, so a wrong
    // total also tells which sale was let in or left out. Only 1 + 2 = 3 is right, hence sales of
    // 120 and a cost of 90 below.
    sale("s-start", "A-START", ms(day.from), {{"l-1", "pr-soap", 1, 40, 30}});
    sale("s-end", "A-END", ms(day.to), {{"l-2", "pr-soap", 2, 40, 30}});
    sale("s-before", "A-BEFORE", ms(day.from) - 1, {{"l-3", "pr-soap", 4, 40, 30}});
    sale("s-after", "A-AFTER", ms(day.to) + 1, {{"l-4", "pr-soap", 8, 40, 30}});
    const QList<InvoiceWiseProfitLossRow> inv = invoices(day);
    ASSERT_EQ(inv.size(), 2);
    // The rows are expected in date order; sorting by invoice number would put A-END first.
    EXPECT_EQ(inv[0].invoiceNo, "A-START");
    EXPECT_EQ(inv[1].invoiceNo, "A-END");
    const QList<ProfitAndLossRow> rows = statement(day);
    EXPECT_DOUBLE_EQ(sumOfAmounts(incomeLines(rows)), 120);
    EXPECT_DOUBLE_EQ(sumOfAmounts(costOfSalesLines(rows)), 90);
    const QList<ProfitLossByItemReportRow> it = items(day);
    ASSERT_EQ(it.size(), 1);
    EXPECT_DOUBLE_EQ(it[0].soldQty, 3);
}

TEST_F(ProfitQueriesTest, AReturnAfterThePeriodLowersItsInvoiceAndAnEarlierInvoiceIsNotListed) {
    workedMonth();
    // The invoice report picks invoices by their own date and then counts their returns whatever
    // the return date, unlike the statement and the item report, which count a return in the
    // period it falls in.
    QList<InvoiceWiseProfitLossRow> inv = invoices(days(1, 10));
    const InvoiceWiseProfitLossRow* first = invoiceOf(inv, "INV-001");
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->returnQty, 1) << "returned on the 12th, after the period";
    EXPECT_DOUBLE_EQ(first->returnAmount, 200);
    EXPECT_DOUBLE_EQ(first->netSales, 950);
    inv = invoices(days(11, 14));
    EXPECT_TRUE(inv.isEmpty()) << "the return of the 12th does not bring its invoice of the 3rd";
}

TEST_F(ProfitQueriesTest, ServicesOnlyASaleWithoutLinesAndChargesTheCustomerPays) {
    // The flag after the charge amount says who bears it: false here for the customer, true for
    // MINE-001 below, where it becomes myExpense.
    sale("s-svc", "SV-001", ms(local(2026, 3, 6, 10)), {{"l-svc", "sv-fit", 2, 100, 0, 0, true}}, 0,
         {{30, false, "ac-packing"}});
    sale("s-empty", "EMPTY-001", ms(local(2026, 3, 6, 11)), {});
    sale("s-mine", "MINE-001", ms(local(2026, 3, 6, 12)), {{"l-m", "pr-soap", 1, 100, 60}}, 0, {{25, true}});
    const QList<InvoiceWiseProfitLossRow> inv = invoices(days(6, 6));
    ASSERT_EQ(inv.size(), 2) << "a sale without lines is not listed";
    const InvoiceWiseProfitLossRow* svc = invoiceOf(inv, "SV-001");
    ASSERT_TRUE(svc);
    EXPECT_DOUBLE_EQ(svc->productCount, 0);
    EXPECT_DOUBLE_EQ(svc->soldQty, 2);
    EXPECT_DOUBLE_EQ(svc->grossSales, 200);
    EXPECT_DOUBLE_EQ(svc->myExpense, 0) << "a charge the customer pays changes nothing";
    EXPECT_DOUBLE_EQ(svc->netProfit, 200);
    const InvoiceWiseProfitLossRow* mine = invoiceOf(inv, "MINE-001");
    ASSERT_TRUE(mine);
    EXPECT_DOUBLE_EQ(mine->myExpense, 25);
    // 100 in sales less 60 cost less the charge of 25 leaves 15, which is also 15 percent of the
    // 100.
    EXPECT_DOUBLE_EQ(mine->netProfit, 15);
    EXPECT_DOUBLE_EQ(mine->profitMarginPercentage, 15);
    EXPECT_TRUE(items(days(6, 6)).size() == 1) << "the service group has no product and drops out";
}

TEST_F(ProfitQueriesTest, AProductReturnedButNotSoldInThePeriodShowsANegativeNet) {
    workedMonth();
    const QList<ProfitLossByItemReportRow> it = items(days(11, 14));
    ASSERT_EQ(it.size(), 1);
    // With nothing sold, net sales are -200 and net cost is -170, so profit is -30. The margin is
    // -30 / -200 = 15 percent, so the status has to come from the sign of the profit and not from
    // the margin.
    EXPECT_EQ(it[0], (ProfitLossByItemReportRow{"pr-oil", "Teer Oil", "222", "Teer", 0, 1, -1, 0, 0, 0, 0, 200, -200,
                                                -170, -30, 0, -30, 15, "Loss"}))
        << "a loss on negative net sales shows a positive margin";
}

TEST_F(ProfitQueriesTest, ItemsOfEqualProfitAreListedByNameAndBreakEvenIsItsOwnStatus) {
    // Soap and oil each earn 10 and rice earns 0. Chashi Rice comes first by name yet is expected
    // last, which shows that profit decides the order and the name only settles ties.
    sale("s-a", "E-1", ms(local(2026, 3, 7, 10)),
         {{"l-a", "pr-soap", 1, 50, 40}, {"l-b", "pr-oil", 1, 60, 50}, {"l-c", "pr-rice", 1, 30, 30}});
    const QList<ProfitLossByItemReportRow> it = items(days(7, 7));
    ASSERT_EQ(it.size(), 3);
    EXPECT_EQ(it[0].productName, "Soap") << "equal net profit of 10: by name";
    EXPECT_EQ(it[1].productName, "Teer Oil");
    EXPECT_EQ(it[2].productName, "Chashi Rice");
    EXPECT_EQ(it[2].profitStatus, "Break Even");
    EXPECT_DOUBLE_EQ(it[2].netProfit, 0);
}

// An invoice discount over lines that net to 0 spreads nothing; charges over a net of 0 neither.
TEST_F(ProfitQueriesTest, AnInvoiceWhoseLinesNetToZeroSpreadsNothing) {
    // The line discount of 40 cancels the price of 40, so the invoice's lines total 0 and a
    // proportional share of the discount of 10 or the charge of 20 would divide by zero. Both
    // shares are expected to be 0.
    sale("s-z", "Z-1", ms(local(2026, 3, 8, 10)), {{"l-z", "pr-soap", 1, 40, 30, 40}}, 10, {{20, true}});
    const QList<ProfitLossByItemReportRow> it = items(days(8, 8));
    ASSERT_EQ(it.size(), 1);
    EXPECT_DOUBLE_EQ(it[0].invoiceDiscount, 0);
    EXPECT_DOUBLE_EQ(it[0].additionalChargeMyExpense, 0);
    // The margin is reported as 0 here although the goods still cost 30, because there are no net
    // sales to divide by.
    EXPECT_DOUBLE_EQ(it[0].profitMarginPercentage, 0) << "net sales of 0";
}
