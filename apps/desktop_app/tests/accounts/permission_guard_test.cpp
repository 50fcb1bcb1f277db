// Menu permissions: a role without a menu's permission neither sees nor opens it, whatever
// permission the route is handed; and the guard that answers a refused action.
#include "business_user_fixture.h"

#include "accounts/ui/business_list_routes.h"
#include "core/navigation/navigator.h"
#include "core/navigation/permission_guard.h"
#include "uikit/dialogs.h"

#include <QLabel>

using namespace accounts;
using namespace accounts_test;
using core::MenuPermission;

namespace {

// Stores menu permissions for two roles and asks the route check about them as different users.
// The tests set viewer, hand a route some permission in its extras, and expect the stored row of
// the viewer's role to decide and to replace the handed value. The same source serves direct calls
// of the check and a Navigator whose guard runs before a screen is built. The guard slot test at
// the end uses none of this data.
class RoutePermissions : public ManagementWorld {
protected:
    void SetUp() override {
        ManagementWorld::SetUp();
        auto sql = [this](const QString& s) { db->customStatement(s); };
        sql("INSERT INTO roles (id, name, is_default, auth_level) VALUES ('r_owner', 'owner_role', 0, 4), "
            "('r_staff', 'staff_role', 1, 2)");
        sql("INSERT INTO menu_groups (id, name, content_key, serial_no) VALUES ('g', 'Settings', 'settings', 1)");
        // Sales has no route of its own, so sale_details leads to it through the menu id in the
        // handed permission. Received and Paid share total_payment, and the staff may read the
        // first but not the second.
        sql("INSERT INTO menus (id, name, content_key, is_menu, route, is_parent, parent_id, group_id, serial_no) "
            "VALUES "
            "('m_users', 'Users', 'user_management', 1, 'user_management', 0, NULL, 'g', 1), "
            "('m_sales', 'Sales', 'sales', 1, NULL, 0, NULL, 'g', 2), "
            "('m_dash', 'Dashboard', 'dashboard', 1, 'dashboard', 0, NULL, 'g', 3), "
            "('m_in', 'Received', 'payment_receive', 1, 'total_payment', 0, NULL, 'g', 4), "
            "('m_out', 'Paid', 'party_payment', 1, 'total_payment', 0, NULL, 'g', 5)");
        // The staff may read sales but not change them, and may not see user management; the owner's
        // rows sit in the same table and must not count for the staff.
        sql("INSERT INTO menu_permissions (id, name, is_read, is_write, is_delete, is_print, role_id, menu_id) VALUES "
            "('p1', 'Users', 0, 0, 0, 0, 'r_staff', 'm_users'), "
            "('p2', 'Sales', 1, 0, 0, 1, 'r_staff', 'm_sales'), "
            "('p3', 'Dashboard', 1, 0, 0, 0, 'r_staff', 'm_dash'), "
            "('p4', 'Users', 1, 1, 1, 1, 'r_owner', 'm_users'), "
            "('p5', 'Sales', 1, 1, 1, 1, 'r_owner', 'm_sales'), "
            "('p6', 'Received', 1, 0, 0, 0, 'r_staff', 'm_in'), "
            "('p7', 'Paid', 0, 0, 0, 0, 'r_staff', 'm_out')");
        // The role comes from this link of user and business: in b1, staff gets r_staff and owner
        // gets r_owner. No row here names the user nobody, who is refused.
        sql("INSERT INTO user_business (id, business_id, user_id, role_id, user_name) VALUES "
            "('ub1', 'b1', 'staff', 'r_staff', 'Rina'), ('ub2', 'b1', 'owner', 'r_owner', 'Karim')");
        // Both arguments are callables that read the fixture when invoked, so a test can assign
        // viewer later and the same source answers for the new user.
        source = routePermissionSource([this]() -> PermissionRepository& { return *permissions; },
                                       [this] { return viewer; });
    }
    // The id is an unrelated extra that must survive the check. std::any keeps the exact type it
    // is given, so the text is wrapped as a QString to match the get<QString> that reads it back.
    core::RouteExtras withPermission(const MenuPermission& p) {
        return core::RouteExtras::map(
            {{QStringLiteral("permission"), std::any(p)}, {QStringLiteral("id"), std::any(QString("7"))}});
    }
    PermissionViewer viewer{"staff", "b1"};
    core::RoutePermissionSource source;
};

TEST_F(RoutePermissions, TheStoredPermissionCountsNotTheOneTheRouteIsHanded) {
    // These equal the owner's rows p4 and p5 with all rights set. forgedUsers is therefore also
    // the value expected when the owner opens the route.
    const MenuPermission forgedUsers{"p4", "Users", true, true, true, true, "r_owner", "m_users"};
    const MenuPermission forgedSales{"p5", "Sales", true, true, true, true, "r_owner", "m_sales"};
    const MenuPermission staffSales{"p2", "Sales", true, false, false, true, "r_staff", "m_sales"};
    struct Case {
        QString who;
        QString route;
        core::RouteExtras extras;
        bool allowed;
        std::optional<MenuPermission> handedOn;
    };
    // For sale_details with forgedSales the check takes m_sales from the handed value, finds p2
    // for r_staff and allows because is_read is 1; write and delete drop from true to false. For
    // total_payment, forgedSales names neither menu of the route, so the stricter row p7 with
    // is_read 0 refuses.
    const Case cases[] = {
        {"staff", "user_management", withPermission(forgedUsers), false, std::nullopt},
        {"staff", "user_management", withPermission(core::fullMenuPermission), false, std::nullopt},
        {"staff", "user_management", withPermission(core::noMenuPermission), false, std::nullopt},
        // A sub-page of a menu takes the stored permission of the menu its permission names.
        {"staff", "sale_details", withPermission(forgedSales), true, staffSales},
        {"staff", "sale_details", withPermission(core::fullMenuPermission), false, std::nullopt},
        {"staff", "sale_details", withPermission(MenuPermission{"x", "x", true, true, true, true, "r", "m_none"}),
         false, std::nullopt},
        // One page for two menus: the menu the permission names counts when it is one of them,
        // else the more restrictive of the two.
        {"staff", "total_payment", withPermission(MenuPermission{"x", "x", true, true, true, true, "r", "m_in"}), true,
         MenuPermission{"p6", "Received", true, false, false, false, "r_staff", "m_in"}},
        {"staff", "total_payment", withPermission(MenuPermission{"x", "x", true, true, true, true, "r", "m_out"}),
         false, std::nullopt},
        {"staff", "total_payment", withPermission(forgedSales), false, std::nullopt},
        {"staff", "total_payment", withPermission(core::fullMenuPermission), false, std::nullopt},
        {"owner", "user_management", withPermission(core::noMenuPermission), true, forgedUsers},
        {"nobody", "user_management", withPermission(forgedUsers), false, std::nullopt},
    };
    for (const Case& c : cases) {
        viewer = PermissionViewer{c.who, "b1"};
        const core::RouteGrant grant = core::checkRoutePermission(source, c.route, c.extras);
        EXPECT_EQ(grant.allowed, c.allowed) << c.who.toStdString() << " " << c.route.toStdString();
        // A case without an expected permission checks the decision alone, not the extras of the
        // grant.
        if (!c.handedOn) continue;
        const MenuPermission* handed = grant.extras.get<MenuPermission>("permission");
        ASSERT_NE(handed, nullptr);
        EXPECT_EQ(*handed, *c.handedOn) << c.route.toStdString();
        ASSERT_NE(grant.extras.get<QString>("id"), nullptr) << "other extras stay";
        EXPECT_EQ(*grant.extras.get<QString>("id"), "7");
    }
    // Routes opened without a permission value are left to their own reading of the extras.
    viewer = PermissionViewer{"staff", "b1"};
    // The staff may not read m_users, yet this passes because the extras carry no permission
    // value. The next call does the same with an empty map and a route that no menu row above has.
    EXPECT_TRUE(core::checkRoutePermission(source, "user_management", core::RouteExtras::none()).allowed);
    EXPECT_TRUE(core::checkRoutePermission(source, "settings", core::RouteExtras::map({})).allowed);
}

TEST_F(RoutePermissions, TheNavigatorShowsTheRefusalInsteadOfBuildingTheScreen) {
    int builds = 0;
    std::optional<MenuPermission> built;
    core::Navigator::Options options;
    // The builder captures builds and built by reference, so both are declared before the
    // navigator and outlive it.
    options.routes << core::RouteEntry{QStringLiteral("user_management"), core::WindowKind::frame,
                                       [&](core::RouteContext&, const core::RouteExtras& extras) -> QWidget* {
                                           ++builds;
                                           if (const auto* p = extras.get<MenuPermission>("permission")) built = *p;
                                           return new QLabel("users");
                                       }};
    options.guard = core::routePermissionGuard(source);
    core::Navigator navigator(options);

    // viewer is still staff, whose row p1 has is_read 0; the full permission handed over does not
    // help.
    navigator.go("user_management", withPermission(core::fullMenuPermission));
    EXPECT_NE(qobject_cast<core::PermissionRequiredPage*>(navigator.topPage()), nullptr);
    EXPECT_EQ(builds, 0);

    // The navigator and its guard stay the same; the source asks the fixture for the viewer again.
    viewer = PermissionViewer{"owner", "b1"};
    navigator.go("user_management", withPermission(core::fullMenuPermission));
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(built.has_value());
    // The id tells the stored row from the fullMenuPermission that was handed over.
    EXPECT_EQ(built->id, "p4");
}

TEST(PermissionGuardSlot, OneGuardWhileItsScreenLivesAndAnAlertThatOnlyItsButtonCloses) {
    // Held by pointer so that the test can destroy this screen midway, while second lives to the
    // end.
    auto first = std::make_unique<QWidget>();
    first->resize(400, 300);
    first->show();
    QWidget second;
    core::PermissionGuard& guard = core::permissionGuardOf(first.get());
    EXPECT_EQ(guard.context(), first.get());
    EXPECT_EQ(core::permissionGuardOf(&second).context(), first.get()) << "the first screen is still shown";

    bool closed = false;
    guard.showPermissionRequired([&] { closed = true; });
    const QList<uikit::ModalOverlay*> open = uikit::ModalOverlay::openOverlays(first.get());
    ASSERT_EQ(open.size(), 1);
    EXPECT_FALSE(open.first()->isDismissible());
    // findChild looks at descendants and skips the card itself, so the cast covers a card that is
    // the dialog.
    const auto* dialog = open.first()->card()->findChild<uikit::StatusAlertDialog*>();
    const auto* card = dialog ? dialog : qobject_cast<uikit::StatusAlertDialog*>(open.first()->card());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->alert().title, std::optional<QString>("Permission Required!"));
    EXPECT_EQ(card->alert().type, uikit::StatusAlertType::error);
    // The callback need not run inside closeOverlay, so the test waits for it while closed is
    // still in scope.
    open.first()->closeOverlay();
    EXPECT_TRUE(testing_support::waitUntil([&] { return closed; }));

    // Deleting the screen frees the slot, so the next request binds to second. guard refers to the
    // old screen's guard and is not used past this point.
    first.reset();
    EXPECT_EQ(core::permissionGuardOf(&second).context(), &second) << "a new guard once the first screen is gone";
}

}  // namespace
