// Pins every field mapping of the sale return records: every column read from each row.
#include "returns/data/sale_return_models.h"

#include "testing/model_pins.h"

#include <gtest/gtest.h>

using namespace returns;
using model_pins::stamped;

namespace {

// The part both line tests expect, kept in one place so that the invoice line and the quick line
// are held to the same values. Every number differs from the others (2, 10, 7.5, 1.5, 3, 5), so a
// mapping that crossed two columns, such as price and purchase price, cannot pass. The business
// and the stamp are not listed here; stamped() adds them.
SaleReturnLineBase fullBase() {
    return stamped(SaleReturnLineBase{.id = "rl-1",
                                      .quantity = 2,
                                      .price = 10,
                                      .purchasePrice = 7.5,
                                      .discountAmount = 1.5,
                                      .discountPercentage = 3,
                                      .vat = 5,
                                      .productId = "pr-1",
                                      .unitId = "un-1",
                                      .unitConversionId = "uc-1",
                                      .saleReturnId = "sr-1"});
}

}  // namespace

// The whole record is compared in one go, so a column that the mapping skips shows up as a default
// value against a set one. A new column needs a value on both sides here, and one that no
// neighbour uses, or a mix-up would go unnoticed.
TEST(SaleReturnModelMapping, EveryColumnOfTheHeaderAndChargeRowsIsRead) {
    const database::SaleReturnTableData header({MODEL_PIN_ROW_STAMP("sr-1", 1, 2), .attachment = "img", .note = "n",
                                                .returnNo = "R-1", .returnDate = 3, .totalAmount = 4, .totalPaid = 5,
                                                .customerId = "cu-1", .paymentModeId = "pm-1", .previousBalance = 6});
    EXPECT_EQ(saleReturnFromRow(header), (stamped(SaleReturn{.id = "sr-1",
                                                             .returnNo = "R-1",
                                                             .returnDate = 3,
                                                             .totalAmount = 4,
                                                             .previousBalance = 6,
                                                             .totalPaid = 5,
                                                             .customerId = "cu-1",
                                                             .paymentModeId = "pm-1",
                                                             .attachment = "img",
                                                             .note = "n"})));
    // The amount 3 differs from the stamp's 1 and 2, and the three ids differ from each other, so
    // the charge's own id, its charge type and its return cannot be swapped unseen.
    const database::SaleReturnAdditionalChargeTableData charge(
        {MODEL_PIN_ROW_STAMP("rc-1", 1, 2), .amount = 3, .additionalChargeId = "ac-1", .saleReturnId = "sr-1"});
    EXPECT_EQ(saleReturnChargeFromRow(charge),
              (stamped(SaleReturnAdditionalCharge{
                  .id = "rc-1", .amount = 3, .additionalChargeId = "ac-1", .saleReturnId = "sr-1"})));
}

TEST(SaleReturnModelMapping, EveryColumnOfBothLineRowsIsRead) {
    const database::SaleReturnDetailsTableData row(
        {MODEL_PIN_ROW_STAMP("rl-1", 1, 2), .quantity = 2, .price = 10, .discount = 1.5, .discountPercentage = 3,
         .purchasePrice = 7.5, .vat = 5, .invoiceNo = "S-1", .productId = "pr-1", .unitId = "un-1",
         .saleReturnId = "sr-1", .saleDetailsId = "sl-1", .unitConversionId = "uc-1"});
    SaleReturnLine expected;
    // Assigning through a base reference fills only the shared part of the line. The two fields
    // that belong to the invoice line alone keep their defaults until they are set below.
    static_cast<SaleReturnLineBase&>(expected) = fullBase();
    expected.saleDetailsId = "sl-1";
    expected.invoiceNo = "S-1";
    EXPECT_EQ(saleReturnLineFromRow(row), expected);

    // The same values as the row above, without the sold line's id and the invoice number, which a
    // quick return does not have.
    const database::SaleReturnDetailsQuickTableData quick(
        {MODEL_PIN_ROW_STAMP("rl-1", 1, 2), .quantity = 2, .price = 10, .discount = 1.5, .discountPercentage = 3,
         .purchasePrice = 7.5, .vat = 5, .productId = "pr-1", .unitId = "un-1", .saleReturnId = "sr-1",
         .unitConversionId = "uc-1"});
    QuickSaleReturnLine expectedQuick;
    static_cast<SaleReturnLineBase&>(expectedQuick) = fullBase();
    EXPECT_EQ(quickSaleReturnLineFromRow(quick), expectedQuick);

    // Only some columns are given: cost, discount, VAT and unit conversion are left out. The check
    // is on the cost alone, which must come out as a plain 0 for a row that never had one.
    const database::SaleReturnDetailsQuickTableData costless({.id = "rl-2",
                                                              .createdBy = "us-1",
                                                              .createdAt = 1,
                                                              .businessId = "bu-1",
                                                              .quantity = 1,
                                                              .price = 2,
                                                              .productId = "pr-1",
                                                              .unitId = "un-1",
                                                              .saleReturnId = "sr-1"});
    EXPECT_EQ(quickSaleReturnLineFromRow(costless).purchasePrice, 0) << "an absent cost reads as 0";
}

// The row is stamped like the others, but the expected stamp names only the creator and the
// creation time. A mapping that started to copy update data into the serial would fail here.
TEST(SaleReturnModelMapping, ASerialRowLeavesTheUpdateEmpty) {
    const database::SaleReturnProductSerialTableData row(
        {MODEL_PIN_ROW_STAMP("rs-1", 1, 2), .serialNo = "SN-1", .productId = "pr-1", .saleReturnId = "sr-1"});
    EXPECT_EQ(saleReturnSerialFromRow(row), (SaleReturnProductSerial{.id = "rs-1",
                                                                     .businessId = "bu-1",
                                                                     .stamp = {.createdBy = "us-1", .createdAt = 1},
                                                                     .serialNo = "SN-1",
                                                                     .productId = "pr-1",
                                                                     .saleReturnId = "sr-1"}));
}
