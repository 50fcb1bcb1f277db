/*
 * Drives the state objects for transfers, owner cash, cash summaries and money movements against a
 * real database. A typical test seeds rows through the repositories, builds a cubit, and waits on
 * the event loop until the watched figures reach its state. Form changes and saves without a
 * picture are checked straight after the call, while lists, summaries and anything behind a future
 * need waitUntil first. Expected balances are sums of the seeded amounts, so changing one seed
 * changes the numbers further down the same test.
 */
#include "cash/state/cash_movement_cubits.h"
#include "cash/state/cash_summary_cubits.h"
#include "cash/state/fund_transfer_cubits.h"
#include "cash/state/owner_cash_cubits.h"

#include "cash_book_fixture.h"
#include "testing/event_loop.h"
#include "testing/ready_future.h"

#include <QCoreApplication>
#include <QFutureInterface>
#include <QThread>

#include <atomic>

using namespace cash;
using namespace books;
using namespace cash_book_test;
using testing_support::waitUntil;

namespace {

using testing_support::ready;

// Builds the time in the local zone, so that the day limits below and the seeded instants follow
// the same calendar day.
QDateTime local(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
// Runs from local midnight to the end of the same day.
uikit::DateRange dayOf(int y, int m, int d) { return {local(y, m, d), uikit::endOfDay(local(y, m, d))}; }

class CashStateTest : public CashBookDatabaseTest {
protected:
    // Seeds an owner cash-in at a calendar time, converted to the epoch milliseconds the fixture
    // stores. The default pay mode is the cash drawer.
    void cashInAt(const QString& id, double amount, const QDateTime& at, const QString& payModeId = "pm-cash") {
        ownerCashIn(id, amount, at.toMSecsSinceEpoch(), payModeId);
    }
    // Passing false gives the same user without the right to write.
    CashBookSession session(bool canWrite = true) const { return {kBusiness, kUser, canWrite}; }
    // Takes the first list the watch delivers. After a timeout the test is marked as failed and
    // the list is empty, so callers can carry on without a crash.
    std::vector<settings::PayMode> payModeList() {
        std::optional<std::vector<settings::PayMode>> list;
        auto w = payModes->watchPayModes([&](const std::vector<settings::PayMode>& l) { list = l; });
        EXPECT_TRUE(waitUntil([&] { return list.has_value(); }));
        return list.value_or(std::vector<settings::PayMode>{});
    }
    // An id that is not found gives a default PayMode and no failure of its own, so a mistyped id
    // shows up later as a wrong balance or a missing mode.
    settings::PayMode payModeNamed(const QString& id) {
        for (const settings::PayMode& m : payModeList())
            if (m.id == id) return m;
        return {};
    }
    // Member initializers run before SetUp, so the base class must have client ready by the time
    // its constructor is done.
    CashFigureRepository figures{*client};
};

TEST_F(CashStateTest, CashInHandIsAllTimeUntilTheFilterIsTickedThenThePeriodWithThePreviousDay) {
    cashInAt("oc-1", 100.0, local(2026, 3, 9, 23, 59).addSecs(59).addMSecs(999));  // the last instant before
    cashInAt("oc-2", 40.0, local(2026, 3, 10, 9));
    cashInAt("oc-3", 7.0, local(2026, 3, 11, 9));
    // The range is handed over at once but has no effect yet: the first load sums all three days,
    // 100 + 40 + 7 = 147.
    CashInHandCubit cubit(figures, kBusiness, "cash", dayOf(2026, 3, 10));
    EXPECT_FALSE(cubit.state().isDateWiseFilter);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary.totalOwnerCashIn == 147.0; }));
    EXPECT_EQ(cubit.state().previousDayCash, 0.0);

    // The flag is set before the load, which then applies the range.
    cubit.setDateWiseFilter(true);
    cubit.loadCashInHand(cubit.state().dateRange);
    // Both figures are awaited in one condition, so the test cannot go on with one of them still
    // from the earlier load. The 7.0 of 11 March belongs to neither.
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().summary.totalOwnerCashIn == 40.0 && cubit.state().previousDayCash == 100.0;
    }));
    EXPECT_EQ(cubit.state().summary.balance(), 40.0);
    // The previous day ends one millisecond before the range begins, so the 100.0 at 23:59:59.999
    // counts as previous cash and no instant falls between the two.
    EXPECT_EQ(previousDayEndMs(dayOf(2026, 3, 10)), local(2026, 3, 10).toMSecsSinceEpoch() - 1);

    cubit.setDateWiseFilter(false);
    cubit.loadCashInHand(cubit.state().dateRange);
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().summary.totalOwnerCashIn == 147.0 && cubit.state().previousDayCash == 0.0;
    }));
    // Unticking the filter keeps the chosen range for the next time it is ticked.
    EXPECT_EQ(cubit.state().dateRange, dayOf(2026, 3, 10));
}

TEST_F(CashStateTest, CashInHandOfTheBankSeesTransfersIntoIt) {
    // One transfer serves both cubits. Its time lies far outside today, but without the filter it
    // still counts.
    ASSERT_TRUE(transfers->insertFundTransfer(transfer("c1", "pm-cash", "pm-bank", 500.0, 5), std::nullopt));
    CashInHandCubit bank(figures, kBusiness, "bank", std::nullopt);
    CashInHandCubit cash(figures, kBusiness, "cash", std::nullopt);
    // Seen from the bank, the money that arrives is found in bankToCash, in spite of the name;
    // balance() adds it there. The cash side has the same 500 in cashToBank and subtracts it.
    ASSERT_TRUE(waitUntil([&] { return bank.state().summary.bankToCash == 500.0; }));
    ASSERT_TRUE(waitUntil([&] { return cash.state().summary.cashToBank == 500.0; }));
    EXPECT_EQ(bank.state().summary.balance(), 500.0);
    EXPECT_EQ(cash.state().summary.balance(), -500.0);
    // Without a range the state starts with today.
    EXPECT_EQ(bank.state().dateRange, uikit::todayDateRange());
    for (const char* mode : {"cash", "bank", "mobile_banking"}) EXPECT_TRUE(isCashInHandMode(mode));
    EXPECT_FALSE(isCashInHandMode("due"));
}

TEST_F(CashStateTest, CashFlowTotalsLeaveTransfersOutAndCountADueSaleOnlyAsASale) {
    cashInAt("oc-1", 1000.0, local(2026, 3, 10, 9));
    ASSERT_TRUE(transfers->insertFundTransfer(transfer("c1", "pm-cash", "pm-bank", 500.0, 5), std::nullopt));
    // A sale entirely on credit: 300 is owed and no cash has come in.
    VoucherTransaction sale = ledger_test::transaction("s1", "tt-sale", 7, "sale-1");
    sale.paymentModeId = "pm-due";
    sale.receivable = 300.0;
    sale.cash = 0.0;
    write(sale);
    CashFlowCubit cubit(figures, kBusiness);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary.totalSaleInDue == 300.0; }));
    EXPECT_EQ(cubit.state().totalSales(), 300.0);
    // Just the owner's 1000. The 500 moved between the business's own pay modes is neither
    // received nor paid, and the 300 owed has not come in yet.
    EXPECT_EQ(cubit.state().totalReceive(), 1000.0);
    EXPECT_EQ(cubit.state().totalPaid(), 0.0);
    EXPECT_EQ(cubit.state().balance(), 1000.0);

    cubit.setDateWiseFilter(true);
    cubit.loadCashFlow(dayOf(2026, 3, 11));
    // A day without movements gives a summary equal to a fresh one, so none of the earlier figures
    // may linger.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary == CashInHandSummary{}; }));
}

TEST(TransferValidation, AmountAndPayModeRules) {
    struct Case {
        const char* text;
        bool accountNo;
        double balance;
        const char* expected;  // nullptr: valid
    };
    // The balance itself may be spent in full: 700 of 700 passes and 700.01 does not. A pay mode
    // with an account number skips the balance check, so 99999 passes against 0, but the amount
    // must still be above zero, as -5 shows.
    const Case cases[] = {{"   ", false, 100, "Amount is Required!"},
                          {"abc", false, 100, "Invalid amount!"},
                          {"0", false, 100, "Amount should be greater than 0!"},
                          {"700", false, 700, nullptr},
                          {"700.00", false, 700, nullptr},
                          {"700.01", false, 700, "Insufficient balance!"},
                          {"99999", true, 0, nullptr},
                          {"-5", true, 0, "Amount should be greater than 0!"}};
    for (const Case& c : cases) {
        // Names the text of the row in any failure below, since the loop shares its lines between
        // all rows.
        SCOPED_TRACE(c.text);
        const auto problem = validateTransferAmount(c.text, c.accountNo, c.balance);
        if (c.expected)
            EXPECT_EQ(problem, QString::fromUtf8(c.expected));
        else
            EXPECT_FALSE(problem);
    }
    // The missing mode is reported first. Two modes are then the same when they share an id, as
    // with "a" twice.
    EXPECT_EQ(validateTransferPayModes(payModeOf("a", "cash"), std::nullopt), "Payment mode is Required!");
    EXPECT_EQ(validateTransferPayModes(payModeOf("a", "cash"), payModeOf("a", "cash")), "From and To must differ");
    EXPECT_FALSE(validateTransferPayModes(payModeOf("a", "cash"), payModeOf("b", "bank")));
}

TEST(OwnerCashValidation, TheAmountIsTakenToTwoDecimalsAndOnlyCashOutIsLimited) {
    struct Case {
        const char* text;
        bool isCashIn;
        const char* expected;
    };
    // The amount is rounded before it is compared: 1000.004 becomes 1000.00 and just fits the
    // 1000.0 in hand, while 1000.01 is over. The last row shows that a cash-in has no upper limit
    // from the cash in hand.
    const Case cases[] = {{"   ", false, "Amount is Required!"},
                          {"abc", false, "Invalid amount!"},
                          {"0", true, "Amount should be greater than 0!"},
                          {"1000", false, nullptr},
                          {"1000.004", false, nullptr},
                          {"1000.01", false, "Cash out amount should be less than or equal Cash-In Hand!"},
                          {"1000000", true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto problem = ownerCashAmountValidator(c.text, c.isCashIn, 1000.0);
        if (c.expected)
            EXPECT_EQ(problem, QString::fromUtf8(c.expected));
        else
            EXPECT_FALSE(problem);
    }
}

TEST_F(CashStateTest, AnEditedTransferAddsItsOwnAmountBackToItsFromBalance) {
    ASSERT_TRUE(transfers->insertFundTransfer(transfer("c1", "pm-bkash", "pm-cash", 500.0, 5), std::nullopt));
    cashInAt("oc-1", 700.0, local(2026, 1, 1), "pm-bkash");
    // The bKash balance is now 700 - 500 = 200.
    ASSERT_EQ(balance("pm-bkash"), 200.0);
    // The same id and amount as the stored transfer, so the cubit edits a record whose 500 is
    // already taken out of the balance.
    FundTransfer edited = transfer("c1", "pm-bkash", "pm-cash", 500.0, 5);
    edited.fromPayMode = payModeNamed("pm-bkash");
    edited.toPayMode = payModeNamed("pm-cash");
    FundTransferEntryCubit cubit(*payModes, *repository, *transfers, {}, session(), edited);
    // 200 in the database plus the transfer's own 500. Without adding it back, saving the
    // unchanged transfer of 500 would be refused against a balance of 200.
    EXPECT_EQ(cubit.state().currentBalance, 700.0);
    EXPECT_FALSE(validateTransferAmount("700", settings::hasAccountNo(cubit.state().from), cubit.state().currentBalance));
    EXPECT_TRUE(validateTransferAmount("700.01", settings::hasAccountNo(cubit.state().from), cubit.state().currentBalance));

    // The amount is added back just for the pay mode the stored transfer came from. Another mode
    // shows its plain balance, and coming back to bKash gives 700 again, not 1200.
    cubit.changeFundTransferFields({.from = payModeNamed("pm-cash")});
    EXPECT_EQ(cubit.state().currentBalance, balance("pm-cash"));
    cubit.changeFundTransferFields({.from = payModeNamed("pm-bkash")});
    EXPECT_EQ(cubit.state().currentBalance, 700.0);
}

TEST_F(CashStateTest, ChoosingAFromEqualToTheToClearsTheToAndTheSaveRefusesEqualModes) {
    cashInAt("oc-1", 1000.0, local(2026, 1, 1));
    FundTransferEntryCubit cubit(*payModes, *repository, *transfers, {}, session(), std::nullopt);
    // The To is set first, so that the From chosen next collides with it.
    cubit.changeFundTransferFields({.to = payModeNamed("pm-cash")});
    cubit.changeFundTransferFields({.from = payModeNamed("pm-cash")});
    EXPECT_FALSE(cubit.state().to);
    EXPECT_EQ(cubit.state().currentBalance, 1000.0);
    cubit.changeFundTransferFields({.amount = 100.0});
    // With the To cleared, the save stops at the missing pay mode and never gets as far as
    // writing.
    cubit.saveFundTransfer(false);
    EXPECT_EQ(cubit.state().status, FundTransferEntryStatus::failure);
    EXPECT_EQ(cubit.state().message, "Payment mode is Required!");
    EXPECT_EQ(count("contra"), 0);
    // The choices arrive with the watched pay modes. Without this wait the loop below could run
    // over an empty list and pass without checking anything.
    ASSERT_TRUE(waitUntil([&] { return !cubit.state().toChoices().empty(); }));
    for (const settings::PayMode& m : cubit.state().toChoices()) EXPECT_NE(m.id, "pm-cash");
}

TEST_F(CashStateTest, ATransferSaveWritesOnceChecksTheRightAndRemovesTheImageOfAFailedWrite) {
    cashInAt("oc-1", 1000.0, local(2026, 1, 1));
    {
        FundTransferEntryCubit refused(*payModes, *repository, *transfers, {}, session(false), std::nullopt);
        // The form is complete and within the balance, so the missing right is the one reason left
        // to refuse.
        refused.changeFundTransferFields({.amount = 500.0, .from = payModeNamed("pm-cash"), .to = payModeNamed("pm-bank")});
        refused.saveFundTransfer(false);
        EXPECT_EQ(refused.state().message, "You don't have edit access!");
    }
    // A future the test finishes by hand. It holds the save between storing the image and writing
    // the transfer, which makes the loading state and the second press repeatable.
    QFutureInterface<core::AttachmentChangeResult> pending;
    pending.reportStarted();
    QStringList deleted;
    CashBookFiles files;
    files.pickImage = [](uikit::PickSource) { return QStringLiteral("/tmp/receipt.jpg"); };
    files.storeAttachmentChange = [&](const QString&, const QString&) { return pending.future(); };
    // Records the ids to be deleted and reports success at once.
    files.deleteAttachmentFile = [&](const QString& id) {
        deleted << id;
        return ready(std::optional<QString>());
    };
    FundTransferEntryCubit cubit(*payModes, *repository, *transfers, files, session(), std::nullopt);
    cubit.changeFundTransferFields({.amount = 500.0, .from = payModeNamed("pm-cash"), .to = payModeNamed("pm-bank")});
    // Picking just notes the path; the file is stored as part of the save.
    cubit.pickTransferImage(uikit::PickSource::gallery);
    EXPECT_EQ(cubit.state().imagePath, "/tmp/receipt.jpg");
    cubit.saveFundTransfer(false);
    EXPECT_EQ(cubit.state().status, FundTransferEntryStatus::loading);
    cubit.saveFundTransfer(false);  // a second press while the first runs
    // The type row of the kind has gone meanwhile: nothing is written and the image goes again.
    database.sql("UPDATE transaction_type SET content_key = 'gone' WHERE content_key = 'fund_transfer_cash_out'");
    // The result goes in before the future is finished, because the waiting save reads it on
    // completion. The write then fails on the missing transaction type.
    pending.reportResult(core::AttachmentChangeResult{std::nullopt, QStringLiteral("img-1")});
    pending.reportFinished();
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == FundTransferEntryStatus::failure; }));
    EXPECT_TRUE(cubit.state().message.contains("fund_transfer_cash_out"));
    // A single id shows two things: the stored image was removed after the failed write, and the
    // second press did not start a save of its own.
    EXPECT_EQ(deleted, QStringList{"img-1"});
    EXPECT_EQ(count("contra"), 0);

    database.sql("UPDATE transaction_type SET content_key = 'fund_transfer_cash_out' WHERE content_key = 'gone'");
    // Without a picture the save has no file work to wait for, so its success can be checked
    // directly after the call.
    cubit.removeTransferImage();
    cubit.saveFundTransfer(false);
    ASSERT_EQ(cubit.state().status, FundTransferEntryStatus::success);
    EXPECT_EQ(cubit.state().message, "add successfully");
    EXPECT_EQ(count("contra"), 1);
    // 1000 - 500: the amount left the drawer once, although save was pressed three times on this
    // form.
    EXPECT_EQ(balance("pm-cash"), 500.0);
    ASSERT_TRUE(cubit.entry());
    EXPECT_EQ(cubit.entry()->attachment, QString());
}

TEST_F(CashStateTest, TheTransferListCountsTheDaysTransfersAndFollowsADelete) {
    const qint64 now = uikit::nowEpochMillis();
    // The times run backwards from now, so c1 is the latest of the three and stands first in the
    // list.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(transfers->insertFundTransfer(transfer(QStringLiteral("c%1").arg(i), "pm-cash", "pm-bank", i, now - i),
                                                  std::nullopt));
    FundTransferListCubit list(*transfers, *repository, kBusiness, true);
    EXPECT_EQ(list.state().status, FundTransferListStatus::loading);
    ASSERT_TRUE(waitUntil([&] { return list.state().transfers.size() == 3u; }));
    EXPECT_EQ(list.state().transfers.front().id, "c1");
    list.deleteTransfer(list.state().transfers.front());
    // The leading space is part of the message.
    EXPECT_EQ(list.state().message, " Fund Transfer Delete Successfully");
    ASSERT_TRUE(waitUntil([&] { return list.state().transfers.size() == 2u; }));

    FundTransferListCubit readOnly(*transfers, *repository, kBusiness, false);
    // The transfer comes from the other list, as this cubit has not been given time to load its
    // own. The right is checked whatever the list holds.
    readOnly.deleteTransfer(list.state().transfers.front());
    EXPECT_EQ(readOnly.state().message, "You don't have delete access!");
    // c2 and c3 are left: the refused deletion removed nothing.
    EXPECT_EQ(count("contra"), 2);
}

TEST_F(CashStateTest, OwnerCashInHandTakesTheEditedRecordsOwnEffectOut) {
    cashInAt("oc-0", 200.0, local(2026, 1, 1), "pm-bank");
    // With an owner cash out of 300 saved before, the bank's balance is 200.
    cashInAt("oc-9", 300.0, local(2026, 1, 1), "pm-bank");
    OwnerCashOutEntry out = ownerEntry<OwnerCashOutEntry>("oco-1", 300.0, 10, "pm-bank");
    ASSERT_TRUE(cashOut->insertOwnerCashOut(out, std::nullopt));
    ASSERT_EQ(balance("pm-bank"), 200.0);
    OwnerCashInOutEntryCubit editOut(*cashIn, *cashOut, *repository, *payModes, {}, session(), out, false);
    // The pay mode of the edited record is filled in once the pay modes have been read, so the
    // figures are checked after that.
    ASSERT_TRUE(waitUntil([&] { return editOut.state().selectedPayMode.id == "pm-bank"; }));
    // The stored cash-out of 300 is added back to the balance of 200, which gives what could be
    // taken out if the record did not exist.
    EXPECT_EQ(editOut.state().cashInHand, 500.0);
    editOut.changeOwnerCashFields({.payMode = payModeNamed("pm-cash")});
    // The record took nothing from the cash drawer, so nothing is added there. Returning to the
    // bank must give 500 again, not a sum that grows with every change.
    EXPECT_EQ(editOut.state().cashInHand, 0.0);
    editOut.changeOwnerCashFields({.payMode = payModeNamed("pm-bank")});
    EXPECT_EQ(editOut.state().cashInHand, 500.0);

    OwnerCashInEntry in = ownerEntry<OwnerCashInEntry>("oc-9", 300.0, 10, "pm-bank");
    OwnerCashInOutEntryCubit editIn(*cashIn, *cashOut, *repository, *payModes, {}, session(), in, true);
    ASSERT_TRUE(waitUntil([&] { return editIn.state().selectedPayMode.id == "pm-bank"; }));
    // A cash-in works the other way round: its own 300 is taken out of 200, which leaves -100. The
    // figure may go below zero and is not raised to it.
    EXPECT_EQ(editIn.state().cashInHand, -100.0);

    OwnerCashInOutEntryCubit fresh(*cashIn, *cashOut, *repository, *payModes, {}, session(), std::nullopt, false);
    // A new record starts on the cash drawer.
    ASSERT_TRUE(waitUntil([&] { return fresh.state().selectedPayMode.id == "pm-cash"; }));
    EXPECT_EQ(fresh.state().status, OwnerCashInOutEntryStatus::initial);
}

TEST_F(CashStateTest, SavingOwnerCashWritesTheRecordWithItsMoneyRowAndRefusesAboveCashInHand) {
    OwnerCashInOutEntryCubit in(*cashIn, *cashOut, *repository, *payModes, {}, session(), std::nullopt, true);
    ASSERT_TRUE(waitUntil([&] { return in.state().selectedPayMode.id == "pm-cash"; }));
    in.changeOwnerCashFields({.amount = 1000.0, .note = QStringLiteral("capital")});
    in.saveOwnerCash(false);
    // The cubit's message is printed on failure, as the status alone would not say what stopped
    // the save.
    ASSERT_EQ(in.state().status, OwnerCashInOutEntryStatus::success) << in.state().message.toStdString();
    EXPECT_EQ(in.state().message, "Owner cash-in successfully");
    // The money row is found through its reference, which holds the id of the owner's record.
    const auto money = repository->readTransactionsByReference(in.entry()->id).value();
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money.front().transactionTypeId, "tt-cash_in");
    EXPECT_EQ(money.front().cashIn, 1000.0);
    EXPECT_EQ(money.front().paymentModeId, "pm-cash");

    OwnerCashInOutEntryCubit out(*cashIn, *cashOut, *repository, *payModes, {}, session(), std::nullopt, false);
    // The limit depends on the cash in hand, so the test waits until the saved 1000 has reached
    // this second form.
    ASSERT_TRUE(waitUntil([&] { return out.state().cashInHand == 1000.0; }));
    out.changeOwnerCashFields({.amount = 1000.01});
    out.saveOwnerCash(false);
    EXPECT_EQ(out.state().message, "Cash out amount should be less than or equal Cash-In Hand!");
    // The refusal leaves the form usable. Taking out the whole 1000 is allowed and brings the
    // drawer to exactly zero.
    out.changeOwnerCashFields({.amount = 1000.0});
    out.saveOwnerCash(false);
    EXPECT_EQ(out.state().message, "Owner cash-out successfully");
    // One record: the refused 1000.01 left nothing behind.
    EXPECT_EQ(count("transaction_cash_out"), 1);
    EXPECT_EQ(balance("pm-cash"), 0.0);
}

TEST_F(CashStateTest, OwnerCashListsFollowTheirPeriodAndDeletes) {
    const QDateTime now = uikit::nowDateTime();
    cashInAt("oc-1", 100.0, now);
    // Forty days back lies outside the period the list starts with, yet inside the unfiltered
    // total.
    cashInAt("oc-2", 50.0, now.addDays(-40));
    OwnerCashInOutListCubit list(true, *cashIn, *cashOut, *repository, kBusiness, true);
    ASSERT_TRUE(waitUntil([&] { return list.state().entries.size() == 1u; }));
    EXPECT_EQ(totalOwnerCashAmount(list.state().entries), 100.0);

    TotalOwnerCashInOutListCubit total(true, *cashIn, *cashOut, kBusiness, std::nullopt);
    EXPECT_FALSE(total.state().filterByDate);
    ASSERT_TRUE(waitUntil([&] { return total.state().entries.size() == 2u; }));
    EXPECT_EQ(total.state().entries.front().id, "oc-2");  // oldest first
    total.setOwnerCashDateFilter(true);
    // The total list was built without a range, so this uses the one its state starts with, which
    // leaves out the older record.
    total.loadTotalOwnerCashList(total.state().dateRange);
    ASSERT_TRUE(waitUntil([&] { return total.state().entries.size() == 1u; }));

    list.deleteOwnerCashEntry(list.state().entries.front());
    EXPECT_EQ(list.state().message, "Owner Cash-In Delete Successfully");
    // Both lists lose the entry through their own watches, although the deletion went through just
    // one of them.
    ASSERT_TRUE(waitUntil([&] { return list.state().entries.empty() && total.state().entries.empty(); }));
    // The money row of oc-2 remains; that of oc-1 went with its record.
    EXPECT_EQ(count("transaction"), 1);
}

TEST_F(CashStateTest, ViewOpensTheVoucherOfAKindWithAnOpenerAndNothingOtherwise) {
    core::MenuRepository menus(*client);
    cashInAt("oc-1", 100.0, local(2026, 1, 1));
    VoucherTransaction income = ledger_test::transaction("t-inc", "tt-other_income", 5, "inc-1");
    income.cash = 30.0;
    income.paymentModeId = "pm-cash";
    write(income);
    CashMovementOpeners openers;
    // Atomic because the reader below runs on a worker thread while the test looks at both values
    // from its own.
    std::atomic<int> reads = 0;
    std::atomic<bool> readOnTheWindowsThread = false;
    // Maps a kind of movement to the function that reads its voucher, followed by the route of its
    // details page.
    openers[TransactionType::cashIn] = {[&](const QString& id) -> database::RepositoryResult<std::optional<std::any>> {
                                            ++reads;
                                            if (QThread::currentThread() == qApp->thread()) readOnTheWindowsThread = true;
                                            const auto found = cashIn->readOwnerCashIn(id);
                                            // A record that is not found is a successful read with
                                            // nothing in it, not an error.
                                            if (!found.value()) return std::optional<std::any>();
                                            // The record is wrapped as OwnerCashRecord before it
                                            // goes into the any, since any_cast further down needs
                                            // exactly that type.
                                            return std::optional<std::any>(OwnerCashRecord(*found.value()));
                                        },
                                        "owner_cash_in_out_details", "owner_cash_in"};
    CashInCubit cubit(*repository, menus, {kUser, kBusiness}, openers, std::nullopt);
    EXPECT_FALSE(cubit.state().isDateWiseFilter);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().transactions.size() == 2u; }));
    // 100 from the owner and 30 of other income.
    EXPECT_EQ(cubit.state().total(), 130.0);
    std::vector<bool> opened;
    // Subscribed after the list has loaded, so the flags recorded come from the openings below.
    auto watch = cubit.subscribe([&](const CashMovementState& s) { opened.push_back(s.openDetails); });

    // Taken as a copy, because the cubit's state is replaced while the voucher is being opened.
    const VoucherTransaction owner = cubit.state().transactions.front();  // newest first
    ASSERT_EQ(owner.referenceNo, "oc-1");
    cubit.openCashInDetails(owner);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().openDetails; }));
    EXPECT_FALSE(readOnTheWindowsThread) << "the voucher is read on a worker";
    EXPECT_EQ(cubit.state().detailsRoute(cubit.openers()), "owner_cash_in_out_details");
    EXPECT_TRUE(isOwnerCashIn(std::any_cast<OwnerCashRecord>(cubit.state().selectedEntry)));
    cubit.openCashInDetails(owner);  // the same row again reads nothing
    EXPECT_TRUE(cubit.state().openDetails);
    EXPECT_EQ(reads, 1);
    // Both openings announce themselves to the subscribers, though the second used the voucher
    // already in the state.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), true), 2);

    // A kind without an opener opens nothing, and keeps what was open.
    const VoucherTransaction other = cubit.state().transactions.back();
    cubit.openCashInDetails(other);
    EXPECT_FALSE(cubit.state().openDetails);
    EXPECT_EQ(cubit.state().selectedTransaction->id, owner.id);
}

}  // namespace

namespace {

// Both entry forms pick and remove their picture alike.
TEST_F(CashStateTest, EntryFormsKeepAPickedPictureShowARefusedPickAndRemoveIt) {
    // The picker captures this by reference, so the steps below decide what the next pick returns.
    QString next = QStringLiteral("/tmp/first.jpg");
    CashBookFiles files;
    files.pickImage = [&](uikit::PickSource source) -> QString {
        // The camera stands for a picker that fails, the gallery for one that answers.
        if (source == uikit::PickSource::camera) throw uikit::PickException(QStringLiteral("No camera"));
        return next;
    };
    FundTransferEntryCubit transfer(*payModes, *repository, *transfers, files, session(), std::nullopt);
    OwnerCashInOutEntryCubit owner(*cashIn, *cashOut, *repository, *payModes, files, session(), std::nullopt, false);
    const auto pathOf = [&](bool isTransfer) {
        return isTransfer ? transfer.state().imagePath : owner.state().attachmentPath;
    };
    const auto messageOf = [&](bool isTransfer) {
        return isTransfer ? transfer.state().message : owner.state().message;
    };
    // Takes both forms through the same steps, so a difference in how they treat pictures fails
    // for one value of isTransfer.
    for (const bool isTransfer : {true, false}) {
        const auto pick = [&](uikit::PickSource source) {
            if (isTransfer)
                transfer.pickTransferImage(source);
            else
                owner.pickOwnerCashImage(source);
        };
        // The first round ends with next empty, so it has to be filled again for the second form.
        next = QStringLiteral("/tmp/first.jpg");
        pick(uikit::PickSource::gallery);
        EXPECT_EQ(pathOf(isTransfer), "/tmp/first.jpg");
        pick(uikit::PickSource::camera);
        EXPECT_EQ(messageOf(isTransfer), "No camera");
        EXPECT_EQ(pathOf(isTransfer), "/tmp/first.jpg") << "a refused pick keeps the picture";
        // An empty path is how the picker says that nothing was chosen.
        next.clear();
        pick(uikit::PickSource::gallery);
        // The message of the failed camera pick must not stay on screen after a later pick, even
        // one that brings no picture.
        EXPECT_EQ(messageOf(isTransfer), QString()) << "each pick clears the message first";
        EXPECT_EQ(pathOf(isTransfer), "/tmp/first.jpg") << "nothing picked changes nothing";
        if (isTransfer)
            transfer.removeTransferImage();
        else
            owner.removeOwnerCashImage();
        EXPECT_EQ(pathOf(isTransfer), QString());
    }
}

}  // namespace
