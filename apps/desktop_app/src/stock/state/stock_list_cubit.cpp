#include "stock/state/stock_list_cubit.h"

#include "core/foundation/logger.h"
#include "uikit/paged_answer.h"

namespace stock {
namespace {

const core::Logger& logger() { return core::Logger::get(QStringLiteral("StockListCubit")); }

}  // namespace

StockListFilter stockListFilterOf(const StockListState& s) {
    StockListFilter filter;
    filter.search = s.searchText;
    if (s.stockFilter == uikit::OptionKey::inStock) filter.level = StockLevelFilter::inStock;
    if (s.stockFilter == uikit::OptionKey::outOfStock) filter.level = StockLevelFilter::outOfStock;
    filter.categoryId = s.selectedCategory.id;
    filter.brandId = s.selectedBrand.id;
    return filter;
}

StockTone stockToneOf(const StockListItem& item) {
    if (!(item.currentStock > 0)) return StockTone::negative;
    return item.currentStock > item.minStockLevel ? StockTone::positive : StockTone::caution;
}

StockListCubit::StockListCubit(StockListDeps deps, const QString& redirectFrom, QObject* parent)
    : core::Cubit<StockListState>(StockListState{.permission = deps.permission}, parent),
      stock_(deps.stock),
      businessId_(deps.businessId),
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
    watchList(stockListFilterOf(state()));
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

void StockListCubit::watchList(const StockListFilter& filter) {
    stockWatch_.cancel();
    query_ = std::make_shared<const database::engine::PagedQuery>(
        stock_.client(), stockListPageQuery(businessId_, lowStock_, !lowStock_, filter));
    // Each commit to the products, their stock or the vouchers answers the count again (on the
    // database's workers); the screen re-reads the rows it shows, so the search and filters follow
    // the database.
    stockWatch_ = query_->watchCount([this](int count) { onCount(count); },
                                     [this](const QString& error) {
                                         // The page has no failure state: a list that cannot be
                                         // read shows no rows.
                                         logger().severe(QStringLiteral("The stock list could not be read."), error);
                                         onCount(0);
                                     });
}

void StockListCubit::onCount(int count) {
    update([&](StockListState& s) {
        s.status = StockListStatus::initial;
        s.count = count;
        // After the first answer of another search or filter the screen reads the new list from its start.
        uikit::countPagedAnswer(s, newList_);
    });
}

QList<StockListItem> StockListCubit::readRows(int offset, int limit) const {
    return stockListItemsOfPage(query_->rows(offset, limit));
}

void StockListCubit::update(const std::function<void(StockListState&)>& change) {
    StockListState s = state();
    change(s);
    s.message.clear();
    emitState(std::move(s));
}

void StockListCubit::applyStockListFilters(const StockListFilters& f) {
    bool another = false;
    update([&](StockListState& s) {
        if (f.searchText) s.searchText = *f.searchText;
        if (f.stockFilter) s.stockFilter = *f.stockFilter;
        if (f.category) s.selectedCategory = *f.category;
        if (f.brand) s.selectedBrand = *f.brand;
        s.isSearching = !s.searchText.isEmpty();
        s.isFiltering = s.stockFilter != uikit::OptionKey::all || !s.selectedCategory.id.isEmpty() ||
                        !s.selectedBrand.id.isEmpty();
        another = stockListFilterOf(s) != stockListFilterOf(state());
    });
    if (!another) return;
    // The count of the new list is read on the database's workers; the screen hears of the new
    // list with its first answer (a new generation), so that the rows it reads and the count it
    // shows agree. The new watch replaces the older one, whose answers are dropped.
    newList_ = true;
    watchList(stockListFilterOf(state()));
}

}  // namespace stock
