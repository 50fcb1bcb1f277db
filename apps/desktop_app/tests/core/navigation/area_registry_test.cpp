/*
 * Checks how an AreaRegistry joins declared routes with the page builders attached to them, and
 * what it reports when the two do not match. Two made-up areas are used, "shop" with three routes
 * and "books" with one; beginArea() declares an area's routes and makes it the one that later
 * attach() calls are judged against. The tests read problems() and routes(), or give the routes to
 * a Navigator and look at which kind of page ends up on top. Attaching therefore comes after
 * beginArea() and before the routes are handed over. The last test looks at the application's own
 * declared routes instead.
 */
#include "core/navigation/area_registry.h"
#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"
#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace core;

namespace {

struct CountArgs {
    int count = 0;
};

// "map required; count: a whole number, required".
Parsed<CountArgs> parseCount(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    // A value of the wrong kind does not end the parse here; finish() decides between arguments
    // and a refusal, so it has to come last. A count of 3 gives CountArgs{3}, the text "three" is
    // refused.
    CountArgs args{in.required<int>("count")};
    return in.finish(args);
}

// A handle ties a route name to its argument type and parser. Declaring and attaching use the same
// handle, so a page receives the type its route was declared with.
const auto shelf = routeHandle<CountArgs>("shelf", parseCount);
const auto counter = routeHandle<NoArgs>("counter", parseNoExtras);
const auto ledger = routeHandle<NoArgs>("ledger", parseNoExtras);

// The routes of an area "shop": two with titles, one left without.
AreaRoutes shopRoutes() {
    // The order matters to the tests: routes without a builder are reported in the order they are
    // declared here.
    return {QStringLiteral("shop"),
            {declareRoute(shelf, WindowKind::frame, uikit::Tx{"Shelf", "তাক"}),
             declareRoute(counter, WindowKind::frame, uikit::Tx{"Counter", "কাউন্টার"}),
             declareRoute(routeHandle<NoArgs>("shop_notes", parseNoExtras), WindowKind::frame)}};
}
// An area "books" with one route.
AreaRoutes booksRoutes() { return {QStringLiteral("books"), {declareRoute(ledger, WindowKind::frame)}}; }

// The text shows which builder ran, or which argument it received.
QWidget* label(const QString& text) { return new QLabel(text); }

}  // namespace

TEST(AreaRegistry, AttachedPagesGetTheirParsedArgumentsAndRefusedExtrasShowTheErrorPage) {
    Providers repositories;
    AreaRegistry registry({}, repositories);
    // Books is begun first so that shop is the current area when the pages are attached below.
    registry.beginArea(booksRoutes());
    registry.beginArea(shopRoutes());
    // This handle is made anew, not taken from the declaration, and is still accepted: routes are
    // matched by name.
    EXPECT_TRUE(registry.attach<NoArgs>(routeHandle<NoArgs>("shop_notes", parseNoExtras),
                                        [](RouteContext&, const NoArgs&) { return label("notes"); }));
    EXPECT_TRUE(registry.attach<CountArgs>(
        shelf, [](RouteContext&, const CountArgs& args) { return label(QString::number(args.count)); }));
    EXPECT_TRUE(registry.attach<NoArgs>(
        counter, [](RouteContext&, const NoArgs&) { return label("counter"); }, PageKeyRule::uniquePerNavigation));
    EXPECT_EQ(registry.problems(), QStringList{"Route \"ledger\" of area \"books\" has no builder."});
    // One error page, one route of books and three of shop make five.
    EXPECT_EQ(registry.routes().size(), 5) << "navigation's error page and the four declared; attaching adds none";
    EXPECT_EQ(findRoute(registry.routes(), QStringLiteral("shelf"))->area, "shop");
    EXPECT_EQ(findRoute(registry.routes(), QStringLiteral("error_page"))->area, "") << "navigation's own";
    EXPECT_EQ(findRoute(registry.routes(), QStringLiteral("counter"))->keyRule, PageKeyRule::uniquePerNavigation);

    Navigator nav(Navigator::Options{registry.routes(), [] { return QStringLiteral("b-1"); }, {}, {}});
    nav.go("shelf", RouteExtras::map({{"count", 3}}));
    auto* page = qobject_cast<QLabel*>(nav.topPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->text(), "3");
    nav.go("shelf", RouteExtras::map({{"count", QString("three")}}));
    EXPECT_TRUE(qobject_cast<ErrorPage*>(nav.topPage())) << "a count of the wrong kind";
    // Nothing was attached to ledger, yet its route is in the table, so the navigator finds it and
    // shows the placeholder, not the error page.
    nav.go("ledger");
    EXPECT_TRUE(qobject_cast<NotAvailablePage*>(nav.topPage())) << "its area attached no page";
}

// Until its area attaches a page, a declared route reads its extras with the declared parser:
// refused extras show the error page, the others the "not available yet" page.
TEST(AreaRegistry, ADeclaredRouteWithoutItsPageStillReadsItsExtras) {
    Providers repositories;
    AreaRegistry registry({}, repositories);
    registry.beginArea(shopRoutes());
    Navigator nav(Navigator::Options{registry.routes(), [] { return QStringLiteral("b-1"); }, {}, {}});
    // No page is attached in this test, so a refusal here can only come from the parser given at
    // declaration.
    nav.go("shelf", RouteExtras::map({{"count", QString("three")}}));
    EXPECT_TRUE(qobject_cast<ErrorPage*>(nav.topPage()));
    nav.go("shelf", RouteExtras::map({{"count", 3}}));
    auto* waiting = qobject_cast<NotAvailablePage*>(nav.topPage());
    ASSERT_TRUE(waiting);
    // The placeholder knows which route it stands in for.
    EXPECT_EQ(waiting->routeName(), "shelf");
}

// An area attaches pages to its own routes only: a route another area declares, one navigation
// serves itself, or any route before an area began is refused, and the route keeps its page.
TEST(AreaRegistry, AnAttachToARouteOfAnotherAreaIsRefused) {
    Providers repositories;
    AreaRegistry registry({}, repositories);
    // With no area begun the name is not in the table at all, so the message speaks of an
    // undeclared route, not of a foreign one.
    EXPECT_FALSE(registry.attach<NoArgs>(ledger, [](RouteContext&, const NoArgs&) { return label("early"); }))
        << "no area has begun";
    registry.beginArea(booksRoutes());
    registry.beginArea(shopRoutes());
    EXPECT_FALSE(registry.attach<NoArgs>(ledger, [](RouteContext&, const NoArgs&) { return label("foreign"); }));
    // The error page's route has an empty area name, which is why the message expected below ends
    // in a route of "".
    EXPECT_FALSE(registry.attach<NoArgs>(routeHandle<NoArgs>("error_page", parseNoExtras),
                                         [](RouteContext&, const NoArgs&) { return label("foreign"); }));
    // Repeats a name that shop holds, with another window kind, to show that the later declaration
    // changes nothing.
    registry.beginArea(AreaRoutes{QStringLiteral("late"), {declareRoute(shelf, WindowKind::fullWindow)}});
    // The whole list is compared, so order counts: first the refusals in the order of the calls,
    // then the routes without a builder in the order of declaration. The rejected shelf of "late"
    // does not appear a second time among the latter.
    EXPECT_EQ(registry.problems(),
              (QStringList{"No declared route \"ledger\" to attach a page to.",
                           "Area \"shop\" may not attach a page to \"ledger\", a route of \"books\".",
                           "Area \"shop\" may not attach a page to \"error_page\", a route of \"\".",
                           "Route \"shelf\" of area \"late\" is declared by \"shop\" already.",
                           "Route \"ledger\" of area \"books\" has no builder.",
                           "Route \"shelf\" of area \"shop\" has no builder.",
                           "Route \"counter\" of area \"shop\" has no builder.",
                           "Route \"shop_notes\" of area \"shop\" has no builder."}));
    EXPECT_EQ(findRoute(registry.routes(), QStringLiteral("shelf"))->window, WindowKind::frame)
        << "the first declaration stays";
    Navigator nav(Navigator::Options{registry.routes(), [] { return QStringLiteral("b-1"); }, {}, {}});
    // The refused builder would have shown a label reading "foreign"; the placeholder proves it
    // was not kept.
    nav.go("ledger");
    EXPECT_TRUE(qobject_cast<NotAvailablePage*>(nav.topPage())) << "the refused page is not put in";
}

TEST(AreaRegistry, AMisspeltNameASecondBuilderAndARouteLeftWithoutOneAreProblems) {
    Providers repositories;
    AreaRegistry registry({}, repositories);
    registry.beginArea(booksRoutes());
    registry.beginArea(shopRoutes());
    EXPECT_TRUE(registry.attach<NoArgs>(routeHandle<NoArgs>("shop_notes", parseNoExtras),
                                        [](RouteContext&, const NoArgs&) { return label("notes"); }));
    const auto misspelt = routeHandle<NoArgs>("shelff", parseNoExtras);
    // The refused name is reported as it was written, so the slip can be seen in the message. The
    // real shelf stays without a builder and is listed too.
    EXPECT_FALSE(registry.attach<NoArgs>(misspelt, [](RouteContext&, const NoArgs&) { return label("x"); }));
    EXPECT_TRUE(registry.attach<NoArgs>(counter, [](RouteContext&, const NoArgs&) { return label("1"); }));
    // The first builder is kept and the second is turned away, which leaves counter with one page
    // and one reported problem.
    EXPECT_FALSE(registry.attach<NoArgs>(counter, [](RouteContext&, const NoArgs&) { return label("2"); }));
    // Starting shop again keeps the builders it already has: counter and shop_notes are not among
    // the routes reported below as having none.
    registry.beginArea(shopRoutes());
    EXPECT_EQ(registry.routes().size(), 5) << "a second start of an area declares nothing";
    EXPECT_EQ(
        registry.problems(),
        (QStringList{"No declared route \"shelff\" to attach a page to.", "Route \"counter\" has a builder already.",
                     "Area \"shop\" registered twice.", "Route \"ledger\" of area \"books\" has no builder.",
                     "Route \"shelf\" of area \"shop\" has no builder."}))
        << "\"error_page\" (navigation's own) is no problem";
}

TEST(AreaRegistry, EveryDeclaredRouteNamesItsArea) {
    // The areas that declare routes and attach their pages, and the error page that navigation serves.
    const QSet<QString> areas{"accounts",        "settings",  "core",  "reports", "printing", "messages", "cash",
                              "products",        "catalogue", "stock", "sales",   "returns",  "parties",  "purchases",
                              "purchase_orders", "expenses", "product_entry", "party_screens", "product_screens",
                              "product_excel_import", "product_bulk_updates", "labels",
                              "notes", "reminders", "sms_templates", "report_screens", "dashboard"};
    // The check runs one way only: a route naming an area outside the set fails, while an area in
    // the set that declares no route goes unnoticed. A new area has to be added to the set.
    for (const RouteEntry& entry : testing_support::declaredRoutes()) {
        if (entry.name == QLatin1String("error_page")) {
            EXPECT_TRUE(entry.area.isEmpty());
            continue;
        }
        EXPECT_TRUE(areas.contains(entry.area)) << qPrintable(entry.name) << " " << qPrintable(entry.area);
    }
}
