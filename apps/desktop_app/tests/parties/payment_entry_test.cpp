/*
 * Runs the payment entry's cubit on a local test database and checks what a save leaves there. A
 * test puts payments, balances or installments into the ledger, opens a cubit for a new or a
 * stored payment, sets the amount and submits, then reads the state and the stored rows.
 * Submitting answers whether the entry was refused, ignored or passed on to saving; how the save
 * ended is read from the state's status and message. Rights and starting rows are set up before
 * the cubit opens, and the attachment store and SMS service are replaced where a test needs to
 * steer them.
 */
#include "parties/state/payment_entry_cubit.h"

#include "payment_fixture.h"

#include <QPromise>

#include <gtest/gtest.h>

using namespace parties;
using namespace payment_test;

namespace {

// Answers at once and counts the sends. The balance is handed over only when a cubit subscribes,
// so a changed `balance` reaches the next cubit opened, not one already open.
class FakeSms : public PaymentSmsService {
public:
    int balance = 10;
    bool accept = true;
    int sent = 0;
    core::Subscription watchSmsBalance(const QString&, std::function<void(int)> onBalance) override {
        onBalance(balance);
        return {};
    }
    QFuture<bool> sendPaymentSms(const QString&, const Party&, const PartyPayment&, const QString&) override {
        ++sent;
        return QtFuture::makeReadyFuture(accept);
    }
};

class PaymentEntryTest : public ::testing::Test {
protected:
    // `withTypes` decides whether the ledger has the transaction types. Both rights are granted
    // here; a test that needs less calls grant again before opening its cubit.
    explicit PaymentEntryTest(bool withTypes = true) : ledger(withTypes) { ledger.grant(true, true); }

    // Returns once the pay modes are loaded, so a test can submit straight away. The clock is
    // fixed at 9000, which a new payment takes as its invoice date.
    std::unique_ptr<PaymentEntryCubit> open(PaymentType type, std::optional<PartyPayment> entry,
                                            std::optional<QString> fromParty = std::nullopt,
                                            PaymentEntryHooks hooks = {}) {
        std::optional<Party> from;
        // Only the id is given, so the rest of the party has to be loaded; that is why
        // openWithParty waits for it.
        if (fromParty) from = Party{.id = *fromParty};
        auto cubit = std::make_unique<PaymentEntryCubit>(
            PaymentEntrySources{ledger.payments, ledger.parties, payModes, ledger.installments, ledger.transactions,
                                menus},
            files, PaymentEntrySession{kBusiness, kUser, "Selim"}, type, std::move(entry), std::move(from), hooks,
            [] { return qint64(9000); });
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return !cubit->state().payModes.empty(); }));
        return cubit;
    }
    std::unique_ptr<PaymentEntryCubit> openWithParty(PaymentType type, std::optional<PartyPayment> entry,
                                                     const QString& partyId, PaymentEntryHooks hooks = {}) {
        auto cubit = open(type, std::move(entry), partyId, hooks);
        EXPECT_TRUE(testing_support::waitUntil([&] { return cubit->state().party.has_value(); }));
        return cubit;
    }
    settings::PayMode payMode(const QString& id) {
        for (const auto& m : payModes.readPayModes().valueOr({}))
            if (m.id == id) return m;
        return {};
    }
    // A payment stored as an earlier save of this screen left it.
    PartyPayment stored(const QString& id, PaymentType type, double amount, std::optional<double> discount,
                        const QString& partyId, const QString& payModeId = "pm-cash") {
        // The payment is read back after storing, so an edit starts from the row the database
        // returns, its invoice number included.
        PartyPayment p = PaymentLedger::payment(id, type, 5000, amount, partyId, payModeId);
        p.discount = discount;
        ledger.store(p, discount);
        return *ledger.payments.readPartyPaymentOnce(kBusiness, id).value();
    }

    PaymentLedger ledger;
    settings::PayModeRepository payModes{*ledger.database.client};
    core::MenuRepository menus{*ledger.database.client};
    PartyEntryFiles files;
};

TEST_F(PaymentEntryTest, TheDueAndAdvanceFollowTheAmountAgainstThePreviousBalance) {
    struct Case {
        PaymentType type;
        QString party;
        double amount, discount;
        double previous, due, advance;
    };
    // A balance above zero is owed by the party, one below zero by the business. Money received
    // lowers it by amount and discount, money paid raises it: 250 − 300 − 20 is −70, an advance of
    // 70, and −250 + 100 leaves 150 due. For a received payment a result above zero is the due and
    // one below zero the advance; for a payment made it is the other way round.
    for (const Case& c : {Case{PaymentType::received, "cu-1", 300, 20, 250, 0, 70},
                          Case{PaymentType::received, "cu-1", 100, 0, 250, 150, 0},
                          // Paying a supplier owed 250: what the business still owes is the due,
                          // and only what it pays beyond that is an advance.
                          Case{PaymentType::party, "su-1", 100, 0, -250, 150, 0},
                          Case{PaymentType::party, "su-1", 300, 0, -250, 0, 50},
                          // The other kind of party on each side: money taken from a supplier owed
                          // 250 is owed back too, money paid to a customer owing 250 is owed by it.
                          Case{PaymentType::received, "su-1", 100, 0, -250, 0, 350},
                          Case{PaymentType::party, "cu-1", 100, 0, 250, 0, 350}}) {
        auto cubit = openWithParty(c.type, std::nullopt, c.party);
        cubit->setPaymentAmount(c.amount, c.discount);
        EXPECT_EQ(cubit->state().previousBalance, c.previous);
        EXPECT_EQ(cubit->state().currentDue, c.due);
        EXPECT_EQ(cubit->state().advanceAmount, c.advance);
        EXPECT_EQ(cubit->state().payMode->id, "pm-cash") << "a new payment starts on the cash pay mode";
    }
}

TEST_F(PaymentEntryTest, AnEditTakesItsOwnPaymentOutOfThePartyBalance) {
    const PartyPayment entry = stored("r1", PaymentType::received, 100, 10, "cu-1");
    // The stored payment took 100 and a discount of 10, and the balance is set to 40 as it stands
    // after that. Taking the payment out gives 40 + 110 = 150, and the unchanged amounts lead back
    // to a due of 40.
    ledger.summary("cu-1", 40, 0);
    auto cubit = openWithParty(PaymentType::received, entry, "cu-1");
    EXPECT_EQ(cubit->state().previousBalance, 150);
    EXPECT_EQ(cubit->state().amount, 100);
    EXPECT_EQ(cubit->state().discount, 10);
    EXPECT_EQ(cubit->state().invoiceNo, entry.invoiceNo) << "an edit keeps its number";
    EXPECT_EQ(cubit->state().currentDue, 40);
    // Another party's balance is taken as it is.
    EXPECT_EQ(cubit->partyBalanceBeforeEntry(Party{.id = "x", .totalDue = 40}), 40);
}

TEST_F(PaymentEntryTest, APartyThatCannotBeChosenLeavesTheFormWithoutParty) {
    // Opened with open(), since openWithParty would wait for a party that never arrives.
    auto cubit = open(PaymentType::received, std::nullopt, QStringLiteral("gen"));
    // The picker never offers it either.
    std::optional<QList<Party>> offered;
    cubit->searchPaymentParties(QString(), [&](const QList<Party>& list) { offered = list; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return offered.has_value(); }));
    EXPECT_FALSE(offered->isEmpty());
    for (const Party& p : *offered) EXPECT_NE(p.mobileNumber, "N/A");
    ASSERT_FALSE(testing_support::waitUntil([&] { return cubit->state().party.has_value(); }, 200));
    EXPECT_EQ(cubit->submitPaymentEntry("", false), PaymentSubmit::invalid) << "Amount is Required!";
    EXPECT_EQ(*cubit->amountProblem(""), "Amount is Required!");
}

TEST_F(PaymentEntryTest, APaymentAboveTheCashIsRefusedBeforeTheFormIsChecked) {
    stored("in", PaymentType::received, 200, std::nullopt, "cu-1");  // cash holds 200
    auto cubit = openWithParty(PaymentType::party, std::nullopt, "su-1");
    cubit->setPaymentAmount(250);
    // The amount text is empty, so the form would be refused as well; insufficientFunds as the
    // answer shows that the cash check comes first.
    EXPECT_EQ(cubit->submitPaymentEntry("", false), PaymentSubmit::insufficientFunds);
    EXPECT_TRUE(cubit->state().autovalidate);
    cubit->selectPayMode(payMode("pm-bank"));
    EXPECT_FALSE(cubit->payModeCheckFails()) << "a pay mode with an account number always passes";
    EXPECT_EQ(cubit->submitPaymentEntry("", false), PaymentSubmit::invalid);

    // An edit on the same pay mode counts its own old amount: 200 − 150 + 150 is there for 180.
    const PartyPayment out = stored("out", PaymentType::party, 150, std::nullopt, "su-1");
    auto edit = openWithParty(PaymentType::party, out, "su-1");
    edit->setPaymentAmount(180);
    EXPECT_FALSE(edit->payModeCheckFails());
    // Just over the 200 that the 50 left in cash and the payment's own 150 make together.
    edit->setPaymentAmount(210);
    EXPECT_TRUE(edit->payModeCheckFails());
    auto fresh = openWithParty(PaymentType::party, std::nullopt, "su-1");
    fresh->setPaymentAmount(180);
    EXPECT_TRUE(fresh->payModeCheckFails()) << "a new payment has only the 50 left";
}

TEST_F(PaymentEntryTest, ASaveWritesThePaymentWithItsMoneyRow) {
    auto cubit = openWithParty(PaymentType::received, std::nullopt, "cu-1");
    cubit->setPaymentAmount(300, 20);
    cubit->setNote("paid in full");
    ASSERT_EQ(cubit->submitPaymentEntry("300", false), PaymentSubmit::saving);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().status == PaymentEntryStatus::success; }));
    EXPECT_EQ(cubit->state().message, "add successfully");
    const auto list = ledger.listed({.type = PaymentType::received});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].amount, 300);
    EXPECT_EQ(list[0].discount, 20);
    // The payment keeps the balance from before it, not the −70 it leads to.
    EXPECT_EQ(list[0].previousBalance, 250);
    EXPECT_EQ(list[0].invoiceDate, 9000);
    EXPECT_EQ(list[0].note, "paid in full");
    const auto money = ledger.moneyOf(list[0].id);
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0].paymentDiscount, 20);
    EXPECT_EQ(money[0].customerId, "cu-1");
}

TEST_F(PaymentEntryTest, SavingNeedsTheWriteRightOfTheTypesMenu) {
    // Takes back one of the rights the fixture granted. The form itself is in order, so submitting
    // still answers saving, and the refusal shows in the status and the empty table.
    ledger.grant(false, true);
    auto cubit = openWithParty(PaymentType::received, std::nullopt, "cu-1");
    cubit->setPaymentAmount(50);
    EXPECT_EQ(cubit->submitPaymentEntry("50", false), PaymentSubmit::saving);
    EXPECT_EQ(cubit->state().status, PaymentEntryStatus::failure);
    EXPECT_EQ(cubit->state().message, "You don't have edit access!");
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 0);
}

TEST_F(PaymentEntryTest, ASecondPressWhileSavingDoesNothing) {
    // Kept unfinished until the second press has been made, so the cubit stays in loading for as
    // long as the test needs.
    QPromise<core::AttachmentChangeResult> store;
    int stores = 0;
    files.storeAttachmentChange = [&](const QString&, const QString&) {
        ++stores;
        return store.future();
    };
    files.pickImage = [](uikit::PickSource) { return QStringLiteral("/tmp/receipt.jpg"); };
    auto cubit = openWithParty(PaymentType::received, std::nullopt, "cu-1");
    cubit->setPaymentAmount(50);
    // Without a picked image there would be no attachment to store and nothing to hold the save
    // open.
    cubit->pickPaymentAttachment(uikit::PickSource::gallery);
    ASSERT_EQ(cubit->submitPaymentEntry("50", false), PaymentSubmit::saving);
    EXPECT_EQ(cubit->state().status, PaymentEntryStatus::loading);
    EXPECT_EQ(cubit->submitPaymentEntry("50", true), PaymentSubmit::ignored);
    // Finishing the promise lets the waiting save go on; "att-1" then ends up on the one payment
    // written.
    store.start();
    store.addResult(core::AttachmentChangeResult{std::nullopt, "att-1"});
    store.finish();
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().status == PaymentEntryStatus::success; }));
    EXPECT_EQ(stores, 1);
    const auto list = ledger.listed({.type = PaymentType::received});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].attachment, "att-1");
}

TEST_F(PaymentEntryTest, AFailedSmsAfterTheSaveLeavesThePaymentAndEndsTheLoading) {
    FakeSms sms;
    sms.accept = false;
    auto cubit = openWithParty(PaymentType::received, std::nullopt, "cu-1", {.sms = &sms});
    cubit->toggleSendSms();
    ASSERT_TRUE(cubit->state().sendSms);
    cubit->setPaymentAmount(50);
    // Collects each message as it passes, because the text of the SMS failure may be replaced by
    // the time the status is success.
    QStringList messages;
    auto watch = cubit->subscribe([&](const PaymentEntryState& s) {
        if (!s.message.isEmpty()) messages << s.message;
    });
    ASSERT_EQ(cubit->submitPaymentEntry("50", false), PaymentSubmit::saving);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().status == PaymentEntryStatus::success; }));
    EXPECT_EQ(sms.sent, 1);
    EXPECT_TRUE(messages.contains("Something Went Wrong"));
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 1);

    // The first cubit got its balance when it opened, so a new one is needed to see 0; its switch
    // then stays off.
    sms.balance = 0;
    auto other = openWithParty(PaymentType::received, std::nullopt, "cu-1", {.sms = &sms});
    other->toggleSendSms();
    EXPECT_FALSE(other->state().sendSms);
    EXPECT_EQ(other->state().message, "You have 0 sms left ");
}

TEST_F(PaymentEntryTest, AnEditOfAnInstallmentsCollectionMovesTheDifferenceToTheNextOne) {
    ledger.seedSaleWithPlan();
    PartyPayment receipt = PaymentLedger::payment("rc-1", PaymentType::received, 5000, 100);
    receipt.saleInstallmentId = QStringLiteral("in-1");
    ledger.store(receipt);
    auto cubit = openWithParty(PaymentType::received, *ledger.payments.readPartyPaymentOnce(kBusiness, "rc-1").value(),
                               "cu-1");
    // 70 and a discount of 10 collect 80 where the receipt had 100; the missing 20 goes to the
    // second installment, which becomes 120, and the third stays at 100.
    cubit->setPaymentAmount(70, 10);
    ASSERT_EQ(cubit->submitPaymentEntry("70", false), PaymentSubmit::saving);
    ASSERT_EQ(cubit->state().status, PaymentEntryStatus::success) << cubit->state().message.toStdString();
    EXPECT_EQ(cubit->state().message, "update successfully");
    const auto plan = ledger.installments.watchInstallmentsOfSale("sa-1").value();
    EXPECT_EQ(plan[0].amount, 80);
    EXPECT_EQ(plan[1].amount, 120);
    EXPECT_EQ(plan[2].amount, 100);
    EXPECT_EQ(ledger.moneyOf("rc-1")[0].cash, 70);

    PartyPayment last = PaymentLedger::payment("rc-3", PaymentType::received, 5000, 100);
    last.saleInstallmentId = QStringLiteral("in-3");
    ledger.store(last);
    auto lastEdit =
        openWithParty(PaymentType::received, *ledger.payments.readPartyPaymentOnce(kBusiness, "rc-3").value(), "cu-1");
    // The third installment has no later one to take the missing 10, so the save is refused and
    // both the payment and the plan keep their 100.
    lastEdit->setPaymentAmount(90, 0);
    lastEdit->savePaymentEntry(true, false);
    EXPECT_EQ(lastEdit->state().status, PaymentEntryStatus::failure);
    EXPECT_EQ(lastEdit->state().message, "Last installment's amount can't be changed!");
    EXPECT_EQ(ledger.payments.readPartyPaymentOnce(kBusiness, "rc-3").value()->amount, 100);
    EXPECT_EQ(ledger.installments.watchInstallmentsOfSale("sa-1").value()[2].amount, 100);

    // More than the later uncollected installments hold is refused, and nothing goes negative.
    auto excess = openWithParty(PaymentType::received, *ledger.payments.readPartyPaymentOnce(kBusiness, "rc-1").value(),
                                "cu-1");
    // Going from 80 to 400 would take another 320 out of the later installments, which hold only
    // 120 and 100.
    excess->setPaymentAmount(400, 0);
    excess->savePaymentEntry(true, false);
    EXPECT_EQ(excess->state().status, PaymentEntryStatus::failure);
    EXPECT_EQ(excess->state().message, "Remaining installments cannot cover this amount change!");
    const auto kept = ledger.installments.watchInstallmentsOfSale("sa-1").value();
    EXPECT_EQ(kept[0].amount, 80);
    EXPECT_EQ(kept[1].amount, 120);
    EXPECT_EQ(ledger.payments.readPartyPaymentOnce(kBusiness, "rc-1").value()->amount, 70);
}

TEST_F(PaymentEntryTest, AnEditOfAPaymentWithoutMoneyRowWritesOne) {
    const PartyPayment bare = PaymentLedger::payment("r1", PaymentType::received, 5000, 100);
    // No money row is passed, so the payment stands alone; the edit finds nothing to update and
    // has to insert one.
    ASSERT_TRUE(ledger.payments.insertPayment(bare, std::nullopt).ok());
    auto cubit =
        openWithParty(PaymentType::received, *ledger.payments.readPartyPaymentOnce(kBusiness, "r1").value(), "cu-1");
    cubit->setPaymentAmount(120, 0);
    cubit->savePaymentEntry(true, false);
    ASSERT_EQ(cubit->state().status, PaymentEntryStatus::success);
    const auto money = ledger.moneyOf("r1");
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0].cash, 120);
    EXPECT_EQ(money[0].transactionTypeId, testing_support::transactionTypeId("payment_received"));
}

class PaymentEntryWithoutTypesTest : public PaymentEntryTest {
protected:
    // Leaves the ledger without transaction types, which a save needs for its money row.
    PaymentEntryWithoutTypesTest() : PaymentEntryTest(false) {}
};

TEST_F(PaymentEntryWithoutTypesTest, APaymentWhoseTransactionTypeIsMissingIsRefusedAndWritesNothing) {
    for (const auto& [type, party] : {std::pair{PaymentType::received, "cu-1"}, {PaymentType::party, "su-1"}}) {
        auto cubit = openWithParty(type, std::nullopt, party);
        // Nothing was received in this test, so cash is empty and a payment to the supplier would
        // stop at the cash check; the bank pay mode lets it reach the missing type.
        cubit->selectPayMode(payMode("pm-bank"));
        cubit->setPaymentAmount(50);
        ASSERT_EQ(cubit->submitPaymentEntry("50", false), PaymentSubmit::saving);
        EXPECT_EQ(cubit->state().status, PaymentEntryStatus::failure);
        EXPECT_TRUE(cubit->state().message.contains(paymentTransactionKey(type))) << cubit->state().message.toStdString();
    }
    // Both tables stay empty: no payment is left behind without its money row.
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 0);
    EXPECT_EQ(ledger.database.count("transaction"), 0);
}

}  // namespace
