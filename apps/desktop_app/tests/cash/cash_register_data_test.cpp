// The counter and register repositories over a real database: the register's summing rule as a
// table of small ledgers, the counter list, the open and closed registers, and the two writes that
// refuse (a counter with an open register, a user's second open register).
#include "register_fixture.h"
#include "testing/event_loop.h"

#include "database/engine/query_rows.h"

using namespace cash;
using namespace register_test;
using testing_support::waitUntil;

namespace {

// One small ledger and the totals expected of it. A field that a case leaves out keeps its zero or
// empty default and is still compared, so a case also proves what its rows must not touch: the
// owner cash case, for one, expects no sales and no pay mode totals.
struct TotalsCase {
    const char* name;
    std::vector<Money> rows;
    // Without a value the period has no upper end. With one, the bound is inclusive: at an end of
    // 1000 a row at 1000 counts and one at 1001 does not.
    std::optional<qint64> end;  // milliseconds after the opening
    // Compared as a list, so the order matters: Bank comes before Cash when the first counted row
    // was paid through the bank. The amounts are as paid, before any change is taken off.
    std::vector<PaymentMethodTotal> methods;
    // What was paid above the invoice, for cash only: 120 on an invoice of 100 gives 20 through
    // pm-cash and 0 through pm-bank.
    double changeReturned = 0.0;
    // Counts returns of any pay mode at their full amount: 40 by bank and 25 in cash make 65,
    // although only the cash one, less its advance of 5, lowers the drawer.
    double salesReturnTotal = 0.0;
    // Owner cash in, and below it owner cash out, are taken whatever the pay mode, so 200 through
    // the bank still raises the closing amount.
    double cashInTotal = 0.0;
    double cashOutTotal = 0.0;
    // The pay mode totals less the change: 120 less 20 is 100 for the cash sale, and 120 less 0 is
    // 120 for the same sale by bank.
    double netPaymentTotal = 0.0;
    // The cash that should be in the drawer. Starting from 50, a cash sale of 100 that uses an
    // advance of 30 ends at 50 + 100 - 30 = 120. A cash return of 25 with an advance of 5 ends at
    // 50 - (25 - 5) = 30.
    double calculatedClosingAmount = 0.0;
    // Counts sales, not money rows: the last case has a sale's money without a sale behind it and
    // expects 0 orders, though its 12 is in the pay mode totals.
    qint64 totalOrders = 0;
    // Adds up the invoice amounts, not what was paid: 100 for the sale on which 120 was handed
    // over.
    double totalSales = 0.0;
};

// Opening balance 50 throughout.
const TotalsCase kTotalsCases[] = {
    {.name = "no transactions: the opening balance alone", .calculatedClosingAmount = 50.0},
    {.name = "a cash sale of 120 on an invoice of 100 gives change 20 and keeps 100 in the drawer",
     .rows = {sale("pm-cash", 120.0, 100.0)},
     .methods = {{"Cash", 120.0}},
     .changeReturned = 20.0,
     .netPaymentTotal = 100.0,
     .calculatedClosingAmount = 150.0,
     .totalOrders = 1,
     .totalSales = 100.0},
    {.name = "the same sale through the bank gives no change and no cash",
     .rows = {sale("pm-bank", 120.0, 100.0)},
     .methods = {{"Bank", 120.0}},
     .netPaymentTotal = 120.0,
     .calculatedClosingAmount = 50.0,
     .totalOrders = 1,
     .totalSales = 100.0},
    {.name = "an advance of 30 received on a cash sale of 100 brings 70 into the drawer",
     .rows = {sale("pm-cash", 100.0, 100.0, 10, 30.0)},
     .methods = {{"Cash", 100.0}},
     .netPaymentTotal = 100.0,
     .calculatedClosingAmount = 120.0,
     .totalOrders = 1,
     .totalSales = 100.0},
    {.name = "a bank sale return counts only in the returns; a cash one leaves the drawer less its advance",
     .rows = {money("sale_return", "pm-bank", 40.0), money("sale_return", "pm-cash", 25.0, 20, 5.0)},
     .salesReturnTotal = 65.0,
     .calculatedClosingAmount = 30.0},
    {.name = "owner cash in and out count whatever their pay mode",
     .rows = {money("cash_in", "pm-bank", 200.0), money("cash_out", "pm-bank", 80.0), money("cash_out", "pm-cash", 5.0)},
     .cashInTotal = 200.0,
     .cashOutTotal = 85.0,
     .calculatedClosingAmount = 165.0},
    {.name = "another user's rows, another business's and rows before the opening never count",
     .rows = {Money{.kind = "sale", .payMode = "pm-cash", .cash = 100.0, .at = 10, .user = kOtherUser,
                    .sale = std::pair(100.0, 100.0)},
              Money{.kind = "cash_in", .payMode = "pm-cash", .cash = 9.0, .at = 10, .business = kOtherBusiness},
              sale("pm-cash", 70.0, 70.0, -1), money("cash_in", "pm-cash", 1.0, 0)},
     .cashInTotal = 1.0,
     .calculatedClosingAmount = 51.0},
    {.name = "with an end, a row dated exactly at the end counts and one after it does not",
     .rows = {money("cash_in", "pm-cash", 10.0, 1000), money("cash_in", "pm-cash", 7.0, 1001)},
     .end = 1000,
     .cashInTotal = 10.0,
     .calculatedClosingAmount = 60.0},
    {.name = "pay modes in order of first appearance; purchases, expenses and incomes move the cash only",
     .rows = {sale("pm-bank", 30.0, 30.0, 1), money("payment_received", "pm-cash", 15.0, 2),
              money("payment_received", "pm-bank", 5.0, 3), money("purchase", "pm-cash", 30.0, 4, 5.0),
              money("purchase", "pm-bank", 99.0, 4), money("purchase_return", "pm-cash", 10.0, 5, 0.0, 2.0),
              money("expense", "pm-cash", 7.0, 6), money("party_payment", "pm-cash", 3.0, 7),
              money("other_income", "pm-cash", 4.0, 8), money("other_income", "pm-bank", 40.0, 8),
              money("fund_transfer", "pm-cash", 500.0, 9)},
     .methods = {{"Bank", 35.0}, {"Cash", 15.0}},
     .netPaymentTotal = 50.0,
     // 50 + 15 + 8 + 4 - 25 - 7 - 3
     .calculatedClosingAmount = 42.0,
     .totalOrders = 1,
     .totalSales = 30.0},
    {.name = "a sale without a pay mode is summed under the empty name",
     .rows = {money("sale", "", 12.0)},
     .methods = {{"", 12.0}},
     .netPaymentTotal = 12.0,
     .calculatedClosingAmount = 50.0},
};

// Googletest finds this by the argument's type, so it has to stay in the same namespace as
// TotalsCase. A failure then prints the case's name instead of the raw bytes of the struct.
void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.name; }

// Joins the register database with the case as a parameter, so a case starts from a fresh fixture
// and no ledger leaks into the next.
class RegisterTotalsTest : public RegisterDatabaseTest, public ::testing::WithParamInterface<TotalsCase> {};

// Writes the case's ledger, then asks for the totals in two ways, once by a single read and once
// by a watch, and expects the same answer from both.
TEST_P(RegisterTotalsTest, SumsTheOpeningUsersMoneyRowsOfThePeriod) {
    const TotalsCase& c = GetParam();
    int n = 0;
    // The counter goes up before it is used, so the rows get the ids t-1, t-2 and so on, unique
    // within the case.
    for (const Money& m : c.rows) write(QStringLiteral("t-%1").arg(++n), m);
    // The case holds an offset from the opening and the repository takes an instant, so 1000
    // becomes openInstant() + 1000. No end stays no end.
    const std::optional<qint64> end = c.end ? std::optional(openInstant() + *c.end) : std::nullopt;
    const auto read = registers->readRegisterTotals(kBusiness, kUser, openInstant(), 50.0, end);
    // Stops the test when the read failed, since value() below needs a result; the failure text is
    // printed.
    ASSERT_TRUE(read) << read.failureText().toStdString();
    const RegisterTotals& t = read.value();
    EXPECT_EQ(t.paymentMethodTotals, c.methods);
    EXPECT_DOUBLE_EQ(t.changeReturned, c.changeReturned);
    EXPECT_DOUBLE_EQ(t.salesReturnTotal, c.salesReturnTotal);
    EXPECT_DOUBLE_EQ(t.cashInTotal, c.cashInTotal);
    EXPECT_DOUBLE_EQ(t.cashOutTotal, c.cashOutTotal);
    EXPECT_DOUBLE_EQ(t.netPaymentTotal, c.netPaymentTotal);
    EXPECT_DOUBLE_EQ(t.openingBalance, 50.0);
    EXPECT_DOUBLE_EQ(t.calculatedClosingAmount, c.calculatedClosingAmount);
    EXPECT_EQ(t.totalOrders, c.totalOrders);
    EXPECT_DOUBLE_EQ(t.totalSales, c.totalSales);

    // The watched totals give the same value.
    std::optional<RegisterTotals> watched;
    // The target of the callback is declared before the handle w, so it is destroyed after it.
    auto w = registers->watchRegisterTotals(kBusiness, kUser, openInstant(), 50.0, end,
                                            [&](const RegisterTotals& v) { watched = v; });
    ASSERT_TRUE(waitUntil([&] { return watched.has_value(); }));
    // Compares the whole struct, so it also covers totals for which a case has no field, such as
    // the discount.
    EXPECT_EQ(*watched, t);
}

// Runs the test once for each entry of the table.
INSTANTIATE_TEST_SUITE_P(Ledgers, RegisterTotalsTest, ::testing::ValuesIn(kTotalsCases),
                         [](const ::testing::TestParamInfo<TotalsCase>& info) {
                             // Test names may hold only letters, digits and underscores, which the
                             // cases' sentences do not. The index is used instead, so the first is
                             // case0, and a case put in the middle renumbers those after it.
                             return "case" + std::to_string(info.index);
                         });

using RegisterRepositoryTest = RegisterDatabaseTest;

// Opens at 10 with no rows, then adds a sale and its money and expects the watch to report the new
// totals without being asked again.
TEST_F(RegisterRepositoryTest, TheWatchedTotalsFollowACommitAndTheSalesSummaryOfThePeriod) {
    std::vector<RegisterTotals> seen;
    // Keeps the reports in order, so back() is the latest one.
    auto w = registers->watchRegisterTotals(kBusiness, kUser, openInstant(), 10.0, std::nullopt,
                                            [&](const RegisterTotals& v) { seen.push_back(v); });
    // back() on an empty vector is undefined, so the first report must be in before anything reads
    // it.
    ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
    EXPECT_DOUBLE_EQ(seen.back().calculatedClosingAmount, 10.0);
    // The sale is written before its money. The wait below looks for the closing amount, which the
    // money row moves, and by then the sale with its discount is already there to be counted.
    testing_support::seedRows(*client, database::SaleTableData({.id = "s-d",
                                                                .createdBy = kUser,
                                                                .createdAt = openInstant() + 5,
                                                                .businessId = kBusiness,
                                                                .invoiceNo = "INV-d",
                                                                .invoiceDate = openInstant() + 5,
                                                                .discountAmount = 15.0,
                                                                .totalInvoiceAmount = 90.0,
                                                                .totalPaid = 90.0,
                                                                .isQuickSale = false,
                                                                .customerId = "walk-in",
                                                                .paymentModeId = "pm-cash"}));
    write("t-s", money("sale", "pm-cash", 90.0, 5));
    // 10 at the opening and 90 in cash make 100. These are whole numbers, so comparing doubles for
    // equality is exact here.
    ASSERT_TRUE(waitUntil([&] { return seen.back().calculatedClosingAmount == 100.0; }));
    EXPECT_EQ(seen.back().totalOrders, 1);
    EXPECT_DOUBLE_EQ(seen.back().totalSales, 90.0);
    EXPECT_DOUBLE_EQ(seen.back().totalDiscount, 15.0);
    // The stored 90 is after the 15 discount: net sales are 90, the discount not taken off again.
    EXPECT_DOUBLE_EQ(seen.back().totalNetSales, 90.0);
}

// Four counters are added out of order and one is deleted, so the list must come back as null, 1,
// 3. The registers on them show what counts as open.
TEST_F(RegisterRepositoryTest, CountersListByNumberWithNullFirstWithoutDeletedOnesAndWithTheOpener) {
    counter("c-3", 3);
    counter("c-1", 1);
    counter("c-null", std::nullopt);
    counter("c-gone", 2);
    ASSERT_TRUE(counters->deleteCashCounter("c-gone", 99));
    // The opener is the other user, whose name Karim is expected in the list below.
    registerRow("r-1", "c-3", true, openInstant(), kOtherUser);
    registerRow("r-closed", "c-1", false, 1, kUser, 10.0, 2);
    // Still marked as open, but deleted at 4, the last argument. If deleted rows were not passed
    // over, counter 1 would show as open.
    registerRow("r-deleted", "c-1", true, 3, kUser, std::nullopt, std::nullopt, 4);
    std::optional<std::vector<CashCounterStatus>> list;
    auto w = counters->watchCashCounters(kBusiness, [&](const std::vector<CashCounterStatus>& l) { list = l; });
    ASSERT_TRUE(waitUntil([&] { return list.has_value(); }));
    // An assert, because the lines below index into the list.
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].id, "c-null");
    EXPECT_EQ((*list)[1].id, "c-1");
    EXPECT_FALSE((*list)[1].hasOpenRegister) << "a closed and a deleted register leave the counter closed";
    EXPECT_EQ((*list)[2].id, "c-3");
    EXPECT_TRUE((*list)[2].hasOpenRegister);
    EXPECT_EQ((*list)[2].currentUserName, std::optional<QString>("Karim"));

    // Closing elsewhere (as through sync) is followed without any action.
    client->customStatement("UPDATE cash_register SET status = 0 WHERE id = 'r-1'");
    // The callback replaces the whole list, so the wait looks at the third counter of whichever
    // list came last.
    ASSERT_TRUE(waitUntil([&] { return !(*list)[2].hasOpenRegister; }));
    EXPECT_FALSE((*list)[2].currentUserName.has_value());
}

// Deleted registers are given the latest times on purpose: they would win both the last closing
// and the open register if they were counted.
TEST_F(RegisterRepositoryTest, OpenAndClosedRegistersIgnoreDeletedRowsAndTheLastClosingIsTheLatest) {
    counter("c-1", 1);
    // The outer value() says the read worked; the empty optional inside says there is no closing.
    // The two must not be mixed up.
    EXPECT_EQ(registers->lastClosingBalance("c-1").value(), std::nullopt) << "never closed";
    registerRow("r-old", "c-1", false, 1, kUser, 100.0, 10);
    registerRow("r-new", "c-1", false, 20, kUser, 250.0, 30);
    // Closed at 50, after r-new's 30, so ignoring the deletion would give 999 in place of 250.
    registerRow("r-deleted-closed", "c-1", false, 40, kUser, 999.0, 50, 60);
    registerRow("r-deleted-open", "c-1", true, 70, kUser, std::nullopt, std::nullopt, 80);
    EXPECT_EQ(registers->lastClosingBalance("c-1").value(), std::optional(250.0));

    // The outer optional tells whether the watch has reported at all, the inner one whether there
    // is a register. With a single optional, no report yet and no open register would look the
    // same.
    std::optional<std::optional<CashRegister>> counterOpen, userOpen;
    auto a = registers->watchCounterOpenRegister("c-1", [&](const std::optional<CashRegister>& r) { counterOpen = r; });
    auto b = registers->watchUserOpenRegister(kBusiness, kUser,
                                              [&](const std::optional<CashRegister>& r) { userOpen = r; });
    ASSERT_TRUE(waitUntil([&] { return counterOpen && userOpen; }));
    EXPECT_FALSE(counterOpen->has_value());
    EXPECT_FALSE(userOpen->has_value());

    // Two open registers of one counter (a synced race): the earliest opened.
    registerRow("r-late", "c-1", true, 500, kOtherUser);
    // Written after r-late but opened before it, at 400 against 500, so the order of writing
    // cannot give the right answer. The watch may report r-late first, which is why the next line
    // waits for the id and not just for a register.
    registerRow("r-early", "c-1", true, 400, kUser);
    ASSERT_TRUE(waitUntil([&] { return counterOpen->has_value() && (*counterOpen)->id == "r-early"; }));
    ASSERT_TRUE(waitUntil([&] { return userOpen->has_value(); }));
    EXPECT_EQ((*userOpen)->id, "r-early");
    // registerRow was given no opening balance; 50 is what it fills in.
    EXPECT_EQ((*userOpen)->openingBalance, std::optional(50.0));
}

// Follows one counter through insert, update and delete, reading the table directly after each
// step.
TEST_F(RegisterRepositoryTest, CounterWritesInsertWithANewIdUpdateAndDeleteTouchingOnlyDeletedAt) {
    // The empty id asks the insert for a new one.
    const CashCounterStatus fresh{
        .id = QString(),
        .counterNo = 7,
        .businessId = kBusiness,
        .stamp = {.createdBy = kUser, .updatedBy = kUser, .createdAt = 100, .updatedAt = 100}};
    ASSERT_TRUE(counters->insertCashCounter(fresh));
    const auto row = client->getFirstOrNull("SELECT id, counter_no FROM cash_counter");
    ASSERT_TRUE(row);
    // A UUID written with its hyphens has 32 hex digits and 4 hyphens, 36 characters.
    EXPECT_EQ(row->at(0).toString().size(), 36) << "a new UUID";
    EXPECT_EQ(row->at(1).toLongLong(), 7);
    const QString id = row->at(0).toString();

    CashCounterStatus changed = fresh;
    // The copy still has the empty id of fresh, so the stored one must be set or the update would
    // have no row to aim at.
    changed.id = id;
    changed.counterNo = 8;
    changed.stamp.updatedBy = kOtherUser;
    changed.stamp.updatedAt = 200;
    ASSERT_TRUE(counters->updateCashCounter(changed));
    // deleted_at is left out on purpose: the same query before and after the delete must then give
    // equal results.
    const QString columns = "SELECT id, created_by, updated_by, created_at, updated_at, business_id, counter_no FROM "
                            "cash_counter";
    const auto before = client->select(columns);
    EXPECT_EQ(before.rows.at(0).at(6).toLongLong(), 8);
    EXPECT_EQ(before.rows.at(0).at(2).toString(), kOtherUser);

    ASSERT_TRUE(counters->deleteCashCounter(id, 300));
    // This includes updated_at, which stays at the 200 of the update and does not take the 300 of
    // the delete.
    EXPECT_EQ(client->select(columns), before) << "nothing but deleted_at changes";
    EXPECT_EQ(client->getFirstOrNull("SELECT deleted_at FROM cash_counter")->at(0).toLongLong(), 300);
}

// Two ways to be refused: the check finds an open register, or the check itself cannot run. In
// both the counter must stay undeleted, and only the first gives a reason.
TEST_F(RegisterRepositoryTest, ACounterWithAnOpenRegisterIsNotDeletedAndABrokenCheckRefusesToo) {
    counter("c-1", 1);
    // Opened by the other user, so the refusal rests on the counter and not on who holds the
    // register.
    registerRow("r-1", "c-1", true, openInstant(), kOtherUser);
    const auto refused = counters->deleteCashCounter("c-1", 300);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failureText(), "Couldn't Delete Cash Counter! A register is open on it.");
    EXPECT_TRUE(client->getFirstOrNull("SELECT deleted_at FROM cash_counter")->at(0).isNull());

    // With the registers unreadable the check cannot run: the delete fails closed.
    database.sql("DROP TABLE cash_register");
    const auto broken = counters->deleteCashCounter("c-1", 300);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.failureText(), "Couldn't Delete Cash Counter!");
    EXPECT_TRUE(client->getFirstOrNull("SELECT deleted_at FROM cash_counter")->at(0).isNull());
}

// The limit is one open register for a user within a business. The attempts change one of these at
// a time to show that both are part of the rule.
TEST_F(RegisterRepositoryTest, ASecondOpenRegisterOfTheSameUserAndBusinessIsRefusedAtWriteTime) {
    counter("c-1", 1);
    counter("c-2", 2);
    // Leaves the id out, so the repository has to make one, and gives an empty note, so the last
    // check can tell empty from null.
    const auto opening = [](const QString& counterId, const QString& user, const QString& business) {
        return CashRegister{.cashCounterId = counterId,
                            .openingBalance = 0.0,
                            .openAt = 5,
                            .status = true,
                            .openingNote = QString(),
                            .businessId = business,
                            .stamp = {.createdBy = user, .createdAt = 5}};
    };
    ASSERT_TRUE(registers->openCashRegister(opening("c-1", kUser, kBusiness)));
    // A different counter than the first, so it is the user's open register that stands in the
    // way, not the counter's.
    const auto second = registers->openCashRegister(opening("c-2", kUser, kBusiness));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.failureText(), "You already have an active register open.");
    EXPECT_TRUE(registers->openCashRegister(opening("c-2", kOtherUser, kBusiness))) << "another user";
    // No counter c-9 was added: the write is expected to go through without one.
    EXPECT_TRUE(registers->openCashRegister(opening("c-9", kUser, kOtherBusiness))) << "another business";
    // Four attempts less the refused one, so the refusal left no row behind.
    EXPECT_EQ(count("cash_register"), 3);
    const auto row = client->getFirstOrNull(
        "SELECT id, status, updated_by, close_at, opening_note FROM cash_register WHERE cash_counter_id = 'c-1'");
    EXPECT_EQ(row->at(0).toString().size(), 36);
    EXPECT_EQ(row->at(1).toLongLong(), 1);
    // Nobody has closed the register yet, so updated_by and, below it, close_at must be null.
    EXPECT_TRUE(row->at(2).isNull());
    EXPECT_TRUE(row->at(3).isNull());
    EXPECT_FALSE(row->at(4).isNull()) << "an empty note is stored as an empty text";
}

// Two registers with different users and periods share one ledger. A report row must be summed
// over its own user and its own time from opening to closing.
TEST_F(RegisterRepositoryTest, ReportRowsAreCompletedWithTheirCalculatedClosingAmount) {
    counter("c-1", 1);
    registerRow("r-closed", "c-1", false, openInstant(), kUser, 140.0, openInstant() + 100);
    registerRow("r-open", "c-1", true, openInstant() + 200, kOtherUser);
    // At 50 it falls inside r-closed, which runs from 0 to 100, so that register comes to 50 + 100
    // = 150.
    write("t-1", money("cash_in", "pm-cash", 100.0, 50));
    write("t-2", money("cash_in", "pm-cash", 1.0, 150));  // after r-closed's end
    // The other user's row at 300 belongs to r-open, which has no end: 50 - 20 = 30.
    write("t-3", Money{.kind = "cash_out", .payMode = "pm-cash", .cash = 20.0, .at = 300, .user = kOtherUser});
    // The aliases matter, as the report row is filled by column name. The users are joined with
    // LEFT JOIN so that a register nobody has closed keeps its row.
    const auto result = client->select(
        "SELECT r.id, r.cash_counter_id, c.counter_no, r.created_by AS opening_user_id, "
        "o.user_name AS opening_user_name, r.updated_by AS closing_user_id, cu.user_name AS closing_user_name, "
        "r.open_at, r.close_at, r.opening_balance, r.closing_balance, r.status, r.opening_note, r.closing_note "
        "FROM cash_register r JOIN cash_counter c ON c.id = r.cash_counter_id "
        "LEFT JOIN users o ON o.id = r.created_by LEFT JOIN users cu ON cu.id = r.updated_by ORDER BY r.open_at");
    const auto rows = registers->withCalculatedClosingAmounts(kBusiness, result);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows.value().size(), 2u);
    const CashRegisterReportRow& closed = rows.value()[0];
    EXPECT_FALSE(closed.isOpen);
    EXPECT_EQ(closed.counterNo, std::optional<qint64>(1));
    EXPECT_EQ(closed.openingUserName, "Rahim");
    EXPECT_EQ(closed.closingUserName, std::optional<QString>("Rahim"));
    // This is the worked out amount; the 140 counted at the closing does not enter into it.
    EXPECT_DOUBLE_EQ(closed.calculatedClosingAmount, 150.0);
    const CashRegisterReportRow& open = rows.value()[1];
    EXPECT_TRUE(open.isOpen);
    EXPECT_EQ(open.closeAt, std::nullopt);
    EXPECT_DOUBLE_EQ(open.calculatedClosingAmount, 30.0);

    database::engine::QueryResult nullStatus;
    // Only three columns are present, so the mapping must also cope with the others being absent.
    // A null status reads as not open, and a null user name as an empty text.
    nullStatus.columns = QStringList{"id", "status", "opening_user_name"};
    nullStatus.rows = {{QString("x"), QVariant(), QVariant()}};
    EXPECT_FALSE(cashRegisterReportRowFromRow(nullStatus, 0).isOpen);
    EXPECT_EQ(cashRegisterReportRowFromRow(nullStatus, 0).openingUserName, QString());
}

}  // namespace
