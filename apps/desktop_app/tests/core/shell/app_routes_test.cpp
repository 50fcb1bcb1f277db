/*
 * Checks the complete route table the application builds from its services. Pages whose services
 * are present replace their placeholders, the others keep the "not available" page, and the number
 * of routes stays that of routeTable(). overrideRoute is then tried on a copy of the table.
 */
#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"
#include "core/navigation/route_table.h"
#include "core/shell/app_routes.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace core;

TEST(AppRoutes, BuiltPagesReplaceTheirPlaceholdersAndKeepTheWindowKind) {
    DependencyBundle bundle;  // no services: only pages that need none are put in place
    Providers providers;
    const RouteTable table = applicationRoutes(bundle, providers, [] { return RouteSession{}; });
    EXPECT_EQ(table.size(), routeTable().size()) << "no route added or lost";

    Navigator nav(Navigator::Options{table, [] { return QStringLiteral("b-1"); }, {}, {}});
    nav.go("help_and_support");
    EXPECT_EQ(nav.topName(), "help_and_support");
    EXPECT_FALSE(qobject_cast<NotAvailablePage*>(nav.topPage())) << "the help page is built";
    nav.go("data_backup");
    EXPECT_TRUE(qobject_cast<NotAvailablePage*>(nav.topPage())) << "needs services the bundle lacks";

    // overrideRoute changes the table it is given, and table is const.
    RouteTable copy = table;
    // An undeclared name is refused, not added.
    EXPECT_FALSE(overrideRoute(copy, RouteEntry{"no_such_route", WindowKind::frame, {}}));
    const RouteEntry* signIn = findRoute(copy, QStringLiteral("sign_in"));
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(overrideRoute(copy, RouteEntry{"sign_in", WindowKind::frame,
                                               [](RouteContext&, const RouteExtras&) { return new QLabel("x"); }}));
    // The new entry asked for a frame, but the override leaves the declared window kind in place:
    // sign-in still fills the window.
    EXPECT_EQ(findRoute(copy, QStringLiteral("sign_in"))->window, WindowKind::fullWindow);
}
