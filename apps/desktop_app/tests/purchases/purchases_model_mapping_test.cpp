// Pins every field mapping of the purchase and purchase return records: the exact JSON text of a
// fully filled record, every column read from a row, and which members a copy replaces.
#include "purchases/data/purchase_models.h"
#include "purchases/data/purchase_return_models.h"

#include "testing/model_pins.h"

#include <gtest/gtest.h>

#include <string>

using namespace purchases;
using model_pins::stamped;

namespace {

// A line with every member given and no number used twice, so a mapping that takes one field for
// another changes the result. The JSON, row and copy tests all use it, so a changed value here has
// to be changed in the pinned text and in the row as well.
PurchaseLine fullLine() {
    return stamped(
        PurchaseLine{
            .id = "l-1",
            .quantity = 2.5,
            .price = 11,
            .batchNo = "B-1",
            .mrpPrice = 13.5,
            .minSalePrice = 12,
            .mfgDate = 1001,
            .expDate = 1002,
            .discountPercentage = 4,
            .discount = 1.5,
            .productId = "pr-1",
            .purchaseId = "pu-1",
            .unitId = "un-1",
            .unitConversionId = "uc-1",
            .product = products::Product{.id = "pr-1"},
            .unit = catalogue::Unit{.id = "un-1"},
            .unitConversion = catalogue::UnitConversion{},
            .productSerials = QList<products::ProductSerial>{products::ProductSerial{.id = "ps-1", .serialNo = "SN-1"}},
        },
        1003, 1004);
}

// The matching full charge. Its times, 2001 and 2002, differ from the line's 1003 and 1004, so the
// two records cannot be mistaken for each other in the copy test that holds both.
PurchaseAdditionalCharge fullCharge() {
    return stamped(
        PurchaseAdditionalCharge{
            .id = "c-1",
            .amount = 7.25,
            .additionalChargeId = "ac-1",
            .purchaseId = "pu-1",
            .additionalCharge = settings::AdditionalCharge{.id = "ac-1"},
        },
        2001, 2002);
}

}  // namespace

// Compares the dumped text, so the order and spelling of the keys count as much as the values:
// minSalePrice, for one, is written as sale_price. Decimals keep their fraction, 11 becoming 11.0,
// while times such as 1001 stay whole numbers.
TEST(PurchaseModelMapping, AFullLinesJsonTextIsPinned) {
    // The nested product, unit and serials are written by their own functions, so a change in
    // their format does not break this pin; only their place in the line is held here. The unit
    // conversion is pinned as null even though fullLine() gives a default one.
    const std::string expected =
        R"({"id":"l-1","quantity":2.5,"price":11.0,"batchNo":"B-1","mrpPrice":13.5,"sale_price":12.0,)"
        R"("mfgDate":1001,"expDate":1002,"discountPercentage":4.0,"discount":1.5,"productId":"pr-1",)"
        R"("purchaseId":"pu-1","unitId":"un-1","unitConversionId":"uc-1","businessId":"bu-1","createdBy":"us-1",)"
        R"("updatedBy":"us-2","createdAt":1003,"updatedAt":1004,"product":)" +
        products::productToJson(products::Product{.id = "pr-1"}).dump() + R"(,"unit":)" +
        catalogue::unitToJson(catalogue::Unit{.id = "un-1"}).dump() + R"(,"unitConversion":null,"productSerials":)" +
        products::productSerialListToJson({products::ProductSerial{.id = "ps-1", .serialNo = "SN-1"}}).dump() + "}";
    EXPECT_EQ(purchaseLineToJson(fullLine()).dump(), expected);
    // An empty line still writes every key. It also shows which members are optional: a missing
    // mrpPrice or updatedAt is null, while quantity is 0.0, createdAt is 0 and the ids are empty
    // texts.
    EXPECT_EQ(purchaseLineToJson(PurchaseLine{}).dump(),
              R"({"id":"","quantity":0.0,"price":0.0,"batchNo":null,"mrpPrice":null,"sale_price":null,)"
              R"("mfgDate":null,"expDate":null,"discountPercentage":null,"discount":null,"productId":"",)"
              R"("purchaseId":"","unitId":"","unitConversionId":null,"businessId":"","createdBy":"",)"
              R"("updatedBy":null,"createdAt":0,"updatedAt":null,"product":null,"unit":null,)"
              R"("unitConversion":null,"productSerials":null})");
}

// The nested charge comes last, after the stamp, and its text is taken from its own function, so
// only its place is pinned here.
TEST(PurchaseModelMapping, AFullChargesJsonTextIsPinned) {
    EXPECT_EQ(purchaseAdditionalChargeToJson(fullCharge()).dump(),
              R"({"id":"c-1","amount":7.25,"additionalChargeId":"ac-1","purchaseId":"pu-1","businessId":"bu-1",)"
              R"("createdBy":"us-1","updatedBy":"us-2","createdAt":2001,"updatedAt":2002,"additionalCharge":)" +
                  settings::additionalChargeToJson(settings::AdditionalCharge{.id = "ac-1"}).dump() + "}");
    // The same keys as above with nothing filled in: amount and createdAt fall back to zero and
    // the ids to empty texts, while updatedBy, updatedAt and the nested charge become null.
    EXPECT_EQ(purchaseAdditionalChargeToJson(PurchaseAdditionalCharge{}).dump(),
              R"({"id":"","amount":0.0,"additionalChargeId":"","purchaseId":"","businessId":"","createdBy":"",)"
              R"("updatedBy":null,"createdAt":0,"updatedAt":null,"additionalCharge":null})");
}

// The numbers 1 to 7 and 11 to 13 each occur once, so a column read into the wrong member fails:
// duePay taken from the advancePay column would give 5 instead of 4.
TEST(PurchaseModelMapping, EveryColumnOfAPurchaseRowIsRead) {
    const database::PurchaseTableData row(
        {MODEL_PIN_ROW_STAMP("pu-1", 11, 12), .attachment = "img", .note = "n", .billNo = "P-1", .billDate = 13,
         .discountPercentage = 1, .discountAmount = 2, .totalBill = 3, .duePay = 4, .advancePay = 5, .totalPaid = 6,
         .supplierId = "su-1", .paymentModeId = "pm-1", .previousBalance = 7});
    // Supplier, payment mode, lines, charges and creator name are not named here, so the mapping
    // has to leave them at their defaults; the row holds only the ids of the first two.
    EXPECT_EQ(purchaseFromRow(row), (stamped(Purchase{.id = "pu-1",
                                                      .billNo = "P-1",
                                                      .billDate = 13,
                                                      .discountPercentage = 1,
                                                      .discountAmount = 2,
                                                      .totalBill = 3,
                                                      .previousBalance = 7,
                                                      .duePay = 4,
                                                      .advancePay = 5,
                                                      .totalPaid = 6,
                                                      .supplierId = "su-1",
                                                      .paymentModeId = "pm-1",
                                                      .attachment = "img",
                                                      .note = "n"},
                                             11, 12)));
}

TEST(PurchaseModelMapping, EveryColumnOfALineRowIsRead) {
    // Repeats the values of fullLine() column by column, stamp included, because the expected line
    // is derived from that function.
    const database::PurchaseDetailsTableData row(
        {MODEL_PIN_ROW_STAMP("l-1", 1003, 1004), .quantity = 2.5, .price = 11, .minSalePrice = 12, .batchNo = "B-1",
         .mrpPrice = 13.5, .mfgDate = 1001, .expDate = 1002, .discountPercentage = 4, .discount = 1.5,
         .productId = "pr-1", .purchaseId = "pu-1", .unitId = "un-1", .unitConversionId = "uc-1"});
    // A row holds ids but no joined records, so these four members are taken out of the full line.
    // Everything else has to come back equal, including the ids that point to them.
    PurchaseLine expected = model_pins::without(fullLine(), &PurchaseLine::product, &PurchaseLine::unit,
                                                &PurchaseLine::unitConversion, &PurchaseLine::productSerials);
    EXPECT_EQ(purchaseLineFromRow(row), expected);
}

TEST(PurchaseModelMapping, EveryColumnOfAChargeRowIsRead) {
    const database::PurchaseAdditionalChargeTableData row(
        {MODEL_PIN_ROW_STAMP("c-1", 2001, 2002), .amount = 7.25, .additionalChargeId = "ac-1", .purchaseId = "pu-1"});
    // Starts from the full charge, so a member added to fullCharge() is expected from the row too,
    // unless it is cleared here as the joined charge is.
    PurchaseAdditionalCharge expected = fullCharge();
    expected.additionalCharge.reset();
    EXPECT_EQ(purchaseChargeFromRow(row), expected);
}

// The copy has to take each member from the changes where one is given and the rest from the
// original. The original is nearly empty, so a member the copy forgets stays unset and differs
// from the expected record.
TEST(PurchaseModelMapping, ACopyReplacesEveryGivenMemberAndKeepsTheIdentity) {
    // Business, creator and creation time are not among the changes, so they have to equal what
    // stamped() puts into the expected record: bu-1, us-1 and 1.
    const Purchase original{
        .id = "pu-1", .businessId = "bu-1", .stamp = {.createdBy = "us-1", .createdAt = 1}, .billNo = "P-1"};
    // The numbers run from 3 to 10 without a repeat, so two members swapped in the copy are
    // noticed. C++ wants named members in the order they are declared, so a new one has to be put
    // in its declared place.
    const Purchase expected = stamped(Purchase{.id = "pu-1",
                                               .billNo = "P-2",
                                               .billDate = 3,
                                               .discountPercentage = 4,
                                               .discountAmount = 5,
                                               .totalBill = 6,
                                               .previousBalance = 7,
                                               .duePay = 8,
                                               .advancePay = 9,
                                               .totalPaid = 10,
                                               .supplierId = "su-1",
                                               .paymentModeId = "pm-1",
                                               .supplier = parties::Party{.id = "su-1"},
                                               .paymentMode = settings::PayMode{.id = "pm-1"},
                                               .lines = std::vector<PurchaseLine>{fullLine()},
                                               .charges = std::vector<PurchaseAdditionalCharge>{fullCharge()},
                                               .attachment = "img",
                                               .note = "n",
                                               .creatorName = "Rahim"});
    // Takes each value from the expected record by member name. The id, business and creation
    // stamp are left out, so they can only come from the original. A new member of PurchaseChanges
    // needs a value above and its name here, or its copying goes unchecked.
    const PurchaseChanges all{
        MODEL_PIN_STAMP_COPIED(expected, updatedAt, updatedBy),
        MODEL_PIN_COPIED(expected, billNo, billDate, discountPercentage, discountAmount, totalBill, previousBalance,
                         duePay, advancePay, totalPaid, supplierId, paymentModeId, supplier, paymentMode, lines,
                         charges, attachment, note, creatorName)};
    EXPECT_EQ(purchaseCopyWith(original, all), expected);
    const Purchase full = purchaseCopyWith(original, all);
    // An empty set of changes means "keep", not "clear". This is tried on the filled record,
    // because on the nearly empty original a member wiped by mistake would go unnoticed.
    EXPECT_EQ(purchaseCopyWith(full, {}), full);
}

// Reads one row for each of the four return tables. The return's id is "pr-1" and the product's is
// "p-1", so a mapping that mixes up the two ids fails.
TEST(PurchaseReturnModelMapping, EveryColumnOfTheReturnRowsIsRead) {
    // Stamped with 1 and 2, the times stamped() uses when it is given none, which is why the
    // expected records in this test pass no times. The other numbers start at 3 to stay apart from
    // them.
    const database::PurchaseReturnTableData header({MODEL_PIN_ROW_STAMP("pr-1", 1, 2), .attachment = "img", .note = "n",
                                                    .returnNo = "R-1", .returnDate = 3, .totalAmount = 4,
                                                    .totalPaid = 5, .supplierId = "su-1", .paymentModeId = "pm-1"});
    EXPECT_EQ(purchaseReturnFromRow(header), (stamped(PurchaseReturn{.id = "pr-1",
                                                                     .returnNo = "R-1",
                                                                     .returnDate = 3,
                                                                     .totalAmount = 4,
                                                                     .totalPaid = 5,
                                                                     .supplierId = "su-1",
                                                                     .paymentModeId = "pm-1",
                                                                     .attachment = "img",
                                                                     .note = "n"})));
    // The row names the return and the purchase line it belongs to in separate columns, "pr-1" and
    // "l-1", and both have to arrive in their own member.
    const database::PurchaseReturnDetailsTableData line(
        {MODEL_PIN_ROW_STAMP("rl-1", 1, 2), .quantity = 3, .price = 4, .discountPercentage = 5, .discount = 6,
         .productId = "p-1", .unitId = "un-1", .purchaseReturnId = "pr-1", .purchaseDetailsId = "l-1", .billNo = "P-1",
         .unitConversionId = "uc-1"});
    // The names differ between row and record: the discount column, 6, goes to discountAmount, and
    // discountPercentage, 5, goes to discountPercent. Swapping them would still compile, and only
    // the different values reveal it.
    EXPECT_EQ(purchaseReturnLineFromRow(line), (stamped(PurchaseReturnLine{.id = "rl-1",
                                                                           .quantity = 3,
                                                                           .price = 4,
                                                                           .discountAmount = 6,
                                                                           .discountPercent = 5,
                                                                           .billNo = "P-1",
                                                                           .productId = "p-1",
                                                                           .purchaseReturnId = "pr-1",
                                                                           .unitId = "un-1",
                                                                           .unitConversionId = "uc-1",
                                                                           .purchaseDetailsId = "l-1"})));
    // The amount of 3 differs from the stamp's 1 and 2, so it cannot be confused with a time.
    const database::PurchaseReturnAdditionalChargeTableData charge(
        {MODEL_PIN_ROW_STAMP("rc-1", 1, 2), .amount = 3, .additionalChargeId = "ac-1", .purchaseReturnId = "pr-1"});
    EXPECT_EQ(purchaseReturnChargeFromRow(charge),
              (stamped(PurchaseReturnAdditionalCharge{
                  .id = "rc-1", .amount = 3, .additionalChargeId = "ac-1", .purchaseReturnId = "pr-1"})));
    // Apart from the times, this row holds nothing but texts, which the compiler cannot tell
    // apart, so each has its own value.
    const database::PurchaseReturnProductSerialTableData serial(
        {MODEL_PIN_ROW_STAMP("rs-1", 1, 2), .serialNo = "SN-1", .productId = "p-1", .purchaseReturnId = "pr-1"});
    EXPECT_EQ(purchaseReturnSerialFromRow(serial),
              (stamped(PurchaseReturnSerial{
                  .id = "rs-1", .serialNo = "SN-1", .productId = "p-1", .purchaseReturnId = "pr-1"})));
}

// Unlike a purchase, whose bill number a copy can replace, a return keeps its number: "R-1" stands
// in both the original and the expected record, and the changes do not carry it.
TEST(PurchaseReturnModelMapping, ACopyReplacesEveryGivenMemberAndKeepsTheIdentityAndNumber) {
    const PurchaseReturn original{
        .id = "pr-1", .returnNo = "R-1", .businessId = "bu-1", .stamp = {.createdBy = "us-1", .createdAt = 1}};
    // Creation time 1 has to match the original, while the update time 5 comes from the changes.
    // With 2, 3 and 4 for the date and the amounts, no two replaced numbers are equal.
    const PurchaseReturn expected =
        stamped(PurchaseReturn{.id = "pr-1",
                               .returnNo = "R-1",
                               .returnDate = 2,
                               .totalAmount = 3,
                               .totalPaid = 4,
                               .supplierId = "su-1",
                               .paymentModeId = "pm-1",
                               .attachment = "img",
                               .note = "n",
                               .supplier = parties::Party{.id = "su-1"},
                               .paymentMode = settings::PayMode{.id = "pm-1"},
                               .lines = std::vector<PurchaseReturnLine>{PurchaseReturnLine{.id = "rl-1"}},
                               .charges = std::vector<PurchaseReturnAdditionalCharge>{{.id = "rc-1"}}},
                1, 5);
    // Lists every replaced member by name and takes its value from the expected record. The id,
    // return number, business and creation stamp are absent, so the copy can only have them from
    // the original.
    const PurchaseReturnChanges all{
        MODEL_PIN_COPIED(expected, returnDate, totalAmount, totalPaid, supplierId, paymentModeId),
        MODEL_PIN_STAMP_COPIED(expected, updatedAt, updatedBy),
        MODEL_PIN_COPIED(expected, attachment, note, supplier, paymentMode, lines, charges)};
    model_pins::expectCopyKeeps(purchaseReturnCopyWith, original, all, expected);
}
