/*
 * Drives the cubits behind the expense and income forms, the lists and the details page against
 * the fixture's database, with file handling replaced by fakes. A test typically writes its
 * records, builds a cubit and waits until the watched data has reached the state; only then does
 * it change fields, save, search or delete. It then checks the state and the stored rows together.
 * The waits matter, because both the first data and the outcome of a save can arrive later than
 * the call that asked for them.
 */
#include "expenses/state/expense_entry_cubits.h"
#include "expenses/state/expense_list_cubits.h"
#include "expenses/state/expense_type_cubits.h"

#include "expense_fixture.h"
#include "testing/ready_future.h"

#include <QFutureInterface>
#include <QPromise>

using namespace expense_test;
using namespace expenses;

namespace {

using testing_support::ready;

// Holds the fakes and what they recorded. The lambdas made by files() capture this fixture, so a
// cubit given them must not outlive the test.
class ExpenseStateTest : public ExpenseDatabaseTest {
protected:
    // Files that store every picture as "img-<n>" and record what they were asked.
    EntryFiles files() {
        EntryFiles f;
        // The path is read when a picture is picked, so a test may change it after building the
        // cubit.
        f.pickImage = [this](uikit::PickSource) { return picked; };
        f.storeAttachmentChange = [this](const QString&, const QString&) {
            // Counted before the held answer is considered, so a store that is still waiting
            // counts too. The first picture is "img-1".
            ++stores;
            // With a promise set, the store stays unfinished until the test delivers a result,
            // which holds the save open. Otherwise the answer is there at once.
            if (pendingStore) return pendingStore->future();
            return ready(core::AttachmentChangeResult{std::nullopt, QString("img-%1").arg(stores)});
        };
        f.deleteAttachmentFile = [this](const QString& id) {
            // Remembers the ids so that a test can check whether a failed save cleaned up after
            // itself.
            deleted << id;
            return ready(std::optional<QString>());
        };
        f.attachmentsDirectory = "/attachments";
        return f;
    }
    EntrySession session(bool canWrite = true) const { return {kBusiness, kUser, canWrite}; }
    std::unique_ptr<ExpenseEntryCubit> expenseEntry(std::optional<ExpenseIncomeEntry> edited = std::nullopt,
                                                    bool canWrite = true) {
        auto cubit = std::make_unique<ExpenseEntryCubit>(*expenses, *types, *payModes, *repository, files(),
                                                         session(canWrite), std::move(edited));
        // The form is ready once its pay mode, types and sale charges are all in. saleCharges is
        // an optional, so an empty list counts as arrived. Choosing a type before this point would
        // find none to choose.
        EXPECT_TRUE(waitUntil([&] {
            return cubit->state().status == ExpenseEntryStatus::initial && cubit->state().selectedPayMode &&
                   !cubit->state().expenseTypes.empty() && cubit->state().saleCharges.has_value();
        }));
        return cubit;
    }
    static ExpenseTypeOption typeNamed(const std::vector<ExpenseTypeOption>& list, const QString& name) {
        for (const auto& t : list)
            if (t.name == name) return t;
        // An unknown name gives an empty option instead of a failure, so a misspelt name shows up
        // only in a later check.
        return {};
    }
    // The joined record, as the lists hand it to an edit.
    ExpenseIncomeEntry joinedExpense(const QString& id) {
        // Goes through the watch because entry() carries ids alone, while this record also has its
        // type and pay mode filled in.
        const auto list = firstList([&](auto onList) { return expenses->watchExpenses(kBusiness, {}, onList); });
        for (const auto& e : list)
            if (e.id == id) return e;
        return {};
    }
    QString picked = "/pictures/receipt.jpg";
    int stores = 0;
    QStringList deleted;
    // Set by a test that wants to hold a store open; left empty, each store finishes at once.
    std::optional<QPromise<core::AttachmentChangeResult>> pendingStore;
    cash::CashFigureRepository figures{*client};
};

TEST_F(ExpenseStateTest, ANewExpenseIsCheckedAgainstTheCashBalanceUnlessThePayModeHasAnAccount) {
    income("in-1", 100.0, ms(local(2026, 3, 1)));
    struct Case {
        double amount;
        QString payMode;
        bool saved;
    };
    // Cash holds 100: 150 is refused, while exactly 100 passes because the balance need only cover
    // the amount. The bank mode holds nothing but has an account number, so 150 passes there.
    const Case cases[] = {{150.0, "pm-cash", false}, {100.0, "pm-cash", true}, {150.0, "pm-bank", true}};
    // Every income brings a money row of its own, so the expected number of transactions starts at
    // 1.
    int written = 0, incomes = 1;
    for (const Case& c : cases) {
        auto cubit = expenseEntry();
        EXPECT_EQ(cubit->state().availableBalance, 100.0) << "the cash pay mode is chosen";
        for (const auto& m : cubit->state().payModes)
            if (m.id == c.payMode) cubit->changeExpenseEntry({.payMode = m});
        // Fields not named in a change keep their values, so the pay mode chosen just before
        // stays.
        cubit->changeExpenseEntry({.amount = c.amount, .type = typeNamed(cubit->state().expenseTypes, "rent")});
        EXPECT_EQ(cubit->hasSufficientFunds(), c.saved) << c.amount << c.payMode.toStdString();
        cubit->saveExpense(false);
        // Waits for the end of loading rather than for success, because the first case ends in a
        // refusal.
        ASSERT_TRUE(waitUntil([&] { return cubit->state().status != ExpenseEntryStatus::loading; }));
        if (c.saved) {
            ++written;
            EXPECT_EQ(cubit->state().status, ExpenseEntryStatus::success) << cubit->state().message.toStdString();
            EXPECT_EQ(cubit->state().message, "Expense add successfully");
        } else {
            EXPECT_EQ(cubit->state().message,
                      "Your account has insufficient funds. Please update your payment method.");
        }
        EXPECT_EQ(count("expenses"), written);
        EXPECT_EQ(count("transaction"), incomes + written) << "each expense has its money row";
        // Later cases start again from a balance of 100 in cash.
        if (c.saved && c.payMode == "pm-cash") {
            // The expense took the whole 100 and left 0. Just one case saves from cash, so the
            // fixed id in-2 is used once.
            income("in-2", 100.0, ms(local(2026, 3, 1)));
            ++incomes;
        }
    }
}

TEST_F(ExpenseStateTest, AnEditAddsItsOwnAmountBackOnlyOnItsOwnPayMode) {
    income("in-1", 100.0, ms(local(2026, 3, 1)));
    expense("ex-1", 80.0, ms(local(2026, 3, 2)));
    // The edit needs the joined record, as it starts with the type and pay mode of the stored
    // expense.
    auto cubit = expenseEntry(joinedExpense("ex-1"));
    EXPECT_EQ(cubit->state().availableBalance, 100.0) << "20 left in cash, plus its own 80";
    EXPECT_EQ(cubit->state().amount, 80.0);
    EXPECT_EQ(cubit->state().selectedType->name, "rent");
    cubit->changeExpenseEntry({.amount = 100.0});
    // The full 100 is allowed although 20 is left in cash: the 80 already booked is replaced, not
    // added to.
    EXPECT_TRUE(cubit->hasSufficientFunds());
    for (const auto& m : cubit->state().payModes)
        if (m.id == "pm-bank") cubit->changeExpenseEntry({.payMode = m});
    // The bank has a balance of 0. The 80 was paid in cash, so choosing the bank must not add it
    // there.
    EXPECT_EQ(cubit->state().availableBalance, 0.0) << "another pay mode gets nothing back";
}

TEST_F(ExpenseStateTest, ASaleChargeFillsItsOpenBalanceAndTheTypeOthers) {
    saleCharge("sac-1", 500.0);
    // Pays 200 of the charge in advance, so the form should offer 500 - 200 = 300.
    auto covered = entry("ex-0", 200.0, 1000, "et-others");
    covered.additionalChargeId = "sac-1";
    ASSERT_TRUE(expenses->insertExpense(covered, std::nullopt));
    // Puts enough in cash for the 300 to pass the funds check.
    income("in-1", 1000.0, 1000);
    auto cubit = expenseEntry();
    ASSERT_EQ(cubit->state().saleCharges->size(), 1u);
    cubit->changeExpenseEntry({.saleCharge = cubit->state().saleCharges->front()});
    EXPECT_EQ(cubit->state().amount, 300.0);
    // The test picks no type itself; choosing the charge sets it.
    EXPECT_EQ(cubit->state().selectedType->name, "Others");
    cubit->saveExpense(false);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == ExpenseEntryStatus::success; }));
    // The saved record must keep the link to the charge, or its open balance would not go down.
    EXPECT_EQ(cubit->entry()->additionalChargeId, QString("sac-1"));
}

TEST_F(ExpenseStateTest, ASaveWritesNothingWithoutTheRightOrTheMoneyRowsTypeAndRemovesItsStoredPicture) {
    income("in-1", 1000.0, 1000);
    struct Case {
        const char* why;
        bool canWrite;
        bool dropType;
        QString message;
        // The number of pictures stored before the save gives up, which shows how far it got.
        int stores;
    };
    // Without the write right the save stops before the picture is stored. With the type row
    // missing it stops after that, so the picture has to be removed again.
    const Case cases[] = {
        {"no write right", false, false, "You don't have edit access!", 0},
        {"the expense type row is missing", true, true, "", 1},
    };
    for (const Case& c : cases) {
        // The row is not put back, so this case has to come last.
        if (c.dropType) client->customStatement("DELETE FROM transaction_type WHERE content_key = 'expense'");
        // Both cases share the fixture, so the records of the fake files are cleared before each
        // one.
        stores = 0;
        deleted.clear();
        auto cubit = expenseEntry(std::nullopt, c.canWrite);
        cubit->changeExpenseEntry({.amount = 50.0, .type = typeNamed(cubit->state().expenseTypes, "rent")});
        cubit->pickExpenseImage(uikit::PickSource::gallery);
        EXPECT_EQ(cubit->state().attachmentPath, picked);
        cubit->saveExpense(false);
        ASSERT_TRUE(waitUntil([&] { return cubit->state().status == ExpenseEntryStatus::failure; })) << c.why;
        // An empty expected message means that the wording is left open; the check below still
        // asks for some text.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(cubit->state().message, c.message) << c.why;
        }
        EXPECT_FALSE(cubit->state().message.isEmpty()) << c.why;
        EXPECT_EQ(count("expenses"), 0) << c.why;
        EXPECT_EQ(stores, c.stores) << c.why;
        EXPECT_EQ(deleted, c.stores ? QStringList{"img-1"} : QStringList{}) << c.why << ": the stored picture goes again";
        // The form must forget the deleted picture as well, or it would go on naming a file that
        // is gone.
        EXPECT_TRUE(cubit->storedAttachment().isEmpty()) << c.why;
    }
}

TEST_F(ExpenseStateTest, ASecondPressWhileTheSaveRunsIsIgnored) {
    income("in-1", 1000.0, 1000);
    // Has to be set and started before the save, so that the store returns a future without a
    // result and the save stays in progress.
    pendingStore.emplace();
    pendingStore->start();
    auto cubit = expenseEntry();
    cubit->changeExpenseEntry({.amount = 50.0, .type = typeNamed(cubit->state().expenseTypes, "rent")});
    cubit->pickExpenseImage(uikit::PickSource::gallery);
    cubit->saveExpense(false);
    // The first save is still waiting for its picture, so this call must neither store a second
    // one nor start a second write.
    cubit->saveExpense(false);
    EXPECT_EQ(stores, 1);
    // Lets the first save finish; its expense carries the id delivered here.
    pendingStore->addResult(core::AttachmentChangeResult{std::nullopt, "img-x"});
    pendingStore->finish();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == ExpenseEntryStatus::success; }));
    EXPECT_EQ(count("expenses"), 1);
    EXPECT_EQ(cubit->entry()->attachment, QString("img-x"));
}

TEST_F(ExpenseStateTest, AnIncomeStoresAPickedDayAtMidnightAndAnEditRecreatesALostMoneyRow) {
    income("in-0", 70.0, 1000);
    OtherIncomeEntryCubit cubit(*expenses, *types, *payModes, *repository, figures, files(), session(), std::nullopt);
    // The date and fields are changed only after the types and the pay mode have arrived, because
    // the income type is taken from that list.
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().status == OtherIncomeEntryStatus::initial && cubit.state().selectedPayMode &&
               !cubit.state().incomeTypes.empty();
    }));
    EXPECT_EQ(cubit.state().cashInHand, 70.0);
    EXPECT_EQ(cubit.state().selectedPayMode->id, "pm-cash");
    cubit.pickIncomeDate(QDate(2026, 3, 4));
    cubit.updateIncomeFields({.amount = 30.0, .selectedType = cubit.state().incomeTypes.front()});
    cubit.saveIncome(false);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == OtherIncomeEntryStatus::success; }));
    EXPECT_EQ(cubit.state().message, "add successfully");
    // A picked day is stored as its local midnight, without the time at which it was picked or
    // saved.
    EXPECT_EQ(cubit.entry()->date, ms(local(2026, 3, 4)));

    // Its money row is lost (the type row arrived after the first save): the edit writes one.
    const QString id = cubit.entry()->id;
    // The table name is quoted because TRANSACTION is an SQL keyword.
    client->customStatement("DELETE FROM \"transaction\" WHERE reference_no = ?", {id});
    ExpenseIncomeEntry edited = expenses->readOtherIncome(id).value();
    OtherIncomeEntryCubit edit(*expenses, *types, *payModes, *repository, figures, files(), session(), edited);
    // The income types are not waited for, since this edit changes the amount and keeps the type
    // it came with.
    ASSERT_TRUE(waitUntil([&] { return edit.state().status == OtherIncomeEntryStatus::initial && edit.state().selectedPayMode; }));
    EXPECT_EQ(edit.state().amount, 30.0);
    edit.updateIncomeFields({.amount = 35.0});
    edit.saveIncome(true);
    ASSERT_TRUE(waitUntil([&] { return edit.state().status == OtherIncomeEntryStatus::success; }));
    const auto stored = repository->readTransactionsByReference(id).value();
    // One row, with the new 35 and not the first 30, shows that the edit wrote the lost money row
    // anew. Its type id comes from the type row the fixture added.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().othersIncome, 35.0);
    EXPECT_EQ(stored.front().transactionTypeId, "tt-other_income");
}

// An income whose date was left as the form opened is dated when it is saved, not when it opened.
TEST_F(ExpenseStateTest, AnIncomeLeftAtItsOpeningDateIsDatedWhenSaved) {
    income("in-0", 70.0, 1000);
    // 9:00 local time. The lambda captures the variable by reference, so moving it later moves the
    // cubit's time as well.
    qint64 clock = ms(local(2026, 3, 4)) + 9 * 3600 * 1000;
    OtherIncomeEntryCubit cubit(*expenses, *types, *payModes, *repository, figures, files(), session(), std::nullopt,
                                [&clock] { return clock; });
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().status == OtherIncomeEntryStatus::initial && cubit.state().selectedPayMode &&
               !cubit.state().incomeTypes.empty();
    }));
    cubit.updateIncomeFields({.amount = 30.0, .selectedType = cubit.state().incomeTypes.front()});
    // The form stays open for 25 minutes without a date being picked, so the income must be dated
    // 9:25 and not 9:00.
    clock += 25 * 60 * 1000;
    cubit.saveIncome(false);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == OtherIncomeEntryStatus::success; }));
    EXPECT_EQ(cubit.entry()->date, clock);
}

TEST_F(ExpenseStateTest, TheSearchFindsAmountTextAndFollowsEveryNewListWhileTheTotalCoversThePeriod) {
    const qint64 today = uikit::nowEpochMillis();
    // The expenses are dated now, so they fall within the period the list shows when it opens.
    expense("ex-1", 1500.0, today, "et-office", "pm-cash", "March");
    expense("ex-2", 20.0, today, "et-rent", "pm-cash", "paid in RENT");
    expense("ex-3", 7.0, today, "et-others");
    OtherExpenseListCubit cubit(*expenses, *repository, kBusiness, true);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().entries.size() == 3; }));
    struct Case {
        QString text;
        QStringList ids;
    };
    // "150" finds 1500 as part of the amount's text. "rent" finds ex-1 by its type Office Rent and
    // ex-2 whatever the case of its note. An empty search leaves no results.
    for (const Case& c : {Case{"150", {"ex-1"}}, Case{"rent", {"ex-1", "ex-2"}}, Case{"", {}}}) {
        cubit.searchExpenses(c.text);
        EXPECT_EQ(idsOf(cubit.state().searchResults), c.ids) << c.text.toStdString();
        // 1500 + 20 + 7 = 1527 for each of the searches.
        EXPECT_EQ(cubit.state().total(), 1527.0) << "the total ignores the search";
    }
    // A row deleted while searching leaves the shown list at once and cannot be deleted twice.
    cubit.searchExpenses("rent");
    // A copy, because the delete changes the list it comes from. The first row is ex-1, whose type
    // gives the message below its name.
    const ExpenseIncomeEntry first = cubit.state().shown().front();
    cubit.deleteExpenseEntry(first);
    EXPECT_EQ(cubit.state().message, "Office Rent Delete Successfully");
    // The search for "rent" still applies to the new list, so ex-2 is left and ex-3 stays hidden.
    ASSERT_TRUE(waitUntil([&] { return idsOf(cubit.state().shown()) == QStringList{"ex-2"}; }));
    EXPECT_EQ(count("transaction"), 2) << "its money row went with it";

    // This has to follow the delete above: while ex-1 existed, its type Office Rent was in use and
    // could not be deleted.
    ExpenseTypeListCubit typeList(*types, kBusiness);
    ASSERT_TRUE(waitUntil([&] { return typeList.state().types.size() == 3; }));
    typeList.searchTypes("RENT");
    // Case is ignored, so "RENT" finds both Office Rent and rent, in the order of the type list.
    ASSERT_EQ(typeList.state().searchResults.size(), 2u);
    typeList.deleteType(typeList.state().searchResults.front());
    EXPECT_EQ(typeList.state().status, TypeListStatus::success);
    // The search is kept across the update: Others still exists but does not match, so one type is
    // shown.
    ASSERT_TRUE(waitUntil([&] { return typeList.state().shown().size() == 1; }));
    EXPECT_EQ(typeList.state().shown().front().name, "rent");
}

TEST_F(ExpenseStateTest, ADeleteWithoutTheRightIsRefusedAndTheRowStays) {
    expense("ex-1", 10.0, uikit::nowEpochMillis());
    // The last argument is the right to delete. The list still loads without it.
    OtherExpenseListCubit cubit(*expenses, *repository, kBusiness, false);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().entries.size() == 1; }));
    cubit.deleteExpenseEntry(cubit.state().entries.front());
    EXPECT_EQ(cubit.state().status, EntryListStatus::failure);
    EXPECT_EQ(cubit.state().message, "You don't have delete access!");
    // The refusal must come before the write, so the row is still there.
    EXPECT_EQ(count("expenses"), 1);
}

TEST_F(ExpenseStateTest, TheTotalListFollowsItsFilterAndPayModeKind) {
    const QDateTime now = uikit::nowDateTime();
    expense("ex-cash", 10.0, ms(now));
    expense("ex-bank", 20.0, ms(now), "et-rent", "pm-bank");
    // Three days back, so it is in the list for all time but not in the one for today.
    expense("ex-old", 40.0, ms(now.addDays(-3)), "et-rent", "pm-bank");
    core::MenuRepository menus(*client);
    // No date range means all time, and the last argument limits the list to one kind of pay mode.
    TotalOtherExpenseListCubit bank(std::nullopt, *expenses, true, menus, {kUser, kBusiness}, QString("bank"));
    EXPECT_FALSE(bank.state().isDateWiseFilter);
    ASSERT_TRUE(waitUntil([&] { return idsOf(bank.state().entries) == QStringList{"ex-bank", "ex-old"}; }))
        << "all time, bank-paid only";
    // Turning the filter on narrows the open list to today without building a new cubit.
    bank.setDateWiseFilter(true);
    ASSERT_TRUE(waitUntil([&] { return idsOf(bank.state().entries) == QStringList{"ex-bank"}; })) << "today only";
    // Opened with a range, the list starts out filtered by date. Without a pay mode kind it holds
    // both of today's expenses, cash and bank, but not ex-old.
    TotalOtherExpenseListCubit all(uikit::todayDateRange(), *expenses, true, menus, {kUser, kBusiness}, std::nullopt);
    EXPECT_TRUE(all.state().isDateWiseFilter);
    ASSERT_TRUE(waitUntil([&] { return all.state().entries.size() == 2; }));
}

TEST_F(ExpenseStateTest, DetailsFollowTheExpenseAndKeepTheLastValuesWhenItIsDeleted) {
    expense("ex-1", 10.0, 1000, "et-rent", "pm-cash", "tea");
    ExpenseDetailsCubit cubit(*expenses, kBusiness, "ex-1");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == ExpenseDetailsStatus::success; }));
    EXPECT_EQ(cubit.state().entry->note, "tea");
    auto changed = entry("ex-1", 12.0, 1000, "et-rent", "pm-cash", "tea");
    // Changes the record behind the cubit's back, through the repository, so the new amount can
    // reach the page only through its watch.
    ASSERT_TRUE(expenses->updateExpense(changed, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().entry->amount == 12.0; }));
    ASSERT_TRUE(expenses->deleteExpense("ex-1", {}));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == ExpenseDetailsStatus::failure; }));
    // Asserted before it is read: the status is now failure, yet the entry must not be cleared
    // with it.
    ASSERT_TRUE(cubit.state().entry.has_value());
    EXPECT_EQ(cubit.state().entry->amount, 12.0) << "the page keeps the last values";
}

}  // namespace
