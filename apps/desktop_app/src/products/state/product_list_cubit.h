#pragma once
// The product list: the business's products filtered by a search text, a category and a brand in
// SQL and read in pages, their count, and the delete of a product with its opening voucher and picture.
#include "books/data/transaction_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "database/engine/paged_query.h"
#include "products/data/product_repository.h"
#include "uikit/status_alert.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace products {

enum class ProductListStatus { initial, loading, success, failure };

struct ProductListState {
    ProductListStatus status = ProductListStatus::loading;
    uikit::StatusAlert alert{};
    QString message{};
    bool searchActive = false;
    // The count of the listed products (the search and filters applied).
    int count = 0;
    // Grows with every answer of the list: the screen re-reads the rows it shows.
    quint64 revision = 0;
    // Grows with every new search or filter: the screen reads the list from its start.
    quint64 generation = 0;
    core::MenuPermission salesPermission{};
    QList<catalogue::ProductCategory> categories{};
    catalogue::ProductCategory selectedCategory{};
    QList<catalogue::ProductBrand> brands{};
    catalogue::ProductBrand selectedBrand{};
    // The alert counts by its type and message (it carries a callback).
    bool operator==(const ProductListState& o) const {
        return status == o.status && alert.type == o.alert.type && alert.message == o.alert.message &&
               message == o.message && searchActive == o.searchActive && count == o.count &&
               revision == o.revision && generation == o.generation && salesPermission == o.salesPermission &&
               categories == o.categories &&
               selectedCategory == o.selectedCategory && brands == o.brands && selectedBrand == o.selectedBrand;
    }
};

struct ProductListRepositories {
    ProductRepository& products;
    books::TransactionRepository& transactions;
    catalogue::ProductCategoryRepository& categories;
    catalogue::ProductBrandRepository& brands;
    core::FileRepository* files = nullptr;  // none: pictures are left alone
};

class ProductListCubit : public core::Cubit<ProductListState> {
    Q_OBJECT
public:
    // `permission`: the products menu's rights; a delete needs isDelete.
    ProductListCubit(ProductListRepositories repositories, QString businessId, core::MenuPermission permission,
                     core::MenuPermission salesPermission = {}, QObject* parent = nullptr);
    ~ProductListCubit() override;

    void onProductSearchChanged(const QString& text);
    void selectBrand(const catalogue::ProductBrand& brand);
    void clearBrand();
    void selectCategory(const catalogue::ProductCategory& category);
    void clearCategory();
    // False (and nothing changes) without the delete right; else the delete runs beside the window.
    bool deleteProductFromList(const ProductPickItem& item);
    const core::MenuPermission& permission() const { return permission_; }

    // The list as the state's search and filters select it, read in pages.
    std::shared_ptr<const database::engine::PagedQuery> query() const { return query_; }
    // Its rows [offset, offset + limit); throws as the database does.
    std::vector<ProductPickItem> readRows(int offset, int limit) const;

private:
    // Emits the state with `change` applied, then lists again with the new search or filter.
    void changeFilter(const std::function<void(ProductListState&)>& change);
    void loadProductList();
    void onCount(int count);
    // The product's picture goes first, then the product (a failed removal keeps it).
    void deletePicture(const ProductPickItem& item);
    // Deletes the product with its opening voucher on the database's workers; the state says how it went.
    void finishDelete(const ProductPickItem& item);

    ProductListRepositories repositories_;
    QString businessId_;
    core::MenuPermission permission_;
    std::optional<QString> search_;
    std::shared_ptr<const database::engine::PagedQuery> query_;
    // Another search or filter waits for its first answer.
    bool newList_ = false;
    bool answered_ = false;
    bool categoriesRead_ = false, brandsRead_ = false;
    database::engine::WatchSubscription productsWatch_, categoriesWatch_, brandsWatch_;
};

}  // namespace products
