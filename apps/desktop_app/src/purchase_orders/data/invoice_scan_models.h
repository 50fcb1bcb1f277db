#pragma once
// Supplier invoice scans as the server keeps them: the scan and its matched lines, the editable
// review item made from a line, the confirm-review body, and the reply of an upload. The readers
// work on nlohmann JSON, which keeps 3 and 3.0 apart, so an integer key refuses a real.
#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace purchase_orders {

// A present value of a JSON type the readers do not allow. It is a logic error on purpose: the API
// call passes it on unconverted, so the screen shows its own text.
class ScanJsonTypeError : public std::logic_error {
public:
    explicit ScanJsonTypeError(const QString& message) : std::logic_error(message.toStdString()) {}
};

struct PurchaseInvoiceScanLine {
    QString scanItemId;
    int lineNo = 0;
    std::optional<QString> supplierProductCode, supplierProductName;
    std::optional<QString> productId, productCode, productName;
    std::optional<QString> suggestedProductId, suggestedProductName, suggestedProductCode, suggestedStrength;
    std::optional<QString> suggestedBrandId, suggestedBrandName;
    std::optional<QString> productMatchSource;
    double productMatchScore = 0;
    std::optional<double> quantity, bonusQuantity, tp, unitPrice, vatAmount, mrpPrice, discountAmount;
    std::optional<double> totalValueTp, totalValueVat, totalAmount;
    std::optional<QString> batchNo;
    std::optional<double> batchQty;
    std::optional<QString> packSize, expiryDate;
    QString matchStatus;
    bool operator==(const PurchaseInvoiceScanLine&) const = default;
};

struct PurchaseInvoiceScan {
    QString scanId;
    QString businessId;
    std::optional<QString> supplierId, supplierName, invoiceNo, invoiceDate, paymentMode;
    std::optional<double> subTotal, totalVat, payableAmount;
    QString status;
    std::optional<QString> sourceFileUrl;
    QList<PurchaseInvoiceScanLine> items;
    bool operator==(const PurchaseInvoiceScan&) const = default;
};

struct PurchaseInvoiceScanItem {
    QString scanItemId;
    int lineNo = 0;
    std::optional<QString> supplierProductCode, supplierProductName;
    std::optional<QString> suggestedProductId, suggestedProductName, suggestedStrength;
    std::optional<QString> suggestedBrandId, suggestedBrandName;
    bool fromSupplierMapping = false;
    double matchScore = 0;
    std::optional<QString> productId, productName, productCode, strength;
    std::optional<double> quantity, bonusQuantity, tp, unitPrice, vatAmount, mrpPrice;
    std::optional<double> profitPercent;
    bool profitSetOnItem = false;
    std::optional<double> discountAmount, totalValueTp, totalValueVat, totalAmount;
    std::optional<QString> batchNo;
    std::optional<double> batchQty;
    std::optional<QString> packSize, expiryDate;
    bool operator==(const PurchaseInvoiceScanItem&) const = default;

    bool hasProduct() const { return productId && !productId->isEmpty(); }
    bool hasQuantity() const { return quantity.value_or(0) > 0; }
};

struct ScannedInvoiceLine {
    std::optional<QString> productCode, productName;
    double quantity = 0;
    std::optional<double> unitPrice, tp, vatAmount, discountAmount;
    std::optional<QString> batchNo;
    std::optional<double> batchQty;
    std::optional<QString> packSize, matchStatus;
    bool operator==(const ScannedInvoiceLine&) const = default;
};

struct ScannedInvoice {
    std::optional<QString> supplierName, invoiceNo, paymentMode, invoiceDate;
    std::optional<double> subTotal, totalVat, payableAmount;
    bool templateMatched = false;
    std::optional<QString> templateKey;
    QList<ScannedInvoiceLine> items;
    bool operator==(const ScannedInvoice&) const = default;
};

struct InvoiceScanResult {
    QString scanId;
    qint64 itemCount = 0;
    QString businessId;
    std::optional<QString> supplierId;
    QString sourceFileUrl;
    bool templateMatched = false;
    std::optional<QString> templateKey;
    ScannedInvoice invoice;
    bool operator==(const InvoiceScanResult&) const = default;
};

// Readers. A missing or mistyped required key throws core::FormatException "Invalid json: " and
// the map; a present optional value of the wrong type throws ScanJsonTypeError.
PurchaseInvoiceScan purchaseInvoiceScanFromJson(const nlohmann::json& map);
PurchaseInvoiceScanLine purchaseInvoiceScanLineFromJson(const nlohmann::json& map);
InvoiceScanResult invoiceScanFromJson(const nlohmann::json& map);
ScannedInvoice scannedInvoiceFromJson(const nlohmann::json& map);
ScannedInvoiceLine scannedInvoiceLineFromJson(const nlohmann::json& map);

// "10x10" gives 100, "12" gives 12; three factors, an empty text or no number give none.
std::optional<double> parsePackSize(const std::optional<QString>& packSize);
// The parsed pack size times the quantity, when both exist.
std::optional<double> packSizeUnits(const std::optional<QString>& packSize, const std::optional<double>& quantity);
// Total amount / (batch quantity above 0, else pack size units), when that divisor is above 0.
std::optional<double> deriveScanUnitPrice(const PurchaseInvoiceScanLine& line);
// Every run of white space removed; none stays none.
std::optional<QString> stripWhitespace(const std::optional<QString>& text);
PurchaseInvoiceScanItem scanItemFromLine(const PurchaseInvoiceScanLine& line);

// One item of the confirm body: "scan_item_id", then only the present values.
nlohmann::ordered_json invoiceReviewToJson(const PurchaseInvoiceScanItem& item);

struct InvoiceReviewConfirmation {
    PurchaseInvoiceScan scan;
    QString supplierId;
    QString supplierName;
    QString userId;
    QString notes;
    QList<PurchaseInvoiceScanItem> items;
};
// The confirm-review body; the notes travel as "notes".
nlohmann::ordered_json confirmReviewBody(const InvoiceReviewConfirmation& confirmation);

// The shortest text of a real that reads back the same, an integral value with ".0" ("10.0", "4.5").
QString scanNumberText(const std::optional<double>& value);
// A typed number: none when empty or not a number.
std::optional<double> readScanNumber(const QString& text);

}  // namespace purchase_orders
