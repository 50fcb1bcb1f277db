/*
 * Shows the stock adjustments as a searchable table whose rows can be deleted after a
 * confirmation. Search text and confirmed deletions go to the cubit, and its stateChanged signal
 * leads back to render, which updates the badge, the message toast and the table. The last drawn
 * state is kept in `shown_`, so a change that does not touch the rows leaves the table alone.
 * Column titles, column widths and the cell switch in render all follow one column order and must
 * be changed together.
 */
#include "stock/ui/stock_adjustment_history_page.h"

#include "stock/ui/stock_adjustment_list_texts.h"
#include "uikit/cards.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"

#include <QDateTime>
#include <QPointer>
#include <QVBoxLayout>

namespace stock {
namespace {

using uikit::TableCell;
using namespace adjustment_list_texts;

// Passed on as a function as well, so the titles can be fetched again in the new language after a
// switch.
QStringList columnTitles() {
    return uikit::tr2All({kAdjListSn, kAdjListDate, kAdjListProduct, kAdjListBatch, kAdjListCurrent, kAdjListPhysical,
                          kAdjListAdjustment, kAdjListValue, kAdjListNote, kAdjListAction});
}

// Shared by the table and the delete question, so both name an adjustment alike; one without a
// product goes through textOrNA with an empty text.
QString productName(const StockAdjustment& a) { return uikit::textOrNA(a.product ? a.product->name : QString()); }

}  // namespace

StockAdjustmentHistoryPage::StockAdjustmentHistoryPage(std::unique_ptr<StockAdjustmentHistoryCubit> cubit,
                                                       QWidget* parent)
    : StockRecordsPage(std::move(cubit), parent) {
    QVBoxLayout* column = stockPageColumn(this, QStringLiteral("stockAdjustmentHistoryPage"));
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(kAdjListTitle);
    options.searchHint = kAdjListSearch;
    options.lookBack = false;
    options.onSearchChanged = [this](const QString& text) { cubit_->searchStockAdjustments(text); };
    header_ = new uikit::PageHeaderBar(options, this);
    column->addWidget(header_);
    column->addSpacing(8);
    // Ten flexes match the ten titles. Columns count from 0, so action column 9 is the last one,
    // for which render supplies an empty cell.
    list_ = addStockListViews(column, this, columnTitles(),
                              {.name = QStringLiteral("stockAdjustmentTable"),
                               .flexes = {1, 2, 3, 2, 2, 2, 2, 2, 3, 1},
                               .actionColumn = 9,
                               .rowActions = [this](int row) { return rowActions(row); }});
    // The title is given as a lambda because `options.title` above was translated just once, at
    // construction.
    retitleOnLanguageChange(this, header_, list_, [] { return uikit::tr2(kAdjListTitle); }, columnTitles);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

// A row outside the shown list gets no actions. Delete is the one action wired up, and it depends
// on the user's delete permission.
std::vector<uikit::RowActionItem> StockAdjustmentHistoryPage::rowActions(int row) {
    if (row < 0 || row >= int(cubit_->state().shown().size())) return {};
    uikit::RowActions a;
    a.onDelete = [this, row] { deleteRow(row); };
    return guardedRowActions(this, {false, false, cubit_->state().permission.isDelete, false}, a);
}

void StockAdjustmentHistoryPage::deleteRow(int row) {
    const auto& shown = cubit_->state().shown();
    if (row < 0 || row >= int(shown.size())) return;
    // A copy, because the list may be searched or reloaded while the question is open. The entry
    // deleted is then the one the question named, not whatever has moved to that row index.
    const StockAdjustment adjustment = shown[row];
    // The page may be destroyed before the user answers; the QPointer then reads null and the
    // confirmation does nothing.
    QPointer<StockAdjustmentHistoryPage> self(this);
    uikit::showConfirmationDialog(
        {uikit::tr2(kAdjListDeleteFor) + productName(adjustment) + uikit::tr2(kAdjListDeleteTail),
         [self, adjustment] {
             if (self) self->cubit_->deleteAdjustmentEntry(adjustment);
         }},
        this);
}

void StockAdjustmentHistoryPage::render() {
    const StockAdjustmentHistoryState& s = cubit_->state();
    // The previous state is copied out before `shown_` is overwritten, for the comparisons below.
    // It is empty on the first render, which therefore draws the table in any case.
    const std::optional<StockAdjustmentHistoryState> before = shown_;
    shown_ = s;
    header_->setBadgeValue(double(s.shown().size()));
    // Compares the counter and not the text, so the same message sent twice in a row is shown
    // twice, while an unrelated state change does not repeat the old one.
    if (!s.message.isEmpty() && (!before || before->messageCount != s.messageCount))
        uikit::showStatusToast(this, s.message);
    // A state that brings just a new message, say, shows its toast above and stops here without
    // rebuilding the table.
    if (before && before->shown() == s.shown() && before->isSearching == s.isSearching) return;
    showStockRecords(
        list_, s.shown(),
        [](const StockAdjustment& a, int row, int column) {
            switch (column) {
                case 0:
                    return TableCell{uikit::formatCountOnScreen(row + 1)};
                // The stored value is milliseconds since the epoch, and Qt turns it into local
                // time.
                case 1:
                    return TableCell{uikit::formatDateWithPattern(QDateTime::fromMSecsSinceEpoch(a.adjustmentDate))};
                case 2:
                    return TableCell{productName(a), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                case 3:
                    return TableCell{a.batchNo && !a.batchNo->isEmpty() ? *a.batchNo : QStringLiteral("-")};
                case 4:
                    return TableCell{uikit::formatNumberOnScreen(a.currentStockQty)};
                case 5:
                    return TableCell{uikit::formatNumberOnScreen(a.physicalStockQty)};
                // Zero counts as positive: 5 and 0 get the positive style, -3 the negative one.
                case 6:
                    return TableCell{uikit::formatNumberOnScreen(a.adjustmentQty),
                                     a.adjustmentQty >= 0 ? uikit::ConditionTextType::positive
                                                          : uikit::ConditionTextType::negative};
                // An adjustment without a value is shown as an amount of 0, unlike a missing batch
                // or note, which shows a dash.
                case 7:
                    return TableCell{uikit::formatTakaAmount(a.adjustmentValue.value_or(0), uikit::currentLocale())};
                case 8:
                    return TableCell{a.note && !a.note->isEmpty() ? *a.note : QStringLiteral("-"), std::nullopt,
                                     Qt::AlignLeft | Qt::AlignVCenter};
                // Reached for column 9, the action column, which has no text of its own.
                default:
                    return TableCell{};
            }
        },
        s.isSearching);
}

}  // namespace stock
