/*
 * Runs the payment and balance list cubits against a real local database filled through
 * PaymentLedger. A cubit starts loading when it is constructed and its result arrives through the
 * event loop, so the tests wait for the expected state before they read from it. Searches, deletes
 * and permission flags are then checked directly on that state. Expected lists are compared by id
 * and in order, so sorting is tested along with filtering.
 */
#include "parties/state/payment_list_cubits.h"

#include "payment_fixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace parties;
using namespace payment_test;

namespace {

class PaymentListsTest : public ::testing::Test {
protected:
    // The first right opens the payment_receive menu for writing and the second withholds
    // party_payment, which the balance list test checks through isWrite.
    PaymentListsTest() { ledger.grant(true, false); }
    static qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }
    // Reduces payments to their ids in list order, so one comparison covers membership, sorting
    // and duplicates.
    static QStringList ids(const std::vector<PartyPayment>& list) {
        QStringList out;
        for (const auto& p : list) out << p.id;
        return out;
    }
    // Must stay declared before menus, which is built from this ledger's database client; members
    // are initialized in declaration order and destroyed in reverse.
    PaymentLedger ledger;
    core::MenuRepository menus{*ledger.database.client};
};

// Four payments separate the filters: a and b are received within the default period, c has the
// other type and old lies outside the period. Only a and b may count, giving 100 + 50 = 150.
TEST_F(PaymentListsTest, TheListShowsItsTypeOfThePeriodAndItsTotalIgnoresTheSearch) {
    PartyPayment a = PaymentLedger::payment("a", PaymentType::received, now() - 1000, 100);
    a.invoiceNo = "RC-ABC";
    ledger.store(a);
    ledger.store(PaymentLedger::payment("b", PaymentType::received, now() - 500, 50, "cu-1"));
    ledger.store(PaymentLedger::payment("c", PaymentType::party, now() - 500, 70, "su-1"));
    // 400 days are 34,560,000,000 ms, more than a 32-bit int can hold, so the LL suffix makes the
    // multiplication 64-bit.
    ledger.store(PaymentLedger::payment("old", PaymentType::received, now() - 400LL * 86400000, 9));

    PaymentListCubit list(ledger.payments, ledger.transactions, kBusiness, PaymentType::received);
    // No event has been served since construction, so the first result cannot have arrived yet.
    EXPECT_EQ(list.state().status, PaymentListStatus::loading);
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.state().status == PaymentListStatus::initial; }));
    // Newest first: b is dated 500 ms before now and a 1000 ms before.
    EXPECT_EQ(ids(list.state().payments), (QStringList{"b", "a"}));
    EXPECT_EQ(list.state().total(), 150);

    list.searchPaymentList("abc");
    EXPECT_EQ(ids(list.state().shown()), QStringList{"a"}) << "by invoice number, whatever the case";
    list.searchPaymentList("KARIM");
    EXPECT_EQ(ids(list.state().shown()), (QStringList{"b", "a"})) << "by the party's name";
    // This text occurs in a's "RC-ABC". A total taken over the search result instead of the loaded
    // period could not stay at 150.
    list.searchPaymentList("RC-");
    EXPECT_EQ(list.state().total(), 150) << "the total is the whole period's";
    // An empty text ends the search rather than matching nothing, and the full list comes back
    // without a reload.
    list.searchPaymentList("");
    EXPECT_FALSE(list.state().isSearching);
    EXPECT_EQ(ids(list.state().shown()), (QStringList{"b", "a"}));

    // A custom range ending on a day keeps what is dated at its last millisecond.
    const QDateTime last = QDateTime::fromMSecsSinceEpoch(now() - 400LL * 86400000);
    // The new range replaces the default one, so a and b drop out. Because last comes from a later
    // call to now() than the date of old, it can fall just past midnight; starting one day earlier
    // keeps old inside even then.
    list.loadPaymentList({last.addDays(-1), uikit::endOfDay(last)});
    ASSERT_TRUE(testing_support::waitUntil([&] { return ids(list.state().payments) == QStringList{"old"}; }));
}

// Covers both ends of a delete: a success that must also undo the linked installment, and a
// database refusal that must leave the row and still take the cubit out of loading.
TEST_F(PaymentListsTest, DeletingFromTheListUncollectsTheInstallmentAndAFailureEndsTheLoading) {
    ledger.seedSaleWithPlan();
    // Marks the installment collected by hand, so that the later check of collected("in-1") can
    // only turn false through the delete.
    ledger.database.sql("UPDATE \"sale_installment\" SET \"is_collected\" = 1 WHERE \"id\" = 'in-1'");
    PartyPayment receipt = PaymentLedger::payment("rc-1", PaymentType::received, now() - 1000, 100);
    receipt.saleInstallmentId = QStringLiteral("in-1");
    ledger.store(receipt);
    ledger.store(PaymentLedger::payment("b", PaymentType::received, now() - 500, 50));
    PaymentListCubit list(ledger.payments, ledger.transactions, kBusiness, PaymentType::received);
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.state().payments.size() == 2; }));
    // Index 1 is the older payment, rc-1, because the list is sorted newest first.
    const PartyPayment shown = list.state().payments[1];
    // Only saleInstallmentId was set on the stored receipt; the installment itself is filled in
    // when the list is read, and the delete receives it as part of this payment.
    ASSERT_TRUE(shown.saleInstallment);
    list.deletePaymentFromList(shown);
    // Read without waiting: the delete has finished and set its message by the time the call
    // returns. The shorter list arrives later through the event loop and sets the status back to
    // initial.
    EXPECT_EQ(list.state().status, PaymentListStatus::success);
    EXPECT_EQ(list.state().message, "PV-rc-1 Delete Successfully");
    EXPECT_FALSE(ledger.collected("in-1"));
    EXPECT_TRUE(ledger.moneyOf("rc-1").empty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.state().payments.size() == 1; }));
    EXPECT_EQ(list.state().status, PaymentListStatus::initial);

    // RAISE(ABORT) makes SQLite fail the DELETE statement and undo its changes, which gives a real
    // database error without a mock.
    ledger.database.sql(
        "CREATE TRIGGER refuse_payment_delete BEFORE DELETE ON \"party_receive_payments\" "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // After the first delete the one payment left is b, so index 0 is b and its row must still be
    // counted below.
    list.deletePaymentFromList(list.state().payments[0]);
    EXPECT_NE(list.state().status, PaymentListStatus::loading);
    EXPECT_TRUE(list.state().failed);
    EXPECT_EQ(list.state().message, "Couldn't Delete Payment!");
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 1);
}

TEST_F(PaymentListsTest, ThePartiesWithABalanceAreInTheirOwnListOnly) {
    // Equal amounts on both sides, 100 and 100, cancel to a balance of zero, so this party belongs
    // in neither list.
    ledger.summary("zero", 100, 100);
    // The party needs its own row as well; otherwise it could be absent merely because there is no
    // party to show, and not because of its balance.
    testing_support::seedRows(*ledger.database.client, PaymentLedger::partyRow("zero", "Zero", "pt-customer"));
    // A customer with an empty address must still be listed, as the receivable row checked below
    // shows.
    ledger.database.sql("UPDATE \"parties\" SET \"address\" = '' WHERE \"id\" = 'cu-1'");
    TotalReceivableListCubit receivable(ledger.parties, menus, {kUser, kBusiness});
    TotalPayableListCubit payable(ledger.parties, menus, {kUser, kBusiness});
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return receivable.state().status == TotalBalanceListStatus::initial &&
               payable.state().status == TotalBalanceListStatus::initial;
    }));
    // The rows as the table reads them.
    const std::vector<Party> receivables = receivable.readRows(0, 100);
    const std::vector<Party> payables = payable.readRows(0, 100);
    ASSERT_EQ(receivables.size(), 1);
    // The count comes from the state's summary while the rows are read separately through
    // readRows, so both are checked to agree.
    EXPECT_EQ(receivable.state().summary.count, 1);
    EXPECT_EQ(receivables[0].id, "cu-1");
    // The flag picks the side to total: true for receivable here, false for payable below.
    EXPECT_EQ(receivable.state().total(true), 250);
    ASSERT_EQ(payables.size(), 1);
    EXPECT_EQ(payable.state().summary.count, 1);
    EXPECT_EQ(payables[0].id, "su-1");
    EXPECT_EQ(payable.state().total(false), 250);
    EXPECT_TRUE(receivable.state().permission.isWrite) << "the payment_receive menu";
    EXPECT_FALSE(payable.state().permission.isWrite) << "the party_payment menu";
}

TEST_F(PaymentListsTest, TheTotalPaymentListCoversAllDatesWithoutScopeAndFiltersPartyAndPayMode) {
    // Dated one second after the epoch, so this payment appears only if no default period is
    // applied.
    ledger.store(PaymentLedger::payment("a", PaymentType::received, 1000, 100));
    ledger.store(PaymentLedger::payment("b", PaymentType::received, now(), 50, "cu-1", "pm-bank"));
    PartyPayment negative = PaymentLedger::payment("n", PaymentType::received, 2000, -30, "su-1");
    ledger.store(negative);
    // The three empty options leave date range, party and pay mode open, so payments of both
    // parties and both pay modes are loaded.
    TotalPaymentCubit all(ledger.payments, menus, {kUser, kBusiness}, PaymentType::received, std::nullopt,
                          std::nullopt, std::nullopt);
    ASSERT_TRUE(testing_support::waitUntil([&] { return all.state().payments.size() == 3; }));
    EXPECT_FALSE(all.state().dateWiseFilter);
    // 100 + 50 - 30 = 120: the negative payment lowers the total instead of being dropped or
    // counted as positive.
    EXPECT_EQ(all.state().total(), 120) << "signed";
    // With the filter on, the state's own date range applies: b, dated now, falls inside it, while
    // a and n, dated 1000 and 2000 ms after the epoch, fall out.
    all.setDateWiseFilter(true);
    all.loadTotalPayments(all.state().dateRange);
    ASSERT_TRUE(testing_support::waitUntil([&] { return ids(all.state().payments) == QStringList{"b"}; }));

    // Only a meets all three conditions, at 1000 ms within 0 to 1500. b fails on date and pay
    // mode, n on date and party.
    TotalPaymentCubit scoped(ledger.payments, menus, {kUser, kBusiness}, PaymentType::received,
                             uikit::DateRange{QDateTime::fromMSecsSinceEpoch(0), QDateTime::fromMSecsSinceEpoch(1500)},
                             QStringLiteral("cu-1"), QStringLiteral("cash"));
    // A range given at construction switches the date filter on at once, before a payment has been
    // loaded.
    EXPECT_TRUE(scoped.state().dateWiseFilter);
    ASSERT_TRUE(testing_support::waitUntil([&] { return ids(scoped.state().payments) == QStringList{"a"}; }));
    EXPECT_TRUE(scoped.state().permission.isRead);
}

TEST_F(PaymentListsTest, TheDetailsFollowThePaymentAndKeepItsLastViewOnceDeleted) {
    ledger.store(PaymentLedger::payment("a", PaymentType::received, 1000, 100));
    PartyPayment other = PaymentLedger::payment("b", PaymentType::received, 1000, 100);
    // No user row exists for this id, so the lookup has no name to return for the second payment.
    other.stamp.createdBy = "user-without-row";
    ledger.store(other);
    PaymentDetailsCubit details(ledger.payments, kBusiness, "a", userBusinessNameLookup(*ledger.database.client));
    ASSERT_TRUE(testing_support::waitUntil([&] { return details.state().status == PaymentDetailsStatus::success; }));
    EXPECT_EQ(details.state().payment->createdByName, "Selim");
    // Deletes through the repository and not the cubit, so the open details can learn of it only
    // by following the database.
    ASSERT_TRUE(ledger.payments.deletePayment("a", std::nullopt, {"tx-a"}).ok());
    ASSERT_TRUE(testing_support::waitUntil([&] { return details.state().status == PaymentDetailsStatus::failure; }));
    // The failure status comes with the last payment still in place, so a screen can keep showing
    // what was deleted. An id that was not found at all, tested at the end, leaves payment empty.
    ASSERT_TRUE(details.state().payment);
    EXPECT_EQ(details.state().payment->id, "a");

    PaymentDetailsCubit nameless(ledger.payments, kBusiness, "b", userBusinessNameLookup(*ledger.database.client));
    ASSERT_TRUE(testing_support::waitUntil([&] { return nameless.state().status == PaymentDetailsStatus::success; }));
    // An unknown creator gives an empty name and does not turn the loading into a failure.
    EXPECT_EQ(nameless.state().payment->createdByName, "");
    PaymentDetailsCubit missing(ledger.payments, kBusiness, "none", userBusinessNameLookup(*ledger.database.client));
    ASSERT_TRUE(testing_support::waitUntil([&] { return missing.state().status == PaymentDetailsStatus::failure; }));
    EXPECT_FALSE(missing.state().payment);
}

}  // namespace
