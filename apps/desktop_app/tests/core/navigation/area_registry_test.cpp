/*
 * Checks how page builders get attached to declared routes. A small route table goes into an
 * AreaRegistry, beginArea opens one area, and attach pairs a typed handle and its parser with a
 * builder. Refused calls return false and leave a message in problems(). The finished table then
 * drives a Navigator, which shows the page that each route really opens. The last test looks at
 * the application's own table instead.
 */
#include "core/navigation/area_registry.h"
#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"
#include "core/navigation/route_table.h"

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
    CountArgs args{in.required<int>("count")};
    // finish settles the outcome, so the read of "count" has to come before it. With count 3 the
    // builder gets args.count == 3; with the text "three" the navigator shows the error page
    // instead.
    return in.finish(args);
}

// Two declared routes of an area "shop", one of an area that never registers, one of navigation.
RouteTable declaredShopRoutes() {
    RouteTable table{declaredRoute("shelf", WindowKind::frame), declaredRoute("counter", WindowKind::frame),
                     declaredRoute("ledger", WindowKind::frame), declaredRoute("navigation_own", WindowKind::frame)};
    setArea(table, 0, QStringLiteral("shop"));
    // Entries 2 and 3 are set by index, so the order of the list above matters: 2 is "ledger" and
    // 3 is "navigation_own". These lines come after setArea so that their areas are the ones that
    // stay.
    table[2].area = QStringLiteral("books");
    table[3].area.clear();
    return table;
}

// Returns QWidget* rather than QLabel*, so the lambdas that call it have QWidget* as their deduced
// return type.
QWidget* label(const QString& text) { return new QLabel(text); }

}  // namespace

TEST(AreaRegistry, AttachedPagesGetTheirParsedArgumentsAndRefusedExtrasShowTheErrorPage) {
    Providers repositories;
    AreaRegistry registry(declaredShopRoutes(), {}, repositories);
    registry.beginArea("shop");
    const auto shelf = routeHandle<CountArgs>("shelf", parseCount);
    const auto counter = routeHandle<NoArgs>("counter", parseNoExtras);
    EXPECT_TRUE(registry.attach<CountArgs>(
        shelf, [](RouteContext&, const CountArgs& args) { return label(QString::number(args.count)); }));
    EXPECT_TRUE(registry.attach<NoArgs>(
        counter, [](RouteContext&, const NoArgs&) { return label("counter"); }, PageKeyRule::uniquePerNavigation));
    // Both "shop" routes have a builder by now. "ledger" has none, but its area was never begun,
    // so the list stays empty.
    EXPECT_TRUE(registry.problems().isEmpty()) << registry.problems().join('\n').toStdString();
    EXPECT_EQ(registry.routes().size(), 4) << "attaching adds no route";
    // The key rule passed to attach ends up in the route's table entry, where the navigator can
    // find it.
    EXPECT_EQ(findRoute(registry.routes(), QStringLiteral("counter"))->keyRule, PageKeyRule::uniquePerNavigation);

    // The navigator is made after the attaches, so the table it is given already holds the
    // builders.
    Navigator nav(Navigator::Options{registry.routes(), [] { return QStringLiteral("b-1"); }, {}, {}});
    nav.go("shelf", RouteExtras::map({{"count", 3}}));
    auto* page = qobject_cast<QLabel*>(nav.topPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->text(), "3");
    nav.go("shelf", RouteExtras::map({{"count", QString("three")}}));
    EXPECT_TRUE(qobject_cast<ErrorPage*>(nav.topPage())) << "a count of the wrong kind";
    nav.go("ledger");
    EXPECT_TRUE(qobject_cast<NotAvailablePage*>(nav.topPage())) << "its area has not registered";
}

TEST(AreaRegistry, AMisspeltNameASecondBuilderAndARouteLeftWithoutOneAreProblems) {
    Providers repositories;
    AreaRegistry registry(declaredShopRoutes(), {}, repositories);
    registry.beginArea("shop");
    const auto misspelt = routeHandle<NoArgs>("shelff", parseNoExtras);
    // The handle itself can be made for an undeclared name; the mistake only shows when attach
    // looks for the route.
    EXPECT_FALSE(registry.attach<NoArgs>(misspelt, [](RouteContext&, const NoArgs&) { return label("x"); }));
    const auto counter = routeHandle<NoArgs>("counter", parseNoExtras);
    EXPECT_TRUE(registry.attach<NoArgs>(counter, [](RouteContext&, const NoArgs&) { return label("1"); }));
    EXPECT_FALSE(registry.attach<NoArgs>(counter, [](RouteContext&, const NoArgs&) { return label("2"); }));
    // A repeated beginArea reports through problems() instead of a return value.
    registry.beginArea("shop");
    // The comparison is exact, order included: the three refused calls come first, in call order,
    // then the route without a builder. "shelf" is that route because its only attach went to
    // "shelff".
    EXPECT_EQ(
        registry.problems(),
        (QStringList{"No declared route \"shelff\" to attach a page to.", "Route \"counter\" has a builder already.",
                     "Area \"shop\" registered twice.", "Route \"shelf\" of area \"shop\" has no builder."}))
        << "\"ledger\" (an area not registered) and \"navigation_own\" (no area) are no problem";
}

TEST(AreaRegistry, EveryDeclaredRouteNamesItsArea) {
    // Core's own list: the areas that attach pages, and the error page that navigation serves.
    const QSet<QString> areas{"accounts",        "settings",  "core",  "reports", "printing", "messages", "cash",
                              "products",        "catalogue", "stock", "sales",   "returns",  "parties",  "purchases",
                              "purchase_orders", "expenses", "product_entry", "party_screens", "product_screens",
                              "product_excel_import", "product_bulk_updates", "labels",
                              "notes", "reminders", "sms_templates", "report_screens", "dashboard"};
    for (const RouteEntry& entry : routeTable()) {
        // The only route allowed an empty area. A route of a new area fails the check below until
        // the area's name is added to the set.
        if (entry.name == QLatin1String("error_page")) {
            EXPECT_TRUE(entry.area.isEmpty());
            continue;
        }
        EXPECT_TRUE(areas.contains(entry.area)) << qPrintable(entry.name) << " " << qPrintable(entry.area);
    }
}
