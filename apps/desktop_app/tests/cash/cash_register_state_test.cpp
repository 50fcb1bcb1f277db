// The state objects of the cash counters, the start register dialog and the current register, over
// a real database and a pinned clock; and the figures of the register details.
#include "cash/state/cash_register_cubits.h"

#include "register_fixture.h"
#include "testing/event_loop.h"

using namespace cash;
using namespace register_test;
using testing_support::waitUntil;

namespace {

// One hour, in milliseconds, after the fixture's opening instant. A time stamped by the cubits
// therefore differs from the open time of the rows seeded with openInstant().
const qint64 kNow = openInstant() + 3600 * 1000;
// Gives the same instant at every call, so stored times can be compared for equality instead of
// within a tolerance.
RegisterClock pinnedClock() {
    return [] { return kNow; };
}

// Runs the parser and the validator over the same texts. In each row exactly one of number and
// problem is set, so the two functions must agree on what is valid.
TEST(CounterNumber, IsAWholeNumberOfSixtyFourBits) {
    struct Case {
        const char* text;
        std::optional<qint64> number;
        // nullptr stands for a valid text.
        const char* problem;
    };
    // The two nineteen-digit rows sit on either side of the qint64 limit: 9223372036854775807 is
    // taken, and one more is refused instead of wrapping to a negative number. Spaces around the
    // digits are dropped, so " 7 " gives 7, but a sign is refused even in "+1".
    const Case cases[] = {
        {"", std::nullopt, "Counter number is required."},
        {"   ", std::nullopt, "Counter number is required."},
        {"12", 12, nullptr},
        {" 7 ", 7, nullptr},
        {"0", 0, nullptr},
        {"9223372036854775807", std::numeric_limits<qint64>::max(), nullptr},
        {"9223372036854775808", std::nullopt, "Enter a valid whole number."},
        {"99999999999999999999999", std::nullopt, "Enter a valid whole number."},
        {"1.5", std::nullopt, "Enter a valid whole number."},
        {"-1", std::nullopt, "Enter a valid whole number."},
        {"+1", std::nullopt, "Enter a valid whole number."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseCounterNumber(c.text), c.number) << c.text;
        const std::optional<QString> problem = counterNumberProblem(c.text);
        // The null pointer has to become std::nullopt by hand. A QString built from it would give
        // an optional that holds a value, and the valid rows would fail.
        EXPECT_EQ(problem, c.problem ? std::optional<QString>(c.problem) : std::nullopt) << c.text;
    }
}

TEST(RegisterDetails, DifferenceOnlyWhenClosedAverageOverTotalSalesAndNotesOnlyWhenGiven) {
    RegisterTotals totals;
    totals.calculatedClosingAmount = 140.0;
    totals.totalOrders = 4;
    totals.totalSales = 200.0;
    totals.totalNetSales = 160.0;
    CashRegisterReportRow open{.isOpen = true, .openingNote = QString(), .calculatedClosingAmount = 140.0};
    // An open register has not been counted yet, so its 0.0 must not be read as counted cash.
    // Doing so would show a difference of 0 - 140 = -140.
    open.closingBalance = 0.0;
    const RegisterDetailsFigures a = registerDetailsFigures(open, totals);
    // An optional counts as true whenever it holds a value, so a figure that is present but 0.0
    // would fail here too.
    EXPECT_FALSE(a.physicalClosingBalance || a.difference);
    // 200.0 over 4 orders gives 50.0, where the net sales of 160.0 would give 40.0.
    EXPECT_DOUBLE_EQ(a.averageBillValue, 50.0) << "total sales, not net sales, over the orders";
    EXPECT_FALSE(a.openingNote) << "an empty note has no row";

    CashRegisterReportRow closed{.closingBalance = 130.0, .isOpen = false, .closingNote = QString("short"),
                                 .calculatedClosingAmount = 140.0};
    RegisterDetailsFigures b = registerDetailsFigures(closed, totals);
    EXPECT_EQ(b.physicalClosingBalance, std::optional(130.0));
    // Counted minus calculated: 130 - 140 = -10, so a negative difference means money is missing
    // from the drawer.
    EXPECT_EQ(b.difference, std::optional(-10.0));
    EXPECT_EQ(b.closingNote, std::optional<QString>("short"));
    closed.closingBalance = 140.0;
    // A closed register that balances has a difference of 0.0 that is present, unlike the open
    // one, which has none.
    EXPECT_EQ(registerDetailsFigures(closed, totals).difference, std::optional(0.0));
    // Without orders the average is set to 0.0, as dividing 200.0 by zero orders would give
    // infinity.
    totals.totalOrders = 0;
    EXPECT_DOUBLE_EQ(registerDetailsFigures(closed, totals).averageBillValue, 0.0);
}

class RegisterStateTest : public RegisterDatabaseTest {
protected:
    // Reads the counters once through the watch: the callback fills the local list while waitUntil
    // waits for it. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value; after a timeout the caller gets an empty list.
    std::vector<CashCounterStatus> listed() {
        std::optional<std::vector<CashCounterStatus>> list;
        auto w = counters->watchCashCounters(kBusiness, [&](const std::vector<CashCounterStatus>& l) { list = l; });
        EXPECT_TRUE(waitUntil([&] { return list.has_value(); }));
        return list.value_or(std::vector<CashCounterStatus>{});
    }
};

TEST_F(RegisterStateTest, TheListFollowsTheCountersAndEachDeletionShowsItsMessage) {
    counter("c-1", 1);
    counter("c-2", 2);
    counter("c-3", 3);
    // The open register makes c-3 the one counter that cannot be deleted.
    registerRow("r-3", "c-3", true, openInstant());
    CashCounterListCubit cubit(*counters, kBusiness, pinnedClock());
    ASSERT_TRUE(waitUntil([&] { return cubit.state().counters.size() == 3; }));
    EXPECT_EQ(cubit.state().status, CashCounterListStatus::success);
    QStringList messages;
    // Subscribed after the first load, so the recorded messages begin with the deletions. Each
    // deletion emits a cleared message and then its result.
    auto s = cubit.subscribe([&](const CashCounterListState& st) { messages << st.message; });
    cubit.deleteCounter(cubit.state().counters[0]);
    // Index 1 is still c-2 because the watched list has not been renewed between the two calls. In
    // a renewed list of c-2 and c-3 it would be c-3, whose deletion is refused.
    cubit.deleteCounter(cubit.state().counters[1]);
    EXPECT_EQ(messages.mid(0, 4), (QStringList{"", "Counter deleted successfully", "", "Counter deleted successfully"}));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().counters.size() == 1; }));
    EXPECT_EQ(cubit.state().message, "Counter deleted successfully") << "the new list keeps the message";
    // Deleting keeps the row and stamps deleted_at from the cubit's clock.
    EXPECT_EQ(client->getFirstOrNull("SELECT deleted_at FROM cash_counter WHERE id = 'c-1'")->at(0).toLongLong(), kNow);

    cubit.deleteCounter(cubit.state().counters[0]);
    EXPECT_EQ(cubit.state().status, CashCounterListStatus::failure);
    EXPECT_EQ(cubit.state().message, "Couldn't Delete Cash Counter! A register is open on it.");
}

TEST_F(RegisterStateTest, TheEntryAddsWithTheSessionAndRenumbersKeepingTheRest) {
    CashCounterEntryCubit entry(*counters, kUser, kBusiness, pinnedClock());
    entry.addCounter(5);
    EXPECT_EQ(entry.state(), (CashCounterEntryState{CashCounterEntryStatus::success, "Counter added successfully"}));
    std::vector<CashCounterStatus> list = listed();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].counterNo, std::optional<qint64>(5));
    EXPECT_EQ(list[0].stamp.createdBy, kUser);
    EXPECT_EQ(list[0].stamp.createdAt, kNow);
    EXPECT_EQ(list[0].businessId, kBusiness);

    // A different user and a clock 10 ms later make the update stamps distinguishable from the
    // creation stamps.
    CashCounterEntryCubit edit(*counters, kOtherUser, kBusiness, [] { return kNow + 10; });
    edit.updateCounter(list[0], 6);
    EXPECT_EQ(edit.state().message, "Counter updated successfully");
    // The earlier list is a copy and does not change with the database, so it is read again.
    list = listed();
    EXPECT_EQ(list[0].counterNo, std::optional<qint64>(6));
    EXPECT_EQ(list[0].stamp.updatedBy, std::optional(kOtherUser));
    EXPECT_EQ(list[0].stamp.updatedAt, std::optional(kNow + 10));
    EXPECT_EQ(list[0].stamp.createdAt, kNow);
}

TEST_F(RegisterStateTest, StartOffersFreeCountersSuggestsTheLastClosingAndOpensOneRegister) {
    counter("c-1", 1);
    counter("c-2", 2);
    // The closed register on c-1 leaves that counter free and supplies the 250.0 suggested below.
    registerRow("r-old", "c-1", false, 1, kUser, 250.0, 2);
    StartRegisterCubit start(*counters, *registers, kUser, kBusiness, true, std::nullopt, pinnedClock());
    ASSERT_TRUE(waitUntil([&] { return start.state().availableCounters.size() == 2; }));
    EXPECT_FALSE(start.state().userHasOpenRegister);
    start.startRegisterPressed("note", 1.0);
    EXPECT_EQ(start.state().status, StartRegisterStatus::initial) << "no counter chosen: nothing happens";

    // The counter without a closed register is chosen first, so the move from 0.0 to 250.0 shows
    // that each choice sets the suggestion anew.
    start.selectCounter(start.state().availableCounters[1]);
    EXPECT_DOUBLE_EQ(start.state().suggestedOpeningBalance, 0.0) << "never closed";
    start.selectCounter(start.state().availableCounters[0]);
    EXPECT_DOUBLE_EQ(start.state().suggestedOpeningBalance, 250.0);

    // Another user opens the second counter: it leaves the choices.
    registerRow("r-other", "c-2", true, openInstant(), kOtherUser);
    ASSERT_TRUE(waitUntil([&] { return start.state().availableCounters.size() == 1; }));
    EXPECT_EQ(start.state().availableCounters[0].id, "c-1");

    // The choice of c-1 has survived the shorter list. The balance stored is the one passed here,
    // not the suggested 250.0.
    start.startRegisterPressed(QString(), -20.0);
    EXPECT_EQ(start.state().status, StartRegisterStatus::success);
    EXPECT_EQ(start.state().message, "Register started successfully");
    const auto row = client->getFirstOrNull(
        "SELECT opening_balance, open_at, created_at, status, opening_note, created_by, business_id FROM cash_register "
        "WHERE cash_counter_id = 'c-1' AND status = 1");
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->at(0).toDouble(), -20.0) << "a negative opening balance is taken";
    EXPECT_EQ(row->at(1).toLongLong(), kNow);
    EXPECT_EQ(row->at(2).toLongLong(), kNow);
    EXPECT_EQ(row->at(3).toLongLong(), 1);
    // A null QString was passed, yet the column holds an empty text. The next check alone could
    // not tell, as a NULL column also reads as an empty string.
    EXPECT_FALSE(row->at(4).isNull());
    EXPECT_EQ(row->at(4).toString(), QString());
    EXPECT_EQ(row->at(5).toString(), kUser);
    EXPECT_EQ(row->at(6).toString(), kBusiness);

    // Now the user has one open: the badge, and no second register.
    ASSERT_TRUE(waitUntil([&] { return start.state().userHasOpenRegister; }));
    // c-1 and c-2 are both taken by now. A third, free counter lets the choice succeed, so the
    // refusal comes from the user's own open register.
    counter("c-3", 3);
    StartRegisterCubit again(*counters, *registers, kUser, kBusiness, true, std::nullopt, pinnedClock());
    ASSERT_TRUE(waitUntil([&] { return again.state().userHasOpenRegister && !again.state().availableCounters.empty(); }));
    again.selectCounter(again.state().availableCounters[0]);
    again.startRegisterPressed(QString(), 0.0);
    EXPECT_EQ(again.state().status, StartRegisterStatus::failure);
    EXPECT_EQ(again.state().message, "You already have an active register open.");
    // r-old, r-other and the register started above; the refused start added no row.
    EXPECT_EQ(count("cash_register"), 3);
}

TEST_F(RegisterStateTest, StartingFromARowChoosesThatCounterAndNeedsTheWriteRight) {
    const CashCounterStatus c = counter("c-1", 1);
    registerRow("r-old", "c-1", false, 1, kUser, 75.5, 2);
    StartRegisterCubit start(*counters, *registers, kUser, kBusiness, false, c, pinnedClock());
    // A counter handed to the constructor is chosen, with its suggestion, before any list has
    // arrived, hence no wait here.
    EXPECT_EQ(start.state().selectedCounter, std::optional(c));
    EXPECT_DOUBLE_EQ(start.state().suggestedOpeningBalance, 75.5);
    ASSERT_TRUE(waitUntil([&] { return start.state().availableCounters.size() == 1; }));
    start.startRegisterPressed(QString(), 75.5);
    EXPECT_EQ(start.state().status, StartRegisterStatus::failure);
    EXPECT_EQ(start.state().message, "You don't have edit access!");
    // Just the seeded r-old: the right is checked before anything is written.
    EXPECT_EQ(count("cash_register"), 1);
}

TEST_F(RegisterStateTest, TheCurrentRegisterFollowsTheOpenersSalesAndAnotherUserClosesIt) {
    counter("c-1", 1);
    registerRow("r-1", "c-1", true, openInstant(), kUser);
    // The register belongs to kUser while kOtherUser looks at it and closes it, so the two roles
    // can be told apart in the stored row.
    CurrentRegisterCubit current(*registers, kBusiness, "c-1", kOtherUser, pinnedClock());
    ASSERT_TRUE(waitUntil([&] { return current.state().cashRegister.has_value(); }));
    EXPECT_DOUBLE_EQ(current.state().totals.calculatedClosingAmount, 50.0);
    // The customer hands over 120 for a sale of 100, so 20 goes back and the drawer grows from 50
    // to 50 + 120 - 20 = 150.
    write("t-1", sale("pm-cash", 120.0, 100.0));
    ASSERT_TRUE(waitUntil([&] { return current.state().totals.calculatedClosingAmount == 150.0; }));
    EXPECT_DOUBLE_EQ(current.state().totals.changeReturned, 20.0);
    write("t-2", Money{.kind = "cash_in", .payMode = "pm-cash", .cash = 500.0, .at = 20, .user = kOtherUser});
    EXPECT_EQ(current.state().status, CurrentRegisterStatus::initial);

    current.closeRegisterPressed("counted", 165.0);
    EXPECT_EQ(current.state().status, CurrentRegisterStatus::closed);
    EXPECT_EQ(current.state().message, "Register closed successfully");
    ASSERT_TRUE(current.state().cashRegister);
    EXPECT_EQ(current.state().cashRegister->status, std::optional(false));
    // created_by and open_at are read as well, to show that closing leaves the opener and the
    // opening time alone.
    const auto row = client->getFirstOrNull(
        "SELECT status, closing_balance, close_at, updated_at, updated_by, closing_note, created_by, open_at FROM "
        "cash_register WHERE id = 'r-1'");
    EXPECT_EQ(row->at(0).toLongLong(), 0);
    EXPECT_DOUBLE_EQ(row->at(1).toDouble(), 165.0);
    EXPECT_EQ(row->at(2).toLongLong(), kNow);
    EXPECT_EQ(row->at(3).toLongLong(), kNow);
    EXPECT_EQ(row->at(4).toString(), kOtherUser) << "the closing user";
    EXPECT_EQ(row->at(5).toString(), "counted");
    EXPECT_EQ(row->at(6).toString(), kUser);
    EXPECT_EQ(row->at(7).toLongLong(), openInstant());

    // The counter's stream then yields nothing: the closed register stays, the totals go to zero.
    ASSERT_TRUE(waitUntil([&] { return current.state().totals == RegisterTotals{}; }));
    EXPECT_EQ(current.state().cashRegister->id, "r-1");

    // A second press, and a close from a copy still showing it open, leave the first count as it is.
    current.closeRegisterPressed("again", 999.0);
    EXPECT_EQ(current.state().status, CurrentRegisterStatus::closed);
    // This goes past the cubit to the repository with a copy that claims to be open. The refusal
    // must therefore rest on the stored row, not on the status passed in.
    CashRegister stale = *current.state().cashRegister;
    stale.status = true;
    stale.closingBalance = 999.0;
    stale.closingNote = QStringLiteral("stale");
    const auto refused = registers->closeCashRegister("r-1", stale);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failureText(), "Couldn't Close Register!");
    const auto kept = client->getFirstOrNull("SELECT closing_balance, closing_note FROM cash_register WHERE id = 'r-1'");
    EXPECT_DOUBLE_EQ(kept->at(0).toDouble(), 165.0);
    EXPECT_EQ(kept->at(1).toString(), "counted");
}

}  // namespace
