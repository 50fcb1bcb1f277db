// Pins every field mapping of the warranty case record: every column read from its row and written
// back to it.
#include "stock/data/warranty_models.h"

#include "testing/model_pins.h"

#include <gtest/gtest.h>

using namespace stock;
using model_pins::stamped;

// The row literal and the model literal describe the same case, and each conversion is checked
// against a literal, so a mistake in reading shows in the first check and a mistake in writing in
// the second.
TEST(WarrantyModelMapping, EveryColumnOfAWarrantyCaseRowIsReadAndWritten) {
    // Neighbouring columns of one type get different values so that a swap between them shows: the
    // dates run 3, 4, 5, 6 and the serials SN-1, SN-2, SN-3. A new column needs a distinct value
    // here and in the model below.
    const database::WarrantyDetailsTableData row(
        {MODEL_PIN_ROW_STAMP("wd-1", 1, 2), .warrantyVoucherNo = "wa-1", .warrantyDate = 3, .claimDate = 4,
         .receiveDate = 5, .deliveryDate = 6, .saleVoucherNo = "S-1", .productId = "pr-1", .productSerialNo = "SN-1",
         .replaceProductSerialNo = "SN-2", .deliveryProductSerialNo = "SN-3", .isClaim = true, .isReceive = false,
         .isDelivery = true});
    const WarrantyDetail expected = stamped(WarrantyDetail{.id = "wd-1",
                                                           .warrantyVoucherNo = "wa-1",
                                                           .warrantyDate = 3,
                                                           .claimDate = 4,
                                                           .receiveDate = 5,
                                                           .deliveryDate = 6,
                                                           .saleVoucherNo = "S-1",
                                                           .productId = "pr-1",
                                                           .productSerialNo = "SN-1",
                                                           .replaceProductSerialNo = "SN-2",
                                                           .deliveryProductSerialNo = "SN-3",
                                                           .isClaim = true,
                                                           .isReceive = false,
                                                           .isDelivery = true});
    EXPECT_EQ(warrantyDetailFromTableData(row), expected);
    // Writing starts from the expected literal, not from the result of the read above, so a
    // reading mistake cannot cancel out a writing one.
    EXPECT_EQ(warrantyDetailToTableData(expected).fields(), row.fields());
}
