/*
 * Checks the logic behind the purchase return lists without any widgets. The first tests call the
 * filter, items text and totals functions on returns built in memory. The later ones open the
 * cubits over a database, where a saved or deleted return comes back through a watch. List
 * contents are therefore waited for, while the status and message of a delete are read straight
 * after the call.
 */
#include "purchases/state/purchase_return_list_cubits.h"

#include "purchase_return_fixture.h"
#include "testing/event_loop.h"

#include <gtest/gtest.h>

using namespace purchases;
using namespace purchases_test;

namespace {

// Builds a return that is never stored and has no lines, since the filter and the totals need only
// its number, amounts and supplier. The default supplier has a phone number to search for; passing
// nullopt leaves the supplier out.
PurchaseReturn stub(const QString& number, double total, std::optional<double> paid,
                    std::optional<parties::Party> party = supplier("su-1", "01711222333")) {
    PurchaseReturn r;
    r.id = "r-" + number;
    r.returnNo = number;
    r.totalAmount = total;
    r.totalPaid = paid;
    r.supplier = std::move(party);
    return r;
}

// Keeps the order of the list, so a comparison covers both the content and the sequence.
QStringList numbersOf(const std::vector<PurchaseReturn>& returns) {
    QStringList out;
    for (const PurchaseReturn& r : returns) out << r.returnNo;
    return out;
}

}  // namespace

TEST(PurchaseReturnListFilter, SearchesNamePhoneAndNumberAndSplitsDueFromPaid) {
    const std::vector<PurchaseReturn> all{stub("PR-1", 100, 99.5), stub("PR-2", 100, 100), stub("PR-3", 100, 120),
                                          stub("PR-4", 0, std::nullopt), stub("XY-5", 50, 0, std::nullopt)};
    // A return is due as soon as less than its total is paid, so 99.5 of 100 is due. 120 of 100
    // counts as paid, and so does a total of 0 with no paid amount. Filter and search must both
    // hold: XY-5 is due but does not match "pr".
    struct Case {
        uikit::OptionKey filter;
        QString search;
        QStringList kept;
    } cases[] = {
        {uikit::OptionKey::all, "", {"PR-1", "PR-2", "PR-3", "PR-4", "XY-5"}},
        {uikit::OptionKey::due, "", {"PR-1", "XY-5"}},
        {uikit::OptionKey::paid, "", {"PR-2", "PR-3", "PR-4"}},
        {uikit::OptionKey::all, "1222", {"PR-1", "PR-2", "PR-3", "PR-4"}},  // part of the phone
        {uikit::OptionKey::all, "supplier su", {"PR-1", "PR-2", "PR-3", "PR-4"}},
        {uikit::OptionKey::all, "xy", {"XY-5"}},  // the number, without supplier
        {uikit::OptionKey::due, "pr", {"PR-1"}},
    };
    for (const Case& c : cases) {
        QStringList kept;
        for (const PurchaseReturn& r : all)
            if (matchesPurchaseReturnFilter(r, c.filter, c.search.toLower())) kept << r.returnNo;
        EXPECT_EQ(kept, c.kept) << c.search.toStdString();
    }
}

// A line without a product is left out together with its separator. Whole quantities print as "2"
// and fractions as "1.5".
TEST(PurchaseReturnListFilter, TheItemsTextNamesEveryLineWithAProduct) {
    PurchaseReturnLine a = returnLine("a", "pl-1", 2, 100);
    a.product = product("pr-1", "un-box");
    PurchaseReturnLine b = returnLine("b", "pl-2", 1.5, 50, "pr-2");
    b.product = product("pr-2", "un-box");
    PurchaseReturnLine none = returnLine("c", "pl-2", 1, 50, "pr-2");
    EXPECT_EQ(purchaseReturnItemsText({a, none, b}), "(2 un-box) Product pr-1, (1.5 un-box) Product pr-2");
}

TEST(PurchaseReturnTotals, EachKindSumsItsAmountAndTheStatusStaysInitial) {
    const std::vector<PurchaseReturn> rows{stub("A", 100, 30), stub("B", 80, std::nullopt), stub("C", 50, 60)};
    // The totals are 100 + 80 + 50 = 230, and the paid amounts are 30 + 0 + 60 = 90, a missing one
    // counting as 0. For due, the overpaid return C brings in -10, so the sum is 70 + 80 - 10 =
    // 140.
    EXPECT_DOUBLE_EQ(totalPurchaseReturnAmount(PurchaseReturnType::all, rows), 230);
    EXPECT_DOUBLE_EQ(totalPurchaseReturnAmount(PurchaseReturnType::cash, rows), 90);
    EXPECT_DOUBLE_EQ(totalPurchaseReturnAmount(PurchaseReturnType::due, rows), 70 + 80 - 10);

    PurchaseReturnDatabase db;
    ASSERT_TRUE(db.returns.saveNewPurchaseReturn(returnDraft({returnLine("rl-1", "pl-1", 1, 100)}, {}, 40)).ok());
    // The builder dates its returns at 1'700'000'100'000 ms, in the middle of this range, so the
    // period filter lets the saved one through.
    const uikit::DateRange day{QDateTime::fromMSecsSinceEpoch(1'700'000'000'000),
                               QDateTime::fromMSecsSinceEpoch(1'700'000'200'000)};
    TotalPurchaseReturnListCubit cubit(db.returns, kShop, PurchaseReturnType::due, day, true, std::nullopt,
                                       std::nullopt, {.isRead = true});
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().returns.size() == 1; }));
    // The list has been filled by now, yet the status is still initial; code that waits for this
    // cubit has to look at the returns instead.
    EXPECT_EQ(cubit.state().status, TotalPurchaseReturnListStatus::initial);
    EXPECT_TRUE(cubit.state().permission.isRead);
    EXPECT_TRUE(cubit.state().message.isEmpty());
    // A period before the return keeps nothing; switching the period filter off brings it back.
    cubit.loadTotalPurchaseReturns({QDateTime::fromMSecsSinceEpoch(0), QDateTime::fromMSecsSinceEpoch(1000)});
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().returns.empty(); }));
    // The period of one second in 1970 is still set, so the return can only come back because the
    // period is no longer applied.
    cubit.setDateFilter(false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().returns.size() == 1; }));
    EXPECT_EQ(cubit.state().status, TotalPurchaseReturnListStatus::initial);
}

TEST(PurchaseReturnListCubit, FollowsTheWatchKeepsTheSearchAndToastsADelete) {
    PurchaseReturnDatabase db;
    ASSERT_TRUE(db.returns.saveNewPurchaseReturn(returnDraft({returnLine("rl-1", "pl-1", 1, 100)}, {}, 100)).ok());
    PurchaseReturnListCubit cubit({db.returns}, kShop);
    // Holds only until the first delivery of the watch, which is why it is checked before the
    // first wait.
    EXPECT_EQ(cubit.state().status, PurchaseReturnListStatus::loading);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().returns.size() == 1; }));
    EXPECT_EQ(cubit.state().status, PurchaseReturnListStatus::success);
    EXPECT_DOUBLE_EQ(cubit.state().shownTotal(), 100);

    // The only return is fully paid, so the due filter shows nothing and the shown total drops to
    // 0 while the list itself keeps the return.
    cubit.applyPurchaseReturnFilter(uikit::OptionKey::due, "");
    EXPECT_TRUE(cubit.state().isFiltering);
    EXPECT_TRUE(cubit.state().shownReturns().empty());
    EXPECT_DOUBLE_EQ(cubit.state().shownTotal(), 0) << "the header follows the shown list";

    // A new due return from the watch passes the active filter.
    PurchaseReturnDraft second = returnDraft({returnLine("rl-2", "pl-2", 1, 50, "pr-2")}, {}, 0);
    second.returnNo = "PR-2";
    ASSERT_TRUE(db.returns.saveNewPurchaseReturn(second).ok());
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().returns.size() == 2; }));
    // Both returns are loaded, but only the new one, with 0 of 50 paid, passes the due filter that
    // was set before it arrived.
    EXPECT_EQ(numbersOf(cubit.state().shownReturns()), QStringList{"PR-2"});

    // With all kinds and no search text there is nothing to filter, so the filtered list is
    // emptied and shownReturns gives the full list of two.
    cubit.applyPurchaseReturnFilter(uikit::OptionKey::all, "");
    EXPECT_FALSE(cubit.state().isFiltering);
    EXPECT_TRUE(cubit.state().filteredReturns.empty());
    EXPECT_EQ(cubit.state().shownReturns().size(), 2u);

    // Either return may come first. The expected message names the supplier, which is the same for
    // both.
    const PurchaseReturn doomed = db.readBack(cubit.state().returns.front().id);
    cubit.deletePurchaseReturnFromList(doomed);
    EXPECT_EQ(cubit.state().status, PurchaseReturnListStatus::success);
    EXPECT_EQ(cubit.state().message, "Supplier su-1 Delete Successfully");
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().returns.size() == 1; }));

    // A delete that cannot write says so and leaves the return.
    const PurchaseReturn last = db.readBack(cubit.state().returns.front().id);
    // Without the serial table the delete fails part of the way. The return's row must still be
    // there afterwards, and the cubit reports the failure with a message.
    db.database.sql("DROP TABLE purchase_return_product_serial");
    cubit.deletePurchaseReturnFromList(last);
    EXPECT_EQ(cubit.state().status, PurchaseReturnListStatus::failure);
    EXPECT_FALSE(cubit.state().message.isEmpty());
    EXPECT_EQ(db.database.count("purchase_returns"), 1);
}
