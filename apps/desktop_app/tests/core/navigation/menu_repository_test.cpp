/*
 * Runs MenuRepository against a temporary database that holds menus, groups and the permissions of
 * two roles. Most tests take the first delivery of a watch and compare it as "group:item,item"
 * strings; the others read a single permission or keep a watch open across an update. What a
 * viewer sees depends on the role that the pair of user and business leads to, so the seed gives
 * the roles different rights on the same menu.
 */
#include "core/navigation/menu_repository.h"

#include "database/generated/rows.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/grouped_keys.h"
#include "testing/row_builders.h"

#include <gtest/gtest.h>

using namespace database::engine;
using namespace core;

namespace {

// The test framework builds a new fixture for each test, so every test starts from this seed and
// may change rows freely.
class MenuRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two roles' permissions are in the database; the user holds "staff" in b-1.
        testing_support::seedRows(*client, database::UserBusinessTableData({.id = QStringLiteral("ub1"),
                                                                            .businessId = QStringLiteral("b-1"),
                                                                            .userId = QStringLiteral("u-1"),
                                                                            .roleId = QStringLiteral("staff")}));
        // Group serials run in the same order as the lowest menu serial in each group: stock 1,
        // sales 2, reports 4. Changing one side alone makes the two orders differ, which affects
        // the order expected below.
        group("g-sales", "Sales", "sales_group", 2);
        group("g-one", "Stock", "stock_group", 1);
        group("g-rep", "Reports", "transaction_reports", 3);
        menu("m-sale", "Sale", "sales", "sale_entry", "g-sales", 2);
        menu("m-list", "Sale List", "sale_list", "sale_list", "g-sales", 3);
        menu("m-stock", "Stock", "stock", "stock", "g-one", 1);
        // The parent id "m-reports" has no menu row of its own; the children are found by the
        // stored id alone.
        menu("m-rep", "Sales Report", "sales_report", "sales_report", "g-rep", 4, "m-reports");
        // Staff may read this menu through p5, so when it is absent from the result the cause is
        // isMenu being false, not a lacking permission.
        menu("m-hidden", "Hidden", "hidden", "hidden", "g-sales", 5, {}, false);
        perm("p1", "m-sale", "staff", true, false);
        perm("p1-owner", "m-sale", "owner", true, true);  // another role: must not leak
        // Staff can write here but not on m-sale, which gives the permission test one answer of
        // each kind.
        perm("p2", "m-list", "staff", true, true);
        perm("p3", "m-stock", "staff", true, false);
        perm("p4", "m-rep", "staff", true, false);
        perm("p5", "m-hidden", "staff", true, false);
        perm("p6", "m-owner-only", "owner", true, true);
    }

    void sql(const QString& statement, const QVariantList& params = {}) { database.sql(statement, params); }
    void group(const QString& id, const QString& name, const QString& key, int serial) {
        testing_support::seedRows(
            *client, database::MenuGroupTableData({.id = id, .name = name, .key = key, .serialNo = serial}));
    }
    // An empty parent is stored as no value instead of an empty string, so the menu counts as top
    // level.
    void menu(const QString& id, const QString& name, const QString& key, const QString& route, const QString& groupId,
              int serial, const QString& parent = {}, bool isMenu = true) {
        testing_support::seedRows(
            *client, database::MenuTableData({.id = id,
                                              .name = name,
                                              .key = key,
                                              .isMenu = isMenu,
                                              .route = route,
                                              .isParent = false,
                                              .parentId = parent.isEmpty() ? std::nullopt : std::optional(parent),
                                              .groupId = groupId,
                                              .serialNo = serial}));
    }
    void perm(const QString& id, const QString& menuId, const QString& role, bool read, bool write) {
        testing_support::seedRows(*client, database::MenuPermissionTableData({.id = id,
                                                                              .name = QStringLiteral("perm"),
                                                                              .isRead = read,
                                                                              .isWrite = write,
                                                                              .isDelete = false,
                                                                              .isPrint = false,
                                                                              .roleId = role,
                                                                              .menuId = menuId}));
    }

    // Returns the first list delivered for the viewer. The optional tells an empty delivery from
    // none at all: a wait that runs out fails the test even where an empty list is expected. The
    // watch is declared last and so ends first, before the variable its callback writes to and the
    // repository go away.
    QList<ReportMenuGroup> firstDelivery(const MenuViewer& viewer, const std::optional<QString>& parent = {}) {
        MenuRepository repository(*client);
        std::optional<QList<ReportMenuGroup>> got;
        auto watch = repository.watchMenuGroups(viewer, parent, [&](const QList<ReportMenuGroup>& g) { got = g; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
        return got.value_or(QList<ReportMenuGroup>{});
    }

    // Must stay above the reference below, which binds to its client member.
    testing_support::TempAppDatabase database;
    std::unique_ptr<DatabaseClient>& client = database.client;
};

// Turns each group into one string, such as "sales_group:sales,sale_list", so a single comparison
// covers the groups, their items and both orders.
QStringList keysOf(const QList<ReportMenuGroup>& groups) {
    return testing_support::groupedKeys(groups, &ReportMenuGroup::key, &ReportMenuGroup::items, &ReportMenuItem::key);
}

}  // namespace

TEST_F(MenuRepositoryTest, GroupsReadableMenusOfTheUsersRoleInMenuOrder) {
    const auto groups = firstDelivery({"u-1", "b-1"});
    // The group of the lowest menu serial comes first; report groups are left to the reports list.
    EXPECT_EQ(keysOf(groups), (QStringList{"stock_group:stock", "sales_group:sales,sale_list"}));
    const auto sale = findMenuItemByKey(groups, "sales");
    // Stops here when the item is missing, since the next lines dereference it.
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->roleId, "staff");
    EXPECT_FALSE(sale->isWrite) << "the owner's write right does not leak to staff";
    EXPECT_FALSE(findMenuItemByKey(groups, "hidden")) << "not a menu entry";
    EXPECT_FALSE(findMenuItemByKey(groups, "sales_report"));
}

// The same sales_report that the list without a parent leaves out is delivered once its parent is
// named, still under its own group.
TEST_F(MenuRepositoryTest, ParentIdListsItsChildrenIncludingReportGroups) {
    EXPECT_EQ(keysOf(firstDelivery({"u-1", "b-1"}, QString("m-reports"))),
              QStringList{"transaction_reports:sales_report"});
}

// Both viewers must still receive a delivery, an empty one. In the second case the user exists but
// has a role only in b-1.
TEST_F(MenuRepositoryTest, NobodyOrAnotherBusinessSeesNothing) {
    EXPECT_TRUE(firstDelivery({"", ""}).isEmpty());
    EXPECT_TRUE(firstDelivery({"u-1", "b-2"}).isEmpty());
}

TEST_F(MenuRepositoryTest, ReadMenuPermissionUsesTheUsersRoleAndFailsClosed) {
    MenuRepository repository(*client);
    EXPECT_TRUE(repository.readMenuPermission({"u-1", "b-1"}, "sale_list").value().isWrite);
    // The owner's row for this menu grants writing, so a lookup that ignored the role could answer
    // true here.
    EXPECT_FALSE(repository.readMenuPermission({"u-1", "b-1"}, "sales").value().isWrite);
    // An unknown menu and a user without a role give an empty permission inside a successful
    // result, not an error.
    EXPECT_TRUE(repository.readMenuPermission({"u-1", "b-1"}, "no_such_menu").value().isEmpty());
    EXPECT_TRUE(repository.readMenuPermission({"u-9", "b-1"}, "sale_list").value().isEmpty());
}

TEST_F(MenuRepositoryTest, ReDeliversWhenAPermissionChanges) {
    MenuRepository repository(*client);
    std::vector<QList<ReportMenuGroup>> deliveries;
    auto watch = repository.watchMenuGroups({"u-1", "b-1"}, std::nullopt,
                                            [&](const QList<ReportMenuGroup>& g) { deliveries.push_back(g); });
    // The first delivery has to arrive before the update runs. Otherwise the first list could
    // already contain the change, and a second delivery might not follow.
    ASSERT_TRUE(testing_support::waitUntil([&] { return deliveries.size() == 1; }));
    // p3 covers the only menu of stock_group, so the whole group disappears from the next list
    // instead of staying with no items.
    sql("UPDATE menu_permissions SET is_read = 0 WHERE id = 'p3'");
    ASSERT_TRUE(testing_support::waitUntil([&] { return deliveries.size() == 2; }));
    EXPECT_EQ(keysOf(deliveries.back()), QStringList{"sales_group:sales,sale_list"});
}
