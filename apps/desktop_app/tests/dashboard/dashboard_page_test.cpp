// The dashboard screen: figures and lists as the blocks show them, the donut, the sales overview's
// title, the shortcuts with the period on screen and the sale list's permission, a page over the
// real repositories, and its pictures in both languages at two window sizes.
#include "dashboard/ui/dashboard_page.h"
#include "dashboard/ui/dashboard_parts.h"
#include "dashboard/ui/sales_purchase_graph_card.h"
#include "dashboard/ui/sales_share_chart.h"

#include "cash_book_fixture.h"

#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"
#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "testing/played_roles.h"
#include "messages/reminders/data/reminder_repository.h"
#include "parties/data/payment_models.h"
#include "products/data/product_repository.h"
#include "sales/data/sale_models.h"
#include "stock/data/stock_repository.h"
#include "uikit/filters.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

#include "testing/event_loop.h"
#include "testing/visible_texts.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

using namespace dashboard;
using testing_support::waitUntil;

namespace {

// Queries that hold their listeners, so that a test delivers what the database would.
class HeldQueries final : public DashboardQueries {
public:
    // Each watch call below moves its listener into one of these members, and a test plays the
    // database's answer by calling the member with a value. They are filled when the page
    // subscribes, so openPage() comes before the first delivery, and they are called while that
    // page is still alive.
    Deliver<cash::CashInHandSummary> cashFlow;
    Deliver<double> cashInHand;
    Deliver<dashboard::ReceivablePayable> receivablePayable;
    Deliver<dashboard::BankBalanceSummary> bank;
    Deliver<dashboard::StockSummaryTotals> stockTotals;
    // One query serves both stock lists, so the two listeners share a type and are told apart by
    // the low flag handed to watchLowStockItems.
    Deliver<QList<stock::StockListItem>> stockItems, lowStock;
    Deliver<QList<dashboard::ExpiringBatch>> expiring;
    Deliver<QList<dashboard::TopSellingProduct>> topSelling;
    Deliver<std::vector<messages::Reminder>> reminders;
    Deliver<QList<dashboard::SalesPurchaseGraphPoint>> graph;
    // The day window of the latest expiring query. It shows a test that a choice in the scope menu
    // asked the queries again: 7 after opening, 3 after the first menu entry.
    std::optional<int> expiryDays;

    // The business, the period and the error callback are dropped here, so a test that cares about
    // the period reads it from the cubit's state instead. The subscription handed back is an empty
    // one: ending it leaves the held listener in place, and a second watch simply overwrites the
    // first.
    WatchSubscription watchCashFlowSummary(const QString&, qint64, qint64, Deliver<cash::CashInHandSummary> d,
                                           ErrorCallback) override {
        cashFlow = std::move(d);
        return {};
    }
    WatchSubscription watchCashInHandSummary(const QString&, Deliver<double> d, ErrorCallback) override {
        cashInHand = std::move(d);
        return {};
    }
    WatchSubscription watchSalesPurchaseGraph(const QString&, qint64, qint64,
                                              Deliver<QList<dashboard::SalesPurchaseGraphPoint>> d,
                                              ErrorCallback) override {
        graph = std::move(d);
        return {};
    }
    WatchSubscription watchReceivablePayable(const QString&, Deliver<dashboard::ReceivablePayable> d,
                                             ErrorCallback) override {
        receivablePayable = std::move(d);
        return {};
    }
    WatchSubscription watchBankBalanceSummary(const QString&, Deliver<dashboard::BankBalanceSummary> d,
                                              ErrorCallback) override {
        bank = std::move(d);
        return {};
    }
    WatchSubscription watchStockSummaryTotals(const QString&, Deliver<dashboard::StockSummaryTotals> d,
                                              ErrorCallback) override {
        stockTotals = std::move(d);
        return {};
    }
    // A true low flag files the listener under lowStock, a false one under stockItems. The two
    // lists can then be fed separately although they come through the same method.
    WatchSubscription watchLowStockItems(const QString&, bool low, bool, int, Deliver<QList<stock::StockListItem>> d,
                                         ErrorCallback) override {
        (low ? lowStock : stockItems) = std::move(d);
        return {};
    }
    WatchSubscription watchExpiringBatches(const QString&, std::optional<int> days, qint64,
                                           Deliver<QList<dashboard::ExpiringBatch>> d, ErrorCallback) override {
        expiryDays = days;
        expiring = std::move(d);
        return {};
    }
    WatchSubscription watchTopSellingProducts(const QString&, Deliver<QList<dashboard::TopSellingProduct>> d,
                                              ErrorCallback) override {
        topSelling = std::move(d);
        return {};
    }
    WatchSubscription watchUpcomingReminders(const QString&, qint64, Deliver<std::vector<messages::Reminder>> d,
                                             ErrorCallback) override {
        reminders = std::move(d);
        return {};
    }
};

// One call of the page's open action, kept as it came, so that a test can check the route and what
// travelled with it.
struct Opened {
    QString route;
    core::RouteExtras extras;
};

// Sets reading and writing and leaves the other flags of the permission at their defaults.
core::MenuPermission salesRights() {
    core::MenuPermission p;
    p.isRead = p.isWrite = true;
    return p;
}

// The name doubles as the product id, so rows of one list need different names to have different
// ids. Passing nullopt as the category makes a product without one, which the lists show as "N/A".
stock::StockListItem stockItem(const QString& name, double stock, std::optional<QString> category = QStringLiteral("Grocery")) {
    stock::StockListItem item;
    item.productId = name;
    item.productName = name;
    item.categoryName = std::move(category);
    item.currentStock = stock;
    return item;
}

// Opens the page over held queries and records what it asks to open. The cubit works on the
// fixture's queries member, so the window with the page in it has to go before the fixture's
// members do; TearDown sees to that.
class DashboardPageTest : public ::testing::Test {
protected:
    // The language belongs to the whole process rather than to a page, and the expected texts are
    // mostly English, so each test starts from English.
    void SetUp() override { uikit::setCurrentLanguage(uikit::Language::english); }
    // The window owns the page through Qt's parent link, so one delete ends both while the queries
    // and the navigator still exist. Tests that open no page leave a null pointer here, which
    // delete accepts. The language is put back because a failed ASSERT can leave a test in the
    // middle of its Bengali part.
    void TearDown() override {
        delete window;
        uikit::setCurrentLanguage(uikit::Language::english);
    }

    // Builds the window and the page and returns once they are exposed. It overwrites the window
    // pointer without deleting the old window, so a test that opens several pages deletes each one
    // first. At the default size the margins leave the page 1366 - 78 = 1288 by 768 - 56 = 712
    // pixels.
    DashboardPage* openPage(QSize size = QSize(1366, 768)) {
        window = new QWidget;
        auto* column = new QVBoxLayout(window);
        // The room the application's frame takes: the navigation panel and the app bar.
        column->setContentsMargins(78, 56, 0, 0);
        DashboardActions actions;
        // Records the call first and then passes it on, so the record is there whether or not the
        // test has set up a navigator.
        actions.open = [this](const QString& route, const core::RouteExtras& extras) {
            opened.push_back({route, extras});
            if (navigator) navigator->push(route, extras);
        };
        actions.roles = &testing_support::playedRouteRoles();
        // This and the date type are read from the fixture at each call, so a test can change the
        // member while the page is open and the next call sees the new value.
        actions.salesPermission = [this] { return salesPermission; };
        actions.dateType = [this] { return dateType; };
        // Keeps the page's callback so that a test can announce a change of date type itself. The
        // callback carries no value: the page has to ask dateType again.
        actions.watchDateType = [this](std::function<void()> onChange) {
            dateTypeChanged = std::move(onChange);
            return core::Subscription();
        };
        auto cubit = std::make_unique<DashboardCubit>(QStringLiteral("b-1"), queries);
        // The first argument would hand the page its queries to own. Here it is null because the
        // fixture owns them and the cubit already refers to them; the database test below passes
        // real ones.
        page = new DashboardPage(std::unique_ptr<DashboardQueries>(), std::move(cubit), std::move(actions), window);
        column->addWidget(page);
        window->resize(size);
        window->show();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns the page.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return page;
    }
    // Valid from openPage() until the window is deleted; the page pointer is not cleared with the
    // window.
    DashboardBody& body() { return *page->body(); }
    // Sends a real press and release to the middle of the widget, so the widget's own mouse
    // handling is tested along with the action behind it.
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    HeldQueries queries;
    QWidget* window = nullptr;
    DashboardPage* page = nullptr;
    std::vector<Opened> opened;
    // An empty optional stands for a user without the sales menu.
    std::optional<core::MenuPermission> salesPermission = salesRights();
    std::unique_ptr<core::Navigator> navigator;
    uikit::DateType dateType = uikit::DateType::simpleDate;
    std::function<void()> dateTypeChanged;
};

TEST_F(DashboardPageTest, ReceivableAndPayableShowWithoutTheirSign) {
    openPage();
    struct Case {
        double receivable, payable;
        const char* shownReceivable;
        const char* shownPayable;
    };
    // The sign goes, the thousands are grouped and decimals show when there are some: -1250 reads
    // "৳ 1,250", -0.5 reads "৳ 0.5" and 300.25 keeps both decimals. Each side gets a negative
    // amount in at least one case.
    for (const Case& c : std::vector<Case>{{-1250, 40, "৳ 1,250", "৳ 40"}, {0, -0.5, "৳ 0", "৳ 0.5"},
                                          {300.25, -1250, "৳ 300.25", "৳ 1,250"}}) {
        // A delivery is a plain function call that runs through to the labels, so they can be read
        // on the next line without waiting.
        queries.receivablePayable({c.receivable, c.payable});
        EXPECT_EQ(body().receivableTile()->valueLabel()->text(), QString::fromUtf8(c.shownReceivable)) << c.receivable;
        EXPECT_EQ(body().payableTile()->valueLabel()->text(), QString::fromUtf8(c.shownPayable)) << c.payable;
    }
}

TEST_F(DashboardPageTest, ReminderTitlesAreCutAtFortyCharacters) {
    openPage();
    const QString forty(40, u'a');
    const QString fortyFive = QStringLiteral("Pay the rent of the shop and the store a12345");
    // Guards the test's own text: the cut has to fall right before "12345", which leaves the 40
    // characters ending in "store a".
    ASSERT_EQ(fortyFive.size(), 45);
    messages::Reminder longOne{.id = "r-1",
                               .reminderType = messages::ReminderType::payment,
                               .title = fortyFive,
                               .businessId = "b-1",
                               .stamp = {.createdBy = "u-1"},
                               .date = QDateTime::currentMSecsSinceEpoch()};
    // Same reminder with another id and a title of exactly forty characters, the longest that
    // still shows whole.
    messages::Reminder exact = longOne;
    exact.id = "r-2";
    exact.title = forty;
    queries.reminders({longOne, exact});
    ASSERT_EQ(body().remindersCard()->lineCount(), 2);
    // Column 1 holds the title and column 0 the type. The dots come on top of the forty
    // characters, so the cut title is 43 characters long.
    EXPECT_EQ(body().remindersCard()->lineTexts(0).at(1), fortyFive.left(40) + "...");
    EXPECT_EQ(body().remindersCard()->lineTexts(1).at(1), forty);
    EXPECT_EQ(body().remindersCard()->lineTexts(0).at(0), "Payment");
}

// Clicks through to a real navigator with the application's declared routes. The route name is the
// same with and without the permission; what differs is the page the navigator puts on top.
TEST_F(DashboardPageTest, TheSaleListShortcutCarriesTheSalesPermissionOrOpensTheErrorPage) {
    struct Case {
        const char* name;
        std::optional<core::MenuPermission> permission;
        bool errorPage;
    };
    for (const Case& c : std::vector<Case>{{"without the sales menu", std::nullopt, true},
                                          {"with the sales menu", salesRights(), false}}) {
        SCOPED_TRACE(c.name);
        salesPermission = c.permission;
        core::Navigator::Options options;
        options.routes = testing_support::declaredRoutes();
        // A navigator for each case, so that the page on top comes from this case's click and not
        // from the one before.
        navigator = std::make_unique<core::Navigator>(std::move(options));
        navigator->go("dashboard");
        openPage();
        click(body().topSellingCard()->viewMoreButton());
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back().route, "sale_list");
        EXPECT_EQ(navigator->topName(), "sale_list");
        // The cast gives null when the page on top is of another type, so the one pointer answers
        // both cases, and its type is read in the error case alone.
        auto* error = qobject_cast<core::ErrorPage*>(navigator->topPage());
        EXPECT_EQ(error != nullptr, c.errorPage);
        if (c.errorPage) {
            EXPECT_EQ(error->type(), core::ErrorType::missing);
        }
        // openPage() would overwrite the pointer in the next round, so the window goes here.
        // Setting it to null keeps TearDown from deleting it a second time.
        delete window;
        window = nullptr;
        opened.clear();
    }
}

TEST_F(DashboardPageTest, AnEmptyPeriodDrawsTheGreyRingAndZeroShares) {
    SalesShareChart chart;
    chart.resize(240, chart.sizeHint().height());
    // A point straight above the centre, halfway through the thickness of the ring: the hole's
    // radius plus half of a section's.
    const QPointF onRing = chart.centre() + QPointF(0, -(SalesShareChart::kHoleRadius + SalesShareChart::kSectionRadius / 2));
    // Draws the chart anew on each call, so the same lambda reads the colour before and after the
    // amounts change.
    const auto pixelOnRing = [&] { return chart.grab().toImage().pixelColor(onRing.toPoint()); };

    // With a total of zero there is no share to work out. The model then holds one section of
    // value 100, which closes the ring, while the legend still says 0% for both.
    chart.setAmounts(0, 0);
    ASSERT_EQ(chart.model().sections.size(), 1u) << "one ring";
    EXPECT_EQ(chart.model().sections[0].value, 100);
    const QColor grey = chart.model().sections[0].color;
    EXPECT_EQ(pixelOnRing(), grey);
    EXPECT_NE(chart.grab().toImage().pixelColor(chart.centre().toPoint()), grey) << "the centre stays empty";
    EXPECT_EQ(chart.legendTexts(), (QStringList{"Cash: 0%", "Due: 0%"}));

    // 300 of 400 is 75.0% and 100 of 400 is 25.0%, with one decimal where the empty period has
    // none. Cash is section 0 and due is section 1.
    chart.setAmounts(300, 100);
    ASSERT_EQ(chart.model().sections.size(), 2u);
    EXPECT_EQ(chart.legendTexts(), (QStringList{"Cash: 75.0%", "Due: 25.0%"}));
    EXPECT_NE(pixelOnRing(), grey) << "cash is drawn from the top, in its own colour";
    EXPECT_EQ(pixelOnRing(), chart.model().sections[0].color);
    EXPECT_NE(chart.model().sections[0].color, chart.model().sections[1].color);
}

TEST_F(DashboardPageTest, TheSectionUnderThePointerGrows) {
    SalesShareChart chart;
    chart.resize(240, chart.sizeHint().height());
    chart.setAmounts(300, 100);
    chart.show();
    // The chart is shown here, unlike in the test before, because the pointer has to move over a
    // window on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // Due covers the last quarter, from nine o'clock to twelve.
    const QPoint onDue = (chart.centre() + QPointF(-(SalesShareChart::kHoleRadius + 10), -10)).toPoint();
    // The point lies 10 pixels beyond the hole to the left and 10 above the centre line, so it is
    // inside the ring and just past nine o'clock, where due begins.
    QTest::mouseMove(&chart, onDue);
    EXPECT_EQ(chart.touchedIndex(), 1);
    // The touched index changes at once but the radius grows over some time, hence the wait. Cash
    // keeps its normal radius meanwhile.
    ASSERT_TRUE(waitUntil([&] { return chart.sectionRadius(1) == SalesShareChart::kTouchedRadius; }));
    EXPECT_EQ(chart.sectionRadius(0), SalesShareChart::kSectionRadius);
    QTest::mouseMove(&chart, chart.centre().toPoint());
    // An index of -1 means that no section is touched, and the section that had grown shrinks back
    // to the normal radius.
    EXPECT_EQ(chart.touchedIndex(), -1) << "the hole is no section";
    ASSERT_TRUE(waitUntil([&] { return chart.sectionRadius(1) == SalesShareChart::kSectionRadius; }));
}

TEST_F(DashboardPageTest, TheOverviewTitleSaysTodayForASingleDay) {
    const QDate today = QDate::currentDate();
    // Midnight three days ago, the form in which the calendar hands over a chosen day. The range
    // checks after the loop compare with it.
    const QDateTime past(today.addDays(-3), QTime(0, 0));
    struct Case {
        const char* name;
        // Works the filter the way a user would; the two texts after it are what the title has to
        // read in each language once the choice is made.
        std::function<void(uikit::DateScopeFilter*)> choose;
        const char* english;
        const char* bangla;
    };
    // The title for a single day is expected to read the same in both languages, while the one for
    // a longer period is translated. The custom day has to stay the last case, because the checks
    // after the loop read the range it leaves behind.
    const std::vector<Case> cases{
        {"today", [](uikit::DateScopeFilter* f) { f->choose(0); }, "Today Sales Overview", "Today Sales Overview"},
        {"last 7 days", [](uikit::DateScopeFilter* f) { f->choose(1); }, "Total Sale Overview",
         "মোট বিক্রয়ের সংক্ষিপ্ত বিবরণ"},
        // A custom range of one past day: the picker hands both ends at midnight of that day.
        {"one past day", [&](uikit::DateScopeFilter* f) {
             f->choose(4);
             // A failed ASSERT in here leaves this lambda and not the test, so the title checks of
             // the case still run.
             ASSERT_TRUE(f->openPicker());
             auto* calendar = f->openPicker()->findChild<uikit::DateRangeCalendar*>();
             ASSERT_TRUE(calendar);
             calendar->chooseDay(past.date());
             // The first choice sets the start of the range and the second its end; the same day
             // twice gives a range of one day.
             calendar->chooseDay(past.date());
             auto* ok = f->openPicker()->findChild<QPushButton*>("calendarOk");
             ASSERT_TRUE(ok);
             QTest::mouseClick(ok, Qt::LeftButton);
         },
         "Today Sales Overview", "Today Sales Overview"},
    };
    openPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.choose(body().periodFilter());
        for (const auto& [language, expected] :
             {std::pair{uikit::Language::english, c.english}, std::pair{uikit::Language::bengali, c.bangla}}) {
            // The language changes with the page open, so this also checks that a title already on
            // screen is written again.
            uikit::setCurrentLanguage(language);
            EXPECT_EQ(body().salesOverview()->titleLabel()->text(), QString::fromUtf8(expected));
        }
        // The next case starts in English again, as its first expected text does.
        uikit::setCurrentLanguage(uikit::Language::english);
    }
    EXPECT_EQ(page->cubit().state().dateRange.from, past);
    // The calendar gives midnight for both ends. Moving the end to the close of that day is what
    // lets the range cover the day's sales.
    EXPECT_EQ(page->cubit().state().dateRange.to, uikit::endOfDay(past)) << "a custom range ends at the end of its day";
    // The first and last seconds of a date count as one day, a single minute across midnight does
    // not, and neither does the same date a year apart.
    EXPECT_TRUE(uikit::isSameDay(QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59, 59))));
    EXPECT_FALSE(uikit::isSameDay(QDateTime(today, QTime(23, 59)), QDateTime(today.addDays(1), QTime(0, 0))));
    EXPECT_FALSE(uikit::isSameDay(QDateTime(today, QTime(12, 0)), QDateTime(today.addYears(-1), QTime(12, 0))));
}

TEST_F(DashboardPageTest, EveryShortcutOpensItsListWithThePeriodOnScreen) {
    openPage();
    body().periodFilter()->choose(3);  // this month
    // Taken after the choice, because the checkers below copy this range and compare it with what
    // each click sends.
    const uikit::DateRange month = page->cubit().state().dateRange;
    ASSERT_EQ(month, uikit::pastScopeRange(uikit::OptionKey::thisMonth));
    struct Case {
        const char* name;
        // A function and not a pointer, so the widget is looked up when its case is clicked.
        std::function<QWidget*()> target;
        const char* route;
        std::function<void(const core::RouteExtras&)> check;
    };
    // Base of the checkers below: the extras must carry a DateRange under "date_time_scope" equal
    // to the month on screen. A failed ASSERT ends the checker and not the loop, so the other
    // shortcuts are still tried.
    const auto period = [month](const core::RouteExtras& e) {
        ASSERT_TRUE(e.get<uikit::DateRange>("date_time_scope"));
        EXPECT_EQ(*e.get<uikit::DateRange>("date_time_scope"), month);
    };
    // Makes a checker for the period plus a mode. The inner lambda copies what it needs, since it
    // outlives this call and runs later from the table.
    const auto mode = [period](const char* m) {
        return [period, m](const core::RouteExtras& e) {
            period(e);
            ASSERT_TRUE(e.get<QString>("mode"));
            EXPECT_EQ(*e.get<QString>("mode"), m);
        };
    };
    const auto payment = [period](parties::PaymentType type) {
        return [period, type](const core::RouteExtras& e) {
            period(e);
            ASSERT_TRUE(e.get<parties::PaymentType>("type"));
            EXPECT_EQ(*e.get<parties::PaymentType>("type"), type);
        };
    };
    // Besides the period and the type, "partyId" is expected to be sent holding std::monostate, an
    // explicit nothing, so the list is not narrowed to one party.
    const auto sale = [period](sales::SaleType type) {
        return [period, type](const core::RouteExtras& e) {
            period(e);
            ASSERT_TRUE(e.get<sales::SaleType>("type"));
            EXPECT_EQ(*e.get<sales::SaleType>("type"), type);
            EXPECT_TRUE(e.get<std::monostate>("partyId")) << "no party";
        };
    };
    // For the stock lists, which are told where the user came from. The period is not looked at
    // here.
    const auto redirect = [](const char* from) {
        return [from](const core::RouteExtras& e) {
            ASSERT_TRUE(e.get<QString>("redirect_from"));
            EXPECT_EQ(*e.get<QString>("redirect_from"), from);
        };
    };
    // Receivable, payable and reminders open with no extras at all, the period included.
    const auto none = [](const core::RouteExtras& e) { EXPECT_EQ(e.kind(), core::RouteExtras::Kind::none); };
    DashboardBody& b = body();
    // Several shortcuts share a route and differ in their extras alone: "cash_in_hand" is opened
    // by three with different modes, "total_sale_list" by three and "total_payment" by two with
    // different types, and "stock_list" by two with different origins. A mix-up between them would
    // not show in the route name.
    const std::vector<Case> cases{
        {"cash in hand", [&] { return b.cashSummary()->cashInHandCard(); }, "cash_in_hand", mode("cash")},
        {"cash in", [&] { return static_cast<QWidget*>(b.cashSummary()->cashInTile()); }, "cash_in", period},
        {"cash out", [&] { return static_cast<QWidget*>(b.cashSummary()->cashOutTile()); }, "cash_out", period},
        {"bank", [&] { return static_cast<QWidget*>(b.cashSummary()->bankCard()->bankEntry()); }, "cash_in_hand",
         mode("bank")},
        {"mobile banking", [&] { return static_cast<QWidget*>(b.cashSummary()->bankCard()->mobileEntry()); },
         "cash_in_hand", mode("mobile_banking")},
        {"receivable", [&] { return static_cast<QWidget*>(b.receivableTile()); }, "total_receivable", none},
        {"payable", [&] { return static_cast<QWidget*>(b.payableTile()); }, "total_payable", none},
        {"paid to supplier", [&] { return static_cast<QWidget*>(b.paidToSupplierTile()); }, "total_payment",
         payment(parties::PaymentType::party)},
        {"due collection", [&] { return static_cast<QWidget*>(b.dueCollectionTile()); }, "total_payment",
         payment(parties::PaymentType::received)},
        {"sales total", [&] { return b.salesOverview()->totalBand(); }, "total_sale_list", sale(sales::SaleType::all)},
        {"in cash", [&] { return static_cast<QWidget*>(b.salesOverview()->cashTile()); }, "total_sale_list",
         sale(sales::SaleType::cash)},
        {"in due", [&] { return static_cast<QWidget*>(b.salesOverview()->dueTile()); }, "total_sale_list",
         sale(sales::SaleType::due)},
        {"reminders", [&] { return static_cast<QWidget*>(b.remindersCard()->viewMoreButton()); }, "reminder_list", none},
        {"low stock", [&] { return static_cast<QWidget*>(b.lowStockCard()->viewMoreButton()); }, "stock_list",
         redirect("from_low_stock")},
        {"expiring", [&] { return static_cast<QWidget*>(b.expiringCard()->viewMoreButton()); },
         "expiring_product_list", redirect("from_expiring_products")},
        {"stock", [&] { return static_cast<QWidget*>(b.stockListCard()->viewMoreButton()); }, "stock_list",
         redirect("from_stock")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a count of one proves the click opened one route, without
        // a second one from a card around the entry.
        opened.clear();
        click(c.target());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].route, c.route);
        c.check(opened[0].extras);
    }
    // The stock card opens nothing.
    opened.clear();
    click(b.stockCard()->productEntry());
    click(b.stockCard()->valueEntry());
    EXPECT_TRUE(opened.empty());
}

TEST_F(DashboardPageTest, TheShortListsShowTheirFirstFourRowsAndTheScopeMenuReloadsTheExpiringList) {
    openPage();
    QList<stock::StockListItem> seven;
    // Seven rows, more than the lists show. Row 0 has spaces before its name, a small first
    // letter, a stock of 0.6 and no category, and it comes out as "Rice 0", "N/A" and "1":
    // trimmed, capitalised, filled in and rounded.
    for (int i = 0; i < 7; ++i) seven << stockItem(QStringLiteral("  rice %1").arg(i), i + 0.6, std::nullopt);
    queries.lowStock(seven);
    queries.stockItems(seven);
    EXPECT_EQ(body().lowStockCard()->lineCount(), 4);
    EXPECT_EQ(body().stockListCard()->lineCount(), 4);
    EXPECT_EQ(body().lowStockCard()->lineTexts(0), (QStringList{"Rice 0", "N/A", "1"}));
    QList<dashboard::TopSellingProduct> sellers;
    // Five sellers, one more than the short lists would show. A line holds the name and the
    // quantity with one decimal; the category does not appear.
    for (int i = 0; i < 5; ++i) sellers << dashboard::TopSellingProduct{QString::number(i), "soap", "Care", {}, 3.0};
    queries.topSelling(sellers);
    EXPECT_EQ(body().topSellingCard()->lineCount(), 5) << "the top sellers show whole";
    EXPECT_EQ(body().topSellingCard()->lineTexts(0), (QStringList{"Soap", "3.0"}));
    // An empty answer replaces the rows with the empty view instead of leaving the old ones on
    // screen.
    queries.topSelling({});
    EXPECT_TRUE(body().topSellingCard()->showsEmptyView());
    EXPECT_EQ(body().topSellingCard()->headerLabels().size(), 2) << "the column titles stay";

    const qint64 expiry = QDateTime(QDate::currentDate().addDays(2), QTime(0, 0)).toMSecsSinceEpoch();
    queries.expiring({{"milk powder", "Dairy", "pcs", "B-1", expiry}});
    EXPECT_EQ(body().expiringCard()->lineTexts(0),
              (QStringList{"Milk powder", "Dairy", uikit::formatEpochMillisAsDate(uikit::currentLocale(), expiry)}));
    // The device's date type changes: the expiry dates follow it.
    dateType = uikit::DateType::longDateFormat;
    ASSERT_TRUE(dateTypeChanged);
    // The new date type is set before this call, because the page reads it again from within the
    // callback. The rows already delivered are written anew without another query.
    dateTypeChanged();
    EXPECT_EQ(body().expiringCard()->lineTexts(0).at(2),
              uikit::formatEpochMillisAsDate(uikit::currentLocale(), expiry, uikit::DateType::longDateFormat));
    // Makes sure that the two formats differ for this date; if they read the same, the check above
    // would pass without any change on screen.
    EXPECT_NE(body().expiringCard()->lineTexts(0).at(2),
              uikit::formatEpochMillisAsDate(uikit::currentLocale(), expiry));

    EXPECT_EQ(queries.expiryDays, 7);
    EXPECT_EQ(body().expiringCard()->scopeMenu()->current(), uikit::OptionKey::next7Days);
    // Entry 0 is the next three days. The choice has to reach three places: the cubit's state, a
    // new query with 3 days and the menu's own current entry.
    body().expiringCard()->scopeMenu()->choose(0);
    EXPECT_EQ(page->cubit().state().expiryScope, ExpiryScope::next3Days);
    EXPECT_EQ(queries.expiryDays, 3);
    EXPECT_EQ(body().expiringCard()->scopeMenu()->current(), uikit::OptionKey::next3Days);
}

TEST_F(DashboardPageTest, TheGraphBandDrawsThePeriodsPointsAsTheyArrive) {
    openPage();
    // The page has to subscribe to the graph on opening; without a listener the deliveries below
    // would have nowhere to go.
    ASSERT_TRUE(queries.graph);
    SalesPurchaseGraphCard* graph = body().graphCard();
    ASSERT_TRUE(graph);
    EXPECT_TRUE(body().graphBand()->isAncestorOf(graph));
    // Each point gives sales, purchases and a label, and its place in the list becomes x: Monday's
    // sales land at (0, 1200) and Tuesday's purchases at (1, 950). The lines take their points
    // over some time, so the test waits for all three.
    queries.graph({{1200, 300, "Mon"}, {0, 950, "Tue"}, {400, 0, "Wed"}});
    EXPECT_TRUE(waitUntil([&] { return graph->salesSeries()->points().size() == 3; }));
    EXPECT_EQ(graph->salesSeries()->points().at(0), QPointF(0, 1200));
    EXPECT_EQ(graph->purchaseSeries()->points().at(1), QPointF(1, 950));
    // A later answer (a sale saved, or another period) replaces the lines.
    queries.graph({{80, 0, "10:00 AM"}});
    EXPECT_TRUE(waitUntil([&] { return graph->salesSeries()->points() == QList<QPointF>{QPointF(0, 80)}; }));
    ASSERT_EQ(graph->labelAxis()->categoriesLabels().size(), 1);
    EXPECT_TRUE(graph->labelAxis()->categoriesLabels().front().contains("10:00 AM"));
    // The card keeps its room in the band at the smallest window.
    window->resize(1024, 768);
    EXPECT_TRUE(waitUntil([&] { return graph->chartView()->height() > 100 && graph->width() > 800; }))
        << graph->chartView()->height() << " " << graph->width();
}

// The page over the real repositories: an owner's cash in and a reminder written by their
// repositories reach the screen's labels.
class DashboardOnTheDatabase : public cash_book_test::CashBookDatabaseTest {};

// Follows a figure the whole way, from a repository's write through the database watch and the
// cubit to the label, with nothing delivered by hand.
TEST_F(DashboardOnTheDatabase, ThePageShowsWhatTheRepositoriesWrote) {
    uikit::setCurrentLanguage(uikit::Language::english);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    ownerCashIn("oc-1", 1500, now);
    messages::ReminderRepository reminderRepository(*client);
    // Due two hours from now (2 * 3'600'000 milliseconds), so it counts as upcoming.
    messages::Reminder reminder{.id = "r-1",
                                .reminderType = messages::ReminderType::task,
                                .title = "Call the supplier",
                                .businessId = QString(cash_book_test::kBusiness),
                                .stamp = {.createdBy = QString(cash_book_test::kUser), .createdAt = now},
                                .date = now + 2 * 3'600'000};
    ASSERT_TRUE(reminderRepository.insertReminder(reminder));

    // The repositories are declared before the window, so they are destroyed after it and outlast
    // the page that watches them.
    dashboard::DashboardFigureRepository dashboardFigures(*client);
    stock::StockListRepository stockList(*client);
    cash::CashFigureRepository figures(*client);
    auto queries =
        std::make_unique<RepositoryDashboardQueries>(figures, dashboardFigures, stockList, reminderRepository);
    // The cubit takes its reference before the pointer is moved into the page. The move hands over
    // ownership and leaves the object where it is, so the reference stays good; after the move the
    // local pointer is null.
    auto cubit = std::make_unique<DashboardCubit>(QString(cash_book_test::kBusiness), *queries);
    std::vector<Opened> opened;
    DashboardActions actions;
    actions.open = [&](const QString& route, const core::RouteExtras& extras) { opened.push_back({route, extras}); };
    actions.roles = &testing_support::playedRouteRoles();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* page = new DashboardPage(std::move(queries), std::move(cubit), std::move(actions), &window);
    column->addWidget(page);
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    DashboardBody& body = *page->body();
    const QString amount = QString::fromUtf8("৳ 1,500");
    // The answer comes through the event loop some time after the page has opened, so each label
    // is waited for, and a failure prints the text that stood there instead.
    EXPECT_TRUE(waitUntil([&] { return body.cashSummary()->cashInHandValue()->text() == amount; }))
        << body.cashSummary()->cashInHandValue()->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return body.cashSummary()->cashInTile()->valueLabel()->text() == amount; }))
        << body.cashSummary()->cashInTile()->valueLabel()->text().toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return body.remindersCard()->lineCount() == 1 && body.remindersCard()->lineTexts(0).at(1) == "Call the supplier";
    }));
    // A second cash in moves the figure again, without a reload.
    ownerCashIn("oc-2", 250, now);
    // 1,500 + 250 = 1,750: the page's watch has to fire again for a write made after it opened.
    EXPECT_TRUE(waitUntil([&] { return body.cashSummary()->cashInHandValue()->text() == QString::fromUtf8("৳ 1,750"); }));
    QTest::mouseClick(body.cashSummary()->cashInHandCard(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].route, "cash_in_hand");
    // Ends the page and its watches while the repositories and the list of opened routes still
    // exist. Qt takes a deleted child off its parent, so the window does not delete it again.
    delete page;
}

TEST_F(DashboardPageTest, Screenshots) {
    uikit::applyAppTheme(*qApp);  // as main() dresses the application
    // Two sizes by two languages make four rounds with two pictures each, one of the window and
    // one of the whole scrolling content.
    for (const auto& [size, sizeName] : {std::pair{QSize(1024, 768), "1024"}, std::pair{QSize(1366, 768), "1366"}}) {
        for (const auto& [language, suffix] :
             {std::pair{uikit::Language::english, "en"}, std::pair{uikit::Language::bengali, "bn"}}) {
            // Set before the page is built, so that its texts are made in this language from the
            // start.
            uikit::setCurrentLanguage(language);
            openPage(size);
            cash::CashInHandSummary flow;
            flow.totalCashIn = 48250;
            flow.totalCashOut = 12600.5;
            flow.totalSaleInCash = 30000;
            flow.totalSaleInDue = 10000;
            flow.totalPartyPayment = 5200;
            flow.totalPaymentReceive = 3100;
            queries.cashFlow(flow);
            queries.cashInHand(125400.75);
            // The negative receivable belongs to the picture as well: the tile shows 18,250
            // without its sign.
            queries.receivablePayable({-18250, 9400});
            queries.bank({2, 250000, 1, 12500});
            queries.stockTotals({1284.5, 845200});
            // Six items against the four rows a stock card shows, so the pictures have both cards
            // full.
            QList<stock::StockListItem> items;
            for (const char* name : {"Basmati rice 5 kg", "Mustard oil 1 litre", "Red lentils", "Sugar", "Salt", "Tea"})
                items << stockItem(QString::fromLatin1(name), 3);
            queries.lowStock(items);
            queries.stockItems(items);
            queries.topSelling({{"p-1", "Basmati rice 5 kg", "Grocery", {}, 42.0}, {"p-2", "Sugar", "Grocery", {}, 17.5}});
            queries.expiring({{"Milk powder", "Dairy", "pcs", "B-1", QDateTime::currentMSecsSinceEpoch() + 86'400'000}});
            queries.graph({{18500, 6200, "Mon"}, {22400, 0, "Tue"}, {9800, 15100, "Wed"}, {30000, 4100, "Thu"},
                           {12750, 8800, "Fri"}, {26100, 2300, "Sat"}, {0, 0, "Sun"}});
            // The title has more than forty characters, so the picture shows the cut too: it stops
            // at "Collect the dues of the corner shop befo".
            queries.reminders({{.id = "r-1",
                                .reminderType = messages::ReminderType::payment,
                                .title = "Collect the dues of the corner shop before the end of the week",
                                .businessId = "b-1",
                                .stamp = {.createdBy = "u-1"},
                                .date = QDateTime::currentMSecsSinceEpoch() + 3'600'000}});
            const QString name = QStringLiteral("dashboard_%1_%2").arg(sizeName, suffix);
            QTest::qWait(20);  // the layouts of the new rows settle
            // The graph's lines have drawn in to the last point: the last day's sales spot is blue.
            EXPECT_TRUE(waitUntil([&] {
                SalesPurchaseGraphCard* graph = body().graphCard();
                QChart* chart = graph->chartView()->chart();
                // Index 5 with 26100 is Saturday, the sixth of the seven points; Sunday's lie at
                // zero. The spot goes from the chart's coordinates to the scene and from there to
                // a pixel of the view, and the view is drawn again on each try until that pixel
                // has the colour of the sales line.
                const QPointF spot = chart->mapToPosition(QPointF(5, 26100), graph->salesSeries());
                const QPoint inView = graph->chartView()->mapFromScene(chart->mapToScene(spot));
                return graph->chartView()->grab().toImage().pixelColor(inView) == uikit::colors::graphSales;
            })) << name.toStdString();
            QTest::qWait(200);  // and the last stretch, for the picture
            // The expiring card's one line fits: its own scroll bar goes once the layout has settled.
            auto* expiringScroll = body().expiringCard()->findChild<QScrollArea*>("listCardScroll");
            ASSERT_TRUE(expiringScroll);
            EXPECT_TRUE(waitUntil([&] { return !expiringScroll->verticalScrollBar()->isVisible(); })) << name.toStdString();
            // The title of the expiry date column is not cut either (it may take two lines).
            auto* expiryTitle = qobject_cast<ClippedLabel*>(body().expiringCard()->headerLabels().at(2));
            ASSERT_TRUE(expiryTitle);
            // A clipped label reports the lines it really draws. Joined with spaces they have to
            // give the full text again, so a shortened title fails here.
            EXPECT_EQ(expiryTitle->shownLines().join(' '), expiryTitle->text()) << name.toStdString();
            // The bank entries' titles with their counts show whole, on two lines when they must.
            for (FigureEntry* entry : {body().cashSummary()->bankCard()->bankEntry(), body().cashSummary()->bankCard()->mobileEntry()}) {
                auto* title = qobject_cast<ClippedLabel*>(entry->titleLabel());
                ASSERT_TRUE(title);
                // simplified() turns any run of white space into one space, so a line break in the
                // title compares equal to the space put in by the join.
                EXPECT_EQ(title->shownLines().join(' ').simplified(), title->text().simplified()) << name.toStdString();
            }
            // Dates, times, types and numbers are never cut, however narrow their column.
            for (QLabel* cell : {body().expiringCard()->lineLabels(0).at(2), body().remindersCard()->lineLabels(0).at(0),
                                 body().remindersCard()->lineLabels(0).at(2), body().remindersCard()->lineLabels(0).at(3),
                                 body().topSellingCard()->lineLabels(0).at(1)}) {
                auto* clipped = qobject_cast<ClippedLabel*>(cell);
                ASSERT_TRUE(clipped);
                // Stricter than for the titles: the cell has to show its text on a single line, so
                // wrapping fails as well as cutting.
                EXPECT_EQ(clipped->shownLines(), QStringList{cell->text()}) << name.toStdString();
            }
            const QString path = testing_support::testOutputDir("dashboard") + "/" + name + ".png";
            ASSERT_TRUE(window->grab().save(path)) << path.toStdString();
            // The whole scrolling list, the lists grid under the fold included.
            ASSERT_TRUE(body().widget()->grab().save(testing_support::testOutputDir("dashboard") + "/" + name + "_full.png"));
            if (language == uikit::Language::bengali) {
                // Looks for English words left on the Bengali page. The list holds words that may
                // stay: those of the delivered products and the reminder, and a few texts accepted
                // in English. "befo" is there because the cut at forty characters splits "before".
                // New sample data in English needs its words added here.
                const QStringList left = testing_support::englishLeftovers(
                    window, {"Basmati", "rice", "kg", "Mustard", "oil", "litre", "Red", "lentils", "Sugar", "Salt",
                             "Tea", "Grocery", "Milk", "powder", "Dairy", "Collect", "the", "dues", "of", "corner",
                             "shop", "before", "befo", "end", "week", "AM", "PM", "Payment", "Today", "Sales", "Overview", "Currently",
                             "have", "no", "records"});
                EXPECT_TRUE(left.isEmpty()) << name.toStdString() << ": " << left.join(" | ").toStdString();
            }
            // Frees the pointer for the next round's openPage(), and after the last round leaves
            // nothing for TearDown to delete.
            delete window;
            window = nullptr;
        }
    }
}

}  // namespace
