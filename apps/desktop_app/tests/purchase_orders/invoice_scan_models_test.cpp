// The scan readers' key and type rules, the review item made from a line, the unit price a line
// derives, the confirm body, and the image address that may carry the token.
#include "purchase_orders/data/invoice_scan_models.h"
#include "purchase_orders/data/invoice_scan_repository.h"

#include "core/network/network_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace purchase_orders;
using json = nlohmann::json;

namespace {

// A reply that reads without error, parsed anew on each call so that one case's change cannot
// reach the next. It holds integers where the reader gives reals (subTotal 100, unitPrice 5) and a
// line without a quantity, which the checks after the table rely on.
json uploadReply() {
    return json::parse(R"({"success": true, "scan_id": "s-1", "item_count": 3, "business_id": "b-1",
        "supplier_id": "p-1", "source_file_url": "/f/s-1", "template_matched": true, "template_key": "acme",
        "invoice": {"supplierName": "Acme", "invoiceNo": "INV-9", "subTotal": 100, "totalVat": 0.0,
                    "items": [{"productName": "Napa", "unitPrice": 5, "batchNo": "B 1"}]}})");
}

// The smallest scan the cases start from: payable_amount is an integer and the line has no match
// score, so both conversions can be checked on it unchanged.
json scan() {
    return json::parse(R"({"scan_id": "s-1", "business_id": "b-1", "status": "needs_review", "payable_amount": 12,
        "items": [{"scan_item_id": "i-1", "line_no": 1, "match_status": "matched"}]})");
}

// A read either succeeds, fails with a FormatException whose message starts with "Invalid json: ",
// or fails with a ScanJsonTypeError.
enum class Outcome { read, invalidJson, typeError };

// Turns what a reader throws into an Outcome the tables can compare. Handlers are tried from the
// top, so the narrower types stand before FormatException, which would otherwise take whichever of
// them derives from it. An exception of another type passes through and fails the test.
Outcome outcomeOf(const std::function<void()>& read) {
    try {
        read();
        return Outcome::read;
    } catch (const ScanJsonTypeError&) {
        return Outcome::typeError;
    } catch (const core::InvalidJsonException&) {
        // ADD_FAILURE does not leave the function, so a value is still returned; the test is
        // marked failed even when that value matches the expected outcome.
        ADD_FAILURE() << "a reader never raises InvalidJsonException";
        return Outcome::read;
    } catch (const core::FormatException& e) {
        EXPECT_TRUE(e.message().startsWith("Invalid json: ")) << e.message().toStdString();
        return Outcome::invalidJson;
    }
}

// One edit to a good reply and the outcome it must lead to; the name is printed when they differ.
struct ReplyCase {
    const char* name;
    std::function<void(json&)> change;
    Outcome outcome;
};

}  // namespace

// In the outer reply a wrong type or a missing key is invalidJson, and 3.0 does not pass for the
// integer 3. A nullable key must still be there: supplier_id may be null but not absent. Inside
// the invoice the rules differ: a wrong type is a typeError, and null items are accepted.
TEST(InvoiceScanReaders, TheUploadReplyKeepsItsKeyAndTypeRules) {
    const std::vector<ReplyCase> cases = {
        {"as sent", [](json&) {}, Outcome::read},
        {"item_count 3.0", [](json& r) { r["item_count"] = 3.0; }, Outcome::invalidJson},
        {"item_count as text", [](json& r) { r["item_count"] = "3"; }, Outcome::invalidJson},
        {"supplier_id null", [](json& r) { r["supplier_id"] = nullptr; }, Outcome::read},
        {"supplier_id missing", [](json& r) { r.erase("supplier_id"); }, Outcome::invalidJson},
        {"template_key null", [](json& r) { r["template_key"] = nullptr; }, Outcome::read},
        {"template_key missing", [](json& r) { r.erase("template_key"); }, Outcome::invalidJson},
        {"invoice missing", [](json& r) { r.erase("invoice"); }, Outcome::invalidJson},
        {"template_matched as 1", [](json& r) { r["template_matched"] = 1; }, Outcome::invalidJson},
        {"a number for invoiceNo", [](json& r) { r["invoice"]["invoiceNo"] = 5; }, Outcome::typeError},
        {"an item that is no object", [](json& r) { r["invoice"]["items"] = json::array({1}); }, Outcome::typeError},
        {"items null", [](json& r) { r["invoice"]["items"] = nullptr; }, Outcome::read},
    };
    for (const ReplyCase& c : cases) {
        json reply = uploadReply();
        c.change(reply);
        // The result is dropped because only the exception, or its absence, matters here.
        EXPECT_EQ(outcomeOf([&] { (void)invoiceScanFromJson(reply); }), c.outcome) << c.name;
    }
    json reply = uploadReply();
    reply["supplier_id"] = nullptr;
    const InvoiceScanResult read = invoiceScanFromJson(reply);
    EXPECT_EQ(read.itemCount, 3);
    EXPECT_FALSE(read.supplierId);
    EXPECT_EQ(read.templateKey, QString("acme"));
    ASSERT_EQ(read.invoice.items.size(), 1);
    EXPECT_EQ(read.invoice.subTotal, 100.0) << "integers in the invoice read as reals";
    EXPECT_EQ(read.invoice.items[0].quantity, 0.0) << "a line without quantity";
    EXPECT_EQ(read.invoice.items[0].unitPrice, 5.0);

    json bare = uploadReply();
    // An invoice object must be present, but it may be empty: every key inside has a default, such
    // as no items and an unmatched template.
    bare["invoice"] = json::object();
    const InvoiceScanResult empty = invoiceScanFromJson(bare);
    EXPECT_TRUE(empty.invoice.items.isEmpty());
    EXPECT_FALSE(empty.invoice.templateMatched);
}

// Here a null status is refused just like a missing one, while items may be null or left out.
// Identifiers and line numbers of the wrong type give invalidJson, even 1.0 for line_no, whereas
// sub_total and batch_no of the wrong type give typeError.
TEST(InvoiceScanReaders, AScanAndItsLinesKeepTheirKeyAndTypeRules) {
    const std::vector<ReplyCase> cases = {
        {"as sent", [](json&) {}, Outcome::read},
        {"status missing", [](json& s) { s.erase("status"); }, Outcome::invalidJson},
        {"status null", [](json& s) { s["status"] = nullptr; }, Outcome::invalidJson},
        {"scan_id a number", [](json& s) { s["scan_id"] = 4; }, Outcome::invalidJson},
        {"items null", [](json& s) { s["items"] = nullptr; }, Outcome::read},
        {"items missing", [](json& s) { s.erase("items"); }, Outcome::read},
        {"a real line_no", [](json& s) { s["items"][0]["line_no"] = 1.0; }, Outcome::invalidJson},
        {"match_status missing", [](json& s) { s["items"][0].erase("match_status"); }, Outcome::invalidJson},
        {"a text sub_total", [](json& s) { s["sub_total"] = "12"; }, Outcome::typeError},
        {"a number batch_no", [](json& s) { s["items"][0]["batch_no"] = 7; }, Outcome::typeError},
    };
    for (const ReplyCase& c : cases) {
        json s = scan();
        c.change(s);
        EXPECT_EQ(outcomeOf([&] { (void)purchaseInvoiceScanFromJson(s); }), c.outcome) << c.name;
    }
    const PurchaseInvoiceScan read = purchaseInvoiceScanFromJson(scan());
    EXPECT_EQ(read.payableAmount, 12.0);
    ASSERT_EQ(read.items.size(), 1);
    EXPECT_EQ(read.items[0].productMatchScore, 0.0) << "no score reads 0";
}

TEST(InvoiceScanItems, PackSizesAndDerivedUnitPrices) {
    struct Case {
        const char* packSize;
        std::optional<double> parsed;
    };
    // A pack size is one number or two joined by x, X or *, with blanks allowed: "2 X 5" gives 2 ×
    // 5 = 10. Three factors or plain words give no value rather than a partial one.
    for (const Case& c : std::vector<Case>{{"10x10", 100},
                                           {" 12 ", 12},
                                           {"2 X 5", 10},
                                           {"3*4", 12},
                                           {"2x3x4", std::nullopt},
                                           {"", std::nullopt},
                                           {"box", std::nullopt}})
        EXPECT_EQ(parsePackSize(QString::fromUtf8(c.packSize)), c.parsed) << c.packSize;
    EXPECT_EQ(parsePackSize(std::nullopt), std::nullopt);

    struct PriceCase {
        const char* name;
        std::optional<QString> packSize;
        std::optional<double> quantity, total, batchQty, unitPrice;
        std::optional<double> expected;
    };
    // The price is the total divided by the units. Units are the batch quantity when it is above
    // 0, else quantity times pack size: 600 / (3 × 100) = 2, but 600 / 50 = 12 with a batch
    // quantity of 50. Without a total or a readable pack size there is no price, and a unit price
    // already on the line is never recomputed.
    const std::vector<PriceCase> prices = {
        {"ten by ten, three, 600", "10x10", 3, 600, std::nullopt, std::nullopt, 2},
        {"twelve, two, 240", "12", 2, 240, std::nullopt, std::nullopt, 10},
        {"three factors", "2x3x4", 2, 240, std::nullopt, std::nullopt, std::nullopt},
        {"batch quantity first", "10x10", 3, 600, 50, std::nullopt, 12},
        {"batch quantity 0 falls back", "10x10", 3, 600, 0, std::nullopt, 2},
        {"no total", "10x10", 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a corrected unit price is kept", "10x10", 3, 600, std::nullopt, 7.5, 7.5},
    };
    for (const PriceCase& c : prices) {
        PurchaseInvoiceScanLine line;
        line.packSize = c.packSize;
        line.quantity = c.quantity;
        line.totalAmount = c.total;
        line.batchQty = c.batchQty;
        line.unitPrice = c.unitPrice;
        EXPECT_EQ(scanItemFromLine(line).unitPrice, c.expected) << c.name;
    }
}

TEST(InvoiceScanItems, TheItemTakesTheMatchAndTheBodyCarriesOnlyWhatIsPresent) {
    // The line carries both a match and a suggestion, so the checks show that the match wins and
    // the suggestion is still kept.
    PurchaseInvoiceScanLine line;
    line.scanItemId = "i-1";
    line.productId = "matched";
    line.productName = "Matched";
    line.suggestedProductId = "suggested";
    line.suggestedProductName = "Suggested";
    line.productMatchSource = "supplier_product_mapping";
    line.batchNo = " B 1\t2 ";
    PurchaseInvoiceScanItem item = scanItemFromLine(line);
    EXPECT_EQ(item.productId, QString("matched"));
    EXPECT_EQ(item.productName, QString("Matched"));
    // Blanks inside the text go as well as those at the ends, tab included.
    EXPECT_EQ(item.batchNo, QString("B12"));
    // Derived from the match source set on the line above, not from the product ids.
    EXPECT_TRUE(item.fromSupplierMapping);
    EXPECT_TRUE(item.hasProduct());

    item.batchNo = "B 3";  // typed on the row: stripped again when sent
    const auto sent = invoiceReviewToJson(item);
    EXPECT_EQ(sent["batch_no"], "B3");
    EXPECT_EQ(sent["suggested_product_id"], "suggested") << "the suggestion travels beside the chosen product";
    EXPECT_EQ(sent["product_id"], "matched");

    PurchaseInvoiceScanLine bare;
    bare.scanItemId = "i-2";
    bare.batchNo = "";
    bare.quantity = 3;
    // Fields without a value are left out of the body, while an empty batch number counts as a
    // value and is sent. The quantity goes out as corrected_quantity, and as 3.0 because it is
    // held as a real. Comparing the dumped text also fixes the order of the keys.
    EXPECT_EQ(invoiceReviewToJson(scanItemFromLine(bare)).dump(),
              R"({"scan_item_id":"i-2","corrected_quantity":3.0,"batch_no":""})");
}

TEST(InvoiceScanItems, TheConfirmBodyKeepsItsOrderAndCarriesTheNotes) {
    PurchaseInvoiceScan s;
    s.scanId = "s-1";
    s.businessId = "b-1";
    s.invoiceNo = "INV-1";
    s.payableAmount = 45.5;
    s.status = "needs_review";
    PurchaseInvoiceScanItem item;
    item.scanItemId = "i-1";
    // The supplier comes from the arguments, since the scan itself has none here. The scan's own
    // "needs_review" is replaced by "reviewed" in the body.
    const auto body = confirmReviewBody({s, "p-1", "Rahim", "u-1", "Second box was damaged", {item}});
    EXPECT_EQ(body.dump(), R"({"scan_id":"s-1","business_id":"b-1","supplier_id":"p-1","supplier_name":"Rahim",)"
                           R"("invoice_no":"INV-1","payable_amount":45.5,"status":"reviewed","updated_by":"u-1",)"
                           R"("notes":"Second box was damaged","items":[{"scan_item_id":"i-1"}]})");
}

TEST(InvoiceScanItems, NumberTextsAndTheImageAddress) {
    // Whole numbers keep one decimal, so 10 shows as "10.0".
    EXPECT_EQ(scanNumberText(10.0), "10.0");
    EXPECT_EQ(scanNumberText(4.5), "4.5");
    EXPECT_EQ(scanNumberText(std::nullopt), "");
    // A lone point can occur while someone is typing, and it reads as no number.
    EXPECT_EQ(readScanNumber("."), std::nullopt);
    EXPECT_EQ(readScanNumber("12.5"), 12.5);

    const QString base = "http://127.0.0.1:5109";
    EXPECT_EQ(invoiceImageUrl(base, "/standin/scans/a/file"), QUrl("http://127.0.0.1:5109/standin/scans/a/file"));
    // Only a path that starts with a single slash is joined to the base. Simply appended,
    // "@host/x" would turn the base's own host and port into user info and make the other name the
    // host, so the request would go to a different server. A refused text gives no address at all.
    for (const char* unsafe : {"//evil.example/x", "@evil.example/x", "evil/x", "http://evil.example/x", ""})
        EXPECT_EQ(invoiceImageUrl(base, QString::fromLatin1(unsafe)), std::nullopt) << unsafe;
    EXPECT_EQ(invoiceFileContentType("/tmp/a.png"), "image/png");
    EXPECT_EQ(invoiceFileContentType("/tmp/a.pdf"), "application/pdf");
    // An extension that is not recognised falls back to the general binary type instead of
    // failing.
    EXPECT_EQ(invoiceFileContentType("/tmp/a.scanfile"), "application/octet-stream");
}
