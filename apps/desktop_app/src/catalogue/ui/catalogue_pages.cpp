/*
 * Implements the brand, generic name and category list pages on top of the shared list page. Each
 * state change runs the page's render, which compares the new state with the one shown before, so
 * that an outcome is announced once. Brands and generic names show table rows through their common
 * base and differ in cell text, delete question and the way a failure is told. Categories replace
 * the table by a tree, whose callbacks find the record by id and pass it to the page's actions or
 * to the delete confirmation.
 */
#include "catalogue/ui/catalogue_pages.h"

#include "uikit/dialogs.h"
#include "uikit/layout.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/status_alert.h"
#include "catalogue/ui/catalogue_pages_texts.h"

#include <QAbstractItemView>
#include <QPointer>

#include <memory>

namespace catalogue {
namespace {

using uikit::Tx;
}  // namespace

// ---------------------------------------------------------------- brands

ProductBrandListPage::ProductBrandListPage(std::unique_ptr<ProductBrandListCubit> cubit,
                                           core::MenuPermission permission, NamedListActions<ProductBrand> actions,
                                           QWidget* parent)
    : NamedListPage(kTotalBrand, kSearchBrand, std::move(cubit), permission, std::move(actions), parent) {
    // startRendering renders once before it returns, so it is called in the constructor body, when
    // the base already holds the state object and the last state. The 2 is the column of the row
    // actions, and `false` means a language switch does not rebuild the rows.
    startRendering(QStringLiteral("productBrandListPage"), QStringLiteral("brandTable"), 2,
                   [this](int row) { return rowActions(row); }, [this] { render(); }, false);
}

QString ProductBrandListPage::deleteQuestion(const QString& name) const { return catalogueDeleteText(name); }

void ProductBrandListPage::render() {
    // The state shown before is needed for the toast: a render that finds the same message still
    // set raises no second one.
    const CatalogueListState<ProductBrand> before = showState([](const ProductBrand& b) { return b.name; });
    const CatalogueListState<ProductBrand>& s = cubit_->state();
    toastNewMessage(this, before.message, s.message, s.status == CatalogueStatus::failure);
}

// ---------------------------------------------------------------- generic names

GenericNameListPage::GenericNameListPage(std::unique_ptr<GenericNameListCubit> cubit, core::MenuPermission permission,
                                         NamedListActions<GenericName> actions, QWidget* parent)
    : NamedListPage(kTotalGeneric, kSearchGeneric, std::move(cubit), permission, std::move(actions), parent) {
    startRendering(QStringLiteral("genericNameListPage"), QStringLiteral("genericNameTable"), 2,
                   [this](int row) { return rowActions(row); }, [this] { render(); }, false);
}

QString GenericNameListPage::shortenedName(const QString& name, int limit) {
    // The dots come on top of the limit: with a limit of 80, a name of 80 characters stays whole
    // and one of 81 becomes 80 plus three dots.
    return name.size() > limit ? name.left(limit) + QStringLiteral("...") : name;
}

QString GenericNameListPage::deleteQuestion(const QString& name) const {
    return uikit::tr2(kDelete) + QStringLiteral(" ") + name + QStringLiteral(" ");
}

void GenericNameListPage::render() {
    // The cell function may run after this call has returned, so it reaches the page through a
    // guarded pointer and reads the layout at that moment. Without a page it falls back to the
    // desktop limit.
    QPointer<GenericNameListPage> self(this);
    const CatalogueListState<GenericName> before = showState([self](const GenericName& g) {
        const bool desktop = !self || uikit::layoutTypeOf(self) == uikit::LayoutType::desktop;
        return shortenedName(g.name, desktop ? 80 : 50);
    });
    // The alert below belongs to the step into failure: loading to failure raises it, while
    // another change that stays in failure does not.
    const CatalogueListState<GenericName>& s = cubit_->state();
    // A refused delete shows the error alert; a successful one shows nothing beyond the row going.
    if (s.status == CatalogueStatus::failure && before.status != CatalogueStatus::failure)
        uikit::showStatusAlertDialog(uikit::StatusAlert::error(s.message), this);
}

// ---------------------------------------------------------------- categories

ProductCategoryListPage::ProductCategoryListPage(std::unique_ptr<ProductCategoryListCubit> cubit,
                                                 core::MenuPermission permission, CategoryListActions actions,
                                                 QWidget* parent)
    : CatalogueRecordsPage(Options{.title = kTotalCategories,
                                   .searchHint = kSearch,
                                   .onAdd =
                                       [this] {
                                           // This handler is created before the base and
                                           // `actions_` exist, but reads them only on a press. The
                                           // two empty values mean no edited record and no parent,
                                           // and the names to check against are collected at that
                                           // moment.
                                           if (actions_.openEntry)
                                               actions_.openEntry(std::nullopt, std::nullopt,
                                                                  existingNames(cubit_->state().items), this);
                                       },
                                   .onSearch = [this](const QString& text) { cubit_->search(text); },
                                   .emptyText = kNoRecords},
                           std::move(cubit), permission, std::move(actions), parent) {
    setObjectName(QStringLiteral("productCategoryListPage"));
    // The tree keeps the callbacks, so they hold the page through a guarded pointer and do nothing
    // once it is gone.
    QPointer<ProductCategoryListPage> self(this);
    uikit::CategoryTreeView::Callbacks callbacks;
    // A node carries only what the tree draws, so the full record is looked up by its id; if it
    // has left the list meanwhile, the tap opens nothing.
    callbacks.onTap = [self](const uikit::CategoryNode& node) {
        if (!self || !self->actions_.openDetails) return;
        if (auto c = self->categoryOf(node.id)) self->actions_.openDetails(*c);
    };
    // The tapped category goes in second place, as the parent of a new record.
    callbacks.onAddChild = [self](const uikit::CategoryNode& node) {
        if (!self || !self->actions_.openEntry) return;
        if (auto c = self->categoryOf(node.id))
            self->actions_.openEntry(std::nullopt, *c, existingNames(self->cubit_->state().items), self);
    };
    // Here the category goes in first place, as the record to edit, and the parent is left empty.
    callbacks.onEdit = [self](const uikit::CategoryNode& node) {
        if (!self || !self->actions_.openEntry) return;
        if (auto c = self->categoryOf(node.id))
            self->actions_.openEntry(*c, std::nullopt, existingNames(self->cubit_->state().items), self);
    };
    // Leads to the confirmation and not straight to the delete; the right is checked there.
    callbacks.onDelete = [self](const uikit::CategoryNode& node) {
        if (!self) return;
        if (auto c = self->categoryOf(node.id)) self->confirmDelete(*c);
    };
    // No check of `self` is needed, because showCatalogueAccessRefused ignores a null context.
    callbacks.onNoEditAccess = [self] { showCatalogueAccessRefused(self); };
    callbacks.onNoDeleteAccess = [self] { showCatalogueAccessRefused(self); };
    tree_ = new uikit::CategoryTreeView(rowPermissionsOf(permission_), callbacks, this);
    tree_->setObjectName(QStringLiteral("categoryTree"));
    // A tap opens the category, so no row stays selected (a selected row's text went pale), and the
    // row menus show their three dots only.
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    // Appended to the sheet the tree already has, since setStyleSheet replaces the whole text and
    // would drop the tree's own rules.
    tree_->setStyleSheet(tree_->styleSheet() +
                         QStringLiteral(" QToolButton::menu-indicator { image: none; width: 0px; }"));
    // The options name no columns, so the page has no table and this tree becomes its body. It has
    // to be set before the first render, which fills it and switches to it.
    setBody(tree_);
    // No rows are forgotten on a language switch: the nodes hold only ids, names and flags taken
    // from the records.
    renderOnChanges(cubit_, [this] { render(); });
    render();
}

std::optional<ProductCategory> ProductCategoryListPage::categoryOf(const QString& id) const {
    // Searches all items and not just the shown ones, so a category hidden by a search is still
    // found. The answer is a copy and stays valid when the state is replaced.
    for (const ProductCategory& c : cubit_->state().items)
        if (c.id == id) return c;
    return std::nullopt;
}

void ProductCategoryListPage::confirmDelete(const ProductCategory& category) {
    // The question names the category only: its children are not deleted with it.
    confirmCatalogueDelete(this, permission_.isDelete, category, category.name, std::nullopt,
                           [this](const ProductCategory& c) { cubit_->deleteItem(c); });
}

void ProductCategoryListPage::render() {
    const ProductCategoryListState& s = cubit_->state();
    // Stores the new state before anything is drawn and keeps the old one for the toast at the
    // end.
    const ProductCategoryListState before = std::exchange(last_, s);
    // Only the area under the header waits: the header stays.
    setCount(s.total);
    const QList<ProductCategory>& shown = s.shown();
    // The tree is refilled only when its input changed, since each fill replaces the nodes; while
    // loading, the old ones stay. The search flag is part of the comparison because the same
    // records are nested by other rules during a search.
    if (s.status != CatalogueStatus::loading && (!filled_ || filled_->first != shown || filled_->second != s.isSearching)) {
        filled_ = std::make_pair(shown, s.isSearching);
        std::vector<uikit::CategoryNode> nodes;
        if (s.isSearching) {
            // Roots are the matches whose parent is not shown; every node opens.
            QSet<QString> ids;
            // All ids are gathered before any node is made, as a parent may come later in the list
            // than its child.
            for (const ProductCategory& c : shown) ids.insert(c.id);
            // If a search matches a child but not its parent, the child gets an empty parent and
            // stands as a root; if both match, it stays nested under the parent.
            for (const ProductCategory& c : shown) {
                const QString parent = c.parentId.value_or(QString());
                nodes.push_back({c.id, c.name, c.isGlobal, ids.contains(parent) ? parent : QString()});
            }
        } else {
            // Outside a search the isRoot flag decides first: a parent id on a root is ignored,
            // and a missing one gives an empty parent.
            for (const ProductCategory& c : shown)
                nodes.push_back({c.id, c.name, c.isGlobal, c.isRoot ? QString() : c.parentId.value_or(QString())});
        }
        tree_->setCategories(std::move(nodes));
        // Expanding comes after the fill, because it acts on the nodes present at that time.
        if (s.isSearching) tree_->expandAll();
    }
    // Runs even when the tree was not refilled, so the body or the empty view is already chosen
    // behind the progress circle when loading ends.
    showBody(shown.isEmpty(), s.isSearching);
    showLoading(s.status == CatalogueStatus::loading);
    // Covers both outcomes, with failure choosing the error look; an unchanged message stays
    // silent because `before` already holds it.
    toastNewMessage(this, before.message, s.message, s.status == CatalogueStatus::failure);
}

}  // namespace catalogue
