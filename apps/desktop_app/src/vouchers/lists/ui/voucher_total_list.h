#pragma once
// The parts the total voucher lists (of a kind, a party and a period) lay out alike: the period
// card and the View-only row actions.
#include "uikit/dates.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/list_page.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QStackedLayout;

namespace uikit {
class EmptyRecordsView;
}

namespace vouchers {

struct VoucherTotalCard {
    QString title;
    // Green for cash, amber otherwise.
    bool cash = false;
    bool dateWiseFilterOn = false;
    std::function<void(bool on)> onDateWiseToggle;
    std::function<void(const uikit::DateRange&)> onPreset;
    std::function<void(const uikit::DateRange&)> onCustom;
};

// The card with its range filter and its date-wise switch.
uikit::PeriodSummaryCard::Options voucherTotalCardOptions(VoucherTotalCard card);

// The page: margins 16, the card, a gap, then the body: what shows while the list loads (a
// loading view, a blank, or nothing), the table, and the empty view when it has a text.
struct VoucherTotalParts {
    uikit::PeriodSummaryCard::Options card;
    int gap = 12;
    enum class Waiting { loading, blank, none } waiting = Waiting::loading;
    std::function<QWidget*(QWidget* parent)> table;
    std::optional<QString> emptyText;
};

struct VoucherTotalFrame {
    uikit::PeriodSummaryCard* card = nullptr;
    QStackedLayout* body = nullptr;
    uikit::EmptyRecordsView* empty = nullptr;
    int tableIndex = 0;

    // The loading view (or the blank).
    void showWaiting() const;
    // The table while there are rows, else the empty view (without one: the blank).
    void showRows(bool anyRow) const;
};

VoucherTotalFrame buildVoucherTotalList(QWidget* owner, VoucherTotalParts parts);

// A total list's row: SN, the party (left-aligned), the date, the amount's size (a badge when
// `amountBadge` is given), then the status cell; nothing past it (the actions).
struct VoucherTotalRow {
    QString party;
    qint64 date = 0;
    double amount = 0;
    uikit::TableCell status;
    std::optional<uikit::ConditionTextType> amountBadge{};
};
uikit::TableCell voucherTotalCell(const VoucherTotalRow& voucher, int row, int column);
// The columns of that row: the status, and the actions past it.
inline constexpr int kVoucherTotalStatusColumn = 4;
inline constexpr int kVoucherTotalActionColumn = 5;

// A voucher list's row: SN, the number, the party (left-aligned), the date (in `dateType`) and
// the amount; past them the kind's own columns (an empty cell here).
struct VoucherListRow {
    QString number;
    QString party;
    qint64 date = 0;
    double amount = 0;
    uikit::DateType dateType = uikit::DateType::simpleDate;
};
uikit::TableCell voucherListCell(const VoucherListRow& voucher, int index, int column);

// View only, on the shown row's voucher (none past the rows).
template <class Voucher>
std::vector<uikit::RowActionItem> viewOnlyRowActions(const std::vector<Voucher>& shown, int row,
                                                     std::function<void(const Voucher&)> view) {
    if (row < 0 || row >= int(shown.size())) return {};
    uikit::RowActions actions;
    actions.onView = [view = std::move(view), voucher = shown[size_t(row)]] { view(voucher); };
    return uikit::listRowActionItems(actions);
}

}  // namespace vouchers
