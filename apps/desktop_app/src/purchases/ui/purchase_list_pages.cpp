/*
 * Shows purchases on three pages: a paged list with row actions, the details of one purchase, and
 * a total list for all, cash or due purchases. Each page leaves loading, deleting and filtering to
 * its own state object. Opening another page and printing go through the hooks in the page's
 * actions, which are tested before each call. The paged list turns a database row into a
 * PurchaseListItem when it needs one. Badges are built as text and tone, then used twice: joined
 * as the cell's text and drawn as pills by PurchaseBadgesDelegate.
 */
#include "purchases/ui/purchase_list_pages.h"

#include "core/navigation/permission_guard.h"
#include "purchases/data/purchase_totals.h"
#include "purchases/ui/purchase_cart_ui_texts.h"
#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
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
#include "vouchers/lists/ui/voucher_badges.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace purchases {

using uikit::ConditionTextType;
using uikit::TableCell;

namespace {

// Zero-based positions in listTitles(): the serial number is 0, status 5 and action 6. Moving a
// title means changing these and the column widths too.
constexpr int kListStatusColumn = 5;
constexpr int kListActionColumn = 6;

// A function rather than a constant, because the titles are translated at the time of the call;
// followLanguage() is handed it to get them anew.
QStringList listTitles() {
    return uikit::tr2All({texts::cartSn, texts::listBillNo, texts::listSupplier, texts::listDate, texts::listTotalAmount,
                     texts::listStatus, texts::cartAction});
}

// The order must match the column switch in the details table, where serial number is case 0 and
// the product serials, the ninth title, are the default case.
QStringList detailsTitles() {
    return uikit::tr2All({texts::cartSn, texts::detailsItemName, texts::detailsQtyUnit, texts::cartPrice,
                     texts::detailsAmount, texts::detailDiscount, texts::listTotalAmount, texts::detailBatchNo,
                     texts::serialNoLabel});
}

QStringList totalTitles() {
    return uikit::tr2All({texts::cartSn, texts::totalName, texts::listDate, texts::totalTotal, texts::listStatus,
                     texts::cartAction});
}

// A missing amount counts as 0, and one of due or paid is always the first badge. The advance
// badge takes the first one's tone: due 0 with advance 40 gives "paid" and "advance: 40", both
// positive, while due 150 gives one negative badge with its amount.
std::vector<PurchaseBadge> totalRowBadges(const Purchase& p) {
    std::vector<PurchaseBadge> badges;
    const QLocale locale = uikit::currentLocale();
    const double due = p.duePay.value_or(0);
    const ConditionTextType tone = due > 0 ? ConditionTextType::negative : ConditionTextType::positive;
    if (due > 0)
        badges.push_back({uikit::tr2(texts::listDue) + QStringLiteral(": ") +
                              uikit::formatTakaAmount(std::abs(due), locale),
                          tone});
    else
        badges.push_back({uikit::tr2(texts::listPaid), tone});
    const double advance = p.advancePay.value_or(0);
    if (advance > 0)
        badges.push_back({uikit::tr2(texts::listAdvance) + QStringLiteral(": ") +
                              uikit::formatTakaAmount(std::abs(advance), locale),
                          tone});
    return badges;
}

QString badgesText(const std::vector<PurchaseBadge>& badges) { return vouchers::joinedBadgeTexts(badges); }

}  // namespace

// ---- Badges ----

PurchaseBadgesDelegate::PurchaseBadgesDelegate(BadgesOf badgesOf, QObject* parent)
    : uikit::ListBadgesDelegate(vouchers::badgePills(std::move(badgesOf),
                                                     [](const PurchaseBadge& badge) -> uikit::ListBadgePill {
                                                         // The tone is turned into a colour only here, so the
                                                         // badge builders stay free of colours.
                                                         return {badge.text, uikit::conditionColor(badge.tone)};
                                                     }),
                                parent) {}

// Unlike totalRowBadges(), these badges carry no amounts, and the advance is neutral whatever the
// first badge says. Which ones apply is decided by purchaseListBadges().
std::vector<PurchaseBadge> purchaseListRowBadges(const PurchaseListItem& item) {
    const PurchaseListBadges b = purchaseListBadges(item);
    std::vector<PurchaseBadge> badges;
    badges.push_back(b.due ? PurchaseBadge{uikit::tr2(texts::listDue), ConditionTextType::negative}
                           : PurchaseBadge{uikit::tr2(texts::listPaid), ConditionTextType::positive});
    if (b.advance) badges.push_back({uikit::tr2(texts::listAdvance), ConditionTextType::neutral});
    return badges;
}

// ---- The list ----

PurchaseListPage::PurchaseListPage(std::unique_ptr<PurchaseListCubit> cubit, core::MenuPermission permission,
                                   PurchasePageActions actions, QWidget* parent)
    : PagedVoucherListPage(QStringLiteral("purchaseListPage"), std::move(cubit), permission, std::move(actions),
                           parent) {
    uikit::ListPageParts parts;
    parts.withEmptyViews = false;
    parts.header = headerPartOnState(uikit::tr2(texts::listTitle) + QStringLiteral(":"), texts::listSearch,
                                     [this] { addNew(); }, &PurchaseListCubit::applyPurchaseListFilter,
                                     &PurchaseListState::filter);
    parts.table = [this](QWidget* parent) {
        makePagedTable(
            parent, PurchaseRepository::purchaseListItemFromRow,
            [](const PurchaseListItem& item, int index, int column) -> TableCell {
                // The status is answered before the shared helper, which is handed only bill
                // number, supplier, date and total.
                if (column == kListStatusColumn) return {badgesText(purchaseListRowBadges(item))};
                return vouchers::voucherListCell({item.billNo, item.supplierName, item.billDate, item.totalBill}, index,
                                                 column);
            },
            {listTitles(), QStringLiteral("purchaseListTable"), {1, 4, 5, 3, 4, 2, 4}, kListActionColumn,
             [this](int row) { return rowActions(row); }, uikit::colors::error});
        // Uses the same row conversion and badge function as the status cell's text, so pills and
        // text cannot disagree.
        setBadgesColumn<PurchaseBadgesDelegate>(kListStatusColumn, PurchaseRepository::purchaseListItemFromRow,
                                                purchaseListRowBadges);
        return table_;
    };
    // The build comes before the next two calls: table_ is set by the table part above, and both
    // the language follow-up and the first render() need the finished page.
    buildPagedList(parts);
    rows_->followLanguage(this, table_, listTitles);
    render();
}

// The first value of each queried row is its key, so the list's query has to keep a column that
// identifies the purchase in first place.
void PurchaseListPage::setFeed() {
    feedFromQuery([](const database::engine::QueryResult& page) {
        return uikit::WindowedListModel::keyedByFirstValue(page.rows);
    });
}

// An empty result means there is no purchase at this row to act on. The menu, edit, print and
// delete all stop on it.
std::optional<PurchaseListItem> PurchaseListPage::shownItem(int row) const {
    return shownRowAs(row, PurchaseRepository::purchaseListItemFromRow);
}

// Printing is offered only with both a hook and the permission; printRow() tests the same two
// again.
std::vector<uikit::RowActionItem> PurchaseListPage::rowActions(int row) {
    if (!shownItem(row)) return {};
    return vouchers::viewEditDeleteActions(this, row, actions_.print && permission_.isPrint);
}

void PurchaseListPage::addNew() {
    // No purchase is passed along, which makes the entry page start a new bill.
    if (actions_.open) actions_.open(QStringLiteral("purchase_entry"), std::nullopt);
}

void PurchaseListPage::viewRow(int row) {
    // The list item holds just the columns of the list, so the state object's openPurchaseById
    // goes along to get the purchase by its id.
    openShownVoucher(row, PurchaseRepository::purchaseListItemFromRow, &PurchaseListCubit::openPurchaseById,
                     QStringLiteral("purchase_details"));
}

void PurchaseListPage::editRow(int row) {
    // The row is tested first, so the permission check does not run for a row without a purchase.
    if (!shownItem(row) || !uikit::listRowEditAllowed(this, permission_.isWrite)) return;
    openShownVoucher(row, PurchaseRepository::purchaseListItemFromRow, &PurchaseListCubit::openPurchaseById,
                     QStringLiteral("purchase_entry"));
}

void PurchaseListPage::printRow(int row) {
    const auto item = shownItem(row);
    if (!item || !actions_.print || !permission_.isPrint) return;
    // The purchase is loaded before printing and the page may close meanwhile. The guarded pointer
    // drops the answer then, and the hook is tested again at the time of use.
    QPointer<PurchaseListPage> self(this);
    cubit_->loadPurchaseForPrint(item->id, [self](const Purchase& p) {
        if (self && self->actions_.print) self->actions_.print(p);
    });
}

void PurchaseListPage::deleteRow(int row) {
    const auto item = shownItem(row);
    if (!item || !rowDeleteAllowedByBanner()) return;
    // The question stays open while the list may reload, and the same row number could then mean
    // another purchase. The copy makes sure the one named in the question is deleted.
    const PurchaseListItem chosen = *item;
    uikit::confirmOnListPage(this, uikit::tr2(texts::listDeleteQuestion) + chosen.supplierName,
                             [this, chosen] { cubit_->deletePurchaseFromList(chosen); });
}

void PurchaseListPage::render() {
    const PurchaseListState& s = cubit_->state();
    // Only the success status gets the positive colour; every other status passes the error
    // colour.
    showPagedState(s, s.status == PurchaseListStatus::loading,
                   s.status == PurchaseListStatus::success ? uikit::colors::positive : uikit::colors::error,
                   s.shownTotal());
}

// ---- The details ----

std::vector<PurchaseLine> purchaseDetailsLines(const Purchase& purchase) {
    // A purchase without lines gives an empty list. The order is the one used for printing, so
    // screen and paper list the lines alike.
    return sortPurchaseLinesForPrint(purchase.lines.value_or(std::vector<PurchaseLine>{}));
}

// Rows run from the line total through discount and charges to bill, paid, due and advance. The
// line total is summed here, but the bill, paid, due and advance amounts are the purchase's own
// stored values, so they are not worked out from the rows above them.
QList<QPair<QString, QString>> purchaseSummaryRows(const Purchase& p, const QLocale& locale) {
    QList<QPair<QString, QString>> rows;
    auto taka = [&](double v) { return uikit::formatTakaAmount(v, locale); };
    const std::vector<PurchaseLine> lines = p.lines.value_or(std::vector<PurchaseLine>{});
    const double subtotal = sumLineTotals(lines);
    rows.append({uikit::tr2(texts::listTotalAmount), taka(subtotal)});
    // A missing discount counts as 0 and gives no row, which also makes the dereference below
    // valid. A missing percentage shows as 0.
    if (p.discountAmount.value_or(0) > 0)
        rows.append({uikit::tr2(texts::detailDiscount) + QStringLiteral(" (") +
                         uikit::formatNumberOnScreen(p.discountPercentage.value_or(0)) + QStringLiteral("%)"),
                     QStringLiteral("-") + taka(*p.discountAmount)});
    for (const PurchaseAdditionalCharge& c : p.charges.value_or(std::vector<PurchaseAdditionalCharge>{})) {
        // A charge without its details is taken as a fixed amount and gets an empty label.
        const bool percent = c.additionalCharge && c.additionalCharge->isPercentage;
        const QString name = c.additionalCharge ? c.additionalCharge->name : QString();
        const QString label =
            percent ? name + QStringLiteral(" (") + uikit::formatNumberOnScreen(c.amount) + QStringLiteral("%)") : name;
        double value = c.amount;
        // A percentage is taken of the line total before the discount: 5 % of 800 gives 40.
        // Outside 0 to 100, or with a line total of 0, the row shows 0. A fixed charge of 30 stays
        // 30.
        if (percent) value = subtotal > 0 && c.amount > 0 && c.amount <= 100 ? c.amount / 100.0 * subtotal : 0;
        rows.append({label, QStringLiteral("+") + taka(value)});
    }
    rows.append({uikit::tr2(texts::detailsBillAmount) + uikit::tr2(texts::detailsBillSuffix), taka(p.totalBill)});
    rows.append({uikit::tr2(texts::detailsPaidAmount), taka(p.totalPaid.value_or(0))});
    // Due and advance get a row only when above 0, while the paid amount is listed even at 0.
    if (p.duePay.value_or(0) > 0) rows.append({uikit::tr2(texts::listDue), taka(*p.duePay)});
    if (p.advancePay.value_or(0) > 0) rows.append({uikit::tr2(texts::listAdvance), taka(*p.advancePay)});
    rows.append({uikit::tr2(texts::detailsPaymentMethod), p.paymentMode ? settings::shownPayModeName(*p.paymentMode) : QString()});
    return rows;
}

// The page is built once from the purchase given. That argument is moved into purchase_ first, so
// everything below must read the member, not the parameter.
PurchaseDetailsPage::PurchaseDetailsPage(std::unique_ptr<PurchaseDetailsCubit> cubit, Purchase purchase,
                                         core::MenuPermission permission, PurchasePageActions actions,
                                         std::function<QString(const QString&)> attachmentPath, QWidget* parent)
    : VoucherDetailsPage(parent), cubit_(this, std::move(cubit)), purchase_(std::move(purchase)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("purchaseDetailsPage"));
    const QLocale locale = uikit::currentLocale();
    const auto [column, scrolled] =
        beginTitledBody(uikit::tr2(texts::listBillNo) + QStringLiteral(": ") + purchase_.billNo,
                        uikit::tr2(texts::listDate) + QStringLiteral(": ") +
                            uikit::formatEpochMillisAsDate(locale, purchase_.billDate),
                        QStringLiteral("purchaseDetailsBillNo"));
    QWidget* host = scrolled.host;
    QVBoxLayout* body = scrolled.body;
    body->addLayout(vouchers::voucherDuePartyRow(
        purchase_.supplier ? purchase_.supplier->partyName : QString(),
        purchase_.supplier ? purchase_.supplier->mobileNumber : QString(), purchase_.duePay.value_or(0) > 0,
        texts::listDue, texts::listPaid, QStringLiteral("purchaseDetailsSupplier"),
        QStringLiteral("purchaseDetailsBadge"), host));

    // No lines at all leaves the table out, while an empty list still gives a table with its
    // titles.
    if (purchase_.lines) {
        addLinesTable(
            body, detailsTitles(), QStringLiteral("purchaseDetailsLines"), {1, 5, 3, 3, 3, 3, 3, 3, 4},
            purchaseDetailsLines(purchase_),
            [](const PurchaseLine& l, int row, int col) -> TableCell {
                // Read for each cell instead of captured, so cells asked for later follow the
                // language then in use.
                const QLocale loc = uikit::currentLocale();
                switch (col) {
                    case 0:
                        return {uikit::formatCountOnScreen(row + 1)};
                    case 1:
                        return {l.product ? l.product->name : QString(), std::nullopt,
                                Qt::AlignLeft | Qt::AlignVCenter};
                    case 2:
                        return {uikit::formatNumberOnScreen(l.quantity) + QStringLiteral(" ") +
                                (l.unit ? l.unit->name : QString())};
                    case 3:
                        return {uikit::formatTakaAmount(l.price, loc)};
                    case 4:
                        // Quantity times price before the discount: 3 at 40 gives 120. The
                        // discount has the next column and the line's subtotal the one after.
                        return {uikit::formatTakaAmount(l.quantity * l.price, loc)};
                    case 5:
                        return {QStringLiteral("-") + uikit::formatTakaAmount(l.discount.value_or(0), loc)};
                    case 6:
                        return {uikit::formatTakaAmount(purchaseLineSubtotal(l), loc)};
                    case 7:
                        return {l.batchNo.value_or(QString())};
                    default:
                        // The last column. A line that carries no serial list shows a dash, to set
                        // it apart from an empty cell.
                        return {l.productSerials ? lineSerialNumbers(l).join(QStringLiteral(", "))
                                                 : QStringLiteral("-")};
                }
            },
            host);
    }

    addSummary(body, purchaseSummaryRows(purchase_, locale), QStringLiteral("purchaseDetailsSummary"), host);
    addNote(body, texts::detailsNote, purchase_.note, texts::detailsNa, QStringLiteral("purchaseDetailsNote"), host);
    // The path hook is tested as well, because calling an empty std::function throws.
    if (purchase_.attachment && !purchase_.attachment->isEmpty() && attachmentPath) {
        auto* preview = core::attachmentPreviewAction(host, attachmentPath(*purchase_.attachment));
        body->addWidget(preview, 0, Qt::AlignLeft);
    }
    endScrolledBody(scrolled, column);

    // Printing shows only where a printing hook is set.
    if (actions_.print) {
        auto* print = new uikit::PrimaryButton(texts::detailsPrintBill, [this] {
            QPointer<PurchaseDetailsPage> self(this);
            // The purchase is loaded again for printing instead of handing over the one shown. The
            // page may be closed before the answer comes, so it is guarded.
            cubit_->loadPurchaseForPrint(purchase_.id, [self](const Purchase& p) {
                if (self && self->actions_.print) self->actions_.print(p);
            });
        }, this);
        // Without the permission the button stays visible but cannot be pressed.
        print->setEnabled(permission.isPrint);
        print_ = print;
        column->addWidget(print);
    }
}

// ---- The totals ----

TotalPurchaseListPage::TotalPurchaseListPage(std::unique_ptr<TotalPurchaseListCubit> cubit,
                                             core::MenuPermission permission, PurchasePageActions actions,
                                             QWidget* parent)
    : VoucherTotalListPage(QStringLiteral("totalPurchaseListPage"), std::move(cubit), std::move(actions), parent),
      permission_(permission) {
    // The type picks the card's title and the text for an empty list; whatever is neither cash nor
    // due falls to the wording for all.
    const PurchaseType type = cubit_->type();
    vouchers::VoucherTotalParts parts;
    parts.card = vouchers::voucherTotalCardOptions(
        {uikit::tr2(type == PurchaseType::cash  ? texts::totalCash
                    : type == PurchaseType::due ? texts::totalDue
                                                : texts::totalAll),
         type == PurchaseType::cash, cubit_->state().dateFilterOn, [this](bool on) { cubit_->setDateFilter(on); },
         [this](const uikit::DateRange& range) { cubit_->loadTotalPurchases(range); },
         [this](const uikit::DateRange& range) { cubit_->loadCustomRange(range); }});
    parts.table = [this](QWidget* bodyWidget) {
        makeTable(bodyWidget, totalTitles(), QStringLiteral("totalPurchaseListTable"), {1, 5, 3, 3, 3, 3},
                  vouchers::kVoucherTotalActionColumn, [this](const Purchase& p) {
                      // The state already holds whole purchases here, so the row's purchase is
                      // passed on directly, without the lookup by id that the paged list needs.
                      if (actions_.open) actions_.open(QStringLiteral("purchase_details"), p);
                  });
        // render() joins the same totalRowBadges() into the status cell's text, so both have to
        // use this one function.
        setBadgesColumn<PurchaseBadgesDelegate>(vouchers::kVoucherTotalStatusColumn, totalRowBadges);
        return table_;
    };
    parts.emptyText = uikit::tr2(type == PurchaseType::cash ? texts::totalNoneCash : type == PurchaseType::due ? texts::totalNoneDue : texts::totalNoneAll);
    buildTotalList(std::move(parts));
    render();
}

void TotalPurchaseListPage::render() {
    const TotalPurchaseListState& s = cubit_->state();
    // The total and period are shown before the loading check, so the card keeps up with the state
    // while the list waits.
    showTotal(totalPurchaseAmount(cubit_->type(), s.purchases), s.period, s.dateFilterOn);
    if (s.status == TotalPurchaseListStatus::loading) {
        frame_.showWaiting();
        // Leaving here keeps the vouchers from being shown before loading has ended.
        return;
    }
    showVouchers(s.purchases, [](const Purchase& p, int row, int column) {
        return vouchers::voucherTotalCell(
            {p.supplier ? p.supplier->partyName : QString(), p.billDate, p.totalBill, {badgesText(totalRowBadges(p))}},
            row, column);
    });
}

}  // namespace purchases
