/*
 * Keeps the damage list current from a repository watch, filters it by product name and deletes a
 * damage together with the vouchers that refer to it. The watch and the search both filter through
 * searchDamages, so the results follow the same rule whether the list or the text changed. A
 * delete does not edit the items itself: the rows change when the watch delivers a new list.
 */
#include "stock/state/damaged_product_list_cubit.h"

#include "stock/data/damaged_product_texts.h"
#include "stock/data/product_name_search.h"

#include "uikit/l10n.h"
#include "uikit/shared_routines.h"
#include "uikit/state_outcome.h"

namespace stock {

namespace {

// The damages whose product name holds the text, ignoring case.
QList<DamagedProduct> searchDamages(const QList<DamagedProduct>& items, const QString& text) {
    return itemsByProductName(items, text, QString());
}

}  // namespace

DamagedProductListCubit::DamagedProductListCubit(DamagedProductRepository& damages,
                                                 books::TransactionRepository& transactions, QString businessId,
                                                 bool canDelete, QObject* parent)
    : core::Cubit<DamagedProductListState>(DamagedProductListState{}, parent),
      damages_(damages),
      transactions_(transactions),
      canDelete_(canDelete) {
    // The callback uses this, so the destructor cancels the watch before the members go away.
    watch_ = damages_.watchDamagedProducts(businessId, [this](const QList<DamagedProduct>& items) {
        auto s = state();
        s.items = items;
        // A search follows the list, so a deleted damage leaves the results too.
        if (s.isSearching) s.searchResults = searchDamages(items, s.searchText);
        emitState(std::move(s));
    });
}

DamagedProductListCubit::~DamagedProductListCubit() { watch_.cancel(); }

void DamagedProductListCubit::searchDamagedProducts(const QString& text) {
    auto s = state();
    s.searchText = text;
    // An empty text ends the search and drops its results, which brings the full list back.
    s.isSearching = !text.isEmpty();
    s.searchResults = s.isSearching ? searchDamages(s.items, text) : QList<DamagedProduct>{};
    emitState(std::move(s));
}

void DamagedProductListCubit::deleteDamageEntry(const DamagedProduct& damage) {
    // The loading status doubles as a lock: a second delete is ignored until the first has
    // settled.
    if (state().status == DamagedProductListStatus::loading) return;
    auto s = state();
    if (!canDelete_) {
        emitState(uikit::withStatus(s, DamagedProductListStatus::failure, uikit::tr2(damage_texts::noDeleteAccess)));
        return;
    }
    emitState(uikit::withStatus(s, DamagedProductListStatus::loading));
    // The vouchers are read before anything is deleted, so a failed read ends here with the damage
    // still in place.
    const auto vouchers = transactions_.readTransactionsByReference(damage.id);
    if (!vouchers.ok()) {
        emitState(uikit::withStatus(s, DamagedProductListStatus::failure, uikit::tr2(damage_texts::deleteFailed)));
        return;
    }
    QStringList voucherIds;
    for (const auto& v : vouchers.value()) voucherIds << v.id;
    const auto result = damages_.deleteDamagedProduct(
        damage, books::TransactionRepository::transactionDetailIds(vouchers.value()), voucherIds);
    // state() is read again because the watch may have delivered a new list since s was copied.
    emitState(uikit::resultState(state(), result, DamagedProductListStatus::success, DamagedProductListStatus::failure,
                                 uikit::textOrNA(damage.product ? damage.product->name : QString()) +
                                     uikit::tr2(damage_texts::deletedSuffix)));
}

}  // namespace stock
