// Pins every field mapping of the purchase order records: every column read from each row, and the
// rows written back from a fully filled record; every key of the invoice scans read and written.
#include "purchase_orders/data/invoice_scan_models.h"
#include "purchase_orders/data/purchase_order_models.h"

#include "testing/model_pins.h"

#include <gtest/gtest.h>

using namespace purchase_orders;
using model_pins::stamped;

namespace {

// The numbers all differ, from the stamp's 1 and 2 up to the grand total of 11, so two columns
// swapped in the mapping cannot cancel out. The sums also agree: 5 + 6 = 11. A field added to the
// order needs a value here and in the row below to be covered.
PurchaseOrder fullOrder() {
    return stamped(PurchaseOrder{.id = "po-1",
                                 .poNumber = "PO-1",
                                 .supplierId = "su-1",
                                 .brandId = "br-1",
                                 .poDate = 3,
                                 .deliveryDate = 4,
                                 .supplierReferenceNo = "REF-1",
                                 .notes = "n",
                                 .status = PurchaseOrderStatus::submitted,
                                 .subTotal = 5,
                                 .vatTotal = 6,
                                 .grandTotal = 11,
                                 .attachment = "img",
                                 .submittedBy = "us-3",
                                 .submittedAt = 7});
}

// A consistent line with a different number in each amount field: 2.5 × 4 = 10 for the base, 5% of
// that is 0.5, and together 10.5.
PurchaseOrderLine fullLine() {
    return stamped(PurchaseOrderLine{.id = "pl-1",
                                     .purchaseOrderId = "po-1",
                                     .productId = "pr-1",
                                     .productVariantId = "pv-1",
                                     .description = "d",
                                     .sku = "SKU-1",
                                     .quantity = 2.5,
                                     .uomId = "un-1",
                                     .unitPrice = 4,
                                     .vatPercentage = 5,
                                     .baseAmount = 10,
                                     .vatAmount = 0.5,
                                     .lineTotal = 10.5});
}

}  // namespace

TEST(PurchaseOrderModelMapping, EveryColumnOfAnOrderRowIsReadAndWritten) {
    // The row carries a deletion time of 8, yet reading it gives exactly fullOrder(), which sets
    // none. Writing the order back therefore has to match the row with deletedAt cleared, which is
    // what the copy below provides.
    const database::PurchaseOrderTableData row(
        {MODEL_PIN_ROW_STAMP("po-1", 1, 2), .attachment = "img", .poNumber = "PO-1", .supplierId = "su-1",
         .brandId = "br-1", .poDate = 3, .deliveryDate = 4, .supplierReferenceNo = "REF-1", .notes = "n",
         .status = "submitted", .subTotal = 5, .vatTotal = 6, .grandTotal = 11, .submittedBy = "us-3", .submittedAt = 7,
         .deletedAt = 8});
    EXPECT_EQ(purchaseOrderFromTableData(row), fullOrder());
    // Compares the field structs, so a column that the writer leaves out shows up as a difference
    // even if the reader would have tolerated it.
    EXPECT_EQ(toPurchaseOrderTableData(fullOrder()).fields(),
              row.copyWith([](auto& f) { f.deletedAt.reset(); }).fields());
    // A status text the enum does not know reads as draft instead of failing the whole row.
    const database::PurchaseOrderTableData unknown =
        row.copyWith([](auto& f) { f.status = QStringLiteral("archived"); });
    EXPECT_EQ(purchaseOrderFromTableData(unknown).status, PurchaseOrderStatus::draft);
}

// No deletion time is set on this row, so the written fields are compared with it directly,
// without the clearing that the order row needs.
TEST(PurchaseOrderModelMapping, EveryColumnOfALineRowIsReadAndWritten) {
    const database::PurchaseOrderDetailsTableData row(
        {MODEL_PIN_ROW_STAMP("pl-1", 1, 2), .purchaseOrderId = "po-1", .productId = "pr-1", .productVariantId = "pv-1",
         .description = "d", .sku = "SKU-1", .quantity = 2.5, .uomId = "un-1", .unitPrice = 4, .vatPercentage = 5,
         .baseAmount = 10, .vatAmount = 0.5, .lineTotal = 10.5});
    EXPECT_EQ(purchaseOrderLineFromTableData(row), fullLine());
    EXPECT_EQ(toPurchaseOrderDetailsTableData(fullLine()).fields(), row.fields());
}

namespace {

// One scan line as the server's JSON has it, a complete object so that it can be parsed alone or
// placed inside a scan's "items" array. The numbers from 1 to 11 are all different, apart from the
// line number 4, so a value read from the wrong "corrected_" key is noticed.
const char* const fullScanLine = R"({"scan_item_id":"i-1","line_no":4,"supplier_product_code":"spc",
    "supplier_product_name":"spn","product_id":"pid","product_code":"pc","product_name":"pn",
    "suggested_product_id":"sid","suggested_product_name":"sn","suggested_product_code":"sc",
    "suggested_strength":"500mg","suggested_brand_id":"bid","suggested_brand_name":"bn",
    "product_match_source":"supplier_product_mapping","product_match_score":0.75,"corrected_quantity":1,
    "corrected_bonus_quantity":2,"corrected_tp":3,"corrected_unit_price":4,"corrected_vat_amount":5,
    "corrected_mrp_price":6,"corrected_discount_amount":7,"corrected_total_value_tp":8,
    "corrected_total_value_vat":9,"corrected_total_amount":10,"batch_no":"B 1","batch_qty":11,
    "pack_size":"10x10","expiry_date":"2027-01","match_status":"matched"})";

// What reading fullScanLine has to give. The "corrected_" keys land in fields without that prefix,
// such as corrected_quantity in `quantity`, and "B 1" keeps its space on reading. The two have to
// be changed together.
PurchaseInvoiceScanLine expectedScanLine() {
    PurchaseInvoiceScanLine l;
    l.scanItemId = "i-1";
    l.lineNo = 4;
    l.supplierProductCode = "spc";
    l.supplierProductName = "spn";
    l.productId = "pid";
    l.productCode = "pc";
    l.productName = "pn";
    l.suggestedProductId = "sid";
    l.suggestedProductName = "sn";
    l.suggestedProductCode = "sc";
    l.suggestedStrength = "500mg";
    l.suggestedBrandId = "bid";
    l.suggestedBrandName = "bn";
    l.productMatchSource = "supplier_product_mapping";
    l.productMatchScore = 0.75;
    l.quantity = 1;
    l.bonusQuantity = 2;
    l.tp = 3;
    l.unitPrice = 4;
    l.vatAmount = 5;
    l.mrpPrice = 6;
    l.discountAmount = 7;
    l.totalValueTp = 8;
    l.totalValueVat = 9;
    l.totalAmount = 10;
    l.batchNo = "B 1";
    l.batchQty = 11;
    l.packSize = "10x10";
    l.expiryDate = "2027-01";
    l.matchStatus = "matched";
    return l;
}

// The message of the type error that reading the line raises, or an empty text when the line reads
// well. Only ScanJsonTypeError is caught, so an exception of another type still fails the test.
QString typeErrorOf(const nlohmann::json& map) {
    try {
        (void)purchaseInvoiceScanLineFromJson(map);
    } catch (const ScanJsonTypeError& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

}  // namespace

TEST(InvoiceScanModelMapping, EveryKeyOfAScanAndItsLineIsRead) {
    EXPECT_EQ(purchaseInvoiceScanLineFromJson(nlohmann::json::parse(fullScanLine)), expectedScanLine());
    // The header stops right after the opening bracket of "items"; the line and the closing "]}"
    // are added below to make valid JSON.
    const std::string header = R"({"scan_id":"s-1","business_id":"b-1","supplier_id":"p-1","supplier_name":"Acme",
        "invoice_no":"INV-1","invoice_date":"2026-12-01","payment_mode":"cash","sub_total":1.5,"total_vat":2.5,
        "payable_amount":4,"status":"needs_review","source_file_url":"/f/s-1","items":[)";
    const nlohmann::json scan = nlohmann::json::parse(header + fullScanLine + "]}");
    PurchaseInvoiceScan expected;
    expected.scanId = "s-1";
    expected.businessId = "b-1";
    expected.supplierId = "p-1";
    expected.supplierName = "Acme";
    expected.invoiceNo = "INV-1";
    expected.invoiceDate = "2026-12-01";
    expected.paymentMode = "cash";
    expected.subTotal = 1.5;
    expected.totalVat = 2.5;
    expected.payableAmount = 4;
    expected.status = "needs_review";
    expected.sourceFileUrl = "/f/s-1";
    // The nested line has to read the same inside a scan as it does alone.
    expected.items = {expectedScanLine()};
    EXPECT_EQ(purchaseInvoiceScanFromJson(scan), expected);
}

TEST(InvoiceScanModelMapping, TheFirstMistypedKeyInReadingOrderIsNamed) {
    nlohmann::json line = nlohmann::json::parse(fullScanLine);
    // Two keys are wrong at once, and the one read first has to be named. A parsed nlohmann::json
    // object keeps its keys sorted, which would put expiry_date before supplier_product_code, so
    // this tells the reading order from the key order.
    line["expiry_date"] = 1;
    line["supplier_product_code"] = 2;
    EXPECT_TRUE(typeErrorOf(line).contains("supplier_product_code")) << typeErrorOf(line).toStdString();
    // With the earlier key put right, the error has to move on: first to the total amount, which
    // is read before the expiry date, and then to the expiry date, which has been wrong all along.
    line["supplier_product_code"] = "spc";
    // A text where a number belongs is a type error as well, not a value of 0.
    line["corrected_total_amount"] = "ten";
    EXPECT_TRUE(typeErrorOf(line).contains("corrected_total_amount")) << typeErrorOf(line).toStdString();
    line["corrected_total_amount"] = 10;
    EXPECT_TRUE(typeErrorOf(line).contains("expiry_date")) << typeErrorOf(line).toStdString();
}

// An uploaded invoice has camelCase keys and plain names such as "quantity", unlike a saved scan
// with its snake_case and "corrected_" keys, so the two need readers of their own. It also carries
// the template keys, which the scan above does not have.
TEST(InvoiceScanModelMapping, EveryKeyOfAnUploadedInvoiceIsRead) {
    const ScannedInvoice invoice = scannedInvoiceFromJson(nlohmann::json::parse(R"({"supplierName":"Acme",
        "invoiceNo":"INV-1","paymentMode":"cash","invoiceDate":"2026-12-01","subTotal":1,"totalVat":2,
        "payableAmount":3,"templateMatched":true,"templateKey":"acme","items":[{"productCode":"pc",
        "productName":"pn","quantity":4,"unitPrice":5,"tp":6,"vatAmount":7,"discountAmount":8,"batchNo":"B",
        "batchQty":9,"packSize":"1x2","matchStatus":"matched"}]})"));
    // Filled field by field from the same values as the JSON above; a field left at its default
    // here would have to match a default in the reader too.
    ScannedInvoice expected;
    expected.supplierName = "Acme";
    expected.invoiceNo = "INV-1";
    expected.paymentMode = "cash";
    expected.invoiceDate = "2026-12-01";
    expected.subTotal = 1;
    expected.totalVat = 2;
    expected.payableAmount = 3;
    expected.templateMatched = true;
    expected.templateKey = "acme";
    ScannedInvoiceLine line;
    line.productCode = "pc";
    line.productName = "pn";
    line.quantity = 4;
    line.unitPrice = 5;
    line.tp = 6;
    line.vatAmount = 7;
    line.discountAmount = 8;
    line.batchNo = "B";
    line.batchQty = 9;
    line.packSize = "1x2";
    line.matchStatus = "matched";
    expected.items = {line};
    EXPECT_EQ(invoice, expected);
}

TEST(InvoiceScanModelMapping, AFullReviewItemsJsonTextIsPinned) {
    // Starts from the line as it was scanned and changes two fields as a reviewer would, so the
    // text shows both edited and untouched values.
    PurchaseInvoiceScanItem item = scanItemFromLine(expectedScanLine());
    item.productId = "chosen";
    item.batchNo = "B 2";
    // Compares the dumped text, which pins the key order as well; it is not alphabetical, so an
    // object that sorts its keys would fail. Numbers are written as doubles, 1 becoming 1.0, and
    // the batch number loses its space, "B 2" becoming "B2". The line number, the supplier's own
    // product code and name, and the match details are not sent back.
    EXPECT_EQ(invoiceReviewToJson(item).dump(),
              R"({"scan_item_id":"i-1","suggested_product_id":"sid","suggested_product_name":"sn",)"
              R"("suggested_strength":"500mg","suggested_brand_id":"bid","suggested_brand_name":"bn",)"
              R"("product_id":"chosen","corrected_quantity":1.0,"corrected_bonus_quantity":2.0,"corrected_tp":3.0,)"
              R"("corrected_unit_price":4.0,"corrected_vat_amount":5.0,"corrected_mrp_price":6.0,)"
              R"("corrected_discount_amount":7.0,"corrected_total_value_tp":8.0,"corrected_total_value_vat":9.0,)"
              R"("corrected_total_amount":10.0,"batch_no":"B2","batch_qty":11.0,"pack_size":"10x10",)"
              R"("expiry_date":"2027-01"})");
    // A blank item writes its id even when that is empty and leaves out every other key, rather
    // than sending empty texts or zeros.
    EXPECT_EQ(invoiceReviewToJson(PurchaseInvoiceScanItem{}).dump(), R"({"scan_item_id":""})");
}
