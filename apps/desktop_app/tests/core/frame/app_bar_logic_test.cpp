/*
 * Checks how the app bar words its title and how the quick-entry and profile-menu actions move
 * through the navigator. The title tests run tables of locations through appBarTitle, which gets
 * only the URL, and shownAppBarTitle, which also gets the route table and depends on the current
 * uikit language. The navigation tests drive a real Navigator over placeholder label pages and
 * judge the outcome by the top page, the frame depth and whether going back is possible.
 */
#include "core/frame/app_bar_logic.h"
#include "core/navigation/navigator.h"
#include "testing/declared_routes.h"

#include "uikit/l10n.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace core;

// The query takes no part in the title: /party_entry?redirect_from=from_customer gives "Party
// Entry". The root path has no segment to derive from, so its title is empty.
TEST(AppBarTitle, FromTheLastPathSegment) {
    const struct {
        const char* location;
        const char* title;
    } cases[] = {
        {"/sale_list", "Sale List"},
        {"/stock_adjustment_history", "Stock Adjustment History"},
        {"/dashboard", "Dashboard"},
        {"/party_entry?redirect_from=from_customer", "Party Entry"},
        {"/", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(appBarTitle(QUrl(c.location)), c.title) << c.location;
}

TEST(AppBarTitle, ShowsTheTitleTheRoutesAreaDeclaresElseTheDerivedOne) {
    const RouteTable routes = testing_support::declaredRoutes();
    const struct {
        const char* location;
        const char* english;
        // Where this repeats the English text, the row expects the derived title in both
        // languages, as for /no_such_route.
        const char* bangla;
    } cases[] = {
        {"/pay_mode_list", "Pay Mode List", "পেমেন্ট মোড তালিকা"},
        {"/settings/setting_details?section=1", "Setting Details", "সেটিং বিস্তারিত"},
        {"/additional_charge_list", "Additional Charge List", "অতিরিক্ত চার্জের তালিকা"},
        {"/product_brand_list", "Product Brand List", "ব্র্যান্ড তালিকা"},
        {"/units/unit_details", "Unit Details", "ইউনিটের বিস্তারিত"},
        {"/stock_details?productId=p1", "Stock Details", "স্টকের বিস্তারিত"},
        {"/party_payment?type=received", "Party Payment", "পার্টি পেমেন্ট"},
        {"/sale_return_list", "Sale Return List", "বিক্রয় ফেরত তালিকা"},
        {"/other_expense_entry", "Other Expense Entry", "অন্যান্য খরচ এন্ট্রি"},
        {"/installment", "Installment", "কিস্তি"},
        {"/user_management", "User Management", "ব্যবহারকারী ব্যবস্থাপনা"},
        {"/total_payable", "Total Payable", "মোট দিতে হবে"},
        {"/reports?id=m1", "Reports", "প্রতিবেদন"},
        {"/cash_counter_list", "Cash Counter List", "ক্যাশ কাউন্টার"},
        {"/print_invoice", "Print Invoice", "ইনভয়েস প্রিন্ট"},
        {"/stock_adjustment_history", "Stock Adjustment History",
         "Stock Adjustment History"},                                  // declared without a title
        {"/error_page", "Error Page", "ত্রুটি"},                         // navigation's own
        {"/help_and_support", "Help And Support", "সাহায্য ও সহায়তা"},  // core's screens
        {"/no_such_route", "No Such Route", "No Such Route"},
    };
    for (const auto& c : cases) {
        uikit::setCurrentLanguage(uikit::Language::english);
        EXPECT_EQ(shownAppBarTitle(QUrl(c.location), routes), c.english) << c.location;
        uikit::setCurrentLanguage(uikit::Language::bengali);
        EXPECT_EQ(shownAppBarTitle(QUrl(c.location), routes), QString::fromUtf8(c.bangla)) << c.location;
    }
    // A failed EXPECT_EQ does not leave the test, so this line is reached even when a row fails;
    // without it, later tests in the same process would start in Bengali.
    uikit::setCurrentLanguage(uikit::Language::english);
}

namespace {
Navigator::Options frameRoutes() {
    Navigator::Options options;
    // The builder captures the pointer by value, and it points at a string literal, so it stays
    // valid after the loop and this function end. Each build makes a new label.
    for (const char* name : {"dashboard", "sale_entry", "purchase_entry", "user_profile", "business_profile"})
        options.routes << RouteEntry{name, WindowKind::frame,
                                     [name](RouteContext&, const RouteExtras&) { return new QLabel(name); }};
    options.currentBusinessId = [] { return QStringLiteral("b-1"); };
    return options;
}
}  // namespace

TEST(QuickEntryRoute, ReplacesTheTopUnlessItIsAlreadyShown) {
    Navigator nav(frameRoutes());
    nav.go("dashboard");
    openQuickEntryRoute(nav, "sale_entry");
    EXPECT_EQ(nav.topName(), "sale_entry");
    EXPECT_FALSE(nav.canPop()) << "going back does not return to the dashboard";
    // The pointer is kept because the name alone would also match a newly built sale_entry page.
    QWidget* page = nav.topPage();
    openQuickEntryRoute(nav, "sale_entry");
    EXPECT_EQ(nav.topPage(), page) << "already on top: nothing happens";
}

TEST(ProfileMenuRoute, PopsAProfilePageBeforePushing) {
    RouteRoles roles;
    roles.claim(RouteRole::userProfile, "user_profile");
    roles.claim(RouteRole::businessProfile, "business_profile");
    Navigator nav(frameRoutes());
    nav.go("dashboard");
    openProfileMenuRoute(nav, "user_profile", roles);
    EXPECT_EQ(nav.frameDepth(), 2);
    EXPECT_TRUE(nav.canPop());
    openProfileMenuRoute(nav, "business_profile", roles);
    EXPECT_EQ(nav.topName(), "business_profile");
    EXPECT_EQ(nav.frameDepth(), 2) << "the user profile was popped first";
    openProfileMenuRoute(nav, "business_profile", roles);
    EXPECT_EQ(nav.frameDepth(), 2);
    // A single pop reaching the dashboard shows no other profile page was left underneath; had all
    // three openings only pushed, the depth would be 4.
    nav.pop();
    EXPECT_EQ(nav.topName(), "dashboard");
}
