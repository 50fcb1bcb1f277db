#pragma once
// The product list: the business's products filtered by a search text, a category and a brand,
// and the delete of a product with its opening voucher and picture.
#include "cash/data/transaction_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "products/data/product_repository.h"
#include "uikit/status_alert.h"

#include <functional>
#include <optional>

namespace products {

enum class ProductListStatus { initial, loading, success, failure };

struct ProductListState {
    ProductListStatus status = ProductListStatus::loading;
    uikit::StatusAlert alert{};
    QString message{};
    QList<ProductPickItem> allProducts{};
    bool searchActive = false;
    QList<ProductPickItem> searchResults{};
    core::MenuPermission salesPermission{};
    QList<catalogue::ProductCategory> categories{};
    catalogue::ProductCategory selectedCategory{};
    QList<catalogue::ProductBrand> brands{};
    catalogue::ProductBrand selectedBrand{};
    const QList<ProductPickItem>& shown() const { return searchActive ? searchResults : allProducts; }
    // The alert counts by its type and message (it carries a callback).
    bool operator==(const ProductListState& o) const {
        return status == o.status && alert.type == o.alert.type && alert.message == o.alert.message &&
               message == o.message && allProducts == o.allProducts && searchActive == o.searchActive &&
               searchResults == o.searchResults && salesPermission == o.salesPermission && categories == o.categories &&
               selectedCategory == o.selectedCategory && brands == o.brands && selectedBrand == o.selectedBrand;
    }
};

struct ProductListRepositories {
    ProductRepository& products;
    cash::TransactionRepository& transactions;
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
    // False (and nothing changes) without the delete right.
    bool deleteProductFromList(const ProductPickItem& item);
    const core::MenuPermission& permission() const { return permission_; }

private:
    // Emits the state with `change` applied, then lists again with the new search or filter.
    void changeFilter(const std::function<void(ProductListState&)>& change);
    void reload();
    void finishDelete(const ProductPickItem& item);

    ProductListRepositories repositories_;
    QString businessId_;
    core::MenuPermission permission_;
    std::optional<QString> search_;
    bool categoriesRead_ = false, brandsRead_ = false;
    database::engine::WatchSubscription productsWatch_, categoriesWatch_, brandsWatch_;
};

}  // namespace products
