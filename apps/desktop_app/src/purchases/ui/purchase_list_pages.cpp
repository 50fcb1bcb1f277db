#include "purchases/ui/purchase_list_pages.h"

#include "core/navigation/permission_guard.h"
#include "purchases/data/purchase_totals.h"
#include "purchases/ui/purchase_cart_ui_texts.h"
#include "printing/preview/attachment_preview_dialog.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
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

constexpr int kListStatusColumn = 5;
constexpr int kListActionColumn = 6;
constexpr int kTotalStatusColumn = 4;
constexpr int kTotalActionColumn = 5;

QStringList listTitles() {
    return uikit::tr2All({texts::cartSn, texts::listBillNo, texts::listSupplier, texts::listDate, texts::listTotalAmount,
                     texts::listStatus, texts::cartAction});
}

QStringList detailsTitles() {
    return uikit::tr2All({texts::cartSn, texts::detailsItemName, texts::detailsQtyUnit, texts::cartPrice,
                     texts::detailsAmount, texts::detailDiscount, texts::listTotalAmount, texts::detailBatchNo,
                     texts::serialNoLabel});
}

QStringList totalTitles() {
    return uikit::tr2All({texts::cartSn, texts::totalName, texts::listDate, texts::totalTotal, texts::listStatus,
                     texts::cartAction});
}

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

QString badgesText(const std::vector<PurchaseBadge>& badges) {
    QStringList out;
    for (const PurchaseBadge& b : badges) out << b.text;
    return out.join(QStringLiteral(" "));
}

}  // namespace

// ---- Badges ----

PurchaseBadgesDelegate::PurchaseBadgesDelegate(BadgesOf badgesOf, QObject* parent)
    : QStyledItemDelegate(parent), badgesOf_(std::move(badgesOf)) {}

void PurchaseBadgesDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget* view = cell.widget;
    (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, p, view);
    const std::vector<PurchaseBadge> badges = badgesOf_ ? badgesOf_(index.row()) : std::vector<PurchaseBadge>{};
    if (badges.empty()) return;
    const QFont font = uikit::appFont(12, 500);
    const QFontMetrics metrics(font);
    constexpr int kGap = 6;
    std::vector<QSize> sizes;
    int total = 0;
    for (const PurchaseBadge& badge : badges) {
        sizes.emplace_back(metrics.horizontalAdvance(badge.text) + 12, metrics.height() + 4);
        total += sizes.back().width();
    }
    total += kGap * int(badges.size() - 1);
    int x = option.rect.center().x() - total / 2;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setFont(font);
    for (size_t i = 0; i < badges.size(); ++i) {
        const QRect pill(QPoint(x, option.rect.center().y() - sizes[i].height() / 2), sizes[i]);
        const QColor color = uikit::conditionColor(badges[i].tone);
        QColor fill = color;
        fill.setAlphaF(0.125);
        QColor line = color;
        line.setAlphaF(0.375);
        p->setBrush(fill);
        p->setPen(QPen(line, 1.25));
        p->drawRoundedRect(QRectF(pill), pill.height() / 2.0, pill.height() / 2.0);
        p->setPen(color);
        p->drawText(pill, Qt::AlignCenter, badges[i].text);
        x += sizes[i].width() + kGap;
    }
    p->restore();
}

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
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(permission),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("purchaseListPage"));
    stack_ = new QStackedLayout(this);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(texts::listTitle) + QStringLiteral(":");
    options.badgeIsAmount = true;
    options.searchHint = texts::listSearch;
    options.onSearchChanged = [this](const QString& text) {
        cubit_->applyPurchaseListFilter(cubit_->state().filter, text);
    };
    options.onAdd = [this] { addNew(); };
    options.choiceFilter = uikit::option_lists::paymentStates;
    options.choiceCurrent = uikit::OptionKey::all;
    options.onChoice = [this](uikit::OptionKey key) {
        cubit_->applyPurchaseListFilter(key, cubit_->state().searchText);
    };
    header_ = new uikit::PageHeaderBar(options, body);
    column->addWidget(header_);
    // Cells are made from the row's values when a row is drawn.
    model_ = new uikit::WindowedListModel(
        listTitles(),
        [](const uikit::WindowedListModel::Row& row, int index, int column) -> TableCell {
            const PurchaseListItem item = PurchaseRepository::purchaseListItemFromRow(row.values);
            const QLocale locale = uikit::currentLocale();
            switch (column) {
                case 0:
                    return {uikit::formatCountOnScreen(index + 1)};
                case 1:
                    return {item.billNo};
                case 2:
                    return {item.supplierName, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                case 3:
                    return {uikit::formatEpochMillisAsDate(locale, item.billDate)};
                case 4:
                    return {uikit::formatTakaAmount(item.totalBill, locale)};
                case kListStatusColumn:
                    return {badgesText(purchaseListRowBadges(item))};
                default:
                    return {QString()};
            }
        },
        this);
    connect(model_, &uikit::WindowedListModel::readFailed, this,
            [this](const QString& failure) { uikit::showStatusToast(this, failure, uikit::colors::error); });
    table_ = new uikit::FlexTable(listTitles(), body);
    table_->setObjectName(QStringLiteral("purchaseListTable"));
    table_->setFlexes({1, 4, 5, 3, 4, 2, 4});
    table_->setModel(model_);
    table_->enableKeyboardNavigation();
    table_->setRowActions(kListActionColumn, [this](int row) { return rowActions(row); });
    table_->view()->setItemDelegateForColumn(kListStatusColumn, new PurchaseBadgesDelegate(
                                                                    [this](int row) {
                                                                        const auto item = shownItem(row);
                                                                        if (!item) return std::vector<PurchaseBadge>{};
                                                                        return purchaseListRowBadges(*item);
                                                                    },
                                                                    table_));
    column->addWidget(table_, 1);
    stack_->addWidget(body);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] {
        model_->setColumnTitles(listTitles());
        // The cells are made when drawn: the shown rows are drawn again in the new language.
        if (feedSet_) model_->refresh();
        table_->view()->viewport()->update();
    });
    render();
}

void PurchaseListPage::setFeed() {
    feedSet_ = true;
    // The count is the one the list's watch delivered (on a worker) for this same query.
    PurchaseListCubit* cubit = cubit_.get();
    const std::shared_ptr<const database::engine::PagedQuery> query = cubit->query();
    // The pages are read on the database's workers.
    auto feed = query->feed<uikit::WindowedListModel::Feed>([](const database::engine::QueryResult& page) {
        return uikit::WindowedListModel::keyedByFirstValue(page.rows);
    });
    model_->setFeed(std::move(feed), cubit->state().summary.count);
}

std::optional<PurchaseListItem> PurchaseListPage::shownItem(int row) const {
    const auto shown = model_->rowAt(row);
    if (!shown) return std::nullopt;
    return PurchaseRepository::purchaseListItemFromRow(shown->values);
}

std::vector<uikit::RowActionItem> PurchaseListPage::rowActions(int row) {
    if (!shownItem(row)) return {};
    uikit::RowActions a;
    a.onView = [this, row] { viewRow(row); };
    a.onEdit = [this, row] { editRow(row); };
    if (actions_.print && permission_.isPrint) a.onPrint = [this, row] { printRow(row); };
    a.onDelete = [this, row] { deleteRow(row); };
    // Every right on: the page checks the real permission itself.
    return uikit::rowActionItems(uikit::RowPermissions{true, true, true, true}, false, a, {});
}

void PurchaseListPage::addNew() {
    if (actions_.open) actions_.open(QStringLiteral("purchase_entry"), std::nullopt);
}

void PurchaseListPage::viewRow(int row) {
    const auto item = shownItem(row);
    if (!item) return;
    cubit_->openPurchaseById(item->id, [this](const Purchase& p) {
        if (actions_.open) actions_.open(QStringLiteral("purchase_details"), p);
    });
}

void PurchaseListPage::editRow(int row) {
    const auto item = shownItem(row);
    if (!item) return;
    if (!permission_.isWrite) {
        uikit::AppBanners::of(this).showNoEditAccess();
        return;
    }
    cubit_->openPurchaseById(item->id, [this](const Purchase& p) {
        if (actions_.open) actions_.open(QStringLiteral("purchase_entry"), p);
    });
}

void PurchaseListPage::printRow(int row) {
    const auto item = shownItem(row);
    if (!item || !actions_.print || !permission_.isPrint) return;
    QPointer<PurchaseListPage> self(this);
    cubit_->loadPurchaseForPrint(item->id, [self](const Purchase& p) {
        if (self && self->actions_.print) self->actions_.print(p);
    });
}

void PurchaseListPage::deleteRow(int row) {
    const auto item = shownItem(row);
    if (!item) return;
    if (!permission_.isDelete) {
        uikit::AppBanners::of(this).showNoDeleteAccess();
        return;
    }
    const PurchaseListItem chosen = *item;
    QPointer<PurchaseListPage> self(this);
    uikit::showConfirmationDialog({uikit::tr2(texts::listDeleteQuestion) + chosen.supplierName,
                                   [self, chosen] {
                                       if (self) self->cubit_->deletePurchaseFromList(chosen);
                                   }},
                                  this);
}

void PurchaseListPage::render() {
    const PurchaseListState& s = cubit_->state();
    stack_->setCurrentIndex(s.status == PurchaseListStatus::loading ? 1 : 0);
    if (shown_.message.isEmpty() && !s.message.isEmpty())
        uikit::showStatusToast(this, s.message,
                               s.status == PurchaseListStatus::success ? uikit::colors::positive : uikit::colors::error);
    header_->setBadgeValue(s.shownTotal());
    // Another search or filter reads the list from its start; another answer of the same list
    // re-reads the shown rows and reports only what changed.
    if (s.generation != shown_.generation || (!feedSet_ && s.revision > 0))
        setFeed();
    else if (feedSet_ && s.revision != shown_.revision)
        model_->refresh(s.summary.count);
    shown_ = s;
}

// ---- The details ----

std::vector<PurchaseLine> purchaseDetailsLines(const Purchase& purchase) {
    std::vector<PurchaseLine> lines = purchase.lines.value_or(std::vector<PurchaseLine>{});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const PurchaseLine& a, const PurchaseLine& b) { return a.createdAt > b.createdAt; });
    return lines;
}

QList<QPair<QString, QString>> purchaseSummaryRows(const Purchase& p, const QLocale& locale) {
    QList<QPair<QString, QString>> rows;
    auto taka = [&](double v) { return uikit::formatTakaAmount(v, locale); };
    const std::vector<PurchaseLine> lines = p.lines.value_or(std::vector<PurchaseLine>{});
    double subtotal = 0;
    for (const PurchaseLine& l : lines) subtotal += purchaseLineSubtotal(l);
    rows.append({uikit::tr2(texts::listTotalAmount), taka(subtotal)});
    if (p.discountAmount.value_or(0) > 0)
        rows.append({uikit::tr2(texts::detailDiscount) + QStringLiteral(" (") +
                         uikit::formatNumberOnScreen(p.discountPercentage.value_or(0)) + QStringLiteral("%)"),
                     QStringLiteral("-") + taka(*p.discountAmount)});
    for (const PurchaseAdditionalCharge& c : p.charges.value_or(std::vector<PurchaseAdditionalCharge>{})) {
        const bool percent = c.additionalCharge && c.additionalCharge->isPercentage;
        const QString name = c.additionalCharge ? c.additionalCharge->name : QString();
        const QString label =
            percent ? name + QStringLiteral(" (") + uikit::formatNumberOnScreen(c.amount) + QStringLiteral("%)") : name;
        double value = c.amount;
        if (percent) value = subtotal > 0 && c.amount > 0 && c.amount <= 100 ? c.amount / 100.0 * subtotal : 0;
        rows.append({label, QStringLiteral("+") + taka(value)});
    }
    rows.append({uikit::tr2(texts::detailsBillAmount) + uikit::tr2(texts::detailsBillSuffix), taka(p.totalBill)});
    rows.append({uikit::tr2(texts::detailsPaidAmount), taka(p.totalPaid.value_or(0))});
    if (p.duePay.value_or(0) > 0) rows.append({uikit::tr2(texts::listDue), taka(*p.duePay)});
    if (p.advancePay.value_or(0) > 0) rows.append({uikit::tr2(texts::listAdvance), taka(*p.advancePay)});
    rows.append({uikit::tr2(texts::detailsPaymentMethod), p.paymentMode ? p.paymentMode->name : QString()});
    return rows;
}

PurchaseDetailsPage::PurchaseDetailsPage(std::unique_ptr<PurchaseDetailsCubit> cubit, Purchase purchase,
                                         core::MenuPermission permission, PurchasePageActions actions,
                                         std::function<QString(const QString&)> attachmentPath, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), purchase_(std::move(purchase)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("purchaseDetailsPage"));
    const QLocale locale = uikit::currentLocale();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* title = new QHBoxLayout;
    auto* billNo = new QLabel(uikit::tr2(texts::listBillNo) + QStringLiteral(": ") + purchase_.billNo, this);
    billNo->setObjectName(QStringLiteral("purchaseDetailsBillNo"));
    billNo->setFont(uikit::appFont(16, 600));
    auto* date = new QLabel(uikit::tr2(texts::listDate) + QStringLiteral(": ") +
                                uikit::formatEpochMillisAsDate(locale, purchase_.billDate),
                            this);
    title->addWidget(billNo, 1);
    title->addWidget(date);
    column->addLayout(title);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget(scroll);
    auto* body = new QVBoxLayout(host);
    const bool due = purchase_.duePay.value_or(0) > 0;
    auto* party = new QHBoxLayout;
    const QString name = purchase_.supplier ? purchase_.supplier->partyName : QString();
    const QString phone = purchase_.supplier ? purchase_.supplier->mobileNumber : QString();
    auto* who = new QLabel(name + QStringLiteral("\n") + phone, host);
    who->setObjectName(QStringLiteral("purchaseDetailsSupplier"));
    party->addWidget(who, 1);
    auto* badge = new uikit::StatusBadge(uikit::tr2(due ? texts::listDue : texts::listPaid),
                                         due ? ConditionTextType::negative : ConditionTextType::positive, false, host);
    badge->setObjectName(QStringLiteral("purchaseDetailsBadge"));
    party->addWidget(badge);
    body->addLayout(party);

    if (purchase_.lines) {
        lines_ = new uikit::FlexTable(detailsTitles(), host);
        lines_->setObjectName(QStringLiteral("purchaseDetailsLines"));
        lines_->setFlexes({1, 5, 3, 3, 3, 3, 3, 3, 4});
        auto items = std::make_shared<const std::vector<PurchaseLine>>(purchaseDetailsLines(purchase_));
        lines_->setSource(uikit::tableRowSource(items, [](const PurchaseLine& l, int row, int col) -> TableCell {
            const QLocale loc = uikit::currentLocale();
            switch (col) {
                case 0:
                    return {uikit::formatCountOnScreen(row + 1)};
                case 1:
                    return {l.product ? l.product->name : QString(), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                case 2:
                    return {uikit::formatNumberOnScreen(l.quantity) + QStringLiteral(" ") +
                            (l.unit ? l.unit->name : QString())};
                case 3:
                    return {uikit::formatTakaAmount(l.price, loc)};
                case 4:
                    return {uikit::formatTakaAmount(l.quantity * l.price, loc)};
                case 5:
                    return {QStringLiteral("-") + uikit::formatTakaAmount(l.discount.value_or(0), loc)};
                case 6:
                    return {uikit::formatTakaAmount(purchaseLineSubtotal(l), loc)};
                case 7:
                    return {l.batchNo.value_or(QString())};
                default:
                    return {l.productSerials ? lineSerialNumbers(l).join(QStringLiteral(", ")) : QStringLiteral("-")};
            }
        }));
        lines_->setMinimumHeight(qMin(60 + 44 * int(items->size()), 360));
        body->addWidget(lines_);
    }

    summary_ = new QWidget(host);
    summary_->setObjectName(QStringLiteral("purchaseDetailsSummary"));
    auto* grid = new QGridLayout(summary_);
    int r = 0;
    for (const auto& [label, value] : purchaseSummaryRows(purchase_, locale)) {
        auto* l = new QLabel(label, summary_);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* v = new QLabel(value, summary_);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMinimumWidth(140);
        grid->addWidget(l, r, 0);
        grid->addWidget(v, r, 1);
        ++r;
    }
    grid->setColumnStretch(0, 1);
    body->addWidget(summary_);
    const QString note = purchase_.note.value_or(QString());
    auto* noteRow = new QLabel(QStringLiteral("<b>%1: </b>%2")
                                   .arg(uikit::tr2(texts::detailsNote).toHtmlEscaped(),
                                        (note.isEmpty() ? uikit::tr2(texts::detailsNa) : note).toHtmlEscaped()),
                               host);
    noteRow->setObjectName(QStringLiteral("purchaseDetailsNote"));
    body->addWidget(noteRow);
    if (purchase_.attachment && !purchase_.attachment->isEmpty() && attachmentPath) {
        auto* preview = printing::previewedAttachment(uikit::AttachmentPreview::Callbacks{}, host);
        preview->setPath(attachmentPath(*purchase_.attachment));
        body->addWidget(preview, 0, Qt::AlignLeft);
    }
    body->addStretch(1);
    scroll->setWidget(host);
    column->addWidget(scroll, 1);

    // Printing shows only where a printing hook is set.
    if (actions_.print) {
        auto* print = new uikit::PrimaryButton(texts::detailsPrintBill, [this] {
            QPointer<PurchaseDetailsPage> self(this);
            cubit_->loadPurchaseForPrint(purchase_.id, [self](const Purchase& p) {
                if (self && self->actions_.print) self->actions_.print(p);
            });
        }, this);
        print->setEnabled(permission.isPrint);
        print_ = print;
        column->addWidget(print);
    }
}

QList<QPair<QString, QString>> PurchaseDetailsPage::summaryRows() const {
    QList<QPair<QString, QString>> rows;
    auto* grid = static_cast<QGridLayout*>(summary_->layout());
    for (int r = 0; r < grid->rowCount(); ++r) {
        auto* l = grid->itemAtPosition(r, 0) ? qobject_cast<QLabel*>(grid->itemAtPosition(r, 0)->widget()) : nullptr;
        auto* v = grid->itemAtPosition(r, 1) ? qobject_cast<QLabel*>(grid->itemAtPosition(r, 1)->widget()) : nullptr;
        if (l && v) rows.append({l->text(), v->text()});
    }
    return rows;
}

// ---- The totals ----

TotalPurchaseListPage::TotalPurchaseListPage(std::unique_ptr<TotalPurchaseListCubit> cubit,
                                             core::MenuPermission permission, PurchasePageActions actions,
                                             QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(permission),
      actions_(std::move(actions)),
      shown_(std::make_shared<const std::vector<Purchase>>()) {
    setObjectName(QStringLiteral("totalPurchaseListPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    const PurchaseType type = cubit_->type();
    uikit::PeriodSummaryCard::Options options;
    options.tint = type == PurchaseType::cash ? uikit::colors::positive.lighter(190) : uikit::colors::secondary.lighter(175);
    options.accent = type == PurchaseType::cash ? uikit::colors::positive : uikit::colors::secondary;
    options.title = uikit::tr2(type == PurchaseType::cash ? texts::totalCash
                               : type == PurchaseType::due ? texts::totalDue
                                                           : texts::totalAll);
    options.hasRangeFilter = true;
    options.dateWiseFilterOn = cubit_->state().dateFilterOn;
    options.onDateWiseToggle = [this](bool on) { cubit_->setDateFilter(on); };
    options.callbacks.onPreset = [this](const uikit::DateRange& range) { cubit_->loadTotalPurchases(range); };
    options.callbacks.onCustom = [this](const uikit::DateRange& range) { cubit_->loadCustomRange(range); };
    card_ = new uikit::PeriodSummaryCard(options, this);
    column->addWidget(card_);
    column->addSpacing(12);
    auto* bodyWidget = new QWidget(this);
    body_ = new QStackedLayout(bodyWidget);
    body_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), bodyWidget));
    table_ = new uikit::FlexTable(totalTitles(), bodyWidget);
    table_->setObjectName(QStringLiteral("totalPurchaseListTable"));
    table_->setFlexes({1, 5, 3, 3, 3, 3});
    table_->enableKeyboardNavigation();
    table_->setRowActions(kTotalActionColumn, [this](int row) {
        std::vector<uikit::RowActionItem> none;
        if (row < 0 || row >= int(shown_->size())) return none;
        const Purchase p = (*shown_)[size_t(row)];
        uikit::RowActions a;
        a.onView = [this, p] {
            if (actions_.open) actions_.open(QStringLiteral("purchase_details"), p);
        };
        return uikit::rowActionItems(uikit::RowPermissions{true, true, true, true}, false, a, {});
    });
    table_->view()->setItemDelegateForColumn(kTotalStatusColumn, new PurchaseBadgesDelegate(
                                                                     [this](int row) {
                                                                         if (row < 0 || row >= int(shown_->size()))
                                                                             return std::vector<PurchaseBadge>{};
                                                                         return totalRowBadges((*shown_)[size_t(row)]);
                                                                     },
                                                                     table_));
    body_->addWidget(table_);
    empty_ = new uikit::EmptyRecordsView(false,
                                         uikit::tr2(type == PurchaseType::cash ? texts::totalNoneCash
                                                    : type == PurchaseType::due ? texts::totalNoneDue
                                                                                : texts::totalNoneAll),
                                         bodyWidget);
    body_->addWidget(empty_);
    column->addWidget(bodyWidget, 1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

void TotalPurchaseListPage::render() {
    const TotalPurchaseListState& s = cubit_->state();
    card_->setAmount(totalPurchaseAmount(cubit_->type(), s.purchases));
    card_->setRange(s.period);
    card_->setDateWiseFilterOn(s.dateFilterOn);
    if (s.status == TotalPurchaseListStatus::loading) {
        body_->setCurrentIndex(0);
        return;
    }
    body_->setCurrentIndex(s.purchases.empty() ? 2 : 1);
    if (*shown_ == s.purchases) return;
    shown_ = std::make_shared<const std::vector<Purchase>>(s.purchases);
    table_->setSource(uikit::tableRowSource(
        shown_,
        [](const Purchase& p, int row, int column) -> TableCell {
            const QLocale locale = uikit::currentLocale();
            switch (column) {
                case 0:
                    return {uikit::formatCountOnScreen(row + 1)};
                case 1:
                    return {p.supplier ? p.supplier->partyName : QString(), std::nullopt,
                            Qt::AlignLeft | Qt::AlignVCenter};
                case 2:
                    return {uikit::formatDateByType(locale, QDateTime::fromMSecsSinceEpoch(p.billDate))};
                case 3:
                    return {uikit::formatTakaAmount(std::abs(p.totalBill), locale)};
                case kTotalStatusColumn:
                    return {badgesText(totalRowBadges(p))};
                default:
                    return {QString()};
            }
        },
        [](const Purchase& p) { return p.id; }));
    table_->view()->viewport()->update();
}

}  // namespace purchases
