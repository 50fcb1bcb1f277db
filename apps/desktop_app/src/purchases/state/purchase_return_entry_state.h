#pragma once
// The purchase return being entered or edited, as one immutable value: the header and payment,
// the lines, and the line editor (a bill, one of its lines, unit, quantity, price, discount and
// serials).
#include "purchases/data/purchase_return_builders.h"
#include "purchases/data/purchase_return_models.h"
#include "vouchers/state/voucher_status.h"

#include <QString>

#include <optional>
#include <vector>

namespace purchases {

using PurchaseReturnEntryStatus = vouchers::VoucherStatus;

struct PurchaseReturnEntryState {
    PurchaseReturnEntryStatus status = PurchaseReturnEntryStatus::initial;
    QString message{};
    // Save was pressed once: the payment form validates on every change from then on.
    bool isSubmitted = false;
    std::vector<Purchase> bills{};
    bool isBillsLoading = true;
    QString returnNo{};
    // Milliseconds.
    qint64 returnDate = 0;
    std::vector<PurchaseReturnAdditionalCharge> charges{};
    double paidAmount = 0;
    std::vector<settings::PayMode> payModes{};
    std::optional<settings::PayMode> payMode{};
    // The user chose the pay mode (directly or through the paid amount): deliveries keep it.
    bool payModeChosen = false;
    std::vector<PurchaseReturnLine> lines{};
    // The supplier of the bills the lines come from, with its balances.
    std::optional<parties::Party> supplier{};
    QString note{};
    // Local path of the attached image; empty for none.
    QString attachmentPath{};
    // A stored return is being edited.
    bool isEditing = false;

    // The line editor.
    bool validateAlways = false;
    std::optional<Purchase> chosenBill{};
    std::vector<PurchaseLine> billLines{};
    std::optional<PurchaseLine> chosenBillLine{};
    std::optional<catalogue::Unit> billLineUnit{};
    std::vector<catalogue::Unit> unitChoices{};
    std::optional<catalogue::Unit> chosenUnit{};
    // In the chosen unit.
    double lineQuantity = 1;
    double lineUnitPrice = 0;
    // Per the product's own unit.
    double lineBasePrice = 0;
    double lineDiscountPercent = 0;
    double lineDiscountAmount = 0;
    // The chosen bill line's batch stock in the product's own unit (with the edited stored
    // line's quantity added back); none when unknown.
    std::optional<double> batchStock{};
    // What other stored returns took of the chosen bill line, in the product's own unit.
    double returnedElsewhere = 0;
    std::vector<products::ProductSerial> returnableSerials{};
    std::vector<PurchaseReturnSerial> chosenSerials{};
    // The line the last Add or Update built; it goes last into the lines (or in the edited one's place).
    std::optional<PurchaseReturnLine> pendingLine{};
    std::optional<PurchaseReturnLine> editedLine{};
    bool isEditingLine = false;
    friend bool operator==(const PurchaseReturnEntryState&, const PurchaseReturnEntryState&) = default;
};

// The amounts of the state: the lines total L, the charges on it, the invoice amount (L +
// charges, never below 0) and the balance of L against the paid amount.
double purchaseReturnLinesTotal(const PurchaseReturnEntryState& state);
double purchaseReturnChargesTotal(const PurchaseReturnEntryState& state);
double purchaseReturnInvoiceAmount(const PurchaseReturnEntryState& state);
PurchaseReturnBalance purchaseReturnDueOrAdvance(const PurchaseReturnEntryState& state);

// The editor's gross: unit price × quantity when both are above 0, else the unit price.
double purchaseReturnEditorGross(const PurchaseReturnEntryState& state);
// The gross less the discount when 0 < discount ≤ gross, else the gross.
double purchaseReturnEditorTotal(const PurchaseReturnEntryState& state);

// The bills the editor offers: all while the return has no line, else only those of the return's
// supplier (the chosen bill's supplier first).
std::vector<Purchase> returnableBillsForEditor(const PurchaseReturnEntryState& state);
// The bill's number or the serial number of one of its lines contains the text (lower case);
// lines without serials are skipped.
bool purchaseBillMatches(const Purchase& bill, const QString& text);

}  // namespace purchases
