/*
 * Holds the purchase order editor's rules as free functions over its state: they check rows and
 * header, add up amounts, tell whether anything is unsaved and sort the rows into what a save must
 * store. They leave their arguments untouched and hand back a result, so a caller has to put
 * refreshed rows back into the state itself. A removed row stays in the list with its flag set,
 * which lets totals and duplicate checks pass over it while a save still learns its stored id.
 * Whether a row has a storedLine decides between added and changed.
 */
#include "purchase_orders/state/purchase_order_entry_state.h"

#include <QDateTime>
#include <QRegularExpression>

namespace purchase_orders {

// Tests whether a pending value is present, not whether it has text: a pending empty string means
// removal and must hide the order's own attachment.
QString PurchaseOrderEditorState::shownAttachment() const {
    if (pendingAttachment) return *pendingAttachment;
    return order.attachment.value_or(QString());
}

// An empty map means the row passes. A removed row still gets the field checks and skips just the
// duplicate search.
QMap<QString, QString> purchaseOrderLineErrors(const PurchaseOrderLineRow& row,
                                               const QList<PurchaseOrderLineRow>& rows) {
    QMap<QString, QString> errors;
    const PurchaseOrderLine& l = row.line;
    if (l.productId.isEmpty()) errors.insert(kProductError, QStringLiteral("Item is required"));
    // A NaN passes the number checks, as the comparisons say.
    if (l.quantity <= 0) errors.insert(kQuantityError, QStringLiteral("Quantity must be greater than 0"));
    if (l.uomId.isEmpty()) errors.insert(kUnitError, QStringLiteral("UOM is required"));
    // Zero is accepted for price and VAT, unlike for the quantity above.
    if (l.unitPrice < 0) errors.insert(kUnitPriceError, QStringLiteral("Unit price cannot be negative"));
    if (l.vatPercentage < 0) errors.insert(kVatError, QStringLiteral("VAT cannot be negative"));
    // Needs a product id, so this message cannot overwrite "Item is required" under the same key.
    // Two active rows with the same product and variant each find the other, so both are marked.
    if (!l.productId.isEmpty() && !row.removed) {
        for (const PurchaseOrderLineRow& other : rows) {
            // The list may contain the row itself, so it is recognised by its key.
            if (other.key == row.key || other.removed) continue;
            if (other.line.productId == l.productId && sameVariant(other.line, l)) {
                errors.insert(kProductError, QStringLiteral("This product/variant is already added"));
                break;
            }
        }
    }
    return errors;
}

QList<PurchaseOrderLineRow> refreshPurchaseOrderLineErrors(QList<PurchaseOrderLineRow> rows) {
    // Every row is checked against this snapshot while the loop writes to the other copy. All rows
    // are redone because an edit in one can create or clear a duplicate in another.
    const QList<PurchaseOrderLineRow> all = rows;
    for (PurchaseOrderLineRow& row : rows) row.errors = purchaseOrderLineErrors(row, all);
    return rows;
}

std::optional<QString> purchaseOrderHeaderErrors(const PurchaseOrder& o) {
    if (o.poNumber.trimmed().isEmpty()) return QStringLiteral("PO number is required");
    if (o.supplierId.isEmpty()) return QStringLiteral("Supplier is required");
    if (o.poDate < 1) return QStringLiteral("PO date is required");
    if (o.deliveryDate < 1) return QStringLiteral("Delivery date is required");
    // With a PO date of 15:00 and a delivery date of 00:00 on the same day, the raw milliseconds
    // would put delivery first; the days are equal and pass.
    const QDate poDay = QDateTime::fromMSecsSinceEpoch(o.poDate).date();
    const QDate deliveryDay = QDateTime::fromMSecsSinceEpoch(o.deliveryDate).date();
    if (deliveryDay < poDay) return QStringLiteral("Delivery date cannot be before PO date");
    return std::nullopt;
}

namespace {
template <typename F>
double sumActive(const QList<PurchaseOrderLineRow>& rows, F amount) {
    double total = 0;
    for (const PurchaseOrderLineRow& row : rows)
        if (row.isActive()) total += amount(row.line);
    return total;
}

// An unset text equals an empty one, so typing into an optional field and clearing it again is no
// change.
bool sameText(const std::optional<QString>& a, const std::optional<QString>& b) {
    return a.value_or(QString()) == b.value_or(QString());
}
}  // namespace

double purchaseOrderSubtotal(const QList<PurchaseOrderLineRow>& rows) { return sumActive(rows, purchaseOrderLineBase); }
double purchaseOrderVatTotal(const QList<PurchaseOrderLineRow>& rows) { return sumActive(rows, purchaseOrderLineVat); }
// Adds each line's own total instead of adding the subtotal and the VAT total.
double purchaseOrderGrandTotal(const QList<PurchaseOrderLineRow>& rows) {
    return sumActive(rows, purchaseOrderLineTotal);
}

// A row added and then removed before any save still counts as a change. Of the header, just the
// fields compared below count, so a new editable field has to be added here too.
bool hasUnsavedPurchaseOrderChanges(const PurchaseOrderEditorState& s) {
    for (const PurchaseOrderLineRow& row : s.rows)
        if (row.removed || row.isChanged()) return true;
    if (s.pendingAttachment) return true;
    const PurchaseOrder& a = s.order;
    const PurchaseOrder& b = s.savedHeader;
    return a.poNumber != b.poNumber || a.supplierId != b.supplierId || !sameText(a.brandId, b.brandId) ||
           a.poDate != b.poDate || a.deliveryDate != b.deliveryDate ||
           !sameText(a.supplierReferenceNo, b.supplierReferenceNo) || !sameText(a.notes, b.notes);
}

bool canSavePurchaseOrder(const PurchaseOrderEditorState& s) {
    return s.order.status == PurchaseOrderStatus::draft && s.permission.isWrite && !s.isBusy;
}

PurchaseOrderLineChanges collectPurchaseOrderLineChanges(const QList<PurchaseOrderLineRow>& rows) {
    PurchaseOrderLineChanges changes;
    for (const PurchaseOrderLineRow& row : rows) {
        // Removal is tested first, so a row that was edited and then removed is reported by its id
        // alone. One that was never stored leaves no trace in the changes.
        if (row.removed) {
            if (row.storedLine) changes.removedLineIds << row.storedLine->id;
        } else if (!row.storedLine) {
            changes.addedLines.push_back(withPurchaseOrderLineAmounts(row.line));
        } else if (row.isChanged()) {
            changes.changedLines.push_back(withPurchaseOrderLineAmounts(row.line));
        }
    }
    return changes;
}

std::optional<double> readPurchaseOrderNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d*$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace purchase_orders
