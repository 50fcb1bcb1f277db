// Installment receipts, the installment list and its amount edit and undo, on a small ledger: a
// customer with a server balance, a cash and a bank pay mode, the payment transaction types and
// a sale "INV-7" with a plan of three installments of 100.
#include "payment_fixture.h"

#include "returns/state/installment_list_cubit.h"
#include "returns/state/installment_payment_cubit.h"
#include "settings/data/pay_mode_repository.h"
#include "testing/event_loop.h"

#include <QPromise>

#include <algorithm>

#include <gtest/gtest.h>

using namespace returns;
using payment_test::kBusiness;
using payment_test::kUser;
using payment_test::PaymentLedger;
using sales::SaleInstallment;
using testing_support::waitUntil;

namespace {

// Answers without a network, records what was sent, and can hold an answer back so that a test can
// look at the state while a save is still running.
class FakeSms : public InstallmentSmsSender {
public:
    // Reports the balance once, during the call, and returns an empty subscription. A later change
    // of the field reaches the cubit only when it asks again.
    core::Subscription watchSmsBalance(const QString&, std::function<void(int)> onBalance) override {
        onBalance(balance);
        return {};
    }
    // The call is recorded before the answer is decided, so a held send counts as sent. Without
    // hold the returned future is already finished.
    QFuture<bool> sendPaymentSms(const QString&, const parties::Party& party, const parties::PartyPayment& payment,
                                 const QString&) override {
        ++sent;
        lastParty = party.id;
        lastPayment = payment.id;
        if (hold) return pending.future();
        // The promise has to be started before it takes a result and finished before it goes out
        // of scope, or the future would end up cancelled. The future keeps the result afterwards.
        QPromise<bool> done;
        done.start();
        done.addResult(accept);
        done.finish();
        return done.future();
    }
    // A test sets -1 for "no connection" and 0 for "none left"; above 0 the SMS tick is accepted.
    int balance = 5;
    bool accept = true;
    bool hold = false;
    int sent = 0;
    QString lastParty, lastPayment;
    // Used only with hold. The test itself must start it, add the result and finish it, and it
    // serves a single send.
    QPromise<bool> pending;
};

// The cubits a test creates refer to the ledger, the pay modes and the SMS sender of this fixture.
// They are locals of the test, so they are gone before these members are.
class InstallmentTest : public ::testing::Test {
protected:
    // withTypes decides whether the ledger gets its payment transaction types; the derived fixture
    // below passes false to test a receipt without them.
    explicit InstallmentTest(bool withTypes = true) : ledger(withTypes) {}

    // The sale with serials 1..3 of 100; collected ones as given.
    void seedPlan(std::initializer_list<int> collected = {}) {
        testing_support::seedRows(*ledger.database.client,
                                  database::SaleTableData({.id = "sa-1", .createdBy = kUser, .createdAt = 0,
                                                           .businessId = kBusiness, .invoiceNo = "INV-7",
                                                           .invoiceDate = 0, .totalInvoiceAmount = 300,
                                                           .isQuickSale = false, .customerId = "cu-1",
                                                           .paymentModeId = "pm-cash"}));
        // Ids are in-1 to in-3, and each due date is the serial times one day (86400000 ms) after
        // the epoch, so the windows in the list tests can be given in whole days.
        for (int serial : {1, 2, 3}) {
            const bool done = std::find(collected.begin(), collected.end(), serial) != collected.end();
            auto row = PaymentLedger::installmentRow(serial, 100, done);
            testing_support::seedRows(*ledger.database.client, row);
        }
    }
    // Builds the row a receipt is opened with. The party, customer name and label are filled in by
    // hand with fixed values, so the "(0/3)" does not follow what was collected.
    SaleInstallment listed(const QString& id) {
        for (const SaleInstallment& i : ledger.installments.watchInstallmentsOfSale("sa-1").value())
            if (i.id == id) {
                SaleInstallment row = i;
                row.partyId = QStringLiteral("cu-1");
                row.customerName = QStringLiteral("Karim Store");
                row.invoiceNo = QStringLiteral("INV-7 (0/3)");
                return row;
            }
        // An ASSERT can't be used in a function that returns a value, so the failure is recorded
        // and an empty installment is returned.
        ADD_FAILURE() << "no installment " << id.toStdString();
        return {};
    }
    // Returns the cubit only once the pay modes have arrived, because the preselected mode is set
    // by that delivery.
    std::unique_ptr<InstallmentPaymentCubit> receipt(const QString& id, bool canWrite = true) {
        InstallmentPaymentSetup setup;
        setup.installment = listed(id);
        setup.businessId = kBusiness;
        setup.userId = kUser;
        setup.canWrite = canWrite;
        // A fixed clock, so the creation stamp of the payment can be compared exactly.
        setup.now = [] { return qint64(9'000'000); };
        auto cubit = std::make_unique<InstallmentPaymentCubit>(
            InstallmentPaymentServices{ledger.installments, ledger.transactions, ledger.parties, payModes, &sms},
            std::move(setup));
        EXPECT_TRUE(waitUntil([&] { return !cubit->state().payModes.empty(); }));
        return cubit;
    }
    // Keyed by id, so an installment that was removed shows up as a missing key and not as an
    // amount of 0.
    std::map<QString, double> amounts() {
        std::map<QString, double> out;
        for (const auto& i : ledger.installments.watchInstallmentsOfSale("sa-1").value()) out[i.id] = i.amount;
        return out;
    }

    // Declared first because the pay mode repository below is built on its database client;
    // members are constructed in this order.
    PaymentLedger ledger;
    settings::PayModeRepository payModes{*ledger.database.client};
    FakeSms sms;
};

TEST_F(InstallmentTest, AReceiptWritesTheCarriedPlanThePaymentAndItsMoneyRowTogether) {
    seedPlan();
    auto cubit = receipt("in-1");
    // This status also means "waiting for input": it is still set after the pay modes have
    // arrived.
    EXPECT_EQ(cubit->state().status, ClaimInstallmentStatus::loading);
    EXPECT_EQ(cubit->state().payMode->id, "pm-cash");
    EXPECT_EQ(cubit->state().amount, 100);
    // The date starts as the installment's due date, day 1, and not as the time of the fixed
    // clock.
    EXPECT_EQ(cubit->state().date, 86400000);
    // The voucher number begins with the last three characters of the user id and a dash.
    EXPECT_TRUE(cubit->state().voucherNo.startsWith(kUser.right(3) + "-")) << cubit->state().voucherNo.toStdString();
    cubit->setAmount(80);
    cubit->setDate(5 * 86400000);
    cubit->receiveInstallmentPayment();
    ASSERT_EQ(cubit->state().status, ClaimInstallmentStatus::success) << cubit->state().message.toStdString();
    EXPECT_EQ(cubit->state().message, "Payment Received successfully!");
    // The 20 not collected moves to the next installment, 100 + 20 = 120, so the plan still adds
    // up to 300.
    EXPECT_EQ(amounts(), (std::map<QString, double>{{"in-1", 80}, {"in-2", 120}, {"in-3", 100}}));
    EXPECT_TRUE(ledger.collected("in-1"));
    EXPECT_FALSE(ledger.collected("in-2"));

    // The payment can be looked up by the installment's id, which is how a collected installment
    // leads back to its payment.
    const auto payment = ledger.payments.readPartyPaymentById(kBusiness, "in-1").value();
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->invoiceNo, cubit->state().voucherNo);
    EXPECT_EQ(payment->invoiceDate, 5 * 86400000) << "the date picked in the dialog";
    EXPECT_EQ(payment->amount, 80);
    EXPECT_EQ(payment->previousBalance, 250);
    EXPECT_EQ(payment->partyId, "cu-1");
    EXPECT_EQ(payment->paymentModeId, "pm-cash");
    EXPECT_EQ(payment->paymentType, parties::PaymentType::received);
    // The creation stamp comes from the clock, while the invoice date above is the one picked; the
    // two must not be mixed up.
    EXPECT_EQ(payment->stamp.createdAt, 9'000'000);
    const auto money = ledger.moneyOf(payment->id);
    // Exactly one money row belongs to the payment, and it carries the picked date as well.
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0].cash, 80);
    EXPECT_EQ(money[0].totalAmount, 80);
    EXPECT_EQ(money[0].customerId, "cu-1");
    EXPECT_EQ(money[0].transactionDate, 5 * 86400000);
    // Only the collected installment moves, to day 5; the others stay on the day of their serial.
    for (const auto& i : ledger.installments.watchInstallmentsOfSale("sa-1").value())
        EXPECT_EQ(i.dueDate, i.id == "in-1" ? 5 * 86400000 : i.serialNo * 86400000)
            << "collecting moves the due date to the payment's";
    // The SMS tick was never set, so a receipt alone sends nothing.
    EXPECT_EQ(sms.sent, 0);
}

TEST_F(InstallmentTest, RefusedReceiptsWriteNothing) {
    struct Case {
        const char* what;
        const char* id;
        double amount;
        bool canWrite;
        QString message;
    };
    // In the first case in-2 would grow by 150 while only in-3 with 100 follows it. In the second
    // no installment follows to take the missing 10. The third keeps the amount, so only the
    // missing right can refuse it.
    const Case cases[] = {
        {"more than the later ones absorb", "in-2", 250, true, "Remaining installments cannot cover this amount change!"},
        {"the last for another amount", "in-3", 90, true, "Last installment amount cannot be changed!"},
        {"without the write right", "in-1", 100, false, "You don't have edit access!"},
    };
    seedPlan();
    // The plan is seeded once for all cases: each one has to leave it untouched, so the next
    // starts from the same amounts.
    for (const Case& c : cases) {
        auto cubit = receipt(c.id, c.canWrite);
        std::vector<ClaimInstallmentStatus> seen;
        // Collects every state change from here on, so the test can tell that the failure was
        // reported once and that no success came in between. The subscription lasts as long as
        // this variable.
        auto watch = cubit->subscribe([&](const InstallmentPaymentState& s) { seen.push_back(s.status); });
        cubit->setAmount(c.amount);
        cubit->receiveInstallmentPayment();
        EXPECT_EQ(cubit->state().status, ClaimInstallmentStatus::failure) << c.what;
        EXPECT_EQ(cubit->state().message, c.message) << c.what;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), ClaimInstallmentStatus::failure), 1) << c.what;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), ClaimInstallmentStatus::success), 0) << c.what;
        EXPECT_EQ(ledger.database.count("party_receive_payments"), 0) << c.what;
        EXPECT_EQ(ledger.database.count("transaction"), 0) << c.what;
        EXPECT_EQ(amounts(), (std::map<QString, double>{{"in-1", 100}, {"in-2", 100}, {"in-3", 100}})) << c.what;
    }
}

class InstallmentWithoutTypesTest : public InstallmentTest {
protected:
    InstallmentWithoutTypesTest() : InstallmentTest(false) {}
};

// The amount is lowered to 80 on purpose: a carry written before the failure would leave in-2 at
// 120 and not at 100.
TEST_F(InstallmentWithoutTypesTest, WithoutThePaymentReceivedTypeNothingIsWritten) {
    seedPlan();
    auto cubit = receipt("in-1");
    cubit->setAmount(80);
    cubit->receiveInstallmentPayment();
    EXPECT_EQ(cubit->state().status, ClaimInstallmentStatus::failure);
    EXPECT_FALSE(cubit->state().message.isEmpty());
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 0);
    EXPECT_FALSE(ledger.collected("in-1"));
    EXPECT_EQ(amounts().at("in-2"), 100);
}

TEST_F(InstallmentTest, TheAmountAndPayModeChecksFollowTheLaterUncollectedInstallments) {
    // in-2 is already collected and can't absorb anything, so in-1 may take at most its own 100
    // plus the 100 of in-3.
    seedPlan({2});
    auto first = receipt("in-1");
    struct Case {
        QString text;
        std::optional<QString> problem;
    };
    // The limit itself is allowed: 200 passes and 200.01 does not. An amount below the
    // installment's own, such as 50, is fine because the rest is carried.
    const Case cases[] = {
        {"", QString("Amount is required!")},
        {"abc", QString("Invalid amount!")},
        {"0", QString("Amount cannot be zero!")},
        {"200.01", QString("Amount cannot be greater than due amount!")},
        {"200", std::nullopt},
        {"50", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(first->amountProblem(c.text), c.problem) << c.text.toStdString();
    // Nothing follows the last installment, so its limit is its own amount.
    EXPECT_DOUBLE_EQ(receipt("in-3")->amountLimit(), 100);
    EXPECT_EQ(first->payModeProblem(), std::nullopt);
    first->setPayMode(std::nullopt);
    EXPECT_EQ(first->payModeProblem(), QString("Payment Method is required!"));
}

TEST_F(InstallmentTest, CashIsChosenOnTheFirstPayModeDeliveryOnly) {
    seedPlan();
    auto cubit = receipt("in-1");
    ASSERT_EQ(cubit->state().payMode->id, "pm-cash");
    const auto bank = std::find_if(cubit->state().payModes.begin(), cubit->state().payModes.end(),
                                   [](const settings::PayMode& m) { return m.id == "pm-bank"; });
    ASSERT_NE(bank, cubit->state().payModes.end());
    cubit->setPayMode(*bank);
    // Changing the row makes the repository deliver the pay modes again, which is the moment a
    // second preselection of cash would overwrite the user's choice.
    ledger.database.sql("UPDATE \"mst_tbl_payment_mode\" SET \"name\" = 'City Bank Ltd' WHERE \"id\" = 'pm-bank'");
    // The state takes the fresh copy of the chosen mode, so the new name shows while the id stays
    // the same.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().payMode->name == "City Bank Ltd"; }));
    EXPECT_EQ(cubit->state().payMode->id, "pm-bank");
}

TEST_F(InstallmentTest, TheSmsTickNeedsSmsLeftAndASecondSaveWhileOneRunsDoesNothing) {
    seedPlan();
    auto cubit = receipt("in-1");
    // The balance is asked for at every attempt to set the tick, so changing the field between the
    // calls is enough.
    sms.balance = -1;
    cubit->toggleInstallmentSms();
    EXPECT_FALSE(cubit->state().sendSms);
    EXPECT_EQ(cubit->state().message, "No Internet Connection!");
    sms.balance = 0;
    cubit->toggleInstallmentSms();
    EXPECT_FALSE(cubit->state().sendSms);
    EXPECT_EQ(cubit->state().message, "You have 0 sms left ");
    sms.balance = 3;
    cubit->toggleInstallmentSms();
    ASSERT_TRUE(cubit->state().sendSms);

    sms.hold = true;
    // Started before the send, so that the future handed out belongs to a running task and the
    // save stays open until the test finishes it.
    sms.pending.start();
    cubit->receiveInstallmentPayment();
    EXPECT_TRUE(cubit->isSaving());
    // The second call comes while the first still waits for the SMS answer and must change
    // nothing; the counts below stay at one.
    cubit->receiveInstallmentPayment();
    EXPECT_EQ(sms.sent, 1);
    // The payment is already stored while the SMS is pending, so the answer can't decide whether
    // the receipt exists.
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 1);
    EXPECT_EQ(sms.lastParty, "cu-1");
    // The server refuses: the failure shows first, the receipt stays stored.
    std::vector<QString> messages;
    // Subscribed after the save has begun, so only the messages that follow the SMS answer are
    // collected.
    auto watch = cubit->subscribe([&](const InstallmentPaymentState& s) { messages.push_back(s.message); });
    sms.pending.addResult(false);
    sms.pending.finish();
    // A refused SMS does not undo the receipt, so the final status is success in spite of the
    // failure message before it.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == ClaimInstallmentStatus::success; }));
    EXPECT_EQ(messages, (std::vector<QString>{"Something Went Wrong", "Payment Received successfully!"}));
    EXPECT_FALSE(cubit->isSaving());
    EXPECT_TRUE(ledger.collected("in-1"));
}

// ---- The list ----

class InstallmentListTest : public InstallmentTest {
protected:
    // The status returns to initial once the list has answered; only then can its rows be read.
    std::unique_ptr<InstallmentListCubit> list(const uikit::DateRange& range) {
        auto cubit = std::make_unique<InstallmentListCubit>(ledger.installments, ledger.payments, kBusiness);
        cubit->loadInstallments(range);
        EXPECT_TRUE(waitUntil([&] { return cubit->state().status == InstallmentListStatus::initial; }));
        return cubit;
    }
    // Both ends are inclusive: days(1, 3) holds the installments due exactly on day 1 and on day
    // 3.
    static uikit::DateRange days(int from, int to) {
        return {QDateTime::fromMSecsSinceEpoch(qint64(from) * 86400000),
                QDateTime::fromMSecsSinceEpoch(qint64(to) * 86400000)};
    }
    // The rows the list shows now (its first page).
    static std::vector<SaleInstallment> shown(const InstallmentListCubit& cubit) { return cubit.readRows(0, 100); }
    // Another search or filter, once its list has answered.
    static void filter(InstallmentListCubit& cubit, uikit::OptionKey status, const QString& text) {
        // Read before the filter is set, so the wait looks for an answer newer than the one on
        // screen and can't be satisfied by the old rows.
        const quint64 generation = cubit.state().generation;
        cubit.filterInstallments(status, text);
        EXPECT_TRUE(waitUntil([&] { return cubit.state().generation > generation; })) << text.toStdString();
    }
    static QStringList labels(const std::vector<SaleInstallment>& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.id + " " + r.invoiceNo.value_or("");
        return out;
    }
};

TEST_F(InstallmentListTest, TheLabelCountsCollectedRowsInTheWindowAndTheQueryKeepsToTheBusiness) {
    // Two of the three are collected, so each row of the plan carries the same label "(2/3)".
    seedPlan({1, 2});
    // Another business's installment on the same days stays out.
    testing_support::seedRows(*ledger.database.client,
                              database::SaleInstallmentTableData({.id = "other", .createdBy = kUser, .createdAt = 0,
                                                                  .businessId = "biz-2", .saleId = "sa-1",
                                                                  .installmentNumber = 3, .installmentType = 2,
                                                                  .serialNo = 1, .dueDate = 2 * 86400000,
                                                                  .amount = 5, .isCredit = false}));
    auto all = list(days(1, 3));
    EXPECT_EQ(labels(shown(*all)),
              (QStringList{"in-1 INV-7 (2/3)", "in-2 INV-7 (2/3)", "in-3 INV-7 (2/3)"}));
    EXPECT_EQ(shown(*all)[0].customerName, "Karim Store");
    EXPECT_EQ(shown(*all)[0].customerPhone, "0171cu-1");
    EXPECT_EQ(shown(*all)[0].partyId, "cu-1");
    // From day 2 on, in-1 is outside the window and no longer counted, which makes it "(1/3)". The
    // second number stays 3 although only two rows are listed, so it is the size of the plan.
    auto later = list(days(2, 3));
    EXPECT_EQ(labels(shown(*later)), (QStringList{"in-2 INV-7 (1/3)", "in-3 INV-7 (1/3)"}));
}

// The list's rules over the whole window as the old whole-list watch held it: the customer's name
// in any case, the installment's own phone or the label as typed; due keeps the uncollected rows,
// paid the collected ones; by due date.
QStringList byTheOldRules(std::vector<SaleInstallment> all, uikit::OptionKey filter, const QString& text) {
    // The sort is stable, so installments due at the same time keep the order they came in.
    std::stable_sort(all.begin(), all.end(),
                     [](const SaleInstallment& a, const SaleInstallment& b) { return a.dueDate < b.dueDate; });
    QStringList ids;
    for (const SaleInstallment& i : all) {
        // An empty text finds everything. Only the name ignores case; the phone and the label must
        // contain the text exactly as typed. Missing values count as empty strings.
        const bool found = text.isEmpty() || i.customerName.value_or(QString()).toLower().contains(text.toLower()) ||
                           i.phone.value_or(QString()).contains(text) || i.invoiceNo.value_or(QString()).contains(text);
        // Any option other than due and paid keeps every row.
        const bool kept = filter == uikit::OptionKey::due    ? !i.isCredit
                          : filter == uikit::OptionKey::paid ? i.isCredit
                                                             : true;
        if (found && kept) ids << i.id;
    }
    return ids;
}

// Each case is checked twice, against the ids written out here and against byTheOldRules applied
// to the whole window.
TEST_F(InstallmentListTest, SearchAndStatusFilterNarrowTheRowsButNotTheTotal) {
    seedPlan({1});
    // Gives in-2 a phone of its own. The search looks at this one and not at the customer's, so
    // "0171cu-1" finds nothing.
    ledger.database.sql("UPDATE \"sale_installment\" SET \"phone\" = '01999' WHERE \"id\" = 'in-2'");
    auto cubit = list(days(1, 3));
    EXPECT_DOUBLE_EQ(cubit->state().totalAmount(), 300);
    // Optional, so that "nothing delivered yet" can be told from a delivered empty list.
    std::optional<std::vector<SaleInstallment>> whole;
    auto watch = ledger.installments.watchInstallmentList(
        kBusiness, days(1, 3).from.toMSecsSinceEpoch(), days(1, 3).to.toMSecsSinceEpoch(),
        [&](const std::vector<SaleInstallment>& list) { whole = list; });
    ASSERT_TRUE(waitUntil([&] { return whole && whole->size() == 3; }));
    struct Case {
        uikit::OptionKey filter;
        QString text;
        QStringList ids;
    };
    // in-1 is collected, so all three labels read "INV-7 (1/3)" and "(1/3)" finds each of them.
    // "inv-7" finds none, because labels are compared with case.
    const Case cases[] = {
        {uikit::OptionKey::all, "karim", {"in-1", "in-2", "in-3"}},
        {uikit::OptionKey::all, "KARIM", {"in-1", "in-2", "in-3"}},
        {uikit::OptionKey::all, "0171cu-1", {}},
        {uikit::OptionKey::all, "01999", {"in-2"}},
        {uikit::OptionKey::all, "INV-7", {"in-1", "in-2", "in-3"}},
        {uikit::OptionKey::all, "inv-7", {}},
        {uikit::OptionKey::all, "(1/3)", {"in-1", "in-2", "in-3"}},
        {uikit::OptionKey::due, "", {"in-2", "in-3"}},
        {uikit::OptionKey::paid, "karim", {"in-1"}},
        {uikit::OptionKey::paid, "", {"in-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        filter(*cubit, c.filter, c.text);
        QStringList ids;
        for (const auto& r : shown(*cubit)) ids << r.id;
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(ids, byTheOldRules(*whole, c.filter, c.text));
        // The count follows the filter while the total amount stays that of the window, 300 in
        // every case.
        EXPECT_EQ(cubit->state().summary.count, c.ids.size());
        EXPECT_DOUBLE_EQ(cubit->state().totalAmount(), 300);
    }
    // A new list is filtered again.
    filter(*cubit, uikit::OptionKey::due, "");
    // The list is live: once in-2 is collected it no longer fits the due filter, and only in-3 is
    // left.
    ledger.database.sql("UPDATE \"sale_installment\" SET \"is_collected\" = 1 WHERE \"id\" = 'in-2'");
    ASSERT_TRUE(waitUntil([&] { return cubit->state().summary.count == 1; }));
    ASSERT_EQ(shown(*cubit).size(), 1u);
    EXPECT_EQ(shown(*cubit)[0].id, "in-3");
}

TEST_F(InstallmentListTest, AnAmountEditCarriesIntoTheNextAndRefusesWhatCannotBeAbsorbed) {
    struct Case {
        double amount;
        std::map<QString, double> rows;
        QString message;
    };
    // Lowering in-1 to 40 carries 60 to in-2. With 0 the installment is removed and its whole 100
    // is carried. 350 would need 250 from the later two, which hold only 200, so nothing changes.
    const Case cases[] = {
        {40, {{"in-1", 40}, {"in-2", 160}, {"in-3", 100}}, "Installment updated successfully"},
        {0, {{"in-2", 200}, {"in-3", 100}}, "Installment updated successfully"},
        {350, {{"in-1", 100}, {"in-2", 100}, {"in-3", 100}},
         "Insufficient balance in remaining installments to cover this change!"},
    };
    for (const Case& c : cases) {
        // The ids of the plan are fixed, so the rows of the previous case have to go before it is
        // seeded again.
        ledger.database.sql("DELETE FROM \"sale_installment\"");
        ledger.database.sql("DELETE FROM \"sales\"");
        seedPlan();
        auto cubit = list(days(1, 3));
        const SaleInstallment first = shown(*cubit)[0];
        // The new amount and date are first held in the cubit; the third call applies them to the
        // given row.
        cubit->editAmount(c.amount);
        cubit->editDueDate(7 * 86400000);
        cubit->editInstallmentAmount(first);
        EXPECT_EQ(cubit->state().message, c.message) << c.amount;
        EXPECT_EQ(amounts(), c.rows) << c.amount;
    }
    // The last installment's amount stays; its due date moves.
    auto cubit = list(days(1, 3));
    const SaleInstallment last = shown(*cubit).back();
    cubit->editAmount(90);
    cubit->editDueDate(9 * 86400000);
    cubit->editInstallmentAmount(last);
    EXPECT_EQ(cubit->state().message, "Last installment amount cannot be changed!");
    // 100 is the amount the row already has, so the rule for the last installment isn't touched
    // and the due date set before the refusal can be saved.
    cubit->editAmount(100);
    cubit->editInstallmentAmount(last);
    EXPECT_EQ(cubit->state().status, InstallmentListStatus::success);
    EXPECT_EQ(ledger.installments.watchInstallmentsOfSale("sa-1").value().back().dueDate, 9 * 86400000);
}

TEST_F(InstallmentListTest, UndoTakesBackThePaymentAndItsMoneyRowsButNotTheCarry) {
    seedPlan();
    auto pay = receipt("in-1");
    pay->setAmount(80);
    pay->receiveInstallmentPayment();
    ASSERT_EQ(pay->state().status, ClaimInstallmentStatus::success);
    // Taken before the undo, since the payment can't be looked up afterwards and its id is needed
    // to check the money rows.
    const QString paymentId = ledger.payments.readPartyPaymentById(kBusiness, "in-1").value()->id;
    auto cubit = list(days(0, 3));
    SaleInstallment collected;
    for (const auto& r : shown(*cubit))
        if (r.id == "in-1") collected = r;
    ASSERT_TRUE(collected.isCredit);
    // An uncollected row has nothing to take back.
    cubit->undoInstallmentCollection(shown(*cubit).back());
    // in-3 was never collected, so the undo is refused and the payment of in-1 must still be there
    // for the next step.
    EXPECT_EQ(cubit->state().status, InstallmentListStatus::failure);
    cubit->undoInstallmentCollection(collected);
    EXPECT_EQ(cubit->state().message, "Installment updated successfully");
    EXPECT_FALSE(ledger.collected("in-1"));
    // The amounts stay as the receipt left them, 80 and 120: undoing makes in-1 collectable again
    // for 80, not for the original 100.
    EXPECT_EQ(amounts(), (std::map<QString, double>{{"in-1", 80}, {"in-2", 120}, {"in-3", 100}}));
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 0);
    EXPECT_TRUE(ledger.moneyOf(paymentId).empty());
}

}  // namespace
