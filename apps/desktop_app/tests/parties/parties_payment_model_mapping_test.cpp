// Pins every field mapping of the party payment record: every column read from its row and which
// members a copy replaces.
#include "parties/data/payment_models.h"

#include "testing/model_pins.h"

#include <gtest/gtest.h>

using namespace parties;

namespace {

// Each amount has its own value (2.5, 0.5 and 3.5), so two columns swapped in the mapping would
// break the equality checks instead of passing unseen.
PartyPayment fullPayment() {
    return {.id = "pp-1",
            .invoiceNo = "PAY-1",
            .invoiceDate = 1,
            .businessId = "bu-1",
            .stamp = {.createdBy = "us-1", .updatedBy = "us-2", .createdAt = 4, .updatedAt = 5},
            .amount = 2.5,
            .discount = 0.5,
            .previousBalance = 3.5,
            .paymentType = PaymentType::received,
            .partyId = "pa-1",
            .paymentModeId = "pm-1",
            .saleInstallmentId = "in-1",
            .attachment = "img",
            .party = Party{.id = "pa-1"},
            .payMode = settings::PayMode{.id = "pm-1"},
            .saleInstallment = books::SaleInstallment{.id = "in-1"},
            .note = "n",
            .createdByName = "Rahim"};
}

// The stored form of fullPayment(), with the same values. The payment type stays a raw number so a
// test can pass one that matches no enumerator, as 7 does below.
database::PartyPaymentTableData fullRow(qint64 paymentType) {
    return database::PartyPaymentTableData({MODEL_PIN_ROW_STAMP("pp-1", 4, 5), .attachment = "img", .note = "n",
                                            .invoiceNo = "PAY-1", .invoiceDate = 1, .amount = 2.5, .discount = 0.5,
                                            .paymentType = paymentType, .partyId = "pa-1", .paymentModeId = "pm-1",
                                            .saleInstallmentId = "in-1", .previousBalance = 3.5});
}

}  // namespace

TEST(PartyPaymentModelMapping, EveryColumnOfAPaymentRowIsRead) {
    PartyPayment expected = fullPayment();
    // The mapper is given the row and three related records, none of which supplies the creator's
    // name, so the expected payment must leave it empty.
    expected.createdByName.reset();
    EXPECT_EQ(partyPaymentFromData(fullRow(1), expected.party, expected.payMode, expected.saleInstallment), expected);
    PartyPayment paid = expected;
    paid.paymentType = PaymentType::party;
    paid.party.reset();
    paid.payMode.reset();
    paid.saleInstallment.reset();
    // With no related records passed, the three optional members stay empty, while partyId,
    // paymentModeId and saleInstallmentId still come from the row.
    EXPECT_EQ(partyPaymentFromData(fullRow(0), std::nullopt, std::nullopt, std::nullopt), paid);
    EXPECT_EQ(partyPaymentFromData(fullRow(7), std::nullopt, std::nullopt, std::nullopt).paymentType,
              PaymentType::party)
        << "any type but 1 is a payment to the party";
}

TEST(PartyPaymentModelMapping, ACopyReplacesEveryGivenMemberAndKeepsTheRest) {
    const PartyPayment full = fullPayment();
    const PartyPaymentChanges every{
        MODEL_PIN_COPIED(full, invoiceDate, partyId, amount, attachment, saleInstallment, createdByName),
        MODEL_PIN_STAMP_COPIED(full, updatedBy), MODEL_PIN_COPIED(full, party), MODEL_PIN_STAMP_COPIED(full, updatedAt),
        MODEL_PIN_COPIED(full, discount, payMode, note, paymentModeId)};
    // Holds just the members that the changes above leave out. Copying the changes over it must
    // give the full payment, so a given member that is not replaced, or a kept one that is reset,
    // fails the comparison.
    const PartyPayment kept{.id = "pp-1",
                            .invoiceNo = "PAY-1",
                            .businessId = "bu-1",
                            .stamp = {.createdBy = "us-1", .createdAt = 4},
                            .previousBalance = 3.5,
                            .paymentType = PaymentType::received,
                            .saleInstallmentId = "in-1"};
    EXPECT_EQ(partyPaymentCopyWith(kept, every), full);
    EXPECT_EQ(partyPaymentCopyWith(PartyPayment{}, every).invoiceNo, "") << "the number is kept";
    // An empty set of changes means "keep everything": absent values must not clear the optional
    // members that are already filled.
    EXPECT_EQ(partyPaymentCopyWith(full, {}), full);
}
