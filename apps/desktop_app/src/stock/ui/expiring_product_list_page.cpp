/*
 * Lists either the expired or the expiring products, one page class serving both, with the choice
 * fixed at construction. Search and period changes go to the cubit, and each state change comes
 * back through render(), which refreshes the header and redraws the rows when something they
 * depend on has changed. Quantity, worth and expiry date are worked out from the batches that the
 * product carries in currentBatchStock, so they describe those batches and not necessarily the
 * whole stock.
 */
#include "stock/ui/expiring_product_list_page.h"

#include "uikit/cards.h"
#include "uikit/dates.h"
#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "stock/ui/expiring_product_list_page_texts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace stock {
namespace expiring_screen {

using uikit::TableCell;
using uikit::Tx;

QString expiryTaka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }

}  // namespace expiring_screen

using namespace expiring_screen;

// Adds up the stock of the batches, so 3 and 4.5 give 7.5; a product without batches gives 0.
double listedQuantity(const products::Product& product) {
    double total = 0;
    for (const products::BatchStock& batch : product.currentBatchStock) total += batch.currentStock;
    return total;
}

// Works in epoch milliseconds and returns nothing when no batch has a usable date.
std::optional<qint64> earliestExpiry(const products::Product& product) {
    std::optional<qint64> earliest;
    for (const products::BatchStock& batch : product.currentBatchStock) {
        // A default-constructed batch is a blank and is skipped. A date of 0 counts as no date;
        // otherwise it would win as the earliest. With dates 0, 2000 and 1000 the answer is 1000.
        if (batch == products::BatchStock{} || !batch.expiryDate || *batch.expiryDate == 0) continue;
        if (!earliest || *batch.expiryDate < *earliest) earliest = batch.expiryDate;
    }
    return earliest;
}

ExpiringProductListPage::ExpiringProductListPage(std::unique_ptr<ExpiringProductListCubit> cubit, QString redirectFrom,
                                                 std::function<void(const QString&)> openStockDetails, QWidget* parent)
    : StockRecordsPage(std::move(cubit), parent),
      expired_(redirectFrom == QStringLiteral("from_expired_products")),
      openStockDetails_(std::move(openStockDetails)) {
    QVBoxLayout* column = stockPageColumn(this, QStringLiteral("expiringProductListPage"));
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(kExpiryTotal) + QLatin1Char(' ') + uikit::tr2(expired_ ? kExpired : kExpiring) +
                    QLatin1Char(' ') + uikit::tr2(kProducts) + QLatin1Char(':');
    options.searchHint = kExpirySearch;
    options.lookBack = false;
    options.onSearchChanged = [this](const QString& text) { cubit_->onExpiringSearchChanged(text); };
    // The period belongs to the expiring list alone. For the expired list the filter and its
    // callbacks stay unset, and the range is never set on the header.
    if (!expired_) {
        using uikit::OptionKey;
        options.showDateFilter = true;
        options.dateChoices = {OptionKey::today, OptionKey::next15Days, OptionKey::next7Days, OptionKey::thisMonth,
                               OptionKey::custom};
        options.dateCallbacks.onPreset = [this](const uikit::DateRange& range) { cubit_->setExpiryPeriod(range); };
        options.dateCallbacks.onCustom = [this](const uikit::DateRange& range) {
            // The end is moved to the end of its day, so a range from the 1st to the 5th takes in
            // products that expire during the 5th.
            cubit_->setExpiryPeriod({range.from, uikit::endOfDay(range.to)});
        };
    }
    header_ = new uikit::PageHeaderBar(options, this);
    // Shows the period that the cubit starts with, before the user has picked one.
    if (!expired_) header_->setRange(cubit_->state().period);
    column->addWidget(header_);
    loading_ = new QLabel(QStringLiteral("…"), this);
    loading_->setAlignment(Qt::AlignCenter);
    column->addWidget(loading_, 1);
    const QString dateTitle = uikit::tr2(expired_ ? kExpired : kExpiring) + QLatin1Char(' ') + uikit::tr2(kDate);
    list_ = addStockListViews(column, this,
                              {uikit::tr2(kSn), uikit::tr2(kProduct), uikit::tr2(kQuantity), uikit::tr2(kUnitPrice),
                               uikit::tr2(kTotalPrice), dateTitle, uikit::tr2(kAction)},
                              {.name = QStringLiteral("expiringProductTable"),
                               .flexes = {1, 4, 2, 3, 3, 3, 3},
                               .actionColumn = 6,
                               .rowActions = [this](int row) { return rowActions(row); },
                               .emptyMessage = QStringLiteral("  ") + uikit::tr2(expired_ ? kNoExpired : kNoExpiring) +
                                               QStringLiteral(" !")});
    // The signal reports later changes, so the state that is already there needs the direct
    // render() call below.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

// Row numbers refer to this list, so drawing, row actions and viewRow() all have to go through it.
// It returns a reference into the state, which shouldn't be kept across a state change.
const QList<products::Product>& ExpiringProductListPage::shownProducts() const {
    const auto& s = cubit_->state();
    return s.searchActive ? s.searchResults : s.products;
}

std::vector<uikit::RowActionItem> ExpiringProductListPage::rowActions(int row) {
    if (row < 0 || row >= int(shownProducts().size())) return {};
    uikit::RowActions a;
    a.onView = [this, row] { viewRow(row); };
    // Viewing is the one action offered here, and it is passed as allowed without asking for a
    // right.
    return guardedRowActions(this, {true, false, false, false}, a);
}

void ExpiringProductListPage::viewRow(int row) {
    const auto& shown = shownProducts();
    // The row is checked again because the list may have changed since the row's actions were
    // made.
    if (row < 0 || row >= int(shown.size())) return;
    if (openStockDetails_) openStockDetails_(shown[row].id);
}

void ExpiringProductListPage::render() {
    const ExpiringProductListState& s = cubit_->state();
    // The previous state has to be copied out before shown_ takes the new one, as the comparison
    // below needs both.
    const std::optional<ExpiringProductListState> before = shown_;
    shown_ = s;
    const bool loading = s.status == ExpiringProductListStatus::loading;
    const auto& shown = shownProducts();
    header_->setBadgeValue(double(shown.size()));
    // The filter shows the chosen period, a custom one too.
    if (!expired_) header_->setRange(s.period);
    loading_->setVisible(loading);
    // A changed period alone updates the header but leaves the rows as they are. On the first call
    // there is no previous state, so the rows are drawn.
    if (before && before->products == s.products && before->searchResults == s.searchResults &&
        before->searchActive == s.searchActive && before->status == s.status)
        return;
    const bool expired = expired_;
    showStockRecords(
        list_, shown,
        [expired](const products::Product& p, int row, int column) {
            const double quantity = listedQuantity(p);
            // A product without a sale price shows an amount of zero, both as its price and as its
            // worth.
            const double price = p.salePrice.value_or(0);
            if (const std::optional<TableCell> first = numberedProductCell(row, column, p.name)) return *first;
            switch (column) {
                case 2:
                    return TableCell{uikit::formatNumberOnScreen(quantity) + QLatin1Char(' ') +
                                         (p.unit ? p.unit->shortName : QString()),
                                     expired ? uikit::ConditionTextType::negative : uikit::ConditionTextType::caution};
                case 3:
                    return TableCell{expiryTaka(price)};
                case 4:
                    // The listed batches' worth at the sale price.
                    return TableCell{expiryTaka(price * quantity)};
                case 5: {
                    // Without a dated batch the cell shows the not-available text in place of a
                    // date.
                    const auto expiry = earliestExpiry(p);
                    return TableCell{expiry ? uikit::formatEpochMillisAsDate(uikit::currentLocale(), *expiry)
                                            : uikit::textOrNA(QString()),
                                     std::nullopt, Qt::AlignCenter,
                                     expired ? uikit::colors::errorRed : uikit::colors::warningOrange};
                }
                default:
                    return TableCell{};
            }
        },
        s.searchActive, loading);
}

}  // namespace stock
