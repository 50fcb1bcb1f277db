/*
 * Builds the paged table of sales, turns each record into cells and status badges, and runs what a
 * row offers. The constructor hands a header and a table to the shared list base, then render()
 * passes the cubit's state on to the frame and the rows, while setFeed() says how a page of query
 * rows is keyed. Row actions start from a row index and end without effect when no sale stands
 * behind it. Permission, printer and routes come in through the constructor, so the screen itself
 * only checks and forwards.
 */
#include "sales/ui/sale_list_page.h"

#include "core/navigation/permission_guard.h"
#include "parties/data/party_models.h"
#include "sales/ui/sale_list_ui_texts.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/list_page.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"
#include "vouchers/lists/ui/voucher_list_header.h"
#include "sales/ui/sale_list_page_texts.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace sales {

using uikit::ConditionTextType;
using uikit::TableCell;
using uikit::Tx;
using namespace list_ui;

namespace sale_list_page_parts {
// Both count from zero in the order of the titles in the constructor: serial number 0, invoice 1,
// customer 2, date 3, amount 4, status 5, action 6. Moving a title means changing these as well.
constexpr int kStatusColumn = 5;
constexpr int kActionColumn = 6;

}  // namespace sale_list_page_parts
using namespace sale_list_page_parts;

// Due and Paid exclude each other, while the advance badge is judged on its own. An invoice of
// 1000 with 1200 paid and nothing left to collect gives 1000 - 1200 = -200, so it shows Paid and
// Advance together.
std::vector<SaleBadge> saleListBadges(const SaleListItem& item) {
    std::vector<SaleBadge> badges;
    if (item.isQuickSale) badges.push_back({uikit::tr2(kQuickSale), ConditionTextType::neutral, true});
    if (item.dueCollection > 0)
        badges.push_back({uikit::tr2(kDue), ConditionTextType::negative});
    else
        badges.push_back({uikit::tr2(kPaid), ConditionTextType::positive});
    if (item.totalInvoiceAmount - item.totalPaid < 0) badges.push_back({uikit::tr2(kAdvance), ConditionTextType::neutral});
    return badges;
}

// The arguments are moved into the base, so the body has to read them through members such as
// actions_.
SaleListScreen::SaleListScreen(std::unique_ptr<SaleListCubit> cubit, core::MenuPermission permission, Actions actions,
                               QWidget* parent)
    : PagedVoucherListPage(QStringLiteral("saleListScreen"), std::move(cubit), std::move(permission),
                           std::move(actions), parent) {
    uikit::ListPageParts parts;
    parts.header = headerPartOnState(uikit::tr2(kTitle), kSearchSale, [this] { addNew(); },
                                     &SaleListCubit::applySaleListFilter, &SaleListState::filter);
    parts.table = [this](QWidget* parent) {
        // One title per column; the list of seven figures passed to makePagedTable() goes with
        // these seven, so a new column needs an entry in both.
        QStringList titles;
        for (const Tx& t : {kSn, kInvoiceNo, kCustomer, kDate, kTotalAmount, kStatus, kAction}) titles << uikit::tr2(t);
        makePagedTable(
            parent, saleListItemOf,
            [this](const SaleListItem& item, int index, int column) -> TableCell {
                // The text and the badge delegate set below both come from saleListBadges(), so
                // the cell's text and its drawing cannot differ.
                if (column == kStatusColumn) return {badgesText(saleListBadges(item))};
                return vouchers::voucherListCell({item.invoiceNo,
                                                  parties::shownPartyName(item.customerName, item.customerPhone),
                                                  item.invoiceDate, item.totalInvoiceAmount, actions_.settings.dateType},
                                                 index, column);
            },
            {titles, QStringLiteral("saleListTable"), {1, 4, 5, 4, 4, 3, 4}, kActionColumn,
             [this](int row) { return rowActions(row); }, std::nullopt});
        table_->setKeyHandler(swallowHeldArrow);
        setBadgesColumn<SaleBadgesDelegate>(kStatusColumn, saleListItemOf, saleListBadges);
        return table_;
    };
    buildPagedList(parts);
    // Held in a member because the callback uses this screen's rows and table.
    settingsWatch_ = followScreenSettings(actions_.watchSettings, actions_.settings, [this] {
        // The cells are made when drawn: the shown rows are drawn again in the new form.
        rows_->redraw();
        table_->view()->viewport()->update();
    });
    // Shows the state the cubit already has. It uses rows_ and frame_, so it comes after the list
    // is built.
    render();
}

SaleListScreen::~SaleListScreen() = default;

void SaleListScreen::setFeed() {
    // The first value of a query row serves as its key, so the query's first column has to
    // identify the sale.
    feedFromQuery([](const database::engine::QueryResult& page) {
        return uikit::WindowedListModel::keyedByFirstValue(page.rows);
    });
}

std::optional<SaleListItem> SaleListScreen::shownItem(int row) const { return shownRowAs(row, saleListItemOf); }

std::vector<uikit::RowActionItem> SaleListScreen::rowActions(int row) {
    if (!shownItem(row)) return {};
    // Print is offered when there is both a printer hook and the print right; printRow() checks
    // the two again.
    return vouchers::viewEditDeleteActions(this, row, actions_.printer && permission_.isPrint);
}

void SaleListScreen::addNew() {
    // A role that may not write may not open a new sale either.
    if (!permission_.isWrite) {
        uikit::AppBanners::of(this).toastNoPermission();
        return;
    }
    if (actions_.open) actions_.open(QStringLiteral("sale_entry"), std::nullopt);
}

// The row holds just a list item, so the full sale is read before the details open. Viewing asks
// for no write right here.
void SaleListScreen::viewRow(int row) {
    openShownVoucher(row, saleListItemOf, &SaleListCubit::readSaleEntry, QStringLiteral("sale_details"));
}

void SaleListScreen::editRow(int row) {
    if (!shownItem(row) || !uikit::listRowEditAllowed(this, permission_.isWrite)) return;
    // The route can be chosen only after the sale is read: a quick sale goes back to its own entry
    // page.
    openShownVoucher(row, saleListItemOf, &SaleListCubit::readSaleEntry, [](const Sale& sale) {
        return sale.isQuickSale ? QStringLiteral("quick_sale") : QStringLiteral("sale_entry");
    });
}

void SaleListScreen::printRow(int row) {
    const auto item = shownItem(row);
    if (!item || !actions_.printer || !permission_.isPrint) return;
    // The callback captures the hook and the open function instead of this. The hook is a plain
    // pointer, so it has to outlive the read.
    SalePrintHook* printer = actions_.printer;
    // The list opens the print page with the sale's document; the page prints it.
    cubit_->prepareSaleForPrint(item->id, [printer, open = actions_.openPrintPage](const Sale& sale) {
        std::any extra = printer->salePrintPageExtra(sale);
        if (extra.has_value() && open) open(std::move(extra));
    });
}

void SaleListScreen::deleteRow(int row) {
    const auto item = shownItem(row);
    if (!item || !rowDeleteAllowed()) return;
    // Copied into the callback, since by the time the question is answered the row may show
    // another sale.
    const SaleListItem sale = *item;
    uikit::confirmOnListPage(this,
                             uikit::tr2(kDelete) + QStringLiteral(" ") + uikit::tr2(kInvoiceNo) + QStringLiteral(": ") +
                                 sale.invoiceNo + QStringLiteral("?"),
                             [this, sale] { cubit()->deleteSaleEntry(sale); });
}

// The loading flag is raised only at revision 0. A reload at revision 3, say, keeps the list's
// rows in place.
void SaleListScreen::render() {
    const SaleListState& s = cubit_->state();
    // Another search or filter reads the list from its start; another answer of the same list
    // re-reads the shown rows and reports only what changed. The rows are first read once the
    // list has answered, so that they and the total agree.
    showPagedState(s, s.status == SaleListStatus::loading && s.revision == 0, std::nullopt, s.shownTotal());
    // The model takes the count once the shown rows are read again; the list has it now.
    frame_.showRows(rows_->fed() && s.summary.count != 0, s.searchActive);
}

SaleListPage::SaleListPage(std::unique_ptr<SaleListCubit> cubit, core::MenuPermission permission,
                           SaleListScreen::Actions actions, QWidget* parent)
    : ScreenPage(QStringLiteral("saleListPage"), parent, std::move(cubit), std::move(permission), std::move(actions)) {}

}  // namespace sales
