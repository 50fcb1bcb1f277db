/*
 * Converts purchase orders and their lines between the models and the database rows, and computes
 * line amounts. Writing goes through the two toPurchaseOrder... functions, which build a row and
 * then check its required texts; reading goes through field tables that fromRow applies. Amounts
 * are stored values: the conversions copy them as they are, so a caller that changes a quantity,
 * price or VAT percent must call withPurchaseOrderLineAmounts before writing.
 */
#include "purchase_orders/data/purchase_order_models.h"

#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"
#include "vouchers/data/voucher_rows.h"

namespace purchase_orders {

QString purchaseOrderStatusName(PurchaseOrderStatus status) {
    // There is no default case, so a compiler can warn when a new status isn't handled. Draft
    // shares the return at the end with any value outside the enumeration.
    switch (status) {
    case PurchaseOrderStatus::submitted: return QStringLiteral("submitted");
    case PurchaseOrderStatus::cancelled: return QStringLiteral("cancelled");
    case PurchaseOrderStatus::draft: break;
    }
    return QStringLiteral("draft");
}

PurchaseOrderStatus purchaseOrderStatusFromText(const QString& text) {
    if (text == QLatin1String("submitted")) return PurchaseOrderStatus::submitted;
    if (text == QLatin1String("cancelled")) return PurchaseOrderStatus::cancelled;
    // The original text isn't kept, so an order read with an unknown status is written back as
    // "draft" by toPurchaseOrderTableData.
    return PurchaseOrderStatus::draft;
}

const std::vector<PurchaseOrderLine>& PurchaseOrder::lineList() const {
    // Shared by all orders without lines, so a reference can be returned in that case too. With
    // lines present, the reference points into the order and lasts only as long as its list does.
    static const std::vector<PurchaseOrderLine> none;
    return lines ? *lines : none;
}

double purchaseOrderLineBase(const PurchaseOrderLine& line) { return line.quantity * line.unitPrice; }

double purchaseOrderLineVat(const PurchaseOrderLine& line) {
    return line.quantity * line.unitPrice * line.vatPercentage / 100.0;
}

// For 3 × 20 at 15 percent the base is 60, the VAT 9 and the total 69. Nothing is rounded, so
// fractions of the currency's smallest unit are carried on.
double purchaseOrderLineTotal(const PurchaseOrderLine& line) {
    const double base = purchaseOrderLineBase(line);
    return base + line.vatPercentage * base / 100.0;
}

// Works on its own copy; the caller's line changes only if the result is assigned back. Amounts
// already on the line are overwritten.
PurchaseOrderLine withPurchaseOrderLineAmounts(PurchaseOrderLine line) {
    line.baseAmount = purchaseOrderLineBase(line);
    line.vatAmount = purchaseOrderLineVat(line);
    line.lineTotal = purchaseOrderLineTotal(line);
    return line;
}

bool sameVariant(const PurchaseOrderLine& a, const PurchaseOrderLine& b) {
    return a.productVariantId.value_or(QString()) == b.productVariantId.value_or(QString());
}

database::PurchaseOrderTableData toPurchaseOrderTableData(const PurchaseOrder& o) {
    database::PurchaseOrderTableData row({
        ROW_STAMP(o),
        ROW_COPIED(o, attachment, poNumber, supplierId, brandId, poDate, deliveryDate, supplierReferenceNo,
                           notes),
        .status = purchaseOrderStatusName(o.status),
        ROW_COPIED(o, subTotal, vatTotal, grandTotal, submittedBy, submittedAt),
    });
    // Runs on the finished row, before it is returned, so a caller can't get a row with an empty
    // required text.
    vouchers::requireStampThenTexts(row, o, {{"poNumber", &o.poNumber}, {"supplierId", &o.supplierId}});
    return row;
}

database::PurchaseOrderDetailsTableData toPurchaseOrderDetailsTableData(const PurchaseOrderLine& l,
                                                                        const std::optional<QString>& purchaseOrderId) {
    // A given id wins over the line's own, which lets lines made before their order has an id be
    // written under it. An id that is given but empty wins too, and is then refused below.
    const QString orderId = purchaseOrderId ? *purchaseOrderId : l.purchaseOrderId;
    // Absent and empty both mean no variant in the model; writing NULL for both gives them a
    // single stored form.
    const std::optional<QString> variantId =
        l.productVariantId && !l.productVariantId->isEmpty() ? l.productVariantId : std::nullopt;
    database::PurchaseOrderDetailsTableData row({
        ROW_STAMP(l),
        .purchaseOrderId = orderId,
        .productId = l.productId,
        .productVariantId = variantId,
        ROW_COPIED(l, description, sku, quantity, uomId, unitPrice, vatPercentage, baseAmount, vatAmount,
                           lineTotal),
    });
    // Checks the order id chosen above, not the line's own field, so a line with an empty
    // purchaseOrderId passes when the caller supplies one.
    vouchers::requireRowTexts(row, l,
                              {{"purchaseOrderId", &orderId}, {"productId", &l.productId}, {"uomId", &l.uomId}});
    return row;
}

// The field tables (named apart from the other model files of a unity build).
namespace purchase_order_fields {

using namespace database::fields;

// An unknown status reads as a draft.
using PurchaseOrderRow = database::PurchaseOrderTableData;
// The status needs a reader of its own because the row holds text and the model an enumeration.
// The other fields are listed by name, so a new stored field has to be added here as well as in
// toPurchaseOrderTableData, or it keeps its default on reading.
constexpr auto order = std::tuple{
    MODEL_STORED(PurchaseOrder, id, businessId),
    MODEL_STAMP_STORED(PurchaseOrder, createdAt, updatedAt, createdBy, updatedBy),
    MODEL_STORED(PurchaseOrder, poNumber, supplierId, brandId, poDate, deliveryDate, supplierReferenceNo, notes),
    field(&PurchaseOrder::status,
          [](const PurchaseOrderRow& row) { return purchaseOrderStatusFromText(row.status()); }),
    MODEL_STORED(PurchaseOrder, subTotal, vatTotal, grandTotal, attachment, submittedBy, submittedAt),
};

using PurchaseOrderLineRow = database::PurchaseOrderDetailsTableData;
// The joined product, variant and unit aren't listed; the repository fills them in from the other
// tables of its joined read.
constexpr auto line = std::tuple{
    MODEL_STORED(PurchaseOrderLine, id, purchaseOrderId, productId, productVariantId, description, sku, quantity, uomId,
                 unitPrice, vatPercentage, baseAmount, vatAmount, lineTotal, businessId),
    MODEL_STAMP_STORED(PurchaseOrderLine, createdBy, updatedBy, createdAt, updatedAt),
};

}  // namespace purchase_order_fields

PurchaseOrder purchaseOrderFromTableData(const database::PurchaseOrderTableData& row) {
    return fromRow<PurchaseOrder>(row, purchase_order_fields::order);
}

PurchaseOrderLine purchaseOrderLineFromTableData(const database::PurchaseOrderDetailsTableData& row) {
    return fromRow<PurchaseOrderLine>(row, purchase_order_fields::line);
}

}  // namespace purchase_orders
