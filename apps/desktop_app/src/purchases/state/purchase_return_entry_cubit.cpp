/*
 * Builds a purchase return: a bill is chosen, one of its lines fills the editor, the figures are
 * checked, and the result joins or replaces a line of the return, which is finally saved as a
 * draft. The free functions work out totals and checks from a state alone. The class's methods
 * copy state(), change the copy and emit it; since the load helpers emit as well, a copy taken
 * before calling one is stale afterwards and must be taken again. Limits are compared in the
 * product's own unit, a quantity divided by its unit's conversion rate.
 */
#include "purchases/state/purchase_return_entry_cubit.h"
#include "purchases/state/purchase_entry_state.h"

#include "core/foundation/future_steps.h"
#include "purchases/state/purchase_entry_texts.h"
#include "purchases/state/purchase_return_entry_texts.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "vouchers/state/voucher_charges.h"
#include "vouchers/state/voucher_feeds.h"
#include "vouchers/state/voucher_line_rules.h"
#include "vouchers/state/voucher_party_rules.h"
#include "vouchers/state/voucher_pay_mode.h"
#include "vouchers/state/voucher_save_steps.h"
#include "vouchers/state/voucher_status.h"
#include "vouchers/state/voucher_units.h"

#include <QDateTime>
#include <QPromise>

#include <algorithm>

namespace purchases {

namespace {

// A millionth of an own unit: the limits come out of divisions.
constexpr double kQuantityTolerance = 1e-6;

// Surrounding spaces are allowed, but the number must be in C notation: "2.5" reads, "2,5" does
// not.
std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

double purchaseReturnLinesTotal(const PurchaseReturnEntryState& s) { return purchaseReturnLinesTotal(s.lines); }

double purchaseReturnChargesTotal(const PurchaseReturnEntryState& s) {
    return purchaseReturnChargesTotal(s.charges, purchaseReturnLinesTotal(s));
}

double purchaseReturnInvoiceAmount(const PurchaseReturnEntryState& s) {
    return purchaseReturnInvoiceAmount(s.lines, s.charges);
}

PurchaseReturnBalance purchaseReturnDueOrAdvance(const PurchaseReturnEntryState& s) {
    // Sets the paid amount against the lines alone, without the charges. fillPaidAmount and
    // purchaseReturnSaveCheck use the same basis, so the three must change together.
    return purchaseReturnBalance(purchaseReturnLinesTotal(s), s.paidAmount);
}

double purchaseReturnEditorGross(const PurchaseReturnEntryState& s) {
    return vouchers::lineGross(s.lineUnitPrice, s.lineQuantity);
}

double purchaseReturnEditorTotal(const PurchaseReturnEntryState& s) {
    const double gross = purchaseReturnEditorGross(s);
    // A discount larger than the gross is ignored, not capped: gross 100 with discount 120 stays
    // 100, while discount 100 gives 0.
    if (gross > 0 && s.lineDiscountAmount > 0 && gross >= s.lineDiscountAmount) return gross - s.lineDiscountAmount;
    return gross;
}

// The first line ties the return to one supplier, so from then on only that supplier's bills are
// offered. The chosen bill's supplier goes before the state's; with neither, only bills without a
// supplier match.
std::vector<Purchase> returnableBillsForEditor(const PurchaseReturnEntryState& s) {
    if (s.lines.empty()) return s.bills;
    QString supplierId;
    if (s.chosenBill && !s.chosenBill->supplierId.isEmpty()) supplierId = s.chosenBill->supplierId;
    else if (s.supplier) supplierId = s.supplier->id;
    std::vector<Purchase> out;
    for (const Purchase& bill : s.bills)
        if (bill.supplierId == supplierId) out.push_back(bill);
    return out;
}

bool purchaseBillMatches(const Purchase& bill, const QString& text) {
    // Both sides are lowered, so case does not matter, and part of a number is enough: "12" finds
    // the serial "SN-0123". Blank text matches every bill.
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty() || bill.billNo.toLower().contains(needle)) return true;
    for (const PurchaseLine& line : bill.lines.value_or(std::vector<PurchaseLine>{})) {
        // A line without serials says nothing about the others.
        if (!line.productSerials) continue;
        for (const products::ProductSerial& s : *line.productSerials)
            if (s.serialNo.toLower().contains(needle)) return true;
    }
    return false;
}

// No supplier at all counts as general too, which is why purchaseReturnSaveCheck must test for a
// missing one separately.
bool isGeneralSupplier(const std::optional<parties::Party>& supplier) {
    return !supplier || vouchers::hasGeneralMobile(*supplier);
}

PurchaseReturnSaveCheck purchaseReturnSaveCheck(const PurchaseReturnEntryState& s, bool creditLimitSetting) {
    const PurchaseReturnBalance b = purchaseReturnDueOrAdvance(s);
    const double linesTotal = purchaseReturnLinesTotal(s);
    const bool owed = b.kind == ReturnBalance::owed;
    if (isGeneralSupplier(s.supplier) && owed) return PurchaseReturnSaveCheck::generalSupplierDue;
    if (isGeneralSupplier(s.supplier) && linesTotal < s.paidAmount) return PurchaseReturnSaveCheck::generalSupplierAdvance;
    // Comes after the general checks on purpose: without a supplier, an owed balance or an
    // overpayment is named first, and selectParty is left for the remaining case.
    if (!s.supplier) return PurchaseReturnSaveCheck::selectParty;
    if (creditLimitSetting && owed) {
        const double balance = vouchers::partyBalance(*s.supplier);
        // Only the unpaid part is weighed against the limit: lines of 500 with 200 paid add 300 to
        // the question.
        if (exceedsCreditLimit(s.supplier->creditLimit, balance, linesTotal - s.paidAmount))
            return PurchaseReturnSaveCheck::crossCreditLimit;
    }
    return PurchaseReturnSaveCheck::passed;
}

PurchaseReturnEntryCubit::PurchaseReturnEntryCubit(PurchaseReturnEntryServices services, PurchaseReturnEntrySetup setup,
                                                   QObject* parent)
    : vouchers::ReturnEntryCubit<PurchaseReturnEntryKind>(std::move(setup), services.attachments, parent),
      services_(services) {
    // An existing return is being edited: its values go into the state before any watch can
    // deliver.
    if (stored_) {
        const PurchaseReturn& r = *stored_;
        attachmentName_ = r.attachment.value_or(QString());
        PurchaseReturnEntryState s = state();
        s.paidAmount = r.totalPaid.value_or(0);
        s.payMode = r.paymentMode;
        // A stored pay mode counts as the user's choice; otherwise the first delivery of pay modes
        // could put the default in its place.
        s.payModeChosen = r.paymentMode.has_value();
        s.supplier = r.supplier;
        s.attachmentPath = vouchers::storedImagePath(services_.attachments, attachmentName_);
        s.note = r.note.value_or(QString());
        s.lines = r.lines.value_or(std::vector<PurchaseReturnLine>{});
        s.isEditing = true;
        emitState(std::move(s));
        // After the emit, because the loader builds on state() and replaces the supplier stored
        // with the return by one with a balance.
        if (r.supplier) loadReturnSupplier(r.supplier->id);
    }
    // Last, so that the first deliveries meet the restored state and not the empty one.
    startWatches();
}

PurchaseReturnEntryCubit::~PurchaseReturnEntryCubit() = default;

void PurchaseReturnEntryCubit::startWatches() {
    subscribePurchaseReturnBills();
    subscribePurchaseReturnCharges();
    subscribePurchaseReturnPayModes();
}

void PurchaseReturnEntryCubit::subscribePurchaseReturnBills() {
    billsWatch_ = services_.purchases.watchPurchasesForReturn(setup_.businessId, [this](const std::vector<Purchase>& list) {
        if (closed_) return;
        PurchaseReturnEntryState s = state();
        s.bills = list;
        // The first delivery ends the loading display, even when it brings no bills.
        s.isBillsLoading = false;
        emitState(std::move(s));
    });
}

void PurchaseReturnEntryCubit::subscribePurchaseReturnCharges() {
    chargesWatch_ = services_.charges.watchAdditionalCharges(
        settings::AdditionalChargeFilter::purchaseReturn(),
        [this](const QList<settings::AdditionalCharge>& list) { addMissingPurchaseReturnCharges(list); });
}

void PurchaseReturnEntryCubit::subscribePurchaseReturnPayModes() {
    payModesWatch_ =
        services_.payModes.watchPayModes([this](const std::vector<settings::PayMode>& list) { onPayModes(list); });
}

void PurchaseReturnEntryCubit::closePurchaseReturnEntry() {
    // Set before the watches are cancelled, so that a delivery already under way is dropped by the
    // callbacks' own check.
    closed_ = true;
    vouchers::cancelEach(billsWatch_, chargesWatch_, payModesWatch_, billLinesWatch_);
}

void PurchaseReturnEntryCubit::addMissingPurchaseReturnCharges(const QList<settings::AdditionalCharge>& list) {
    if (!closed_) addChargesOf(list);
}

void PurchaseReturnEntryCubit::onPayModes(const std::vector<settings::PayMode>& list) {
    if (closed_) return;
    PurchaseReturnEntryState s = state();
    s.payModes = list;
    // A chosen pay mode stays (with its new balance) while it is listed; the default applies only
    // before the user chose one.
    s.payMode = vouchers::payModeAfterDelivery(list, s.payMode, s.payModeChosen, std::nullopt, settings::findDuePayMode);
    emitState(std::move(s));
}

std::optional<settings::PayMode> PurchaseReturnEntryCubit::duePayMode() const {
    if (state().payModes.empty()) return std::nullopt;
    return settings::findDuePayMode(state().payModes);
}

void PurchaseReturnEntryCubit::updateReturnForm(std::optional<double> paidAmount, std::optional<qint64> returnDate,
                                                std::optional<settings::PayMode> payMode, std::optional<QString> note) {
    changePayment(paidAmount, returnDate, payMode, note, duePayMode());
}

void PurchaseReturnEntryCubit::fillPaidAmount() {
    // Three decimals, read back: the figure the field shows.
    updateReturnForm(uikit::roundHalfAwayFromZero(purchaseReturnLinesTotal(state()), 3));
}

void PurchaseReturnEntryCubit::setAdditionalChargeAmount(int index, double amount) { setChargeAmountAt(index, amount); }

void PurchaseReturnEntryCubit::markPurchaseReturnSubmitted() {
    emitState(vouchers::withMember(state(), &PurchaseReturnEntryState::isSubmitted, true));
}

void PurchaseReturnEntryCubit::setAttachmentPath(const QString& path) {
    emitState(vouchers::withMember(state(), &PurchaseReturnEntryState::attachmentPath, path));
}

// Clears the line being entered but keeps the bill, its lines and the editing flags, so another
// line of the same bill can follow. It changes only the state passed in; the caller emits.
void PurchaseReturnEntryCubit::resetEditor(PurchaseReturnEntryState& s) const {
    using S = PurchaseReturnEntryState;
    vouchers::clearMembers(s, &S::chosenBillLine, &S::chosenUnit, &S::billLineUnit, &S::lineUnitPrice,
                           &S::lineDiscountAmount, &S::lineDiscountPercent, &S::lineQuantity, &S::lineBasePrice,
                           &S::returnedElsewhere, &S::chosenSerials);
}

void PurchaseReturnEntryCubit::selectReturnBill(const Purchase& chosen) {
    // Copied because the argument may refer into the state's own bill list, which the emit below
    // replaces.
    const Purchase bill = chosen;
    // Choosing the same bill again keeps the editor and the running watch. The whole bill is
    // compared, so one whose data has changed since counts as a new choice.
    if (state().chosenBill && *state().chosenBill == bill) return;
    PurchaseReturnEntryState s = state();
    resetEditor(s);
    s.chosenBill = bill;
    // Emptied at once, so the previous bill's lines are not offered while the new ones load.
    s.billLines.clear();
    emitState(std::move(s));
    // Follows the emit because the watch callback drops lines whose bill is not the state's chosen
    // one.
    subscribeReturnBillLines(bill);
}

void PurchaseReturnEntryCubit::subscribeReturnBillLines(const Purchase& bill) {
    const QString billId = bill.id;
    billLinesWatch_ = services_.returns.watchPurchaseLinesForReturn(billId, [this, billId](const std::vector<PurchaseLine>& lines) {
        // A late answer for a bill chosen earlier must not overwrite the lines of the current one.
        if (closed_ || !state().chosenBill || state().chosenBill->id != billId) return;
        PurchaseReturnEntryState next = state();
        next.billLines = lines;
        // A chosen line follows its refreshed row, and its serials with it.
        if (next.chosenBillLine)
            for (const PurchaseLine& l : lines)
                if (l.id == next.chosenBillLine->id) {
                    // Only the row and its serials are renewed; the quantity, price and discount
                    // in the editor stay as entered. A chosen line that is absent from the
                    // delivery is kept.
                    next.chosenBillLine = l;
                    next.returnableSerials = l.productSerials ? std::vector<products::ProductSerial>(
                                                                    l.productSerials->begin(), l.productSerials->end())
                                                              : std::vector<products::ProductSerial>{};
                }
        emitState(std::move(next));
    });
}

// Fills the editor from a bill line; nullopt empties it and counts as success. False means that
// another line of the return already uses this bill line, and the editor then keeps its figures.
bool PurchaseReturnEntryCubit::purchaseReturnLineFromEntry(const std::optional<PurchaseLine>& chosen) {
    const std::optional<PurchaseLine> line = chosen;
    PurchaseReturnEntryState s = state();
    if (!line) {
        resetEditor(s);
        emitState(std::move(s));
        return true;
    }
    // One line of the return per bill line, whichever bill and product it is.
    const bool taken = std::any_of(s.lines.begin(), s.lines.end(), [&](const PurchaseReturnLine& l) {
        // The line being edited is exempt, otherwise opening it would be refused as a duplicate of
        // itself.
        return l.purchaseDetailsId == line->id && !(s.editedLine && s.editedLine->id == l.id);
    });
    if (taken) {
        fail(uikit::tr2(texts::productAlreadyAdded));
        return false;
    }
    s.chosenBillLine = line;
    s.chosenUnit = line->unit;
    s.billLineUnit = line->unit;
    s.lineUnitPrice = line->price;
    s.lineDiscountAmount = line->discount.value_or(0);
    s.lineDiscountPercent = line->discountPercentage.value_or(0);
    // The editor starts with the full bought quantity; what was returned before is held against it
    // only when the quantity is checked.
    s.lineQuantity = line->quantity;
    s.returnableSerials = line->productSerials ? std::vector<products::ProductSerial>(line->productSerials->begin(),
                                                                                     line->productSerials->end())
                                               : std::vector<products::ProductSerial>{};
    // The price per own unit, from which other units are priced: 10 per piece with a rate of 12
    // gives 120.
    s.lineBasePrice = line->price * books::conversionRateOf(line->unit);
    s.status = PurchaseReturnEntryStatus::initial;
    s.message.clear();
    // Emitted before the three loaders, since each starts from state() and adds its part; s is
    // spent after the move.
    emitState(std::move(s));
    loadReturnLineUnits(*line);
    loadReturned(*line);
    loadReturnLineBatchStock(*line);
    return true;
}

void PurchaseReturnEntryCubit::loadReturnLineUnits(const PurchaseLine& line) {
    std::vector<catalogue::Unit> units;
    const QString productUnit = line.product ? line.product->unitId : QString();
    if (services_.units && !productUnit.isEmpty()) {
        // A failed read is not reported; the choices then come down to the bill line's own unit.
        const auto read = services_.units->readUnitConversionsOfProduct(productUnit);
        if (read.ok()) units.assign(read.value().begin(), read.value().end());
    }
    // The bill line's own unit is always offered.
    if (line.unit && std::none_of(units.begin(), units.end(), [&](const catalogue::Unit& u) { return u.id == line.unit->id; }))
        units.insert(units.begin(), *line.unit);
    PurchaseReturnEntryState s = state();
    s.unitChoices = std::move(units);
    // Takes the unit from the offered list, and the base price below is worked out again from that
    // entry's rate.
    for (const catalogue::Unit& u : s.unitChoices)
        if (u.id == line.unitId) s.chosenUnit = u;
    s.lineBasePrice = line.price * books::conversionRateOf(s.chosenUnit);
    emitState(std::move(s));
}

void PurchaseReturnEntryCubit::loadReturned(const PurchaseLine& line) {
    // The return being edited is left out here, because lineReturnLimit subtracts its lines from
    // the state; counting both would take them off twice.
    const QString except = stored_ ? stored_->id : QString();
    const auto read = services_.returns.returnedOfPurchaseLines({line.id}, except);
    PurchaseReturnEntryState s = state();
    // On failure the whole bought amount is entered as returned, which brings the limit to 0: 24
    // pieces at a rate of 12 are 2 own units, less 2.
    if (!read.ok()) {
        // Unknown: nothing more may go back until it can be read.
        s.returnedElsewhere = line.quantity / books::conversionRateOf(line.unit);
        s.message = read.failureText();
    } else {
        // A bill line missing from the answer has had nothing returned.
        s.returnedElsewhere = read.value().value(line.id, 0);
    }
    emitState(std::move(s));
}

void PurchaseReturnEntryCubit::loadReturnLineBatchStock(const PurchaseLine& line) {
    // Stays unset without a stock service or after a failed read. lineQuantityProblem then counts
    // it as 0, so the quantity is refused.
    std::optional<double> stock;
    if (services_.stock) {
        const auto read = services_.stock->readBatchWiseStock(setup_.businessId, line.productId);
        // A batch the list leaves out holds nothing.
        if (read.ok()) stock = 0.0;
        if (read.ok())
            for (const products::BatchStock& b : read.value())
                if (b.batchNo == line.batchNo.value_or(QString())) {
                    stock = b.currentStock;
                    break;
                }
    }
    // A line of the stored return already took its quantity out of the stock.
    const PurchaseReturnEntryState& st = state();
    // Uses the stored quantity, not the one in the editor: with 3 in stock and a stored line of 2,
    // up to 5 may go back. Nothing is added when the edited line now points at another bill line.
    if (stock && st.editedLine && stored_)
        for (const PurchaseReturnLine& stored : stored_->lines.value_or(std::vector<PurchaseReturnLine>{}))
            if (stored.id == st.editedLine->id && stored.purchaseDetailsId == line.id) *stock += ownUnitQuantity(stored);
    emitState(vouchers::withMember(state(), &PurchaseReturnEntryState::batchStock, stock));
}

// Call this after the new quantity or price is in s, since the gross is worked out from it. It
// changes only s and leaves the emit to the caller.
void PurchaseReturnEntryCubit::recomputePurchaseReturnLineDiscount(PurchaseReturnEntryState& s,
                                                                   std::optional<double> percent, bool figureChanged,
                                                                   std::optional<double> amount) const {
    const vouchers::DiscountPair d = vouchers::recomputeLineDiscount(
        {s.lineDiscountPercent, s.lineDiscountAmount}, purchaseReturnEditorGross(s), percent, figureChanged, amount);
    s.lineDiscountPercent = d.percent;
    s.lineDiscountAmount = d.amount;
}

void PurchaseReturnEntryCubit::setPurchaseReturnLinePrice(PurchaseReturnEntryState& s, double price) {
    s.lineUnitPrice = price;
    const bool otherUnit = s.chosenUnit && s.chosenBillLine && s.chosenUnit->id != s.chosenBillLine->unitId;
    s.lineBasePrice = otherUnit ? price * books::conversionRateOf(s.chosenUnit) : price;
}

void PurchaseReturnEntryCubit::updatePurchaseReturnLineFigures(std::optional<double> quantity, std::optional<double> price,
                                                               std::optional<double> discountPercent,
                                                               std::optional<double> discountAmount) {
    PurchaseReturnEntryState s = state();
    // One figure is applied per call, the first one given in this order; others passed with it are
    // ignored, and with none nothing is emitted.
    if (quantity) {
        s.lineQuantity = *quantity;
        recomputePurchaseReturnLineDiscount(s, std::nullopt, true, std::nullopt);
    } else if (price) {
        setPurchaseReturnLinePrice(s, *price);
        recomputePurchaseReturnLineDiscount(s, std::nullopt, true, std::nullopt);
    } else if (discountPercent) {
        recomputePurchaseReturnLineDiscount(s, discountPercent, false, std::nullopt);
    } else if (discountAmount) {
        recomputePurchaseReturnLineDiscount(s, std::nullopt, false, discountAmount);
    } else {
        return;
    }
    emitState(std::move(s));
}

void PurchaseReturnEntryCubit::changePurchaseReturnLineUnit(const std::optional<catalogue::Unit>& unit) {
    if (!unit) return;
    PurchaseReturnEntryState s = state();
    s.chosenUnit = unit;
    // The price follows the unit: a base of 120 becomes 10 for a unit with rate 12. The quantity
    // keeps its number, so 2 now means 2 of the new unit.
    s.lineUnitPrice = s.lineBasePrice / books::conversionRateOf(unit);
    recomputePurchaseReturnLineDiscount(s, std::nullopt, true, std::nullopt);
    emitState(std::move(s));
}

double PurchaseReturnEntryCubit::lineReturnLimit() const {
    const PurchaseReturnEntryState& s = state();
    if (!s.chosenBillLine) return 0;
    // In own units. 24 pieces bought at a rate of 12 are 2; with 0.5 returned elsewhere, 1.5 may
    // still go back.
    double limit = s.chosenBillLine->quantity / books::conversionRateOf(s.chosenBillLine->unit) - s.returnedElsewhere;
    // The line being edited does not count against itself, since its quantity is about to be
    // replaced.
    for (const PurchaseReturnLine& l : s.lines)
        if (l.purchaseDetailsId == s.chosenBillLine->id && !(s.editedLine && s.editedLine->id == l.id))
            limit -= ownUnitQuantity(l);
    return limit;
}

// The tests go from form to limits, so the message names the first thing to correct: blank, no
// number, not positive, more than can be returned, more than in stock.
std::optional<QString> PurchaseReturnEntryCubit::lineQuantityProblem(const QString& text) const {
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::quantityRequired);
    const auto q = numberOf(text);
    if (!q) return uikit::tr2(texts::invalidQuantity);
    if (*q <= 0) return uikit::tr2(texts::quantityNotPositive);
    // The text is in the chosen unit while both limits are in own units: 6 pieces at a rate of 12
    // are compared as 0.5.
    const double own = *q / books::conversionRateOf(state().chosenUnit);
    if (own > lineReturnLimit() + kQuantityTolerance) return uikit::tr2(texts::quantityAbovePurchase);
    if (own > state().batchStock.value_or(0) + kQuantityTolerance) return uikit::tr2(texts::currentStockExceeds);
    return std::nullopt;
}

std::optional<QString> PurchaseReturnEntryCubit::linePriceProblem(const QString& text) const {
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::priceRequired);
    const auto p = numberOf(text);
    if (!p) return uikit::tr2(texts::invalidAmount);
    if (*p <= 0) return uikit::tr2(texts::priceNotPositive);
    return std::nullopt;
}

std::optional<QString> PurchaseReturnEntryCubit::validatePurchaseReturnLineSerials() const {
    const PurchaseReturnEntryState& s = state();
    // The first argument says whether the bill line has serials to return at all; the count of
    // chosen ones is then held against the quantity.
    return vouchers::serialCountProblem(!s.returnableSerials.empty(), s.chosenSerials.size(), s.lineQuantity,
                                        texts::returnSerialsRequired, texts::returnSerialCountMismatch);
}

std::optional<QString> PurchaseReturnEntryCubit::validateSerialNumber(const QString& text) const {
    const PurchaseReturnEntryState& s = state();
    return vouchers::serialPickProblem(text, s.chosenSerials, s.returnableSerials,
                                       {texts::serialNoRequired, texts::serialAlreadyChosen, texts::serialNotOffered});
}

// Adding a chosen serial again changes nothing. Whether the serial is offered at all is not tested
// here; that is validateSerialNumber's part.
void PurchaseReturnEntryCubit::addPurchaseReturnSerial(const QString& serialNo) {
    PurchaseReturnEntryState s = state();
    if (std::any_of(s.chosenSerials.begin(), s.chosenSerials.end(),
                    [&](const PurchaseReturnSerial& c) { return c.serialNo == serialNo; }))
        return;
    s.chosenSerials.push_back(vouchers::newSerialRow<PurchaseReturnSerial>(
        setup_.businessId, setup_.userId, now(), serialNo, s.chosenBillLine ? s.chosenBillLine->productId : QString()));
    // With serials the quantity is their count, so it overwrites a typed one, and the discount is
    // worked out again for the new gross.
    s.lineQuantity = double(s.chosenSerials.size());
    recomputePurchaseReturnLineDiscount(s, std::nullopt, true, std::nullopt);
    emitState(std::move(s));
}

void PurchaseReturnEntryCubit::removePurchaseReturnSerial(const QString& serialNo) {
    PurchaseReturnEntryState s = state();
    std::erase_if(s.chosenSerials, [&](const PurchaseReturnSerial& c) { return c.serialNo == serialNo; });
    // Without serials the quantity falls back to 1, not 0, which the quantity check would refuse.
    s.lineQuantity = s.chosenSerials.empty() ? 1.0 : double(s.chosenSerials.size());
    recomputePurchaseReturnLineDiscount(s, std::nullopt, true, std::nullopt);
    emitState(std::move(s));
}

// Checks the editor and moves its line into the return. Any failed check leaves the lines as they
// were and answers false, with the message in the state.
bool PurchaseReturnEntryCubit::submitPurchaseReturnLine() {
    {
        PurchaseReturnEntryState s = state();
        setPurchaseReturnValidateAlways(s);
        s.status = PurchaseReturnEntryStatus::loading;
        s.message.clear();
        emitState(std::move(s));
    }
    const PurchaseReturnEntryState st = state();
    // The comma runs fail first and then returns false.
    if (!st.chosenBillLine || !st.chosenBill) return fail(uikit::tr2(texts::quantityAbovePurchase)), false;
    // The stored figure goes through the same check as the typed text. Fifteen digits matter: the
    // default of six would turn 1234567 into 1.23457e+06 and check another number.
    if (auto problem = lineQuantityProblem(QString::number(st.lineQuantity, 'g', 15))) return fail(*problem), false;
    if (auto problem = linePriceProblem(QString::number(st.lineUnitPrice, 'g', 15))) return fail(*problem), false;
    if (auto problem = validatePurchaseReturnLineSerials()) return fail(*problem), false;

    const PurchaseReturnLine line =
        st.isEditingLine && st.editedLine ? updatePurchaseReturnLine(st, *st.editedLine) : addPurchaseReturnLine(st);
    PurchaseReturnEntryState s = state();
    // The finished line is emitted as pending first, then applied to the same copy s, which is why
    // that emit copies s instead of moving it.
    s.pendingLine = line;
    emitState(s);
    applyPendingPurchaseReturnLine(s);
    // The bill's supplier is the return's.
    if (st.chosenBill->supplier) s.supplier = st.chosenBill->supplier;
    emitState(std::move(s));
    // Comes after the emit, since the loader changes only the supplier on top of state(). The
    // snapshot st still holds the bill here.
    loadReturnSupplier(st.chosenBill->supplierId);
    return true;
}

PurchaseReturnLine PurchaseReturnEntryCubit::addPurchaseReturnLine(const PurchaseReturnEntryState& st) const {
    const qint64 t = now();
    PurchaseReturnLine line;
    vouchers::stampNewRow(line, {setup_.businessId, setup_.userId}, t);
    // The bill's number and id are what editPurchaseReturnLine later uses to find the bill again.
    line.billNo = st.chosenBill->billNo;
    line.purchaseId = st.chosenBill->id;
    return pendingLineOf(st, std::move(line), t);
}

PurchaseReturnLine PurchaseReturnEntryCubit::updatePurchaseReturnLine(const PurchaseReturnEntryState& st,
                                                                      const PurchaseReturnLine& edited) const {
    // Starts from the edited line, so it keeps the id by which replacePurchaseReturnLine finds its
    // place.
    return pendingLineOf(st, edited, now());
}

PurchaseReturnLine PurchaseReturnEntryCubit::pendingLineOf(const PurchaseReturnEntryState& st, PurchaseReturnLine line,
                                                           qint64 t) const {
    // Needs a chosen bill line; submitPurchaseReturnLine has made sure of it.
    const PurchaseLine& bought = *st.chosenBillLine;
    line.quantity = st.lineQuantity;
    line.price = st.lineUnitPrice;
    line.discountAmount = st.lineDiscountAmount;
    line.discountPercent = st.lineDiscountPercent;
    line.productId = bought.productId;
    line.product = bought.product;
    line.purchaseDetailsId = bought.id;
    // The bill line is kept whole, so the return line can be opened again before the bill's lines
    // have been delivered.
    line.purchaseDetails = bought;
    if (st.chosenUnit) {
        line.unitId = st.chosenUnit->id;
        line.unit = st.chosenUnit;
    }
    line.returnsProductSerials = st.chosenSerials;
    vouchers::stampChangedRow(line, setup_.userId, t);
    return line;
}

void PurchaseReturnEntryCubit::applyPendingPurchaseReturnLine(PurchaseReturnEntryState& s) const {
    if (!s.pendingLine) return;
    // Decided before the editing flags are cleared below; the other way round, an edited line
    // would be appended a second time.
    if (s.isEditingLine && s.editedLine) {
        replacePurchaseReturnLine(s, *s.editedLine, *s.pendingLine);
    } else {
        appendPurchaseReturnLine(s, *s.pendingLine);
    }
    s.editedLine.reset();
    s.isEditingLine = false;
    s.pendingLine.reset();
    s.status = PurchaseReturnEntryStatus::initial;
    s.validateAlways = false;
    resetEditor(s);
}

void PurchaseReturnEntryCubit::appendPurchaseReturnLine(PurchaseReturnEntryState& s, const PurchaseReturnLine& line) {
    s.lines.push_back(line);
}

void PurchaseReturnEntryCubit::replacePurchaseReturnLine(PurchaseReturnEntryState& s, const PurchaseReturnLine& edited,
                                                         const PurchaseReturnLine& line) {
    for (PurchaseReturnLine& l : s.lines)
        if (l.id == edited.id) l = line;
}

void PurchaseReturnEntryCubit::loadReturnSupplier(const QString& partyId) {
    if (!services_.parties || partyId.isEmpty()) return;
    const auto read = services_.parties->getPartyWithBalance(partyId);
    // When the read fails, the supplier already in the state stays.
    if (!read.ok() || closed_) return;
    emitState(vouchers::withMember(state(), &PurchaseReturnEntryState::supplier, read.value()));
}

void PurchaseReturnEntryCubit::editPurchaseReturnLine(const PurchaseReturnLine& opened) {
    // Copied because the argument may refer into state().lines, which the emits below replace.
    const PurchaseReturnLine line = opened;
    std::optional<Purchase> bill;
    // The bill number is used only for a line without a purchase id.
    for (const Purchase& b : state().bills)
        if (b.id == line.purchaseId || (!line.purchaseId && b.billNo == line.billNo)) bill = b;
    PurchaseReturnEntryState s = state();
    // Set and emitted first, because choosing the bill line below relies on it to exempt this line
    // from the duplicate test and to add its stock back.
    s.editedLine = line;
    s.isEditingLine = true;
    emitState(std::move(s));
    // Before the figures are filled in, as a change of bill empties the editor.
    if (bill) selectReturnBill(*bill);
    loadPurchaseReturnLineChoices(line);
    // Taken again after the loaders. They have put in the bill line's figures, which the return
    // line's own quantity, price, discount and serials now replace.
    PurchaseReturnEntryState next = state();
    next.chosenSerials = line.returnsProductSerials.value_or(std::vector<PurchaseReturnSerial>{});
    next.lineQuantity = line.quantity;
    next.lineUnitPrice = line.price;
    next.lineDiscountAmount = line.discountAmount.value_or(0);
    next.lineDiscountPercent = line.discountPercent.value_or(0);
    if (line.unit) next.chosenUnit = line.unit;
    // After the unit is set, since the rate comes from it.
    next.lineBasePrice = line.price * books::conversionRateOf(next.chosenUnit);
    emitState(std::move(next));
}

void PurchaseReturnEntryCubit::loadPurchaseReturnLineChoices(const PurchaseReturnLine& line) {
    // The bill line with what can still go back: its returnable serials and this line's own.
    std::optional<PurchaseLine> bought = line.purchaseDetails;
    // The row delivered by the watch is preferred to the copy kept in the return line. With
    // neither, the method stops and no bill line is chosen.
    for (const PurchaseLine& l : state().billLines)
        if (l.id == line.purchaseDetailsId) bought = l;
    if (!bought) return;
    if (!bought->unit) bought->unit = line.unit;
    if (!bought->product) bought->product = line.product;
    const auto read = services_.returns.returnableSerials(bought->productId, bought->purchaseId);
    QList<products::ProductSerial> serials;
    // This line's own serials are put into the list by hand, ahead of the returnable ones, so they
    // can be kept or picked again.
    for (const PurchaseReturnSerial& own : line.returnsProductSerials.value_or(std::vector<PurchaseReturnSerial>{}))
        serials.append({.id = own.id,
                        .businessId = own.businessId,
                        .stamp = {.createdBy = own.stamp.createdBy, .createdAt = own.stamp.createdAt},
                        .serialNo = own.serialNo,
                        .productId = own.productId,
                        .purchaseId = bought->purchaseId});
    // When the read fails, the line's own serials are still offered.
    if (read.ok())
        for (const products::ProductSerial& r : read.value()) serials.append(r);
    bought->productSerials = serials;
    // Takes the same way as a fresh choice, so units, earlier returns and stock are loaded too.
    purchaseReturnLineFromEntry(bought);
}

void PurchaseReturnEntryCubit::removePurchaseReturnLine(const PurchaseReturnLine& removed) {
    const PurchaseReturnLine line = removed;
    PurchaseReturnEntryState s = state();
    // Looks for an equal line, not just the same id, so a line that differs from the one in the
    // state is not erased.
    const auto it = std::find(s.lines.begin(), s.lines.end(), line);
    if (it != s.lines.end()) s.lines.erase(it);
    // Removing the line under edit also ends the edit; otherwise the next submit would try to
    // replace a line that is gone, and the entry would be lost.
    if (s.editedLine && s.editedLine->id == line.id) {
        s.editedLine.reset();
        s.isEditingLine = false;
    }
    emitState(std::move(s));
}

PurchaseReturnDraft PurchaseReturnEntryCubit::draftOf(const PurchaseReturnEntryState& s) const {
    // One reading of the clock serves both the head and the return date.
    const qint64 at = now();
    vouchers::ReturnDraftHead head = vouchers::returnDraftHeadOf(s, setup_.businessId, setup_.userId, at, attachmentName_);
    head.returnDate = returnDateOnSave(s, at);
    return {head, s.supplier,
            s.payMode, s.lines, s.charges};
}

QFuture<void> PurchaseReturnEntryCubit::savePurchaseReturn() {
    return pressSave(texts::noWritePermission, texts::somethingWentWrong);
}

void PurchaseReturnEntryCubit::writeAndFinish(const std::shared_ptr<QPromise<void>>& done, bool imageChanged) {
    // When keepWritten answers false, nothing more is done here: no success state, and done is not
    // finished by this method.
    if (!keepWritten(writeReturn(services_.returns, draftOf(state())), done, imageChanged, true)) return;
    // Released before the success state goes out, so whoever reacts to it finds no save running.
    // The promise is finished last, when the state already shows the outcome.
    saving_ = false;
    emitState(vouchers::withStatus(
        state(), PurchaseReturnEntryStatus::success,
        uikit::tr2(setup_.returnToEdit ? texts::purchaseReturnUpdated : texts::purchaseReturnAdded)));
    done->finish();
}

}  // namespace purchases
