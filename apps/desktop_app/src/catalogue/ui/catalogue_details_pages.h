#pragma once
// The brand and category details pages: the products filed under the entry, with View, Edit and
// Delete per product under the route's permission.
#include "catalogue/state/catalogue_details_cubits.h"
#include "catalogue/ui/catalogue_list_page.h"
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"

#include <functional>
#include <memory>

namespace catalogue {

// openProduct and editProduct may also be empty, which leaves out that row action.
struct DetailsActions {
    std::function<void(const FiledProduct&)> openProduct;               // "product_details"
    std::function<void(const FiledProduct&)> editProduct;               // "product_entry"
    std::function<void()> addProduct;                                   // none: no "Add New"
    std::function<void()> back;
};

class CatalogueDetailsPage : public CatalogueListPage {
    Q_OBJECT
public:
    // Picks how the three amount columns are written: as taka in the current locale, or as plain
    // numbers.
    enum class Prices { taka, plain };
    CatalogueDetailsPage(std::unique_ptr<CatalogueDetailsCubit> cubit, core::MenuPermission permission,
                         DetailsActions actions, uikit::Tx title, uikit::Tx emptyText, Prices prices,
                         QWidget* parent = nullptr);
    CatalogueDetailsCubit& cubit() { return *cubit_; }
    // `row` is an index into `filled_`, so it follows the rows shown during a search, not the full
    // product list.
    std::vector<uikit::RowActionItem> rowActions(int row) const;
    void confirmDelete(const FiledProduct& product);

private:
    void render();
    core::PageState<CatalogueDetailsCubit> cubit_;
    core::MenuPermission permission_;
    DetailsActions actions_;
    Prices prices_;
    // The products last put in the table. Empty means the next render must fill it again.
    std::optional<QList<FiledProduct>> filled_;
};

// The pages of the "product_brand_details" and "product_category_details" routes; the category's has
// no "Add New".
class ProductBrandDetailsPage : public CatalogueDetailsPage {
    Q_OBJECT
public:
    ProductBrandDetailsPage(std::unique_ptr<ProductBrandDetailsCubit> cubit, core::MenuPermission permission,
                            DetailsActions actions, QWidget* parent = nullptr);
};
class ProductCategoryDetailsPage : public CatalogueDetailsPage {
    Q_OBJECT
public:
    ProductCategoryDetailsPage(std::unique_ptr<ProductCategoryDetailsCubit> cubit, core::MenuPermission permission,
                               DetailsActions actions, QWidget* parent = nullptr);
};

}  // namespace catalogue
