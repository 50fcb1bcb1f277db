#pragma once
// The brand, generic name and category list pages.
#include "catalogue/state/category_cubits.h"
#include "catalogue/state/named_catalogue_cubits.h"
#include "catalogue/ui/catalogue_list_page.h"
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace uikit {
class CategoryTreeView;
}

namespace catalogue {

template <typename Item>
struct NamedListActions {
    // Opens the entry dialog over the page: a record to edit (none: add) and the listed names.
    std::function<void(std::optional<Item>, const QStringList& names, QWidget* over)> openEntry;
    std::function<void(const Item&)> openDetails;  // none: no View action
};

class ProductBrandListPage : public CatalogueListPage {
    Q_OBJECT
public:
    ProductBrandListPage(std::unique_ptr<ProductBrandListCubit> cubit, core::MenuPermission permission,
                         NamedListActions<ProductBrand> actions, QWidget* parent = nullptr);
    ProductBrandListCubit& cubit() { return *cubit_; }
    std::vector<uikit::RowActionItem> rowActions(int row) const;
    void confirmDelete(const ProductBrand& brand);

private:
    void render();
    core::PageState<ProductBrandListCubit> cubit_;
    core::MenuPermission permission_;
    NamedListActions<ProductBrand> actions_;
    CatalogueListState<ProductBrand> last_;
    std::optional<QList<ProductBrand>> filled_;
};

class GenericNameListPage : public CatalogueListPage {
    Q_OBJECT
public:
    GenericNameListPage(std::unique_ptr<GenericNameListCubit> cubit, core::MenuPermission permission,
                        NamedListActions<GenericName> actions, QWidget* parent = nullptr);
    GenericNameListCubit& cubit() { return *cubit_; }
    std::vector<uikit::RowActionItem> rowActions(int row) const;
    void confirmDelete(const GenericName& name);
    // The name as its cell shows it: at most `limit` characters, then "...".
    static QString shortenedName(const QString& name, int limit);

private:
    void render();
    core::PageState<GenericNameListCubit> cubit_;
    core::MenuPermission permission_;
    NamedListActions<GenericName> actions_;
    CatalogueListState<GenericName> last_;
    std::optional<QList<GenericName>> filled_;
};

struct CategoryListActions {
    // A record to edit, or a parent for a new sub-category (both none: a new top-level one).
    std::function<void(std::optional<ProductCategory> edited, std::optional<ProductCategory> parent,
                       const QStringList& names, QWidget* over)>
        openEntry;
    std::function<void(const ProductCategory&)> openDetails;
};

class ProductCategoryListPage : public CatalogueListPage {
    Q_OBJECT
public:
    ProductCategoryListPage(std::unique_ptr<ProductCategoryListCubit> cubit, core::MenuPermission permission,
                            CategoryListActions actions, QWidget* parent = nullptr);
    ProductCategoryListCubit& cubit() { return *cubit_; }
    uikit::CategoryTreeView* tree() const { return tree_; }
    void confirmDelete(const ProductCategory& category);

private:
    void render();
    std::optional<ProductCategory> categoryOf(const QString& id) const;
    core::PageState<ProductCategoryListCubit> cubit_;
    core::MenuPermission permission_;
    CategoryListActions actions_;
    uikit::CategoryTreeView* tree_;
    ProductCategoryListState last_;
    std::optional<std::pair<QList<ProductCategory>, bool>> filled_;
};

}  // namespace catalogue
