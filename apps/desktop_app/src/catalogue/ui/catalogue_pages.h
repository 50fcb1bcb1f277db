#pragma once
// The brand, generic name and category list pages.
#include "catalogue/state/category_cubits.h"
#include "catalogue/state/named_catalogue_cubits.h"
#include "catalogue/ui/catalogue_list_page.h"
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "uikit/number_format.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// What the brand and generic name lists share: the shared columns, "Add New" and a row's Edit
// opening the entry over the page with the listed names, the search, a row's Delete, and the rows
// drawn again when the shown records change. The pages differ in their texts, their View, their
// delete question and how a name is shown.
template <typename Item, typename ListCubit>
class NamedListPage : public CatalogueListPage {
public:
    ListCubit& cubit() { return *cubit_; }
    void confirmDelete(const Item& item) {
        confirmCatalogueDelete(this, permission_.isDelete, item, item.name, deleteQuestion(item.name),
                               [this](const Item& i) { cubit_->deleteItem(i); });
    }

protected:
    NamedListPage(uikit::Tx title, uikit::Tx searchHint, std::unique_ptr<ListCubit> cubit,
                  core::MenuPermission permission, NamedListActions<Item> actions, QWidget* parent)
        : CatalogueListPage(Options{.title = title,
                                    .searchHint = searchHint,
                                    .columns = catalogueTableHeaders(),
                                    .flexes = catalogueTableFlexes(),
                                    .onAdd = [this] { openEntry(std::nullopt); },
                                    .onSearch = [this](const QString& text) { cubit_->search(text); }},
                            parent),
          cubit_(this, std::move(cubit)),
          permission_(std::move(permission)),
          actions_(std::move(actions)),
          last_(cubit_->state()) {}

    virtual QString deleteQuestion(const QString& name) const = 0;

    // The row's View (when asked and the route opens details), Edit and Delete.
    std::vector<uikit::RowActionItem> namedRowActions(int row, bool withView) const {
        if (!filled_ || row < 0 || row >= filled_->size()) return {};
        const Item item = filled_->at(row);
        auto* self = const_cast<NamedListPage*>(this);
        uikit::RowActions a;
        if (withView && actions_.openDetails) a.onView = [self, item] { self->actions_.openDetails(item); };
        a.onEdit = [self, item] { self->openEntry(item); };
        a.onDelete = [self, item] { self->confirmDelete(item); };
        return catalogueRowActions(permission_, a, self);
    }

    // Shows the state's count and, once they changed, its rows named by `nameOf`; answers the
    // state shown before.
    CatalogueListState<Item> showState(const std::function<QString(const Item&)>& nameOf) {
        const CatalogueListState<Item>& s = cubit_->state();
        CatalogueListState<Item> before = std::exchange(last_, s);
        showLoading(s.status == CatalogueStatus::loading);
        setCount(pagedListItemCount(s));
        if (!filled_ || *filled_ != s.shown()) {
            filled_ = s.shown();
            showRows(catalogueRows(s.shown(),
                                   [nameOf](const Item& item, int row, int column) {
                                       if (column == 0) return uikit::TableCell{uikit::formatCountOnScreen(row + 1)};
                                       if (column == 1) return uikit::TableCell{nameOf(item)};
                                       return uikit::TableCell{};
                                   }),
                     s.isSearching);
        }
        return before;
    }

    core::PageState<ListCubit> cubit_;

private:
    void openEntry(std::optional<Item> item) {
        if (actions_.openEntry) actions_.openEntry(std::move(item), existingNames(cubit_->state().items), this);
    }

    core::MenuPermission permission_;
    NamedListActions<Item> actions_;
    CatalogueListState<Item> last_;
    std::optional<QList<Item>> filled_;
};

class ProductBrandListPage : public NamedListPage<ProductBrand, ProductBrandListCubit> {
    Q_OBJECT
public:
    ProductBrandListPage(std::unique_ptr<ProductBrandListCubit> cubit, core::MenuPermission permission,
                         NamedListActions<ProductBrand> actions, QWidget* parent = nullptr);
    std::vector<uikit::RowActionItem> rowActions(int row) const { return namedRowActions(row, true); }

private:
    QString deleteQuestion(const QString& name) const override;
    void render();
};

class GenericNameListPage : public NamedListPage<GenericName, GenericNameListCubit> {
    Q_OBJECT
public:
    GenericNameListPage(std::unique_ptr<GenericNameListCubit> cubit, core::MenuPermission permission,
                        NamedListActions<GenericName> actions, QWidget* parent = nullptr);
    std::vector<uikit::RowActionItem> rowActions(int row) const { return namedRowActions(row, false); }
    // The name as its cell shows it: at most `limit` characters, then "...".
    static QString shortenedName(const QString& name, int limit);

private:
    QString deleteQuestion(const QString& name) const override;
    void render();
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
