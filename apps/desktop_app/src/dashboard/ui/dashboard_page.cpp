/*
 * Draws the dashboard and keeps its widgets in step with the cubit's state. DashboardPage owns the
 * queries and the cubit; DashboardBody builds the cards once, subscribes to the cubit and passes
 * new states to show(), which compares them with the last one shown and rewrites the parts that
 * differ. The cards compare again with values of their own. A language change writes the texts and
 * digits again although the numbers are the same. Clicks leave through open(), which turns a role
 * into a route, while the period filter and the expiry menu call the cubit.
 */
#include "dashboard/ui/dashboard_page.h"

#include "dashboard/ui/dashboard_parts.h"
#include "dashboard/ui/dashboard_texts.h"
#include "dashboard/ui/sales_purchase_graph_card.h"
#include "dashboard/ui/sales_share_chart.h"

#include "core/foundation/app_log.h"
#include "parties/data/payment_models.h"
#include "sales/data/sale_models.h"
#include "uikit/enum_names.h"
#include "uikit/filters.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/small_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <variant>

namespace dashboard {

namespace t = texts;

namespace {

const QString kIcons = QStringLiteral("packages/uikit/assets/icons/");
constexpr int kBandGap = 8;
constexpr int kGraphBoxHeight = 200;
// The lower bound of the graph band, with kGraphBoxHeight as the upper one; sizeBands keeps the
// height between the two.
constexpr int kGraphBandMinHeight = 180;
constexpr int kReminderTitleLength = 40;
// Limits the low stock, stock summary and expiring cards. The best sellers and the reminders are
// shown as long as their queries deliver them.
constexpr int kShortListRows = 4;

QString icon(const char* name) { return kIcons + QLatin1String(name); }
// The locale is looked up at each call, so an amount written after a language change takes the new
// digits.
QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }

uikit::AccentCard* whiteCard(QWidget* parent, QMargins padding = QMargins(0, 0, 0, 0)) {
    return new uikit::AccentCard(uikit::AccentCard::Options{uikit::BorderShadowGeometry::top, false,
                                                            uikit::colors::primary, Qt::white, 10, padding},
                                 parent);
}

// A name trimmed, its first letter in upper case.
QString productNameCell(const QString& name) { return uikit::capitalizeFirst(name.trimmed()); }
// A text column through "N/A".
QString orNA(const std::optional<QString>& text) { return uikit::textOrNA(text); }

QString plainNumberText(double value) {
    // The plain text of a real number, always with a decimal point (3 shows as 3.0).
    QString text = QString::number(value, 'g', 15);
    // 2.5 already has its point and stays as it is. An exponent form such as 1e+20 and the texts
    // for infinity or not-a-number must not get ".0" added.
    if (!text.contains(u'.') && !text.contains(u'e') && std::isfinite(value)) text += QStringLiteral(".0");
    return uikit::inScreenDigits(text);
}

// Marks a route extra that is present but has no value. The std::any holds a std::monostate, so it
// differs both from a key left out of the map and from an empty std::any.
std::any nothing() { return std::any(std::monostate{}); }

}  // namespace

uikit::Tx salesOverviewTitle(const uikit::DateRange& range) {
    return uikit::isSameDay(range.from, range.to) ? t::todaySalesOverview : t::totalSaleOverview;
}

// Drops the sign: a total of -500 shows as 500, since the tile's title already tells the
// direction.
QString absoluteTakaText(double amount) { return taka(std::abs(amount)); }

// The options stand in the order of the ExpiryScope values. A new scope needs its entry here and a
// case in expiryScopeOfOption, or the menu and the state no longer match.
uikit::OptionKey expiryScopeOption(ExpiryScope scope) {
    return uikit::enumValue<ExpiryScope::next30Days>(scope,
                                                     {uikit::OptionKey::next3Days, uikit::OptionKey::next7Days,
                                                      uikit::OptionKey::next15Days, uikit::OptionKey::next30Days},
                                                     uikit::OptionKey::next30Days);
}

ExpiryScope expiryScopeOfOption(uikit::OptionKey option) {
    switch (option) {
        case uikit::OptionKey::next3Days:
            return ExpiryScope::next3Days;
        case uikit::OptionKey::next15Days:
            return ExpiryScope::next15Days;
        case uikit::OptionKey::next30Days:
            return ExpiryScope::next30Days;
        // The seven days have no case of their own: they and any option that is not an expiry
        // scope leave the switch and give next7Days, the scope a new state starts with.
        default:
            break;
    }
    return ExpiryScope::next7Days;
}

// ---- CashSummaryBlock ----

CashSummaryBlock::CashSummaryBlock(std::function<void(const QString&)> openCashInHand, std::function<void(bool)> openCash,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cashSummaryBlock"));
    // The row is split 2 to 1: on the left the cash in hand card above the two tiles for money in
    // and out, on the right the bank card.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBandGap);
    auto* left = new QVBoxLayout();
    left->setSpacing(kBandGap);

    auto* card = whiteCard(this, QMargins(12, 10, 12, 10));
    card->setObjectName(QStringLiteral("cashInHandCard"));
    card->setCursor(Qt::PointingHandCursor);
    // The callback is captured by copy, since the constructor's parameter is gone when a tap
    // arrives.
    card->setOnTap([openCashInHand] { openCashInHand(QStringLiteral("cash")); });
    auto* line = new QHBoxLayout();
    line->setSpacing(10);
    line->addWidget(makeSvgIconBadge({icon("cash_in_hand_desktop.svg"), 4, uikit::colors::positive, 8}, card));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    cashInHandTitle_ = new ClippedLabel(1, card);
    cashInHandTitle_->setObjectName(QStringLiteral("cashInHandTitle"));
    cashInHandTitle_->setFont(uikit::appFont(uikit::responsiveDouble(this, 14, 12, 13), 600));
    cashInHandValue_ = new QLabel(card);
    cashInHandValue_->setObjectName(QStringLiteral("cashInHandValue"));
    cashInHandValue_->setFont(uikit::appFont(uikit::responsiveDouble(this, 24, 16, 20), 700));
    texts->addWidget(cashInHandTitle_);
    texts->addWidget(cashInHandValue_);
    line->addLayout(texts, 1);
    card->contentLayout()->addLayout(line);
    cashInHandCard_ = card;
    left->addWidget(card, 1);

    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(kBandGap);
    // The callback gets true for money in and false for money out; DashboardBody turns that into
    // the cashIn or the cashOut role.
    cashIn_ = new DashboardTile({.iconAsset = icon("cash_in_desktop.svg"),
                                 .iconFill = uikit::colors::positive,
                                 .onTap = [openCash] { openCash(true); },
                                 .valueColor = uikit::colors::positive},
                                this);
    cashIn_->setObjectName(QStringLiteral("cashInTile"));
    cashOut_ = new DashboardTile({.iconAsset = icon("cash_out_desktop.svg"),
                                  .iconFill = uikit::colors::alertRed,
                                  .onTap = [openCash] { openCash(false); },
                                  .valueColor = uikit::colors::alertRed},
                                 this);
    cashOut_->setObjectName(QStringLiteral("cashOutTile"));
    tiles->addWidget(cashIn_, 1);
    tiles->addWidget(cashOut_, 1);
    left->addLayout(tiles, 1);
    row->addLayout(left, 2);

    // Shares the callback of the cash card. The mode text tells the taps apart: "cash" above,
    // "bank" or "mobile_banking" from inside this card.
    bank_ = new BankBalanceCard(openCashInHand, this);
    row->addWidget(bank_, 1);
    retranslate();
    // Titles can be written at once, but the amounts belong to the state, which this block doesn't
    // keep. Forgetting them makes the next show() write them again, even when the numbers are the
    // same.
    uikit::onLanguageChanged(this, [this] {
        retranslate();
        cashInHand_.reset();
        cashInAmount_.reset();
        cashOutAmount_.reset();
    });
}

void CashSummaryBlock::retranslate() {
    cashInHandTitle_->setText(uikit::tr2(t::cashInHand));
    cashIn_->setTitle(uikit::tr2(t::cashIn));
    cashOut_->setTitle(uikit::tr2(t::cashOut));
}

void CashSummaryBlock::show(const DashboardState& state) {
    // An empty optional is unequal to any number, so the first call writes the text even for an
    // amount of 0. After that a text is set only when its amount has changed.
    if (cashInHand_ != state.cashInHand) {
        cashInHand_ = state.cashInHand;
        cashInHandValue_->setText(taka(state.cashInHand));
    }
    if (cashInAmount_ != state.cashFlowSummary.totalCashIn) {
        cashInAmount_ = state.cashFlowSummary.totalCashIn;
        cashIn_->setValueText(taka(*cashInAmount_));
    }
    if (cashOutAmount_ != state.cashFlowSummary.totalCashOut) {
        cashOutAmount_ = state.cashFlowSummary.totalCashOut;
        cashOut_->setValueText(taka(*cashOutAmount_));
    }
    bank_->show(state.bankBalances);
}

// ---- BankBalanceCard ----

BankBalanceCard::BankBalanceCard(std::function<void(const QString&)> openMode, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bankBalanceCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = whiteCard(this, QMargins(0, 4, 0, 4));
    bank_ = new FigureEntry(icon("total_valu_desktop.svg"), uikit::colors::primary, [openMode] { openMode(QStringLiteral("bank")); }, card);
    bank_->setObjectName(QStringLiteral("bankEntry"));
    mobile_ = new FigureEntry(icon("total_valu_desktop.svg"), uikit::colors::radioChecked,
                              [openMode] { openMode(QStringLiteral("mobile_banking")); }, card);
    mobile_->setObjectName(QStringLiteral("mobileBankingEntry"));
    card->contentLayout()->addWidget(bank_, 1);
    card->contentLayout()->addWidget(uikit::kitDivider(card));
    card->contentLayout()->addWidget(mobile_, 1);
    outer->addWidget(card);
    // Fills both entries with zeros before anything is delivered. shown_ is still empty here, so
    // the comparison in show() can't end the call early.
    show(BankBalanceSummary{});
    // No amounts need forgetting here: the card keeps the whole summary in shown_, so
    // retranslate() can write titles and values by itself.
    uikit::onLanguageChanged(this, [this] { retranslate(); });
}

void BankBalanceCard::retranslate() {
    // The titles carry the number of accounts, so they depend on the data as well as on the
    // language and are written together with the amounts. A bankCount of 3 puts " (3) " after the
    // bank title.
    const BankBalanceSummary b = shown_.value_or(BankBalanceSummary{});
    const QLocale locale = uikit::currentLocale();
    bank_->setTitle(uikit::tr2(t::cashInBank) + QStringLiteral(" (") +
                    uikit::formatAmountPlain(double(b.bankCount), locale) + QStringLiteral(") "));
    mobile_->setTitle(uikit::tr2(t::cashInMobileBanking) + QStringLiteral(" (") +
                      uikit::formatAmountPlain(double(b.mobileBankCount), locale) + QStringLiteral(")"));
    bank_->setValueText(taka(b.allBankBalance));
    mobile_->setValueText(taka(b.allMobileBankBalance));
}

void BankBalanceCard::show(const BankBalanceSummary& balances) {
    // The whole dashboard state passes by on each change, whichever field it was; equal balances
    // stop here and leave the labels alone.
    if (shown_ == balances) return;
    shown_ = balances;
    retranslate();
}

// ---- StockValueCard ----

StockValueCard::StockValueCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stockValueCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = whiteCard(this, QMargins(0, 4, 0, 4));
    // Both entries of this card get an empty callback, as these two figures open no other page.
    product_ = new FigureEntry(icon("total_product_desktop.svg"), uikit::colors::caution, {}, card);
    product_->setObjectName(QStringLiteral("totalProductEntry"));
    value_ = new FigureEntry(icon("total_valu_desktop.svg"), uikit::colors::secondary, {}, card);
    value_->setObjectName(QStringLiteral("totalValueEntry"));
    card->contentLayout()->addWidget(product_, 1);
    card->contentLayout()->addWidget(uikit::kitDivider(card));
    card->contentLayout()->addWidget(value_, 1);
    outer->addWidget(card);
    // Shows zeros until the first totals arrive; shown_ is empty, so this call does write the
    // texts.
    show(StockSummaryTotals{});
    uikit::onLanguageChanged(this, [this] { retranslate(); });
}

void StockValueCard::retranslate() {
    const StockSummaryTotals totals = shown_.value_or(StockSummaryTotals{});
    product_->setTitle(uikit::tr2(t::totalProduct));
    value_->setTitle(uikit::tr2(t::totalValueFifo));
    product_->setValueText(uikit::formatAmountPlain(totals.currentStock, uikit::currentLocale(), 2));
    value_->setValueText(taka(totals.currentStockValue));
}

void StockValueCard::show(const StockSummaryTotals& totals) {
    if (shown_ == totals) return;
    // Stored before retranslate(), which takes its figures from shown_ and not from a parameter.
    shown_ = totals;
    retranslate();
}

// ---- SalesOverviewCard ----

SalesOverviewCard::SalesOverviewCard(std::function<void(const QString&)> openSales, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("salesOverviewCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = whiteCard(this, QMargins(10, 8, 10, 10));
    auto* column = card->contentLayout();
    column->setSpacing(8);

    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(8);
    auto* marker = new QLabel(card);
    marker->setFixedSize(28, 28);
    marker->setAlignment(Qt::AlignCenter);
    marker->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 6px;").arg(uikit::css(uikit::colors::pictureBackground)));
    // Drawn for the pixel ratio of the marker, so the icon stays sharp on a scaled screen.
    marker->setPixmap(
        uikit::svgPixmap(icon("label_marker_desktop.svg"), uikit::colors::primary, QSize(18, 18),
                         marker->devicePixelRatioF()));
    titleLine->addWidget(marker);
    title_ = new ClippedLabel(1, card);
    title_->setObjectName(QStringLiteral("salesOverviewTitle"));
    title_->setFont(uikit::appFont(uikit::responsiveDouble(this, 15, 12, 13), 600));
    titleLine->addWidget(title_, 1);
    column->addLayout(titleLine);

    chart_ = new SalesShareChart(card);
    column->addWidget(chart_);

    auto* band = new uikit::AccentCard(uikit::AccentCard::Options{uikit::BorderShadowGeometry::top, false,
                                                                  uikit::colors::labelValueTint,
                                                                  uikit::colors::labelValueTint, 8,
                                                                  QMargins(10, 6, 10, 6)},
                                       card);
    band->setObjectName(QStringLiteral("salesTotalBand"));
    band->setCursor(Qt::PointingHandCursor);
    band->setOnTap([openSales] { openSales(QStringLiteral("all")); });
    auto* bandRow = new QHBoxLayout();
    bandRow->setSpacing(8);
    bandRow->addWidget(smallIconBadge(icon("total_sale.svg"), uikit::colors::reminderGreen, 24, band));
    totalTitle_ = new QLabel(band);
    totalTitle_->setFont(uikit::appFont(uikit::responsiveDouble(this, 14, 12, 13), 600));
    bandRow->addWidget(totalTitle_);
    bandRow->addStretch(1);
    totalValue_ = new QLabel(band);
    totalValue_->setObjectName(QStringLiteral("salesTotalValue"));
    totalValue_->setFont(uikit::appFont(uikit::responsiveDouble(this, 15, 12, 13), 700));
    bandRow->addWidget(totalValue_);
    band->contentLayout()->addLayout(bandRow);
    totalBand_ = band;
    column->addWidget(band);

    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(kBandGap);
    cashTile_ = new SalesShareTile(icon("total_sales_in_cash.svg"), uikit::colors::positive, uikit::colors::lightGreenBand,
                                   [openSales] { openSales(QStringLiteral("cash")); }, card);
    cashTile_->setObjectName(QStringLiteral("salesInCashTile"));
    dueTile_ = new SalesShareTile(icon("total_sales_in_due.svg"), uikit::colors::secondary, uikit::colors::lightYellowBand,
                                  [openSales] { openSales(QStringLiteral("due")); }, card);
    dueTile_->setObjectName(QStringLiteral("salesInDueTile"));
    tiles->addWidget(cashTile_, 1);
    tiles->addWidget(dueTile_, 1);
    column->addLayout(tiles);
    outer->addWidget(card);
    // Gives the title, the chart and the amounts a first content: today's range and zeros. Both
    // remembered values are empty at this point, so nothing is skipped.
    show(DashboardState::initial());
    uikit::onLanguageChanged(this, [this] { retranslate(); });
}

void SalesOverviewCard::retranslate() {
    const uikit::DateRange range = range_.value_or(uikit::todayDateRange());
    const auto [cash, due] = amounts_.value_or(std::pair{0.0, 0.0});
    title_->setText(uikit::tr2(salesOverviewTitle(range)));
    totalTitle_->setText(uikit::tr2(t::total));
    // The total is the sum of the two shares and not a figure of its own, so the band agrees with
    // the tiles: 300 in cash and 200 due give 500.
    totalValue_->setText(taka(cash + due));
    cashTile_->setTitle(uikit::tr2(t::inCash));
    dueTile_->setTitle(uikit::tr2(t::inDue));
    cashTile_->setValueText(taka(cash));
    dueTile_->setValueText(taka(due));
}

void SalesOverviewCard::show(const DashboardState& state) {
    const std::pair<double, double> amounts{state.cashFlowSummary.totalSaleInCash, state.cashFlowSummary.totalSaleInDue};
    // The range counts as well as the amounts, because the title depends on it: a new period with
    // the same sales still has to change the title.
    if (range_ == state.dateRange && amounts_ == amounts) return;
    range_ = state.dateRange;
    // Compared before amounts_ is overwritten in the next step. A change of period alone leaves
    // the chart as it is.
    if (amounts_ != amounts) chart_->setAmounts(amounts.first, amounts.second);
    amounts_ = amounts;
    retranslate();
}

// ---- DashboardBody ----

DashboardBody::DashboardBody(DashboardCubit& cubit, DashboardActions actions, QWidget* parent)
    : QScrollArea(parent), cubit_(cubit), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("dashboardBody"));
    // Lets the inner widget follow the viewport's width. With the horizontal bar switched off
    // below, the cards have to fit that width.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("dashboardGround"));
    inner->setAttribute(Qt::WA_StyledBackground);
    // The rule names the widget by its object name, so the background isn't passed on to the cards
    // inside it.
    inner->setStyleSheet(
        QStringLiteral("#dashboardGround { background: %1; }").arg(uikit::css(uikit::colors::dashboardBackground)));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(kBandGap, kBandGap, kBandGap, kBandGap);
    column->setSpacing(kBandGap);
    column->addWidget(topBlocks(inner));
    column->addWidget(graphBandOf(inner));
    column->addWidget(listsGrid(inner));
    // Takes the height left over when the viewport is taller than the content, so the three bands
    // keep their heights and stay at the top.
    column->addStretch(1);
    setWidget(inner);

    // Comes after all the cards are built, since show() writes to them and a state may arrive at
    // any time from here on.
    stateWatch_ = cubit_.subscribe([this](const DashboardState& state) { show(state); });
    if (actions_.dateType) shownDateType_ = actions_.dateType();
    if (actions_.watchDateType)
        dateTypeWatch_ = actions_.watchDateType([this] {
            const uikit::DateType type = actions_.dateType ? actions_.dateType() : uikit::DateType::simpleDate;
            // The watch reports other settings changes too, so the type is compared with the last
            // one used. When it differs, the rows are set directly: the batches themselves are
            // unchanged, and show() would skip them.
            if (type == shownDateType_) return;
            shownDateType_ = type;
            expiring_->setRows(cubit_.state().expiringBatches, kShortListRows);
        });
    // Draws the current state without waiting for the next change. If the subscription has already
    // delivered it, the comparisons in show() leave little to do.
    show(cubit_.state());
    uikit::onLanguageChanged(this, [this] { retranslate(); });
}

DashboardBody::~DashboardBody() = default;

void DashboardBody::open(core::RouteRole role,
                         const std::function<QMap<QString, std::any>(const DashboardState&)>& extras) {
    // Both the open action and the role table are optional; without either of them a click does
    // nothing.
    if (!actions_.open || !actions_.roles) return;
    // The state at the moment of the click: the period on screen.
    const QMap<QString, std::any> values = extras ? extras(cubit_.state()) : QMap<QString, std::any>{};
    // An empty map is sent as no extras at all. The receivable, payable and reminder pages are
    // opened this way, since their callers pass no function for `extras`.
    actions_.open(actions_.roles->routeOf(role),
                  values.isEmpty() ? core::RouteExtras::none() : core::RouteExtras::map(values));
}

// Builds the upper band in two parts with widths of 7 to 3. The left holds the cash, bank and
// stock figures above a row of four tiles, the right the period filter above the sales card. The
// amounts come later, through show().
QWidget* DashboardBody::topBlocks(QWidget* parent) {
    auto* band = new QWidget(parent);
    band->setObjectName(QStringLiteral("dashboardTopBlocks"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBandGap);

    // Captures nothing, so the click handlers below can keep copies of it after this method has
    // returned. The range it reads belongs to the state that open() hands over at the click.
    const auto scope = [](const DashboardState& s) { return std::any(s.dateRange); };
    auto* left = new QVBoxLayout();
    left->setSpacing(kBandGap);
    auto* figures = new QHBoxLayout();
    figures->setSpacing(kBandGap);
    cashSummary_ = new CashSummaryBlock(
        [this, scope](const QString& mode) {
            open(core::RouteRole::cashInHand, [scope, mode](const DashboardState& s) {
                return QMap<QString, std::any>{{QStringLiteral("date_time_scope"), scope(s)},
                                               {QStringLiteral("mode"), mode}};
            });
        },
        [this, scope](bool in) {
            open(in ? core::RouteRole::cashIn : core::RouteRole::cashOut, [scope](const DashboardState& s) {
                return QMap<QString, std::any>{{QStringLiteral("date_time_scope"), scope(s)}};
            });
        },
        band);
    stockCard_ = new StockValueCard(band);
    figures->addWidget(cashSummary_, 10);
    figures->addWidget(stockCard_, 3);
    left->addLayout(figures, 2);

    // Serves two tiles that open the same page for the same period. The type tells them apart:
    // party for what was paid to suppliers, received for the dues collected.
    const auto payment = [this, scope](parties::PaymentType type) {
        open(core::RouteRole::totalPayment, [scope, type](const DashboardState& s) {
            return QMap<QString, std::any>{{QStringLiteral("type"), type}, {QStringLiteral("date_time_scope"), scope(s)}};
        });
    };
    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(kBandGap);
    // This tile and the next send no period along, because their totals don't depend on one: the
    // query behind them takes only the business.
    receivable_ = new DashboardTile({.iconAsset = icon("receivable.svg"),
                                     .iconFill = uikit::colors::positive,
                                     .onTap = [this] { open(core::RouteRole::totalReceivable, {}); },
                                     .valueColor = uikit::colors::positive},
                                    band);
    receivable_->setObjectName(QStringLiteral("totalReceivableTile"));
    payable_ = new DashboardTile({.iconAsset = icon("payable.svg"),
                                  .iconFill = uikit::colors::alertRed,
                                  .onTap = [this] { open(core::RouteRole::totalPayable, {}); },
                                  .valueColor = uikit::colors::alertRed},
                                 band);
    payable_->setObjectName(QStringLiteral("totalPayableTile"));
    paidToSupplier_ = new DashboardTile({.iconAsset = icon("paid_to_supplier.svg"),
                                         .iconFill = uikit::colors::alertRed,
                                         .onTap = [payment] { payment(parties::PaymentType::party); },
                                         .valueColor = uikit::colors::alertRed},
                                        band);
    paidToSupplier_->setObjectName(QStringLiteral("paidToSupplierTile"));
    dueCollection_ = new DashboardTile({.iconAsset = icon("due_collection.svg"),
                                        .iconFill = uikit::colors::positive,
                                        .onTap = [payment] { payment(parties::PaymentType::received); },
                                        .valueColor = uikit::colors::positive},
                                       band);
    dueCollection_->setObjectName(QStringLiteral("dueCollectionTile"));
    for (DashboardTile* tile : {receivable_, payable_, paidToSupplier_, dueCollection_}) tiles->addWidget(tile, 1);
    left->addLayout(tiles, 1);
    row->addLayout(left, 7);

    auto* right = new QVBoxLayout();
    right->setSpacing(kBandGap);
    using uikit::OptionKey;
    // The filter keeps no period of its own for the dashboard. A choice goes to the cubit, which
    // emits the new range and restarts the period's queries, and show() then sets the range on the
    // filter.
    filter_ = new uikit::DateScopeFilter(
        {OptionKey::today, OptionKey::last7Days, OptionKey::last15Days, OptionKey::thisMonth, OptionKey::custom}, true,
        uikit::DateScopeCallbacks{[this](const uikit::DateRange& range) {
                                      cubit_.loadDashboardGraph({range.from, range.to});
                                  },
                                  [this](const uikit::DateRange& picked) {
                                      // The end is moved to the end of its day, so that the last
                                      // day of a picked range counts in full. The callback above
                                      // passes its range on unchanged.
                                      cubit_.loadDashboardGraph({picked.from, uikit::endOfDay(picked.to)});
                                  }},
        band);
    filter_->setObjectName(QStringLiteral("dashboardPeriodFilter"));
    right->addWidget(filter_);
    salesOverview_ = new SalesOverviewCard(
        [this, scope](const QString& type) {
            // The card speaks in texts and the sales page in an enum. Anything other than "cash"
            // and "due" becomes all, which covers the "all" sent by the total band.
            const sales::SaleType saleType = type == QLatin1String("cash")  ? sales::SaleType::cash
                                             : type == QLatin1String("due") ? sales::SaleType::due
                                                                            : sales::SaleType::all;
            // The party key is sent without a value instead of being left out, so the extras have
            // the same three keys for all the sale types.
            open(core::RouteRole::totalSaleList, [scope, saleType](const DashboardState& s) {
                return QMap<QString, std::any>{{QStringLiteral("type"), saleType},
                                               {QStringLiteral("date_time_scope"), scope(s)},
                                               {QStringLiteral("partyId"), nothing()}};
            });
        },
        band);
    right->addWidget(salesOverview_);
    right->addStretch(1);
    row->addLayout(right, 3);
    return band;
}

// Uses two nested widgets: the outer one gets a fixed height from sizeBands, while the inner one
// is capped at 200 and keeps a margin around the graph. placeGraph adds the card to the inner
// layout, so that layout must exist before it is called.
QWidget* DashboardBody::graphBandOf(QWidget* parent) {
    graphBandHolder_ = new QWidget(parent);
    graphBandHolder_->setObjectName(QStringLiteral("dashboardGraphHolder"));
    auto* column = new QVBoxLayout(graphBandHolder_);
    // The box spans the width less 8 at the end.
    column->setContentsMargins(0, 0, kBandGap, 0);
    graphBox_ = new QWidget(graphBandHolder_);
    graphBox_->setObjectName(QStringLiteral("dashboardGraphBand"));
    graphBox_->setMaximumHeight(kGraphBoxHeight);
    auto* box = new QVBoxLayout(graphBox_);
    box->setContentsMargins(kBandGap, kBandGap, kBandGap, kBandGap);
    column->addWidget(graphBox_);
    placeGraph(graphBox_);
    return graphBandHolder_;
}

void DashboardBody::placeGraph(QWidget* band) {
    graph_ = new SalesPurchaseGraphCard(makeGraphTitleBadge(), band);
    graph_->setObjectName(QStringLiteral("salesPurchaseGraphCard"));
    band->layout()->addWidget(graph_);
}

QWidget* DashboardBody::listsGrid(QWidget* parent) {
    gridHolder_ = new QWidget(parent);
    gridHolder_->setObjectName(QStringLiteral("dashboardLists"));
    grid_ = new QGridLayout(gridHolder_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(kBandGap);
    grid_->setVerticalSpacing(kBandGap);

    using TopColumn = FlexTableColumn<TopSellingProduct>;
    topSelling_ = new DashboardListCard<TopSellingProduct>(
        t::topSellingSummary,
        {TopColumn{t::productName, [](const TopSellingProduct& p) { return productNameCell(p.productName); }, 6},
         TopColumn{t::quantity, [](const TopSellingProduct& p) { return plainNumberText(p.saleQty); }, 1, true}},
        [this] {
            open(core::RouteRole::saleList, [this](const DashboardState&) {
                // Read at the click, so a menu changed since the page was built counts. With no
                // reader, or no sales entry in the menu, the extra is sent without a value.
                const auto permission = actions_.salesPermission ? actions_.salesPermission() : std::nullopt;
                return QMap<QString, std::any>{
                    {QStringLiteral("permission"), permission ? std::any(*permission) : nothing()}};
            });
        },
        std::nullopt, gridHolder_);
    topSelling_->setObjectName(QStringLiteral("topSellingCard"));

    using ReminderColumn = FlexTableColumn<messages::Reminder>;
    reminders_ = new DashboardListCard<messages::Reminder>(
        t::upcomingReminders,
        {ReminderColumn{
             t::type, [](const messages::Reminder& r) { return messages::reminderTypeLabel(r.reminderType); }, 1, true},
         ReminderColumn{
             t::title, [](const messages::Reminder& r) { return core::truncateLogText(r.title, kReminderTitleLength); },
             5},
         ReminderColumn{t::date,
                        [](const messages::Reminder& r) {
                            // The date and the time cells come from one stored value: this one
                            // formats the milliseconds as a date, the next one as a time of day.
                            return uikit::formatDateByType(uikit::currentLocale(), uikit::epochMillisToDateTime(r.date));
                        },
                        2, true},
         ReminderColumn{t::time,
                        [](const messages::Reminder& r) {
                            return uikit::formatDateByType(uikit::currentLocale(), uikit::epochMillisToDateTime(r.date),
                                                           uikit::DateType::timeOfDayFormat);
                        },
                        2, true}},
        [this] { open(core::RouteRole::reminderList, {}); }, std::nullopt, gridHolder_);
    reminders_->setObjectName(QStringLiteral("remindersCard"));

    using StockColumn = FlexTableColumn<stock::StockListItem>;
    // Used for both the low stock card and the stock summary card, so a change here alters the two
    // of them. Each card takes its own copy.
    const std::vector<StockColumn> stockColumns{
        StockColumn{t::productName, [](const stock::StockListItem& i) { return productNameCell(i.productName); }, 4},
        StockColumn{t::category, [](const stock::StockListItem& i) { return orNA(i.categoryName); }, 2},
        StockColumn{t::stock,
                    [](const stock::StockListItem& i) {
                        // Rounds to a whole count, halves away from zero: 2.5 shows as 3 and -2.5
                        // as -3.
                        return uikit::formatCountOnScreen(static_cast<long long>(std::llround(i.currentStock)));
                    },
                    1, true}};
    // Makes the "View More" handler of the two stock cards, which open one page and differ in the
    // text they send. The handler keeps the bare pointer, so `redirect` must be a string literal.
    const auto stockList = [this](const char* redirect) {
        return [this, redirect] {
            open(core::RouteRole::stockList, [redirect](const DashboardState&) {
                return QMap<QString, std::any>{{QStringLiteral("redirect_from"), QString::fromLatin1(redirect)}};
            });
        };
    };
    lowStock_ = new DashboardListCard<stock::StockListItem>(t::lowStockSummary, stockColumns,
                                                            stockList("from_low_stock"), std::nullopt, gridHolder_);
    lowStock_->setObjectName(QStringLiteral("lowStockCard"));

    using ExpiryColumn = FlexTableColumn<ExpiringBatch>;
    // The column keeps a copy of the function and calls it for each cell. A new date type
    // therefore shows once the rows are set again, which the watch in the constructor takes care
    // of.
    const auto dateType = actions_.dateType;
    // The scope menu holds no choice of its own. It reads the current one from the cubit; a pick
    // goes to changeExpiryScope, the new state comes back through show(), and refreshScope() then
    // displays it.
    expiring_ = new DashboardListCard<ExpiringBatch>(
        t::expiringSoon,
        {ExpiryColumn{t::productName, [](const ExpiringBatch& b) { return productNameCell(b.productName); }, 3},
         ExpiryColumn{t::category, [](const ExpiringBatch& b) { return uikit::textOrNA(b.categories); }, 2},
         ExpiryColumn{t::expDate,
                      [dateType](const ExpiringBatch& b) {
                          return uikit::formatEpochMillisAsDate(uikit::currentLocale(), b.expDate,
                                                                dateType ? dateType() : uikit::DateType::simpleDate);
                      },
                      1, true}},
        [this] {
            open(core::RouteRole::expiringProductList, [](const DashboardState&) {
                return QMap<QString, std::any>{{QStringLiteral("redirect_from"), QStringLiteral("from_expiring_products")}};
            });
        },
        ListScopeMenu{[this] { return expiryScopeOption(cubit_.state().expiryScope); },
                      {uikit::OptionKey::next3Days, uikit::OptionKey::next7Days, uikit::OptionKey::next15Days,
                       uikit::OptionKey::next30Days},
                      [this](uikit::OptionKey choice) { cubit_.changeExpiryScope(expiryScopeOfOption(choice)); }},
        gridHolder_);
    expiring_->setObjectName(QStringLiteral("expiringCard"));

    stockList_ = new DashboardListCard<stock::StockListItem>(t::stockSummary, stockColumns, stockList("from_stock"),
                                                             std::nullopt, gridHolder_);
    stockList_->setObjectName(QStringLiteral("stockSummaryCard"));

    const QList<QWidget*> cells{topSelling_, reminders_, lowStock_, expiring_, stockList_};
    // Fills the grid two to a row: the fourth card (i = 3) lands in row 1, column 1, and the fifth
    // (i = 4) in row 2, column 0. The order of `cells` is the order on screen.
    for (int i = 0; i < cells.size(); ++i) grid_->addWidget(cells[i], i / 2, i % 2);
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
    return gridHolder_;
}

void DashboardBody::show(const DashboardState& state) {
    // Copied before shown_ is overwritten, because the comparisons below need the old values.
    const DashboardState before = shown_.value_or(DashboardState::initial());
    // Forces the parts below to be written once. Without it a total of 0 would equal the initial
    // state and leave its tile without a text.
    const bool first = !shown_;
    shown_ = state;
    // These three blocks compare with what they showed last, so they can be given every state.
    cashSummary_->show(state);
    stockCard_->show(state.stockSummary);
    salesOverview_->show(state);
    if (first || before.totalReceivable != state.totalReceivable)
        receivable_->setValueText(absoluteTakaText(state.totalReceivable));
    if (first || before.totalPayable != state.totalPayable) payable_->setValueText(absoluteTakaText(state.totalPayable));
    if (first || before.cashFlowSummary.totalPartyPayment != state.cashFlowSummary.totalPartyPayment)
        paidToSupplier_->setValueText(taka(state.cashFlowSummary.totalPartyPayment));
    if (first || before.cashFlowSummary.totalPaymentReceive != state.cashFlowSummary.totalPaymentReceive)
        dueCollection_->setValueText(taka(state.cashFlowSummary.totalPaymentReceive));
    if (first || !(before.dateRange == state.dateRange)) filter_->setRange(state.dateRange);
    if (first || before.graphPoints != state.graphPoints) graph_->setPoints(state.graphPoints);
    if (first || before.topSellingProducts != state.topSellingProducts) topSelling_->setRows(state.topSellingProducts);
    if (first || before.upcomingReminders != state.upcomingReminders) reminders_->setRows(state.upcomingReminders);
    // The limit cuts the display, not the comparison: a change in a later row of the list also
    // sets the rows again.
    if (first || before.lowStockItems != state.lowStockItems) lowStock_->setRows(state.lowStockItems, kShortListRows);
    if (first || before.expiringBatches != state.expiringBatches) expiring_->setRows(state.expiringBatches, kShortListRows);
    // Checked apart from the batches, because changeExpiryScope emits the scope first and its
    // batches follow with a later delivery.
    if (first || before.expiryScope != state.expiryScope) expiring_->refreshScope();
    if (first || before.stockItems != state.stockItems) stockList_->setRows(state.stockItems, kShortListRows);
}

void DashboardBody::retranslate() {
    receivable_->setTitle(uikit::tr2(t::totalReceivable));
    payable_->setTitle(uikit::tr2(t::totalPayable));
    paidToSupplier_->setTitle(uikit::tr2(t::paidToSupplier));
    dueCollection_->setTitle(uikit::tr2(t::dueCollection));
    // The amounts and the cells are written again in the new language's digits.
    shown_.reset();
    // With shown_ empty, show() takes this for its first call and writes the tiles and lists again
    // although the state is the same.
    show(cubit_.state());
}

void DashboardBody::sizeBands() {
    const int viewportHeight = viewport()->height();
    // Takes three tenths of the visible height within the two bounds: 500 gives 150 and is raised
    // to 180, 640 gives 192, and 900 gives 270 and is cut to 200.
    const int band = std::clamp(int(viewportHeight * 0.3), kGraphBandMinHeight, kGraphBoxHeight);
    graphBandHolder_->setFixedHeight(std::max(kGraphBandMinHeight, band));
    // Each cell's width-to-height ratio is 1.5 times the window's.
    const QWidget* top = window();
    // A window without a height would mean a division by zero, so the ratio falls back to 16 to 9.
    const double windowRatio = top && top->height() > 0 ? double(top->width()) / top->height() : 16.0 / 9.0;
    // The two outer margins and the gap between the columns come off before halving: a viewport
    // 1224 wide leaves (1224 - 16 - 8) / 2 = 600 for a cell.
    const int cellWidth = (viewport()->width() - 2 * kBandGap - grid_->horizontalSpacing()) / 2;
    // In a window of 1600 by 800 the ratio is 2, so a cell 600 wide becomes 600 / 3 = 200 high.
    // The floor of 120 keeps cards in a narrow window from shrinking further.
    const int cellHeight = std::max(120, int(cellWidth / (1.5 * windowRatio)));
    for (int i = 0; i < grid_->count(); ++i)
        if (QWidget* cell = grid_->itemAt(i)->widget()) cell->setFixedHeight(cellHeight);
}

void DashboardBody::resizeEvent(QResizeEvent* event) {
    // The base class goes first and settles the scroll area; the bands are then sized from the
    // viewport.
    QScrollArea::resizeEvent(event);
    sizeBands();
}

// ---- DashboardPage ----

DashboardPage::DashboardPage(std::unique_ptr<DashboardQueries> queries, std::unique_ptr<DashboardCubit> cubit,
                             DashboardActions actions, QWidget* parent)
    : QWidget(parent), queries_(std::move(queries)), cubit_(this, std::move(cubit)) {
    setObjectName(QStringLiteral("dashboardPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The page already holds the cubit here, so the body can work with a plain reference to it.
    body_ = new DashboardBody(*cubit_, std::move(actions), this);
    column->addWidget(body_);
}

// The body of a destructor runs before the members are destroyed, so the subscriptions are
// cancelled while queries_ still exists. The close() in the cubit's own destructor then finds
// closed_ set and returns at once.
DashboardPage::~DashboardPage() {
    // Nothing arrives after the page: the state object ends its queries before they go.
    cubit_->close();
}

}  // namespace dashboard
