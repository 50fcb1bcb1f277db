#pragma once
// The state of the purchase entry page: the header, the cart, the line editor and the lookup
// lists its watches keep current (the pickers' rows are their searches' answers, not state). A
// value: every change publishes a new copy.
#include "accounts/data/business_repository.h"
#include "purchases/data/purchase_builders.h"
#include "purchases/data/purchase_models.h"
#include "stock/data/stock_models.h"
#include "vouchers/state/voucher_status.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace purchases {

using PurchaseEntryStatus = vouchers::VoucherStatus;

// A warning the page shows as a toast; empty for none. Each new warning counts once (`serial`).
struct PurchaseEntryWarning {
    QString text;
    int serial = 0;
    bool operator==(const PurchaseEntryWarning&) const = default;
};

struct PurchaseEntryState {
    PurchaseEntryStatus status = PurchaseEntryStatus::loading;
    QString message;
    PurchaseEntryWarning warning;
    bool submitted = false;
    stock::ProductStockItem editorItem;
    std::vector<products::Product> cartProducts;
    std::optional<parties::Party> supplier;
    QString billNo;
    qint64 date = 0;
    double discountPercentage = 0;
    bool editing = false;
    double discountAmount = 0;
    std::vector<PurchaseAdditionalCharge> charges;
    double paidAmount = 0;
    std::vector<settings::PayMode> payModes;
    std::optional<settings::PayMode> payMode;
    int decimalPlaces = 2;
    std::vector<PurchaseLine> lines;
    bool hasChargeList = false;
    // The current business, for the print layouts.
    accounts::Business business;
    PurchaseLine editedLine;
    QString attachmentPath;
    QString note;
    QStringList billNumbers;
    bool editingLine = false;
    bool lineValidation = false;
    QList<catalogue::Unit> editorUnits;
    catalogue::Unit editorUnit;
    products::Product editorProduct;
    double editorQuantity = 1;
    // Per the product's own unit.
    double editorBasePrice = 0;
    double editorBaseMrp = 0;
    double editorSalePrice = 0;
    // In the chosen unit.
    double editorPrice = 0;
    double editorMrp = 0;
    double editorDiscount = 0;
    double editorDiscountPercentage = 0;
    QString editorBatchNo;
    std::optional<qint64> editorMfgDate;
    std::optional<qint64> editorExpDate;
    bool editorBatchOn = false;
    bool editorSerialsOn = false;
    QList<products::BatchStock> editorBatchStock;
    std::optional<PurchaseLine> pendingLine;
    QList<products::ProductSerial> editorSerials;
    QStringList serialNumbers;
    double storedDue = 0;
    double storedPaid = 0;
    std::optional<QString> storedPayModeId;
    bool sendSms = false;
    bool operator==(const PurchaseEntryState&) const = default;

    double linesSubtotal() const { return purchaseLinesSubtotal(lines, decimalPlaces); }
    double chargesTotal() const { return purchaseChargesTotal(charges, linesSubtotal()); }
    double payableTotal() const {
        return purchasePayableTotal(linesSubtotal(), chargesTotal(), discountAmount, decimalPlaces);
    }
    DueOrAdvance dueOrAdvance() const { return purchaseDueOrAdvance(payableTotal(), paidAmount, decimalPlaces); }
    double discountTotal() const { return purchaseDiscountTotal(discountAmount, lines); }
    // The editor's line amount: price × quantity when both are above 0, else the price; rounded.
    double purchaseLineEditorAmount() const;
    // The header, lines and charges as the save builders take them.
    PurchaseEntryFigures figures(const QString& attachmentName) const;
};

// The general supplier: a party with a type whose mobile number is "N/A".
bool isGeneralSupplier(const parties::Party& party);
// The party a new purchase starts with: the general party of the supplier type (the walk-in
// customer is never a purchase's default).
bool isDefaultSupplier(const parties::Party& party);
// A credit limit of 0 is none set: it limits nothing.
bool exceedsCreditLimit(double limit, double partyBalance, double newDue);

}  // namespace purchases
