/*
 * Turns repository watches into emitted states for the purchase list, the details page's business
 * and the total lists. A new search or filter replaces the paged query together with its summary
 * watch; summaries arrive through the watch, while rows are read separately through readRows.
 * Deleting and opening read the purchase afresh and report trouble through the list's state.
 * Printing from the list or the details shares loadPurchaseWithCreator, which may answer after the
 * call has returned.
 */
#include "purchases/state/purchase_list_cubits.h"

#include "purchases/state/purchase_cart_texts.h"
#include "vouchers/data/voucher_money_builders.h"
#include "vouchers/lists/state/voucher_list_state.h"
#include "vouchers/state/voucher_list_choice.h"
#include "vouchers/state/voucher_status.h"

#include <QPointer>

#include <cmath>

namespace purchases {

PurchaseListPayment purchaseListPaymentOf(uikit::OptionKey filter) { return vouchers::listPaymentOf<PurchaseListPayment>(filter); }

PurchaseListBadges purchaseListBadges(const PurchaseListItem& item) {
    // The two are judged separately: due from the stored due amount, advance from the totals. A
    // bill of 500 with 600 paid gives -100, so advance is set.
    return {.due = item.duePay > 0, .advance = item.totalBill - item.totalPaid < 0};
}

void loadPurchaseWithCreator(const PurchaseListServices& services, const QString& businessId, const QString& purchaseId,
                             QObject* context, const std::function<void(const Purchase&)>& then) {
    const auto read = services.purchases.getPurchaseById(businessId, purchaseId);
    // A failed read and a missing purchase both end here silently: the callback does not run and
    // no message is emitted.
    if (!read.ok() || !read.value()) return;
    Purchase purchase = *read.value();
    // Without a lookup the callback runs before this function returns; with one it runs when the
    // future finishes. Callers must cope with both.
    if (!services.creatorName) {
        purchase.creatorName = QString();
        if (then) then(purchase);
        return;
    }
    QPointer<QObject> alive(context);
    // The purchase is captured by value because this function has returned by then, and mutable
    // lets the name be set on that copy. The context guards against a page closed in the meantime.
    services.creatorName(purchase.stamp.createdBy).then(context, [alive, purchase, then](const QString& name) mutable {
        if (!alive) return;
        purchase.creatorName = name;
        if (then) then(purchase);
    });
}

// ---- The list ----

PurchaseListCubit::PurchaseListCubit(PurchaseListServices services, QString businessId, QObject* parent)
    : core::Cubit<PurchaseListState>(PurchaseListState{}, parent),
      services_(services),
      businessId_(std::move(businessId)) {
    // Creates query_ as well as the watch; readRows dereferences it unchecked, so this has to
    // happen in the constructor.
    watchList();
    if (services_.businesses)
        businessWatch_ = services_.businesses->watchBusinessProfile(businessId_, [this](const accounts::Business& b) {
            emitState(vouchers::withMember(state(), &PurchaseListState::business, b));
        });
}

PurchaseListCubit::~PurchaseListCubit() { close(); }

// Runs again from the destructor, so it must stay harmless to repeat. query_ is kept, so rows can
// still be read after closing.
void PurchaseListCubit::close() {
    listWatch_ = {};
    businessWatch_.cancel();
}

// Takes the search and filter from state(), so a new choice must be emitted before this is called.
void PurchaseListCubit::watchList() {
    listWatch_ = {};
    // A fresh shared object for each choice: a screen still holding the old query() keeps a valid
    // one while the new list is set up.
    query_ = std::make_shared<const database::engine::PagedQuery>(
        services_.purchases.client(),
        PurchaseRepository::purchaseListQuery(businessId_, purchaseListPaymentOf(state().filter), state().searchText));
    listWatch_ = services_.purchases.watchPurchaseListSummary(
        query_->spec(),
        [this](const PurchaseListSummary& summary) {
            // The first answer of another search or filter: the screen reads the new list from its start.
            emitState(vouchers::withListAnswer(state(), PurchaseListStatus::initial, summary, newList_));
        },
        [this](const QString& error) { emitState(vouchers::withStatus(state(), PurchaseListStatus::failure, error)); });
}

std::vector<PurchaseListItem> PurchaseListCubit::readRows(int offset, int limit) const {
    std::vector<PurchaseListItem> items;
    // Offsets count within the current query_, so an offset kept from before a filter change
    // points into another list.
    for (const QVariantList& row : query_->rows(offset, limit).rows)
        items.push_back(PurchaseRepository::purchaseListItemFromRow(row));
    return items;
}

void PurchaseListCubit::applyPurchaseListFilter(uikit::OptionKey filter, const QString& searchText) {
    PurchaseListState s = state();
    const bool another = vouchers::applyListChoice(s, filter, searchText);
    // Emitted even when the list stays the same, and before watchList, which reads the choice back
    // from the state.
    emitState(std::move(s));
    if (!another) return;
    // Set before the watch starts, because the summary callback hands it on to mark the first
    // answer of the new list.
    newList_ = true;
    watchList();
}

// Everything deletePurchase needs is read first, so a failure on the way leaves the purchase
// untouched. Each failure ends in one emitted message.
void PurchaseListCubit::deletePurchaseFromList(const PurchaseListItem& item) {
    emitState(vouchers::withStatus(state(), PurchaseListStatus::loading));
    auto fail = [this](const QString& message) {
        emitState(vouchers::withStatus(state(), PurchaseListStatus::failure, message));
    };
    const auto money = vouchers::readVoucherLedgerIds(services_.transactions, item.id);
    // Without its money rows the bill cannot go whole.
    if (!money.ok()) return fail(money.failureText());
    const vouchers::VoucherLedgerIds& ledger = money.value();
    // The row is only a summary, and the deletion takes the whole purchase. A successful read can
    // still hold no value, when the purchase is already gone.
    const auto read = services_.purchases.getPurchaseById(businessId_, item.id);
    if (!read.ok()) return fail(read.failureText());
    if (!read.value()) return fail(uikit::tr2(texts::purchaseNotFound));
    const auto deleted = services_.purchases.deletePurchase(*read.value(), ledger.detailIds, ledger.transactionIds);
    if (!deleted.ok()) return fail(deleted.failureText());
    // The count and sum are not adjusted here; they change when the list watch delivers its next
    // summary.
    emitState(vouchers::withStatus(state(), PurchaseListStatus::success,
                                   item.supplierName + uikit::tr2(texts::deletedSuffix)));
}

void PurchaseListCubit::openPurchaseById(const QString& purchaseId, const PurchaseCallback& then) {
    const auto read = services_.purchases.getPurchaseById(businessId_, purchaseId);
    // A purchase that cannot be read says why instead of the press doing nothing.
    if (!read.ok()) return emitState(vouchers::withStatus(state(), PurchaseListStatus::failure, read.failureText()));
    if (!read.value())
        return emitState(vouchers::withStatus(state(), PurchaseListStatus::failure, uikit::tr2(texts::purchaseNotFound)));
    if (then) then(*read.value());
}

void PurchaseListCubit::loadPurchaseForPrint(const QString& purchaseId, const PurchaseCallback& then) {
    loadPurchaseWithCreator(services_, businessId_, purchaseId, this, then);
}

// ---- The details ----

PurchaseDetailsCubit::PurchaseDetailsCubit(PurchaseListServices services, QString businessId, QObject* parent)
    : core::Cubit<PurchaseDetailsState>(PurchaseDetailsState{}, parent),
      services_(services),
      businessId_(std::move(businessId)) {
    // Each delivery builds a whole new state. That loses nothing, since the business is the only
    // member this class ever sets.
    if (services_.businesses)
        businessWatch_ = services_.businesses->watchBusinessProfile(
            businessId_, [this](const accounts::Business& b) { emitState(PurchaseDetailsState{.business = b}); });
}

PurchaseDetailsCubit::~PurchaseDetailsCubit() { businessWatch_.cancel(); }

void PurchaseDetailsCubit::loadPurchaseForPrint(const QString& purchaseId,
                                                const std::function<void(const Purchase&)>& then) {
    loadPurchaseWithCreator(services_, businessId_, purchaseId, this, then);
}

// ---- The totals ----

double totalPurchaseAmount(PurchaseType type, const std::vector<Purchase>& purchases) {
    // A purchase without a due amount counts as 0 in the sum of dues.
    return vouchers::totalVoucherAmount(type, purchases, &Purchase::totalBill,
                                        [](const Purchase& p) { return p.duePay.value_or(0); });
}

PurchaseFilter totalPurchaseFilter(PurchaseType type, const TotalPurchaseListState& state,
                                   const std::optional<QString>& supplierId, const std::optional<QString>& mode) {
    // The member pointers tell the shared builder which fields of PurchaseFilter to fill.
    return vouchers::totalVoucherFilter<PurchaseFilter>(
        {&PurchaseFilter::supplierId, &PurchaseFilter::from, &PurchaseFilter::to}, type, supplierId, mode, state.period,
        state.dateFilterOn);
}

// The repository is captured by pointer and must outlive this object. Type, supplier and mode are
// fixed for its lifetime, while the period and the date switch are taken from the state passed in
// whenever a watch is started.
TotalPurchaseListCubit::TotalPurchaseListCubit(PurchaseRepository& purchases, QString businessId, PurchaseType type,
                                               uikit::DateRange period, bool dateFilterOn,
                                               std::optional<QString> supplierId, std::optional<QString> mode,
                                               QObject* parent)
    : TotalPurchaseListBase(
          TotalPurchaseListState{.period = period, .dateFilterOn = dateFilterOn},
          {&TotalPurchaseListState::period, &TotalPurchaseListState::dateFilterOn, &TotalPurchaseListState::purchases,
           [](TotalPurchaseListState& s) { s.status = TotalPurchaseListStatus::success; }},
          [repository = &purchases, businessId = std::move(businessId), type, supplierId = std::move(supplierId),
           mode = std::move(mode)](const TotalPurchaseListState& s, PurchaseRepository::PurchasesCallback deliver) {
              return repository->watchPurchases(businessId, totalPurchaseFilter(type, s, supplierId, mode),
                                                std::move(deliver));
          },
          type, vouchers::atLastMillisecond, parent) {
    // Starts the first watch, once the base is fully built.
    loadTotalPurchases(period);
}

// Ends the watch while this object is still whole, before the base is torn down.
TotalPurchaseListCubit::~TotalPurchaseListCubit() { stopWatch(); }

}  // namespace purchases
