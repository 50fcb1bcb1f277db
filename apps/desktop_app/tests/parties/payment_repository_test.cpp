/*
 * Stores payments through the repository and checks what reaches the database, including the money
 * row and the joined party, pay mode and installment. A test builds a payment, writes it with or
 * without a money row, then compares the repository's answer with the money rows or the raw table
 * counts. The rule behind many cases is that a payment, its money row and the installment it
 * settles change together, so a refused write leaves the counts as they were. Installment cases
 * seed the sale and its plan first, because the receipt is built from an installment of that plan.
 */
#include "parties/data/payment_texts.h"
#include "payment_fixture.h"

#include <gtest/gtest.h>

using namespace parties;
using namespace payment_test;

namespace {

class PaymentRepositoryTest : public ::testing::Test {
protected:
    // The framework builds a new fixture object for each test, so rows stored by one test are not
    // seen by the next.
    PaymentLedger ledger;
};

TEST_F(PaymentRepositoryTest, APaymentIsStoredWithItsMoneyRowAndReadBackJoined) {
    struct Case {
        PaymentType type;
        QString partyId;
        QString typeId;
        // True when the party's id is expected in customerId, false when it belongs in supplierId;
        // the other column must then stay empty.
        bool customerColumn;
    };
    for (const Case& c :
         {Case{PaymentType::received, "cu-1", testing_support::transactionTypeId("payment_received"), true},
          Case{PaymentType::party, "su-1", testing_support::transactionTypeId("party_payment"), false}}) {
        // The ids become p-cu-1 and p-su-1, so both rounds can share one ledger, and the check
        // after the loop can ask for p-cu-1 again.
        PartyPayment p = PaymentLedger::payment("p-" + c.partyId, c.type, 5000, 300, c.partyId);
        p.discount = 20;
        p.previousBalance = 250;
        p.note = QStringLiteral("cleared");
        ledger.store(p, 20);

        const auto money = ledger.moneyOf(p.id);
        ASSERT_EQ(money.size(), 1u);
        EXPECT_EQ(money[0].transactionTypeId, c.typeId);
        EXPECT_EQ(money[0].referenceNo, p.id);
        EXPECT_EQ(money[0].transactionDate, 5000);
        EXPECT_EQ(money[0].totalAmount, 300);
        EXPECT_EQ(money[0].cash, 300);
        EXPECT_EQ(money[0].paymentDiscount, 20);
        EXPECT_EQ(money[0].paymentModeId, "pm-cash");
        // Exactly one of the two party columns is filled. The filled branch is spelled as an
        // optional because the conditional needs a common type with nullopt.
        EXPECT_EQ(money[0].customerId, c.customerColumn ? std::optional<QString>(c.partyId) : std::nullopt);
        EXPECT_EQ(money[0].supplierId, c.customerColumn ? std::nullopt : std::optional<QString>(c.partyId));
        EXPECT_EQ(money[0].receivable, std::nullopt) << "a payment carries only its own columns";

        const auto read = ledger.payments.readPartyPaymentOnce(kBusiness, p.id);
        // A read can succeed and still hold no payment, so both are asserted before the value is
        // dereferenced.
        ASSERT_TRUE(read.ok() && read.value());
        const PartyPayment& back = *read.value();
        EXPECT_EQ(back.paymentType, c.type);
        EXPECT_EQ(back.amount, 300);
        EXPECT_EQ(back.discount, 20);
        EXPECT_EQ(back.previousBalance, 250);
        EXPECT_EQ(back.note, QStringLiteral("cleared"));
        ASSERT_TRUE(back.party && back.payMode);
        EXPECT_EQ(back.party->id, c.partyId);
        // The joined party's balance is signed, 250 for the customer and -250 for the supplier,
        // while the payment's own previousBalance reads 250 in both rounds.
        EXPECT_EQ(back.party->balance(), c.type == PaymentType::received ? 250 : -250);
        EXPECT_EQ(back.payMode->name, "Cash");
        EXPECT_FALSE(back.saleInstallment);
    }
    // The id p-cu-1 was stored by the first round, so the empty answer can only come from the
    // business not matching.
    EXPECT_FALSE(ledger.payments.readPartyPaymentOnce("biz-2", "p-cu-1").value()) << "another business";
}

TEST_F(PaymentRepositoryTest, APaymentWithoutPartyOrPayModeIsRefusedAndWritesNothing) {
    // Each pair blanks one required field and keeps the other valid, so a refusal points to that
    // field alone.
    for (const auto& [party, payMode] : {std::pair<QString, QString>{"", "pm-cash"}, {"cu-1", ""}}) {
        const PartyPayment p = PaymentLedger::payment("bad", PaymentType::received, 1, 50, party, payMode);
        // The money row is built from a complete payment with the same id. It is valid by itself,
        // which makes the blank field in p the reason for the refusal.
        books::VoucherTransaction money =
            buildPaymentTransaction(PaymentLedger::payment("bad", PaymentType::received, 1, 50),
                                    ledger.typeOf(PaymentType::received), "tx-bad", std::nullopt);
        // The failure text follows the language set at the time of the call, so the same insert is
        // tried in both and compared with the text of that language.
        for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
            uikit::setCurrentLanguage(language);
            EXPECT_EQ(ledger.payments.insertPayment(p, money).failureText(), uikit::tr2(texts::createPaymentFailed));
        }
        // The language is set for the whole process, not for this fixture. It must be English
        // again for the literal text checked below and for tests that run later.
        uikit::setCurrentLanguage(uikit::Language::english);
        EXPECT_EQ(ledger.database.count("party_receive_payments"), 0);
        EXPECT_EQ(ledger.database.count("transaction"), 0) << "the money row goes with the refused payment";
    }
    EXPECT_EQ(uikit::tr2(texts::createPaymentFailed), "Couldn't Create Payment!");
}

TEST_F(PaymentRepositoryTest, TheListFiltersByTypePeriodPartyPayModeAndBusiness) {
    ledger.store(PaymentLedger::payment("r1", PaymentType::received, 1000, 10));
    ledger.store(PaymentLedger::payment("r2", PaymentType::received, 2000, 20, "cu-1", "pm-bank"));
    // A received payment from su-1 keeps type and party apart: r3 belongs in the received list but
    // not in the list of cu-1, and it must not turn up beside p1.
    ledger.store(PaymentLedger::payment("r3", PaymentType::received, 3000, 30, "su-1"));
    ledger.store(PaymentLedger::payment("p1", PaymentType::party, 2000, 40, "su-1"));
    PartyPayment other = PaymentLedger::payment("x1", PaymentType::received, 2000, 50);
    // x1 matches r2 in type and date, so only the business can keep it out of the lists below.
    other.businessId = "biz-2";
    ledger.store(other);

    struct Case {
        PaymentFilter filter;
        QStringList ids;
    };
    // The dates sit right at the edges. A start of 2001 drops r2 at 2000 by one, an end of 999
    // drops r1 at 1000 by one, and 1000 to 2000 keeps both. Fields not named in an initializer
    // keep their defaults, so they do not narrow the list.
    const std::vector<Case> cases{
        {{.type = PaymentType::received}, {"r3", "r2", "r1"}},  // no dates: all, newest first
        {{.start = 1000, .end = 2000, .type = PaymentType::received}, {"r2", "r1"}},  // bounds inclusive
        {{.start = 2001, .type = PaymentType::received}, {"r3"}},
        {{.end = 999, .type = PaymentType::received}, {}},
        {{.type = PaymentType::party}, {"p1"}},
        {{.type = PaymentType::received, .partyId = QStringLiteral("cu-1")}, {"r2", "r1"}},
        {{.type = PaymentType::received, .partyId = QStringLiteral("cu-1"), .payModeKey = QStringLiteral("bank")},
         {"r2"}},
    };
    // The id lists are compared in order, so this checks the sorting as well as the filter.
    for (const Case& c : cases) EXPECT_EQ(ledger.idsOf(ledger.listed(c.filter)), c.ids);
    EXPECT_EQ(ledger.idsOf(ledger.listed({.type = PaymentType::received}, "biz-2")), QStringList{"x1"});
}

TEST_F(PaymentRepositoryTest, TheWatchOfOnePaymentFollowsItUntilItIsDeleted) {
    ledger.store(PaymentLedger::payment("r1", PaymentType::received, 1000, 10));
    std::vector<std::optional<PartyPayment>> seen;
    auto watch = ledger.payments.watchPartyPaymentById(kBusiness, "r1", [&](const auto& p) { seen.push_back(p); });
    // The first delivery brings the stored payment without any change being made. Deliveries
    // arrive through the event loop, so each step waits for its own before the next write;
    // otherwise an index in seen might not match the change it is meant to show.
    ASSERT_TRUE(testing_support::waitUntil([&] { return seen.size() == 1; }));
    ASSERT_TRUE(seen[0]);
    PartyPayment edited = partyPaymentCopyWith(*seen[0], {.amount = 15.0});
    ASSERT_TRUE(ledger.payments.updatePayment(edited, {}, std::nullopt).ok());
    ASSERT_TRUE(testing_support::waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1]->amount, 15);
    // The caller names the money rows to remove. tx-r1 is the one stored with r1, and the
    // transaction count of 0 at the end depends on passing it.
    ASSERT_TRUE(ledger.payments.deletePayment("r1", std::nullopt, {"tx-r1"}).ok());
    ASSERT_TRUE(testing_support::waitUntil([&] { return seen.size() == 3; }));
    // The watch reports a deleted payment as an empty optional rather than falling silent.
    EXPECT_FALSE(seen[2]);
    EXPECT_EQ(ledger.database.count("transaction"), 0);
}

TEST_F(PaymentRepositoryTest, AnUpdateWritesTheMoneyRowAlsoWhenThePaymentHadNone) {
    const PartyPayment p = PaymentLedger::payment("r1", PaymentType::received, 1000, 10);
    // Stored without a money row on purpose, so the update below has nothing to overwrite and must
    // insert tx-new.
    ASSERT_TRUE(ledger.payments.insertPayment(p, std::nullopt).ok());
    EXPECT_TRUE(ledger.moneyOf("r1").empty());
    const PartyPayment edited = partyPaymentCopyWith(p, {.amount = 40.0});
    ASSERT_TRUE(ledger.payments
                    .updatePayment(edited, {},
                                   buildPaymentTransaction(edited, ledger.typeOf(PaymentType::received), "tx-new",
                                                           std::nullopt))
                    .ok());
    const auto money = ledger.moneyOf("r1");
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0].cash, 40);
    // Deleting a payment without money row passes no ids; the payment goes all the same.
    ASSERT_TRUE(ledger.payments.insertPayment(PaymentLedger::payment("r2", PaymentType::received, 1, 1), {}).ok());
    ASSERT_TRUE(ledger.payments.deletePayment("r2", std::nullopt, {}).ok());
    // r1 is the one left; r2 was deleted without any money row ids.
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 1);
}

TEST_F(PaymentRepositoryTest, AnInstallmentReceiptIsFoundByItsInstallmentAndItsDeleteRestoresTheInstallment) {
    ledger.seedSaleWithPlan();
    const auto plan = ledger.installments.watchInstallmentsOfSale("sa-1");
    ASSERT_TRUE(plan.ok());
    // Asserted, not just expected, because the lines below index up to element 2.
    ASSERT_EQ(plan.value().size(), 3u);
    EXPECT_EQ(plan.value()[0].serialNo, 1) << "by due date";
    EXPECT_EQ(plan.value()[2].serialNo, 3);

    books::SaleInstallment first = plan.value()[0];
    // The party is set on the copy used as input. The input carries no balance of its own, so the
    // 250 expected below has to be found through the party repository handed to the builder.
    first.partyId = QStringLiteral("cu-1");
    const InstallmentReceiptInput input{.receiptNo = "RC-1", .dateMs = 7000, .amount = 100,
                                        .payMode = settings::PayMode{.id = "pm-cash"},
                                        .installment = first, .businessId = kBusiness, .userId = kUser};
    const auto payment = buildInstallmentReceiptPayment(input, ledger.parties, "rc-1", 7001);
    ASSERT_TRUE(payment.ok());
    EXPECT_EQ(payment.value().previousBalance, 250);
    EXPECT_EQ(payment.value().saleInstallmentId, "in-1");
    const auto money =
        buildInstallmentReceiptTransaction(input, ledger.transactions, 7001, "cu-1", "rc-1", "tx-rc-1");
    ASSERT_TRUE(money.ok());
    // The input names no discount, and the money row keeps that as empty rather than 0.
    EXPECT_EQ(money.value().paymentDiscount, std::nullopt);
    // The plan change and the receipt go into one call, so the installment is marked collected
    // together with the payment that settles it.
    InstallmentChanges changes;
    changes.keptItems.push_back(books::saleInstallmentCopyWith(first, {.isCredit = true}));
    ASSERT_TRUE(ledger.installments.addInstallmentPayment(changes, payment.value(), "sa-1", money.value()).ok());
    EXPECT_TRUE(ledger.collected("in-1"));

    // The id passed is the installment's, not the payment's. This read finds the receipt through
    // its saleInstallmentId and returns rc-1.
    const auto found = ledger.payments.readPartyPaymentById(kBusiness, "in-1");
    ASSERT_TRUE(found.ok() && found.value());
    EXPECT_EQ(found.value()->id, "rc-1");
    ASSERT_TRUE(found.value()->saleInstallment);
    EXPECT_EQ(found.value()->saleInstallment->invoiceNo, "INV-7") << "the sale's invoice number is copied in";
    EXPECT_EQ(found.value()->saleInstallment->serialNo, 1);

    // The list's delete: every money row of the payment, and the installment back to not collected.
    QStringList ids;
    for (const auto& t : ledger.moneyOf("rc-1")) ids << t.id;
    // The copy comes from the payment as read. Handing it to the delete with isCredit false is
    // what writes the installment back as not collected.
    books::SaleInstallment restored = *found.value()->saleInstallment;
    restored.isCredit = false;
    ASSERT_TRUE(ledger.payments.deletePayment("rc-1", restored, ids).ok());
    EXPECT_FALSE(ledger.collected("in-1"));
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 0);
    EXPECT_EQ(ledger.database.count("transaction"), 0);
}

TEST_F(PaymentRepositoryTest, AReceiptThatIsRefusedLeavesThePlanAsItWas) {
    ledger.seedSaleWithPlan();
    books::SaleInstallment first = ledger.installments.watchInstallmentsOfSale("sa-1").value()[0];
    InstallmentChanges changes;
    changes.keptItems.push_back(books::saleInstallmentCopyWith(first, {.isCredit = true}));
    // Removing in-3 is part of the same change, so the count of 3 below shows that the removal is
    // undone too, not only the collected mark.
    changes.removedKeys << "in-3";
    // The empty pay mode is what gets the payment refused.
    const PartyPayment noPayMode = PaymentLedger::payment("rc-1", PaymentType::received, 1, 100, "cu-1", "");
    EXPECT_EQ(ledger.installments.addInstallmentPayment(changes, noPayMode, "sa-1", std::nullopt).failureText(),
              "Couldn't Create Installment!");
    EXPECT_FALSE(ledger.collected("in-1"));
    EXPECT_EQ(ledger.database.count("sale_installment"), 3);
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 0);
}

TEST_F(PaymentRepositoryTest, APaymentWhoseInstallmentIsGoneStillReads) {
    ledger.seedSaleWithPlan();
    PartyPayment p = PaymentLedger::payment("rc-1", PaymentType::received, 1, 100);
    // No installment has this id; the payment must still be found, only without an installment.
    p.saleInstallmentId = QStringLiteral("in-gone");
    ledger.store(p);
    PartyPayment q = PaymentLedger::payment("rc-2", PaymentType::received, 2, 100);
    q.saleInstallmentId = QStringLiteral("in-2");
    ledger.store(q);
    // Done after both payments are stored. The installment in-2 stays while its sale is gone, so
    // rc-2 still reads with its installment but has no invoice number to copy in.
    ledger.database.sql("DELETE FROM \"sales\"");
    const auto gone = ledger.payments.readPartyPaymentOnce(kBusiness, "rc-1");
    ASSERT_TRUE(gone.ok() && gone.value());
    EXPECT_FALSE(gone.value()->saleInstallment);
    const auto orphan = ledger.payments.readPartyPaymentOnce(kBusiness, "rc-2");
    ASSERT_TRUE(orphan.ok() && orphan.value() && orphan.value()->saleInstallment);
    EXPECT_EQ(orphan.value()->saleInstallment->invoiceNo, std::nullopt);
}

}  // namespace

class PaymentTypeMissingTest : public ::testing::Test {
protected:
    // Built with false, the ledger lacks the transaction type the receipt builder looks up.
    PaymentLedger ledger{false};
};

TEST_F(PaymentTypeMissingTest, AReceiptWithoutItsTransactionTypeIsRefusedWithAClearText) {
    // Pay mode and installment are left out as well, yet the failure must name payment_received,
    // which shows that the missing type is what is reported.
    const InstallmentReceiptInput input{.receiptNo = "RC-1", .dateMs = 1, .amount = 100,
                                        .businessId = kBusiness, .userId = kUser};
    const auto money = buildInstallmentReceiptTransaction(input, ledger.transactions, 1, "cu-1", "rc-1", "tx-1");
    ASSERT_FALSE(money.ok());
    EXPECT_TRUE(money.failureText().contains("payment_received")) << money.failureText().toStdString();
}
