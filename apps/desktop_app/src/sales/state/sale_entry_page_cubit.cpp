/*
 * Gathers the data shared by the sale entry tabs from four watches into one page state. An
 * emission passes the repeats filter, then update, which emits the new state; the readiness
 * listener sees that state and moves the page from loading to initial once the required parts are
 * there. A failed party read ends in failPage instead. The callbacks capture this object, so close
 * has to end the watches before it goes away.
 */
#include "sales/state/sale_entry_page_cubit.h"

#include "core/foundation/logger.h"
#include "parties/data/party_texts.h"
#include "uikit/dates.h"
#include "vouchers/state/voucher_charges.h"
#include "vouchers/state/voucher_feeds.h"

namespace sales {

namespace {

// The distinct filter of a watch: true when `value` is its last emission, else it becomes that.
template <typename T>
bool repeats(std::optional<T>& last, const T& value) {
    if (last == value) return true;
    last = value;
    return false;
}

}  // namespace

SaleEntryPageCubit::SaleEntryPageCubit(QString businessId, QString userId, accounts::BusinessProfileStore& businessStore,
                                       settings::PayModeRepository& payModes, parties::PartyRepository& parties,
                                       settings::AdditionalChargeRepository& charges, std::function<qint64()> now,
                                       QObject* parent)
    : core::Cubit<SaleEntryPageState>(SaleEntryPageState{}, parent),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      businessStore_(businessStore),
      payModeRepository_(payModes),
      partyRepository_(parties),
      chargeRepository_(charges),
      now_(std::move(now)) {
    // Readiness listens first, so that it sees the state a watch delivers at once.
    awaitPageReady();
    // A watch may deliver during its own call, so update can already run inside the constructor;
    // it relies on the members initialised above.
    watchPageBusiness();
    watchPagePayModes();
    watchPageGeneralParty();
    watchPageCharges();
}

SaleEntryPageCubit::~SaleEntryPageCubit() { close(); }

void SaleEntryPageCubit::close() {
    // Set before the cancelling, so an emission that still arrives meanwhile is dropped by update.
    closed_ = true;
    vouchers::cancelEach(businessWatch_, payModeWatch_, partyWatch_, chargeWatch_, readiness_);
}

// Every state this class emits goes through here. The change works on a copy whose message and
// alert were cleared first, so an alert set by one update does not carry over into the next.
void SaleEntryPageCubit::update(const std::function<void(SaleEntryPageState&)>& change) {
    if (closed_) return;
    SaleEntryPageState next = state();
    next.message.clear();
    next.alert = uikit::StatusAlert{};
    change(next);
    emitState(std::move(next));
}

void SaleEntryPageCubit::watchPageBusiness() {
    businessWatch_.cancel();
    // The filter starts afresh with the subscription; otherwise the first value after a restart
    // would be compared with one from the old watch.
    lastBusiness_.reset();
    businessWatch_ = businessStore_.watchBusinessProfile(businessId_, [this](const accounts::Business& business) {
        if (repeats(lastBusiness_, business)) return;
        update([&](SaleEntryPageState& s) { s.business = business; });
    });
}

void SaleEntryPageCubit::watchPagePayModes() {
    payModeWatch_.cancel();
    lastPayModes_.reset();
    payModeWatch_ = payModeRepository_.watchPayModes([this](const std::vector<settings::PayMode>& modes) {
        // The list's balances are not the sale's concern: they would re-emit after every voucher.
        std::vector<settings::PayMode> plain = modes;
        // Filter and state both get the stripped copy, so a change in balance alone counts as a
        // repeat, and the page's pay modes carry no balance.
        for (settings::PayMode& mode : plain) mode.balance.reset();
        if (repeats(lastPayModes_, plain)) return;
        update([&](SaleEntryPageState& s) { s.payModes = plain; });
    });
}

void SaleEntryPageCubit::watchPageGeneralParty() {
    partyWatch_.cancel();
    lastGeneralParty_.reset();
    partyWatch_ = partyRepository_.watchGeneralParties(
        businessId_,
        [this](const QList<parties::Party>& list) {
            // None keeps the page loading until a later emission brings a general customer.
            const std::optional<parties::Party> party = parties::generalCustomerOf(list);
            if (repeats(lastGeneralParty_, party)) return;
            update([&](SaleEntryPageState& s) { s.generalParty = party; });
        },
        [this](const QString& error) { failPage(uikit::tr2(parties::texts::readPartiesFailed), error); });
}

void SaleEntryPageCubit::failPage(const QString& failureText, const QString& error) {
    core::Logger::get(QStringLiteral("SaleEntryPageCubit")).severe(QStringLiteral("A page read failed."), error);
    // Once the page has left loading, a read error is only logged, and the tabs keep the data they
    // have.
    if (state().status != SaleEntryStatus::loading) return;
    // Ends the listener that could still mark the page ready. The watches themselves go on.
    readiness_.cancel();
    update([&](SaleEntryPageState& s) {
        s.status = SaleEntryStatus::failure;
        s.alert = uikit::StatusAlert::error(failureText);
    });
}

void SaleEntryPageCubit::watchPageCharges() {
    chargeWatch_.cancel();
    lastCharges_.reset();
    chargeWatch_ = chargeRepository_.watchAdditionalCharges(
        settings::AdditionalChargeFilter::sale(), [this](const QList<settings::AdditionalCharge>& templates) {
            if (repeats(lastCharges_, templates)) return;
            onPageAdditionalChargesChanged(templates);
        });
}

void SaleEntryPageCubit::onPageAdditionalChargesChanged(const QList<settings::AdditionalCharge>& templates) {
    // Starts from the rows already held, so existing charges survive a new list of templates.
    std::vector<SaleAdditionalCharge> next = state().chargeTemplates;
    vouchers::addMissingCharges(next, templates, {businessId_, userId_}, now_());
    update([&](SaleEntryPageState& s) { s.chargeTemplates = std::move(next); });
}

void SaleEntryPageCubit::awaitPageReady() {
    readiness_ = subscribe([this](const SaleEntryPageState& s) {
        if (s.status != SaleEntryStatus::loading) return;
        // A default Business means that none has been read yet. Charge templates are not waited
        // for: the page can be ready without them, and they join the state when they come.
        if (s.payModes.empty() || !s.generalParty || s.business == accounts::Business{}) return;
        // Cancelled before the update, because that update emits a state of its own, which this
        // listener no longer needs.
        readiness_.cancel();
        update([](SaleEntryPageState& next) { next.status = SaleEntryStatus::initial; });
    });
}

}  // namespace sales
