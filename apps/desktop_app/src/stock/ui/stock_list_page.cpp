/*
 * Draws product stock as a windowed table under a header with search, a stock choice and category
 * and brand filters. Input goes to the cubit, which changes its state; render compares that state
 * with the one shown last and updates what differs. The rows do not come through the state: a feed
 * made from the cubit's query reads them in pages, while the count, rights and draft quantities
 * do. The model must exist before the table is added, and the first render runs last.
 */
#include "stock/ui/stock_list_page.h"

#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dates.h"
#include "uikit/flow_layout.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/windowed_list.h"
#include "stock/ui/stock_list_page_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace stock {
namespace {

using uikit::TableCell;
using uikit::Tx;

// The position here is the column number used below: cell switches on it, the row actions sit in
// 6, the draft order button in 7, and the flexes follow the same order. Moving an entry means
// changing all of these.
constexpr Tx kColumns[] = {{"SN", "SN"},           {"Product", "পণ্য"},           {"Sale", "বিক্রি"},
                           {"Purchase", "ক্রয়"},    {"Qty/Unit", "পরিমাণ/ইউনিট"}, {"Update", "আপডেট"},
                           {"Action", "অ্যাকশন"}, {"Add PO", "Add PO"}};

QStringList columnTitles() {
    QStringList out;
    for (const Tx& t : kColumns) out << uikit::tr2(t);
    return out;
}

QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }

uikit::ConditionTextType toneOf(const StockListItem& item) {
    switch (stockToneOf(item)) {
        case StockTone::negative:
            return uikit::ConditionTextType::negative;
        case StockTone::positive:
            return uikit::ConditionTextType::positive;
        case StockTone::caution:
            break;
    }
    return uikit::ConditionTextType::caution;
}

uikit::SearchableDropdown* filterField(Tx hint, const QString& name, QWidget* parent) {
    auto* field = new uikit::SearchableDropdown(QString(), parent);
    field->setObjectName(name);
    field->lineEdit()->setPlaceholderText(uikit::tr2(hint));
    return field;
}

QToolButton* clearButton(const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("×"));
    button->setVisible(false);
    return button;
}

}  // namespace

StockListPage::StockListPage(std::unique_ptr<StockListCubit> cubit, Actions actions, QWidget* parent)
    : StockRecordsPage(std::move(cubit), parent), actions_(std::move(actions)) {
    QVBoxLayout* column = stockPageColumn(this, QStringLiteral("stockListPage"));
    // The progress view and the body have equal stretch in the column; render shows exactly one of
    // them, so each fills the page in its turn.
    loading_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this);
    column->addWidget(loading_, 1);
    body_ = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body_, 1);

    auto* buttons = new QWidget(body_);
    // In a narrow window the second button goes under the first: the header keeps its title whole.
    auto* buttonLine = new uikit::FlowLayout(buttons, 6);
    // The right is read at the press, not captured here, so the grid opens with the permission the
    // state holds then.
    bulk_ = new uikit::PrimaryButton(kBulkAdjustment, [this] {
        if (actions_.openBulkAdjustment) actions_.openBulkAdjustment(cubit_->state().permission);
    }, buttons);
    bulk_->setObjectName(QStringLiteral("stockListBulkAdjustment"));
    history_ = new uikit::PrimaryButton(kAdjustmentHistory, [this] {
        if (actions_.openAdjustmentHistory) actions_.openAdjustmentHistory();
    }, buttons);
    history_->setObjectName(QStringLiteral("stockListAdjustmentHistory"));
    buttonLine->addWidget(bulk_);
    buttonLine->addWidget(history_);

    uikit::PageHeaderBar::Options options;
    options.title = title();
    options.searchHint = kSearchProducts;
    options.lookBack = false;
    options.onSearchChanged = [this](const QString& text) { cubit_->applyStockListFilters({.searchText = text}); };
    options.choiceFilter = std::vector<uikit::OptionKey>{uikit::OptionKey::all, uikit::OptionKey::inStock,
                                                         uikit::OptionKey::outOfStock};
    options.onChoice = [this](uikit::OptionKey key) { cubit_->applyStockListFilters({.stockFilter = key}); };
    options.trailing = buttons;
    header_ = new uikit::PageHeaderBar(options, body_);
    bodyColumn->addWidget(header_);

    auto* filters = new QWidget(body_);
    auto* filterLine = new QHBoxLayout(filters);
    filterLine->setContentsMargins(0, 0, 0, 0);
    category_ = filterField(kSelectCategory, QStringLiteral("stockListCategory"), filters);
    clearCategory_ = clearButton(QStringLiteral("stockListClearCategory"), filters);
    brand_ = filterField(kSelectBrand, QStringLiteral("stockListBrand"), filters);
    clearBrand_ = clearButton(QStringLiteral("stockListClearBrand"), filters);
    filterLine->addWidget(category_, 1);
    filterLine->addWidget(clearCategory_);
    filterLine->addWidget(brand_, 1);
    filterLine->addWidget(clearBrand_);
    bodyColumn->addWidget(filters);
    // The index counts the entries render filled in from this same list, so it maps straight back
    // to a category. The range check drops a negative index or one past a list that has become
    // shorter.
    connect(category_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        const auto& list = cubit_->state().categories;
        if (index >= 0 && index < list.size()) cubit_->applyStockListFilters({.category = list[index]});
    });
    connect(brand_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        const auto& list = cubit_->state().brands;
        if (index >= 0 && index < list.size()) cubit_->applyStockListFilters({.brand = list[index]});
    });
    connect(category_, &uikit::SearchableDropdown::typedTextChanged, this,
            [this](const QString& text) { clearCategory_->setVisible(!text.isEmpty()); });
    connect(brand_, &uikit::SearchableDropdown::typedTextChanged, this,
            [this](const QString& text) { clearBrand_->setVisible(!text.isEmpty()); });
    // A default-made category is passed instead of leaving the field out, so the cubit receives a
    // value to apply in place of the old choice.
    connect(clearCategory_, &QToolButton::clicked, this, [this] {
        category_->lineEdit()->clear();
        clearCategory_->setVisible(false);
        cubit_->applyStockListFilters({.category = catalogue::ProductCategory{}});
    });
    connect(clearBrand_, &QToolButton::clicked, this, [this] {
        brand_->lineEdit()->clear();
        clearBrand_->setVisible(false);
        cubit_->applyStockListFilters({.brand = catalogue::ProductBrand{}});
    });

    // Cells are made from the row's item when a row is drawn; the draft quantity is the state's.
    model_ = new uikit::WindowedListModel(
        columnTitles(),
        [this](const uikit::WindowedListModel::Row& row, int index, int column) {
            // Each row carries two values as setFeed packs them, the product id and then the item;
            // 1 picks the item.
            return cell(row.values.value(1).value<StockListItem>(), index, column);
        },
        this);
    // Lowest stock first: every page read computes and sorts the stock of every product, whatever
    // its size, so the pages are large and few.
    model_->setPageSize(400);
    // Needs model_ to be set already: beforeNavigation runs inside this call and hands it to the
    // table. The flexes add up to 22, of which Product takes 6.
    list_ = addStockListViews(bodyColumn, body_, columnTitles(),
                              {.name = QStringLiteral("stockListTable"),
                               .flexes = {1, 6, 3, 3, 2, 3, 2, 2},
                               .actionColumn = 6,
                               .rowActions = [this](int row) { return rowActions(row); },
                               .beforeNavigation = [this](uikit::FlexTable& table) { table.setModel(model_); }});
    list_.table->setCellActions(7, [this](int row) { return draftOrderButton(row); });
    // The row's key is its product id, which is also the key of draftQuantities, so the item need
    // not be unpacked to colour the row.
    list_.table->setRowColor([this](int row) -> std::optional<QColor> {
        const auto shown = model_->rowAt(row);
        if (!shown || !cubit_->state().draftQuantities.contains(shown->key)) return std::nullopt;
        return uikit::colors::draftOrderRow;
    });

    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] {
        model_->setColumnTitles(columnTitles());
        // The cells are made when drawn: the shown rows are drawn again in the language.
        list_.table->view()->viewport()->update();
        render();
    });
    render();
}

QString StockListPage::title() const {
    const QString middle = cubit_->lowStockMode() ? uikit::tr2(kLow) : QString();
    return uikit::tr2(kTotal) + QLatin1Char(' ') + middle + QLatin1Char(' ') + uikit::tr2(kStockProducts) +
           QStringLiteral(": ");
}

// None when the model holds no row there, so callers test it first. The item is a copy and
// outlives a re-read of the model.
std::optional<StockListItem> StockListPage::shownItem(int row) const {
    const auto shown = model_->rowAt(row);
    if (!shown) return std::nullopt;
    return shown->values.value(1).value<StockListItem>();
}

// Points the model at the cubit's present query and count. The flag tells render that the state's
// count may now be shown.
void StockListPage::setFeed() {
    feedSet_ = true;
    const std::shared_ptr<const database::engine::PagedQuery> query = cubit_->query();
    // The pages are read, and the items made, on the database's workers; the count is the list's.
    auto feed = query->feed<uikit::WindowedListModel::Feed>([](const database::engine::QueryResult& page) {
        // Captures nothing of the page: this runs on a worker thread, where widgets must not be
        // touched, and works from the page of results alone.
        std::vector<uikit::WindowedListModel::Row> rows;
        // The product id is both the row's key and its first value, the item its second; the row
        // colour, shownItem and the cells depend on that order.
        for (const StockListItem& item : stockListItemsOfPage(page))
            rows.push_back({item.productId, {item.productId, QVariant::fromValue(item)}});
        return rows;
    });
    model_->setFeed(std::move(feed), cubit_->state().count);
    // Assigning replaces the watch on the previous query, so commits refresh the model for the
    // list shown now. This refresh passes no count; render passes one when no watch is active.
    changes_ = query->watchChanges([this] { model_->refresh(); });
}

std::vector<uikit::RowActionItem> StockListPage::rowActions(int row) {
    const auto shown = shownItem(row);
    if (!shown) return {};
    uikit::RowActions a;
    // Keeps the row number, not the item: the press looks the row up again and opens the product
    // found there then.
    a.onView = [this, row] { viewRow(row); };
    return guardedRowActions(this, {true, false, false, false}, a);
}

// There is no button without a row or a handler, a greyed one without the write right, and a live
// one otherwise.
std::vector<uikit::RowActionItem> StockListPage::draftOrderButton(int row) {
    const auto shown = shownItem(row);
    if (!shown || !actions_.addToDraftPurchaseOrder) return {};
    // Without the write right the button stands greyed and runs nothing.
    if (!cubit_->state().permission.isWrite)
        return {{uikit::tr2(kAddToDraftPo), uikit::KitIcon::addToCart, uikit::colors::disabledGrey, {}, true}};
    // Copied into the press handler, so the order gets the product the button was made for even if
    // the rows are read again. The brands are read at the press.
    const StockListItem item = *shown;
    return {{uikit::tr2(kAddToDraftPo), uikit::KitIcon::addToCart, uikit::colors::primary,
             [this, item] { actions_.addToDraftPurchaseOrder(this, item, cubit_->state().brands); }}};
}

void StockListPage::viewRow(int row) {
    const auto shown = shownItem(row);
    if (!shown) return;
    if (actions_.openStockDetails) actions_.openStockDetails(shown->productId);
}

// Runs on each state change and language switch, so costly parts are compared before they are
// redone. For the rows: at revision 0 there is no feed; at revision 1 the feed is set; at revision
// 2 with the same generation refresh is called only if no watch is active; a changed generation
// sets a new feed.
void StockListPage::render() {
    const StockListState& s = cubit_->state();
    // The earlier state is copied out before shown_ is overwritten, as the comparisons below need
    // both. It is empty on the first run, which therefore fills both dropdowns.
    const std::optional<StockListState> before = shown_;
    shown_ = s;
    const bool loading = s.status == StockListStatus::loading;
    loading_->setVisible(loading);
    body_->setVisible(!loading);
    header_->titleLabel()->setText(title());
    bulk_->setEnabled(s.permission.isWrite);
    // The draft order buttons follow the write right.
    if (before && before->permission.isWrite != s.permission.isWrite) list_.table->view()->viewport()->update();
    // The entries keep the order of the state's list, because the chosen index is looked up in
    // that list.
    if (!before || before->categories != s.categories) {
        std::vector<uikit::DropdownEntry> entries;
        for (const auto& c : s.categories) entries.push_back({c.name, c.name});
        category_->setEntries(std::move(entries));
    }
    if (!before || before->brands != s.brands) {
        std::vector<uikit::DropdownEntry> entries;
        for (const auto& b : s.brands) entries.push_back({b.name, b.name});
        brand_->setEntries(std::move(entries));
    }
    // Another search or filter reads the list from its start; the commits to it re-read the shown
    // rows (its watch of them), reporting only what changed. The rows are first read once the
    // list has answered, so that they and the count agree.
    if ((before && s.generation != before->generation) || (!feedSet_ && s.revision > 0))
        setFeed();
    else if (feedSet_ && before && s.revision != before->revision && !changes_.isActive())
        model_->refresh(s.count);
    // A row's draft quantity is drawn from the state: the shown rows are drawn again.
    if (before && before->draftQuantities != s.draftQuantities) list_.table->view()->viewport()->update();
    // The model takes the count once the shown rows are read again; the list has it now.
    const int count = feedSet_ ? s.count : 0;
    // Until the feed is set the count is taken as 0, whatever the state says, so the table stays
    // hidden while it has no rows to read.
    header_->setBadgeValue(double(count));
    const bool none = count == 0;
    showStockRows(list_, none, s.isSearching);
}

// Formats from the item alone, except in column 7, which looks in the state; that is why changed
// drafts need only a redraw, not a re-read of the rows.
TableCell StockListPage::cell(const StockListItem& item, int row, int column) const {
    switch (column) {
        case 0:
            return TableCell{uikit::formatCountOnScreen(row + 1), std::nullopt, Qt::AlignCenter, std::nullopt, 700};
        case 1:
            return TableCell{item.barcode.isEmpty() ? item.productName
                                                    : item.productName + QLatin1Char('\n') + item.barcode,
                             std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
        case 2:
            return TableCell{taka(item.salePrice)};
        case 3:
            return TableCell{taka(item.purchasePrice)};
        case 4:
            return TableCell{uikit::formatNumberOnScreen(item.currentStock) + QLatin1Char(' ') + item.unitShortName,
                             toneOf(item)};
        // A missing time and one of zero or below are treated alike.
        case 5:
            // A product never moved has no update date.
            return TableCell{item.lastStockUpdate && *item.lastStockUpdate > 0
                                 ? uikit::formatEpochMillisAsDate(uikit::currentLocale(), *item.lastStockUpdate)
                                 : uikit::textOrNA(QString())};
        case 7: {
            const auto& drafts = cubit_->state().draftQuantities;
            // Presence is tested, not the amount: a product with an entry of 0 would still be
            // marked as a draft.
            if (drafts.contains(item.productId))
                return TableCell{uikit::tr2(kPoDraft) + uikit::formatNumberOnScreen(drafts.value(item.productId)),
                                 uikit::ConditionTextType::caution};
            return TableCell{};
        }
        // Column 6 ends here: it has no text of its own, only the buttons from rowActions.
        default:
            return TableCell{};
    }
}

}  // namespace stock
