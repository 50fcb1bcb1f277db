/*
 * Shows the recorded damages as a table and turns the header's and rows' clicks into cubit calls
 * or the callbacks in Actions. The constructor builds the header and table and then hands render()
 * to the shared base, which draws the cubit's state. Typed search text goes to the cubit and comes
 * back as a new state, so the rows are read from the state's shown() list. Row methods receive a
 * row number and look the damage up again in that list, which is why they cope with a row that is
 * no longer there.
 */
#include "stock/ui/damaged_product_list_page.h"

#include "stock/ui/damaged_screen_texts.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QDateTime>
#include <QVBoxLayout>

namespace stock {
namespace {

using namespace damage_screen;
using uikit::TableCell;

// The order here is the column order that render() fills by number and that the table's seven
// flexes and actionColumn 6 count on. A column added or moved has to change in all of these
// places.
QStringList columnTitles() {
    QStringList out;
    for (const Tx& t : {kSn, kProduct, kUnitPrice, kQuantity, kTotalPrice, kUpdateColumn, kAction})
        out << uikit::tr2(t);
    return out;
}

// Text shown for a damage without its product is the same as for one with an empty name, so the
// name cell and the delete dialog agree.
QString productName(const DamagedProduct& d) { return uikit::textOrNA(d.product ? d.product->name : QString()); }
QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }

}  // namespace

DamagedProductListPage::DamagedProductListPage(std::unique_ptr<DamagedProductListCubit> cubit, Rights rights,
                                               Actions actions, QWidget* parent)
    : StockRecordsPage(std::move(cubit), parent),
      rights_(rights),
      actions_(std::move(actions)) {
    QVBoxLayout* column = stockPageColumn(this, QStringLiteral("damagedProductListPage"));
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(kTotalProduct);
    options.searchHint = kSearchProducts;
    options.onSearchChanged = [this](const QString& text) { cubit_->searchDamagedProducts(text); };
    // Without the write right onAdd stays unset; with it, an empty optional tells openEntry that a
    // new damage is wanted.
    if (rights_.isWrite)
        options.onAdd = [this] {
            if (actions_.openEntry) actions_.openEntry(std::nullopt);
        };
    header_ = new uikit::PageHeaderBar(options, this);
    column->addWidget(header_);
    list_ = addStockListViews(column, this, columnTitles(),
                              {.name = QStringLiteral("damagedProductTable"),
                               .flexes = {1, 5, 3, 3, 3, 3, 3},
                               .actionColumn = 6,
                               .rowActions = [this](int row) { return rowActions(row); }});
    // Titles are passed as functions, not as finished strings, so that they can be worked out
    // again in the language then in use.
    drawAndFollow([] { return uikit::tr2(kTotalProduct); }, columnTitles, [this] { render(); });
}

std::vector<uikit::RowActionItem> DamagedProductListPage::rowActions(int row) {
    // The row may come from a table drawn before the list shrank, so a row outside the shown
    // damages gets no actions.
    if (row < 0 || row >= int(cubit_->state().shown().size())) return {};
    uikit::RowActions a;
    a.onView = [this, row] { viewRow(row); };
    if (rights_.isWrite) a.onEdit = [this, row] { editRow(row); };
    a.onDelete = [this, row] { deleteRow(row); };
    return guardedRowActions(this, {rights_.isRead, rights_.isWrite, rights_.isDelete, false}, a);
}

void DamagedProductListPage::viewRow(int row) {
    const std::optional<DamagedProduct> damage = shownAt(&DamagedProductListState::shown, row);
    if (damage && actions_.openStockDetails) actions_.openStockDetails(damage->productId);
}

// The write right is checked again here because the method is public and can be called without
// going through rowActions().
void DamagedProductListPage::editRow(int row) {
    const std::optional<DamagedProduct> damage = shownAt(&DamagedProductListState::shown, row);
    if (!damage || !rights_.isWrite) return;
    if (actions_.openEntry) actions_.openEntry(*damage);
}

void DamagedProductListPage::deleteRow(int row) {
    const std::optional<DamagedProduct> shown = shownAt(&DamagedProductListState::shown, row);
    if (!shown) return;
    // The dialog answers later, when a search or reload may have put another damage in this row.
    // The callback therefore holds its own copy of the damage and not the row number.
    const DamagedProduct damage = *shown;
    uikit::showDeleteDialogFor(productName(damage), std::nullopt, [this, damage] { cubit_->deleteDamageEntry(damage); },
                               this);
}

void DamagedProductListPage::render() {
    const DamagedProductListState& s = cubit_->state();
    // The figure handed over is the number of shown damages, so a search that leaves 3 of 20 gives
    // 3.
    showChangedRecords(
        s, &DamagedProductListState::shown, &DamagedProductListState::isSearching, double(s.shown().size()),
        [](const DamagedProduct& d, int row, int column) {
            // The number and product name cells are answered here, which is why the switch starts
            // at column 2.
            if (const std::optional<TableCell> first = numberedProductCell(row, column, productName(d))) return *first;
            switch (column) {
                case 2:
                    return TableCell{taka(d.price)};
                case 3:
                    return TableCell{uikit::formatNumberOnScreen(d.quantity) + QLatin1Char(' ') +
                                         (d.unit ? d.unit->shortName : QString()),
                                     uikit::ConditionTextType::negative};
                // The total isn't read from the record but worked out on each draw: a price of
                // 12.5 and a quantity of 4 give 50.
                case 4:
                    return TableCell{taka(d.price * d.quantity)};
                case 5:
                    return TableCell{
                        QDateTime::fromMSecsSinceEpoch(d.damageDate).toString(QStringLiteral("dd/MM/yyyy"))};
                // Column 6 ends up here with an empty cell, as it holds the row actions.
                default:
                    return TableCell{};
            }
        });
}

}  // namespace stock
