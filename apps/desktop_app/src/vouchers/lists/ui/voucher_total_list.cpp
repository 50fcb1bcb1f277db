/*
 * Builds the page frame and the cell contents for voucher lists. buildVoucherTotalList puts a
 * period card above a stack of alternative views and returns a VoucherTotalFrame, whose
 * showWaiting and showRows then only switch the stack's index. The order of the stack is what ties
 * them together: the waiting view if one is wanted, the table, then the empty view if it has a
 * text. The cell functions keep no state and work from a row and a column number.
 */
#include "vouchers/lists/ui/voucher_total_list.h"

#include "uikit/cards.h"
#include "uikit/dates.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"

#include <QDateTime>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace vouchers {

// Takes the card by value so that its three callbacks can be moved into the options instead of
// copied.
uikit::PeriodSummaryCard::Options voucherTotalCardOptions(VoucherTotalCard card) {
    uikit::PeriodSummaryCard::Options options;
    options.tint = card.cash ? uikit::colors::positive.lighter(190) : uikit::colors::secondary.lighter(175);
    options.accent = card.cash ? uikit::colors::positive : uikit::colors::secondary;
    options.title = card.title;
    options.hasRangeFilter = true;
    options.dateWiseFilterOn = card.dateWiseFilterOn;
    options.onDateWiseToggle = std::move(card.onDateWiseToggle);
    options.callbacks.onPreset = std::move(card.onPreset);
    options.callbacks.onCustom = std::move(card.onCustom);
    return options;
}

// `row` counts from 0, so row 0 is numbered 1. The amount loses its sign: -250 and 250 show the
// same figure, and only the badge or the status can tell them apart. The action column, 5, falls
// to the default and stays empty.
uikit::TableCell voucherTotalCell(const VoucherTotalRow& voucher, int row, int column) {
    const QLocale locale = uikit::currentLocale();
    switch (column) {
        case 0:
            return {uikit::formatCountOnScreen(row + 1)};
        case 1:
            return {voucher.party, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
        case 2:
            return {uikit::formatDateByType(locale, QDateTime::fromMSecsSinceEpoch(voucher.date))};
        case 3:
            return {uikit::formatTakaAmount(std::abs(voucher.amount), locale), voucher.amountBadge};
        case kVoucherTotalStatusColumn:
            return voucher.status;
        default:
            return {QString()};
    }
}

// Unlike voucherTotalCell, this keeps the amount's sign and formats the date by the row's own
// `dateType`.
uikit::TableCell voucherListCell(const VoucherListRow& voucher, int index, int column) {
    const QLocale locale = uikit::currentLocale();
    switch (column) {
        case 0:
            return {uikit::formatCountOnScreen(index + 1)};
        case 1:
            return {voucher.number};
        case 2:
            return {voucher.party, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
        case 3:
            return {uikit::formatEpochMillisAsDate(locale, voucher.date, voucher.dateType)};
        case 4:
            return {uikit::formatTakaAmount(voucher.amount, locale)};
        default:
            return {QString()};
    }
}

// Index 0 is the table itself when the frame was built with Waiting::none.
void VoucherTotalFrame::showWaiting() const { body->setCurrentIndex(0); }

// With a loading view and an empty text the table is at 1 and the empty view at 2, so no rows
// selects 2. Without an empty text it falls back to 0.
void VoucherTotalFrame::showRows(bool anyRow) const {
    body->setCurrentIndex(anyRow ? tableIndex : empty ? tableIndex + 1 : 0);
}

VoucherTotalFrame buildVoucherTotalList(QWidget* owner, VoucherTotalParts parts) {
    VoucherTotalFrame frame;
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(16, 16, 16, 16);
    frame.card = new uikit::PeriodSummaryCard(std::move(parts.card), owner);
    column->addWidget(frame.card);
    column->addSpacing(parts.gap);
    auto* bodyWidget = new QWidget(owner);
    frame.body = new QStackedLayout(bodyWidget);
    if (parts.waiting == VoucherTotalParts::Waiting::loading)
        frame.body->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), bodyWidget));
    else if (parts.waiting == VoucherTotalParts::Waiting::blank)
        frame.body->addWidget(new QWidget(bodyWidget));
    // Read before the table is added, so the count equals the index the table is about to get: 1
    // after a waiting view, 0 without one.
    frame.tableIndex = frame.body->count();
    // `parts.table` has to be set, as calling an empty std::function throws.
    frame.body->addWidget(parts.table(bodyWidget));
    if (parts.emptyText) {
        frame.empty = new uikit::EmptyRecordsView(false, *parts.emptyText, bodyWidget);
        frame.body->addWidget(frame.empty);
    }
    column->addWidget(bodyWidget, 1);
    return frame;
}

}  // namespace vouchers
