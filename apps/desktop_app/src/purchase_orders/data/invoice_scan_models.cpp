#include "purchase_orders/data/invoice_scan_models.h"

#include "core/network/network_failure.h"

#include <QRegularExpression>

#include <cmath>

namespace purchase_orders {

namespace {
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

QString typeName(const json& value) { return QString::fromLatin1(value.type_name()); }

[[noreturn]] void invalidJson(const json& map) {
    throw core::FormatException(QStringLiteral("Invalid json: ") + QString::fromStdString(map.dump()));
}

[[noreturn]] void wrongType(const char* key, const json& value, const char* expected) {
    throw ScanJsonTypeError(QStringLiteral("Invalid value of \"%1\": %2 where %3 is expected")
                                .arg(QLatin1String(key), typeName(value), QLatin1String(expected)));
}

const json* present(const json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<QString> optText(const json& map, const char* key) {
    const json* v = present(map, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) wrongType(key, *v, "text");
    return QString::fromStdString(v->get<std::string>());
}

std::optional<double> optReal(const json& map, const char* key) {
    const json* v = present(map, key);
    if (!v) return std::nullopt;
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
        if (!element.is_object()) wrongType(key, element, "a list of objects");
        out.append(read(element));
    }
    return out;
}

void put(ojson& o, const char* key, const std::optional<QString>& value) {
    if (value) o[key] = value->toStdString();
}
void put(ojson& o, const char* key, const std::optional<double>& value) {
    if (value) o[key] = *value;
}

}  // namespace

PurchaseInvoiceScanLine purchaseInvoiceScanLineFromJson(const json& map) {
    if (!map.is_object()) throw ScanJsonTypeError(QStringLiteral("A scan line is not an object"));
    PurchaseInvoiceScanLine l;
    l.scanItemId = requiredText(map, "scan_item_id");
    const json* lineNo = present(map, "line_no");
    if (!lineNo || !lineNo->is_number_integer()) invalidJson(map);
    l.lineNo = int(lineNo->get<qint64>());
    l.matchStatus = requiredText(map, "match_status");
    l.supplierProductCode = optText(map, "supplier_product_code");
    l.supplierProductName = optText(map, "supplier_product_name");
    l.productId = optText(map, "product_id");
    l.productCode = optText(map, "product_code");
    l.productName = optText(map, "product_name");
    l.suggestedProductId = optText(map, "suggested_product_id");
    l.suggestedProductName = optText(map, "suggested_product_name");
    l.suggestedProductCode = optText(map, "suggested_product_code");
    l.suggestedStrength = optText(map, "suggested_strength");
    l.suggestedBrandId = optText(map, "suggested_brand_id");
    l.suggestedBrandName = optText(map, "suggested_brand_name");
    l.productMatchSource = optText(map, "product_match_source");
    l.productMatchScore = optReal(map, "product_match_score").value_or(0);
    l.quantity = optReal(map, "corrected_quantity");
    l.bonusQuantity = optReal(map, "corrected_bonus_quantity");
    l.tp = optReal(map, "corrected_tp");
    l.unitPrice = optReal(map, "corrected_unit_price");
    l.vatAmount = optReal(map, "corrected_vat_amount");
    l.mrpPrice = optReal(map, "corrected_mrp_price");
    l.discountAmount = optReal(map, "corrected_discount_amount");
    l.totalValueTp = optReal(map, "corrected_total_value_tp");
    l.totalValueVat = optReal(map, "corrected_total_value_vat");
    l.totalAmount = optReal(map, "corrected_total_amount");
    l.batchNo = optText(map, "batch_no");
    l.batchQty = optReal(map, "batch_qty");
    l.packSize = optText(map, "pack_size");
    l.expiryDate = optText(map, "expiry_date");
    return l;
}

PurchaseInvoiceScan purchaseInvoiceScanFromJson(const json& map) {
    if (!map.is_object()) throw ScanJsonTypeError(QStringLiteral("A scan is not an object"));
    PurchaseInvoiceScan s;
    s.scanId = requiredText(map, "scan_id");
    s.businessId = requiredText(map, "business_id");
    s.status = requiredText(map, "status");
    s.supplierId = optText(map, "supplier_id");
    s.supplierName = optText(map, "supplier_name");
    s.invoiceNo = optText(map, "invoice_no");
    s.invoiceDate = optText(map, "invoice_date");
    s.paymentMode = optText(map, "payment_mode");
    s.subTotal = optReal(map, "sub_total");
    s.totalVat = optReal(map, "total_vat");
    s.payableAmount = optReal(map, "payable_amount");
    s.sourceFileUrl = optText(map, "source_file_url");
    s.items = objectList<PurchaseInvoiceScanLine>(map, "items", purchaseInvoiceScanLineFromJson);
    return s;
}

ScannedInvoiceLine scannedInvoiceLineFromJson(const json& map) {
    ScannedInvoiceLine l;
    l.productCode = optText(map, "productCode");
    l.productName = optText(map, "productName");
    l.quantity = optReal(map, "quantity").value_or(0);
    l.unitPrice = optReal(map, "unitPrice");
    l.tp = optReal(map, "tp");
    l.vatAmount = optReal(map, "vatAmount");
    l.discountAmount = optReal(map, "discountAmount");
    l.batchNo = optText(map, "batchNo");
    l.batchQty = optReal(map, "batchQty");
    l.packSize = optText(map, "packSize");
    l.matchStatus = optText(map, "matchStatus");
    return l;
}

ScannedInvoice scannedInvoiceFromJson(const json& map) {
    ScannedInvoice i;
    i.supplierName = optText(map, "supplierName");
    i.invoiceNo = optText(map, "invoiceNo");
    i.paymentMode = optText(map, "paymentMode");
    i.invoiceDate = optText(map, "invoiceDate");
    i.subTotal = optReal(map, "subTotal");
    i.totalVat = optReal(map, "totalVat");
    i.payableAmount = optReal(map, "payableAmount");
    i.templateMatched = optBool(map, "templateMatched").value_or(false);
    i.templateKey = optText(map, "templateKey");
    i.items = objectList<ScannedInvoiceLine>(map, "items", scannedInvoiceLineFromJson);
    return i;
}

InvoiceScanResult invoiceScanFromJson(const json& map) {
    if (!map.is_object()) throw ScanJsonTypeError(QStringLiteral("The scan reply is not an object"));
    // The keys in this order; the first missing or mistyped one refuses the whole reply.
    const auto has = [&](const char* key) { return map.contains(key); };
    InvoiceScanResult r;
    r.scanId = requiredText(map, "scan_id");
    if (!has("item_count") || !map["item_count"].is_number_integer()) invalidJson(map);
    r.itemCount = map["item_count"].get<qint64>();
    r.businessId = requiredText(map, "business_id");
    r.supplierId = requiredTextOrNull(map, "supplier_id");
    r.sourceFileUrl = requiredText(map, "source_file_url");
    if (!has("template_matched") || !map["template_matched"].is_boolean()) invalidJson(map);
    r.templateMatched = map["template_matched"].get<bool>();
    r.templateKey = requiredTextOrNull(map, "template_key");
    if (!has("invoice") || !map["invoice"].is_object()) invalidJson(map);
    r.invoice = scannedInvoiceFromJson(map["invoice"]);
    return r;
}

std::optional<double> parsePackSize(const std::optional<QString>& packSize) {
    if (!packSize) return std::nullopt;
    const QString text = packSize->trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[xX*]")));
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

std::optional<double> packSizeUnits(const std::optional<QString>& packSize, const std::optional<double>& quantity) {
    const auto size = parsePackSize(packSize);
    if (!size || !quantity) return std::nullopt;
    return *size * *quantity;
}

std::optional<double> deriveScanUnitPrice(const PurchaseInvoiceScanLine& line) {
    if (!line.totalAmount) return std::nullopt;
    std::optional<double> divisor;
    if (line.batchQty && *line.batchQty > 0)
        divisor = line.batchQty;
    else
        divisor = packSizeUnits(line.packSize, line.quantity);
    if (!divisor || *divisor <= 0) return std::nullopt;
    return *line.totalAmount / *divisor;
}

std::optional<QString> stripWhitespace(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString out = *text;
    out.remove(QRegularExpression(QStringLiteral("\\s+")));
    return out;
}

PurchaseInvoiceScanItem scanItemFromLine(const PurchaseInvoiceScanLine& line) {
    PurchaseInvoiceScanItem i;
    i.scanItemId = line.scanItemId;
    i.lineNo = line.lineNo;
    i.supplierProductCode = line.supplierProductCode;
    i.supplierProductName = line.supplierProductName;
    i.suggestedProductId = line.suggestedProductId;
    i.suggestedProductName = line.suggestedProductName;
    i.suggestedStrength = line.suggestedStrength;
    i.suggestedBrandId = line.suggestedBrandId;
    i.suggestedBrandName = line.suggestedBrandName;
    i.fromSupplierMapping = line.productMatchSource == QStringLiteral("supplier_product_mapping");
    i.matchScore = line.productMatchScore;
    i.productId = line.productId ? line.productId : line.suggestedProductId;
    i.productName = line.productName ? line.productName : line.suggestedProductName;
    i.productCode = line.productCode;
    i.strength = line.suggestedStrength;
    i.quantity = line.quantity;
    i.bonusQuantity = line.bonusQuantity;
    i.tp = line.tp;
    i.unitPrice = line.unitPrice ? line.unitPrice : deriveScanUnitPrice(line);
    i.vatAmount = line.vatAmount;
    i.mrpPrice = line.mrpPrice;
    i.discountAmount = line.discountAmount;
    i.totalValueTp = line.totalValueTp;
    i.totalValueVat = line.totalValueVat;
    i.totalAmount = line.totalAmount;
    i.batchNo = stripWhitespace(line.batchNo);
    i.batchQty = line.batchQty;
    i.packSize = line.packSize;
    i.expiryDate = line.expiryDate;
    return i;
}

ojson invoiceReviewToJson(const PurchaseInvoiceScanItem& item) {
    ojson o;
    o["scan_item_id"] = item.scanItemId.toStdString();
    put(o, "suggested_product_id", item.suggestedProductId);
    put(o, "suggested_product_name", item.suggestedProductName);
    put(o, "suggested_strength", item.suggestedStrength);
    put(o, "suggested_brand_id", item.suggestedBrandId);
    put(o, "suggested_brand_name", item.suggestedBrandName);
    put(o, "product_id", item.productId);
    put(o, "corrected_quantity", item.quantity);
    put(o, "corrected_bonus_quantity", item.bonusQuantity);
    put(o, "corrected_tp", item.tp);
    put(o, "corrected_unit_price", item.unitPrice);
    put(o, "corrected_vat_amount", item.vatAmount);
    put(o, "corrected_mrp_price", item.mrpPrice);
    put(o, "corrected_discount_amount", item.discountAmount);
    put(o, "corrected_total_value_tp", item.totalValueTp);
    put(o, "corrected_total_value_vat", item.totalValueVat);
    put(o, "corrected_total_amount", item.totalAmount);
    put(o, "batch_no", stripWhitespace(item.batchNo));
    put(o, "batch_qty", item.batchQty);
    put(o, "pack_size", item.packSize);
    put(o, "expiry_date", item.expiryDate);
    return o;
}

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
    ojson items = ojson::array();
    for (const PurchaseInvoiceScanItem& item : c.items) items.push_back(invoiceReviewToJson(item));
    o["items"] = std::move(items);
    return o;
}

QString scanNumberText(const std::optional<double>& value) {
    if (!value) return {};
    QString text = QString::number(*value, 'g', QLocale::FloatingPointShortest);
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
