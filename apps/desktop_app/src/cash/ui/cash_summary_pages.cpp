/*
 * Builds the two cash summary screens, cash in hand and cash flow, as a period card above a
 * scrolling grid of amount tiles. Tile specs are plain data: a title, a function that picks the
 * amount out of the summary, and either a route name or a role that the actions resolve to one.
 * Each page keeps its specs and its tile widgets in two vectors filled in step, so that render can
 * pair them by index whenever the cubit's state changes. The card's callbacks go to the cubit and
 * come back as a state change, while a tap on a tile goes through openTile to the actions with the
 * spec's extras. Both constructors create the tiles with zero amounts and then call render once
 * for the real ones.
 */
#include "cash/ui/cash_summary_pages.h"

#include "cash/ui/cash_ui_texts.h"
#include "parties/data/payment_models.h"
#include "purchases/data/purchase_models.h"
#include "purchases/data/purchase_return_models.h"
#include "returns/data/sale_return_models.h"
#include "sales/data/sale_models.h"

#include "core/navigation/routes/route_models.h"
#include "uikit/form_views.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cash {

namespace t = ui_texts;
using S = CashInHandSummary;

namespace {

const QString kIcons = QStringLiteral("packages/uikit/assets/icons/");

using R = core::RouteRole;

// A null icon or route becomes an empty string, which makeTile reads as no icon and openTile as
// nothing to open. An empty amount function is allowed only for the cash in hand page, whose
// render puts the previous day's cash in its place.
SummaryTileSpec tile(const char* name, uikit::Tx title, std::function<double(const S&)> amount, const char* icon,
                     bool in, const char* route, QMap<QString, std::any> extras = {}) {
    // The values are positional and follow the member order of SummaryTileSpec; the role is not
    // among them and stays unset, which is how routeOf tells a named route from a role.
    return {QString::fromLatin1(name), title, std::move(amount), icon ? kIcons + QLatin1String(icon) : QString(), in,
            route ? QString::fromLatin1(route) : QString(), std::move(extras)};
}
// A tile that opens another area's list, by the part the list plays.
SummaryTileSpec tile(const char* name, uikit::Tx title, std::function<double(const S&)> amount, const char* icon,
                     bool in, core::RouteRole role, QMap<QString, std::any> extras = {}) {
    // The null route picks the overload above, so the spec carries a role and an empty route.
    SummaryTileSpec spec = tile(name, title, std::move(amount), icon, in, nullptr, std::move(extras));
    spec.role = role;
    return spec;
}
// The route a tap on the tile opens; empty for none.
QString routeOf(const SummaryTileSpec& spec, const CashSummaryActions& actions) {
    // A role takes precedence over the route name. With a role but no table of roles the result is
    // empty, and the tap then does nothing.
    if (!spec.role) return spec.route;
    return actions.roles ? actions.roles->routeOf(*spec.role) : QString();
}
std::function<double(const S&)> field(double S::*member) {
    // The member pointer is captured by value, so the function can outlive this call and works on
    // whichever summary render passes in.
    return [member](const S& s) { return s.*member; };
}
QMap<QString, std::any> typed(std::any type) { return {{QStringLiteral("type"), std::move(type)}}; }
QMap<QString, std::any> expense(bool isExpense) { return {{QStringLiteral("isExpense"), isExpense}}; }
QMap<QString, std::any> owner(bool in) {
    // For true the value is "as_total_owner_cash_in", the text parseTotalOwnerCash looks for to
    // list owner cash in; for false it ends in "out". Both directions share one route, so this
    // entry alone tells them apart.
    return {{QStringLiteral("redirect_from"),
             QStringLiteral("as_total_owner_cash_%1").arg(in ? QLatin1String("in") : QLatin1String("out"))}};
}

// The period card and the tiles of both screens, one grid of `columns`.
uikit::PeriodSummaryCard* summaryCard(QWidget* page, const QString& title, bool filterOn,
                                      std::function<void(bool)> onToggle, uikit::DateScopeCallbacks callbacks) {
    // Only the card is made here; the tiles come from makeTile. The toggle and the range callbacks
    // are handed in because each page loads through its own cubit.
    uikit::PeriodSummaryCard::Options options;
    options.title = title;
    options.hasRangeFilter = true;
    options.dateWiseFilterOn = filterOn;
    options.onDateWiseToggle = std::move(onToggle);
    options.callbacks = std::move(callbacks);
    return new uikit::PeriodSummaryCard(options, page);
}

uikit::SummaryAmountTile* makeTile(const SummaryTileSpec& spec, std::function<void()> onTap, QWidget* parent) {
    uikit::SummaryAmountTile::Options options;
    options.title = uikit::tr2(spec.title);
    // Zero is a placeholder until the page's first render writes the amount.
    options.valueText = uikit::formatTakaAmount(0, uikit::currentLocale());
    // The cash flow's sales, receive and paid tiles come without an icon, so the badge is left out
    // for them.
    options.showIcon = !spec.icon.isEmpty();
    options.iconAsset = spec.icon;
    options.iconColour = spec.moneyIn ? uikit::colors::positive : uikit::colors::danger;
    options.valueColour = spec.moneyIn ? uikit::colors::positive : uikit::colors::danger;
    options.showArrow = true;
    options.onTap = std::move(onTap);
    auto* widget = new uikit::SummaryAmountTile(std::move(options), parent);
    // The object name is the spec's key as well: flowTitle and the cash in hand page choose
    // special cases by it.
    widget->setObjectName(spec.objectName);
    widget->setFixedHeight(68);
    return widget;
}

// The card on top and the tile groups in a scrolling grid below.
QGridLayout* pageBody(QWidget* page, QWidget* card, QVBoxLayout** column) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addWidget(card);
    outer->addSpacing(12);
    auto* scroll = new QScrollArea(page);
    // The inner widget follows the width of the viewport, so the grid columns share the space and
    // the content scrolls once it is taller than the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    *column = new QVBoxLayout(inner);
    (*column)->setContentsMargins(0, 0, 0, 0);
    // The grid sits inside a column that is handed back to the caller, who adds a stretch below it
    // after the tiles are in.
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    (*column)->addLayout(grid);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);
    return grid;
}

// The extras are taken by value, so adding the period changes a copy and a later tap with the
// filter off starts again from the spec's own entries.
QMap<QString, std::any> withPeriod(QMap<QString, std::any> extras, bool filterOn, const uikit::DateRange& range) {
    // The lists get the period only while the date-wise filter is on.
    if (filterOn) extras.insert(QStringLiteral("date_time_scope"), range);
    return extras;
}

}  // namespace

// An unknown or empty mode gets the cash title.
uikit::Tx cashInHandModeTitle(const QString& mode) {
    if (mode == QLatin1String("bank")) return t::bank;
    if (mode == QLatin1String("mobile_banking")) return t::mobileBanking;
    return t::cash;
}

// The order here is the order on screen, two tiles to a row. Mode "cash" gives 14 tiles in seven
// rows, other modes 12 in six, as the owner cash pair is left out.
std::vector<SummaryTileSpec> cashInHandTiles(const QString& mode) {
    std::vector<SummaryTileSpec> tiles = {
        tile("previousDayCash", t::previousDayCash, {}, "previous_cash.svg", true, nullptr),
        // The accounts' openings are in the balance: without their tile the tiles would not add up to it.
        tile("accountsOpening", t::accountsOpening, field(&S::accountsOpening), "previous_cash.svg", true, nullptr),
        tile("totalSalesInCash", t::totalSalesInCash, field(&S::totalSaleInCash), "sales_drawer.svg", true,
             R::totalSaleList, typed(sales::SaleType::cash)),
        tile(
            "totalSalesReturn", t::totalSalesReturn,
            [](const S& s) { return s.totalSaleReturnInCash + s.totalSaleReturnInDue; }, "sales_return_drawer.svg",
            false, R::totalSaleReturn, typed(returns::SaleReturnType::all)),
        tile("totalPurchaseInCash", t::totalPurchaseInCash, field(&S::totalPurchaseInCash), "purchase_in_cash.svg",
             false, R::totalPurchaseList, typed(purchases::PurchaseType::cash)),
        tile(
            "totalPurchaseReturn", t::totalPurchaseReturn,
            [](const S& s) { return s.totalPurchaseReturnInCash + s.totalPurchaseReturnInDue; },
            "purchase_return_drawer.svg", true, R::totalPurchaseReturn, typed(purchases::PurchaseReturnType::all)),
        tile("totalDueCollection", t::totalDueCollection, field(&S::totalPaymentReceive),
             "due_collection_single_color.svg", true, R::totalPayment, typed(parties::PaymentType::received)),
        tile("totalPartyPayment", t::totalPartyPayment, field(&S::totalPartyPayment), "party_payment_drawer.svg", false,
             R::totalPayment, typed(parties::PaymentType::party)),
        tile("totalOtherIncome", t::totalOtherIncome, field(&S::totalOtherIncome), "other_expense_drawer.svg", true,
             R::totalOtherExpense, expense(false)),
    };
    // The pair goes in before the expense and transfer tiles, so those move down by one row in
    // cash mode and keep their columns.
    if (mode == QLatin1String("cash")) {
        tiles.push_back(tile("totalOwnerCashIn", t::totalOwnerCashIn, field(&S::totalOwnerCashIn),
                             "owner_cash_in_drawer.svg", true, "total_owner_cash_in_out_list", owner(true)));
        tiles.push_back(tile("totalOwnerCashOut", t::totalOwnerCashOut, field(&S::totalOwnerCashOut),
                             "owner_cash_out_drawer.svg", false, "total_owner_cash_in_out_list", owner(false)));
    }
    tiles.push_back(tile("totalOtherExpense", t::totalOtherExpense, field(&S::totalExpense), "other_expense_drawer.svg",
                         false, R::totalOtherExpense, expense(true)));
    // The two transfer tiles have neither route nor role: they show an amount, and a tap on them
    // ends early in openTile.
    tiles.push_back(tile("totalCashInFromOther", t::totalCashInFromOther, field(&S::bankToCash),
                         "owner_cash_in_drawer.svg", true, nullptr));
    tiles.push_back(tile("totalCashOutToOther", t::totalCashOutToOther, field(&S::cashToBank),
                         "other_expense_drawer.svg", false, nullptr));
    return tiles;
}

// Returns three groups of 3, 2 and 12 tiles. The page picks the number of columns from a group's
// size, so adding or removing a tile can change the layout of its whole group.
std::vector<std::vector<SummaryTileSpec>> cashFlowTileGroups(const core::MenuPermission& pagePermission) {
    // The permission is put into the extras here because the cash flow's openTile adds nothing but
    // the period.
    QMap<QString, std::any> ownerIn = owner(true);
    ownerIn.insert(QStringLiteral("permission"), core::MenuPermission{});
    QMap<QString, std::any> ownerOut = owner(false);
    ownerOut.insert(QStringLiteral("permission"), pagePermission);
    return {
        {tile(
             "totalSales", t::totalSales, [](const S& s) { return s.totalSaleInCash + s.totalSaleInDue; }, nullptr,
             true, R::totalSaleList, typed(sales::SaleType::all)),
         tile("totalSalesInCash", t::totalSalesInCash, field(&S::totalSaleInCash), nullptr, true, R::totalSaleList,
              typed(sales::SaleType::cash)),
         tile("totalSalesInDue", t::totalSalesInDue, field(&S::totalSaleInDue), nullptr, true, R::totalSaleList,
              typed(sales::SaleType::due))},
        {tile(
             "totalReceive", t::totalReceive,
             [](const S& s) {
                 // Only money that came in is summed; due sales and due purchase returns stay out.
                 // With cash sales of 500, due sales of 200 and 100 received on payments, total
                 // sales shows 700 and this tile 600, the other parts being zero.
                 return s.totalSaleInCash + s.totalPaymentReceive + s.totalOwnerCashIn + s.totalPurchaseReturnInCash +
                        s.totalOtherIncome;
             },
             nullptr, true, "cash_in"),
         tile(
             "totalPaid", t::totalPaid,
             [](const S& s) {
                 // The advance pay is counted here but has no tile of its own, so the outgoing
                 // cash tiles of the third group can add up to less than this amount.
                 return s.totalPurchaseInCash + s.totalOwnerCashOut + s.totalPartyPayment + s.totalSaleReturnInCash +
                        s.totalAdvancePay + s.totalExpense;
             },
             nullptr, false, "cash_out")},
        {tile("totalSaleReturnInCash", t::saleReturn, field(&S::totalSaleReturnInCash), "sales_return.svg", false,
              R::totalSaleReturn, typed(returns::SaleReturnType::cash)),
         tile("totalSaleReturnInDue", t::saleReturn, field(&S::totalSaleReturnInDue), "sales_return_drawer.svg", false,
              R::totalSaleReturn, typed(returns::SaleReturnType::due)),
         tile("totalPaymentReceived", t::paymentReceived, field(&S::totalPaymentReceive), "due_collection_desktop.svg",
              true, R::totalPayment, typed(parties::PaymentType::received)),
         tile("totalPartyPayment", t::totalPartyPayment, field(&S::totalPartyPayment), "party_payment.svg", false,
              R::totalPayment, typed(parties::PaymentType::party)),
         tile("totalPurchaseInCash", t::totalPurchaseInCash, field(&S::totalPurchaseInCash), "purchase_in_cash.svg",
              false, R::totalPurchaseList, typed(purchases::PurchaseType::cash)),
         tile("totalPurchaseInDue", t::totalPurchaseInDue, field(&S::totalPurchaseInDue), "purchase_drawer.svg", false,
              R::totalPurchaseList, typed(purchases::PurchaseType::due)),
         tile("totalPurchaseReturnInCash", t::totalPurchaseReturn, field(&S::totalPurchaseReturnInCash),
              "total_purchase_return_desktop.svg", true, R::totalPurchaseReturn,
              typed(purchases::PurchaseReturnType::cash)),
         tile("totalPurchaseReturnInDue", t::totalPurchaseReturn, field(&S::totalPurchaseReturnInDue),
              "purchase_return.svg", true, R::totalPurchaseReturn, typed(purchases::PurchaseReturnType::due)),
         tile("totalOwnerCashIn", t::totalOwnerCashIn, field(&S::totalOwnerCashIn), "total_owner_cash-in_desktop.svg",
              true, "total_owner_cash_in_out_list", ownerIn),
         tile("totalOwnerCashOut", t::totalOwnerCashOut, field(&S::totalOwnerCashOut),
              "total_owner_cash_out_desktop.svg", false, "total_owner_cash_in_out_list", ownerOut),
         tile("totalOtherIncome", t::totalOtherIncome, field(&S::totalOtherIncome), "total_other_expance_desktop.svg",
              true, R::totalOtherExpense, expense(false)),
         tile("totalOtherExpense", t::totalOtherExpense, field(&S::totalExpense), "total_other_expance_desktop.svg",
              false, R::totalOtherExpense, expense(true))},
    };
}

// The joined titles of the cash flow's third group.
static QString flowTitle(const SummaryTileSpec& spec) {
    // Titles are chosen by object name because the cash and due tiles of a return share the same
    // title in their specs. Renaming one of these tiles without changing this list drops the words
    // that distinguish it.
    const QString name = spec.objectName;
    auto join = [](std::initializer_list<uikit::Tx> words) { return uikit::tr2All(words).join(u' '); };
    if (name == QLatin1String("totalSaleReturnInCash")) return join({t::total, t::saleReturn, t::inCash});
    if (name == QLatin1String("totalSaleReturnInDue")) return join({t::total, t::saleReturn, t::inDue});
    if (name == QLatin1String("totalPaymentReceived")) return join({t::total, t::paymentReceived});
    if (name == QLatin1String("totalPurchaseReturnInCash")) return join({t::totalPurchaseReturn, t::inCash});
    if (name == QLatin1String("totalPurchaseReturnInDue")) return join({t::totalPurchaseReturn, t::inDue});
    return uikit::tr2(spec.title);
}

CashInHandPage::CashInHandPage(std::unique_ptr<CashInHandCubit> cubit, CashSummaryActions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("cashInHandPage"));
    // The mode is read once, so the title and the set of tiles stay fixed for the life of the
    // page; render updates only amounts and the period.
    const QString mode = cubit_->state().mode;
    // The toggle sets the filter before it loads, so the load runs with the new setting and the
    // range the state then holds. Of the two range callbacks, the first passes its range on
    // unchanged and the second moves the end to the end of its day, so that entries made during
    // the last day fall within it.
    card_ = summaryCard(
        this, uikit::tr2(cashInHandModeTitle(mode)) + QStringLiteral(" ") + uikit::tr2(t::balance),
        cubit_->state().isDateWiseFilter,
        [this](bool on) {
            cubit_->setDateWiseFilter(on);
            cubit_->loadCashInHand(cubit_->state().dateRange);
        },
        {[this](const uikit::DateRange& r) { cubit_->loadCashInHand(r); },
         [this](const uikit::DateRange& r) { cubit_->loadCashInHand({r.from, uikit::endOfDay(r.to)}); }});
    QVBoxLayout* column = nullptr;
    QGridLayout* grid = pageBody(this, card_, &column);
    specs_ = cashInHandTiles(mode);
    for (size_t i = 0; i < specs_.size(); ++i) {
        // The tap handler captures its own copy of the spec, so it does not depend on where the
        // vector's elements live.
        const SummaryTileSpec spec = specs_[i];
        auto* widget = makeTile(spec, [this, spec] { openTile(spec); }, this);
        // The previous day's cash is an opening amount, not a movement, and its value gets the
        // primary colour over the money-in colour set by makeTile.
        if (spec.objectName == QLatin1String("previousDayCash") && widget->iconBadge())
            widget->valueLabel()->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::primary)));
        // Index 5, for example, lands in row 2, column 1.
        grid->addWidget(widget, int(i / 2), int(i % 2));
        tiles_.push_back(widget);
    }
    // The stretch takes up the spare height, so the tiles stay at the top when they do not fill
    // the page.
    column->addStretch(1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // The signal reports later changes only, so the state the cubit already holds has to be drawn
    // by hand. This comes last because render needs the card and both vectors complete.
    render();
}

// The body runs before the members are destroyed, so the cubit is closed while the page's own
// members still exist.
CashInHandPage::~CashInHandPage() { cubit_->close(); }

void CashInHandPage::openTile(const SummaryTileSpec& spec) {
    const QString route = routeOf(spec, actions_);
    // Tiles without a target, and pages given no open action, ignore the tap.
    if (route.isEmpty() || !actions_.open) return;
    const CashInHandState& s = cubit_->state();
    QMap<QString, std::any> extras = withPeriod(spec.extras, s.isDateWiseFilter, s.dateRange);
    // The test is on the spec's own route name, which is empty for tiles with a role, so only the
    // two owner cash tiles get here. They need a permission looked up by menu name,
    // "owner_cash_in" or "owner_cash_out"; without a lookup a default one is sent.
    if (spec.route == QLatin1String("total_owner_cash_in_out_list")) {
        const QString menu = spec.objectName == QLatin1String("totalOwnerCashIn") ? QStringLiteral("owner_cash_in")
                                                                                 : QStringLiteral("owner_cash_out");
        extras.insert(QStringLiteral("permission"),
                      actions_.permissionOf ? actions_.permissionOf(menu) : core::MenuPermission{});
    } else {
        // The other lists get the pay mode, so they can show the same kind of money as this page.
        extras.insert(QStringLiteral("mode"), s.mode);
    }
    actions_.open(route, core::RouteExtras::map(extras));
}

void CashInHandPage::render() {
    const CashInHandState& s = cubit_->state();
    card_->setDateWiseFilterOn(s.isDateWiseFilter);
    card_->checkBox()->setToolTip(uikit::tr2(s.isDateWiseFilter ? t::disableFilter : t::enableFilter));
    card_->setRange(s.dateRange);
    card_->setAmount(s.summary.balance());
    for (size_t i = 0; i < specs_.size(); ++i) {
        // The previous day's cash is kept in the state and not in the summary, so its spec has an
        // empty function. The check matters, as calling an empty std::function throws.
        const double amount = specs_[i].amount ? specs_[i].amount(s.summary) : s.previousDayCash;
        tiles_[i]->valueLabel()->setText(uikit::formatTakaAmount(amount, uikit::currentLocale()));
    }
}

CashFlowPage::CashFlowPage(std::unique_ptr<CashFlowCubit> cubit, core::MenuPermission permission,
                           CashSummaryActions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), permission_(std::move(permission)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("cashFlowPage"));
    card_ = summaryCard(
        this, uikit::tr2(t::balance), cubit_->state().isDateWiseFilter,
        [this](bool on) {
            cubit_->setDateWiseFilter(on);
            cubit_->loadCashFlow(cubit_->state().dateRange);
        },
        {[this](const uikit::DateRange& r) { cubit_->loadCashFlow(r); },
         [this](const uikit::DateRange& r) { cubit_->loadCashFlow({r.from, uikit::endOfDay(r.to)}); }});
    QVBoxLayout* column = nullptr;
    QGridLayout* grid = pageBody(this, card_, &column);
    int row = 0;
    // The groups are a temporary that ends with the loop, so specs and handlers keep copies. All
    // groups share one grid, and row holds the first free row for the next group.
    for (const auto& group : cashFlowTileGroups(permission_)) {
        // A pair takes two columns and any other group three. As the grid is shared, the pair
        // leaves the third column of its row empty.
        const int columns = group.size() == 2 ? 2 : 3;
        for (size_t i = 0; i < group.size(); ++i) {
            const SummaryTileSpec spec = group[i];
            auto* widget = makeTile(spec, [this, spec] { openTile(spec); }, this);
            // Replaces the plain title from makeTile, which would read the same on the cash and
            // due return tiles.
            widget->titleLabel()->setText(flowTitle(spec));
            grid->addWidget(widget, row + int(i) / columns, int(i) % columns);
            specs_.push_back(spec);
            tiles_.push_back(widget);
        }
        // Rounds up to whole rows: 3 tiles give (3 + 2) / 3 = 1, the pair (2 + 1) / 2 = 1 and 12
        // tiles (12 + 2) / 3 = 4, so the groups start at rows 0, 1 and 2.
        row += (int(group.size()) + columns - 1) / columns;
    }
    column->addStretch(1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

CashFlowPage::~CashFlowPage() { cubit_->close(); }

void CashFlowPage::openTile(const SummaryTileSpec& spec) {
    const QString route = routeOf(spec, actions_);
    if (route.isEmpty() || !actions_.open) return;
    const CashFlowState& s = cubit_->state();
    // No mode is added here, since this page is not bound to one pay mode, and the owner cash
    // specs already carry their permission.
    actions_.open(route, core::RouteExtras::map(withPeriod(spec.extras, s.isDateWiseFilter, s.dateRange)));
}

void CashFlowPage::render() {
    const CashFlowState& s = cubit_->state();
    card_->setDateWiseFilterOn(s.isDateWiseFilter);
    card_->checkBox()->setToolTip(uikit::tr2(s.isDateWiseFilter ? t::disableFilter : t::enableFilter));
    card_->setRange(s.dateRange);
    card_->setAmount(s.balance());
    // The amount is called without a check, so every spec in cashFlowTileGroups must have a
    // function; an empty one would throw here.
    for (size_t i = 0; i < specs_.size(); ++i)
        tiles_[i]->valueLabel()->setText(uikit::formatTakaAmount(specs_[i].amount(s.summary), uikit::currentLocale()));
}

}  // namespace cash
