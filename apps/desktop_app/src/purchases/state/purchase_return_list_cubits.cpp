/*
 * Keeps the purchase return list, its filter and deletion, the business shown with a return's
 * details, and the list and sums of the totals view up to date. Repository watches deliver into
 * cubit state. In the main list, each delivery replaces the full list first and then rebuilds the
 * filtered one if a search or filter is active. The watch callbacks capture their cubit, so the
 * destructors end the watches. The totals view hands its steps to shared voucher code and supplies
 * only the fields, the due rule and the query.
 */
#include "purchases/state/purchase_return_list_cubits.h"

#include "purchases/data/purchase_texts.h"
#include "uikit/number_format.h"
#include "vouchers/lists/state/voucher_list_state.h"
#include "vouchers/state/voucher_list_choice.h"
#include "vouchers/state/voucher_status.h"

#include <QStringList>
#include <QTime>


namespace purchases {

// A missing paid amount counts as 0, so a return of 500 with nothing recorded is due. Paid in full
// gives 0 and overpaid gives less than 0, and neither is due.
bool purchaseReturnIsDue(const PurchaseReturn& r) { return r.totalAmount - r.totalPaid.value_or(0) > 0; }

// The search text must already be lower case, since only the fields are lowered here. An empty
// text matches every return, and a return without a supplier can still be found by its number.
// Options other than due and paid let every found return through.
bool matchesPurchaseReturnFilter(const PurchaseReturn& r, uikit::OptionKey filter, const QString& lowerSearch) {
    const QString name = r.supplier ? r.supplier->partyName : QString();
    const QString phone = r.supplier ? r.supplier->mobileNumber : QString();
    const bool found = lowerSearch.isEmpty() || name.toLower().contains(lowerSearch) ||
                       phone.toLower().contains(lowerSearch) || r.returnNo.toLower().contains(lowerSearch);
    if (!found) return false;
    if (filter == uikit::OptionKey::due) return purchaseReturnIsDue(r);
    if (filter == uikit::OptionKey::paid) return !purchaseReturnIsDue(r);
    return true;
}

// Lines without a product are skipped and leave no stray comma. A line of 2 with unit pcs and
// product Rice reads "(2 pcs) Rice", if the formatter shows 2 plainly; without a unit the space
// before the bracket stays.
QString purchaseReturnItemsText(const std::vector<PurchaseReturnLine>& lines) {
    QStringList pieces;
    for (const PurchaseReturnLine& l : lines) {
        if (!l.product) continue;
        pieces << QStringLiteral("(") + uikit::formatNumberOnScreen(l.quantity) + QStringLiteral(" ") +
                      (l.unit ? l.unit->shortName : QString()) + QStringLiteral(") ") + l.product->name;
    }
    return pieces.join(QStringLiteral(", "));
}

// Sums what shownReturns() gives, so the total follows that selection; an empty one gives 0.
double PurchaseReturnListState::shownTotal() const {
    double sum = 0.0;
    for (const PurchaseReturn& r : shownReturns()) sum += r.totalAmount;
    return sum;
}

// ---- The list ----

PurchaseReturnListCubit::PurchaseReturnListCubit(PurchaseReturnListServices services, QString businessId,
                                                 QObject* parent)
    : core::Cubit<PurchaseReturnListState>(PurchaseReturnListState{}, parent),
      services_(services),
      businessId_(std::move(businessId)) {
    // Uses the member because the businessId parameter was already moved from in the initializer
    // list.
    listWatch_ = services_.returns.watchPurchaseReturns(
        businessId_, PurchaseReturnFilter{},
        [this](const std::vector<PurchaseReturn>& returns) { onPurchaseReturnsLoaded(returns); },
        [this](const QString& error) {
            emitState(vouchers::withStatus(state(), PurchaseReturnListStatus::failure, error));
        });
    // Every business value is followed, so a renamed business shows at once.
    if (services_.businesses)
        businessWatch_ = services_.businesses->watchBusinessProfile(businessId_, [this](const accounts::Business& b) {
            emitState(vouchers::withMember(state(), &PurchaseReturnListState::business, b));
        });
}

PurchaseReturnListCubit::~PurchaseReturnListCubit() { close(); }

// Also called by the destructor, so the watches end while the members their callbacks use still
// exist.
void PurchaseReturnListCubit::close() {
    listWatch_ = {};
    businessWatch_.cancel();
}

void PurchaseReturnListCubit::onPurchaseReturnsLoaded(const std::vector<PurchaseReturn>& returns) {
    PurchaseReturnListState s = state();
    s.returns = returns;
    s.status = PurchaseReturnListStatus::success;
    emitState(std::move(s));
    // filteredReturns holds copies, so it is rebuilt from the new list under the current choice;
    // otherwise it would keep showing old rows.
    if (state().isSearching || state().isFiltering) applyPurchaseReturnFilter(state().filter, state().searchText);
}

void PurchaseReturnListCubit::applyPurchaseReturnFilter(uikit::OptionKey filter, const QString& searchText) {
    PurchaseReturnListState s = state();
    vouchers::applyListChoice(s,
                              {&PurchaseReturnListState::isSearching, &PurchaseReturnListState::isFiltering,
                               &PurchaseReturnListState::filter, &PurchaseReturnListState::searchText},
                              filter, searchText);
    // Starting from empty keeps repeated calls from piling up rows. With neither a search nor a
    // filter active it stays empty.
    s.filteredReturns.clear();
    if (s.isSearching || s.isFiltering) {
        const QString lower = searchText.toLower();
        for (const PurchaseReturn& r : s.returns)
            if (matchesPurchaseReturnFilter(r, filter, lower)) s.filteredReturns.push_back(r);
    }
    emitState(std::move(s));
}

// Shows loading, deletes, then reports the result. The row is not taken out of the list here; a
// changed list comes in through onPurchaseReturnsLoaded.
void PurchaseReturnListCubit::deletePurchaseReturnFromList(const PurchaseReturn& purchaseReturn) {
    emitState(vouchers::withStatus(state(), PurchaseReturnListStatus::loading));
    const auto deleted = services_.returns.deletePurchaseReturnWithLedger(purchaseReturn);
    // Read again after the delete, so that a list delivered during the call is not overwritten by
    // an older copy.
    PurchaseReturnListState s = state();
    if (!deleted.ok()) {
        s.status = PurchaseReturnListStatus::failure;
        s.message = deleted.failureText();
    } else {
        s.status = PurchaseReturnListStatus::success;
        s.message = (purchaseReturn.supplier ? purchaseReturn.supplier->partyName : QString()) +
                    uikit::tr2(texts::deletedSuccessfully);
    }
    emitState(std::move(s));
}

// ---- The details ----

PurchaseReturnDetailsCubit::PurchaseReturnDetailsCubit(accounts::BusinessProfileStore* businesses, QString businessId,
                                                       QObject* parent)
    : core::Cubit<PurchaseReturnDetailsState>(PurchaseReturnDetailsState{}, parent) {
    // Without a store the state keeps its defaults. Each delivery replaces the whole state, so a
    // field added to it later would be reset here.
    if (businesses)
        businessWatch_ = businesses->watchBusinessProfile(
            businessId, [this](const accounts::Business& b) { emitState(PurchaseReturnDetailsState{.business = b}); });
}

PurchaseReturnDetailsCubit::~PurchaseReturnDetailsCubit() { businessWatch_.cancel(); }

// ---- The totals ----

double totalPurchaseReturnAmount(PurchaseReturnType type, const std::vector<PurchaseReturn>& returns) {
    // The due amount is not held at 0: a total of 100 with 120 paid gives -20, which lowers a sum
    // of dues.
    return vouchers::totalVoucherAmount(type, returns, &PurchaseReturn::totalAmount, [](const PurchaseReturn& r) {
        return r.totalAmount - r.totalPaid.value_or(0);
    });
}

PurchaseReturnFilter totalPurchaseReturnFilter(PurchaseReturnType type, const TotalPurchaseReturnListState& state,
                                               const std::optional<QString>& supplierId,
                                               const std::optional<QString>& mode) {
    // The member pointers tell the shared template which filter fields to fill. The period comes
    // from the state passed in, while supplier and mode are fixed by the caller.
    return vouchers::totalVoucherFilter<PurchaseReturnFilter>(
        {&PurchaseReturnFilter::supplierId, &PurchaseReturnFilter::from, &PurchaseReturnFilter::to}, type, supplierId,
        mode, state.period, state.filterByPeriod);
}

TotalPurchaseReturnListCubit::TotalPurchaseReturnListCubit(PurchaseReturnRepository& returns, QString businessId,
                                                           PurchaseReturnType type, uikit::DateRange period,
                                                           bool filterByPeriod, std::optional<QString> supplierId,
                                                           std::optional<QString> mode, core::MenuPermission permission,
                                                           QObject* parent)
    : TotalPurchaseReturnListBase(
          TotalPurchaseReturnListState{.period = period, .permission = permission, .filterByPeriod = filterByPeriod},
          {&TotalPurchaseReturnListState::period, &TotalPurchaseReturnListState::filterByPeriod,
           &TotalPurchaseReturnListState::returns},
          [repository = &returns, businessId = std::move(businessId), type, supplierId = std::move(supplierId),
           mode = std::move(mode)](const TotalPurchaseReturnListState& s,
                                   PurchaseReturnRepository::ReturnsCallback deliver) {
              // Runs with the state it is given, so the filter is built anew for each watch. The
              // repository is held by plain pointer and must outlive this cubit.
              return repository->watchPurchaseReturns(businessId, totalPurchaseReturnFilter(type, s, supplierId, mode),
                                                      std::move(deliver));
          },
          type, vouchers::atLastMillisecond, parent) {
    // Called in the body because the base must already hold the state and the watch function.
    loadTotalPurchaseReturns(period);
}

TotalPurchaseReturnListCubit::~TotalPurchaseReturnListCubit() { stopWatch(); }

}  // namespace purchases
