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
class NamedListPage
    : public CatalogueRecordsPage<ListCubit, CatalogueListState<Item>, NamedListActions<Item>, QList<Item>> {
    using Base = CatalogueRecordsPage<ListCubit, CatalogueListState<Item>, NamedListActions<Item>, QList<Item>>;

public:
    void confirmDelete(const Item& item) {
        confirmCatalogueDelete(this, this->permission_.isDelete, item, item.name, deleteQuestion(item.name),
                               [this](const Item& i) { this->cubit_->deleteItem(i); });
    }

protected:
    NamedListPage(uikit::Tx title, uikit::Tx searchHint, std::unique_ptr<ListCubit> cubit,
                  const core::MenuPermission& permission, NamedListActions<Item> actions, QWidget* parent)
        : Base(CatalogueListPage::Options{.title = title,
                                          .searchHint = searchHint,
                                          .columns = catalogueTableHeaders(),
                                          .flexes = catalogueTableFlexes(),
                                          .onAdd = [this] { openEntry(std::nullopt); },
                                          .onSearch = [this](const QString& text) { this->cubit_->search(text); }},
               std::move(cubit), permission, std::move(actions), parent) {}

    virtual QString deleteQuestion(const QString& name) const = 0;

    // The row's View (when asked and the route opens details), Edit and Delete.
    std::vector<uikit::RowActionItem> namedRowActions(int row, bool withView) const {
        const std::optional<Item> filled = this->filledAt(row);
        if (!filled) return {};
        const Item item = *filled;
        auto* self = const_cast<NamedListPage*>(this);
        uikit::RowActions a;
        if (withView && this->actions_.openDetails) a.onView = [self, item] { self->actions_.openDetails(item); };
        a.onEdit = [self, item] { self->openEntry(item); };
        a.onDelete = [self, item] { self->confirmDelete(item); };
        return catalogueRowActions(this->permission_, a, self);
    }

    // Shows the state's count and, once they changed, its rows named by `nameOf`; answers the
    // state shown before.
    CatalogueListState<Item> showState(const std::function<QString(const Item&)>& nameOf) {
        CatalogueListState<Item> before = this->showNewState();
        const CatalogueListState<Item>& s = this->cubit_->state();
        this->setCount(pagedListItemCount(s));
        this->fillRows(
            s.shown(),
            [nameOf](const Item& item, int row, int column) {
                if (column == 0) return uikit::TableCell{uikit::formatCountOnScreen(row + 1)};
                if (column == 1) return uikit::TableCell{nameOf(item)};
                return uikit::TableCell{};
            },
            s.isSearching);
        return before;
    }

private:
    void openEntry(std::optional<Item> item) {
        if (this->actions_.openEntry)
            this->actions_.openEntry(std::move(item), existingNames(this->cubit_->state().items), this);
    }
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

// The rows it drew last: the shown categories and whether a search ran.
using FilledCategories = std::pair<QList<ProductCategory>, bool>;

class ProductCategoryListPage : public CatalogueRecordsPage<ProductCategoryListCubit, ProductCategoryListState,
                                                            CategoryListActions, FilledCategories> {
    Q_OBJECT
public:
    ProductCategoryListPage(std::unique_ptr<ProductCategoryListCubit> cubit, core::MenuPermission permission,
                            CategoryListActions actions, QWidget* parent = nullptr);
    uikit::CategoryTreeView* tree() const { return tree_; }
    void confirmDelete(const ProductCategory& category);

private:
    void render();
    std::optional<ProductCategory> categoryOf(const QString& id) const;
    uikit::CategoryTreeView* tree_;
};

}  // namespace catalogue
