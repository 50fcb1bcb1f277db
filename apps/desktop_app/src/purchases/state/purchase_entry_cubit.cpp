/*
 * Holds the purchase entry form, for a new purchase or a stored one being edited, as one state
 * value that is copied, changed and published whole. The feeds' answers and the user's input both
 * take that path, so a copy must be taken from state() after the latest publish or it would undo
 * that one. A line is built in separate editor fields, then checked and moved into the lines.
 * Saving refuses bad input first, stores a changed image, writes the purchase with its ledger
 * transaction and stock rows, and last hands the purchase on and may send an SMS. Closing makes
 * later publishes do nothing.
 */
#include "purchases/state/purchase_entry_cubit.h"

#include "uikit/file_picking.h"
#include "purchases/state/purchase_entry_summary.h"

#include "core/foundation/future_steps.h"
#include "purchases/state/purchase_entry_texts.h"
#include "purchases/state/purchase_line_rules.h"

#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "vouchers/state/voucher_charges.h"
#include "vouchers/state/voucher_line_rules.h"
#include "vouchers/state/voucher_party_rules.h"
#include "vouchers/state/voucher_pay_mode.h"
#include "vouchers/state/voucher_save_steps.h"
#include "vouchers/state/voucher_sms.h"
#include "vouchers/state/voucher_status.h"
#include "vouchers/state/voucher_units.h"

#include <QDate>

#include <algorithm>

namespace purchases {

namespace {

// A pay mode without a content key matches no key, so callers need no check of their own.
bool hasKey(const settings::PayMode& mode, const char* key) {
    return mode.contentKey && *mode.contentKey == QLatin1String(key);
}

// The product's own unit is the base that other units convert from, so its rate is forced to 1.
// The id is filled from the product when the unit did not come with it: setPurchaseLinePrices
// compares the editor unit's id with the product's unitId and would otherwise apply a conversion
// to the own unit.
catalogue::Unit ownUnitOf(const products::Product& product) {
    catalogue::Unit unit = product.unit.value_or(catalogue::Unit{});
    if (unit.id.isEmpty()) unit.id = product.unitId;
    unit.conversionRate = 1;
    return unit;
}

// The "dd/MM/yyyy" days of two dates, as the date fields show them.
QDate dayOf(qint64 millis) { return QDateTime::fromMSecsSinceEpoch(millis).date(); }

}  // namespace

// The editor's gross before any discount. Both directions of recomputePurchaseLineDiscount start
// from this rounded value, so percentage and amount agree with what is shown.
double PurchaseEntryState::purchaseLineEditorAmount() const {
    return uikit::roundHalfAwayFromZero(vouchers::lineGross(editorPrice, editorQuantity), decimalPlaces);
}

// The snapshot a save works from. The attachment comes as an argument because the state holds the
// path of the picture, while the purchase stores a name that may be known only after the file is
// stored.
PurchaseEntryFigures PurchaseEntryState::figures(const QString& attachmentName) const {
    PurchaseEntryFigures f;
    f.billNo = billNo;
    f.billDate = date;
    f.paidAmount = paidAmount;
    f.discountAmount = discountAmount;
    f.discountPercentage = discountPercentage;
    f.supplier = supplier;
    f.payMode = payMode;
    f.note = note;
    f.attachment = attachmentName;
    f.lines = lines;
    f.charges = charges;
    return f;
}

// A party without a type is not general, even with the general mobile.
bool isGeneralSupplier(const parties::Party& party) {
    return party.partyType.has_value() && vouchers::hasGeneralMobile(party);
}

// Narrower than isGeneralSupplier: a general party of another type can be chosen by hand, but this
// test decides which one is filled in by default.
bool isDefaultSupplier(const parties::Party& party) {
    return isGeneralSupplier(party) && party.partyType == parties::PartyType::supplier;
}

// No supplier counts as the general one, so the due and advance rules below hold before anyone is
// chosen.
bool isGeneralOrNoSupplier(const PurchaseEntryState& s) { return !s.supplier || isGeneralSupplier(*s.supplier); }

// A due needs a party to owe it to, so saveCheck refuses this case. A payable of 1000 with 900
// paid is refused for the general supplier, and 1000 paid passes.
bool purchaseGeneralSupplierHasDue(const PurchaseEntryState& s) {
    return isGeneralOrNoSupplier(s) && s.dueOrAdvance().kind == Balance::due;
}

// The mirror case: paying 1100 on a payable of 1000 would leave an advance of 100 with nobody in
// particular.
bool purchaseGeneralSupplierAdvance(const PurchaseEntryState& s) {
    return isGeneralOrNoSupplier(s) && s.payableTotal() < s.paidAmount;
}

// A limit of 0 or below means no limit, so such a supplier passes whatever its balance.
bool exceedsCreditLimit(double limit, double partyBalance, double newDue) {
    return limit > 0 && vouchers::crossesCreditLimit(limit, partyBalance, newDue);
}

// The purchase leaves a due that takes a chosen supplier past its credit limit.
bool purchaseExceedsCreditLimit(const PurchaseEntryState& s) {
    // Settled and overpaid bills stop here, so the difference passed on below is above 0: 1000
    // payable with 400 paid gives a new due of 600.
    if (!s.supplier || s.dueOrAdvance().kind != Balance::due) return false;
    return exceedsCreditLimit(s.supplier->creditLimit, vouchers::partyBalance(*s.supplier),
                              s.payableTotal() - s.paidAmount);
}

// The base starts with a blank state; initPurchaseEntryCubit then replaces it, which needs
// services_ and setup_ already in place.
PurchaseEntryCubit::PurchaseEntryCubit(PurchaseEntryServices services, PurchaseEntrySetup setup, QObject* parent)
    : core::Cubit<PurchaseEntryState>(PurchaseEntryState{}, parent),
      services_(services),
      setup_(std::move(setup)) {
    initPurchaseEntryCubit();
}

// The order matters: the basic state is published before the watches start, because their
// callbacks build on state() and an earlier answer would be overwritten. The stored purchase is
// laid over it afterwards, on a fresh copy that keeps what the feeds may have brought by then.
void PurchaseEntryCubit::initPurchaseEntryCubit() {
    // Must come before the first use of the clock: the new entry's date, the charge rows and the
    // save all call setup_.now.
    if (!setup_.now) setup_.now = [] { return uikit::nowEpochMillis(); };
    PurchaseEntryState s;
    s.decimalPlaces = setup_.decimalPlaces;
    if (setup_.entry) {
        s.billNo = setup_.entry->billNo;
        s.date = setup_.entry->billDate;
        // The stored charges go in before the charge feed is watched, so mergePurchaseCharges
        // works on them and not on an empty list.
        if (setup_.entry->charges) s.charges = *setup_.entry->charges;
    } else {
        s.billNo = vouchers::newVoucherNo(setup_.userId);
        s.date = setup_.now();
        // Kept so that writePurchase can tell an untouched date from a chosen one. It is set for a
        // new entry alone, as an edited one keeps its bill date.
        openedDate_ = s.date;
    }
    publish(std::move(s));
    startWatches();
    loadExistingPurchase();
    publish(vouchers::withMember(state(), &PurchaseEntryState::status, PurchaseEntryStatus::initial));
}

PurchaseEntryCubit::~PurchaseEntryCubit() { closePurchaseEntry(); }

// The flag goes up before the cancelling, so a callback that still gets through finds publish
// closed. The callbacks capture this, which is why the destructor runs the same steps.
void PurchaseEntryCubit::closePurchaseEntry() {
    closed_ = true;
    for (core::Subscription* s : {&generalParties_, &supplierWatch_, &charges_, &business_, &payModes_, &billNumbers_,
                                  &serialNumbers_, &batchWatch_, &unitsWatch_, &productSearch_,
                                  &supplierSearch_, &barcodeRead_})
        s->cancel();
    smsSwitch_.turnOff();
}

// The one gate to emitState. It takes a complete state, so whatever the caller's copy lacks is
// lost.
void PurchaseEntryCubit::publish(PurchaseEntryState next) {
    if (closed_) return;
    emitState(std::move(next));
}

// The running number makes two warnings with the same text differ, so a repeated refusal still
// changes the state.
void PurchaseEntryCubit::warn(const QString& text) {
    PurchaseEntryState s = state();
    s.warning = {text, ++warnings_};
    publish(std::move(s));
}

void PurchaseEntryCubit::purchaseEntryFailed(const QString& message) {
    publish(vouchers::withStatus(state(), PurchaseEntryStatus::failure, message));
}

void PurchaseEntryCubit::purchaseEntryReset() { publish(vouchers::withStatus(state(), PurchaseEntryStatus::initial)); }

void PurchaseEntryCubit::startWatches() {
    // A given or an edited supplier is read by id; until it answers the general supplier waits.
    const std::optional<QString> wanted = setup_.fromParty ? std::optional(setup_.fromParty->id)
                                          : setup_.entry    ? std::optional(setup_.entry->supplierId)
                                                            : std::nullopt;
    // The pending flag is raised before the subscription, so an answer that comes during it is
    // taken as the first one. While it is up, selectSupplierFromList only remembers the general
    // supplier and does not choose it.
    if (wanted) {
        supplierPending_ = true;
        followSupplier(*wanted);
    }
    generalParties_ =
        services_.feeds.watchGeneralParties([this](const QList<parties::Party>& p) { selectSupplierFromList(p); });
    // The business profile service is optional; without it the state's business stays as it was
    // built.
    if (services_.businesses)
        business_ = services_.businesses->watchBusinessProfile(setup_.businessId, [this](const accounts::Business& b) {
            publish(vouchers::withMember(state(), &PurchaseEntryState::business, b));
        });
    charges_ =
        services_.feeds.watchCharges([this](const QList<settings::AdditionalCharge>& c) { mergePurchaseCharges(c); });
    payModes_ = services_.feeds.watchPayModes([this](const std::vector<settings::PayMode>& m) { onPayModes(m); });
    billNumbers_ = services_.feeds.watchBillNumbers([this](const QStringList& numbers) {
        // The numbers are those purchaseFormProblem checks the typed bill number against. Without
        // the removal below, saving an edited bill under its unchanged number would be refused.
        // The removal looks for the lower-case form, so the feed's numbers have to be in lower
        // case.
        PurchaseEntryState s = state();
        s.billNumbers = numbers;
        // The edited bill keeps its own number.
        if (setup_.entry) s.billNumbers.removeAll(setup_.entry->billNo.toLower());
        publish(std::move(s));
    });
    serialNumbers_ = services_.feeds.watchSerialNumbers([this](const QStringList& numbers) {
        publish(vouchers::withMember(state(), &PurchaseEntryState::serialNumbers, numbers));
    });
}

// The id is set before the subscription, since onFollowedSupplier compares each answer with it and
// would drop an immediate one. The new subscription takes the place of the previous party's.
void PurchaseEntryCubit::followSupplier(const QString& partyId) {
    followedSupplierId_ = partyId;
    supplierWatch_ = services_.feeds.watchParty(
        partyId, [this, partyId](const std::optional<parties::Party>& party) { onFollowedSupplier(partyId, party); });
}

void PurchaseEntryCubit::onFollowedSupplier(const QString& partyId, const std::optional<parties::Party>& party) {
    // An answer for a party that is no longer followed is ignored, so a slow read cannot bring
    // back a supplier the user has replaced.
    if (closed_ || partyId != followedSupplierId_) return;
    // The first answer to a given or edited supplier chooses that party even when the state has
    // none yet. Later answers refresh it only while it is still the chosen one.
    const bool first = std::exchange(supplierPending_, false);
    PurchaseEntryState s = state();
    const bool chosen = first || (s.supplier && s.supplier->id == partyId);
    if (!chosen) return;
    if (party) {
        // The same party with its new balance.
        s.supplier = *party;
    } else {
        // Gone (or never there): the default rule applies again.
        followedSupplierId_.clear();
        // May be empty when the general list has not answered or holds no default supplier;
        // saveCheck then refuses the save.
        s.supplier = generalSupplier_;
    }
    publish(std::move(s));
}

// Runs at every refresh of the general parties. A followed supplier is left alone, since its own
// watch keeps it current.
void PurchaseEntryCubit::selectSupplierFromList(const QList<parties::Party>& parties) {
    const auto general = std::find_if(parties.begin(), parties.end(), isDefaultSupplier);
    // Remembered even when the method returns early below, because onFollowedSupplier falls back
    // on it when the followed party is gone.
    generalSupplier_ = general != parties.end() ? std::optional(*general) : std::nullopt;
    PurchaseEntryState s = state();
    if (supplierPending_ || (s.supplier && s.supplier->id == followedSupplierId_)) return;
    if (s.supplier) {
        // A general party chosen (by default or by hand) survives a refresh with its new balance.
        const auto same = std::find_if(parties.begin(), parties.end(),
                                       [&](const parties::Party& p) { return p.id == s.supplier->id; });
        if (same != parties.end()) {
            s.supplier = *same;
            publish(std::move(s));
            return;
        }
    }
    // Reached with nobody chosen, or with a chosen general party that has left the list. Without a
    // default supplier in the list this clears the choice.
    s.supplier = generalSupplier_;
    publish(std::move(s));
}

void PurchaseEntryCubit::reloadSuppliers(const std::optional<parties::Party>& created) {
    // A supplier just created is chosen unless the page follows a given or an edited supplier.
    if (!created || setup_.fromParty || setup_.entry) return;
    // Goes through the header update and not straight into the state, so that the new party's
    // balance is followed too.
    updatePurchaseHeader({.supplier = *created});
}

// The previous search is cancelled first, so results for an older text cannot arrive after those
// for the newer one. The cancelling happens even when closed.
void PurchaseEntryCubit::searchProducts(const QString& text, Feed<QList<stock::ProductStockItem>> onData) {
    productSearch_.cancel();
    if (closed_) return;
    productSearch_ = services_.feeds.searchProducts(text, std::move(onData));
}

void PurchaseEntryCubit::searchSuppliers(const QString& text, Feed<QList<parties::Party>> onData) {
    supplierSearch_.cancel();
    if (closed_) return;
    supplierSearch_ = services_.feeds.searchSuppliers(text, std::move(onData));
}

// A mode already chosen is looked up again by id and replaced with its fresh copy, because
// saveCheck reads the balance from it. A mode that has gone is dropped and the default rule below
// applies.
void PurchaseEntryCubit::onPayModes(const std::vector<settings::PayMode>& modes) {
    PurchaseEntryState s = state();
    s.payModes = modes;
    if (s.payMode) {
        const auto same =
            std::find_if(modes.begin(), modes.end(), [&](const settings::PayMode& m) { return m.id == s.payMode->id; });
        if (same != modes.end()) {
            s.payMode = *same;
            publish(std::move(s));
            return;
        }
        s.payMode.reset();
    }
    // An edited purchase takes its stored mode and no substitute: if that mode is not in the list,
    // none is chosen and purchaseFormProblem asks for one. A new purchase starts on the due mode.
    if (setup_.entry) {
        const auto stored = std::find_if(modes.begin(), modes.end(), [&](const settings::PayMode& m) {
            return m.id == setup_.entry->paymentModeId;
        });
        if (stored != modes.end()) s.payMode = *stored;
    } else if (!modes.empty()) {
        s.payMode = settings::findDuePayMode(modes);
    }
    publish(std::move(s));
}

// Works on the charges already in the state, so amounts typed before a refresh of the masters are
// not thrown away. The ids and the time are for the rows it has to create.
void PurchaseEntryCubit::mergePurchaseCharges(const QList<settings::AdditionalCharge>& masters) {
    PurchaseEntryState s = state();
    vouchers::addMissingCharges(s.charges, masters, {setup_.businessId, setup_.userId}, setup_.now());
    publish(std::move(s));
}

// Used both to fill the form and to decide at save whether the picture changed. The two must give
// the same path, or an untouched picture would count as a new one. A new purchase has none.
QString PurchaseEntryCubit::storedAttachmentPath() const {
    if (!setup_.entry) return QString();
    return vouchers::storedImagePath(services_.attachments, setup_.entry->attachment.value_or(QString()));
}

// Lays the stored purchase over the current state. Missing optional figures become 0 and a missing
// note becomes empty, so the form has no unset values to handle.
void PurchaseEntryCubit::loadExistingPurchase() {
    if (!setup_.entry) return;
    const Purchase& entry = *setup_.entry;
    // The stored name stays outside the state: savePurchase writes it again when the picture is
    // unchanged and needs it to delete the old file when it is not.
    attachmentName_ = entry.attachment.value_or(QString());
    PurchaseEntryState s = state();
    const std::vector<PurchaseLine> lines = entry.lines.value_or(std::vector<PurchaseLine>{});
    // These products are what a barcode scan is checked against, so a product already on the
    // stored purchase cannot be scanned in a second time. A line that carries no product adds
    // nothing.
    for (const PurchaseLine& line : lines)
        if (line.product) s.cartProducts.push_back(*line.product);
    s.lines = sortPurchaseLinesForPrint(lines);
    s.discountPercentage = entry.discountPercentage.value_or(0);
    s.discountAmount = entry.discountAmount.value_or(0);
    s.paidAmount = entry.totalPaid.value_or(0);
    s.attachmentPath = storedAttachmentPath();
    s.note = entry.note.value_or(QString());
    s.editing = true;
    s.hasChargeList = entry.charges.has_value();
    // A bill of 1000 with 400 paid gives a stored due of 600. The stored paid amount and pay mode
    // are kept beside it because saveCheck gives that payment back before it compares the balance.
    s.storedDue = entry.totalBill - entry.totalPaid.value_or(0);
    s.storedPaid = entry.totalPaid.value_or(0);
    s.storedPayModeId = entry.paymentModeId;
    // Shows the supplier that came with the entry until its watch answers. Without one, the
    // supplier already in the state stays.
    if (entry.supplier) s.supplier = entry.supplier;
    publish(std::move(s));
}

// Applies the fields that are set and leaves the others. The discount goes first, on the subtotal
// of the current lines, and the supplier's watch is changed only after the publish.
void PurchaseEntryCubit::updatePurchaseHeader(const PurchaseHeaderChange& change) {
    PurchaseEntryState s = state();
    const double subtotal = s.linesSubtotal();
    // Percentage and amount are kept in step, and the one given decides; with both given the
    // percentage wins. On a subtotal of 2000, typing 5 percent gives 100, and typing 100 gives 5
    // percent.
    if (change.discountPercentage) {
        if (subtotal > 0) {
            s.discountPercentage = *change.discountPercentage;
            s.discountAmount = uikit::percentAmountOf(subtotal, *change.discountPercentage);
        } else {
            s.discountPercentage = 0;
        }
    } else if (change.discountAmount) {
        if (subtotal > 0) {
            s.discountAmount = *change.discountAmount;
            s.discountPercentage = uikit::percentOfAmount(subtotal, *change.discountAmount);
        } else {
            s.discountAmount = 0;
        }
    }
    if (change.payMode) s.payMode = change.payMode;
    // Handled after change.payMode, so the rule judges the mode just chosen. It may answer with
    // the cash or the due mode to suit the paid amount; an empty answer leaves the mode as it is.
    // Without loaded modes there is nothing to move to.
    if (change.paidAmount) {
        s.paidAmount = *change.paidAmount;
        if (!s.payModes.empty())
            if (auto moved = vouchers::payModeForPaidAmount(
                    *change.paidAmount, s.payMode, [](const settings::PayMode& m) { return hasKey(m, "due"); },
                    [&] { return settings::findCashPayMode(s.payModes); },
                    [&] { return settings::findDuePayMode(s.payModes); }))
                s.payMode = moved;
    }
    if (change.billNo) s.billNo = *change.billNo;
    if (change.date) s.date = *change.date;
    if (change.supplier) s.supplier = change.supplier;
    if (change.note) s.note = *change.note;
    publish(std::move(s));
    if (change.supplier) {
        // A choice made here ends the wait for the given or edited supplier, so refreshes of the
        // general list count again.
        supplierPending_ = false;
        // The chosen party's balance follows its changes; a general party's comes with the general list.
        if (vouchers::hasGeneralMobile(*change.supplier)) {
            // Clearing the id makes onFollowedSupplier drop a late answer, and lets
            // selectSupplierFromList refresh this party.
            followedSupplierId_.clear();
            supplierWatch_.cancel();
        } else if (change.supplier->id != followedSupplierId_) {
            // Skipped for a party that is already followed, which keeps its running watch.
            followSupplier(change.supplier->id);
        }
    }
}

// Publishes only when the amount was accepted, so a refused index or amount causes no state
// change.
void PurchaseEntryCubit::setPurchaseChargeAmount(int index, double amount) {
    PurchaseEntryState s = state();
    if (vouchers::setChargeAmount(s.charges, index, amount)) publish(std::move(s));
}

// The line is found by equality, so it has to match its current content in the state; otherwise
// nothing happens.
void PurchaseEntryCubit::removePurchaseLine(const PurchaseLine& line) {
    PurchaseEntryState s = state();
    const auto at = std::find(s.lines.begin(), s.lines.end(), line);
    if (at == s.lines.end()) return;
    s.lines.erase(at);
    // The cart list holds an entry per added line, so at most one is taken out and a second line
    // of the same product keeps its own. A line without a product is matched by product id.
    if (line.product) {
        const auto product = std::find(s.cartProducts.begin(), s.cartProducts.end(), *line.product);
        if (product != s.cartProducts.end()) s.cartProducts.erase(product);
    } else {
        const auto product = std::find_if(s.cartProducts.begin(), s.cartProducts.end(),
                                          [&](const products::Product& p) { return p.id == line.productId; });
        if (product != s.cartProducts.end()) s.cartProducts.erase(product);
    }
    publish(std::move(s));
}

// Only the path changes here. No file is stored or deleted before the purchase is saved, so
// leaving the form keeps the old image.
void PurchaseEntryCubit::setAttachmentPath(const QString& path) {
    publish(vouchers::withMember(state(), &PurchaseEntryState::attachmentPath, path));
}

// An empty path stands for no picture; the stored file is deleted after a successful save.
void PurchaseEntryCubit::removePurchaseAttachment() { setAttachmentPath(QString()); }

// The old message is published away first, so a failure shows as a change even when its text is
// the same as last time. When the picker throws, the path stays as it was and only the message is
// set.
void PurchaseEntryCubit::pickPurchaseAttachment(const std::function<QString()>& pick) {
    if (!pick) return;
    PurchaseEntryState cleared = state();
    cleared.message.clear();
    publish(std::move(cleared));
    PurchaseEntryState s = state();
    try {
        s.attachmentPath = pick();
    } catch (const uikit::PickException& e) {
        s = state();
        s.message = e.message();
    }
    publish(std::move(s));
}

void PurchaseEntryCubit::togglePurchaseSms() {
    if (closed_) return;
    PurchaseEntryState cleared = state();
    cleared.message.clear();
    publish(std::move(cleared));
    // The switch decides through its two callbacks: one sets the flag in the state, the other
    // reports why it could not be turned on. Offline has its own text; the other refusals are
    // shown as no SMS left.
    vouchers::pressSendSms(
        smsSwitch_, state().sendSms, services_, messages::smsBalanceWatchOf(services_.sms, setup_.businessId), closed_,
        [this](bool on) { publish(vouchers::withMember(state(), &PurchaseEntryState::sendSms, on)); },
        [this](messages::SmsSwitchReport report) {
            purchaseEntryFailed(
                uikit::tr2(report == messages::SmsSwitchReport::offline ? texts::noInternet : texts::noSmsLeft));
        });
}

// ---- The line editor ----

void PurchaseEntryCubit::loadPurchaseProductLine(const std::optional<stock::ProductStockItem>& item) {
    // The previous product's watches end before the form is cleared, so its batches or units
    // cannot land in the next product's editor.
    batchWatch_.cancel();
    unitsWatch_.cancel();
    PurchaseEntryState s = state();
    s.editorItem = {};
    s.editorProduct = {};
    s.editorUnit = {};
    s.editorUnits.clear();
    s.editorDiscount = s.editorDiscountPercentage = 0;
    s.editorBasePrice = s.editorBaseMrp = s.editorSalePrice = s.editorPrice = s.editorMrp = 0;
    // A fresh line starts at 1, since purchaseLineProblem refuses a quantity of 0. With serials
    // the quantity then follows their count.
    s.editorQuantity = 1;
    s.editorBatchOn = false;
    s.editorBatchNo.clear();
    s.editorMfgDate.reset();
    s.editorExpDate.reset();
    s.editorBatchStock.clear();
    s.editorSerials.clear();
    s.editorSerialsOn = false;
    // Without an item this is just the way to empty the editor, as after a line was added.
    if (!item) {
        publish(std::move(s));
        return;
    }
    // The product is read again by id rather than taken from the item, which may carry little more
    // than a name and a barcode. If the read fails, the cleared form is published first and the
    // failure after it, because purchaseEntryFailed builds on the published state.
    const auto stocked = services_.feeds.currentStock(item->item.id);
    if (!stocked.ok()) {
        publish(std::move(s));
        purchaseEntryFailed(stocked.failureText());
        return;
    }
    const products::Product product = stocked.value();
    s.editorItem = *item;
    s.editorProduct = product;
    s.editorUnit = ownUnitOf(product);
    applyLastPurchasePrices(s, product);
    // Published before the batch and unit watches start, since their callbacks copy state() and
    // would otherwise write into the previous form.
    publish(std::move(s));

    loadProductBatchStock(product.id);
    // Only an edited line has a unit to restore. The editing flag must therefore be in the state
    // before this method runs, as editPurchaseLine sees to.
    const std::optional<QString> preselect =
        state().editingLine ? std::optional(state().editedLine.unitId) : std::nullopt;
    const QString unitId = product.unitId;
    unitsWatch_ = services_.feeds.watchUnits(unitId, [this, unitId, preselect](const QList<catalogue::Unit>& units) {
        applyProductUnits(units, unitId, preselect);
    });
    // The reset above has switched the section off, so toggling here opens it. A product with
    // warranty cannot be added without serials.
    if (product.warrantyDays > 0) toggleSerialSection();
}

// A failed read of the last prices is no error: the product's prices are then combined with an
// empty record. Base and shown price start equal because the editor begins in the product's own
// unit.
void PurchaseEntryCubit::applyLastPurchasePrices(PurchaseEntryState& s, const products::Product& product) const {
    const auto last = services_.feeds.lastPrices(product.id);
    const books::LastPurchasePrices prices =
        books::withProductPrices(last.ok() ? last.value() : books::LastPurchasePrices{}, product);
    s.editorBasePrice = s.editorPrice = prices.unitPrice;
    s.editorBaseMrp = s.editorMrp = prices.mrpPrice;
    s.editorSalePrice = prices.salePrice;
}

void PurchaseEntryCubit::loadProductBatchStock(const QString& productId) {
    batchWatch_ = services_.feeds.watchBatchStock(
        productId, [this](const QList<products::BatchStock>& batches) { applyBatchStock(batches); });
}

void PurchaseEntryCubit::applyBatchStock(const QList<products::BatchStock>& batches) {
    PurchaseEntryState s = state();
    s.editorBatchStock = batches;
    // The edited line keeps its own batch number.
    const QString own = s.editedLine.batchNo.value_or(QString());
    // Otherwise purchaseLineProblem would find the line's own number in the stock and call it
    // taken. With batches B1 and B2 in stock, editing the line of B1 leaves B2 as the only number
    // refused.
    if (s.editingLine && !own.isEmpty()) {
        const auto at = std::find_if(s.editorBatchStock.begin(), s.editorBatchStock.end(),
                                     [&](const products::BatchStock& b) { return b.batchNo == own; });
        if (at != s.editorBatchStock.end()) s.editorBatchStock.erase(at);
    }
    publish(std::move(s));
}

void PurchaseEntryCubit::applyProductUnits(const QList<catalogue::Unit>& units, const QString& productUnitId,
                                           const std::optional<QString>& preselect) {
    PurchaseEntryState s = state();
    s.editorUnits = units;
    // For an edited line the unit is replaced by the listed one with the same id, and so is the
    // product's own unit, so the rates are the listed ones. A new line keeps the unit chosen by
    // loadPurchaseProductLine and just receives the list.
    if (!units.isEmpty() && preselect) {
        for (const catalogue::Unit& unit : units) {
            if (unit.id == productUnitId) s.editorProduct.unit = unit;
            if (unit.id == *preselect) s.editorUnit = unit;
        }
    }
    publish(std::move(s));
}

// Works on the caller's copy and publishes nothing. By percentage, the amount follows the gross;
// by amount, the percentage is derived. With neither the percentage mode nor an amount, both stay.
// A gross of 0 or less clears both.
void PurchaseEntryCubit::recomputePurchaseLineDiscount(PurchaseEntryState& s, std::optional<double> percent,
                                                       std::optional<double> amount, bool byPercent) const {
    const double gross = s.purchaseLineEditorAmount();
    if (byPercent) {
        if (gross > 0) {
            // No percentage given means the stored one holds: 10 percent of a gross of 200 is 20,
            // and when the quantity doubles the gross to 400 it becomes 40. A percentage outside 0
            // to 100 gives no discount.
            const double p = percent.value_or(s.editorDiscountPercentage);
            s.editorDiscount = p > 0 && p <= 100 ? p / 100.0 * gross : 0;
            if (percent) s.editorDiscountPercentage = *percent;
        } else {
            s.editorDiscount = s.editorDiscountPercentage = 0;
        }
    } else if (amount) {
        if (gross > 0) {
            // An amount of 50 on a gross of 200 gives 25 percent. An amount outside the gross has
            // no valid percentage, so 0 is shown.
            s.editorDiscountPercentage = *amount > 0 && *amount <= gross ? *amount / gross * 100.0 : 0;
            s.editorDiscount = *amount;
        } else {
            s.editorDiscount = s.editorDiscountPercentage = 0;
        }
    }
}

void PurchaseEntryCubit::setPurchaseLinePrices(PurchaseEntryState& s, std::optional<double> price,
                                               std::optional<double> mrp) const {
    // Prices typed in another unit are kept per the product's own unit too.
    const double factor = s.editorUnit.id != s.editorProduct.unitId ? books::conversionRateOf(s.editorUnit) : 1.0;
    if (price) {
        s.editorPrice = *price;
        s.editorBasePrice = *price * factor;
    }
    if (mrp) {
        s.editorMrp = *mrp;
        s.editorBaseMrp = *mrp * factor;
    }
}

void PurchaseEntryCubit::updatePurchaseLineEditor(const PurchaseLineFieldChange& c) {
    PurchaseEntryState s = state();
    if (c.quantity) s.editorQuantity = *c.quantity;
    if (c.mfgDate) s.editorMfgDate = *c.mfgDate;
    if (c.expDate) s.editorExpDate = *c.expDate;
    if (c.salePrice) s.editorSalePrice = *c.salePrice;
    // Prices and quantity go in before the discount, which is computed from the gross they make.
    setPurchaseLinePrices(s, c.unitPrice, c.mrp);
    // A new price or quantity keeps the percentage and moves the amount. A discount amount that
    // arrives in the same change as one of these is therefore not used.
    const bool byPercent = c.discountPercentage || c.unitPrice || c.quantity;
    recomputePurchaseLineDiscount(s, c.discountPercentage, c.discountAmount, byPercent);
    publish(std::move(s));
}

// The shown prices are derived from the base prices and not from the ones shown before, so
// switching back and forth adds no rounding drift. A base of 120 shows 10 at rate 12 and 120 again
// in the own unit. The discount then follows the new gross.
void PurchaseEntryCubit::changePurchaseLineUnit(const std::optional<catalogue::Unit>& unit) {
    if (!unit) return;
    PurchaseEntryState s = state();
    const double rate = books::conversionRateOf(*unit);
    s.editorPrice = s.editorBasePrice / rate;
    s.editorMrp = s.editorBaseMrp / rate;
    s.editorUnit = *unit;
    recomputePurchaseLineDiscount(s, std::nullopt, std::nullopt, true);
    publish(std::move(s));
}

void PurchaseEntryCubit::toggleSerialSection() {
    PurchaseEntryState s = state();
    s.editorSerialsOn = !s.editorSerialsOn;
    publish(std::move(s));
}

void PurchaseEntryCubit::setBatchSection(bool on) {
    publish(vouchers::withMember(state(), &PurchaseEntryState::editorBatchOn, on));
}

void PurchaseEntryCubit::setEditorBatchNo(const QString& batchNo) {
    publish(vouchers::withMember(state(), &PurchaseEntryState::editorBatchNo, batchNo));
}

// Duplicates within this editor and blank serials are dropped without a message. Serials known
// elsewhere are not checked here.
void PurchaseEntryCubit::addPurchaseSerial(const products::ProductSerial& serial) {
    PurchaseEntryState s = state();
    const bool known = std::any_of(s.editorSerials.begin(), s.editorSerials.end(),
                                   [&](const products::ProductSerial& e) { return e.serialNo == serial.serialNo; });
    if (known || serial.serialNo.trimmed().isEmpty()) return;
    s.editorSerials.append(serial);
    // One serial stands for one piece: the third serial sets the quantity to 3, whatever was typed
    // before. addPurchaseLineFromDialog refuses a line where the two differ.
    s.editorQuantity = s.editorSerials.size();
    publish(std::move(s));
}

// Wraps a typed number in a new row for the product now in the editor, so the product has to be
// loaded first. The other overload then applies the checks.
void PurchaseEntryCubit::addPurchaseSerial(const QString& serialNo) {
    addPurchaseSerial(vouchers::newSerialRow<products::ProductSerial>(setup_.businessId, setup_.userId, setup_.now(),
                                                                      serialNo, state().editorProduct.id));
}

void PurchaseEntryCubit::toggleBatchSection() { setBatchSection(!state().editorBatchOn); }

void PurchaseEntryCubit::removePurchaseSerial(const QString& serialNo) {
    // Clears an earlier failure, so that one shown after this call belongs to this serial.
    purchaseEntryReset();
    const auto sold = services_.feeds.serialSold(serialNo);
    // A check that cannot run keeps the serial: it may have been sold.
    if (!sold.ok()) return purchaseEntryFailed(sold.failureText());
    if (sold.value()) return purchaseEntryFailed(uikit::tr2(texts::soldSerialKept));
    PurchaseEntryState s = state();
    s.editorSerials.erase(std::remove_if(s.editorSerials.begin(), s.editorSerials.end(),
                                         [&](const products::ProductSerial& e) { return e.serialNo == serialNo; }),
                          s.editorSerials.end());
    // The number also leaves the list of known serials, so it no longer counts as existing if it
    // is typed again.
    s.serialNumbers.removeAll(serialNo);
    // Back to 1 when the last serial goes, because a quantity of 0 could not be added.
    s.editorQuantity = s.editorSerials.isEmpty() ? 1 : s.editorSerials.size();
    publish(std::move(s));
}

// Returns the first problem as text, or nothing when the line may be added, and publishes nothing,
// so it can be asked at any time. Together the price checks demand 0 < price <= minimum sale price
// <= MRP: 100, 110 and 120 pass, while a minimum sale price of 95 is refused as below the price.
std::optional<QString> PurchaseEntryCubit::purchaseLineProblem() const {
    const PurchaseEntryState& s = state();
    if (s.editorPrice <= 0) return uikit::tr2(texts::priceNotPositive);
    if (s.editorPrice > s.editorMrp) return uikit::tr2(texts::mrpBelowPrice);
    // The minimum sale price, the MRP and the purchase price, all in the shown unit.
    if (s.editorSalePrice > s.editorMrp) return uikit::tr2(texts::minSaleAboveMrp);
    if (s.editorSalePrice < s.editorPrice) return uikit::tr2(texts::minSaleBelowPrice);
    if (s.editorQuantity <= 0) return uikit::tr2(texts::quantityNotPositive);
    // With the section off, a leftover batch number or date in the editor does not block the line.
    if (s.editorBatchOn) {
        if (s.editorBatchNo.trimmed().isEmpty()) return uikit::tr2(texts::batchRequired);
        for (const products::BatchStock& batch : s.editorBatchStock)
            if (!batch.batchNo.isEmpty() && batch.batchNo == s.editorBatchNo) return uikit::tr2(texts::batchExists);
        // Compared by calendar day, so two times on the same day pass in either order. One missing
        // date skips the check.
        if (s.editorMfgDate && s.editorExpDate && dayOf(*s.editorExpDate) < dayOf(*s.editorMfgDate))
            return uikit::tr2(texts::expiryBeforeMfg);
    }
    return std::nullopt;
}

void PurchaseEntryCubit::setPurchaseLineValidateAlways() {
    publish(vouchers::withMember(state(), &PurchaseEntryState::lineValidation, true));
}

// Returns true once the line is in the cart and the editor is empty again. On false the editor
// keeps its input.
bool PurchaseEntryCubit::addPurchaseLineFromDialog() {
    setPurchaseLineValidateAlways();
    // No message is sent here: the flag set above lets the form show the problem at its fields.
    if (purchaseLineProblem()) return false;
    // A reference to the live state and not a copy. It is read only up to the first publish, and
    // each refusal below returns right after publishing.
    const PurchaseEntryState& s0 = state();
    if (s0.editorProduct.warrantyDays > 0 && s0.editorSerials.isEmpty()) {
        warn(uikit::tr2(texts::serialRequiredForWarranty));
        return false;
    }
    if (s0.editorProduct.id.isEmpty()) {
        purchaseEntryFailed(uikit::tr2(texts::selectProduct));
        return false;
    }
    // Catches a quantity changed after the serials were entered, such as 5 pieces with 3 serials.
    // Without serials the quantity is free.
    if (!s0.editorSerials.isEmpty() && s0.editorQuantity != s0.editorSerials.size()) {
        warn(uikit::tr2(texts::serialCountMismatch));
        return false;
    }

    PurchaseEntryState s = state();
    const PurchaseLine line = newPurchaseLine(s);
    if (s.editingLine) {
        replaceEditedLine(s, line);
    } else {
        putPendingLineFirst(s, line);
    }
    s.pendingLine.reset();
    // The next line starts as a fresh form: its checks show after its own first add.
    s.lineValidation = false;
    s.status = PurchaseEntryStatus::initial;
    publish(std::move(s));
    // Comes after the publish, because it starts from state() and would otherwise bring back the
    // old lines.
    loadPurchaseProductLine(std::nullopt);
    return true;
}

// An edited line starts from its stored form, so fields the editor does not show, such as its id,
// survive and the save can match it with the stored one. A new line gets the new-row stamp
// instead; both get the change stamp.
PurchaseLine PurchaseEntryCubit::newPurchaseLine(const PurchaseEntryState& s) const {
    const qint64 now = setup_.now();
    PurchaseLine line = s.editingLine ? s.editedLine : PurchaseLine{};
    if (!s.editingLine) vouchers::stampNewRow(line, {setup_.businessId, setup_.userId}, now);
    line.quantity = s.editorQuantity;
    // The price is rounded to the device's decimal places, so 12.346 is stored as 12.35 with two.
    // The subtotal is computed from this rounded price.
    line.price = uikit::roundHalfAwayFromZero(s.editorPrice, s.decimalPlaces);
    line.mrpPrice = s.editorMrp;
    line.minSalePrice = s.editorSalePrice;
    line.discountPercentage = s.editorDiscountPercentage;
    line.discount = s.editorDiscount;
    line.productId = s.editorProduct.id;
    line.product = s.editorProduct;
    // The line needs a unit id even when the editor unit has none; the product's own unit stands
    // in.
    line.unitId = s.editorUnit.id.isEmpty() ? s.editorProduct.unitId : s.editorUnit.id;
    line.unit = s.editorUnit;
    vouchers::stampChangedRow(line, setup_.userId, now);
    QList<products::ProductSerial> serials = s.editorSerials;
    if (s.editorBatchOn) {
        line.batchNo = s.editorBatchNo;
        if (s.editorMfgDate) line.mfgDate = s.editorMfgDate;
        if (s.editorExpDate) line.expDate = s.editorExpDate;
        // The serials are a copy, so the batch number is written into the line's rows without
        // touching the editor's.
        for (products::ProductSerial& serial : serials) serial = productSerialWithBatchNo(serial, s.editorBatchNo);
    } else {
        line.batchNo = QString();
    }
    line.productSerials = serials;
    return line;
}

// The newest line goes to the top. The product is added beside it, which is what makes a later
// scan of it count as already added.
void PurchaseEntryCubit::putPendingLineFirst(PurchaseEntryState& s, const PurchaseLine& line) {
    s.lines.insert(s.lines.begin(), line);
    s.cartProducts.push_back(s.editorProduct);
}

void PurchaseEntryCubit::replaceEditedLine(PurchaseEntryState& s, const PurchaseLine& line) {
    // The line is found by equality with editedLine, so that copy must stay unchanged while the
    // editor is open and may be cleared only after the replacement.
    std::replace(s.lines.begin(), s.lines.end(), s.editedLine, line);
    s.editingLine = false;
    s.editedLine = {};
}

// By value: the caller may hand a line of the state, which the first publish replaces.
void PurchaseEntryCubit::editPurchaseLine(PurchaseLine line) {
    {
        // The editing flag and the original line are published before loading, because
        // loadPurchaseProductLine takes the unit to restore from them and applyBatchStock the
        // batch number to leave out.
        PurchaseEntryState s = state();
        s.editingLine = true;
        s.editedLine = line;
        publish(std::move(s));
    }
    loadEditedPurchaseLine(line);
}

void PurchaseEntryCubit::loadEditedPurchaseLine(const PurchaseLine& line) {
    // The editor reads the product by id; the line's own name and barcode stand for it meanwhile.
    stock::ProductStockItem item;
    item.item.id = line.productId;
    if (line.product) {
        item.item.name = line.product->name;
        item.item.barcode = line.product->barcode;
    }
    // Resets the form and fills in today's prices, so the line's own values have to be laid over
    // it afterwards. If the product cannot be read, the editor has no product id and
    // addPurchaseLineFromDialog will not accept the line.
    loadPurchaseProductLine(item);
    PurchaseEntryState s = state();
    // The line's prices are per its own unit: 10 per piece at a rate of 12 gives a base of 120,
    // which a later change of unit starts from.
    const double rate = lineUnitRate(line);
    // Holds until the unit watch delivers the listed unit with the same id.
    if (line.unit) s.editorUnit = *line.unit;
    s.editorQuantity = line.quantity;
    s.editorPrice = line.price;
    s.editorBasePrice = line.price * rate;
    s.editorMrp = line.mrpPrice.value_or(0);
    s.editorBaseMrp = s.editorMrp * rate;
    s.editorSalePrice = line.minSalePrice.value_or(0);
    s.editorDiscount = line.discount.value_or(0);
    s.editorDiscountPercentage = line.discountPercentage.value_or(0);
    s.editorBatchNo = line.batchNo.value_or(QString());
    s.editorBatchOn = !s.editorBatchNo.isEmpty();
    // A stored 0 is no date.
    s.editorMfgDate = line.mfgDate && *line.mfgDate != 0 ? line.mfgDate : std::nullopt;
    s.editorExpDate = line.expDate && *line.expDate != 0 ? line.expDate : std::nullopt;
    s.editorSerials = line.productSerials.value_or(QList<products::ProductSerial>{});
    // Set outright and not toggled, since loading has already opened the section for a product
    // with warranty.
    s.editorSerialsOn = !s.editorSerials.isEmpty() || s.editorProduct.warrantyDays > 0;
    publish(std::move(s));
}

void PurchaseEntryCubit::findProductByBarcode(const QString& barcode, std::function<void()> found) {
    // A new scan replaces one still being read, so two quick scans cannot fill the editor in the
    // wrong order.
    barcodeRead_.cancel();
    if (closed_) return;
    barcodeRead_ = services_.feeds.findProductsByBarcode(
        barcode, [this, found = std::move(found)](const QList<stock::ProductStockItem>& items) {
            if (closed_) return;
            if (items.isEmpty()) return purchaseEntryFailed(uikit::tr2(texts::noProductFound));
            // When several products share the barcode, the first one delivered is taken.
            loadScannedProduct(items.front());
            purchaseEntryReset();
            if (found && !state().editorProduct.id.isEmpty()) found();
        });
}

// The duplicate check sits here and not in loadPurchaseProductLine, because that also loads lines
// being edited, whose product is in the cart by nature. The warning leaves the editor as it was.
void PurchaseEntryCubit::loadScannedProduct(const stock::ProductStockItem& item) {
    if (containsItemWithKey(state().cartProducts, item.item.id)) return warn(uikit::tr2(texts::productAlreadyAdded));
    loadPurchaseProductLine(item);
}

// ---- The save ----

std::optional<QString> PurchaseEntryCubit::purchaseFormProblem() const {
    // The problems that belong to form fields. They are kept apart from saveCheck, whose answers
    // are shown as warnings.
    const PurchaseEntryState& s = state();
    if (auto bill = purchaseBillNoProblem(s.billNo, s.billNumbers)) return bill;
    if (!s.payMode) return uikit::tr2(texts::payModeRequired);
    if (s.paidAmount < 0) return uikit::tr2(texts::paidNegative);
    return std::nullopt;
}

// Gives the first reason that forbids the save, so the order decides the message. An unpaid bill
// without a supplier is reported as a due of the general supplier; only a bill with no due gets as
// far as asking for a party.
std::optional<QString> PurchaseEntryCubit::saveCheck() {
    const PurchaseEntryState& s = state();
    if (purchaseGeneralSupplierHasDue(s)) return uikit::tr2(texts::generalSupplierNoDue);
    if (!s.supplier) return uikit::tr2(texts::selectParty);
    if (s.lines.empty()) return uikit::tr2(texts::emptyCart);
    // A discount above the lines would store a negative bill and a supplier advance from nothing.
    if (s.discountAmount > s.linesSubtotal()) return uikit::tr2(texts::discountAboveSubtotal);
    // Applied only when the setup turns credit limits on, and only to a purchase that leaves a
    // due.
    if (setup_.creditLimit && purchaseExceedsCreditLimit(s)) return uikit::tr2(texts::crossCreditLimit);
    if (purchaseGeneralSupplierAdvance(s)) return uikit::tr2(texts::generalSupplierNoAdvance);
    // Modes with an account number are not checked against their balance; for the others a missing
    // balance counts as 0.
    if (s.payMode && !settings::hasAccountNo(s.payMode)) {
        double available = s.payMode->balance.value_or(0);
        // The edited purchase's own payment comes back when it keeps its pay mode.
        if (s.editing && s.storedPayModeId && *s.storedPayModeId == s.payMode->id) available += s.storedPaid;
        // With a balance of 500 and 200 already paid from the same mode, 700 is available and a
        // new payment of 650 passes. After a change to another mode with 500 it is refused.
        if (available < s.paidAmount) return uikit::tr2(texts::insufficientFunds);
    }
    return std::nullopt;
}

// The returned future is already finished when the save is refused or another one is running, so
// waiting on it does not tell success from refusal; the state does. afterSave is called only after
// a successful write.
QFuture<void> PurchaseEntryCubit::onPurchaseEntrySave(std::function<void(const Purchase&)> afterSave, bool fieldsValid) {
    if (saving_ || closed_) return vouchers::finishedSave();
    if (!setup_.permission.isWrite) {
        warn(uikit::tr2(texts::noWritePermission));
        return vouchers::finishedSave();
    }
    // Raised before the checks, so the form can show its field problems even though this attempt
    // is refused.
    setPurchaseSaving();
    if (const auto problem = saveCheck()) {
        warn(*problem);
        return vouchers::finishedSave();
    }
    // No warning here: these problems are shown at the fields.
    if (!fieldsValid || purchaseFormProblem()) return vouchers::finishedSave();
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> future = done->future();
    // Without the print permission the callback is dropped, and the purchase is saved all the
    // same.
    savePurchase(setup_.permission.isPrint ? std::move(afterSave) : nullptr, done);
    return future;
}

void PurchaseEntryCubit::setPurchaseSaving() {
    publish(vouchers::withMember(state(), &PurchaseEntryState::submitted, true));
}

PurchaseSaveContext PurchaseEntryCubit::context() const {
    return {setup_.businessId, setup_.userId, setup_.now(), setup_.decimalPlaces};
}

// Returns the failure text, or nothing on success. The time is taken once in ctx, so the bill date
// and the rows built below agree on it.
std::optional<QString> PurchaseEntryCubit::writePurchase(const QString& attachmentName) {
    const PurchaseEntryState& s = state();
    PurchaseEntryFigures figures = s.figures(attachmentName);
    const PurchaseSaveContext ctx = context();
    // A new purchase is dated when it is saved, unless another day was chosen.
    if (!setup_.entry) figures.billDate = uikit::dateOnSave(openedDate_, figures.billDate, ctx.now);
    // Read before anything is built, since both the insert and the update put the type's id in the
    // transaction.
    const auto type = services_.transactions.requireTransactionType(books::TransactionType::purchase);
    if (!type.ok()) return type.failureText();
    return setup_.entry ? runPurchaseUpdate(figures, type.value().id, ctx)
                        : runPurchaseInsert(figures, type.value().id, ctx);
}

std::optional<QString> PurchaseEntryCubit::runPurchaseInsert(const PurchaseEntryFigures& figures,
                                                             const QString& transactionTypeId,
                                                             const PurchaseSaveContext& ctx) {
    const PurchaseEntryState& s = state();
    Purchase purchase = buildPurchaseFromEntry(figures, std::nullopt, ctx);
    // Built from the finished purchase, and its id goes into the stock rows, so the three have to
    // be created in this order.
    const books::VoucherTransaction t =
        buildPurchaseVoucherTransaction(purchase, figures, transactionTypeId, std::nullopt, ctx);
    const auto written = services_.purchases.insertPurchase(chargedOnly(s.charges), purchase, s.lines, t,
                                                            buildPurchaseStockRows(s.lines, t.id, ctx));
    if (!written.ok()) return written.failureText();
    // Set only after the write succeeded; finishSave reads it without a check.
    saved_ = std::move(purchase);
    return std::nullopt;
}

std::optional<QString> PurchaseEntryCubit::runPurchaseUpdate(const PurchaseEntryFigures& figures,
                                                             const QString& transactionTypeId,
                                                             const PurchaseSaveContext& ctx) {
    const PurchaseEntryState& s = state();
    const Purchase& stored = *setup_.entry;
    // Read first because the update has to change the existing ledger transaction and not add a
    // second one.
    const auto transactions = services_.transactions.readTransactionsByReference(stored.id);
    if (!transactions.ok()) return transactions.failureText();
    Purchase purchase = buildPurchaseFromEntry(figures, stored, ctx);
    // Compared with the purchase as it was opened, so the update is handed differences and not the
    // whole list again.
    const auto lineDiff = purchaseLineDiff(s.lines, stored);
    std::optional<books::VoucherTransaction> t;
    std::optional<books::TransactionDetailLineDiff> rows;
    // A purchase without a stored transaction is updated with both optionals empty, so no
    // transaction is created here.
    if (!transactions.value().empty()) {
        const books::VoucherTransaction& money = transactions.value().front();
        t = buildPurchaseVoucherTransaction(purchase, figures, transactionTypeId, money, ctx);
        rows = purchaseStockRowDiff(money.details, lineDiff, t->id, ctx);
    }
    const auto written =
        services_.purchases.updatePurchase(purchaseChargeDiff(s.charges, stored), lineDiff, purchase, rows, t);
    if (!written.ok()) return written.failureText();
    saved_ = std::move(purchase);
    return std::nullopt;
}

void PurchaseEntryCubit::savePurchase(std::function<void(const Purchase&)> afterSave,
                                      const std::shared_ptr<QPromise<void>>& done) {
    // Blocks a second save until fail or succeed lowers it. Every path from here has to reach one
    // of the two, which also finish the promise.
    saving_ = true;
    publish(vouchers::withStatus(state(), PurchaseEntryStatus::loading));
    // Lowers the flag before publishing, so a listener that reacts to the failure can start a new
    // save.
    auto fail = [this, done](const QString& text) {
        saving_ = false;
        purchaseEntryFailed(text);
        done->finish();
    };
    const QString path = state().attachmentPath;
    // Compares the form's path with the stored one, so an untouched picture is neither stored
    // again nor deleted.
    const bool changed = vouchers::imageChangedOnSave(setup_.entry.has_value(), path, storedAttachmentPath());
    // The old image goes only once the purchase no longer names it, and a new image stored for a
    // write that fails goes again: a failed save keeps the purchase and its image as they were.
    auto write = [this, afterSave, done, fail](const QString& name, const QString& storedNew) {
        // storedNew names a file stored for this attempt alone and is empty when there was none,
        // so a failed write never deletes the purchase's existing image.
        if (const auto failure = writePurchase(name)) {
            if (!storedNew.isEmpty()) (void)services_.attachments->deleteAttachmentFile(storedNew);
            return fail(*failure);
        }
        // The new name is remembered before the old file goes, so a second save from the same form
        // starts from the image now in use.
        const QString old = attachmentName_;
        attachmentName_ = name;
        if (old != name && !old.isEmpty() && services_.attachments)
            (void)services_.attachments->deleteAttachmentFile(old);
        finishSave(afterSave, done);
    };
    // An unchanged picture keeps its name and the write runs at once. A removed picture, on the
    // next line, is written with an empty name, and the old file is deleted after that.
    if (!changed || !services_.attachments) return write(attachmentName_, QString());
    if (path.isEmpty()) return write(QString(), QString());
    // The file is stored first because the purchase has to name it. Its id is passed twice: as the
    // name to write and as the file to take back if the write fails.
    vouchers::storeImageThenWrite<core::AttachmentChangeResult>({
        .store = [this, path] { return services_.attachments->storeAttachmentChange(QString(), path); },
        .after = [this](auto stored, auto step) { core::thenOn(stored, this, step); },
        .failureOf = [](const std::exception& e) { return QString::fromUtf8(e.what()); },
        .refuse = fail,
        .write = [write](const QString& id) { write(id, id); },
    });
}

void PurchaseEntryCubit::finishSave(const std::function<void(const Purchase&)>& afterSave,
                                    const std::shared_ptr<QPromise<void>>& done) {
    // The written purchase is completed with the supplier, pay mode, lines and creator's name as
    // the form shows them, so the receiver and the SMS need not read them again.
    const Purchase handed = purchaseCopyWith(
        *saved_, {.supplier = state().supplier,
                  .paymentMode = state().payMode,
                  .lines = state().lines,
                  .creatorName = setup_.userName.isEmpty() ? QStringLiteral("N/A") : setup_.userName});
    // Runs before success is published, while a further save is still blocked. It is empty when
    // the user may not print.
    if (afterSave) afterSave(handed);
    const bool update = setup_.entry.has_value();
    // Put in a function because it runs either at once or only after the SMS has been answered.
    auto succeed = [this, update, done] {
        saving_ = false;
        PurchaseEntryState s = state();
        s.status = PurchaseEntryStatus::success;
        s.message = uikit::tr2(update ? texts::purchaseUpdated : texts::purchaseAdded);
        s.editing = false;
        publish(std::move(s));
        done->finish();
    };
    // Without the switch, the SMS service or a supplier there is nothing to wait for.
    if (!state().sendSms || !services_.sms || !state().supplier) return succeed();
    sendPurchaseSmsAfterSave(*state().supplier, handed, succeed);
}

void PurchaseEntryCubit::sendPurchaseSmsAfterSave(const parties::Party& supplier, const Purchase& saved,
                                                  std::function<void()> then) {
    // The cubit is passed as the context of the continuation, which uses its state.
    core::thenOn(
        services_.sms->sendPurchaseSms(supplier, saved), this, [this, then = std::move(then)](QFuture<bool> sent) {
            // The purchase is saved whatever the SMS answer.
            if (vouchers::smsAccepted(sent)) {
                publish(vouchers::withMember(state(), &PurchaseEntryState::message, uikit::tr2(texts::smsSent)));
            } else {
                purchaseEntryFailed(uikit::tr2(texts::somethingWentWrong));
            }
            // Has to run on both branches: it lowers saving_ and finishes the promise. Its success
            // status therefore follows even a failure shown for the SMS.
            then();
        });
}

}  // namespace purchases
