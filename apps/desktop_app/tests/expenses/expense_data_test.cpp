/*
 * Runs the expense and expense type repositories against the fixture's database and checks their
 * answers together with the rows they leave behind. Records go in through the fixture's helpers or
 * straight through a repository, lists come back through watches whose first delivery is awaited,
 * and refusals are compared by their user text and sometimes by their log line. Many tests also
 * count the rows of the transaction table, because an expense or income and its money row are
 * meant to be written together, yet can be written or deleted apart.
 */
#include "expenses/data/expense_repository.h"
#include "expenses/data/expense_type_repository.h"

#include "expense_fixture.h"
#include "uikit/dates.h"
#include "testing/names_of.h"

using namespace expense_test;
using expenses::EntryFilter;
using expenses::EntryKind;
using expenses::ExpenseTypeOption;
using expenses::TypeKind;

namespace {

// Adds a one-time read of the watched expense types and a count by raw SQL, for checks that should
// not depend on the repository under test.
class ExpenseDataTest : public ExpenseDatabaseTest {
protected:
    std::vector<ExpenseTypeOption> expenseTypes(const QString& business = kBusiness) {
        // The callback writes into this local, so it is declared before the watch and therefore
        // destroyed after it. If no list arrives, the wait fails the test and the caller gets an
        // empty list.
        std::optional<std::vector<ExpenseTypeOption>> list;
        auto w = types->watchExpenseTypes(business, [&](const std::vector<ExpenseTypeOption>& l) { list = l; });
        EXPECT_TRUE(waitUntil([&] { return list.has_value(); }));
        return list.value_or(std::vector<ExpenseTypeOption>{});
    }
    static QStringList namesOf(const std::vector<ExpenseTypeOption>& list) { return testing_support::namesOf(list); }
    int countWhere(const QString& sql) { return int(client->select(sql).rows.at(0).at(0).toLongLong()); }
};

TEST_F(ExpenseDataTest, ExpenseTypesComeByNameCapitalsFirstWithTheGlobalOnesAndNotOtherBusinesses) {
    type("expense_types", "et-foreign", "Alien", false, "b-other");
    // Capitals sort before small letters, so "rent" comes last, and "Office Rent" precedes
    // "Others" because f comes before t. "Others" is the global type; "Alien" belongs to b-other
    // and must be missing.
    EXPECT_EQ(namesOf(expenseTypes()), (QStringList{"Office Rent", "Others", "rent"}));
}

TEST_F(ExpenseDataTest, TypeInsertsAreInsertOrIgnoreAndRefuseAnEmptyName) {
    LogCapture log;
    // The fixture already has et-rent under the name "rent", so this insert meets an existing id
    // and must leave that name alone.
    const ExpenseTypeOption existing{.id = "et-rent", .name = "Changed", .stamp = {.createdBy = kUser, .createdAt = 5}};
    ASSERT_TRUE(types->insertExpenseType(existing)) << "an existing id succeeds";
    EXPECT_EQ(namesOf(expenseTypes()), (QStringList{"Office Rent", "Others", "rent"})) << "and changes nothing";
    // The success line is logged even though the row was ignored, so it is no proof that a row was
    // written.
    EXPECT_TRUE(waitUntil([&] { return log.text().contains("ExpenseType inserted"); }));

    const auto refused =
        types->insertExpenseType({.id = "et-new", .name = "", .stamp = {.createdBy = kUser, .createdAt = 5}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failureText(), "Couldn't Create Expense Type!");
    EXPECT_TRUE(waitUntil([&] { return log.text().contains("[InvalidDataException] insertExpenseType: ") &&
                                  log.text().contains("Field is empty"); }))
        << log.text().toStdString();
    // Checked by SQL, so a row that the type list happened not to show would still be found.
    EXPECT_EQ(countWhere("SELECT COUNT(*) FROM expense_types WHERE id = 'et-new'"), 0);
}

TEST_F(ExpenseDataTest, TypeDeletesRefuseUsedAndGlobalTypesAndDeleteAnUnusedOne) {
    expense("ex-1", 10.0, 1000, "et-office");
    income("in-1", 10.0, 1000, "it-interest");
    struct Case {
        const char* why;
        TypeKind kind;
        QString id;
        // No value means that the delete is expected to succeed.
        std::optional<QString> refusal;
        int left;  // rows of that id afterwards
    };
    // The used types are not global and the global ones are not used, so each refusal has one
    // possible cause. Deleting an unknown id counts as success with nothing to remove.
    const Case cases[] = {
        {"an expense names it", TypeKind::expense, "et-office", "This type is used by saved records and can't be deleted!", 1},
        {"built in", TypeKind::expense, "et-others", "A built-in type can't be deleted!", 1},
        {"unused", TypeKind::expense, "et-rent", std::nullopt, 0},
        {"an income names it", TypeKind::income, "it-interest", "This type is used by saved records and can't be deleted!", 1},
        {"built-in income type", TypeKind::income, "it-global", "A built-in type can't be deleted!", 1},
        {"unknown id", TypeKind::income, "it-none", std::nullopt, 0},
    };
    // The cases run in order on one database. The single delete that removes a row is et-rent,
    // which no other case or record here uses.
    for (const Case& c : cases) {
        const auto result = c.kind == TypeKind::expense ? types->deleteExpenseType(c.id) : types->deleteIncomeType(c.id);
        EXPECT_EQ(result.failureOrNone(), c.refusal) << c.why;
        const QString table = c.kind == TypeKind::expense ? "expense_types" : "others_income_types";
        EXPECT_EQ(countWhere(QString("SELECT COUNT(*) FROM %1 WHERE id = '%2'").arg(table, c.id)), c.left) << c.why;
    }
}

TEST_F(ExpenseDataTest, AnExpenseWithAnEmptyKeyIsRefusedWholeWithTheInvalidDataLogLine) {
    LogCapture log;
    // The first entry has an empty type and the second an empty pay mode. The money row is built
    // from a complete entry, so the refusal can come only from the expense itself.
    for (const auto& bad : {entry("ex-1", 10.0, 1000, ""), entry("ex-1", 10.0, 1000, "et-rent", "")}) {
        const auto result = expenses->insertExpense(bad, money(entry("ex-1", 10.0, 1000), EntryKind::expense));
        EXPECT_EQ(result.failureOrNone(), QString("Couldn't Create Expense!"));
    }
    EXPECT_TRUE(waitUntil([&] { return log.text().contains("[InvalidDataException] insertExpense: ") &&
                                  log.text().contains("Field is empty"); }))
        << log.text().toStdString();
    EXPECT_EQ(count("expenses"), 0);
    EXPECT_EQ(count("transaction"), 0) << "the money row is not written either";
}

TEST_F(ExpenseDataTest, AnEditOfAnExpenseWhoseMoneyRowWasLostWritesItAgain) {
    const auto e = entry("ex-1", 80.0, 1000);
    // Without a money row the expense is stored alone, which stands in for a record whose
    // transaction was lost.
    ASSERT_TRUE(expenses->insertExpense(e, std::nullopt));
    EXPECT_EQ(count("transaction"), 0);
    auto edited = e;
    edited.amount = 90.0;
    ASSERT_TRUE(expenses->updateExpense(edited, money(edited, EntryKind::expense)));
    // The money row is found by the expense's id, its reference. Exactly one row with the new
    // amount shows that the update inserted what it could not change.
    const auto stored = repository->readTransactionsByReference("ex-1").value();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().expenses, 90.0);
    EXPECT_EQ(stored.front().cash, 90.0);
    EXPECT_EQ(expenses->readExpense("ex-1").value().amount, 90.0);
    // Nothing else has touched cash, so one payment of 90 leaves 0 - 90 = -90.
    EXPECT_EQ(balance("pm-cash"), -90.0);
}

TEST_F(ExpenseDataTest, ListsKeepTheirBoundsPayModeKindAndBusinessNewestFirst) {
    // The filter covers one local day. ex-start and ex-end lie exactly on its bounds and must be
    // listed; ex-before and ex-after lie one millisecond outside.
    const qint64 from = ms(local(2026, 3, 10));
    const qint64 to = ms(uikit::endOfDay(local(2026, 3, 10)));
    expense("ex-start", 1.0, from);
    expense("ex-end", 2.0, to);
    // One minute after the start of the day, so newest first it falls between ex-end and ex-start.
    expense("ex-bank", 3.0, from + 60000, "et-rent", "pm-bank");
    expense("ex-before", 4.0, from - 1);
    expense("ex-after", 5.0, to + 1);
    auto other = entry("ex-other", 6.0, from + 1);
    // The date is within the day, so only the business can keep this expense out of the lists
    // below.
    other.businessId = "b-other";
    ASSERT_TRUE(expenses->insertExpense(other, std::nullopt));
    struct Case {
        const char* why;
        EntryFilter filter;
        QStringList ids;
    };
    const Case cases[] = {
        {"both bounds count", {.from = from, .to = to}, {"ex-end", "ex-bank", "ex-start"}},
        {"bank only", {.from = from, .to = to, .payModeKey = QString("bank")}, {"ex-bank"}},
        {"cash, all time", {.payModeKey = QString("cash")}, {"ex-after", "ex-end", "ex-start", "ex-before"}},
    };
    for (const Case& c : cases) {
        // The generic lambda passes on the callback that firstList supplies, so the same helper
        // serves watches with different arguments.
        const auto list = firstList([&](auto onList) { return expenses->watchExpenses(kBusiness, c.filter, onList); });
        EXPECT_EQ(idsOf(list), c.ids) << c.why;
    }
    income("in-1", 7.0, from, "it-interest", "pm-bank");
    const auto incomes = firstList([&](auto onList) {
        return expenses->watchOtherIncomes(kBusiness, {.payModeKey = QString("bank")}, onList);
    });
    ASSERT_EQ(idsOf(incomes), QStringList{"in-1"});
    // The record was written with ids alone; the names of its type and pay mode are joined in by
    // the watch.
    EXPECT_EQ(incomes.front().type->name, "Interest");
    EXPECT_EQ(incomes.front().payMode->name, "Bank");
}

TEST_F(ExpenseDataTest, SaleChargesListOnlyTheShopBorneOnesWithAnOpenBalance) {
    // Three charges of 500: sac-open gets 200 and keeps 300 open, sac-full gets 200 + 300 and is
    // fully covered, and sac-theirs is not borne by the shop.
    saleCharge("sac-open", 500.0);
    saleCharge("sac-full", 500.0, true, 2000);
    saleCharge("sac-theirs", 500.0, false);
    auto part = entry("ex-1", 200.0, 1000, "et-others");
    // This id ties an expense to the charge it pays; the balances are worked out from such
    // expenses.
    part.additionalChargeId = "sac-open";
    ASSERT_TRUE(expenses->insertExpense(part, std::nullopt));
    for (const auto& [id, amount] : {std::pair{"ex-2", 200.0}, std::pair{"ex-3", 300.0}}) {
        auto cover = entry(id, amount, 1000, "et-others");
        cover.additionalChargeId = "sac-full";
        ASSERT_TRUE(expenses->insertExpense(cover, std::nullopt));
    }
    std::optional<std::vector<expenses::SaleChargeBalance>> charges;
    auto w = expenses->saleChargeExpenseBalances(kBusiness, [&](const auto& list) { charges = list; });
    ASSERT_TRUE(waitUntil([&] { return charges.has_value(); }));
    ASSERT_EQ(charges->size(), 1u) << "the covered charge and the customer's charge are not offered";
    EXPECT_EQ(charges->front(), (expenses::SaleChargeBalance{"sac-open", "Delivery", "INV-sac-open", 1000, 500.0, 200.0, 300.0}));
    // Reading by id still finds the covered charge that the list leaves out, with its own date and
    // amount and zero in the last two figures.
    EXPECT_EQ(expenses->readSaleCharge("sac-full").value(),
              (expenses::SaleChargeBalance{"sac-full", "Delivery", "INV-sac-full", 2000, 500.0, 0.0, 0.0}));
}

TEST_F(ExpenseDataTest, ReadsAndDeletesOfRecords) {
    expense("ex-1", 10.0, 1000);
    income("in-1", 20.0, 1000);
    EXPECT_EQ(expenses->readExpense("ex-none").failureOrNone(), QString("Couldn't Read Expense!"));
    EXPECT_EQ(expenses->readOtherIncome("in-1").value().type->name, "Interest");
    ASSERT_TRUE(expenses->deleteExpense("ex-1", {}));
    EXPECT_EQ(count("expenses"), 0);
    // The caller names the money rows to delete by id. With none named, the row of ex-1 stays
    // beside that of in-1, so there are two.
    EXPECT_EQ(count("transaction"), 2) << "an empty id list deletes the expense row only";
    const auto stored = repository->readTransactionsByReference("in-1").value();
    // Here the id is passed, so the income goes with its money row and just the leftover row of
    // ex-1 remains.
    ASSERT_TRUE(expenses->deleteOtherIncome("in-1", {stored.front().id}));
    EXPECT_EQ(count("others_income"), 0);
    EXPECT_EQ(count("transaction"), 1);
}

}  // namespace
