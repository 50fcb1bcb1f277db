// Pins every field mapping of the sale records: the exact JSON text of fully filled records, every
// column read from a row, and which members a copy replaces.
#include "sales/data/sale_models.h"

#include "testing/model_pins.h"

#include <gtest/gtest.h>

#include <string>

using namespace sales;
using model_pins::stamped;

namespace {

// No times are passed to stamped(), and serialText expects 1 and 2 for created and updated, along
// with the business and user ids that stamped() fills in.
SaleProductSerial fullSerial() {
    return stamped(SaleProductSerial{.id = "ss-1", .serialNo = "SN-1", .productId = "pr-1", .saleId = "sa-1"});
}

// The numbers 3, 4, 5, 6, 7 and 30 are all different, so two swapped date columns or a day count
// read from the wrong member show up in the JSON text and in the row comparison.
ProductWarranty fullWarranty() {
    return stamped(ProductWarranty{.id = "wa-1",
                                   .purchaseVoucherNo = "P-1",
                                   .purchaseDate = 3,
                                   .supplierId = "su-1",
                                   .productId = "pr-1",
                                   .saleVoucherNo = "S-1",
                                   .productSerialNo = "SN-1",
                                   .saleDate = 4,
                                   .lastWarrantyDate = 5,
                                   .warrantyDays = 30,
                                   .supplier = parties::Party{.id = "su-1"}},
                   6, 7);
}

// Fills the scalar members with distinct numbers and sets the joined records too. overPrice and
// brand are set although the JSON has no key for them; the copy test needs them. Tests that read a
// line from a row strip what a row can't supply. A new member of SaleLine should be given a value
// here, or the tests built on this line won't notice when it is lost.
SaleLine fullLine() {
    return stamped(SaleLine{.id = "sl-1",
                            .quantity = 2.5,
                            .price = 10,
                            .purchasePrice = 8.5,
                            .batchNo = "B-1",
                            .discount = 1.5,
                            .discountPercentage = 3,
                            .vat = 5,
                            .productId = "pr-1",
                            .serviceId = "se-1",
                            .saleId = "sa-1",
                            .unitId = "un-1",
                            .unitConversionId = "uc-1",
                            .note = "n",
                            .product = products::Product{.id = "pr-1"},
                            .service = catalogue::Service{.id = "se-1"},
                            .unit = catalogue::Unit{.id = "un-1"},
                            .unitConversion = catalogue::UnitConversion{.id = "uc-1"},
                            .warranties = std::vector<ProductWarranty>{fullWarranty()},
                            .productSerials = std::vector<SaleProductSerial>{fullSerial()},
                            .overPrice = 12.5,
                            .brand = catalogue::ProductBrand{{.id = "br-1"}}},
                   11, 12);
}

// isMyExpense is true because its default is false: a mapping that skipped the flag would
// otherwise go unnoticed.
SaleAdditionalCharge fullCharge() {
    return stamped(SaleAdditionalCharge{.id = "sc-1",
                                        .amount = 4.5,
                                        .additionalChargeId = "ac-1",
                                        .saleId = "sa-1",
                                        .isMyExpense = true,
                                        .additionalCharge = settings::AdditionalCharge{.id = "ac-1"}},
                   21, 22);
}

// The customer's name, phone and address differ from the installment's own, so a mapping that
// mixes up the two sets fails. These three, with invoiceNo and partyId, are left out of the JSON
// and aren't read from the row.
SaleInstallment fullInstallment() {
    return stamped(SaleInstallment{.id = "in-1",
                                   .name = "Karim",
                                   .phone = "01700000000",
                                   .address = "Dhaka",
                                   .saleId = "sa-1",
                                   .installmentNumber = 6,
                                   .installmentType = 2,
                                   .serialNo = 1,
                                   .dueDate = 31,
                                   .amount = 100.5,
                                   .isCredit = true,
                                   .customerName = "Karim C",
                                   .customerPhone = "01800000000",
                                   .customerAddress = "Khulna",
                                   .invoiceNo = "S-1",
                                   .partyId = "pa-1"},
                   32, 33);
}

// The compact form that dump() gives, without spaces and with keys in the order they are written.
// It is used alone, inside the text of a full line, and to check a serial read from a row, so a
// change to the serial's JSON form shows up in several tests.
const std::string serialText =
    R"({"id":"ss-1","createdBy":"us-1","updatedBy":"us-2","createdAt":1,"updatedAt":2,"businessId":"bu-1",)"
    R"("serialNo":"SN-1","productId":"pr-1","saleId":"sa-1"})";

// The supplier part comes from partyToJson() instead of fixed text, so a change in a party's own
// JSON form doesn't break this pin. The text stops after the supplier key, and the last brace
// closes the warranty around the inserted object.
std::string warrantyText() {
    return R"({"id":"wa-1","purchaseVoucherNo":"P-1","purchaseDate":3,"supplierId":"su-1","productId":"pr-1",)"
           R"("saleVoucherNo":"S-1","productSerialNo":"SN-1","saleDate":4,"lastWarrantyDate":5,"businessId":"bu-1",)"
           R"("createdBy":"us-1","updatedBy":"us-2","createdAt":6,"updatedAt":7,"warrantyDays":30,"supplier":)" +
           parties::partyToJson(parties::Party{.id = "su-1"}).dump() + "}";
}

}  // namespace

// Compares whole texts, which fixes key order, number format and nesting at once, where a check of
// single keys would miss a change in any of them.
TEST(SaleModelMapping, FullRecordsJsonTextsArePinned) {
    EXPECT_EQ(saleProductSerialToJson(fullSerial()).dump(), serialText);
    EXPECT_EQ(productWarrantyToJson(fullWarranty()).dump(), warrantyText());
    // Amounts held as floating point print with a decimal part even when whole, so price 10
    // becomes 10.0, while the times 11 and 12 print as plain integers. The product, service, unit
    // and unit conversion are rendered by their own functions; the warranty and serial are pinned
    // literally. Neither overPrice nor brand appears, though both are set.
    EXPECT_EQ(saleLineToJson(fullLine()).dump(),
              R"({"id":"sl-1","quantity":2.5,"price":10.0,"purchasePrice":8.5,"batchNo":"B-1","discount":1.5,)"
              R"("discountPercentage":3.0,"vat":5.0,"productId":"pr-1","serviceId":"se-1","saleId":"sa-1",)"
              R"("unitId":"un-1","unitConversionId":"uc-1","note":"n","businessId":"bu-1","createdBy":"us-1",)"
              R"("updatedBy":"us-2","createdAt":11,"updatedAt":12,"product":)" +
                  products::productToJson(products::Product{.id = "pr-1"}).dump() + R"(,"service":)" +
                  catalogue::serviceToJson(catalogue::Service{.id = "se-1"}).dump() + R"(,"unit":)" +
                  catalogue::unitToJson(catalogue::Unit{.id = "un-1"}).dump() + R"(,"unitConversion":)" +
                  catalogue::unitConversionToJson(catalogue::UnitConversion{.id = "uc-1"}).dump() +
                  R"(,"warranties":[)" + warrantyText() + R"(],"productSerials":[)" + serialText + "]}");
    EXPECT_EQ(saleAdditionalChargeToJson(fullCharge()).dump(),
              R"({"id":"sc-1","amount":4.5,"additionalChargeId":"ac-1","saleId":"sa-1","businessId":"bu-1",)"
              R"("createdBy":"us-1","updatedBy":"us-2","createdAt":21,"updatedAt":22,"isMyExpense":true,)"
              R"("additionalCharge":)" +
                  settings::additionalChargeToJson(settings::AdditionalCharge{.id = "ac-1"}).dump() + "}");
    // The text ends at updatedAt: the customer details, invoice number and party id of the full
    // installment must not be written. The installment counts are integers and the amount is a
    // floating-point value.
    EXPECT_EQ(saleInstallmentToJson(fullInstallment()).dump(),
              R"({"id":"in-1","name":"Karim","phone":"01700000000","address":"Dhaka","saleId":"sa-1",)"
              R"("installmentNumber":6,"installmentType":2,"serialNo":1,"dueDate":31,"amount":100.5,)"
              R"("isCredit":true,"businessId":"bu-1","createdBy":"us-1","updatedBy":"us-2","createdAt":32,)"
              R"("updatedAt":33})");
}

// Shows which members have a plain default and which are optional: an unset id is an empty string
// and an unset price is 0.0, while an unset discount or note is null. Turning a plain member into
// an optional one, or the reverse, changes this text.
TEST(SaleModelMapping, EmptyRecordsJsonTextsArePinned) {
    EXPECT_EQ(saleLineToJson({}).dump(),
              R"({"id":"","quantity":0.0,"price":0.0,"purchasePrice":0.0,"batchNo":null,"discount":null,)"
              R"("discountPercentage":null,"vat":null,"productId":null,"serviceId":null,"saleId":null,)"
              R"("unitId":null,"unitConversionId":null,"note":null,"businessId":"","createdBy":"",)"
              R"("updatedBy":null,"createdAt":0,"updatedAt":null,"product":null,"service":null,"unit":null,)"
              R"("unitConversion":null,"warranties":null,"productSerials":null})");
    EXPECT_EQ(saleAdditionalChargeToJson({}).dump(),
              R"({"id":"","amount":0.0,"additionalChargeId":"","saleId":"","businessId":"","createdBy":"",)"
              R"("updatedBy":null,"createdAt":0,"updatedAt":null,"isMyExpense":false,"additionalCharge":null})");
    // saleVoucherNo is null while productSerialNo is an empty string: a warranty can exist without
    // a sale voucher, but its serial number is a plain string.
    EXPECT_EQ(productWarrantyToJson({}).dump(),
              R"({"id":"","purchaseVoucherNo":"","purchaseDate":0,"supplierId":"","productId":"",)"
              R"("saleVoucherNo":null,"productSerialNo":"","saleDate":0,"lastWarrantyDate":0,"businessId":"",)"
              R"("createdBy":"","updatedBy":null,"createdAt":0,"updatedAt":null,"warrantyDays":0,"supplier":null})");
    // Absent and empty lists are different states. A vector with no elements gives [], whereas the
    // unset list above gives null. The comma in the searched text makes sure the array ends right
    // there.
    EXPECT_NE(saleLineToJson({.warranties = std::vector<ProductWarranty>{}}).dump().find(R"("warranties":[],)"),
              std::string::npos)
        << "an empty list is an empty array, not null";
}

// Each row is filled column by column and compared with a whole expected record, so a column that
// is skipped or read into the wrong member makes the two differ.
TEST(SaleModelMapping, EveryColumnOfTheSaleRowsIsRead) {
    // Columns are named in the order the row type declares them, as designated initializers
    // require, which is why attachment and note come before the invoice number here but last in
    // the Sale below. The numbers 3 to 11 are distinct, so crossed amounts are caught.
    const database::SaleTableData header(
        {MODEL_PIN_ROW_STAMP("sa-1", 1, 2), .attachment = "img", .note = "n", .invoiceNo = "S-1", .invoiceDate = 3,
         .discountPercentage = 4, .discountAmount = 5, .totalInvoiceAmount = 6, .dueCollection = 7,
         .advanceCollection = 8, .totalPaid = 9, .isQuickSale = true, .customerId = "cu-1", .paymentModeId = "pm-1",
         .previousBalance = 10, .receiveAmount = 11});
    // overPriceTotal, soldByName and the joined records are not named, so they must keep their
    // defaults after reading.
    EXPECT_EQ(saleFromTableData(header), (stamped(Sale{.id = "sa-1",
                                                       .invoiceNo = "S-1",
                                                       .invoiceDate = 3,
                                                       .discountPercentage = 4,
                                                       .discountAmount = 5,
                                                       .totalInvoiceAmount = 6,
                                                       .dueCollection = 7,
                                                       .advanceCollection = 8,
                                                       .totalPaid = 9,
                                                       .previousBalance = 10,
                                                       .receiveAmount = 11,
                                                       .isQuickSale = true,
                                                       .customerId = "cu-1",
                                                       .paymentModeId = "pm-1",
                                                       .attachment = "img",
                                                       .note = "n"})));
    const database::SaleDetailsTableData line({MODEL_PIN_ROW_STAMP("sl-1", 11, 12), .note = "n", .quantity = 2.5,
                                               .price = 10, .batchNo = "B-1", .discount = 1.5, .purchasePrice = 8.5,
                                               .discountPercentage = 3, .vat = 5, .productId = "pr-1", .saleId = "sa-1",
                                               .unitId = "un-1", .serviceId = "se-1", .unitConversionId = "uc-1"});
    // Starts from the full line and clears the eight members that a details row has no column
    // value for here. The other members must match, including the times 11 and 12 given to the
    // row.
    SaleLine expectedLine = model_pins::without(fullLine(), &SaleLine::product, &SaleLine::service, &SaleLine::unit,
                                                &SaleLine::unitConversion, &SaleLine::warranties,
                                                &SaleLine::productSerials, &SaleLine::overPrice, &SaleLine::brand);
    EXPECT_EQ(saleLineFromTableData(line), expectedLine);
    // purchasePrice is the column of interest: it may be missing in a row, but the record holds a
    // plain number, so the reader has to supply a value.
    const database::SaleDetailsTableData costless({.id = "sl-2",
                                                   .createdBy = "us-1",
                                                   .createdAt = 1,
                                                   .businessId = "bu-1",
                                                   .quantity = 1,
                                                   .price = 2,
                                                   .saleId = "sa-1"});
    EXPECT_EQ(saleLineFromTableData(costless).purchasePrice, 0) << "an absent cost reads as 0";

    const database::SaleAdditionalChargeTableData charge({MODEL_PIN_ROW_STAMP("sc-1", 21, 22), .amount = 4.5,
                                                          .additionalChargeId = "ac-1", .saleId = "sa-1",
                                                          .isMyExpense = true});
    // The row gives the id of the additional charge and not the charge itself, so the nested
    // record is removed before comparing while additionalChargeId stays.
    SaleAdditionalCharge expectedCharge = fullCharge();
    expectedCharge.additionalCharge.reset();
    EXPECT_EQ(saleAdditionalChargeFromTableData(charge), expectedCharge);

    const database::SaleInstallmentTableData installment({MODEL_PIN_ROW_STAMP("in-1", 32, 33), .name = "Karim",
                                                          .phone = "01700000000", .address = "Dhaka", .saleId = "sa-1",
                                                          .installmentNumber = 6, .installmentType = 2, .serialNo = 1,
                                                          .dueDate = 31, .amount = 100.5, .isCredit = true});
    // The row has the installment's own name, phone and address but not the customer's, nor the
    // invoice number or party id, so these five are cleared.
    SaleInstallment expectedInstallment =
        model_pins::without(fullInstallment(), &SaleInstallment::customerName, &SaleInstallment::customerPhone,
                            &SaleInstallment::customerAddress, &SaleInstallment::invoiceNo, &SaleInstallment::partyId);
    EXPECT_EQ(saleInstallmentFromData(installment), expectedInstallment);

    const database::SaleProductSerialTableData serial(
        {MODEL_PIN_ROW_STAMP("ss-1", 1, 2), .serialNo = "SN-1", .productId = "pr-1", .saleId = "sa-1"});
    // Compared as JSON text and not with ==, because serials of the same sale are equal even if
    // their id, number and product differ. A plain comparison would pass with a wrongly read
    // serial number.
    EXPECT_EQ(saleProductSerialToJson(saleProductSerialFromRow(serial)).dump(), serialText);

    const database::WarrantyTableData warranty(
        {MODEL_PIN_ROW_STAMP("wa-1", 6, 7), .purchaseVoucherNo = "P-1", .purchaseDate = 3, .supplierId = "su-1",
         .productId = "pr-1", .saleVoucherNo = "S-1", .productSerialNo = "SN-1", .saleDate = 4, .lastWarrantyDate = 5});
    // A day count of 30 would never match, as the row has no such value and reading gives 0. The
    // supplier is known by its id alone.
    ProductWarranty expectedWarranty = fullWarranty();
    expectedWarranty.warrantyDays = 0;
    expectedWarranty.supplier.reset();
    EXPECT_EQ(productWarrantyFromRow(warranty), expectedWarranty);
}

// A sale's copy is stricter than that of a line or an installment: its id, business, creation
// stamp and quick-sale flag come from the original.
TEST(SaleModelMapping, ASaleCopyReplacesEveryGivenMemberAndKeepsItsIdentity) {
    // Holds little more than the members a copy must keep. The rest stay at their defaults, so
    // each value in the expected sale has to come from the change set.
    const Sale original{
        .id = "sa-1", .isQuickSale = true, .businessId = "bu-1", .stamp = {.createdBy = "us-1", .createdAt = 1}};
    // The id, the quick-sale flag, the creator and the creation time 1 agree with the original,
    // while the update time 12 is new. The amounts run from 3 to 11 without repeats, so a change
    // applied to the wrong member is visible.
    const Sale expected = stamped(Sale{.id = "sa-1",
                                       .invoiceNo = "S-2",
                                       .invoiceDate = 2,
                                       .discountPercentage = 3,
                                       .discountAmount = 4,
                                       .totalInvoiceAmount = 5,
                                       .overPriceTotal = 6,
                                       .dueCollection = 7,
                                       .advanceCollection = 8,
                                       .totalPaid = 9,
                                       .previousBalance = 10,
                                       .receiveAmount = 11,
                                       .isQuickSale = true,
                                       .customerId = "cu-1",
                                       .paymentModeId = "pm-1",
                                       .attachment = "img",
                                       .note = "n",
                                       .soldByName = "Rahim",
                                       .customer = parties::Party{.id = "cu-1"},
                                       .paymentMode = settings::PayMode{.id = "pm-1"},
                                       .lines = std::vector<SaleLine>{fullLine()},
                                       .additionalCharges = std::vector<SaleAdditionalCharge>{fullCharge()},
                                       .installments = std::vector<SaleInstallment>{fullInstallment()}},
                                  1, 12);
    // Takes its values from the expected sale, so the two can't drift apart. The id, isQuickSale,
    // businessId and the creation stamp are missing from the list because the copy keeps them; of
    // the stamp, just updatedAt and updatedBy are given. A new member that a copy may replace has
    // to be added both here and to the expected sale.
    const SaleChanges all{MODEL_PIN_COPIED(expected, invoiceNo, invoiceDate, discountPercentage, discountAmount,
                                           totalInvoiceAmount, overPriceTotal, dueCollection, advanceCollection,
                                           totalPaid, previousBalance, receiveAmount, customerId, paymentModeId),
                          MODEL_PIN_STAMP_COPIED(expected, updatedAt, updatedBy),
                          MODEL_PIN_COPIED(expected, attachment, note, soldByName, customer, paymentMode, lines,
                                           additionalCharges, installments)};
    model_pins::expectCopyKeeps(saleCopyWith, original, all, expected);
}

// For these two records the change set also covers the id, the business and the creation stamp, so
// a copy can replace their identity when asked to.
TEST(SaleModelMapping, ALineAndAnInstallmentCopyReplaceEveryMember) {
    const SaleLine full = fullLine();
    // The list has to name all members that fullLine() fills. One that is left out stays at its
    // default in the copy and fails the comparison below.
    const SaleLineChanges everyLineMember{
        MODEL_PIN_COPIED(full, id, quantity, price, purchasePrice, batchNo, discount, discountPercentage, vat,
                         productId, serviceId, saleId, unitId, unitConversionId, note, businessId),
        MODEL_PIN_STAMP_COPIED(full, createdBy, updatedBy, createdAt, updatedAt),
        MODEL_PIN_COPIED(full, product, service, unit, unitConversion, warranties, productSerials, overPrice, brand)};
    // Starting from an empty line means that a member the copy forgets keeps its default and
    // differs from the full value.
    EXPECT_EQ(saleLineCopyWith(SaleLine{}, everyLineMember), full);
    // Needed beside the comparison above, since nested serials compare equal by sale and a damaged
    // serial number would slip through there. The text shows it. In turn, overPrice and brand are
    // missing from the text, so both checks are needed.
    EXPECT_EQ(saleLineToJson(saleLineCopyWith(SaleLine{}, everyLineMember)).dump(), saleLineToJson(full).dump());
    // An empty change set must give back the same line. A copy that wrote absent values over
    // existing ones would pass the first check, where everything is given, but fail here.
    EXPECT_EQ(saleLineCopyWith(full, {}), full);

    const SaleInstallment plan = fullInstallment();
    // Includes the five members that are neither in the JSON nor read from a row, so this test is
    // the one that shows they survive a copy.
    const SaleInstallmentChanges everyInstallmentMember{
        MODEL_PIN_COPIED(plan, id, name, phone, address, saleId, installmentNumber, installmentType, serialNo, dueDate,
                         amount, isCredit, businessId),
        MODEL_PIN_STAMP_COPIED(plan, createdBy, updatedBy, createdAt, updatedAt),
        MODEL_PIN_COPIED(plan, customerName, customerPhone, customerAddress, invoiceNo, partyId)};
    // Comparing records is enough here, without the JSON text, because an installment holds no
    // serials whose equality would hide a difference.
    EXPECT_EQ(saleInstallmentCopyWith(SaleInstallment{}, everyInstallmentMember), plan);
    EXPECT_EQ(saleInstallmentCopyWith(plan, {}), plan);
}
