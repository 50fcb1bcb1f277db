#pragma once
// The purchase order editor's state: the order's header, its line rows with their errors, the
// lists its dropdowns offer and the flags of a save.
#include "catalogue/data/catalogue_models.h"
#include "core/navigation/menu_permission.h"
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "purchase_orders/data/purchase_order_models.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace purchase_orders {

enum class PurchaseOrderEntryStatus { loading, ready };
enum class PurchaseOrderUnsavedChangesChoice { saveAndLeave, leaveWithoutSaving, cancel };

// Error keys of a row.
inline const QString kProductError = QStringLiteral("product");
inline const QString kQuantityError = QStringLiteral("quantity");
inline const QString kUnitError = QStringLiteral("unit");
inline const QString kUnitPriceError = QStringLiteral("unitPrice");
inline const QString kVatError = QStringLiteral("vat");

struct PurchaseOrderLineRow {
    QString key;  // the line's id
    PurchaseOrderLine line;
    std::optional<PurchaseOrderLine> storedLine{};  // none: added since the last save
    bool removed = false;
    QMap<QString, QString> errors{};
    bool isActive() const { return !removed; }
    bool isChanged() const { return !storedLine || *storedLine != line; }
    bool operator==(const PurchaseOrderLineRow&) const = default;
};

struct PurchaseOrderEditorState {
    PurchaseOrderEntryStatus status = PurchaseOrderEntryStatus::loading;
    QString message{};
    PurchaseOrder order{};
    // The header as last stored (or as created): leaving asks when the order differs from it.
    PurchaseOrder savedHeader{};
    QList<PurchaseOrderLineRow> rows{};
    QList<catalogue::ProductBrand> brands{};
    QList<products::Product> products{};
    QList<catalogue::Unit> units{};
    core::MenuPermission permission{};
    // None: no change; empty: remove; else the path of a picked file.
    std::optional<QString> pendingAttachment{};
    bool isBusy = false;
    bool isSaved = false;
    bool sendSms = false;
    bool operator==(const PurchaseOrderEditorState&) const = default;

    // The pending attachment when set, else the order's, else empty.
    QString shownAttachment() const;
};

// The checks of one row, in order (product, quantity, unit, unit price, VAT, then the duplicate
// product/variant among the other active rows).
QMap<QString, QString> purchaseOrderLineErrors(const PurchaseOrderLineRow& row, const QList<PurchaseOrderLineRow>& rows);
QList<PurchaseOrderLineRow> refreshPurchaseOrderLineErrors(QList<PurchaseOrderLineRow> rows);
// The first failing header check, none when all pass. The delivery date is compared with the PO
// date by calendar day (local time), so today is accepted.
std::optional<QString> purchaseOrderHeaderErrors(const PurchaseOrder& order);

// Over the active rows, unrounded.
double purchaseOrderSubtotal(const QList<PurchaseOrderLineRow>& rows);
double purchaseOrderVatTotal(const QList<PurchaseOrderLineRow>& rows);
double purchaseOrderGrandTotal(const QList<PurchaseOrderLineRow>& rows);

// A changed or removed row, a pending attachment, or a header that differs from the saved one.
bool hasUnsavedPurchaseOrderChanges(const PurchaseOrderEditorState& state);
// A draft, the write right and no save running.
bool canSavePurchaseOrder(const PurchaseOrderEditorState& state);
// The removed stored lines, the new active lines and the changed stored ones, amounts computed.
PurchaseOrderLineChanges collectPurchaseOrderLineChanges(const QList<PurchaseOrderLineRow>& rows);

// Cell texts: digits with at most one point; none when the text is not a number ("", ".").
std::optional<double> readPurchaseOrderNumber(const QString& text);

}  // namespace purchase_orders
