/*
 * Builds three screens for purchase returns: a searchable list with row actions, the details of
 * one return, and a total over a period. The two list pages send user input to their cubit, and
 * render() puts the cubit's state on screen. The details page has no render() and is filled once,
 * in its constructor, from the return it was given. The lists open other pages through
 * actions_.open, with a route name and, except for a new entry, the return. In both list pages the
 * table has to exist before the first render(), which writes to it.
 */
#include "purchases/ui/purchase_return_list_pages.h"

#include "core/foundation/app_log.h"
#include "purchases/data/purchase_return_builders.h"
#include "purchases/ui/purchase_list_pages.h"
#include "purchases/ui/purchase_return_ui_texts.h"
#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/list_page.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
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

namespace purchases {

using uikit::ConditionTextType;
using uikit::TableCell;
namespace rt = return_texts;

namespace {

// Zero-based positions in listTitles(), whose eight titles run from 0 to 7. Adding or moving a
// title means changing these two, the column 5 test in render() and the eight flexes together, or
// badges and buttons land under the wrong heading.
constexpr int kListStatusColumn = 6;
constexpr int kListActionColumn = 7;

QStringList listTitles() {
    return uikit::tr2All(
        {rt::listSn, rt::returnNo, rt::supplier, rt::date, rt::totalAmount, rt::items, rt::status, rt::action});
}

// Five titles for the five flexes and five cell cases of the details table; their order is the
// order of the switch there.
QStringList detailsTitles() { return uikit::tr2All({rt::listSn, rt::itemName, rt::qtyUnit, rt::price, rt::amount}); }

// Six titles for the six flexes of the totals table. The shared status and action column constants
// have to point at the last two.
QStringList totalTitles() {
    return uikit::tr2All({rt::listSn, rt::name, rt::date, rt::totalAmount, rt::status, rt::action});
}

// The badge delegates and the text of the status cells both take their value from here, so what is
// painted and what the model holds cannot differ.
PurchaseBadge dueBadge(const PurchaseReturn& r) {
    return purchaseReturnIsDue(r) ? PurchaseBadge{uikit::tr2(rt::due), ConditionTextType::negative}
                                  : PurchaseBadge{uikit::tr2(rt::paid), ConditionTextType::positive};
}

// Tests for empty only: a text made of spaces is shown as it is.
QString textOrNa(const QString& text) { return text.isEmpty() ? uikit::tr2(rt::notAvailable) : text; }

// A return without a supplier gives an empty text, which the callers here pass through textOrNa().
QString supplierName(const PurchaseReturn& r) { return r.supplier ? r.supplier->partyName : QString(); }

// Gives a copy. Lines that are not set count as no lines, so the summary can total them without a
// check.
std::vector<PurchaseReturnLine> linesOf(const PurchaseReturn& r) {
    return r.lines.value_or(std::vector<PurchaseReturnLine>{});
}

}  // namespace

// ---- The list ----

PurchaseReturnListPage::PurchaseReturnListPage(std::unique_ptr<PurchaseReturnListCubit> cubit,
                                               core::MenuPermission permission, PurchaseReturnPageActions actions,
                                               QWidget* parent)
    : VoucherListPage(QStringLiteral("purchaseReturnListPage"), std::move(cubit), permission, std::move(actions),
                      parent),
      shown_(std::make_shared<const std::vector<PurchaseReturn>>()) {
    uikit::ListPageParts parts;
    parts.header = headerPartOnState(uikit::tr2(rt::purchaseReturn) + QStringLiteral(":"), rt::searchPurchaseReturn,
                                     [this] { addNew(); }, &PurchaseReturnListCubit::applyPurchaseReturnFilter,
                                     &PurchaseReturnListState::filter);
    // table_ is set only when this factory runs. The language handler and render() both use
    // table_, so buildList() has to come before them.
    parts.table = [this](QWidget* parent) {
        table_ = new uikit::FlexTable(listTitles(), parent);
        table_->setObjectName(QStringLiteral("purchaseReturnListTable"));
        table_->setFlexes({1, 4, 4, 3, 3, 3, 2, 4});
        table_->enableKeyboardNavigation();
        table_->setRowActions(kListActionColumn, [this](int row) { return rowActions(row); });
        // The callback looks the return up by row at each call, so it follows shown_ when the list
        // is replaced. A row outside the list yields no badge instead of a read past the end.
        table_->view()->setItemDelegateForColumn(kListStatusColumn,
                                                 new PurchaseBadgesDelegate(
                                                     [this](int row) {
                                                         const auto r = shownReturn(row);
                                                         if (!r) return std::vector<PurchaseBadge>{};
                                                         return std::vector<PurchaseBadge>{dueBadge(*r)};
                                                     },
                                                     table_));
        return table_;
    };
    buildList(parts);
    // Titles and cell texts are translated when they are built. Emptying shown_ makes the rows on
    // record differ from the state's rows, so render() does not take the old-language cells for
    // current ones.
    uikit::onLanguageChanged(this, [this] {
        table_->sourceModel()->setColumnTitles(listTitles());
        shown_ = std::make_shared<const std::vector<PurchaseReturn>>();
        render();
    });
    render();
}

// The range check covers a row that no longer exists: with 3 returns, rows 0 to 2 are found, while
// -1 and 3 give nullopt. The result is a copy, so a caller can keep it after shown_ is replaced.
std::optional<PurchaseReturn> PurchaseReturnListPage::shownReturn(int row) const {
    if (row < 0 || row >= int(shown_->size())) return std::nullopt;
    return (*shown_)[size_t(row)];
}

// A row with no return behind it gets no actions.
std::vector<uikit::RowActionItem> PurchaseReturnListPage::rowActions(int row) {
    if (!shownReturn(row)) return {};
    return vouchers::viewEditDeleteActions(this, row, false);
}

// Uses the same route as editRow(); nullopt in place of a return is what makes the entry a new
// one.
void PurchaseReturnListPage::addNew() {
    if (actions_.open) actions_.open(QStringLiteral("purchase_return_entry"), std::nullopt);
}

void PurchaseReturnListPage::viewRow(int row) {
    const auto r = shownReturn(row);
    if (r && actions_.open) actions_.open(QStringLiteral("purchase_return_details"), *r);
}

// The row is checked before the permission, so a stale row ends here without the permission check
// being run.
void PurchaseReturnListPage::editRow(int row) {
    const auto r = shownReturn(row);
    if (!r) return;
    if (!uikit::listRowEditAllowed(this, permission_.isWrite)) return;
    if (actions_.open) actions_.open(QStringLiteral("purchase_return_entry"), *r);
}

// The answer to the question comes later, when shown_ may hold other rows. The callback therefore
// carries its own copy of the return, not the row number, and deletes exactly the one named in the
// question.
void PurchaseReturnListPage::deleteRow(int row) {
    const auto r = shownReturn(row);
    if (!r || !rowDeleteAllowedByBanner()) return;
    const PurchaseReturn chosen = *r;
    uikit::confirmOnListPage(this, uikit::tr2(rt::deleteQuestion) + textOrNa(supplierName(chosen)),
                             [this, chosen] { cubit_->deletePurchaseReturnFromList(chosen); });
}

// Safe to call for any state change: it reads everything from the cubit's state and keeps only
// shown_ and shownMessage_ from one call to the next.
void PurchaseReturnListPage::render() {
    const PurchaseReturnListState& s = cubit_->state();
    frame_.showLoading(s.status == PurchaseReturnListStatus::loading);
    // The outcome of a delete shows once.
    if (shownMessage_.isEmpty() && !s.message.isEmpty())
        uikit::showStatusToast(
            this, s.message,
            s.status == PurchaseReturnListStatus::success ? uikit::colors::positive : uikit::colors::error);
    // Storing the empty message too is what arms the next toast. A toast appears only on the step
    // from empty to non-empty, so repeated renders with one message stay quiet, and a further
    // message needs a state without one in between.
    shownMessage_ = s.message;
    header_->setBadgeValue(s.shownTotal());
    const std::vector<PurchaseReturn>& shown = s.shownReturns();
    frame_.showRows(!shown.empty(), s.isSearching);
    // On a true result the render is finished. On false the viewport is repainted, because the
    // status badges are drawn from shown_ through the delegate.
    if (!uikit::showListRows(
            table_, shown_, shown,
        [](const PurchaseReturn& r, int row, int column) -> TableCell {
            // The items text is cut by truncateLogText() with a limit of 30 to fit one cell. Lines
            // that are not set show the "no product" text instead; this differs from a list that
            // is set but empty, which still goes through purchaseReturnItemsText().
            if (column == 5)
                return {r.lines ? core::truncateLogText(purchaseReturnItemsText(*r.lines), 30)
                                : uikit::tr2(rt::noProductFound),
                        std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
            if (column == kListStatusColumn) return {dueBadge(r).text};
            // The remaining columns are shared with other voucher lists, so the values go in the
            // order number, party, date, amount.
            return vouchers::voucherListCell({r.returnNo, textOrNa(supplierName(r)), r.returnDate, r.totalAmount}, row,
                                             column);
        },
        [](const PurchaseReturn& r) { return r.id; }))
        return;
    table_->view()->viewport()->update();
}

// ---- The details ----

QList<QPair<QString, QString>> purchaseReturnSummaryRows(const PurchaseReturn& r, const QLocale& locale) {
    // Due and advance exclude each other. With a total of 500, paid 300 adds a due row of 200,
    // paid 600 adds an advance row of 100, and paid 500 adds neither. A paid amount that is not
    // set counts as 0, so the whole total is due.
    QList<QPair<QString, QString>> rows;
    auto taka = [&](double v) { return uikit::formatTakaAmount(v, locale); };
    const double paid = r.totalPaid.value_or(0);
    // This is the sum over the lines, while the next row shows the stored total with discount and
    // charges in it; the two may differ.
    rows.append({uikit::tr2(rt::priceAmount), taka(purchaseReturnLinesTotal(linesOf(r)))});
    rows.append(
        {uikit::tr2(rt::billAmount) + QStringLiteral(" (") + uikit::tr2(rt::discountAndCharges) + QStringLiteral(")"),
         taka(r.totalAmount)});
    rows.append({uikit::tr2(rt::paidAmount), taka(paid)});
    if (r.totalAmount - paid > 0) rows.append({uikit::tr2(rt::due), taka(r.totalAmount - paid)});
    if (paid - r.totalAmount > 0) rows.append({uikit::tr2(rt::advance), taka(paid - r.totalAmount)});
    rows.append({uikit::tr2(rt::paymentMethod), textOrNa(r.paymentMode ? settings::shownPayModeName(*r.paymentMode) : QString())});
    return rows;
}

PurchaseReturnDetailsPage::PurchaseReturnDetailsPage(std::unique_ptr<PurchaseReturnDetailsCubit> cubit,
                                                     PurchaseReturn purchaseReturn, core::MenuPermission,
                                                     std::function<QString(const QString&)> attachmentPath,
                                                     QWidget* parent)
    : VoucherDetailsPage(parent),
      cubit_(this, std::move(cubit)),
      purchaseReturn_(std::move(purchaseReturn)) {
    setObjectName(QStringLiteral("purchaseReturnDetailsPage"));
    const QLocale locale = uikit::currentLocale();
    // Bound to the member, because the parameter of nearly the same name has been moved from by
    // now.
    const PurchaseReturn& r = purchaseReturn_;
    const auto [column, scrolled] = beginTitledBody(
        uikit::tr2(rt::returnNo) + QStringLiteral(": ") + r.returnNo,
        uikit::tr2(rt::returnDate) + QStringLiteral(": ") + uikit::formatEpochMillisAsDate(locale, r.returnDate) +
            QStringLiteral(" "),
        QStringLiteral("purchaseReturnDetailsNumber"));
    QWidget* host = scrolled.host;
    QVBoxLayout* body = scrolled.body;
    body->addLayout(vouchers::voucherDuePartyRow(
        textOrNa(supplierName(r)), textOrNa(r.supplier ? r.supplier->mobileNumber : QString()), purchaseReturnIsDue(r),
        rt::due, rt::paid, QStringLiteral("purchaseReturnDetailsSupplier"),
        QStringLiteral("purchaseReturnDetailsBadge"), host));

    // One row per line.
    if (r.lines) {
        // Without lines the table is left out, while the summary below still appears with a line
        // total over nothing.
        addLinesTable(
            body, detailsTitles(), QStringLiteral("purchaseReturnDetailsLines"), {1, 6, 3, 3, 3}, *r.lines,
            [](const PurchaseReturnLine& l, int row, int col) -> TableCell {
                // The callback captures nothing, so it stays valid after the constructor ends and
                // reads the locale at each call.
                const QLocale loc = uikit::currentLocale();
                switch (col) {
                    case 0:
                        return {uikit::formatCountOnScreen(row + 1)};
                    // Only the closing bracket is added here; what stands before the bill number
                    // comes from billPrefix. A missing product leaves the name empty.
                    case 1:
                        return {(l.product ? l.product->name : QString()) + QStringLiteral(" ") +
                                    uikit::tr2(rt::billPrefix) + l.billNo + QStringLiteral(")"),
                                std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                    case 2:
                        return {uikit::formatNumberOnScreen(l.quantity) + QStringLiteral(" ") +
                                textOrNa(l.unit ? l.unit->name : QString())};
                    case 3:
                        return {uikit::formatTakaAmount(l.price, loc)};
                    default:
                        // The amount comes from the same rule set as the totals, not from quantity
                        // times price worked out here.
                        return {uikit::formatTakaAmount(purchaseReturnLineAmount(l), loc)};
                }
            },
            host);
    }

    addSummary(body, purchaseReturnSummaryRows(r, locale), QStringLiteral("purchaseReturnDetailsSummary"), host);
    addNote(body, rt::note, r.note, rt::notAvailable, QStringLiteral("purchaseReturnDetailsNote"), host);
    addAttachmentPreview(body, r.attachment, attachmentPath, host);
    // Comes last, once every part has been added to the body opened by beginTitledBody().
    endScrolledBody(scrolled, column);
}

// ---- The totals ----

TotalPurchaseReturnListPage::TotalPurchaseReturnListPage(std::unique_ptr<TotalPurchaseReturnListCubit> cubit,
                                                         PurchaseReturnPageActions actions, QWidget* parent)
    : VoucherTotalListPage(QStringLiteral("totalPurchaseReturnListPage"), std::move(cubit), std::move(actions),
                           parent) {
    const PurchaseReturnType type = cubit_->type();
    vouchers::VoucherTotalParts parts;
    // The kind is fixed by the cubit and chooses both the title and the cash flag. The three
    // callbacks only pass the choice on; the result comes back through render().
    parts.card = vouchers::voucherTotalCardOptions(
        {vouchers::totalKindTitle(uikit::tr2(rt::totalPurchaseReturn), type, rt::inCash, rt::inDue),
         type == PurchaseReturnType::cash, cubit_->state().filterByPeriod,
         [this](bool on) { cubit_->setDateFilter(on); },
         [this](const uikit::DateRange& range) { cubit_->loadTotalPurchaseReturns(range); },
         [this](const uikit::DateRange& range) { cubit_->loadCustomRange(range); }});
    parts.waiting = vouchers::VoucherTotalParts::Waiting::blank;
    // makeTable() has to come first, since setBadgesColumn() works on the table it creates.
    parts.table = [this](QWidget* bodyWidget) {
        makeTable(bodyWidget, totalTitles(), QStringLiteral("totalPurchaseReturnListTable"), {1, 5, 3, 3, 3, 2},
                  vouchers::kVoucherTotalActionColumn, [this](const PurchaseReturn& r) {
                      if (actions_.open) actions_.open(QStringLiteral("purchase_return_details"), r);
                  });
        setBadgesColumn<PurchaseBadgesDelegate>(vouchers::kVoucherTotalStatusColumn, [](const PurchaseReturn& r) {
            return std::vector<PurchaseBadge>{dueBadge(r)};
        });
        return table_;
    };
    // parts is moved away here and must not be used afterwards. The first render() follows because
    // it fills the table built in this call.
    buildTotalList(std::move(parts));
    render();
}

void TotalPurchaseReturnListPage::render() {
    const TotalPurchaseReturnListState& s = cubit_->state();
    // The sum is worked out again from the state's returns at each render, so it always matches
    // the rows shown below it.
    showTotal(totalPurchaseReturnAmount(cubit_->type(), s.returns), s.period, s.filterByPeriod);
    showVouchers(s.returns, [](const PurchaseReturn& r, int row, int column) {
        return vouchers::voucherTotalCell({textOrNa(supplierName(r)), r.returnDate, r.totalAmount, {dueBadge(r).text}},
                                          row, column);
    });
}

}  // namespace purchases
