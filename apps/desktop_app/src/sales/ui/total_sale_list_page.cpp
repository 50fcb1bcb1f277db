/*
 * Shows the total list of cash, due or all sales, with a card for the period and amount above a
 * table of rows. The card's controls ask the cubit to load, and render carries the resulting state
 * to the card and the table. The table's row source is replaced just when the rows differ or a
 * rebuild is forced. Viewing a row reads the whole sale before the details open.
 */
#include "sales/ui/total_sale_list_page.h"

#include "sales/state/sale_list_texts.h"
#include "sales/ui/sale_list_ui_texts.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "vouchers/lists/ui/voucher_total_list.h"
#include "sales/ui/total_sale_list_page_texts.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace sales {

using uikit::ConditionTextType;
using uikit::TableCell;
using uikit::Tx;
using namespace list_ui;

namespace total_sale_list_parts {
const QString kEnableFilter = QStringLiteral("Enable Date wise Filter");
const QString kDisableFilter = QStringLiteral("Disable Date wise Filter");
// These indexes must match the order of the column titles given to the table: name, date, amount,
// status, action.
constexpr int kTotalStatusColumn = 3;
constexpr int kTotalActionColumn = 4;

}  // namespace total_sale_list_parts
using namespace total_sale_list_parts;

// Due is tested first and wins over an advance: with 50 due and 20 in advance the badge shows the
// 50 as due. Missing amounts count as zero, so a sale with neither is shown as paid.
SaleBadge totalSaleListBadge(const Sale& sale) {
    const double due = sale.dueCollection.value_or(0.0);
    const double advance = sale.advanceCollection.value_or(0.0);
    const QLocale locale = uikit::currentLocale();
    if (due > 0)
        return {uikit::tr2(kDue) + QStringLiteral(": ") + uikit::formatTakaAmount(due, locale),
                ConditionTextType::negative};
    if (advance > 0)
        return {uikit::tr2(kAdvance) + QStringLiteral(": ") + uikit::formatTakaAmount(advance, locale),
                ConditionTextType::positive};
    return {uikit::tr2(kPaid), ConditionTextType::positive};
}

namespace {
// The text of the list's kind: its cash, due or all sales.
QString byType(SaleType type, const Tx& cash, const Tx& due, const Tx& all) {
    // The kind for all sales leaves the switch and shares the last return, which also catches a
    // value outside the enum.
    switch (type) {
        case SaleType::cash:
            return uikit::tr2(cash);
        case SaleType::due:
            return uikit::tr2(due);
        case SaleType::all:
            break;
    }
    return uikit::tr2(all);
}
}  // namespace

QString totalSaleListTitle(SaleType type) { return byType(type, kTotalCash, kTotalDue, kTotalSales); }

QString totalSaleListEmptyMessage(SaleType type) { return byType(type, kNoCash, kNoDue, kNoSales); }

TotalSaleListScreen::TotalSaleListScreen(std::unique_ptr<TotalSaleListCubit> cubit, Actions actions, QWidget* parent)
    : VoucherTotalListPage(QStringLiteral("totalSaleListScreen"), std::move(cubit), std::move(actions), parent) {
    // The constructor's parameter has been moved into the base by now, so the cubit is reached
    // through the member from here on.
    const SaleType type = cubit_->type();
    // A light amber for all and due, a light green for cash.
    vouchers::VoucherTotalParts parts;
    parts.card = vouchers::voucherTotalCardOptions({totalSaleListTitle(type), type == SaleType::cash, cubit_->state().dateFilterOn,
                                       [this](bool on) { toggleDateFilter(on); },
                                       [this](const uikit::DateRange& range) { cubit_->loadTotalSales(range); },
                                       [this](const uikit::DateRange& range) { chooseCustomRange(range); }});
    // Builds the table under the body widget it is given and keeps it in the member that render
    // fills later.
    parts.table = [this](QWidget* bodyWidget) {
        QStringList titles;
        for (const Tx& t : {kName, kDate, kTotalAmount, kStatus, kAction}) titles << uikit::tr2(t);
        table_ = new uikit::FlexTable(titles, bodyWidget);
        table_->setObjectName(QStringLiteral("totalSaleListTable"));
        table_->setFlexes({4, 3, 3, 3, 3});
        table_->enableKeyboardNavigation();
        table_->setKeyHandler(swallowHeldArrow);
        table_->setRowActions(kTotalActionColumn, [this](int row) { return rowActions(row); });
        // The status column draws a single badge, computed from the row's sale at drawing time.
        setBadgesColumn<SaleBadgesDelegate>(kTotalStatusColumn, [](const Sale& sale) {
            return std::vector<SaleBadge>{totalSaleListBadge(sale)};
        });
        return table_;
    };
    parts.emptyText = totalSaleListEmptyMessage(type);
    // Has to come before the settings watch and the first render, since both can reach the card
    // and the table.
    buildTotalList(std::move(parts));
    // New settings leave the rows equal, so render would keep the old source with its old date
    // format. Raising the flag forces a new one.
    settingsWatch_ = followScreenSettings(actions_.watchSettings, actions_.settings, [this] {
        firstRender_ = true;
        render();
    });
    render();
}

TotalSaleListScreen::~TotalSaleListScreen() = default;

// The filter is switched first, so the load that follows uses the period the state holds after the
// switch.
void TotalSaleListScreen::toggleDateFilter(bool on) {
    cubit_->setDateFilterEnabled(on);
    cubit_->loadTotalSales(cubit_->state().period);
}

void TotalSaleListScreen::chooseCustomRange(const uikit::DateRange& picked) {
    // The picked last day counts whole.
    cubit_->loadTotalSales(uikit::DateRange{picked.from, uikit::endOfDay(picked.to)});
}

std::vector<uikit::RowActionItem> TotalSaleListScreen::rowActions(int row) {
    // A row that no longer exists offers no actions.
    if (!shownVoucher(row)) return {};
    uikit::RowActions a;
    // The action keeps the row's number, not the sale, and viewRow looks the sale up again when it
    // runs.
    a.onView = [this, row] { viewRow(row); };
    return uikit::listRowActionItems(a);
}

void TotalSaleListScreen::viewRow(int row) {
    const Sale* shown = shownVoucher(row);
    if (!shown) return;
    // The list holds the sales' headers only: the details read the whole sale.
    const auto sale = cubit_->readSale(shown->id);
    // Two cases end here: a failed read shows its own failure text, while a read that worked but
    // found no sale shows the not found text.
    if (!sale.ok() || !sale.value()) {
        uikit::showStatusToast(this, sale.ok() ? uikit::tr2(texts::saleEntryNotFound) : sale.failureText());
        return;
    }
    // The details get the permission this list was opened with, and the freshly read sale instead
    // of the row's.
    if (actions_.openDetails) actions_.openDetails(*sale.value(), cubit_->state().permission);
}

void TotalSaleListScreen::render() {
    const TotalSaleListState& s = cubit_->state();
    const bool filterOn = s.dateFilterOn;
    card_->setDateWiseFilterOn(filterOn);
    card_->checkBox()->setText(filterOn ? kDisableFilter : kEnableFilter);
    card_->setRange(s.period);
    // The amount is worked out from the loaded rows and the list's kind, so it changes together
    // with them.
    card_->setAmount(totalSaleListAmount(cubit_->type(), s.rows));
    // Compared before the shown state is overwritten below; the other way round the rows would
    // always look unchanged.
    const bool rowsChanged = firstRender_ || s.rows != shownState_.rows;
    firstRender_ = false;
    shownState_ = s;
    if (s.status == TotalSaleListStatus::loading) {
        frame_.showWaiting();
        return;
    }
    frame_.showRows(!s.rows.empty());
    // With equal rows the table keeps its source, so nothing is rebuilt when just the card's
    // values changed.
    if (!rowsChanged) return;
    // A new vector is made instead of changing the old one, so a holder of the earlier pointer
    // still sees unchanged rows.
    shown_ = std::make_shared<const std::vector<Sale>>(s.rows);
    // The cells work on this copy, which is why a change of settings needs a new source.
    const SaleScreenSettings settings = actions_.settings;
    table_->setSource(uikit::tableRowSource(
        shown_,
        [settings](const Sale& sale, int, int column) {
            switch (column) {
                case 0:
                    // A sale without a customer gets an empty name cell.
                    return TableCell{sale.customer ? parties::shownPartyName(*sale.customer) : QString(), std::nullopt,
                                     Qt::AlignLeft | Qt::AlignVCenter};
                case 1:
                    return TableCell{uikit::formatDateByType(uikit::currentLocale(),
                                                             QDateTime::fromMSecsSinceEpoch(sale.invoiceDate),
                                                             settings.dateType)};
                case 2:
                    return TableCell{QStringLiteral(" ") +
                                     uikit::formatTakaAmount(sale.totalInvoiceAmount, uikit::currentLocale())};
                case kTotalStatusColumn:
                    // Uses the same function as the drawn badge, so the cell's text and the pill
                    // cannot differ.
                    return TableCell{totalSaleListBadge(sale).text};
                default:
                    // The action column holds no text; its buttons come from the row actions.
                    return TableCell{};
            }
        },
        [](const Sale& sale) { return sale.id; }));
    // Keyboard navigation keeps its own row count, which must follow each new source or the arrows
    // would stop at the old end.
    table_->navigation().setRowCount(int(shown_->size()));
}

TotalSaleListPage::TotalSaleListPage(std::unique_ptr<TotalSaleListCubit> cubit, TotalSaleListScreen::Actions actions,
                                     QWidget* parent)
    : ScreenPage(QStringLiteral("totalSaleListPage"), parent, std::move(cubit), std::move(actions)) {}

}  // namespace sales
