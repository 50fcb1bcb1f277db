/*
 * Puts a requested quantity of a product on a draft purchase order. The request is checked, the
 * product read for its unit, price and VAT, and the draft looked up; then one repository write
 * follows, an insert when there is no draft and an update otherwise. Line amounts must be computed
 * before the order totals, because setTotals only adds up what the lines already carry.
 */
#include "purchase_orders/data/low_stock_draft.h"

#include "purchase_orders/data/purchase_order_texts.h"

#include <cmath>

namespace purchase_orders {

namespace {

double readQuantity(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// A new order or line of the request: a new id, the business, creator and creation time.
template <typename Record>
Record newRecord(const stock::LowStockDraftRequest& r) {
    Record record;
    record.id = r.makeId();
    record.businessId = r.businessId;
    record.stamp.createdBy = r.userId;
    record.stamp.createdAt = r.now;
    return record;
}

PurchaseOrderLine newLine(const stock::LowStockDraftRequest& r, const products::Product& product, double quantity,
                          const QString& orderId) {
    auto line = newRecord<PurchaseOrderLine>(r);
    line.purchaseOrderId = orderId;
    line.productId = r.productId;
    line.quantity = quantity;
    line.uomId = product.unitId;
    line.unitPrice = product.purchasePrice;
    line.vatPercentage = product.vat;
    return line;
}

// Sums the stored amounts without computing them again. Lines of 100 + 15 VAT and 60 + 9 VAT give
// 160, 24 and 184.
void setTotals(PurchaseOrder& order, const std::vector<PurchaseOrderLine>& lines) {
    order.subTotal = order.vatTotal = order.grandTotal = 0;
    for (const PurchaseOrderLine& l : lines) {
        order.subTotal += l.baseAmount;
        order.vatTotal += l.vatAmount;
        order.grandTotal += l.lineTotal;
    }
}

}  // namespace

database::RepositoryResult<> addLowStockToDraftPurchaseOrder(PurchaseOrderRepository& orders,
                                                             const products::ProductRepository& products,
                                                             const stock::LowStockDraftRequest& r) {
    if (r.supplierId.isEmpty() || r.brandId.isEmpty()) return database::refusal(kSelectSupplierAndBrand);
    const double quantity = readQuantity(r.quantityText);
    if (!(quantity > 0)) return database::refusal(kEnterValidQuantity);
    const auto read = products.readProductDetails(r.productId);
    if (!read.ok()) return read.failure();
    if (!read.value() || read.value()->unitId.isEmpty()) return database::refusal(kUnresolvedUnit);
    const products::Product& product = *read.value();

    // This lookup throws instead of returning a result, so its exceptions are logged and turned
    // into a failure here.
    std::optional<PurchaseOrder> draft;
    try {
        draft = orders.findDraftPurchaseOrder(r.businessId, r.supplierId, r.brandId);
    } catch (...) {
        database::logRepositoryFailure(core::Logger::get(QStringLiteral("PurchaseOrderRepository")),
                                       QStringLiteral("findDraftPurchaseOrder"), std::current_exception());
        return database::RepositoryFailure{uikit::tr2(texts::readFailed)};
    }

    if (!draft) {
        // The order id can stay empty at this point: insertPurchaseOrder writes the new order's id
        // into each line's row.
        const PurchaseOrderLine line = withPurchaseOrderLineAmounts(newLine(r, product, quantity, QString()));
        auto order = newRecord<PurchaseOrder>(r);
        order.poNumber = r.makePoNumber();
        order.supplierId = r.supplierId;
        order.brandId = r.brandId;
        order.poDate = r.now;
        order.deliveryDate = r.now;
        setTotals(order, {line});
        return orders.insertPurchaseOrder({line}, order);
    }

    const std::vector<PurchaseOrderLine>& lines = draft->lineList();
    PurchaseOrderLineChanges changes;
    PurchaseOrderLine line;
    const auto merge = std::find_if(lines.begin(), lines.end(), [&](const PurchaseOrderLine& l) {
        return l.productId == r.productId && l.productVariantId.value_or(QString()).isEmpty() &&
               l.uomId == product.unitId;
    });
    if (merge != lines.end()) {
        // Keeps the stored line's id, price and VAT percent; the product's current price isn't
        // taken over. A line of 3 at 10 plus a quantity of 2 becomes 5 at 10, with a base of 50.
        line = *merge;
        line.quantity += quantity;
        line = withPurchaseOrderLineAmounts(line);
        changes.changedLines.push_back(line);
    } else {
        line = withPurchaseOrderLineAmounts(newLine(r, product, quantity, draft->id));
        changes.addedLines.push_back(line);
    }
    std::vector<PurchaseOrderLine> all;
    // Leaves out the old copy of a merged line, so the totals count it once, with its new amounts.
    // A new line's id isn't among the stored ones, so nothing is left out then.
    for (const PurchaseOrderLine& l : lines)
        if (l.id != line.id) all.push_back(l);
    all.push_back(line);
    PurchaseOrder order = *draft;
    setTotals(order, all);
    order.lines = all;
    // The changes say which line rows to write; the order supplies the header with its new totals.
    return orders.updatePurchaseOrder(changes, order);
}

}  // namespace purchase_orders
