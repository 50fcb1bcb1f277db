#pragma once
// A purchase order kept locally ("purchase_orders") with its lines ("purchase_order_details"), the
// row conversions and the line amounts. Values: a change makes a copy. Times are milliseconds.
#include "catalogue/data/catalogue_models.h"
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"
#include "parties/data/party_models.h"
#include "products/data/product_models.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace purchase_orders {

enum class PurchaseOrderStatus { draft, submitted, cancelled };

// "draft", "submitted", "cancelled".
QString purchaseOrderStatusName(PurchaseOrderStatus status);
// "submitted" and "cancelled" exactly; any other text (the empty one too) reads as a draft.
PurchaseOrderStatus purchaseOrderStatusFromText(const QString& text);

struct PurchaseOrderLine {
    QString id;
    QString purchaseOrderId;
    QString productId;  // empty while no product is chosen
    std::optional<QString> productVariantId{};  // empty or absent: no variant
    std::optional<QString> description{};
    std::optional<QString> sku{};
    double quantity = 0;
    QString uomId;  // empty while no unit is chosen
    double unitPrice = 0;
    double vatPercentage = 0;
    // As last written.
    double baseAmount = 0;
    double vatAmount = 0;
    double lineTotal = 0;
    QString businessId;
    database::RecordStamp stamp{};
    std::optional<products::Product> product{};
    std::optional<products::ProductVariant> variant{};
    std::optional<catalogue::Unit> unit{};
    bool operator==(const PurchaseOrderLine&) const = default;
};

struct PurchaseOrder {
    QString id;
    QString businessId{};
    database::RecordStamp stamp{};
    QString poNumber;
    QString supplierId;  // empty while none is chosen
    std::optional<QString> brandId{};
    qint64 poDate = 0;
    qint64 deliveryDate = 0;
    std::optional<QString> supplierReferenceNo{};
    std::optional<QString> notes{};
    PurchaseOrderStatus status = PurchaseOrderStatus::draft;
    double subTotal = 0;
    double vatTotal = 0;
    double grandTotal = 0;
    std::optional<QString> attachment{};
    std::optional<QString> submittedBy{};
    std::optional<qint64> submittedAt{};
    std::optional<std::vector<PurchaseOrderLine>> lines{};  // absent counts as none
    std::optional<parties::Party> supplier{};
    std::optional<catalogue::ProductBrand> brand{};
    bool operator==(const PurchaseOrder&) const = default;

    const std::vector<PurchaseOrderLine>& lineList() const;
};

// The input of an update: stored lines to delete, lines never stored, stored lines changed.
struct PurchaseOrderLineChanges {
    QStringList removedLineIds;
    std::vector<PurchaseOrderLine> addedLines;
    std::vector<PurchaseOrderLine> changedLines;
    bool operator==(const PurchaseOrderLineChanges&) const = default;
};

// Unrounded: base = quantity × unit price; VAT = base × VAT percent / 100; total = base + VAT.
double purchaseOrderLineBase(const PurchaseOrderLine& line);
double purchaseOrderLineVat(const PurchaseOrderLine& line);
double purchaseOrderLineTotal(const PurchaseOrderLine& line);
// The line with its three amounts computed.
PurchaseOrderLine withPurchaseOrderLineAmounts(PurchaseOrderLine line);
// Two lines name the same variant when both ids are equal, or both are empty or absent.
bool sameVariant(const PurchaseOrderLine& a, const PurchaseOrderLine& b);

// Rows. Both refuse an empty required text with the database layer's "Field is empty": id,
// business, creator, PO number and supplier of an order; id, order id, product, unit, business and
// creator of a line. The line's order id is `purchaseOrderId` when given; an empty variant id is
// written NULL.
database::PurchaseOrderTableData toPurchaseOrderTableData(const PurchaseOrder& order);
database::PurchaseOrderDetailsTableData toPurchaseOrderDetailsTableData(
    const PurchaseOrderLine& line, const std::optional<QString>& purchaseOrderId = std::nullopt);
// Without lines, supplier or brand.
PurchaseOrder purchaseOrderFromTableData(const database::PurchaseOrderTableData& row);
// Without product, variant or unit.
PurchaseOrderLine purchaseOrderLineFromTableData(const database::PurchaseOrderDetailsTableData& row);

}  // namespace purchase_orders
