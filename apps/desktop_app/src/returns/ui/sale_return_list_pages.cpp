/*
 * Shows sale returns as a paged list, a read-only detail view and a list of totals for one kind,
 * on page frames that come from base classes. A list row carries header figures only: each query
 * page becomes flat variant rows off the page's thread, and those are turned back into items when
 * a cell or an action needs one. View, edit, print and delete therefore read the whole return by
 * its id through the cubit first, then pass it to a hook in actions_ or back to the cubit. Both
 * lists paint from the cubit's state in render(), which their constructors also call once after
 * building. The detail page works from the copy it is given and builds its widgets once.
 */
#include "returns/ui/sale_return_list_pages.h"

#include "core/navigation/permission_guard.h"

#include "parties/data/party_models.h"
#include "returns/data/sale_return_totals.h"
#include "returns/ui/sale_return_list_ui_texts.h"
#include "returns/ui/sale_return_ui_texts.h"
#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/layout.h"
#include "uikit/list_page.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"
#include "vouchers/lists/ui/voucher_details_parts.h"
#include "vouchers/lists/ui/voucher_list_header.h"
#include "vouchers/lists/ui/voucher_total_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace returns {

using uikit::ConditionTextType;
using uikit::TableCell;

namespace {

// Zero-based place of the action title in listTitles(), the last of eight. It must move when a
// column is added before it.
constexpr int kListActionColumn = 7;

// The order is a contract with the constructor of the list page: its cell function tests columns 5
// (items) and 6 (status) by number, and the eight flexes there pair up with these eight titles.
QStringList listTitles() {
    return uikit::tr2All({texts::sn, texts::returnNo, texts::customer, texts::date, texts::totalAmount, texts::items,
                     texts::status, texts::action});
}

// Six titles, matching the six flexes of the totals table. Kept as a function so that
// followLanguage can be given the source of the titles rather than one translated list.
QStringList totalTitles() {
    return uikit::tr2All({texts::sn, texts::name, texts::date, texts::totalAmount, texts::status, texts::action});
}

// A return without a customer gives an empty name, so callers need no check of their own.
QString customerName(const SaleReturn& r) { return r.customer ? parties::shownPartyName(*r.customer) : QString(); }

// Returns a copy, and an empty list when the return carries no lines, so callers can loop or test
// empty() without touching the optional.
std::vector<ReturnLine> linesOf(const SaleReturn& r) { return r.lines.value_or(std::vector<ReturnLine>{}); }

}  // namespace

// ---- The list ----

namespace {

// The values of a list row, as the model keeps them.
QVariantList valuesOf(const SaleReturnListItem& item) {
    // In the order saleReturnListRowOf reads them, then the items.
    return {item.row.id,        item.row.returnNo,     item.row.returnDate,    item.row.totalAmount,
            item.row.totalPaid, item.row.customerName, item.row.customerPhone, item.items};
}

// The reverse of valuesOf: positions 0 to 6 are the header values and 7 is the items text. Both
// functions have to change together. A list that is too short gives an empty items text, since
// QVariantList::value() returns an invalid variant past the end.
SaleReturnListItem itemOf(const QVariantList& values) {
    SaleReturnListItem item;
    item.row = saleReturnListRowOf(values);
    item.items = values.value(7).toString();
    return item;
}

// Due in red while something is left, else Paid in green, as the details and the total list show them.
TableCell listRowStatusCell(const SaleReturnListRow& r) {
    // A total of 500 with 200 paid leaves 300 and reads as due; 500 paid leaves 0 and reads as
    // paid. An overpaid return, with a negative difference, counts as paid too.
    const bool due = r.totalAmount - r.totalPaid > 0;
    return {uikit::tr2(due ? texts::due : texts::paid), due ? ConditionTextType::negative : ConditionTextType::positive};
}

}  // namespace

// The parts are only described at first, mostly as callbacks; buildPagedList puts them to use. The
// language hook and the first render come after it because they work on the built page.
SaleReturnListPage::SaleReturnListPage(std::unique_ptr<SaleReturnListCubit> cubit, core::MenuPermission permission,
                                       SaleReturnPageActions actions, QWidget* parent)
    : PagedVoucherListPage(QStringLiteral("saleReturnListPage"), std::move(cubit), permission, std::move(actions),
                           parent) {
    uikit::ListPageParts parts;
    parts.header = headerPartOnState(
        uikit::tr2(texts::listTitle), texts::listSearch,
        [this] {
            // No return is passed, which the entry page takes as a new one. The hook is optional,
            // and calling an empty std::function would throw, hence the test.
            if (actions_.open) actions_.open(QStringLiteral("sale_return_entry"), std::nullopt, permission_);
        },
        &SaleReturnListCubit::filterSaleReturns, &SaleReturnListState::statusFilter);
    parts.table = [this](QWidget* parent) {
        return makePagedTable(
            parent, itemOf,
            [](const SaleReturnListItem& item, int index, int column) -> TableCell {
                // Items and status are answered here, before the shared cell function, because
                // that one is given only the return number, party name, date and amount. The items
                // text is left-aligned.
                if (column == 5) return {item.items, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                if (column == 6) return listRowStatusCell(item.row);
                return vouchers::voucherListCell({item.row.returnNo,
                                                  parties::shownPartyName(item.row.customerName, item.row.customerPhone),
                                                  item.row.returnDate, item.row.totalAmount},
                                                 index, column);
            },
            {listTitles(), QStringLiteral("saleReturnListTable"), {1, 4, 5, 3, 3, 4, 3, 4}, kListActionColumn,
             [this](int row) { return rowActions(row); }, uikit::colors::error});
    };
    buildPagedList(parts);
    rows_->followLanguage(this, table_, listTitles);
    render();
}

// The row builder takes pageRows() into its own capture while still on the page's side, so the
// function that runs on a worker touches neither the cubit nor the page. Keep `this` out of that
// capture list.
void SaleReturnListPage::setFeed() {
    // The pages' items are read and made into rows on the database's workers.
    feedFromQuery([toItems = cubit_->pageRows()](const database::engine::QueryResult& page) {
        std::vector<uikit::WindowedListModel::Row> rows;
        // The id goes in twice: as the row's key for the model and as the first of the values,
        // from which itemOf restores it.
        for (const SaleReturnListItem& item : toItems(page)) rows.push_back({item.row.id, valuesOf(item)});
        return rows;
    });
}

// None when the row's values are not at hand; each row action starts with this test and does
// nothing in that case.
std::optional<SaleReturnListItem> SaleReturnListPage::shownItem(int row) const { return shownRowAs(row, itemOf); }

std::vector<uikit::RowActionItem> SaleReturnListPage::rowActions(int row) {
    if (!shownItem(row)) return {};
    // Print only with the print right and a printing hook.
    return vouchers::viewEditDeleteActions(this, row, permission_.isPrint && actions_.print);
}

// The list item has no lines, charges or pay mode, so the return is read in full by its id before
// the details open.
void SaleReturnListPage::viewRow(int row) {
    const auto item = shownItem(row);
    if (!item) return;
    cubit_->readSaleReturn(item->row.id, [this](const SaleReturn& r) {
        if (actions_.open) actions_.open(QStringLiteral("sale_return_details"), r, permission_);
    });
}

// The write right is checked before the read, so a refused edit costs no query and opens nothing.
void SaleReturnListPage::editRow(int row) {
    const auto item = shownItem(row);
    if (!item) return;
    if (!uikit::listRowEditAllowed(this, permission_.isWrite)) return;
    cubit_->readSaleReturn(item->row.id, [this](const SaleReturn& r) {
        if (actions_.open) actions_.open(QStringLiteral("sale_return_entry"), r, permission_);
    });
}

// Repeats the conditions under which rowActions offers Print, because this method is public and
// can be called without the menu.
void SaleReturnListPage::printRow(int row) {
    const auto item = shownItem(row);
    if (!item || !permission_.isPrint || !actions_.print) return;
    // The whole return, read afresh, is what the document shows.
    cubit_->readSaleReturn(item->row.id, [this](const SaleReturn& r) {
        if (actions_.print) actions_.print(r);
    });
}

// The id is copied out before the question is asked: the list may change while the dialog is open,
// and the row number could then mean another return.
void SaleReturnListPage::deleteRow(int row) {
    const auto item = shownItem(row);
    if (!item || !rowDeleteAllowed()) return;
    const QString id = item->row.id;
    uikit::confirmOnListPage(this,
                             uikit::tr2(texts::deleteWord) + QStringLiteral(" ") + uikit::tr2(texts::returnNo) +
                                 QStringLiteral(": ") + item->row.returnNo + QStringLiteral("?"),
                             [this, id] {
                                 // The return as it is now, whole, is what goes.
                                 QPointer<SaleReturnListPage> self(this);
                                 // The answer may arrive after the page is gone. The QPointer is
                                 // null by then, and the removal is skipped instead of reaching
                                 // through a destroyed page to its cubit.
                                 cubit_->readSaleReturn(id, [self](const SaleReturn& r) {
                                     if (self) self->cubit_->removeSaleReturn(r);
                                 });
                             });
}

// A failure's message is shown in the error colour and one in any other status in the positive
// colour.
void SaleReturnListPage::render() {
    const SaleReturnListState& s = cubit_->state();
    showPagedState(s, s.status == SaleReturnListStatus::loading,
                   s.status == SaleReturnListStatus::failure ? uikit::colors::error : uikit::colors::positive,
                   s.shownTotal());
    // The list's own count: the model's rows may still be on their way.
    frame_.showRows(s.summary.count != 0, s.isSearching);
}

// ---- The details ----

QList<QPair<QString, QString>> saleReturnSummaryRows(const SaleReturn& r, const QLocale& locale) {
    // The rows are in reading order: lines, charges, bill, paid, what is left or overpaid, pay
    // mode. Due and advance appear only when above zero, so a return settled exactly shows
    // neither.
    QList<QPair<QString, QString>> rows;
    auto taka = [&](double v) { return uikit::formatTakaAmount(v, locale); };
    const double linesTotal = saleReturnLinesTotal(linesOf(r));
    rows.append({uikit::tr2(texts::priceAmount), taka(linesTotal)});
    for (const SaleReturnAdditionalCharge& c : r.additionalCharges.value_or(std::vector<SaleReturnAdditionalCharge>{})) {
        // The charge's definition may be absent from the record. It is then treated as a fixed
        // amount and shown with an empty label, but its value is still listed.
        const bool percent = c.additionalCharge && c.additionalCharge->isPercentage;
        QString label = c.additionalCharge ? c.additionalCharge->name : QString();
        // For a percentage the stored amount is the rate: an amount of 5 adds "(5%)" to the label,
        // while the value beside it is money.
        if (percent) label += QStringLiteral(" (") + uikit::formatNumberOnScreen(c.amount) + QStringLiteral("%)");
        // Passing a list of one gives this charge's own value. The base is the lines' total each
        // time, so charges do not build on one another.
        const double value = additionalChargesTotal({c}, linesTotal);
        rows.append({label, QStringLiteral("+") + taka(value)});
    }
    // The bill is the stored total of the return, not a sum of the rows above it.
    rows.append({uikit::tr2(texts::billAmount) + QStringLiteral(" (") + uikit::tr2(texts::discountAndCharged) +
                     QStringLiteral(")"),
                 taka(r.totalAmount)});
    rows.append({uikit::tr2(texts::detailsPaidAmount), taka(r.totalPaid.value_or(0))});
    if (saleReturnRemainder(r) > 0) rows.append({uikit::tr2(texts::due), taka(saleReturnRemainder(r))});
    if (overpaidAmount(r) > 0) rows.append({uikit::tr2(texts::advance), taka(overpaidAmount(r))});
    rows.append({uikit::tr2(texts::paymentMethod), r.payMode ? settings::shownPayModeName(*r.payMode) : QString()});
    return rows;
}

// The parameter is moved into saleReturn_ before the body runs, so everything below must read the
// member; the parameter no longer holds the return.
SaleReturnDetailsPage::SaleReturnDetailsPage(SaleReturn saleReturn, core::MenuPermission permission,
                                             std::function<QString(const QString&)> attachmentPath,
                                             std::function<void(const SaleReturn&)> print, QWidget* parent)
    : VoucherDetailsPage(parent), saleReturn_(std::move(saleReturn)) {
    setObjectName(QStringLiteral("saleReturnDetailsPage"));
    const QLocale locale = uikit::currentLocale();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    // Opens the scrolled part, which endScrolledBody closes further down. What belongs inside is
    // added to body between the two calls, with host as its parent.
    const ScrolledBody scrolled = beginScrolledBody();
    scrolled.scroll->setObjectName(QStringLiteral("saleReturnDetailsBox"));
    QWidget* host = scrolled.host;
    QVBoxLayout* body = scrolled.body;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(12);

    const vouchers::VoucherTitleRow title = vouchers::voucherTitleRow(
        uikit::tr2(texts::returnNo) + QStringLiteral(": ") + saleReturn_.returnNo,
        uikit::tr2(texts::date) + QStringLiteral(": ") + uikit::formatEpochMillisAsDate(locale, saleReturn_.returnDate),
        QStringLiteral("saleReturnDetailsNo"), host);
    title.number->setWordWrap(true);
    body->addLayout(title.row);

    body->addLayout(vouchers::voucherDuePartyRow(
        customerName(saleReturn_), saleReturn_.customer ? saleReturn_.customer->mobileNumber : QString(),
        saleReturnRemainder(saleReturn_) > 0, texts::due, texts::paid, QStringLiteral("saleReturnDetailsCustomer"),
        QStringLiteral("saleReturnDetailsBadge"), host));

    const std::vector<ReturnLine> lines = linesOf(saleReturn_);
    if (!lines.empty()) {
        // The optional columns follow the first line.
        const SaleReturnLineBase& first = baseOf(lines.front());
        const bool withDiscount = first.discountAmount.value_or(0) > 0;
        const bool withVat = returnLineVatAmount(first) > 0;
        // Holds column numbers from the full set of nine, not positions on screen. With VAT but no
        // discount it becomes 0 to 5, 7, 8, so the seventh column shown is number 7, the VAT.
        std::vector<int> columns{0, 1, 2, 3, 4, 5};
        if (withDiscount) columns.push_back(6);
        if (withVat) columns.push_back(7);
        if (withDiscount || withVat) columns.push_back(8);
        const QStringList all = {uikit::tr2(texts::sn),        uikit::tr2(texts::itemName),
                                 uikit::tr2(texts::invoiceNo), uikit::tr2(texts::qtyUnit),
                                 uikit::tr2(texts::price),     uikit::tr2(texts::amount),
                                 uikit::tr2(texts::detailsDiscount),
                                 uikit::tr2(texts::detailsVat) + QStringLiteral(" (%)"),
                                 uikit::tr2(texts::detailsTotalAmount)};
        QStringList titles;
        for (int c : columns) titles << all[c];
        // Six widths for the fixed columns; resize adds a 3 for each optional one. With VAT alone
        // there are eight columns and the widths end in 3, 3.
        std::vector<int> flexes{1, 5, 3, 3, 3, 3};
        flexes.resize(columns.size(), 3);
        addLinesTable(
            body, titles, QStringLiteral("saleReturnDetailsLines"), flexes, lines,
            [columns](const ReturnLine& line, int row, int col) -> TableCell {
                const QLocale loc = uikit::currentLocale();
                const SaleReturnLineBase& l = baseOf(line);
                // Translates the position on screen back to the full set's number. The cell
                // function holds its own copy of columns, as the local one ends with the
                // constructor.
                switch (columns[size_t(col)]) {
                    case 0: return {uikit::formatCountOnScreen(row + 1)};
                    case 1: return {l.product ? l.product->name : QString(), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                    case 2: {
                        // A line is one of several kinds, and only SaleReturnLine has an invoice
                        // number. get_if gives null for another kind, and the cell stays blank.
                        const auto* invoiced = std::get_if<SaleReturnLine>(&line);
                        return {invoiced ? invoiced->invoiceNo : QString()};
                    }
                    case 3:
                        return {uikit::formatNumberOnScreen(l.quantity) + QStringLiteral(" ") +
                                (l.unit ? l.unit->name : QString())};
                    case 4: return {uikit::formatTakaAmount(l.price, loc)};
                    // The amount before discount and VAT: 3 pieces at 120 show 360, whatever the
                    // later columns say.
                    case 5: return {uikit::formatTakaAmount(l.quantity * l.price, loc)};
                    case 6:
                        // The test also guards the dereference: an absent discount counts as 0 and
                        // takes the blank branch, so *l.discountAmount is reached only when a
                        // value is there.
                        return {l.discountAmount.value_or(0) > 0
                                    ? QStringLiteral("-") + uikit::formatTakaAmount(*l.discountAmount, loc)
                                    : QString()};
                    case 7:
                        return {returnLineVatAmount(l) > 0
                                    ? QStringLiteral("+") + uikit::formatTakaAmount(returnLineVatAmount(l), loc)
                                    : QString()};
                    // Column 8, the line's total. It stays blank for a line with neither discount
                    // nor VAT.
                    default:
                        return {l.discountAmount.value_or(0) > 0 || returnLineVatAmount(l) > 0
                                    ? uikit::formatTakaAmount(returnLineTotal(l), loc)
                                    : QString()};
                }
            },
            host);
    }

    addSummary(body, saleReturnSummaryRows(saleReturn_, locale), QStringLiteral("saleReturnDetailsSummary"), host);
    addNote(body, texts::note, saleReturn_.note, texts::notAvailable, QStringLiteral("saleReturnDetailsNote"), host);
    addAttachmentPreview(body, saleReturn_.attachment, attachmentPath, host);
    endScrolledBody(scrolled, outer);
    // Without a print hook there is no button at all; with a hook but no print right the button is
    // there but disabled. The row goes into outer, not body, so it stays in place while the
    // details scroll.
    if (print) {
        auto* printRow = new QHBoxLayout;
        printRow->setContentsMargins(0, 8, 0, 0);
        printRow->addStretch(1);
        printButton_ = new uikit::PrimaryButton(texts::printInvoice, [this, print] { print(saleReturn_); }, this);
        printButton_->setObjectName(QStringLiteral("saleReturnDetailsPrintInvoice"));
        printButton_->setFixedSize(int(uikit::responsiveDouble(this, 300, 200, 200)),
                                   int(uikit::responsiveDouble(this, 50, 45, 45)));
        printButton_->setEnabled(permission.isPrint);
        printRow->addWidget(printButton_);
        outer->addLayout(printRow);
    }
}

// ---- The totals ----

TotalSaleReturnListPage::TotalSaleReturnListPage(std::unique_ptr<TotalSaleReturnListCubit> cubit,
                                                 SaleReturnPageActions actions, QWidget* parent)
    : VoucherTotalListPage(QStringLiteral("totalSaleReturnListPage"), std::move(cubit), std::move(actions), parent) {
    // Read once, for the title; render() asks the cubit again for the sum.
    const SaleReturnType type = cubit_->type();
    // Amber for every kind.
    vouchers::VoucherTotalParts parts;
    parts.card = vouchers::voucherTotalCardOptions(
        {vouchers::totalKindTitle(uikit::tr2(texts::listTitle), type, texts::inCash, texts::inDue),
         false, cubit_->state().isDateFiltered, [this](bool on) { cubit_->setDateWiseFilter(on); },
         [this](const uikit::DateRange& range) { cubit_->loadTotalSaleReturns(range); },
         [this](const uikit::DateRange& range) { cubit_->loadCustomRange(range); }});
    parts.gap = 2;
    parts.waiting = vouchers::VoucherTotalParts::Waiting::none;
    parts.table = [this](QWidget* bodyWidget) {
        // The page keeps no permission of its own, so the one in the cubit's state at the moment
        // of opening is passed on to the details.
        return makeTable(bodyWidget, totalTitles(), QStringLiteral("totalSaleReturnTable"), {1, 5, 3, 3, 3, 3},
                         vouchers::kVoucherTotalActionColumn, [this](const SaleReturn& r) {
                             if (actions_.open)
                                 actions_.open(QStringLiteral("sale_return_details"), r, cubit_->state().permission);
                         });
    };
    parts.emptyText = uikit::tr2(texts::noDataFound);
    // The parts are given away here, so each must be set before this line. card_ is used only
    // after it.
    buildTotalList(std::move(parts));
    card_->setObjectName(QStringLiteral("totalSaleReturnCard"));
    followLanguage(totalTitles);
    render();
}

// Sum and rows come from the same list in the state, so the card cannot disagree with the table
// below it.
void TotalSaleReturnListPage::render() {
    const TotalSaleReturnListState& s = cubit_->state();
    showTotal(totalSaleReturnAmount(cubit_->type(), s.saleReturns), s.dateRange, s.isDateFiltered);
    showVouchers(s.saleReturns, [](const SaleReturn& r, int row, int column) {
        const bool due = saleReturnRemainder(r) > 0;
        return vouchers::voucherTotalCell({customerName(r), r.returnDate, r.totalAmount,
                                           {uikit::tr2(due ? texts::due : texts::paid),
                                            due ? ConditionTextType::negative : ConditionTextType::positive},
                                           ConditionTextType::neutral},
                                          row, column);
    });
}

}  // namespace returns
