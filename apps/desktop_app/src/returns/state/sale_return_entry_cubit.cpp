/*
 * Drives the entry of a sale return, new or edited, from picking what comes back to the save. A
 * line starts from a sold line of an invoice or from a product, passes through the editor fields
 * of the state, and is checked and staged by addInvoiceLine or addQuickLine. Watches feed sales,
 * sold lines, products, pay modes and the customer into the same state, so a method that has
 * emitted reads state() again before it goes on. The save builds a draft of the state, writes it,
 * sends the optional SMS and then reports success.
 */
#include "returns/state/sale_return_entry_cubit.h"

#include "core/foundation/future_steps.h"
#include "core/network/network_failure.h"
#include "returns/data/sale_return_texts.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "vouchers/state/voucher_charges.h"
#include "vouchers/state/voucher_line_rules.h"
#include "vouchers/state/voucher_party_rules.h"
#include "vouchers/state/voucher_pay_mode.h"
#include "vouchers/state/voucher_save_steps.h"
#include "vouchers/state/voucher_status.h"
#include "vouchers/state/voucher_units.h"

#include <QPromise>

#include <algorithm>

namespace returns {

namespace {

// The editor's fields emptied; the chosen invoice, its lines and the units stay.
void resetEditorFields(SaleReturnEntryState& s) {
    using S = SaleReturnEntryState;
    // The chosen sold line, the chosen product and the reference price are not among these; the
    // methods that add a line clear them themselves.
    vouchers::clearMembers(s, &S::selectedUnit, &S::soldUnit, &S::quantity, &S::linePrice, &S::lineDiscountPercentage,
                           &S::lineDiscountAmount, &S::lineVatPercentage, &S::linePriceBase, &S::returnSerials);
}

// After a line is built: no line is open for editing any more and the editor empties.
void closeLineEditor(SaleReturnEntryState& s) {
    // Status and message go back as well, so the refusal of an earlier attempt does not stay on
    // screen after the line is accepted.
    s.editingLine.reset();
    resetEditorFields(s);
    s.status = SaleReturnEntryStatus::initial;
    s.message.clear();
}

template <class Line>
void addBuiltReturnLine(SaleReturnEntryState& s, std::vector<Line>& lines, const Line& line) {
    lines.push_back(line);
    closeLineEditor(s);
}

template <class Line>
void replaceEditingLine(SaleReturnEntryState& s, std::vector<Line>& lines, const Line& line) {
    // Matching by id keeps the line at its place in the list. An id that the list does not hold
    // changes nothing and adds nothing.
    for (Line& l : lines)
        if (l.id == line.id) l = line;
    closeLineEditor(s);
}

// The editor's line takes its place (an edited one) or joins the end.
template <class Line>
void stageLine(SaleReturnEntryState& s, std::vector<Line>& lines, const Line& line, bool edited) {
    if (edited)
        replaceEditingLine(s, lines, line);
    else
        addBuiltReturnLine(s, lines, line);
}

// The sold line carries serials: a return line of it names as many.
bool hasSoldSerials(const sales::SaleLine& sold) { return sold.productSerials && !sold.productSerials->empty(); }

std::optional<QString> validateSaleReturnLineSerials(const sales::SaleLine& sold, size_t serialCount, double quantity) {
    return vouchers::serialCountProblem(hasSoldSerials(sold), serialCount, quantity, texts::lineSerialsRequired,
                                        texts::lineSerialCountMismatch);
}

// A line's own values from the editor's input in `unit`: made now, or changed now when it is an
// edited line (copied in by the caller).
void fillLineFromInput(SaleReturnLineBase& line, bool edited, const ReturnLineInput& input, const catalogue::Unit& unit,
                       const SaleReturnEntrySetup& setup) {
    // One reading of the clock serves the whole stamp of the line.
    const qint64 now = vouchers::clockNow(setup.now);
    if (edited) vouchers::stampChangedRow(line, setup.userId, now);
    else vouchers::stampNewRow(line, {setup.businessId, setup.userId}, now);
    line.quantity = input.quantity;
    line.price = input.price;
    line.discountAmount = input.discountAmount;
    // Without a given percentage it is worked out from the amount: 5 × 200 = 1000 with a discount
    // of 50 gives 5 %. A subtotal of 0 gives 0 instead of a division by zero.
    line.discountPercentage = input.discountPercentage.value_or(
        input.quantity * input.price > 0 ? input.discountAmount / (input.quantity * input.price) * 100 : 0);
    line.vat = input.vat;
    // The whole unit is kept beside its id, because reopening the line needs its conversion rate
    // to find the base price.
    line.unitId = unit.id;
    line.unit = unit;
}

// The editor's fields from a return's or a sale's line (whose discount members are named apart).
template <class Line>
void fillFieldsFrom(SaleReturnEntryState& s, const Line& line, std::optional<double> Line::*discount) {
    s.selectedUnit = line.unit;
    s.soldUnit = line.unit;
    s.quantity = line.quantity;
    s.linePrice = line.price;
    s.lineDiscountAmount = (line.*discount).value_or(0);
    s.lineDiscountPercentage = line.discountPercentage.value_or(0);
    s.lineVatPercentage = line.vat.value_or(0);
}

void fillFieldsFromLine(SaleReturnEntryState& s, const SaleReturnLineBase& b) {
    fillFieldsFrom(s, b, &SaleReturnLineBase::discountAmount);
    // The price of one own unit of the product, from which changeLineUnit derives the price in
    // another unit. A line at 10 in a unit with rate 12 gives 120.
    s.linePriceBase = b.price * books::conversionRateOf(b.unit);
}

}  // namespace

SaleReturnEntryCubit::SaleReturnEntryCubit(SaleReturnEntryServices services, SaleReturnEntrySetup setup,
                                           QObject* parent)
    : vouchers::ReturnEntryCubit<SaleReturnEntryKind>(std::move(setup), services.attachments, parent),
      services_(services) {
    // The stored return is loaded before the watches start, so followCustomer finds its customer
    // and the invoice search starts from the loaded state.
    loadSaleReturnForEdit();
    startWatches();
}

SaleReturnEntryCubit::~SaleReturnEntryCubit() = default;

void SaleReturnEntryCubit::loadSaleReturnForEdit() {
    if (!setup_.returnToEdit) return;
    const SaleReturn& r = *setup_.returnToEdit;
    attachmentName_ = r.attachment.value_or(QString());
    SaleReturnEntryState s = state();
    // The stored lines are one list of two kinds; the state keeps each kind in a list of its own.
    for (const ReturnLine& line : r.lines.value_or(std::vector<ReturnLine>{})) {
        if (const auto* l = std::get_if<SaleReturnLine>(&line)) s.invoiceLines.push_back(*l);
        if (const auto* l = std::get_if<QuickSaleReturnLine>(&line)) s.quickLines.push_back(*l);
    }
    // A return without any line opens in invoice mode; one with quick lines alone opens in quick
    // mode.
    s.withInvoice = !s.invoiceLines.empty() || s.quickLines.empty();
    s.note = r.note.value_or(QString());
    s.attachmentImage = vouchers::storedImagePath(services_.attachments, attachmentName_);
    s.customer = r.customer;
    s.isEditing = true;
    // The stored pay mode, total and paid amount are kept apart from the fields being edited, so
    // that saveChecks can be given the old payment beside the new one.
    s.savedPayModeId = r.paymentModeId;
    s.savedTotalAmount = r.totalAmount;
    s.savedPaidAmount = r.totalPaid.value_or(0);
    s.paidAmount = s.savedPaidAmount;
    if (r.customer) s.customerBalance = computeCustomerBalance(*r.customer);
    emitState(std::move(s));
}

void SaleReturnEntryCubit::startWatches() {
    followInvoiceSearch();
    // Adding the first invoice line (or removing the last) changes the invoices offered.
    ownStateWatch_ = subscribe([this](const SaleReturnEntryState&) { followInvoiceSearch(); });
    chargesWatch_ = services_.charges.watchAdditionalCharges(
        settings::AdditionalChargeFilter{.isEnabled = true, .isSaleReturnEnabled = true},
        [this](const QList<settings::AdditionalCharge>& list) { onAdditionalChargesChanged(list); });
    payModesWatch_ =
        services_.payModes.watchPayModes([this](const std::vector<settings::PayMode>& list) { onPayModes(list); });
    partiesWatch_ = services_.parties.watchGeneralParties(
        setup_.businessId, [this](const QList<parties::Party>& list) { onGeneralParties(list); });
    followCustomer();
}

void SaleReturnEntryCubit::searchSaleInvoices(const QString& text) {
    invoiceText_ = text;
    followInvoiceSearch();
}

void SaleReturnEntryCubit::followInvoiceSearch() {
    const auto searched = std::pair(invoiceText_, state().offeredInvoiceCustomer());
    // This runs again with the states the cubit emits, its own answers included. Unless the text
    // or the offered customer changed, the running watch stays; without this check each answer
    // would start a new search.
    if (searchedInvoices_ == searched) return;
    // Noted before the watch starts: an answer delivered at once emits a state, which leads back
    // into this method.
    searchedInvoices_ = searched;
    const QString text = invoiceText_;
    salesWatch_ = services_.returns.watchSaleInvoiceSearch(
        setup_.businessId, text, searched.second, [this, text](const std::vector<sales::Sale>& list) {
            SaleReturnEntryState s = state();
            s.sales = list;
            s.salesLoading = false;
            s.invoiceSearchText = text;
            emitState(std::move(s));
        });
}

void SaleReturnEntryCubit::searchReturnProducts(const QString& text) {
    // The search for the previous text ends first, even when there is no stock service to start
    // another one.
    productsWatch_.cancel();
    if (!services_.stock) return;
    productsWatch_ = services_.stock->watchProductSearch(
        setup_.businessId, text, false, [this, text](const QList<stock::ProductStockItem>& list) {
            SaleReturnEntryState s = state();
            s.pickerProducts.assign(list.begin(), list.end());
            s.pickerText = text;
            emitState(std::move(s));
        });
}

// Offers the conversions of the product's base unit. A failed read counts as no conversions and is
// not reported; the fallback then supplies the choice.
void SaleReturnEntryCubit::loadUnitOptions(const QString& baseUnitId, const std::optional<catalogue::Unit>& fallback) {
    std::vector<catalogue::Unit> units;
    if (services_.units && !baseUnitId.isEmpty()) {
        const auto read = services_.units->readUnitConversionsOfProduct(baseUnitId);
        if (read.ok()) units.assign(read.value().begin(), read.value().end());
    }
    const bool hasBase = std::any_of(units.begin(), units.end(), [&](const catalogue::Unit& u) { return u.id == baseUnitId; });
    // The base unit is put first at rate 1 when the conversions leave it out and the fallback is
    // that unit. Its rate is set here because the other rates are relative to it.
    if (!hasBase && fallback && fallback->id == baseUnitId) {
        catalogue::Unit own = *fallback;
        own.conversionRate = 1;
        units.insert(units.begin(), own);
    }
    // Still nothing to offer: the fallback is listed with its own rate, although it is not the
    // base unit.
    if (units.empty() && fallback) units.push_back(*fallback);
    emitState(vouchers::withMember(state(), &SaleReturnEntryState::units, std::move(units)));
}

void SaleReturnEntryCubit::chooseReturnProductItem(const stock::ProductStockItem& chosen) {
    // A copy, since the item may belong to the picker list in the state, which the emits below
    // replace.
    const stock::ProductStockItem item = chosen;
    products::Product product;
    // With a stock service the product is read in full and a failed read ends the choice. Without
    // one it is put together from the few values the picker's item carries.
    if (services_.stock) {
        const auto read = services_.stock->getCurrentStock(setup_.businessId, item.item.id);
        if (!read.ok()) return fail(read.failureText());
        product = read.value();
    } else {
        product.id = item.item.id;
        product.name = item.item.name;
        product.mrpPrice = item.item.mrpPrice;
        product.purchasePrice = item.item.purchasePrice;
        product.unitId = item.unitId;
    }
    // A product that came without its unit gets the item's unit at rate 1, so that the price
    // calculation and the unit list have one to work with.
    if (!product.unit && !item.unitId.isEmpty())
        product.unit = catalogue::Unit{.id = item.unitId, .name = item.unitName, .shortName = item.unitShortName,
                                       .conversionRate = 1};
    chooseReturnProduct(product);
    loadUnitOptions(product.unitId, product.unit);
}

void SaleReturnEntryCubit::onAdditionalChargesChanged(const QList<settings::AdditionalCharge>& list) {
    addChargesOf(list);
}

void SaleReturnEntryCubit::onPayModes(const std::vector<settings::PayMode>& list) {
    SaleReturnEntryState s = state();
    s.payModes = list;
    // An edited return hands in the id of its stored pay mode as well; a new return has none to
    // give.
    s.selectedPayMode = payModeAfterDelivery(list, s.selectedPayMode, s.payModeChosen,
                                             setup_.returnToEdit ? std::optional(setup_.returnToEdit->paymentModeId)
                                                                 : std::nullopt);
    emitState(std::move(s));
}

void SaleReturnEntryCubit::onGeneralParties(const QList<parties::Party>& list) {
    emitState(vouchers::withMember(state(), &SaleReturnEntryState::generalCustomer, parties::generalCustomerOf(list)));
}

void SaleReturnEntryCubit::followCustomer() {
    const QString id = state().customer ? state().customer->id : QString();
    // Callers may call this after any change: the same customer keeps the running watch, and only
    // another id, or none, ends it.
    if (id == followedCustomerId_) return;
    followedCustomerId_ = id;
    customerWatch_.cancel();
    if (id.isEmpty()) return;
    customerWatch_ = services_.parties.watchPartyWithBalance(id, [this, id](const std::optional<parties::Party>& p) {
        // An answer for a customer who has been replaced meanwhile is dropped, and so is an empty
        // one; the state keeps the customer it has.
        if (!p || !state().customer || state().customer->id != id) return;
        SaleReturnEntryState s = state();
        s.customer = *p;
        s.customerBalance = computeCustomerBalance(*p);
        emitState(std::move(s));
    });
}

double SaleReturnEntryCubit::computeCustomerBalance(const parties::Party& party) const {
    const double b = vouchers::partyBalance(party);
    // Takes the stored return's own effect out of the balance, so the form shows what was owed
    // before it. A balance of 700 after a return of 500 with 200 paid gives 700 − (200 − 500) =
    // 1000. Another customer's balance is left as it is.
    if (stored_ && stored_->customerId == party.id) return b - (stored_->totalPaid.value_or(0) - stored_->totalAmount);
    return b;
}

// Found by its content key, not by its displayed name; there is none until a delivered list holds
// it.
std::optional<settings::PayMode> SaleReturnEntryCubit::duePayMode() const {
    for (const settings::PayMode& p : state().payModes)
        if (p.contentKey == QStringLiteral("due")) return p;
    return std::nullopt;
}

void SaleReturnEntryCubit::updateReturnForm(std::optional<double> paidAmount, std::optional<qint64> returnDate,
                                            std::optional<settings::PayMode> payMode, std::optional<QString> note) {
    changePayment(paidAmount, returnDate, payMode, note, duePayMode());
}

void SaleReturnEntryCubit::setAdditionalChargeAmount(int index, double amount) { setChargeAmountAt(index, amount); }

void SaleReturnEntryCubit::markSaleReturnSubmitted() {
    emitState(vouchers::withMember(state(), &SaleReturnEntryState::submitted, true));
}

void SaleReturnEntryCubit::toggleSendSms() {
    SaleReturnEntryState s = state();
    s.message.clear();
    // Switching off needs no question to the service, and without a service the switch stays off.
    if (s.sendSms || !services_.sms) {
        s.sendSms = false;
        emitState(std::move(s));
        return;
    }
    // This state still has the SMS switched off; the flag turns true only once the service has
    // answered with a balance above 0.
    emitState(std::move(s));
    core::thenOn(services_.sms->smsBalance(setup_.businessId), this, [this](QFuture<int> balance) {
        int left = 0;
        try {
            // result() throws the failure of the request again, which is how an offline client is
            // told apart from other errors.
            left = balance.result();
        } catch (const core::NetworkFailure& failure) {
            return fail(uikit::tr2(failure.type() == core::NetworkExceptionType::offlineClient ? texts::noInternet
                                                                                            : texts::somethingWentWrong));
        } catch (...) {
            return fail(uikit::tr2(texts::somethingWentWrong));
        }
        if (left <= 0) return fail(uikit::tr2(texts::noSmsLeft));
        emitState(vouchers::withMember(state(), &SaleReturnEntryState::sendSms, true));
    });
}

void SaleReturnEntryCubit::setAttachmentImage(const QString& path) {
    emitState(vouchers::withMember(state(), &SaleReturnEntryState::attachmentImage, path));
}

void SaleReturnEntryCubit::setWithInvoice(bool withInvoice) {
    // The mode is frozen once the return has a line.
    if (!state().currentLines().empty()) return;
    emitState(vouchers::withMember(state(), &SaleReturnEntryState::withInvoice, withInvoice));
}

void SaleReturnEntryCubit::chooseSaleInvoice(const sales::Sale& chosen) {
    // A copy: the caller's sale may live in the state this replaces.
    const sales::Sale sale = chosen;
    SaleReturnEntryState s = state();
    s.selectedSale = sale;
    s.saleLines.clear();
    s.selectedSaleLine.reset();
    // With a line open for editing, its values and serials stay in the editor; editWithSale passes
    // through here on its way to filling them.
    if (!s.editingLine) resetEditorFields(s);
    emitState(std::move(s));
    const QString saleId = sale.id;
    soldLinesWatch_ = services_.returns.watchReturnableSoldLines(saleId, [this, saleId](const std::vector<sales::SaleLine>& lines) {
        // Answers that belong to an invoice chosen earlier are dropped.
        if (!state().selectedSale || state().selectedSale->id != saleId) return;
        SaleReturnEntryState next = state();
        // A return line needs a product: service lines are not offered.
        next.saleLines.clear();
        for (const sales::SaleLine& l : lines)
            if (l.productId && !l.productId->isEmpty()) next.saleLines.push_back(l);
        // The chosen sold line is replaced by its newly delivered row. If the list no longer holds
        // it, the earlier row stays chosen.
        if (next.selectedSaleLine)
            for (const sales::SaleLine& l : next.saleLines)
                if (l.id == next.selectedSaleLine->id) next.selectedSaleLine = l;
        emitState(std::move(next));
    });
}

void SaleReturnEntryCubit::chooseSoldLine(const sales::SaleLine& chosen) {
    const sales::SaleLine line = chosen;
    SaleReturnEntryState s = state();
    // Picked serials belong to one sold line: they survive choosing the same line again, but not a
    // change to another.
    if (!s.selectedSaleLine || s.selectedSaleLine->id != line.id) s.returnSerials.clear();
    s.selectedSaleLine = line;
    fillFieldsFrom(s, line, &sales::SaleLine::discount);
    emitState(std::move(s));
    // The units have to be listed before selectListedUnit can find the sold one among them. Both
    // calls emit, hence the new copy of the state after them.
    loadSoldLineUnits(line);
    selectListedUnit(line.unitId.value_or(QString()));
    SaleReturnEntryState next = state();
    next.soldUnit = next.selectedUnit;
    // Uses the rate of the unit as it is listed, which can differ from the copy stored in the sold
    // line: a price of 10 at rate 12 gives a base of 120.
    next.linePriceBase = line.price * books::conversionRateOf(next.selectedUnit);
    emitState(std::move(next));
}

void SaleReturnEntryCubit::selectListedUnit(const QString& unitId) {
    // An id that is not in the list leaves the selected unit as it was.
    for (const catalogue::Unit& u : state().units)
        if (u.id == unitId) {
            emitState(vouchers::withMember(state(), &SaleReturnEntryState::selectedUnit, u));
            return;
        }
}

void SaleReturnEntryCubit::changeLineUnit(const catalogue::Unit& chosen) {
    const catalogue::Unit unit = chosen;
    SaleReturnEntryState s = state();
    s.selectedUnit = unit;
    // Worked out from the base price, not from the price shown, so switching units back and forth
    // adds no drift: a base of 120 gives 10 at rate 12 and 120 again at rate 1. The quantity is
    // not converted.
    s.linePrice = s.linePriceBase / books::conversionRateOf(unit);
    // The price has to be set first, because the subtotal is taken from it. No discount was typed
    // here, so only the changed subtotal is reported.
    const DiscountPair d = recomputeLineDiscount({s.lineDiscountPercentage, s.lineDiscountAmount},
                                                 lineEditorSubTotal(s), std::nullopt, true, std::nullopt);
    s.lineDiscountPercentage = d.percent;
    s.lineDiscountAmount = d.amount;
    emitState(std::move(s));
}

void SaleReturnEntryCubit::updateLineFields(const LineFieldsChange& change) {
    SaleReturnEntryState s = state();
    if (change.quantity) s.quantity = *change.quantity;
    if (change.vat) s.lineVatPercentage = *change.vat;
    // A typed price also moves the base, so a later change of unit starts from it: 9 typed at rate
    // 12 makes the base 108.
    if (change.price) {
        s.linePrice = *change.price;
        s.linePriceBase = *change.price * books::conversionRateOf(s.selectedUnit);
    }
    // Comes after quantity and price, since the subtotal it receives has to hold the new values.
    const DiscountPair d =
        recomputeLineDiscount({s.lineDiscountPercentage, s.lineDiscountAmount}, lineEditorSubTotal(s),
                              change.discountPercentage, change.quantity || change.price, change.discountAmount);
    s.lineDiscountPercentage = d.percent;
    s.lineDiscountAmount = d.amount;
    emitState(std::move(s));
}

bool SaleReturnEntryCubit::addEditorLine() {
    const SaleReturnEntryState& s = state();
    // The serials stay empty here; addInvoiceLine then takes the ones picked into the state.
    const ReturnLineInput input{.quantity = s.quantity,
                                .price = s.linePrice,
                                .discountAmount = s.lineDiscountAmount,
                                .vat = s.lineVatPercentage,
                                .serials = {},
                                .discountPercentage = s.lineDiscountPercentage};
    const catalogue::Unit unit = s.selectedUnit.value_or(catalogue::Unit{});
    return s.withInvoice ? addInvoiceLine(input, unit) : addQuickLine(unit, input);
}

void SaleReturnEntryCubit::loadSoldLineUnits(const sales::SaleLine& line) {
    // The product's own unit: the sold unit at rate 1, or the product's unit.
    const QString base = line.product ? line.product->unitId : line.unitId.value_or(QString());
    std::optional<catalogue::Unit> own = line.product && line.product->unit ? line.product->unit : line.unit;
    // An own unit that is not the base is dropped, and the sold unit becomes the fallback instead.
    if (own && own->id != base) own.reset();
    loadUnitOptions(base, own ? own : line.unit);
    // The sold unit is offered even when no conversion names it.
    if (line.unit && std::none_of(state().units.begin(), state().units.end(),
                                  [&](const catalogue::Unit& u) { return u.id == line.unit->id; })) {
        // Read again after loadUnitOptions has emitted; a copy taken earlier would bring back the
        // old unit list.
        SaleReturnEntryState next = state();
        next.units.push_back(*line.unit);
        emitState(std::move(next));
    }
}

bool SaleReturnEntryCubit::addInvoiceLine(const ReturnLineInput& input, const catalogue::Unit& unit) {
    // st and sold refer into the current state. They are used until the last step, so nothing may
    // emit before the final emitState except a refusal, which returns at once.
    const SaleReturnEntryState& st = state();
    if (!st.selectedSaleLine || !st.selectedSale) return false;
    const sales::SaleLine& sold = *st.selectedSaleLine;
    // The id of the line being edited, so that it counts neither as its own duplicate nor against
    // its own limit.
    const std::optional<QString> editedId =
        st.editingLine ? std::optional(lineId(*st.editingLine)) : std::nullopt;
    if (input.quantity <= 0) return fail(uikit::tr2(texts::quantityNotAboveZero)), false;
    if (input.price <= 0) return fail(uikit::tr2(texts::priceNotAboveZero)), false;
    const std::vector<ReturnLine> current = st.currentLines();
    if (soldLineAlreadyAdded(current, sold.id, editedId)) return fail(uikit::tr2(texts::productAlreadyAdded)), false;
    // The lines stored with an edited return go into the limit beside the current ones; a new
    // return has none.
    const std::vector<ReturnLine> stored =
        setup_.returnToEdit ? setup_.returnToEdit->lines.value_or(std::vector<ReturnLine>{}) : std::vector<ReturnLine>{};
    // The rate tells how many of the chosen unit make one own unit: 24 at rate 12 are compared
    // with the limit as 2.
    const double rate = books::conversionRateOf(unit);
    // A tolerance of a millionth of an own unit: the limits come out of divisions.
    if (input.quantity / rate > returnLimitInOwnUnits(sold, current, stored, editedId) + 1e-6)
        return fail(uikit::tr2(texts::quantityAboveSold)), false;
    // The sold price per own unit, shown in the chosen unit.
    const double soldRate = books::conversionRateOf(sold.unit);
    // The ceiling is rounded to two places before the comparison. Sold at 100 in a unit of rate 1
    // and returned in one of rate 12, the ceiling is 8.33, so 8.34 is refused.
    if (input.price > uikit::roundHalfAwayFromZero(sold.price * soldRate / rate, 2))
        return fail(uikit::tr2(texts::priceAboveSold)), false;
    // Serials handed in by the caller go before those picked in the editor.
    std::vector<SaleReturnProductSerial> serials = input.serials.empty() ? st.returnSerials : input.serials;
    if (auto problem = validateSaleReturnLineSerials(sold, serials.size(), input.quantity))
        return fail(*problem), false;

    SaleReturnLine line;
    // Starting from the edited line keeps its id, by which replaceEditingLine finds its place.
    if (st.editingLine)
        if (const auto* edited = std::get_if<SaleReturnLine>(&*st.editingLine)) line = *edited;
    fillLineFromInput(line, st.editingLine.has_value(), input, unit, setup_);
    line.purchasePrice = sold.purchasePrice;
    // Needs a sold line with a product id; chooseSaleInvoice leaves the others out of the list it
    // offers.
    line.productId = *sold.productId;
    line.product = sold.product;
    line.saleDetailsId = sold.id;
    line.invoiceNo = st.selectedSale->invoiceNo;
    line.saleId = st.selectedSale->id;
    // The sold line travels with the return line, because editWithSale chooses it again from here.
    line.saleDetails = sold;
    if (!serials.empty()) line.productSerials = serials;

    SaleReturnEntryState s = state();
    stageLine(s, s.invoiceLines, line, st.editingLine.has_value());
    s.selectedSaleLine.reset();
    // The invoice's customer becomes the customer of the return, replacing one that was chosen
    // before.
    if (st.selectedSale->customer) {
        s.customer = *st.selectedSale->customer;
        s.customerBalance = computeCustomerBalance(*s.customer);
    }
    emitState(std::move(s));
    // The customer with its balance as it is now.
    followCustomer();
    return true;
}

double SaleReturnEntryCubit::chooseReturnProduct(const products::Product& chosen) {
    const products::Product product = chosen;
    // A failed read does not stop the choice: the product's own price becomes the reference, and
    // the failure text is shown.
    const auto prices = services_.returns.lastPurchasePrices(setup_.businessId, product);
    SaleReturnEntryState s = state();
    s.selectedProduct = product;
    s.referencePrice = prices.ok() ? prices.value().mrpPrice : product.mrpPrice;
    if (!prices.ok()) s.message = prices.failureText();
    s.selectedUnit = product.unit;
    s.soldUnit = product.unit;
    // The reference price is per own unit, so the editor shows it divided by the rate: 120 at rate
    // 12 becomes 10. The undivided price stays as the base.
    s.linePrice = s.referencePrice / books::conversionRateOf(product.unit);
    s.linePriceBase = s.referencePrice;
    s.lineDiscountAmount = product.discountAmount;
    s.lineDiscountPercentage = product.discountPercentage;
    s.lineVatPercentage = product.vat;
    // Taken out before the state is moved away by the emit.
    const double price = s.referencePrice;
    emitState(std::move(s));
    return price;
}

bool SaleReturnEntryCubit::addQuickLine(const catalogue::Unit& unit, const ReturnLineInput& input) {
    const SaleReturnEntryState& st = state();
    if (!st.selectedProduct) return false;
    const products::Product product = *st.selectedProduct;
    const double rate = books::conversionRateOf(unit);
    if (input.quantity <= 0) return fail(uikit::tr2(texts::quantityNotAboveZero)), false;
    if (input.price <= 0) return fail(uikit::tr2(texts::priceNotAboveZero)), false;
    const std::optional<parties::Party> general = st.generalCustomer;
    // A product without any price gives nothing to compare with.
    if (st.referencePrice > 0 && input.price > uikit::roundHalfAwayFromZero(st.referencePrice / rate, 2))
        return fail(uikit::tr2(texts::priceAboveSold)), false;
    // A return needs a customer; the general one stands in when nobody was chosen, so one of the
    // two has to be there.
    if (!general && !st.customer) return fail(uikit::tr2(texts::generalCustomerNotFound)), false;
    QuickSaleReturnLine line;
    // Null for a new line and also when the open line came from an invoice; the input is then
    // added as a new quick line.
    const auto* edited = st.editingLine ? std::get_if<QuickSaleReturnLine>(&*st.editingLine) : nullptr;
    if (edited) line = *edited;
    fillLineFromInput(line, edited != nullptr, input, unit, setup_);
    line.purchasePrice = product.purchasePrice;
    line.productId = product.id;
    line.product = product;
    SaleReturnEntryState s = state();
    stageLine(s, s.quickLines, line, edited != nullptr);
    // Closing the editor does not clear these two. Without a product, another call returns false
    // until one is chosen again.
    s.selectedProduct.reset();
    s.referencePrice = 0;
    // The check further up guarantees that the general customer exists when no other is set.
    if (!s.customer) {
        s.customer = general;
        s.customerBalance = computeCustomerBalance(*general);
    }
    emitState(std::move(s));
    // Comes after the emit, since it reads the customer from the current state.
    followCustomer();
    return true;
}

void SaleReturnEntryCubit::openReturnLineForEdit(const ReturnLine& opened) {
    const ReturnLine line = opened;
    SaleReturnEntryState s = state();
    s.editingLine = line;
    // Stops the sale read of a line opened before, whose answer would otherwise arrive in this
    // line's editor.
    editedSaleRead_.cancel();
    std::optional<sales::Sale> sale;
    const auto* invoiceLine = std::get_if<SaleReturnLine>(&line);
    if (invoiceLine) {
        for (const sales::Sale& candidate : s.sales)
            if (candidate.id == invoiceLine->saleId) sale = candidate;
        s.returnSerials = invoiceLine->productSerials.value_or(std::vector<SaleReturnProductSerial>{});
    }
    emitState(std::move(s));
    if (const auto* q = std::get_if<QuickSaleReturnLine>(&line); q && q->product) {
        // Fills the editor with the product's prices and discounts first; editWithSale then puts
        // the line's own values over them.
        chooseReturnProduct(*q->product);
        loadUnitOptions(q->product->unitId, q->product->unit ? q->product->unit : q->unit);
    }
    // Quick lines need no sale, and an invoice line whose sale is on the picker's page needs no
    // read.
    if (!invoiceLine || sale) return editWithSale(line, sale);
    // The picker's page need not hold the line's sale: it is read first.
    const QString id = lineId(line);
    editedSaleRead_ = services_.returns.readSaleForReturn(
        setup_.businessId, invoiceLine->saleId, [this, line, id](const std::optional<sales::Sale>& read) {
            // While the sale was read, the line may have been closed or another one opened; the
            // answer is then ignored.
            if (!state().editingLine || lineId(*state().editingLine) != id) return;
            editWithSale(line, read);
        });
}

void SaleReturnEntryCubit::editWithSale(const ReturnLine& line, const std::optional<sales::Sale>& sale) {
    // The editor shows the line's own values over those of its product or sold line.
    const auto fillFromLine = [this, line] {
        SaleReturnEntryState filled = state();
        fillFieldsFromLine(filled, baseOf(line));
        emitState(std::move(filled));
        selectListedUnit(baseOf(line).unitId);
    };
    // Reached by quick lines and by an invoice line whose sale was not found: the editor then
    // shows the line's values without a chosen invoice.
    if (!sale) return fillFromLine();
    // std::get throws for a quick line, so a sale may be passed only together with an invoice
    // line.
    const std::optional<sales::SaleLine> soldLine = std::get<SaleReturnLine>(line).saleDetails;
    // The sold line's lines are read again: what they allow now counts this line's stored quantity.
    chooseSaleInvoice(*sale);
    // Set after chooseSaleInvoice, which clears the chosen sold line. The state is read again
    // because that call has emitted.
    SaleReturnEntryState next = state();
    next.selectedSaleLine = soldLine;
    next.returnSerials = std::get<SaleReturnLine>(line).productSerials.value_or(std::vector<SaleReturnProductSerial>{});
    emitState(std::move(next));
    // Lists the units before fillFromLine selects the line's unit among them.
    if (soldLine) loadSoldLineUnits(*soldLine);
    fillFromLine();
}

std::optional<QString> SaleReturnEntryCubit::validateSerialNumber(const QString& text) const {
    const SaleReturnEntryState& s = state();
    // Stands in for the sold serials when no sold line is chosen or it has none, so the check
    // always has a list to compare with.
    const std::vector<sales::SaleProductSerial> none;
    const auto& sold = s.selectedSaleLine && s.selectedSaleLine->productSerials ? *s.selectedSaleLine->productSerials : none;
    return vouchers::serialPickProblem(text.trimmed(), s.returnSerials, sold,
                                       {texts::serialRequired, texts::serialAlreadyChosen, texts::serialNotSold});
}

std::optional<QString> SaleReturnEntryCubit::addReturnSerial(const QString& text) {
    // The refusal text goes back to the caller without touching the state; nullopt means the
    // serial was added. Both steps trim the text, so the number stored is the one checked.
    if (auto refused = validateSerialNumber(text)) return refused;
    SaleReturnEntryState s = state();
    s.returnSerials.push_back(vouchers::newSerialRow<SaleReturnProductSerial>(
        setup_.businessId, setup_.userId, now(), text.trimmed(), s.selectedSaleLine->productId.value_or(QString())));
    emitState(std::move(s));
    return std::nullopt;
}

void SaleReturnEntryCubit::removeReturnSerial(const QString& serialNo) {
    SaleReturnEntryState s = state();
    std::erase_if(s.returnSerials, [&](const SaleReturnProductSerial& r) { return r.serialNo == serialNo; });
    emitState(std::move(s));
}

void SaleReturnEntryCubit::removeSaleReturnLine(const ReturnLine& removed) {
    const ReturnLine line = removed;
    SaleReturnEntryState s = state();
    if (const auto* l = std::get_if<SaleReturnLine>(&line)) {
        // The whole line is compared, not only its id: a line that differs in any member from the
        // listed one removes nothing.
        const auto it = std::find(s.invoiceLines.begin(), s.invoiceLines.end(), *l);
        if (it != s.invoiceLines.end()) s.invoiceLines.erase(it);
    } else {
        const auto& q = std::get<QuickSaleReturnLine>(line);
        const auto it = std::find(s.quickLines.begin(), s.quickLines.end(), q);
        if (it != s.quickLines.end()) s.quickLines.erase(it);
    }
    // An open line that is removed must not stay open, or the editor's values would later look for
    // its id in the list and be lost.
    if (s.editingLine && lineId(*s.editingLine) == lineId(line)) s.editingLine.reset();
    emitState(std::move(s));
}

SaveCheck SaleReturnEntryCubit::saveChecks() const {
    const SaleReturnEntryState& s = state();
    // The amount checked is the total computed from the current state, while the saved payment
    // comes from loading the return.
    return runSaveChecks({.customer = s.customer,
                          .invoiceAmount = saleReturnTotal(s),
                          .paidAmount = s.paidAmount,
                          .payMode = s.selectedPayMode,
                          .isEditing = s.isEditing,
                          .savedPaidAmount = s.savedPaidAmount,
                          .savedPayModeId = s.savedPayModeId,
                          .creditLimitSetting = setup_.creditLimit});
}

SaleReturnDraft SaleReturnEntryCubit::draftOf(const SaleReturnEntryState& s) const {
    // The same moment is used for the draft's head and for working out the return date.
    const qint64 at = now();
    vouchers::ReturnDraftHead head = vouchers::returnDraftHeadOf(s, setup_.businessId, setup_.userId, at, attachmentName_);
    head.returnDate = returnDateOnSave(s, at);
    return {head, s.customer,
            s.selectedPayMode, s.currentLines(), s.additionalCharges};
}

QFuture<void> SaleReturnEntryCubit::saveSaleReturn() {
    // A press while a save runs, or after one has written the return (the page closes), does nothing.
    return pressSave(texts::noWriteAccess, texts::somethingWentWrong);
}

void SaleReturnEntryCubit::writeAndFinish(const std::shared_ptr<QPromise<void>>& done, bool imageChanged) {
    // When this yields false the method ends here, with neither an SMS nor the success state.
    if (!keepWritten(writeReturn(services_.returns, draftOf(state())), done, imageChanged, false)) return;
    // With an SMS to send, finish runs in its callback, so the save counts as running until the
    // SMS has been answered.
    if (state().sendSms && services_.sms && state().customer)
        return notifySaleReturnSms(*state().customer, *stored_, [this, done] { finish(done); });
    finish(done);
}

void SaleReturnEntryCubit::notifySaleReturnSms(const parties::Party& customer, const SaleReturn& saleReturn,
                                               std::function<void()> then) {
    core::thenOn(services_.sms->sendSaleReturnSms(setup_.businessId, setup_.userId, customer, saleReturn), this,
                 [this, then](QFuture<bool> sent) {
                     const bool ok = vouchers::smsAccepted(sent);
                     SaleReturnEntryState s = state();
                     // A failed SMS shows as a failure for one state; then() runs in both cases,
                     // and the success of the stored return follows.
                     s.status = ok ? s.status : SaleReturnEntryStatus::failure;
                     s.message = uikit::tr2(ok ? texts::smsSent : texts::somethingWentWrong);
                     emitState(std::move(s));
                     then();
                 });
}

void SaleReturnEntryCubit::saleReturnEntrySucceeded(const QString& message) {
    SaleReturnEntryState s = state();
    s.status = SaleReturnEntryStatus::success;
    s.isEditing = false;
    s.message = message;
    emitState(std::move(s));
}

void SaleReturnEntryCubit::finish(const std::shared_ptr<QPromise<void>>& done) {
    // The text depends on the setup, not on isEditing in the state, which saleReturnEntrySucceeded
    // resets.
    saleReturnEntrySucceeded(uikit::tr2(setup_.returnToEdit ? texts::saleReturnUpdated : texts::saleReturnAdded));
    saving_ = false;
    // Comes last, so whoever waits for the save finds the success state out and saving_ cleared.
    done->finish();
}

}  // namespace returns
