/*
 * Shows the products filed under a brand or a category as a searchable table with actions per row.
 * A state change leads to render, which refills the table only when the shown products differ from
 * those it holds. Row actions go the other way: view and edit call the actions given by the
 * opener, while delete asks for confirmation and then goes to the state object, whose next state
 * is rendered again. The brand and category pages share all this and differ in texts, price format
 * and the add button.
 */
#include "catalogue/ui/catalogue_details_pages.h"

#include "uikit/dialogs.h"
#include "uikit/number_format.h"
#include "catalogue/ui/catalogue_details_pages_texts.h"

#include <QPointer>

namespace catalogue {
namespace {

using uikit::Tx;
}  // namespace

// The base class is built first, so Options copies its callbacks out of `actions` before the move
// into actions_. For the same reason onSearch may run only after construction, as cubit_ does not
// exist while the base is being built.
CatalogueDetailsPage::CatalogueDetailsPage(std::unique_ptr<CatalogueDetailsCubit> cubit,
                                           core::MenuPermission permission, DetailsActions actions, Tx title,
                                           Tx emptyText, Prices prices, QWidget* parent)
    : CatalogueListPage(Options{.title = title,
                                .searchHint = kSearchProducts,
                                .columns = productTableHeaders(),
                                .flexes = productTableFlexes(),
                                .lookBack = true,
                                .onAdd = actions.addProduct,
                                .onBack = actions.back,
                                .onSearch = [this](const QString& text) { cubit_->search(text); },
                                .emptyText = emptyText},
                        parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      actions_(std::move(actions)),
      prices_(prices) {
    setObjectName(QStringLiteral("catalogueDetailsPage"));
    setTableRowActions(QStringLiteral("catalogueProductTable"), 6, [this](int row) { return rowActions(row); });
    // Amounts are written in the language's digits: the rows are made again on a switch.
    renderOnChanges(cubit_, [this] { render(); }, [this] { filled_.reset(); });
}

// Rows are looked up in filled_, the list last put in the table. Before the first fill, or for an
// index outside it, there are no actions: with three rows, -1 and 3 both give an empty list.
std::vector<uikit::RowActionItem> CatalogueDetailsPage::rowActions(int row) const {
    if (!filled_ || row < 0 || row >= filled_->size()) return {};
    // A copy, so an open menu still acts on the product it was opened for when a later render
    // replaces filled_.
    const FiledProduct product = filled_->at(row);
    // The method is const, but the callbacks it builds call the non-const confirmDelete.
    auto* self = const_cast<CatalogueDetailsPage*>(this);
    uikit::RowActions a;
    if (actions_.openProduct) a.onView = [self, product] { self->actions_.openProduct(product); };
    if (actions_.editProduct) a.onEdit = [self, product] { self->actions_.editProduct(product); };
    a.onDelete = [self, product] { self->confirmDelete(product); };
    return catalogueRowActions(permission_, a, self);
}

// Both pages delete through deleteBrandProduct, the category page too, so a change to that method
// affects both.
void CatalogueDetailsPage::confirmDelete(const FiledProduct& product) {
    confirmCatalogueDelete(this, permission_.isDelete, product, product.name,
                           uikit::tr2(kDetailsDelete) + QStringLiteral(" ") + product.name + QStringLiteral("?"),
                           [this](const FiledProduct& p) { cubit_->deleteBrandProduct(p); });
}

void CatalogueDetailsPage::render() {
    const CatalogueDetailsState& s = cubit_->state();
    // Loading and count are set before the early return below, so they follow the state even when
    // the rows stay as they are.
    showLoading(s.status == CatalogueStatus::loading);
    // The count is every product of the entry, also while a search shows fewer.
    setCount(int(s.products.size()));
    // filled_ is empty before the first render and after a language switch, so the table is then
    // filled even if the list is empty or unchanged.
    if (filled_ && *filled_ == s.shown()) return;
    filled_ = s.shown();
    // The table reads its cells from this shared copy, so it does not depend on the state's list
    // after render returns.
    auto items = std::make_shared<const std::vector<FiledProduct>>(s.shown().begin(), s.shown().end());
    // Price format and locale are copied into the formatter, so the cells need no access to the
    // page.
    const Prices prices = prices_;
    const QLocale locale = uikit::currentLocale();
    auto money = [prices, locale](double value) {
        return prices == Prices::taka ? uikit::formatTakaAmount(value, locale) : uikit::formatNumberOnScreen(value);
    };
    showRows(uikit::tableRowSource(
                 items,
                 [money](const FiledProduct& p, int row, int column) {
                     switch (column) {
                         case 0:
                             // Rows count from 0 and the shown number from 1.
                             return uikit::TableCell{uikit::formatCountOnScreen(row + 1)};
                         case 1:
                             return uikit::TableCell{p.name, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                         case 2:
                             return uikit::TableCell{p.categoryName};
                         case 3:
                             return uikit::TableCell{money(p.purchasePrice)};
                         case 4:
                             return uikit::TableCell{money(p.mrpPrice)};
                         case 5:
                             // The margin never goes below zero: bought at 80 and priced at 100 it
                             // shows 20, but bought at 120 it shows 0 and not -20.
                             return uikit::TableCell{money(std::max(0.0, p.mrpPrice - p.purchasePrice))};
                         // Columns 0 to 5 carry data; any other, such as the 6 given to
                         // setTableRowActions, gets an empty cell.
                         default:
                             return uikit::TableCell{};
                     }
                 },
                 [](const FiledProduct& p) { return p.id; }),
             s.isSearching);
}

ProductBrandDetailsPage::ProductBrandDetailsPage(std::unique_ptr<ProductBrandDetailsCubit> cubit,
                                                 core::MenuPermission permission, DetailsActions actions,
                                                 QWidget* parent)
    : CatalogueDetailsPage(std::move(cubit), std::move(permission), std::move(actions), kBrandTitle, kDetailsNoRecords,
                           Prices::taka, parent) {}

namespace {
// Works on its own copy; the emptied addProduct reaches the list page as an empty onAdd, which
// leaves out "Add New".
DetailsActions withoutAdd(DetailsActions actions) {
    actions.addProduct = nullptr;
    return actions;
}
}  // namespace

ProductCategoryDetailsPage::ProductCategoryDetailsPage(std::unique_ptr<ProductCategoryDetailsCubit> cubit,
                                                       core::MenuPermission permission, DetailsActions actions,
                                                       QWidget* parent)
    : CatalogueDetailsPage(std::move(cubit), std::move(permission), withoutAdd(std::move(actions)), kCategoryTitle,
                           kNoData, Prices::plain, parent) {}

}  // namespace catalogue
