#include "products/ui/product_list_page.h"

#include "core/foundation/app_log.h"
#include "core/navigation/permission_guard.h"
#include "products/ui/product_list_texts.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace products {
namespace {

namespace ls = list_screen;
using uikit::Tx;
using uikit::TableCell;

QStringList productTableColumnTitles() {
    QStringList out;
    for (const Tx& t : {ls::kSn, ls::kName, ls::kCategory, ls::kPurchase, ls::kMrp, ls::kProfit, ls::kAction}) out << uikit::tr2(t);
    return out;
}

// The seven columns' flex weights.
const std::vector<int> productListColumnFlexes{1, 5, 3, 3, 3, 3, 3};

QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }

// Starts hidden; the text handler of the matching dropdown shows it once there is something to
// clear.
QToolButton* clearButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::secondaryText, 16));
    b->setAutoRaise(true);
    b->setVisible(false);
    uikit::bindToolTip(b, ls::kClear);
    return b;
}

// A shown row: the product's id, then the product itself.
ProductPickItem productOfRow(const uikit::WindowedListModel::Row& row) {
    // Index 1 has to match the order in which productListFeed fills the row's values.
    return row.values.value(1).value<ProductPickItem>();
}

// The row counts from 0, so the first one is numbered 1. The cells are computed at each drawing
// and nothing is cached, which is why a repaint is enough to change their language.
TableCell productCell(const ProductPickItem& p, int row, int column) {
    switch (column) {
        case 0:
            return TableCell{uikit::formatCountOnScreen(row + 1)};
        case 1:
            return TableCell{productListName(p.name), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
        case 2:
            return TableCell{p.categoryName};
        case 3:
            return TableCell{taka(p.purchasePrice)};
        case 4:
            return TableCell{taka(p.mrpPrice)};
        case 5:
            return TableCell{taka(productListProfit(p))};
        // The action column has no text, as the row's buttons are placed there.
        default:
            return TableCell{};
    }
}

}  // namespace

// Turns each page of query results into model rows, with the product's id as the key of its row.
uikit::WindowedListModel::Feed productListFeed(const database::engine::PagedQuery& query) {
    return query.feed<uikit::WindowedListModel::Feed>([](const database::engine::QueryResult& page) {
        std::vector<uikit::WindowedListModel::Row> rows;
        for (ProductPickItem& item : ProductRepository::pickItemsOfPage(page)) {
            // Copied before the item is moved into the row, because the id is used twice there: as
            // the key and as the first value.
            const QString id = item.id;
            rows.push_back({id, {id, QVariant::fromValue(std::move(item))}});
        }
        return rows;
    });
}

// Trimmed before it is cut, so surrounding spaces do not use up any of the 50.
QString productListName(const QString& name) { return core::truncateLogText(name.trimmed(), 50); }

// A loss shows as 0: an MRP of 120 on a purchase price of 100 gives 20, while 100 on 120 gives 0
// and not -20.
double productListProfit(const ProductPickItem& item) {
    const double profit = item.mrpPrice - item.purchasePrice;
    return profit < 0 ? 0 : profit;
}

ProductListPage::ProductListPage(std::unique_ptr<ProductListCubit> cubit, core::MenuPermission permission,
                                 Actions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), permission_(std::move(permission)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("productListPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);

    auto* bulk = new uikit::IconTileButton(uikit::KitIcon::playlistCheck, ls::kBulkUpdate, 18 * 2.4, [this] {
        if (!permission_.isWrite) return refuse();
        if (actions_.bulkUpdate) actions_.bulkUpdate();
    });
    bulk->setObjectName(QStringLiteral("productBulkUpdate"));
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(ls::kTotalProduct);
    options.searchHint = ls::kSearchProducts;
    options.lookBack = false;
    options.onSearchChanged = [this](const QString& text) { cubit_->onProductSearchChanged(text); };
    options.onAdd = [this] {
        if (!permission_.isWrite) return refuse();
        if (actions_.addNew) actions_.addNew();
    };
    options.trailing = bulk;
    header_ = new uikit::PageHeaderBar(options, this);
    column->addWidget(header_);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(16);
    category_ = new uikit::SearchableDropdown(ls::kSelectCategory, this);
    category_->setObjectName(QStringLiteral("productCategoryFilter"));
    clearCategory_ = clearButton(QStringLiteral("productCategoryClear"), this);
    brand_ = new uikit::SearchableDropdown(ls::kSelectBrand, this);
    brand_->setObjectName(QStringLiteral("productBrandFilter"));
    clearBrand_ = clearButton(QStringLiteral("productBrandClear"), this);
    filters->addWidget(category_, 1);
    filters->addWidget(clearCategory_);
    filters->addWidget(brand_, 1);
    filters->addWidget(clearBrand_);
    column->addLayout(filters);
    connect(category_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        const auto& all = cubit_->state().categories;
        if (index >= 0 && index < all.size()) cubit_->selectCategory(all[index]);
    });
    connect(brand_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        const auto& all = cubit_->state().brands;
        if (index >= 0 && index < all.size()) cubit_->selectBrand(all[index]);
    });
    connect(category_->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { clearCategory_->setVisible(!text.isEmpty()); });
    connect(brand_->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { clearBrand_->setVisible(!text.isEmpty()); });
    connect(clearCategory_, &QToolButton::clicked, this, [this] {
        category_->lineEdit()->clear();
        cubit_->clearCategory();
    });
    connect(clearBrand_, &QToolButton::clicked, this, [this] {
        brand_->lineEdit()->clear();
        cubit_->clearBrand();
    });

    // Cells are made from the row's product when a row is drawn.
    model_ = new uikit::WindowedListModel(
        productTableColumnTitles(),
        [](const uikit::WindowedListModel::Row& row, int index, int column) {
            return productCell(productOfRow(row), index, column);
        },
        this);
    connect(model_, &uikit::WindowedListModel::readFailed, this,
            [this](const QString& failure) { uikit::showStatusToast(this, failure); });
    table_ = new uikit::FlexTable(productTableColumnTitles(), this);
    table_->setObjectName(QStringLiteral("productListTable"));
    table_->setFlexes(productListColumnFlexes);
    table_->setModel(model_);
    table_->enableKeyboardNavigation();
    table_->setRowActions(6, [this](int row) { return rowActions(row); });
    column->addWidget(table_, 1);
    empty_ = new uikit::EmptyRecordsView(false, std::nullopt, this);
    column->addWidget(empty_, 1);
    emptySearching_ = new uikit::EmptyRecordsView(true, std::nullopt, this);
    column->addWidget(emptySearching_, 1);
    uikit::ProgressStatusView::Options progress;
    progress_ = new uikit::ProgressStatusView(progress, this);
    column->addWidget(progress_, 1);

    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] {
        header_->titleLabel()->setText(uikit::tr2(ls::kTotalProduct));
        model_->setColumnTitles(productTableColumnTitles());
        // The cells are made when drawn: the shown rows are drawn again in the language.
        table_->view()->viewport()->update();
        shown_.reset();
        render();
    });
    render();
}

void ProductListPage::refuse() { core::permissionGuardOf(this).showPermissionRequired(); }

// Gives a copy, or nothing when the model has no row at that index, so callers have to test it
// before acting.
std::optional<ProductPickItem> ProductListPage::shownProduct(int row) const {
    const auto shown = model_->rowAt(row);
    if (!shown) return std::nullopt;
    return productOfRow(*shown);
}

// The callbacks keep only the row's index, and each handler looks the product up again when it
// runs. A row without a product gets no buttons.
std::vector<uikit::RowActionItem> ProductListPage::rowActions(int row) {
    if (!shownProduct(row)) return {};
    uikit::RowActions a;
    a.onView = [this, row] { viewRow(row); };
    a.onEdit = [this, row] { editRow(row); };
    a.onDelete = [this, row] { deleteRow(row); };
    // The guarded pointer turns the refusal into a no-op if the callback outlives the page.
    QPointer<ProductListPage> self(this);
    // The route's own rights: a missing one keeps the button and shows the refusal.
    return uikit::rowActionItems({permission_.isRead, permission_.isWrite, permission_.isDelete, false}, false, a,
                                 [self] {
                                     if (self) self->refuse();
                                 });
}

// The product is looked up before the right is checked, so a row that is gone does nothing instead
// of showing a refusal. Editing and deleting keep the same order.
void ProductListPage::viewRow(int row) {
    const auto item = shownProduct(row);
    if (!item) return;
    if (!permission_.isRead) return refuse();
    if (actions_.view) actions_.view(item->id);
}

void ProductListPage::editRow(int row) {
    const auto item = shownProduct(row);
    if (!item) return;
    if (!permission_.isWrite) return refuse();
    if (actions_.edit) actions_.edit(item->id);
}

void ProductListPage::deleteRow(int row) {
    const auto shown = shownProduct(row);
    if (!shown) return;
    if (!permission_.isDelete) return refuse();
    // The dialog's callback gets its own copy, so the product deleted is the one named in the
    // question even if the rows change while it is open.
    const ProductPickItem item = *shown;
    // The page may be closed before the dialog is answered; the deletion is then dropped.
    QPointer<ProductListPage> self(this);
    const QString message = uikit::tr2(ls::kDelete) + QLatin1Char(' ') + item.name + QLatin1Char('?');
    uikit::showDeleteDialogFor(item.name, message, [self, item] {
        if (self) self->cubit_->deleteProductFromList(item);
    }, this);
}

// Compares with shown_, so render has to call it before storing the new state there. When both
// lists are unchanged the dropdowns are left alone.
void ProductListPage::refreshFilters() {
    const ProductListState& s = cubit_->state();
    if (shown_ && shown_->categories == s.categories && shown_->brands == s.brands) return;
    std::vector<uikit::DropdownEntry> categories, brands;
    // The entries keep the order of the state's list, on which the chosen handlers rely.
    for (const auto& c : s.categories) categories.push_back({c.name, QString(), true});
    for (const auto& b : s.brands) brands.push_back({b.name, QString(), true});
    category_->setEntries(std::move(categories));
    brand_->setEntries(std::move(brands));
}

void ProductListPage::setFeed() {
    feedSet_ = true;
    const std::shared_ptr<const database::engine::PagedQuery> query = cubit_->query();
    // The count is the list's.
    model_->setFeed(productListFeed(*query), cubit_->state().count);
    // Takes the place of the former query's watch, so the model is refreshed for changes to the
    // query it now reads.
    changes_ = query->watchChanges([this] { model_->refresh(); });
}

void ProductListPage::render() {
    // Everything down to the assignment of shown_ compares this state with the one last drawn, so
    // the order of these steps matters.
    const ProductListState& s = cubit_->state();
    refreshFilters();
    // A delete's outcome is told once: the list's next answer (back to initial) keeps its message.
    const bool told = s.status == ProductListStatus::success || s.status == ProductListStatus::failure;
    // A status change makes the same text new again: two deletes with equal messages are both told
    // if the list went back to initial in between, while a redraw of the same outcome is not.
    const bool newMessage =
        told && !s.message.isEmpty() && (!shown_ || shown_->message != s.message || shown_->status != s.status);
    const bool newAlert = !s.alert.message.isEmpty() && (!shown_ || shown_->alert.message != s.alert.message);
    // Another search or filter reads the list from its start; the commits to it re-read the shown
    // rows (its watch of them), reporting only what changed. The rows are first read once the
    // list has answered, so that they and the count agree.
    const quint64 generation = shown_ ? shown_->generation : 0;
    const quint64 revision = shown_ ? shown_->revision : 0;
    // With generation 0, the first revision above 0 sets the feed; a generation going from 1 to 2
    // sets another. If only the revision moves, the rows are refreshed here only when no watch is
    // active, since an active one does that itself.
    if (s.generation != generation || (!feedSet_ && s.revision > 0))
        setFeed();
    else if (feedSet_ && s.revision != revision && !changes_.isActive())
        model_->refresh(s.count);
    // Stored only after the comparisons above; any earlier and every state would look already
    // drawn.
    shown_ = s;
    // At most one toast per drawing: the outcome of a delete goes before an alert.
    if (newMessage) uikit::showStatusToast(this, s.message);
    if (newAlert && !newMessage) uikit::showStatusToast(this, s.alert.message);
    // The model takes the count once the shown rows are read again; the list has it now.
    const int count = feedSet_ ? s.count : 0;
    header_->setBadgeValue(double(count));
    // Loading hides the other three views. Otherwise the count decides, and at 0 the search flag
    // picks the view: a search without matches shows emptySearching_, a list with no products
    // shows empty_.
    const bool loading = s.status == ProductListStatus::loading;
    progress_->setVisible(loading);
    const bool none = count == 0;
    table_->setVisible(!loading && !none);
    empty_->setVisible(!loading && none && !s.searchActive);
    emptySearching_->setVisible(!loading && none && s.searchActive);
}

}  // namespace products
