#include "parties/ui/party_details_page.h"

#include "core/navigation/routes/route_models.h"
#include "parties/data/party_models.h"
#include "parties/data/payment_models.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/layout.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/small_views.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/tile_columns.h"
#include "uikit/toasts.h"
#include "parties/ui/party_details_page_texts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace parties {
namespace {

using uikit::TableCell;
using uikit::Tx;

// Must stay the last of the six table columns: retranslate() puts the action title there, and the
// cell source gives it an empty cell.
constexpr int kPdTxActionColumn = 5;

// A tab showing its body, or the loading view while the party is read: the tab, its stack, and
// the body's column.
struct LoadingTab {
    QWidget* tab;
    QStackedLayout* stack;
    // Not yet a page of the stack: the caller adds it, directly or inside a scroll area.
    QWidget* body;
    QVBoxLayout* column;
};

// Adds no page itself. The caller must add the body first and the loading view second, because the
// render methods pick them by index, 0 and 1.
LoadingTab loadingTab(const QString& name) {
    auto* tab = new QWidget;
    tab->setObjectName(name);
    auto* stack = new QStackedLayout(tab);
    auto* body = new QWidget(tab);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 12, 8, 8);
    return {tab, stack, body, column};
}

// Two-way on purpose of the wording: whatever balanceKind() does not call receivable is headed,
// coloured and paid as payable.
bool pdIsReceivable(const Party& party) { return balanceKind(party) == PartyBalanceStatus::receivable; }

// Drops the sign, since the heading and the badge tone beside it tell the direction: a balance of
// -250 is formatted as 250.
QString pdBalanceText(const Party& party) {
    return uikit::formatTakaAmount(std::abs(party.balance()), uikit::currentLocale());
}

// Maps the accent numbers used in partyTotalTiles(): 1 and 2 have their own colours, and 0 or an
// unknown number falls back to the primary one.
QColor pdAccentColour(int accent) {
    switch (accent) {
        case 1:
            return uikit::colors::positive;
        case 2:
            return uikit::colors::alertRed;
        default:
            return uikit::colors::primary;
    }
}

// A tone that is neither positive nor negative is drawn neutral, so a new enum value needs a case
// here to stand out.
uikit::ConditionTextType pdBadgeTone(TransactionBadgeTone tone) {
    switch (tone) {
        case TransactionBadgeTone::positive:
            return uikit::ConditionTextType::positive;
        case TransactionBadgeTone::negative:
            return uikit::ConditionTextType::negative;
        default:
            return uikit::ConditionTextType::neutral;
    }
}

// Copies the party, so the opened route keeps the values of the moment of the click even if the
// page's state changes later.
std::shared_ptr<const Party> pdPartyRef(const Party& party) { return std::make_shared<const Party>(party); }

// Shared by the period filters of both tabs, so they offer the same choices.
const std::vector<uikit::OptionKey> kPdPeriodChoices{uikit::OptionKey::today, uikit::OptionKey::last7Days,
                                                   uikit::OptionKey::last15Days, uikit::OptionKey::thisMonth,
                                                   uikit::OptionKey::custom};

}  // namespace

std::vector<PartyTotalTile> partyTotalTiles() {
    using purchases::PurchaseReturnType;
    using purchases::PurchaseType;
    using returns::SaleReturnType;
    using sales::SaleType;
    const core::RouteRole sales = core::RouteRole::totalSaleList, purchase = core::RouteRole::totalPurchaseList;
    // The sale, purchase and return kinds are declared by core with their values all = 0, cash = 1, due = 2.
    return {
        {{"Total Sales", "মোট বিক্রয়"}, &PartyTotals::totalSales, false, 0, sales, SaleType(0)},
        {{"Total Purchase", "মোট ক্রয়"}, &PartyTotals::totalPurchase, true, 0, purchase, PurchaseType(0)},
        {{"Total Sales in Cash", "মোট নগদে বিক্রি"}, &PartyTotals::totalSalesInCash, false, 1, sales, SaleType(1)},
        {{"Total Purchase In Cash", "মোট নগদে কেনা"},
         &PartyTotals::totalPurchaseInCash,
         true,
         2,
         purchase,
         PurchaseType(1)},
        {{"Total Sales in Due", "মোট বাকিতে বিক্রি"}, &PartyTotals::totalSalesInDue, true, 2, sales, SaleType(2)},
        {{"Total Purchase In Due", "মোট বাকিতে কেনা"},
         &PartyTotals::totalPurchaseInDue,
         false,
         1,
         purchase,
         PurchaseType(2)},
        {{"Total Sales Return", "মোট বিক্রয় ফেরত"},
         &PartyTotals::totalSalesReturn,
         true,
         2,
         core::RouteRole::totalSaleReturn,
         SaleReturnType(0)},
        {{"Total Purchase Return", "মোট ক্রয় ফেরত"},
         &PartyTotals::totalPurchaseReturn,
         false,
         1,
         core::RouteRole::totalPurchaseReturn,
         PurchaseReturnType(0)},
        {{"Total Due Collection", "মোট বাকি আদায়"},
         &PartyTotals::totalDueCollection,
         false,
         1,
         core::RouteRole::totalPayment,
         PaymentType::received},
        {{"Total Party Payment", "মোট পার্টি পেমেন্ট"},
         &PartyTotals::totalPartyPayment,
         true,
         2,
         core::RouteRole::totalPayment,
         PaymentType::party},
    };
}

// redirectFrom_ is read from the cubit's state, so cubit_ must be declared before it in the class:
// members are initialised in declaration order. It is set once and does not follow a later change
// of the party's type. rows_ starts as an empty list rather than null, because rowActions() and
// renderTransactions() dereference it without a check.
PartyDetailsPage::PartyDetailsPage(std::unique_ptr<PartyDetailsCubit> cubit, core::MenuPermission permission,
                                   Actions actions, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      actions_(std::move(actions)),
      redirectFrom_(cubit_->state().party.partyType == PartyType::customer ? QStringLiteral("from_customer")
                                                                           : QStringLiteral("from_supplier")),
      rows_(std::make_shared<const std::vector<books::VoucherTransaction>>()) {
    setObjectName(QStringLiteral("partyDetailsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* header = new QHBoxLayout;
    nameTitle_ = new QLabel(this);
    nameTitle_->setFont(uikit::appFont(16, 600));
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("partyDetailsName"));
    name_->setFont(uikit::appFont(16, 500));
    header->addWidget(nameTitle_);
    header->addWidget(name_);
    header->addStretch(1);
    header->addSpacing(8);
    auto* editButton = new QToolButton(this);
    editButton->setObjectName(QStringLiteral("partyDetailsEdit"));
    editButton->setIcon(uikit::kitIcon(uikit::KitIcon::edit, uikit::colors::primary, 20));
    editButton->setAutoRaise(true);
    connect(editButton, &QToolButton::clicked, this, [this] { edit(); });
    header->addWidget(editButton);
    column->addLayout(header);
    column->addSpacing(8);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("partyDetailsTabs"));
    // The tabs start without text; retranslate() names them by position, so info must stay 0 and
    // transactions 1.
    tabs_->addTab(buildInfoTab(), QString());
    tabs_->addTab(buildTransactionsTab(), QString());
    column->addWidget(tabs_, 1);

    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // Every published state is seen, so the close-then-open of a second View opens the page again.
    openWatch_ = cubit_->subscribe([this](const PartyDetailsState& s) { onState(s); });
    uikit::onLanguageChanged(this, [this] {
        // Runs before render(), because it discards the button row that render() then builds again
        // in the new language.
        retranslate();
        // A null key means "nothing shown yet" to renderTransactions(). Without this the unchanged
        // rows would be skipped and keep their cells in the old language.
        shownKey_.clear();
        render();
    });
    // The first drawing does not wait for a state change. It also sets the fixed texts, as the
    // name title is still empty.
    render();
}

// Each tab gets its own filter, but both load through the same cubit and take their range back
// from its state in render(), so a period chosen on one tab also appears on the other.
uikit::DateScopeFilter* PartyDetailsPage::periodFilter(QWidget* parent) {
    uikit::DateScopeCallbacks callbacks;
    callbacks.onPreset = [this](const uikit::DateRange& range) { cubit_->loadPartyDetails(range); };
    callbacks.onCustom = [this](const uikit::DateRange& range) {
        // The last day of a custom range counts in full: picking the 3rd to the 5th moves the end
        // to the end of the 5th. Preset ranges are passed on as they come.
        cubit_->loadPartyDetails({range.from, uikit::endOfDay(range.to)});
    };
    auto* filter = new uikit::DateScopeFilter(kPdPeriodChoices, true, std::move(callbacks), parent);
    filter->setRange(cubit_->state().dateRange);
    return filter;
}

QWidget* PartyDetailsPage::buildInfoTab() {
    const auto [tab, stack, body, column] = loadingTab(QStringLiteral("partyInfoTab"));
    infoStack_ = stack;

    // The party's one-row table: address, mobile, balance and its payment action.
    auto* table = new QFrame(body);
    table->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(table);
    for (int i = 0; i < 4; ++i) {
        infoHeads_[i] = new QLabel(table);
        infoHeads_[i]->setFont(uikit::appFont(14, 600));
        grid->addWidget(infoHeads_[i], 0, i, Qt::AlignCenter);
    }
    address_ = new QLabel(table);
    address_->setObjectName(QStringLiteral("partyInfoAddress"));
    mobile_ = new QLabel(table);
    mobile_->setObjectName(QStringLiteral("partyInfoMobile"));
    balance_ = new uikit::StatusBadge(QString(), uikit::ConditionTextType::positive, true, table);
    balance_->setObjectName(QStringLiteral("partyInfoBalance"));
    paymentHost_ = new QWidget(table);
    paymentLayout_ = new QVBoxLayout(paymentHost_);
    paymentLayout_->setContentsMargins(0, 0, 0, 0);
    auto* payment = new QPushButton(paymentHost_);
    payment->setObjectName(QStringLiteral("partyInfoPayment"));
    payment->setFlat(true);
    payment->setCursor(Qt::PointingHandCursor);
    connect(payment, &QPushButton::clicked, this, [this] {
        const Party& party = cubit_->state().party;
        QMap<QString, std::any> values;
        values.insert(QStringLiteral("type"), pdIsReceivable(party) ? PaymentType::received : PaymentType::party);
        values.insert(QStringLiteral("from_party"), pdPartyRef(party));
        if (actions_.open) actions_.open(QStringLiteral("add_new_party_payment"), core::RouteExtras::map(values), {});
    });
    paymentLayout_->addWidget(payment);
    grid->addWidget(address_, 1, 0, Qt::AlignCenter);
    grid->addWidget(mobile_, 1, 1, Qt::AlignCenter);
    grid->addWidget(balance_, 1, 2, Qt::AlignCenter);
    grid->addWidget(paymentHost_, 1, 3, Qt::AlignCenter);
    column->addWidget(table);

    note_ = new QLabel(body);
    note_->setObjectName(QStringLiteral("partyInfoNote"));
    note_->setWordWrap(true);
    column->addWidget(note_);

    auto* dateRow = new QHBoxLayout;
    dateTitle_ = new QLabel(body);
    dateRow->addWidget(dateTitle_);
    infoPeriod_ = periodFilter(body);
    infoPeriod_->setObjectName(QStringLiteral("partyInfoPeriod"));
    dateRow->addWidget(infoPeriod_);
    dateRow->addStretch(1);
    column->addLayout(dateRow);

    tileGrid_ = new QGridLayout;
    tileGrid_->setSpacing(8);
    const auto tiles = partyTotalTiles();
    for (int i = 0; i < int(tiles.size()); ++i) {
        const PartyTotalTile tile = tiles[size_t(i)];
        uikit::SummaryAmountTile::Options options;
        options.title = uikit::tr2(tile.title);
        options.valueText = uikit::formatTakaAmount(0, uikit::currentLocale());
        options.showIcon = true;
        options.showArrow = true;
        options.iconAsset = tile.arrowUp ? uikit::kArrowUpRightAsset : uikit::kArrowDownLeftAsset;
        options.iconColour = pdAccentColour(tile.accent);
        options.onTap = [this, tile] {
            QMap<QString, std::any> values;
            values.insert(QStringLiteral("partyId"), cubit_->state().party.id);
            values.insert(QStringLiteral("date_time_scope"), cubit_->state().dateRange);
            values.insert(QStringLiteral("type"), tile.type);
            if (actions_.open && actions_.roles)
                actions_.open(actions_.roles->routeOf(tile.list), core::RouteExtras::map(values), {});
        };
        auto* widget = new uikit::SummaryAmountTile(std::move(options), body);
        widget->setObjectName(QStringLiteral("partyTotalTile%1").arg(i + 1));
        widget->setFixedHeight(68);
        tiles_.push_back(widget);
    }
    placeTiles();
    column->addLayout(tileGrid_);

    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    buttonsHost_ = new QWidget(body);
    buttonsLayout_ = new QVBoxLayout(buttonsHost_);
    buttonsLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buttonsHost_);
    column->addStretch(1);

    // The ten tiles do not fit a short window: the tab scrolls instead of squeezing them together.
    auto* scroll = new QScrollArea(tab);
    scroll->setObjectName(QStringLiteral("partyInfoScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    infoStack_->addWidget(scroll);
    infoStack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), tab));
    return tab;
}

// Uses two columns in the desktop layout and one otherwise, so ten tiles make five rows or ten.
// The last count is kept, so resizing within one layout type moves nothing. tileColumns_ has to
// start at a value that is neither 1 nor 2, or the first call could leave the tiles unplaced.
void PartyDetailsPage::placeTiles() {
    const int columns = uikit::layoutTypeOf(this) == uikit::LayoutType::desktop ? 2 : 1;
    if (columns == tileColumns_) return;
    tileColumns_ = columns;
    uikit::layTilesInColumns(tileGrid_, tiles_, columns, 2);
}

// A new width can change the layout type, so the column count is checked after each resize.
void PartyDetailsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTiles();
}

// The table and the empty view share the space below the header; renderTransactions() shows one of
// them at a time.
QWidget* PartyDetailsPage::buildTransactionsTab() {
    const auto [tab, stack, body, column] = loadingTab(QStringLiteral("partyTransactionsTab"));
    txStack_ = stack;
    auto* header = new QHBoxLayout;
    txBalanceTitle_ = new QLabel(body);
    txBalanceTitle_->setFont(uikit::appFont(15, 700));
    header->addWidget(txBalanceTitle_);
    header->addSpacing(8);
    txBalance_ = new uikit::StatusBadge(QString(), uikit::ConditionTextType::positive, true, body);
    txBalance_->setObjectName(QStringLiteral("partyTransactionsBalance"));
    header->addWidget(txBalance_);
    header->addStretch(1);
    txPeriod_ = periodFilter(body);
    txPeriod_->setObjectName(QStringLiteral("partyTransactionsPeriod"));
    header->addWidget(txPeriod_);
    column->addLayout(header);

    // Six blank titles fix the number of columns; retranslate() supplies the words. The flexes
    // below must also stay six.
    table_ = new uikit::FlexTable(QStringList(6, QString()), body);
    table_->setObjectName(QStringLiteral("partyTransactionsTable"));
    table_->setFlexes({1, 6, 4, 4, 2, 3});
    table_->enableKeyboardNavigation();
    // The table passes only a row index, which rowActions() looks up in rows_; that list must
    // therefore be the one the table shows.
    table_->setRowActions(kPdTxActionColumn, [this](int row) { return rowActions(row); });
    column->addWidget(table_, 1);
    empty_ = new uikit::EmptyRecordsView(false, std::nullopt, body);
    column->addWidget(empty_, 1);
    txStack_->addWidget(body);
    txStack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), tab));
    return tab;
}

// Sets the texts that depend on the language alone. Those that also depend on the state are left
// to render(), which must follow a language change.
void PartyDetailsPage::retranslate() {
    nameTitle_->setText(uikit::tr2(kPdName) + QStringLiteral(":"));
    tabs_->setTabText(0, uikit::tr2(kPdInfo));
    tabs_->setTabText(1, uikit::tr2(kPdTransactions));
    infoHeads_[0]->setText(uikit::tr2(kPdAddress));
    infoHeads_[1]->setText(uikit::tr2(kPdMobileNo));
    // Heading 2 is left out because its wording depends on the balance; renderInfo() sets it.
    infoHeads_[3]->setText(uikit::tr2(kPdAction));
    dateTitle_->setText(uikit::tr2(kPdDate) + QStringLiteral(": "));
    const auto tiles = partyTotalTiles();
    for (size_t i = 0; i < tiles_.size(); ++i) tiles_[i]->titleLabel()->setText(uikit::tr2(tiles[i].title));
    QStringList titles;
    // The order must match the column cases in renderTransactions(): the date title is third and
    // the date is column 2.
    for (const Tx& t : {kPdSn, kPdTransactionType, kPdDate, kPdTotalAmount, kPdStatus, kPdAction}) titles << uikit::tr2(t);
    table_->sourceModel()->setColumnTitles(titles);
    // The buttons and the rows are made anew in the language.
    if (buttons_) {
        // deleteLater() waits for the event loop, so the old row is hidden at once to keep it from
        // showing beside the new one.
        buttons_->hide();
        buttons_->deleteLater();
        // Makes renderInfo() build the row even though the kind of party is unchanged.
        buttons_ = nullptr;
    }
}

// Without write permission it shows a banner and opens nothing. Otherwise the entry route gets a
// copy of the party and, in the query, whether the user came from a customer or a supplier.
void PartyDetailsPage::edit() {
    if (!permission_.isWrite) {
        uikit::AppBanners::of(this).showNoEditAccess();
        return;
    }
    if (!actions_.open) return;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("redirect_from"), redirectFrom_);
    actions_.open(QStringLiteral("party_entry"), core::RouteExtras::value(pdPartyRef(cubit_->state().party)), query);
}

void PartyDetailsPage::onState(const PartyDetailsState& s) {
    const bool opening = s.openDetails && !wasOpen_;
    wasOpen_ = s.openDetails;
    if (!opening || !s.selectedTransaction || !s.selectedEntry || !actions_.open || !actions_.vouchers) return;
    const QString key =
        s.selectedTransaction->transactionType ? s.selectedTransaction->transactionType->contentKey : QString();
    QMap<QString, std::any> values;
    values.insert(QStringLiteral("entry"), *s.selectedEntry);
    values.insert(QStringLiteral("permission"), s.entryPermission);
    actions_.open(transactionDetailsRoute(*actions_.vouchers, key), core::RouteExtras::map(values), {});
}

std::vector<uikit::RowActionItem> PartyDetailsPage::rowActions(int row) {
    // An index outside the current list gets no actions instead of reading past its end.
    if (row < 0 || row >= int(rows_->size())) return {};
    // Copied into the handler, so View still refers to this transaction if rows_ is replaced
    // before the click.
    const books::VoucherTransaction t = (*rows_)[size_t(row)];
    uikit::RowActions a;
    a.onView = [this, t] {
        const QString key = t.transactionType ? t.transactionType->contentKey : QString();
        // Opening transactions stop here, so View has no effect on them.
        if (isOpeningTransactionKey(key)) return;
        // Only asks the cubit; onState() opens the page once a state arrives with the flag and the
        // selection.
        cubit_->openTransactionDetails(t);
    };
    return uikit::rowActionItems(uikit::RowPermissions{true, true, true, true}, false, a, {});
}

void PartyDetailsPage::render() {
    const PartyDetailsState& s = cubit_->state();
    // An empty title means the fixed texts were never set. retranslate() always leaves at least
    // the colon, so this happens once.
    if (nameTitle_->text().isEmpty()) retranslate();
    name_->setText(uikit::textOrNA(shownPartyName(s.party)));
    renderInfo(s);
    renderTransactions(s);
}

void PartyDetailsPage::renderInfo(const PartyDetailsState& s) {
    infoStack_->setCurrentIndex(s.status == PartyDetailsStatus::loading ? 1 : 0);
    const Party& party = s.party;
    const bool receivable = pdIsReceivable(party);
    infoHeads_[2]->setText(uikit::tr2(receivable ? kPdReceivable : kPdPayable));
    address_->setText(uikit::textOrNA(party.address));
    mobile_->setText(uikit::textOrNA(party.mobileNumber));
    balance_->setText(pdBalanceText(party));
    balance_->setTone(receivable ? uikit::ConditionTextType::positive : uikit::ConditionTextType::negative);
    if (auto* payment = paymentHost_->findChild<QPushButton*>(QStringLiteral("partyInfoPayment")))
        payment->setText(uikit::tr2(receivable ? kPdPaymentReceive : kPdPartyPayment));
    note_->setText(uikit::tr2(kPdNote) + QStringLiteral(": ") + uikit::textOrNA(party.note.value_or(QString())));
    infoPeriod_->setRange(s.dateRange);
    const auto tiles = partyTotalTiles();
    for (size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i]->valueLabel()->setText(uikit::formatTakaAmount(s.totals.*(tiles[i].amount), uikit::currentLocale()));

    // A party without type is treated as a supplier.
    const bool customer = party.partyType == PartyType::customer;
    const QString kind = customer ? QStringLiteral("customer") : QStringLiteral("supplier");
    if (buttons_ && buttons_->property("kind").toString() == kind) return;
    if (buttons_) {
        buttons_->hide();
        buttons_->deleteLater();
    }
    buttons_ = new QWidget(buttonsHost_);
    buttons_->setProperty("kind", kind);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    auto openWithParty = [this](core::RouteRole entry, std::optional<core::MenuPermission> permission) {
        QMap<QString, std::any> values;
        values.insert(QStringLiteral("from_party"), pdPartyRef(cubit_->state().party));
        if (permission) values.insert(QStringLiteral("permission"), *permission);
        if (actions_.open && actions_.roles)
            actions_.open(actions_.roles->routeOf(entry), core::RouteExtras::map(values), {});
    };
    if (customer) {
        auto* sale = new uikit::PrimaryButton(
            kPdNewSale, [this, openWithParty] { openWithParty(core::RouteRole::saleEntry, actions_.salesPermission); },
            buttons_);
        sale->setObjectName(QStringLiteral("partyNewSale"));
        row->addWidget(sale);
        row->addSpacing(16);
        auto* quick = new uikit::PrimaryButton(
            kPdQuickSale, [openWithParty] { openWithParty(core::RouteRole::quickSale, std::nullopt); }, buttons_);
        quick->setObjectName(QStringLiteral("partyQuickSale"));
        row->addWidget(quick);
    } else {
        auto* purchase = new uikit::PrimaryButton(
            kPdNewPurchase,
            [this, openWithParty] { openWithParty(core::RouteRole::purchaseEntry, actions_.purchasePermission); },
            buttons_);
        purchase->setObjectName(QStringLiteral("partyNewPurchase"));
        row->addWidget(purchase);
    }
    row->addStretch(1);
    buttonsLayout_->addWidget(buttons_);
}

// Updates the header for each state, but sets the table's rows again only if they differ from
// those shown or the language changed.
void PartyDetailsPage::renderTransactions(const PartyDetailsState& s) {
    txStack_->setCurrentIndex(s.status == PartyDetailsStatus::loading ? 1 : 0);
    const bool receivable = pdIsReceivable(s.party);
    txBalanceTitle_->setText(uikit::tr2(receivable ? kPdReceivable : kPdPayable) + QStringLiteral(":"));
    txBalance_->setText(pdBalanceText(s.party));
    txBalance_->setTone(receivable ? uikit::ConditionTextType::positive : uikit::ConditionTextType::negative);
    txPeriod_->setRange(s.dateRange);
    const bool none = s.transactions.empty();
    table_->setVisible(!none);
    empty_->setVisible(none);
    QString key;
    // The separator keeps different lists apart: ids 1 and 23 give "1|23|", ids 12 and 3 give
    // "12|3|".
    for (const auto& t : s.transactions) key += t.id + QLatin1Char('|');
    // Equal ids are not enough, since an amount or status may have changed under the same id, so
    // the rows themselves are compared too.
    if (!shownKey_.isNull() && key == shownKey_ && *rows_ == s.transactions) return;
    // Without transactions the key stays null, which would read as "nothing shown yet"; a non-null
    // string marks the empty list as shown.
    shownKey_ = key.isNull() ? QStringLiteral("") : key;
    // A new list replaces the old one instead of changing it, as the table's present source shares
    // the old one. It is stored in rows_ as well as given to the table, so row indexes mean the
    // same in both.
    rows_ = std::make_shared<const std::vector<books::VoucherTransaction>>(s.transactions);
    table_->setSource(uikit::tableRowSource(
        rows_,
        [](const books::VoucherTransaction& t, int row, int column) {
            // Taken when a cell is made, so rows set again after a language change use the new
            // locale.
            const QLocale locale = uikit::currentLocale();
            switch (column) {
                case 0:
                    // Rows count from 0, the serial number from 1.
                    return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1:
                    return TableCell{uikit::textOrNA(t.transactionType ? t.transactionType->name : QString())};
                case 2:
                    return TableCell{uikit::formatEpochMillisAsDate(locale, t.transactionDate)};
                case 3:
                    // A transaction without an amount is shown as 0.
                    return TableCell{uikit::formatAmountPlain(t.totalAmount.value_or(0), locale)};
                case 4: {
                    const TransactionBadge badge = transactionStatusBadge(t, locale);
                    return TableCell{badge.text, pdBadgeTone(badge.tone)};
                }
                // Column 5 lands here: its content comes from the row actions, not from a cell.
                default:
                    return TableCell{};
            }
        },
        [](const books::VoucherTransaction& t) { return t.id; }));
}

}  // namespace parties
