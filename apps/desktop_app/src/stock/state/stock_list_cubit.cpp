#include "stock/state/stock_list_cubit.h"

namespace stock {

QList<StockListItem> filterStockItems(const QList<StockListItem>& items, const StockListState& s) {
    const QString query = s.searchText.toLower();
    QList<StockListItem> kept;
    for (const StockListItem& item : items) {
        if (!query.isEmpty() && !item.barcode.toLower().contains(query) && !item.productName.toLower().contains(query))
            continue;
        if (s.stockFilter == uikit::OptionKey::inStock && !(item.currentStock > 0)) continue;
        if (s.stockFilter == uikit::OptionKey::outOfStock && item.currentStock > 0) continue;
        if (!s.selectedCategory.id.isEmpty() && item.categoriesId.value_or(QString()) != s.selectedCategory.id)
            continue;
        if (!s.selectedBrand.id.isEmpty() && item.brandId.value_or(QString()) != s.selectedBrand.id) continue;
        kept.append(item);
    }
    return kept;
}

StockTone stockToneOf(const StockListItem& item) {
    if (!(item.currentStock > 0)) return StockTone::negative;
    return item.currentStock > item.minStockLevel ? StockTone::positive : StockTone::caution;
}

StockListCubit::StockListCubit(StockListDeps deps, const QString& redirectFrom, QObject* parent)
    : core::Cubit<StockListState>(StockListState{.permission = deps.permission}, parent),
      lowStock_(redirectFrom == kFromLowStock) {
    categoriesWatch_ = deps.categories.watchProductCategories(
        deps.businessId, [this](const QList<catalogue::ProductCategory>& list) {
            update([&](StockListState& s) { s.categories = list; });
            categoriesWatch_.cancel();
        });
    brandsWatch_ = deps.brands.watchProductBrands(deps.businessId, [this](const QList<catalogue::ProductBrand>& list) {
        update([&](StockListState& s) { s.brands = list; });
        brandsWatch_.cancel();
    });
    stockWatch_ = deps.stock.watchLowStockItems(
        deps.businessId,
        [this](const QList<StockListItem>& items) {
            // The search and filters run again on every list, so a deleted row leaves them too.
            update([&](StockListState& s) {
                s.status = StockListStatus::initial;
                s.items = items;
                if (s.isSearching || s.isFiltering) s.filteredItems = filterStockItems(items, s);
            });
        },
        lowStock_, !lowStock_);
    if (deps.watchDraftQuantities)
        draftWatch_ = deps.watchDraftQuantities([this](const QHash<QString, double>& quantities) {
            update([&](StockListState& s) { s.draftQuantities = quantities; });
        });
}

StockListCubit::~StockListCubit() {
    stockWatch_.cancel();
    brandsWatch_.cancel();
    categoriesWatch_.cancel();
    draftWatch_.cancel();
}

void StockListCubit::update(const std::function<void(StockListState&)>& change) {
    StockListState s = state();
    change(s);
    s.message.clear();
    emitState(std::move(s));
}

void StockListCubit::applyStockListFilters(const StockListFilters& f) {
    update([&](StockListState& s) {
        if (f.searchText) s.searchText = *f.searchText;
        if (f.stockFilter) s.stockFilter = *f.stockFilter;
        if (f.category) s.selectedCategory = *f.category;
        if (f.brand) s.selectedBrand = *f.brand;
        s.isSearching = !s.searchText.isEmpty();
        s.isFiltering = s.stockFilter != uikit::OptionKey::all || !s.selectedCategory.id.isEmpty() ||
                        !s.selectedBrand.id.isEmpty();
        s.filteredItems = s.isSearching || s.isFiltering ? filterStockItems(s.items, s) : QList<StockListItem>{};
    });
}

}  // namespace stock
