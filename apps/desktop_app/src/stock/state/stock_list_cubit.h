#pragma once
// The stock list and the low stock list: the rows of the stock query, searched by name or barcode
// and filtered by stock, category and brand in SQL and read in pages; the quantities already on
// draft purchase orders.
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "stock/data/stock_list.h"
#include "uikit/labels.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace stock {

// The route's redirect value of the low stock list; any other opens the plain stock list.
inline const QString kFromLowStock = QStringLiteral("from_low_stock");

enum class StockListStatus { loading, initial };

struct StockListState {
    StockListStatus status = StockListStatus::loading;
    QString message{};
    QList<catalogue::ProductCategory> categories{};
    catalogue::ProductCategory selectedCategory{};
    QList<catalogue::ProductBrand> brands{};
    catalogue::ProductBrand selectedBrand{};
    bool isSearching = false;
    bool isFiltering = false;
    uikit::OptionKey stockFilter = uikit::OptionKey::all;
    QString searchText{};
    core::MenuPermission permission{};
    QHash<QString, double> draftQuantities{};
    // The count of the shown rows (searched and filtered).
    int count = 0;
    // Grows with every answer of the list: the screen re-reads the rows it shows.
    quint64 revision = 0;
    // Grows with every new search or filter: the screen reads the list from its start.
    quint64 generation = 0;
    bool operator==(const StockListState&) const = default;
};

struct StockListFilters {
    std::optional<QString> searchText{};
    std::optional<uikit::OptionKey> stockFilter{};
    std::optional<catalogue::ProductCategory> category{};
    std::optional<catalogue::ProductBrand> brand{};
};

// The state's search text, stock filter, category and brand as the list's filter.
StockListFilter stockListFilterOf(const StockListState& state);

struct StockListDeps {
    StockListRepository& stock;
    catalogue::ProductBrandRepository& brands;
    catalogue::ProductCategoryRepository& categories;
    QString businessId;
    core::MenuPermission permission;
    // The purchase-order area's draft quantities by product id; none until that area hands it in.
    std::function<database::engine::WatchSubscription(std::function<void(const QHash<QString, double>&)>)>
        watchDraftQuantities{};
};

class StockListCubit : public core::Cubit<StockListState> {
    Q_OBJECT
public:
    StockListCubit(StockListDeps deps, const QString& redirectFrom, QObject* parent = nullptr);
    ~StockListCubit() override;

    bool lowStockMode() const { return lowStock_; }
    // A value not given keeps the state's.
    void applyStockListFilters(const StockListFilters& filters);

    // The list as the state's search and filters select it, read in pages.
    std::shared_ptr<const database::engine::PagedQuery> query() const { return query_; }
    // Its rows [offset, offset + limit); throws as the database does.
    QList<StockListItem> readRows(int offset, int limit) const;

private:
    void update(const std::function<void(StockListState&)>& change);
    void watchList(const StockListFilter& filter);
    void onCount(int count);
    StockListRepository& stock_;
    QString businessId_;
    bool lowStock_;
    std::shared_ptr<const database::engine::PagedQuery> query_;
    database::engine::WatchSubscription stockWatch_;
    database::engine::WatchSubscription brandsWatch_;
    database::engine::WatchSubscription categoriesWatch_;
    database::engine::WatchSubscription draftWatch_;
    // Another search or filter waits for its first answer.
    bool newList_ = false;
};

// The tone of a row's stock badge: none left, above the minimum, or at or below it.
enum class StockTone { negative, positive, caution };
StockTone stockToneOf(const StockListItem& item);

}  // namespace stock
