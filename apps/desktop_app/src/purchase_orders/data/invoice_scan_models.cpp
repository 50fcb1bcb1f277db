/*
 * Turns the JSON of invoice scans into typed records and the reviewed records back into the JSON
 * that confirms them. Tables pair each JSON key with a struct member, and ScanReader decides by
 * the member's type how strictly a key is read; the upload reply's outer keys are read by hand. A
 * scan line then becomes an editable item through scanItemFromLine, which fills gaps from the
 * suggestions and a derived unit price, and confirmReviewBody writes the items out. Bad input ends
 * in an exception, while arithmetic that can't be done gives an empty optional.
 */
#include "purchase_orders/data/invoice_scan_models.h"

#include "core/network/network_failure.h"
#include "database/schema/model_fields.h"

#include <QRegularExpression>

#include <cmath>

namespace purchase_orders {

namespace {
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

QString typeName(const json& value) { return QString::fromLatin1(value.type_name()); }

// Used where a required key is missing or has the wrong type. The message holds the whole object
// rather than the key. Because it never returns, callers may use the checked value on the next
// line without an else branch.
[[noreturn]] void invalidJson(const json& map) {
    throw core::FormatException(QStringLiteral("Invalid json: ") + QString::fromStdString(map.dump()));
}

// The failure for a value that is there but of the wrong kind. It throws a different type from
// invalidJson, so a caller that catches only one of them misses the other.
[[noreturn]] void wrongType(const char* key, const json& value, const char* expected) {
    throw ScanJsonTypeError(QStringLiteral("Invalid value of \"%1\": %2 where %3 is expected")
                                .arg(QLatin1String(key), typeName(value), QLatin1String(expected)));
}

// Folds "absent" and "null" into nullptr, which is what makes a key optional in the readers below.
// The pointer leads into map, so it must not outlive it. A map that is not an object has no keys
// to find and gives nullptr too.
const json* present(const json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<QString> optText(const json& map, const char* key) {
    const json* v = present(map, key);
    if (!v) return std::nullopt;
    // No conversion is tried: a code sent as the number 12 is refused, not read as "12".
    if (!v->is_string()) wrongType(key, *v, "text");
    return QString::fromStdString(v->get<std::string>());
}

std::optional<double> optReal(const json& map, const char* key) {
    const json* v = present(map, key);
    if (!v) return std::nullopt;
    // Whole numbers pass as well, so 5 reads as 5.0, but the text "5" throws.
    if (!v->is_number()) wrongType(key, *v, "a number");
    return v->get<double>();
}

std::optional<bool> optBool(const json& map, const char* key) {
    const json* v = present(map, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) wrongType(key, *v, "a boolean");
    return v->get<bool>();
}

QString requiredText(const json& map, const char* key) {
    const json* v = present(map, key);
    if (!v || !v->is_string()) invalidJson(map);
    return QString::fromStdString(v->get<std::string>());
}

// A key that must be there, holding a text or null.
std::optional<QString> requiredTextOrNull(const json& map, const char* key) {
    const auto it = map.find(key);
    // Unlike optText, a missing key is an error here and only an explicit null means no value.
    // That is why present() can't be used, as it hides the difference.
    if (it == map.end() || !(it->is_null() || it->is_string())) invalidJson(map);
    if (it->is_null()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// A list of objects; absent or null is empty.
template <typename T, typename Read>
QList<T> objectList(const json& map, const char* key, Read read) {
    QList<T> out;
    const json* v = present(map, key);
    if (!v) return out;
    if (!v->is_array()) wrongType(key, *v, "a list");
    for (const json& element : *v) {
        // One bad element refuses the whole list; no line is skipped silently. The check also lets
        // the element readers rely on getting an object.
        if (!element.is_object()) wrongType(key, element, "a list of objects");
        out.append(read(element));
    }
    return out;
}

// Leaves the key out when there is no value, so the body never carries a null for it. An empty
// text is still a value and is written.
void put(ojson& o, const char* key, const std::optional<QString>& value) {
    if (value) o[key] = value->toStdString();
}
void put(ojson& o, const char* key, const std::optional<double>& value) {
    if (value) o[key] = *value;
}

// How the readers take a member of each type: a text is required, a whole number must be an
// integer, a real or a flag without a value is 0 or false, a list holds objects.
struct ScanReader {
    void operator()(const json& map, const char* key, QString& v) const { v = requiredText(map, key); }
    void operator()(const json& map, const char* key, int& v) const {
        const json* number = present(map, key);
        // A number such as 3.0 is stored as a real and is refused here, even though it is whole.
        if (!number || !number->is_number_integer()) invalidJson(map);
        v = int(number->get<qint64>());
    }
    // Only an absent or null number becomes 0; a mistyped one still throws from optReal. After
    // reading, a sent 0 and a missing value look the same, so a member that must tell them apart
    // has to be an optional.
    void operator()(const json& map, const char* key, double& v) const { v = optReal(map, key).value_or(0); }
    void operator()(const json& map, const char* key, bool& v) const { v = optBool(map, key).value_or(false); }
    void operator()(const json& map, const char* key, std::optional<QString>& v) const { v = optText(map, key); }
    void operator()(const json& map, const char* key, std::optional<double>& v) const { v = optReal(map, key); }
    void operator()(const json& map, const char* key, QList<PurchaseInvoiceScanLine>& v) const {
        v = objectList<PurchaseInvoiceScanLine>(map, key, purchaseInvoiceScanLineFromJson);
    }
    void operator()(const json& map, const char* key, QList<ScannedInvoiceLine>& v) const {
        v = objectList<ScannedInvoiceLine>(map, key, scannedInvoiceLineFromJson);
    }
};

}  // namespace

// The field tables in reading order: the first missing or mistyped key is the one reported.
namespace scan_fields {

using namespace database::fields;

using L = PurchaseInvoiceScanLine;
// The member's type picks the ScanReader overload, so changing a type in the struct changes what
// is accepted: a plain QString makes its key required, an optional one lets it be absent. The
// corrected_ keys land in members without that prefix.
constexpr auto line = std::tuple{
    field("scan_item_id", &L::scanItemId),
    field("line_no", &L::lineNo),
    field("match_status", &L::matchStatus),
    field("supplier_product_code", &L::supplierProductCode),
    field("supplier_product_name", &L::supplierProductName),
    field("product_id", &L::productId),
    field("product_code", &L::productCode),
    field("product_name", &L::productName),
    field("suggested_product_id", &L::suggestedProductId),
    field("suggested_product_name", &L::suggestedProductName),
    field("suggested_product_code", &L::suggestedProductCode),
    field("suggested_strength", &L::suggestedStrength),
    field("suggested_brand_id", &L::suggestedBrandId),
    field("suggested_brand_name", &L::suggestedBrandName),
    field("product_match_source", &L::productMatchSource),
    field("product_match_score", &L::productMatchScore),
    field("corrected_quantity", &L::quantity),
    field("corrected_bonus_quantity", &L::bonusQuantity),
    field("corrected_tp", &L::tp),
    field("corrected_unit_price", &L::unitPrice),
    field("corrected_vat_amount", &L::vatAmount),
    field("corrected_mrp_price", &L::mrpPrice),
    field("corrected_discount_amount", &L::discountAmount),
    field("corrected_total_value_tp", &L::totalValueTp),
    field("corrected_total_value_vat", &L::totalValueVat),
    field("corrected_total_amount", &L::totalAmount),
    field("batch_no", &L::batchNo),
    field("batch_qty", &L::batchQty),
    field("pack_size", &L::packSize),
    field("expiry_date", &L::expiryDate),
};

using S = PurchaseInvoiceScan;
// With items last, the header keys are checked before any line is read, so a bad header is
// reported ahead of a bad line.
constexpr auto scan = std::tuple{
    field("scan_id", &S::scanId),
    field("business_id", &S::businessId),
    field("status", &S::status),
    field("supplier_id", &S::supplierId),
    field("supplier_name", &S::supplierName),
    field("invoice_no", &S::invoiceNo),
    field("invoice_date", &S::invoiceDate),
    field("payment_mode", &S::paymentMode),
    field("sub_total", &S::subTotal),
    field("total_vat", &S::totalVat),
    field("payable_amount", &S::payableAmount),
    field("source_file_url", &S::sourceFileUrl),
    field("items", &S::items),
};

using UL = ScannedInvoiceLine;
// These keys are in camel case, while the reply around the invoice uses snake case.
constexpr auto uploadedLine = std::tuple{
    field("productCode", &UL::productCode),
    field("productName", &UL::productName),
    field("quantity", &UL::quantity),
    field("unitPrice", &UL::unitPrice),
    field("tp", &UL::tp),
    field("vatAmount", &UL::vatAmount),
    field("discountAmount", &UL::discountAmount),
    field("batchNo", &UL::batchNo),
    field("batchQty", &UL::batchQty),
    field("packSize", &UL::packSize),
    field("matchStatus", &UL::matchStatus),
};

using U = ScannedInvoice;
// The order of reading runs across each row and then down, so supplierName is followed by
// invoiceNo.
constexpr auto uploaded = std::tuple{
    field("supplierName", &U::supplierName),   field("invoiceNo", &U::invoiceNo),
    field("paymentMode", &U::paymentMode),     field("invoiceDate", &U::invoiceDate),
    field("subTotal", &U::subTotal),           field("totalVat", &U::totalVat),
    field("payableAmount", &U::payableAmount), field("templateMatched", &U::templateMatched),
    field("templateKey", &U::templateKey),     field("items", &U::items),
};

// The confirm body's item: only the present values; the batch sent without white space.
using I = PurchaseInvoiceScanItem;
// The line id is written through field, not presentKey, since it ties the item to its scanned
// line. Members without an entry here, such as lineNo, productName and matchScore, stay local:
// changing them has no effect on the confirm body.
constexpr auto review = std::tuple{
    field("scan_item_id", &I::scanItemId),
    presentKey("suggested_product_id", &I::suggestedProductId),
    presentKey("suggested_product_name", &I::suggestedProductName),
    presentKey("suggested_strength", &I::suggestedStrength),
    presentKey("suggested_brand_id", &I::suggestedBrandId),
    presentKey("suggested_brand_name", &I::suggestedBrandName),
    presentKey("product_id", &I::productId),
    presentKey("corrected_quantity", &I::quantity),
    presentKey("corrected_bonus_quantity", &I::bonusQuantity),
    presentKey("corrected_tp", &I::tp),
    presentKey("corrected_unit_price", &I::unitPrice),
    presentKey("corrected_vat_amount", &I::vatAmount),
    presentKey("corrected_mrp_price", &I::mrpPrice),
    presentKey("corrected_discount_amount", &I::discountAmount),
    presentKey("corrected_total_value_tp", &I::totalValueTp),
    presentKey("corrected_total_value_vat", &I::totalValueVat),
    presentKey("corrected_total_amount", &I::totalAmount),
    presentKey("batch_no", &I::batchNo, stripWhitespace),
    presentKey("batch_qty", &I::batchQty),
    presentKey("pack_size", &I::packSize),
    presentKey("expiry_date", &I::expiryDate),
};

}  // namespace scan_fields

// The object check comes first because a list or text would otherwise look like an object with
// every key absent, and the error would blame a key instead.
PurchaseInvoiceScanLine purchaseInvoiceScanLineFromJson(const json& map) {
    if (!map.is_object()) throw ScanJsonTypeError(QStringLiteral("A scan line is not an object"));
    return fromJson<PurchaseInvoiceScanLine>(map, scan_fields::line, ScanReader{});
}

PurchaseInvoiceScan purchaseInvoiceScanFromJson(const json& map) {
    if (!map.is_object()) throw ScanJsonTypeError(QStringLiteral("A scan is not an object"));
    return fromJson<PurchaseInvoiceScan>(map, scan_fields::scan, ScanReader{});
}

// Has no object check of its own: objectList tests each element before calling it. A new caller
// should make the same test.
ScannedInvoiceLine scannedInvoiceLineFromJson(const json& map) {
    return fromJson<ScannedInvoiceLine>(map, scan_fields::uploadedLine, ScanReader{});
}

ScannedInvoice scannedInvoiceFromJson(const json& map) {
    return fromJson<ScannedInvoice>(map, scan_fields::uploaded, ScanReader{});
}

InvoiceScanResult invoiceScanFromJson(const json& map) {
    if (!map.is_object()) throw ScanJsonTypeError(QStringLiteral("The scan reply is not an object"));
    // The keys in this order; the first missing or mistyped one refuses the whole reply.
    const auto has = [&](const char* key) { return map.contains(key); };
    InvoiceScanResult r;
    r.scanId = requiredText(map, "scan_id");
    // The key is tested before the subscript because operator[] on a const json with a missing key
    // is undefined behaviour, not an exception. The two checks further down keep the same order
    // for that reason.
    if (!has("item_count") || !map["item_count"].is_number_integer()) invalidJson(map);
    r.itemCount = map["item_count"].get<qint64>();
    r.businessId = requiredText(map, "business_id");
    // The key has to be sent even when no supplier was found, with null as its value.
    r.supplierId = requiredTextOrNull(map, "supplier_id");
    r.sourceFileUrl = requiredText(map, "source_file_url");
    if (!has("template_matched") || !map["template_matched"].is_boolean()) invalidJson(map);
    r.templateMatched = map["template_matched"].get<bool>();
    r.templateKey = requiredTextOrNull(map, "template_key");
    if (!has("invoice") || !map["invoice"].is_object()) invalidJson(map);
    r.invoice = scannedInvoiceFromJson(map["invoice"]);
    return r;
}

// Reads a pack size as a number of units: "10x5" and "10 X 5" give 50, "30" gives 30. Blank or
// unreadable text gives no value rather than 0, so callers can tell that nothing is known.
std::optional<double> parsePackSize(const std::optional<QString>& packSize) {
    if (!packSize) return std::nullopt;
    const QString text = packSize->trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[xX*]")));
    // Just one separator is understood. "2x3x4" splits into three parts, falls through to the
    // plain number below, fails there and gives no value; "10x" ends the same way because its
    // second part is empty.
    if (parts.size() == 2) {
        bool okA = false, okB = false;
        const double a = parts[0].trimmed().toDouble(&okA);
        const double b = parts[1].trimmed().toDouble(&okB);
        if (okA && okB) return a * b;
    }
    bool ok = false;
    const double whole = text.toDouble(&ok);
    if (ok) return whole;
    return std::nullopt;
}

// Total units of a line: a pack size of "10x5" with a quantity of 3 gives 150. Either one missing
// leaves the total unknown.
std::optional<double> packSizeUnits(const std::optional<QString>& packSize, const std::optional<double>& quantity) {
    const auto size = parsePackSize(packSize);
    if (!size || !quantity) return std::nullopt;
    return *size * *quantity;
}

// Divides the line's total amount by its units. With a total of 300 and a batch quantity of 60 the
// price is 5; without a batch quantity, "10x5" times a quantity of 3 makes 150 units and the price
// 2.
std::optional<double> deriveScanUnitPrice(const PurchaseInvoiceScanLine& line) {
    if (!line.totalAmount) return std::nullopt;
    std::optional<double> divisor;
    // A batch quantity of 0 or less counts as not given, so the pack size gets its turn instead of
    // the price being dropped.
    if (line.batchQty && *line.batchQty > 0)
        divisor = line.batchQty;
    else
        divisor = packSizeUnits(line.packSize, line.quantity);
    // Guards the division: a pack size such as "0x10" or a zero quantity would otherwise give an
    // infinite price.
    if (!divisor || *divisor <= 0) return std::nullopt;
    return *line.totalAmount / *divisor;
}

std::optional<QString> stripWhitespace(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString out = *text;
    // Inner white space goes as well as the ends, so "AB 12" becomes "AB12". Text made only of
    // white space becomes empty but stays present.
    out.remove(QRegularExpression(QStringLiteral("\\s+")));
    return out;
}

// Builds the editable item from a read line. The product id and name each fall back to the
// suggestion on their own, and only when absent: an empty text that was sent is kept. Likewise a
// unit price of 0 that was sent stays 0 and is not derived. The initialisers are designated, so
// they must stay in the order in which the struct declares its members.
PurchaseInvoiceScanItem scanItemFromLine(const PurchaseInvoiceScanLine& line) {
    return PurchaseInvoiceScanItem{
        ROW_COPIED(line, scanItemId, lineNo, supplierProductCode, supplierProductName, suggestedProductId,
                   suggestedProductName, suggestedStrength, suggestedBrandId, suggestedBrandName),
        .fromSupplierMapping = line.productMatchSource == QStringLiteral("supplier_product_mapping"),
        .matchScore = line.productMatchScore,
        .productId = line.productId ? line.productId : line.suggestedProductId,
        .productName = line.productName ? line.productName : line.suggestedProductName,
        .productCode = line.productCode,
        .strength = line.suggestedStrength,
        ROW_COPIED(line, quantity, bonusQuantity, tp),
        .unitPrice = line.unitPrice ? line.unitPrice : deriveScanUnitPrice(line),
        ROW_COPIED(line, vatAmount, mrpPrice, discountAmount, totalValueTp, totalValueVat, totalAmount),
        .batchNo = stripWhitespace(line.batchNo),
        ROW_COPIED(line, batchQty, packSize, expiryDate),
    };
}

ojson invoiceReviewToJson(const PurchaseInvoiceScanItem& item) { return toJson(item, scan_fields::review); }

// Builds the confirm body in a fixed key order, which ordered_json preserves. The supplier comes
// from the confirmation and not from the scan, so the choice made in the review wins; the other
// header values are sent as scanned, and those without a value are left out.
ojson confirmReviewBody(const InvoiceReviewConfirmation& c) {
    ojson o;
    o["scan_id"] = c.scan.scanId.toStdString();
    o["business_id"] = c.scan.businessId.toStdString();
    o["supplier_id"] = c.supplierId.toStdString();
    o["supplier_name"] = c.supplierName.toStdString();
    put(o, "invoice_no", c.scan.invoiceNo);
    put(o, "invoice_date", c.scan.invoiceDate);
    put(o, "payment_mode", c.scan.paymentMode);
    put(o, "sub_total", c.scan.subTotal);
    put(o, "total_vat", c.scan.totalVat);
    put(o, "payable_amount", c.scan.payableAmount);
    o["status"] = "reviewed";
    o["updated_by"] = c.userId.toStdString();
    o["notes"] = c.notes.toStdString();
    // Starts as an explicit array so that a confirmation without items sends [] and not null.
    ojson items = ojson::array();
    for (const PurchaseInvoiceScanItem& item : c.items) items.push_back(invoiceReviewToJson(item));
    o["items"] = std::move(items);
    return o;
}

// Text for a number that readScanNumber can read back. Shortest precision keeps 0.1 as "0.1" with
// no stray digits, and no value gives an empty text.
QString scanNumberText(const std::optional<double>& value) {
    if (!value) return {};
    QString text = QString::number(*value, 'g', QLocale::FloatingPointShortest);
    // Whole numbers get a decimal part, so 12 shows as "12.0". Exponent forms are left alone, and
    // so are infinity and NaN, where the suffix would make nonsense.
    if (!text.contains(u'.') && !text.contains(u'e') && std::isfinite(*value)) text += QStringLiteral(".0");
    return text;
}

std::optional<double> readScanNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace purchase_orders
