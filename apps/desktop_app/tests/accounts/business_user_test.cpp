// Business users and roles: the repository against the stand-in server, and the list and entry
// state objects over it.
#include "business_user_fixture.h"

#include "accounts/state/business_user_cubits.h"
#include "accounts/ui/business_user_pages.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/tables.h"

#include <QTableView>
#include <QTest>
#include <QToolButton>
#include "core/network/network_failure.h"

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

const QString kOwnerPhone = QStringLiteral("8801711000031");
const QString kStaffPhone = QStringLiteral("8801711000032");
const QString kNobodyPhone = QStringLiteral("8801711000039");

// The id doubles as the name, and the role id stays empty; the ordering cases need only an id and
// a role name.
BusinessUserModel user(const QString& id, const QString& role) { return BusinessUserModel{id, id, "", "", role, ""}; }

TEST(BusinessUserNames, RoleKindsLabelsAndTheOwner) {
    struct Case {
        QString roleName, label;
        bool owner;
    };
    // The label is the part before the first underscore with a capital letter, so "staff_x_y"
    // reads "Staff". "ownerless_role" shows that an owner is not recognised by how the name
    // begins, and an empty name gives an empty label.
    const Case cases[] = {
        {"owner_role", "Owner", true},          {"owner", "Owner", true},
        {"admin_role", "Admin", false},         {"staff_x_y", "Staff", false},
        {"ownerless_role", "Ownerless", false}, {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roleLabel(c.roleName), c.label) << c.roleName.toStdString();
        EXPECT_EQ(isOwnerRole(c.roleName), c.owner) << c.roleName.toStdString();
    }
}

TEST(BusinessUserNames, TheSignedInOwnerComesFirstOthersKeepTheServersOrder) {
    struct Case {
        QList<BusinessUserModel> users;
        QString me;
        QStringList order;
    };
    // In the first case the list a, b, me becomes me, a, b: only the signed-in owner moves and the
    // rest keep their order. The last two cases cover a list without the signed-in user and an
    // empty list.
    const Case cases[] = {
        {{user("a", "staff_role"), user("b", "admin_role"), user("me", "owner_role")}, "me", {"me", "a", "b"}},
        // Not the owner: the own row keeps its place.
        {{user("a", "owner_role"), user("me", "staff_role"), user("b", "viewer")}, "me", {"a", "me", "b"}},
        {{user("a", "staff_role")}, "me", {"a"}},
        {{}, "me", {}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        for (const BusinessUserModel& u : orderOwnerFirst(c.users, c.me)) ids << u.id;
        EXPECT_EQ(ids, c.order);
    }
}

TEST(BusinessUserNames, ModelsAndRolesAreReadStrictly) {
    // A null phone and the absent fields are read as empty strings. The id is stricter: below,
    // both a missing one and a numeric one throw.
    const BusinessUserModel read = BusinessUserModel::fromJson(
        QJsonObject{{"id", "u1"}, {"userName", "Rina"}, {"userPhone", QJsonValue::Null}, {"roleName", "staff_role"}});
    EXPECT_EQ(read, (BusinessUserModel{"u1", "Rina", "", "", "staff_role", ""}));
    EXPECT_THROW(BusinessUserModel::fromJson(QJsonObject{{"userName", "no id"}}), core::FormatException);
    EXPECT_THROW(BusinessUserModel::fromJson(QJsonObject{{"id", 7}}), core::FormatException);

    const QVariantMap good{{"id", "r"}, {"name", "staff_role"}, {"is_default", qint64(1)}, {"auth_level", qint64(2)}};
    EXPECT_EQ(businessRoleFromRow(good), (BusinessRole{"r", "staff_role", 1, 2}));
    for (const char* key : {"id", "name", "is_default", "auth_level"}) {
        QVariantMap bad = good;
        // Gives each column the wrong type in turn: a number for the two text columns, the text
        // "3" for the two numeric ones. Although "3" could be converted, it has to be refused.
        bad.insert(key, key == QString("id") || key == QString("name") ? QVariant(qint64(3)) : QVariant("3"));
        try {
            businessRoleFromRow(bad);
            // Reached only when the bad row was accepted, and names the column that got through.
            ADD_FAILURE() << key;
        } catch (const core::FormatException& e) {
            EXPECT_TRUE(e.message().startsWith("Invalid json: ")) << e.message().toStdString();
        }
    }
}

class BusinessUsers : public ManagementWorld {
protected:
    void SetUp() override {
        ManagementWorld::SetUp();
        // The staff account signs up first, so the owner is the one signed in when the business is
        // created. Rina Akter exists on the server but belongs to no business until a test adds
        // her.
        signUpUser(kStaffPhone, "Rina Akter", "1357");
        staffId = signedInUserId();
        signUpUser(kOwnerPhone, "Karim Uddin", "2468");
        ownerId = signedInUserId();
        businessId = createAndEnterBusiness("Karim Traders");
    }
    QString staffId, ownerId, businessId;
};

TEST_F(BusinessUsers, AnOwnerAddsChangesAndRemovesAUserAndTheListFollows) {
    // Loading starts in the constructor. The last argument is the signed-in user, whose owner row
    // is placed first.
    BusinessUserListCubit list(businessId, *businessUsers, *connectivity, ownerId);
    ASSERT_TRUE(waitUntil([&] { return list.state().users.size() == 1; }, 20000));
    EXPECT_EQ(list.state().users.first().id, ownerId);
    EXPECT_EQ(list.state().status, BusinessUserListStatus::initial);

    // Without a user the entry cubit works in adding mode; given a user, as further down, it edits
    // that one.
    BusinessUserEntryCubit entry(businessId, *businessUsers, *connectivity, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return entry.state().roles.has_value(); }));
    QStringList names;
    for (const BusinessRole& r : *entry.state().roles) names << r.name;
    // The roles run from least to most authority, which is why the first of them is the default
    // for a new user.
    EXPECT_EQ(names, (QStringList{"viewer_role", "staff_role", "admin_role", "owner_role"}));
    // A new user starts with the least authority, and nothing can be added before a user is found.
    EXPECT_EQ(entry.state().selectedRole->name, "viewer_role");
    EXPECT_FALSE(entry.state().canSubmit());

    entry.findUser(kNobodyPhone);
    // found has three states: no value until a search is answered, then false or true. Waiting for
    // any value is enough here, as this is the first search.
    ASSERT_TRUE(waitUntil([&] { return entry.state().found.has_value(); }));
    EXPECT_FALSE(*entry.state().found);
    EXPECT_EQ(entry.state().message, kFindBusinessUserFailed);
    EXPECT_FALSE(entry.state().user.has_value());

    entry.findUser(kStaffPhone);
    // Waits for true and not just for a value, because the previous search may have left false
    // behind.
    ASSERT_TRUE(waitUntil([&] { return entry.state().found == std::optional<bool>(true); }));
    EXPECT_EQ(entry.state().user->id, staffId);
    // Role ids are looked up in the server's data. findRoleById() is dereferenced directly, so the
    // role has to be in the assignable list.
    entry.selectRole(*findRoleById(*entry.state().roles, serverRoleId("staff_role")));
    // A role that is not in the assignable list is not taken.
    entry.selectRole(BusinessRole{"forged", "owner_role", 0, 99});
    // The refused role does not clear the selection either; the earlier choice stands.
    EXPECT_EQ(entry.state().selectedRole->name, "staff_role");
    entry.addUser();
    ASSERT_TRUE(waitUntil([&] { return entry.state().status == BusinessUserEntryStatus::success; }));
    EXPECT_EQ(entry.state().message, kAddedSuccessfully);
    // The list hears of the change without being asked.
    ASSERT_TRUE(waitUntil([&] { return list.state().users.size() == 2; }));
    EXPECT_EQ(list.state().users.first().id, ownerId);
    // Copied out of the state, because the list changes below and the id is still needed after the
    // user has been removed.
    const BusinessUserModel staff = list.state().users.at(1);
    EXPECT_EQ(staff.roleName, "staff_role");

    BusinessUserEntryCubit edit(businessId, *businessUsers, *connectivity, staff);
    ASSERT_TRUE(waitUntil([&] { return edit.state().roles.has_value(); }));
    // Editing starts from the role the user already has, not from the least one.
    EXPECT_EQ(edit.state().selectedRole->id, staff.roleId);
    edit.selectRole(*findRoleById(*edit.state().roles, serverRoleId("viewer_role")));
    edit.changeRole(staff.id);
    ASSERT_TRUE(waitUntil([&] { return edit.state().status == BusinessUserEntryStatus::success; }));
    EXPECT_EQ(edit.state().message, kUpdatedSuccessfully);
    ASSERT_TRUE(waitUntil([&] { return list.state().users.at(1).roleName == "viewer_role"; }));

    // The server's refusal is the message shown.
    BusinessUserEntryCubit ownerEdit(businessId, *businessUsers, *connectivity, list.state().users.first());
    ASSERT_TRUE(waitUntil([&] { return ownerEdit.state().roles.has_value(); }));
    // The role is left as it was, so what the server refuses is any change request for the owner,
    // not a particular new role.
    ownerEdit.changeRole(ownerId);
    ASSERT_TRUE(waitUntil([&] { return ownerEdit.state().status == BusinessUserEntryStatus::failure; }));
    EXPECT_EQ(ownerEdit.state().message, "The owner's role cannot be changed");

    list.deleteUser(staff.id);
    ASSERT_TRUE(waitUntil([&] { return list.state().status == BusinessUserListStatus::success; }));
    EXPECT_EQ(list.state().message, kDeletedBusinessUser);
    ASSERT_TRUE(waitUntil([&] { return list.state().users.size() == 1; }));
    // Deleting the same user again has to fail. The status was success before, so failure can only
    // be the answer to this second call.
    list.deleteUser(staff.id);
    ASSERT_TRUE(waitUntil([&] { return list.state().status == BusinessUserListStatus::failure; }));
    EXPECT_EQ(list.state().message, "User not found");
}

TEST_F(BusinessUsers, TheRoleFilterWorksOnTheListItWasChosenOn) {
    ASSERT_FALSE(
        await(businessUsers->addBusinessUser(businessId, serverRoleId("staff_role"), staffId, "Rina")).has_value());
    BusinessUserListCubit list(businessId, *businessUsers, *connectivity, ownerId);
    // Called straight after construction, before any users have arrived. The filter counts as
    // active but was worked out on an empty list, so two users can load while shown() stays empty.
    // Choosing the same filter again works it out anew and gives the one staff member.
    list.filterUsersByRole(uikit::OptionKey::staff);
    EXPECT_TRUE(list.state().filterActive);
    ASSERT_TRUE(waitUntil([&] { return list.state().users.size() == 2; }, 20000));
    EXPECT_TRUE(list.state().shown().isEmpty()) << "chosen before the list arrived";
    list.filterUsersByRole(uikit::OptionKey::staff);
    ASSERT_EQ(list.state().shown().size(), 1);
    EXPECT_EQ(list.state().shown().first().id, staffId);
    list.filterUsersByRole(uikit::OptionKey::viewer);
    EXPECT_TRUE(list.state().shown().isEmpty());
    // Both users come back, so the earlier filters narrowed only what is shown and left the list
    // itself whole.
    list.filterUsersByRole(uikit::OptionKey::all);
    EXPECT_FALSE(list.state().filterActive);
    EXPECT_EQ(list.state().shown().size(), 2);
}

TEST_F(BusinessUsers, TheOwnOwnerRowOffersNothingAndMissingRightsAnswerWithTheGuard) {
    ASSERT_FALSE(
        await(businessUsers->addBusinessUser(businessId, serverRoleId("staff_role"), staffId, "Rina")).has_value());
    struct Case {
        core::MenuPermission permission;
        bool refused;
        uikit::Language language;
        const char* ownerRole;
    };
    // The first case has only the first of the four rights, so Edit and Delete are refused; the
    // second has all four. The cases also differ in language, to cover the translated owner label.
    const Case cases[] = {
        {core::MenuPermission{"p", "Users", true, false, false, false, "r", "m"}, true, uikit::Language::english,
         "Owner"},
        {core::MenuPermission{"p", "Users", true, true, true, true, "r", "m"}, false, uikit::Language::bengali,
         "মালিক"},
    };
    for (const Case& c : cases) {
        uikit::setCurrentLanguage(c.language);
        QStringList pushed;
        ManagementNavigation nav;
        // Records the route name instead of opening a page, so the test can tell whether Edit
        // tried to navigate.
        nav.push = [&](const QString& name, const core::RouteExtras&, core::Navigator::PopCallback) { pushed << name; };
        BusinessUserListPage page(
            std::make_unique<BusinessUserListCubit>(businessId, *businessUsers, *connectivity, ownerId), c.permission,
            nav);
        page.resize(1200, 700);
        page.show();
        ASSERT_TRUE(waitUntil([&] { return page.table()->model()->rowCount() == 2; }, 20000));
        // The owner's role reads in the language; the role the business named stays as named.
        EXPECT_EQ(page.table()->model()->index(0, 4).data().toString(), QString::fromUtf8(c.ownerRole));
        // Row 0 is the signed-in owner and row 1 the staff member, by the owner-first order.
        // Column 4 holds the role.
        EXPECT_EQ(page.table()->model()->index(1, 4).data().toString(), "Staff");
        // The action column draws the row's actions; a press is a click on its icon.
        auto press = [&](int row, const QString& action) {
            const QRect icon = page.table()->rowActionRect(row, action);
            // An empty rectangle means the row does not offer the action. The ASSERT leaves only
            // this lambda, not the test.
            ASSERT_FALSE(icon.isEmpty()) << action.toStdString();
            // The event goes straight to the viewport, so a press still arrives while an overlay
            // from an earlier press is open.
            QTest::mouseClick(page.table()->view()->viewport(), Qt::LeftButton, {}, icon.center());
        };
        EXPECT_TRUE(page.table()->rowActionNames(0).isEmpty()) << "the signed-in owner's own row";
        // Rights never hide an action; a missing right answers its press.
        EXPECT_EQ(page.table()->rowActionNames(1), (QStringList{"Edit", "Delete"}));
        press(1, "Edit");
        const auto overlays = uikit::ModalOverlay::openOverlays(&page);
        if (c.refused) {
            // A refused Edit opens one overlay that cannot be dismissed and pushes no route. The
            // refused Delete adds another, giving 1 + 1 = 2.
            ASSERT_EQ(overlays.size(), 1);
            EXPECT_FALSE(overlays.first()->isDismissible());
            EXPECT_TRUE(pushed.isEmpty());
            press(1, "Delete");
            EXPECT_EQ(uikit::ModalOverlay::openOverlays(&page).size(), 2) << "no delete question, the refusal again";
        } else {
            // With the right present, Edit goes to the entry page without an overlay. The single
            // overlay after Delete is therefore the question.
            EXPECT_TRUE(overlays.isEmpty());
            EXPECT_EQ(pushed, QStringList{"user_entry"});
            press(1, "Delete");
            ASSERT_EQ(uikit::ModalOverlay::openOverlays(&page).size(), 1) << "the delete question";
        }
        // Closes what the presses opened while the page is still alive; the page is destroyed at
        // the end of this pass.
        while (uikit::ModalOverlay::closeTopOverlay(&page)) {}
    }
    // The language is process-wide, so it goes back to English for the tests that follow.
    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST_F(BusinessUsers, AssignableRolesNeverExceedTheSignedInRole) {
    struct Case {
        QString roleClaim;
        QStringList roles;
    };
    // A role may hand out itself and those below it: admin_role gets viewer, staff and admin, but
    // not owner. The last case is a role the server does not have.
    const Case cases[] = {
        {"owner_role", {"viewer_role", "staff_role", "admin_role", "owner_role"}},
        {"admin_role", {"viewer_role", "staff_role", "admin_role"}},
        {"staff_role", {"viewer_role", "staff_role"}},
        {"viewer_role", {"viewer_role"}},
        {"no such role", {}},
    };
    for (const Case& c : cases) {
        const QString id = serverRoleId(c.roleClaim);
        // Only the role_id claim varies; the user stays the owner in all passes, so the result
        // follows the token's role and not the person. For the unknown role the lookup gives an
        // empty id and "x" is written instead, which matches no role.
        core::writeTokenRecord(
            *storage,
            core::TokenRecord{unsignedToken({{"sub", ownerId}, {"role_id", id.isEmpty() ? "x" : id}}), std::nullopt});
        QStringList names;
        for (const BusinessRole& r : businessUsers->readAssignableRoles().value()) names << r.name;
        EXPECT_EQ(names, c.roles) << c.roleClaim.toStdString();
    }
    core::writeTokenRecord(*storage, core::TokenRecord{unsignedToken({{"sub", ownerId}}), std::nullopt});
    EXPECT_TRUE(businessUsers->readAssignableRoles().value().isEmpty()) << "a token without a role";

    // A staff member editing an admin: no role to show, and Update sends nothing.
    core::writeTokenRecord(
        *storage,
        core::TokenRecord{unsignedToken({{"sub", ownerId}, {"role_id", serverRoleId("staff_role")}}), std::nullopt});
    BusinessUserModel admin{"someone", "Admin", "", "", "admin_role", serverRoleId("admin_role")};
    BusinessUserEntryCubit edit(businessId, *businessUsers, *connectivity, admin);
    ASSERT_TRUE(waitUntil([&] { return edit.state().roles.has_value(); }));
    // A staff token can assign only viewer and staff, so admin_role is not in the list. The
    // selection stays empty instead of falling back to another role, which would otherwise quietly
    // demote the admin on Update.
    EXPECT_FALSE(edit.state().selectedRole.has_value());
    EXPECT_FALSE(edit.state().canSubmit());
    edit.changeRole(admin.id);
    // With nothing to submit the call returns without starting a request, so the status has not
    // moved from initial.
    EXPECT_EQ(edit.state().status, BusinessUserEntryStatus::initial);
}

TEST_F(BusinessUsers, AFailedListIsAFailureWithItsAlertAndKeepsTheLastList) {
    // This first cubit loads the business's list successfully, which gives the second one below
    // something to fall back on.
    BusinessUserListCubit list(businessId, *businessUsers, *connectivity, ownerId);
    ASSERT_TRUE(waitUntil([&] { return list.state().users.size() == 1; }, 20000));

    // The same business with a token the server no longer accepts.
    core::writeTokenRecord(*storage, core::TokenRecord{unsignedToken({{"sub", ownerId}}), std::nullopt});
    // Confirms that the rewritten token really is refused, so the failure seen by the next cubit
    // comes from the fetch.
    EXPECT_FALSE(awaitError(businessUsers->fetchBusinessUsers(businessId)).isEmpty());
    BusinessUserListCubit again(businessId, *businessUsers, *connectivity, ownerId);
    ASSERT_TRUE(waitUntil([&] { return again.state().status == BusinessUserListStatus::failure; }, 20000));
    EXPECT_FALSE(again.state().alert.isEmpty());
    EXPECT_EQ(again.state().alert.type, uikit::StatusAlertType::error);
    // The business's last list stays, it is not replaced by an empty one.
    EXPECT_EQ(again.state().users.size(), 1);
}

TEST_F(BusinessUsers, OfflineNothingIsFetchedAndEveryChangeSaysSo) {
    setOnline(false);
    // Makes the connectivity service check at once. The wait that follows is for a known false,
    // because the status has no value while it is still unknown.
    connectivity->pollNow();
    ASSERT_TRUE(waitUntil([&] { return connectivity->lastKnownStatus() == std::optional<bool>(false); }));
    BusinessUserListCubit list(businessId, *businessUsers, *connectivity, ownerId);
    // Being offline is not a failure by itself: the list settles at initial with no users. Only an
    // attempted change reports the missing connection.
    ASSERT_TRUE(waitUntil([&] { return list.state().status == BusinessUserListStatus::initial; }));
    EXPECT_TRUE(list.state().users.isEmpty());
    list.deleteUser(staffId);
    ASSERT_TRUE(waitUntil([&] { return list.state().status == BusinessUserListStatus::failure; }));
    EXPECT_EQ(list.state().message, kNoInternetConnection);

    BusinessUserEntryCubit entry(businessId, *businessUsers, *connectivity, std::nullopt);
    // The roles are there even without a connection, as they are read from the local database.
    // Only the search for a user needs the server.
    ASSERT_TRUE(waitUntil([&] { return entry.state().roles.has_value(); }));
    entry.findUser(kStaffPhone);
    ASSERT_TRUE(waitUntil([&] { return entry.state().status == BusinessUserEntryStatus::failure; }));
    EXPECT_EQ(entry.state().message, kNoInternetConnection);

    // Back online the list is fetched.
    setOnline(true);
    connectivity->pollNow();
    // The cubit created while offline fills its list without being asked again, so it reacts to
    // the connection coming back.
    ASSERT_TRUE(waitUntil([&] { return list.state().users.size() == 1; }, 20000));
}

}  // namespace
