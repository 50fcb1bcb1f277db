/*
 * Drives the quick sale cubit without a screen, over the fixture's database, and checks both its
 * state and the rows it writes. A case takes a cubit from quickSale(), sets values, saves through
 * insertQuickSale or updateQuickSale, then reads the status and queries the tables. Order matters
 * when values are set: a new total or the walk-in customer overwrites the paid amount, so a
 * differing paid amount goes in last. A save without a due SMS has its outcome when the call
 * returns, while one with it stays loading until the SMS is answered, so those cases wait. The
 * balance rules are called directly, with no database.
 */
#include <gtest/gtest.h>

#include "quick_sale_fixture.h"

using namespace sales;
using sales_test::kBusiness;
using sales_test::kUser;
using testing_support::waitUntil;

namespace {

using namespace quick_sale_test;

// Same customer rows and services as the base fixture, but false goes on to SaleDatabase as
// withSaleType, the one condition that makes the save below fail.
class QuickSaleWithoutSaleType : public QuickSaleFixture {
protected:
    QuickSaleWithoutSaleType() : QuickSaleFixture(false) {}
};

}  // namespace

TEST_F(QuickSaleFixture, ANewQuickSaleStartsOnTheWalkInCustomerAndCashAndFollowsTheTotal) {
    auto cubit = quickSale();
    // s is read only before the first change; the later checks call state() again, so they don't
    // depend on whether this reference follows a new state.
    const QuickSaleEntryState& s = cubit->state();
    ASSERT_TRUE(s.party.has_value());
    EXPECT_EQ(s.party->id, kWalkInId);
    ASSERT_TRUE(s.payMode.has_value());
    EXPECT_EQ(s.payMode->id, QStringLiteral("pm-cash"));
    EXPECT_EQ(s.invoiceNo, QStringLiteral("abc-1"));

    // A new total resets paid; a paid amount typed afterwards stays until the next total.
    cubit->setQuickSaleValues({.party = karim(*cubit)});
    // With a real customer chosen, paid goes 1500 with the total, 1000 when typed, then 800 with
    // the next total: the typed 1000 is not carried over.
    cubit->setQuickSaleValues({.totalAmount = 1500});
    EXPECT_EQ(cubit->state().paidAmount, 1500);
    cubit->setQuickSaleValues({.paidAmount = 1000});
    EXPECT_EQ(cubit->state().paidAmount, 1000);
    cubit->setQuickSaleValues({.totalAmount = 800});
    EXPECT_EQ(cubit->state().paidAmount, 800);

    // Choosing the walk-in customer pays the total.
    cubit->setQuickSaleValues({.paidAmount = 100});
    // generalCustomer can be dereferenced because quickSale() waits until it has a value. The
    // total is still 800 here, so paid jumps from 100 back to 800.
    cubit->setQuickSaleValues({.party = *cubit->state().generalCustomer});
    EXPECT_EQ(cubit->state().paidAmount, 800);
}

TEST_F(QuickSaleFixture, HidingCustomerOrCashReceivedReturnsToAFullyPaidSale) {
    struct Case {
        int option;
        bool backToWalkIn;
    };
    // The option number serves both as the argument of the toggle and as the index into formFlags.
    // A toggle flips the flag, so each case takes a new cubit, whose flag is still on.
    for (const Case c : {Case{quickSaleCustomerOption, true}, Case{quickSaleCashReceivedOption, false}}) {
        auto cubit = quickSale();
        cubit->setQuickSaleValues({.party = karim(*cubit), .totalAmount = 500});
        // Paid needs a call of its own after the total, which would otherwise have set it to 500.
        // The 300 left due is what hiding the field has to clear.
        cubit->setQuickSaleValues({.paidAmount = 200});
        cubit->toggleFormSetting(c.option);
        const QuickSaleEntryState& s = cubit->state();
        EXPECT_FALSE(s.formFlags[size_t(c.option)]);
        EXPECT_EQ(s.paidAmount, 500) << c.option;
        // Both options bring paid from 200 back to 500, but only hiding the customer changes the
        // party; hiding cash received leaves cu-1 in place.
        EXPECT_EQ(s.party->id, c.backToWalkIn ? kWalkInId : QStringLiteral("cu-1")) << c.option;
    }
}

TEST(QuickSaleRules, DueAdvanceGeneralCustomerAndReturnable) {
    // The id "g" is not the fixture's kWalkInId, so the general customer rule can't rest on that
    // id here; what else sets the two parties apart is the "N/A" mobile number.
    parties::Party walkIn{.id = "g", .mobileNumber = "N/A"};
    parties::Party real{.id = "r", .mobileNumber = "01711111111"};
    struct Case {
        std::optional<parties::Party> party;
        double total, paid;
        QuickSaleBalanceKind kind;
        double amount;
        bool generalDue;
    };
    // The amount is positive for a due and for an advance alike, and kind tells them apart: 500 -
    // 300 is a due of 200, 1200 - 1000 an advance of 200. A due counts as the general customer's
    // also when no party is chosen, while a real customer's due does not.
    const std::vector<Case> cases = {
        {walkIn, 500, 300, QuickSaleBalanceKind::due, 200, true},
        {walkIn, 500, 500, QuickSaleBalanceKind::none, 0, false},
        {std::nullopt, 500, 300, QuickSaleBalanceKind::due, 200, true},
        {real, 500, 300, QuickSaleBalanceKind::due, 200, false},
        {real, 1000, 1200, QuickSaleBalanceKind::advance, 200, false},
        // Rounded: a calculator total of 0.1 + 0.2 paid with 0.3 leaves nothing due.
        {walkIn, 0.1 + 0.2, 0.3, QuickSaleBalanceKind::none, 0, false},
    };
    for (const Case& c : cases) {
        QuickSaleEntryState s;
        s.party = c.party;
        s.totalAmount = c.total;
        s.paidAmount = c.paid;
        // The 2 is the number of decimal places used in the comparison; hasGeneralCustomerDue gets
        // the same one, so the two answers can't disagree over a rounding remainder.
        const QuickSaleDueOrAdvance d = quickSaleDueOrAdvance(s, 2);
        EXPECT_EQ(d.kind, c.kind) << c.total << " " << c.paid;
        EXPECT_DOUBLE_EQ(d.amount, c.amount) << c.total << " " << c.paid;
        EXPECT_EQ(hasGeneralCustomerDue(s, 2), c.generalDue) << c.total << " " << c.paid;
    }
    QuickSaleEntryState s;
    s.paidAmount = 350;
    s.cashReceived = 500;
    // Change is counted from the paid amount, not the total, which is unset here: 500 - 350 = 150.
    // Cash of 200 against 350 gives 0 and not -150.
    EXPECT_EQ(quickSaleCashReturnable(s), 150);
    s.cashReceived = 200;
    EXPECT_EQ(quickSaleCashReturnable(s), 0);
}

TEST_F(QuickSaleFixture, PaidAboveTheTotalIsStoredAsAnAdvanceWithItsMoneyRow) {
    auto cubit = quickSale();
    cubit->setQuickSaleValues({.party = karim(*cubit), .totalAmount = 1000});
    cubit->setQuickSaleValues({.paidAmount = 1200});
    cubit->insertQuickSale(QStringLiteral("counter"));
    // No wait is needed: with the due SMS off the outcome stands when insertQuickSale returns. It
    // is an ASSERT because the lines below dereference the saved sale.
    ASSERT_EQ(cubit->state().status, QuickSaleEntryStatus::success) << cubit->state().message.toStdString();
    EXPECT_EQ(cubit->state().message, QStringLiteral("Sale successfully"));
    const Sale saved = *cubit->quickSale();
    const QVariantList sale = data->row(
        "SELECT is_quick_sale, total_invoice_amount, total_paid, due_collection, advance_collection, customer_id, "
        "payment_mode_id, note, invoice_no FROM sales WHERE id = ?",
        {saved.id});
    ASSERT_FALSE(sale.isEmpty());
    // Paid 1200 on a total of 1000 keeps the full 1200 as paid and puts the 200 above it in
    // advance_collection, with due_collection at 0.
    EXPECT_EQ(sale, (QVariantList{1, 1000.0, 1200.0, 0.0, 200.0, "cu-1", "pm-cash", "counter", "abc-1"}));
    // The money row repeats the split as total 1000, receivable 0, advance 200 and cash 1200, and
    // is found by the sale's id as its reference.
    EXPECT_EQ(moneyRow(saved.id), (QVariantList{1000.0, 0.0, 200.0, 1200.0, "pm-cash", "cu-1", "tt-sale"}));
    // A quick sale has a total but no items, so neither detail table gets a row.
    EXPECT_EQ(db().count("sale_details"), 0);
    EXPECT_EQ(db().count("transaction_detail"), 0);
}

TEST_F(QuickSaleWithoutSaleType, ANewQuickSaleIsRefusedAndWritesNothing) {
    auto cubit = quickSale();
    // A total above 0, paid in full by the walk-in customer, leaves the sale type as the only
    // thing that can be refused.
    cubit->setQuickSaleValues({.totalAmount = 300});
    cubit->insertQuickSale(QString());
    EXPECT_EQ(cubit->state().status, QuickSaleEntryStatus::failure);
    EXPECT_FALSE(cubit->state().message.isEmpty());
    // Both tables are counted, since a refusal that left a sale without its money row, or the
    // reverse, would still report failure.
    EXPECT_EQ(db().count("sales"), 0);
    EXPECT_EQ(db().count("transaction"), 0);
}

TEST_F(QuickSaleFixture, AnEditKeepsItsNumberAndWritesAMissingMoneyRowWithTheNewPayMode) {
    // A quick sale stored without a money row.
    Sale stored = sales_test::sale("qs-1", "QS-7");
    stored.isQuickSale = true;
    stored.totalInvoiceAmount = 700;
    stored.totalPaid = 700;
    stored.customerId = "cu-1";
    stored.paymentModeId = "pm-cash";
    ASSERT_TRUE(data->repository.insertSale({}, {}, stored, {}, std::nullopt).ok());
    // Proves the starting point: without it, the money row found at the end might have come from
    // insertSale and not from the update.
    ASSERT_EQ(db().count("transaction"), 0);
    // The sale is read back so that the cubit edits it as stored. ok() is checked before value(),
    // and value() before it is dereferenced.
    const auto read = data->repository.readSaleById(kBusiness, "qs-1");
    ASSERT_TRUE(read.ok() && read.value().has_value());

    // Passing a sale makes this an edit: number, customer and paid amount come from it, so the
    // state shows QS-7 and not the setup's abc-1.
    auto cubit = quickSale(*read.value());
    EXPECT_EQ(cubit->state().invoiceNo, QStringLiteral("QS-7"));
    EXPECT_EQ(cubit->state().party->id, QStringLiteral("cu-1"));
    EXPECT_EQ(cubit->state().paidAmount, 700);
    settings::PayMode due{
        .id = "pm-due2", .stamp = {.createdBy = kUser, .createdAt = 1}, .name = "Bkash", .contentKey = "bkash"};
    testing_support::seedRows(*db().client, settings::payModeToRow(due));
    {
        struct Access : QuickSaleEntryCubit {
            using QuickSaleEntryCubit::publish;
        };
        QuickSaleEntryState s = cubit->state();
        s.payMode = due;
        static_cast<Access&>(*cubit).publish(s);
    }
    // Paying 400 of the stored 700 leaves 300 due, the figure expected below in both the sale and
    // its money row.
    cubit->setQuickSaleValues({.paidAmount = 400});
    cubit->updateQuickSale(QStringLiteral("edited"));
    ASSERT_EQ(cubit->state().status, QuickSaleEntryStatus::success) << cubit->state().message.toStdString();
    EXPECT_EQ(cubit->state().message, QStringLiteral("Update successfully"));
    // Still one sale: the update changed the row of qs-1 and did not add another.
    EXPECT_EQ(db().count("sales"), 1);
    EXPECT_EQ(data->row("SELECT invoice_no, due_collection, payment_mode_id FROM sales WHERE id = 'qs-1'"),
              (QVariantList{"QS-7", 300.0, "pm-due2"}));
    EXPECT_EQ(moneyRow("qs-1"), (QVariantList{700.0, 300.0, 0.0, 400.0, "pm-due2", "cu-1", "tt-sale"}));
}

TEST_F(QuickSaleFixture, TheDueSmsGoesBeforeSuccessAndASecondSaveMeanwhileWritesNothing) {
    auto cubit = quickSale();
    cubit->setQuickSaleValues({.party = karim(*cubit), .totalAmount = 1500});
    cubit->setQuickSaleValues({.paidAmount = 1000});
    cubit->toggleQuickSaleDueSms();
    // The option is not on when the toggle returns; it turns on after its checks, so saving before
    // this wait could go out without the SMS.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().sendDueSms; }));
    // Must be set before the save: the SMS double reads hold while it is being called, and then
    // leaves its promise open.
    sms.hold = true;
    cubit->insertQuickSale(QString(), true);
    EXPECT_EQ(cubit->state().status, QuickSaleEntryStatus::loading);
    cubit->insertQuickSale(QString(), true);
    // The sale is already stored while the status is still loading, and the second call, made in
    // that state, adds nothing.
    EXPECT_EQ(db().count("sales"), 1);
    // The customer is read again on a worker before the SMS goes.
    ASSERT_TRUE(waitUntil([&] { return sms.pending != nullptr; }));
    EXPECT_EQ(cubit->state().status, QuickSaleEntryStatus::loading);
    EXPECT_EQ(sms.sentTo, QStringList{"cu-1"});
    // The result has to be added before finish(); a promise finished without one gives its
    // continuation no value to turn into an outcome.
    sms.pending->addResult(true);
    sms.pending->finish();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == QuickSaleEntryStatus::success; }));
    EXPECT_TRUE(cubit->state().saveAndNew);
    EXPECT_EQ(db().count("sales"), 1);
}

TEST_F(QuickSaleFixture, EachDueSmsAnswerHasItsMessageBeforeTheSalesSuccess) {
    const struct {
        messages::DueSmsOutcome answer;
        const char* message;
    } cases[] = {{messages::DueSmsOutcome::noMessages, "No messages to send."},
                 {messages::DueSmsOutcome::sent, "Sms sent successfully"},
                 {messages::DueSmsOutcome::notSent, "Something Went Wrong"}};
    for (const auto& c : cases) {
        // With an answer set, the double returns a ready future and uses neither hold nor the
        // promise.
        sms.answer = c.answer;
        auto cubit = quickSale();
        cubit->setQuickSaleValues({.party = karim(*cubit), .totalAmount = 1500});
        cubit->setQuickSaleValues({.paidAmount = 1000});
        cubit->toggleQuickSaleDueSms();
        ASSERT_TRUE(waitUntil([&] { return cubit->state().sendDueSms; }));
        QStringList messages;
        // Subscribed before the save, so that the SMS message can't slip by. It is declared after
        // messages and cubit and thus destroyed before them, while its callback still has a list
        // to write to.
        auto watch = cubit->subscribe([&](const QuickSaleEntryState& s) {
            // Keeps non-empty messages and drops a repeat of the last one, so several states with
            // the same message count once and only the order is compared.
            if (!s.message.isEmpty() && (messages.isEmpty() || messages.back() != s.message)) messages << s.message;
        });
        cubit->insertQuickSale(QString());
        ASSERT_TRUE(waitUntil([&] { return cubit->state().status == QuickSaleEntryStatus::success; }));
        EXPECT_EQ(messages, (QStringList{c.message, "Sale successfully"})) << c.message;
    }
}

TEST_F(QuickSaleFixture, TheDueSmsOptionStaysOffOfflineOrWithoutCredit) {
    struct Case {
        bool online;
        int balance;
        QString message;
    };
    // Each case breaks one condition and keeps the other good: offline with 5 messages left, then
    // online with 0. The space at the end of the second text is part of the message.
    for (const Case& c : {Case{false, 5, "No Internet Connection!"}, Case{true, 0, "You have 0 sms left "}}) {
        // The connectivity callback and the SMS double read these members when they are called, so
        // both are set before the cubit is made.
        online = c.online;
        sms.balance = c.balance;
        auto cubit = quickSale();
        cubit->toggleQuickSaleDueSms();
        ASSERT_TRUE(waitUntil([&] { return cubit->state().status == QuickSaleEntryStatus::failure; }));
        EXPECT_EQ(cubit->state().message, c.message);
        EXPECT_FALSE(cubit->state().sendDueSms);
    }
}
