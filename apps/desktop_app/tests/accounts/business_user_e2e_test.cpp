// The management screens in a real navigator, offscreen, against the stand-in server: an owner
// adds a staff member with a role (PIN first), and the staff member, signed in, sees only the
// menus the role may read and cannot open the others, not even with the owner's permission.
// Also the screenshots of the screens in both languages.
#include "account_screens_world.h"
#include "business_user_fixture.h"

#include "accounts/ui/account_pages.h"
#include "accounts/ui/account_routes.h"
#include "accounts/ui/business_list_pages.h"
#include "accounts/ui/business_list_routes.h"
#include "accounts/ui/business_user_pages.h"
#include "accounts/ui/financial_year_page.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "core/navigation/permission_guard.h"
#include "core/navigation/menu_repository.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/dropdowns.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/phone_field.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "testing/both_languages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

// The sign-ups, the sign-in and the PIN page need these accounts in more than one shape. The entry
// form's number field takes the part after the country code, so the test types 1711000052, while
// the account itself is known as 880 followed by those digits. Building the long form from the
// short one keeps the searched number and the registered number the same account.
const QString kOwnerPhone = QStringLiteral("8801711000051");
const QString kStaffNational = QStringLiteral("1711000052");
const QString kStaffPhone = QStringLiteral("880") + kStaffNational;

// The tests start with a staff account, an owner account and one business of the owner, who is
// signed in. startApp wires the real account and management routes into a navigator whose session,
// business and permission lookups read dbSession at the moment of each call. A test can therefore
// sign in as somebody else and the same navigator judges the next route for that person.
class ManagementScreens : public AccountScreensWorld<ManagementWorld> {
protected:
    void SetUp() override {
        ManagementWorld::SetUp();
        dbSession = std::make_unique<DbSession>(*db);
        // The order of the sign-ups matters: each one leaves its account signed in, which is why
        // the id is read right after it. The owner comes last, so createAndEnterBusiness makes the
        // business for the owner and the screens open in the owner's session.
        signUpUser(kStaffPhone, "Rina Akter", "1357");
        staffId = signedInUserId();
        signUpUser(kOwnerPhone, "Karim Uddin", "2468");
        ownerId = signedInUserId();
        businessId = createAndEnterBusiness("Karim Traders");
        startApp();
    }
    void TearDown() override {
        // Each call closes one overlay and the loop ends when none is left, so no dialog is still
        // open over the navigator when it is destroyed. The navigator goes before dbSession
        // because its session, business and guard callbacks dereference dbSession.
        if (navigator)
            while (uikit::ModalOverlay::closeTopOverlay(navigator.get())) {}
        navigator.reset();
        dbSession.reset();
        // The language is shared by the whole process and the screenshot test changes it, so it is
        // put back before another test reads texts such as "Staff".
        uikit::setCurrentLanguage(uikit::Language::english);
        ManagementWorld::TearDown();
    }

    // The PIN page the step opens, answered with the owner's PIN; false when it did not open.
    bool confirmWithOwnersPin() {
        // The wait returns null when no PIN page appears, which becomes false here so that the
        // caller's ASSERT stops the test. 2468 is the PIN the owner signed up with in SetUp; the
        // staff member's is 1357.
        auto* pin = waitForPage<PinEntryPage>("pin_entry");
        if (!pin) return false;
        pin->actOnPin("2468");
        return true;
    }
    void startApp() {
        AccountServices a = accountServices();
        ManagementServices m;
        m.businesses = a.businesses;
        m.businessTypes = a.businessTypes;
        m.businessUsers = [this]() -> BusinessUserRepository& { return *businessUsers; };
        m.users = a.users;
        m.sync = a.sync;
        m.session = a.session;
        m.connectivity = [this]() -> core::ConnectivityService& { return *connectivity; };
        m.roles = a.roles;
        // The session is built anew on each call, so it follows signIn and enterBusiness without
        // the navigator being rebuilt. A user counts as signed in when the stored user id is not
        // empty.
        core::RouteSessionSource session = [this] {
            core::RouteSession s;
            s.userId = dbSession->currentUserId();
            s.userSignedIn = !s.userId.isEmpty();
            s.businessId = dbSession->currentBusinessId();
            return s;
        };
        core::Navigator::Options options;
        core::AreaRegistry registry(session, repositories);
        testing_support::beginEveryArea(registry, QStringLiteral("accounts"));
        attachAccountRoutes(registry, a);
        attachManagementRoutes(registry, m);
        // The table is copied after both attach calls, so it carries the pages they attached. The
        // loop below changes this copy: the dashboard becomes a plain label, because the
        // dashboard's own area is not attached in these tests.
        options.routes = registry.routes();
        for (core::RouteEntry& entry : options.routes)
            if (entry.name == QLatin1String("dashboard"))
                entry.build = [](core::RouteContext&, const core::RouteExtras&) -> QWidget* {
                    return new QLabel("dashboard");
                };
        options.currentBusinessId = [this] { return dbSession->currentBusinessId(); };
        // The guard gets a way to look permissions up rather than a fixed permission. It asks for
        // the current user and business each time, which is what lets the last part of the staff
        // test expect a refusal although the owner's permission travels in the extras.
        options.guard = core::routePermissionGuard(routePermissionSource(
            [this]() -> PermissionRepository& { return *permissions; },
            [this] {
                return PermissionViewer{dbSession->currentUserId(), dbSession->currentBusinessId()};
            }));
        navigator = std::make_unique<core::Navigator>(options);
        navigator->resize(1200, 800);
        navigator->show();
    }

    // Reads the permission of whoever is signed in now, for the fixture's business, and wraps it
    // under the "permission" key as a menu would pass it on. When there is none the expectations
    // fail, but the caller still gets a map holding noMenuPermission instead of an access to an
    // empty optional.
    core::RouteExtras permissionFor(const QString& route) {
        const auto read = permissions->permissionForRoute({dbSession->currentUserId(), businessId}, route);
        EXPECT_TRUE(read.ok()) << route.toStdString();
        const auto p = read.valueOr(std::nullopt);
        EXPECT_TRUE(p.has_value()) << route.toStdString();
        return core::RouteExtras::map({{QStringLiteral("permission"), std::any(p.value_or(core::noMenuPermission))}});
    }
    void screenshot(const QString& name) {
        // Pending layout and paint events run first, so the picture shows the page as it stands
        // after the last step.
        QApplication::processEvents();
        const QString path = testing_support::testOutputDir("accounts") + "/" + name + ".png";
        EXPECT_TRUE(navigator->grab().save(path)) << path.toStdString();
    }
    int rowsOf(BusinessUserListPage* page) { return page->table()->model()->rowCount(); }

    core::Providers repositories;
    QString staffId, ownerId, businessId;
};

TEST_F(ManagementScreens, AnOwnerAddsAStaffMemberWhoThenSeesOnlyThePermittedMenus) {
    // Taken while the owner is signed in and kept on purpose: the end of the test hands this same
    // permission to the staff member's navigation.
    const core::RouteExtras ownerUsers = permissionFor("user_management");
    navigator->go("user_management", ownerUsers);
    auto* list = waitForPage<BusinessUserListPage>("user_management");
    ASSERT_TRUE(list);
    // The one user at this point is the owner, who became a member by creating the business.
    ASSERT_TRUE(waitUntil([&] { return list->cubit().state().users.size() == 1; }, 20000));

    list->header()->addButton()->click();
    auto* entry = waitForPage<BusinessUserEntryPage>("user_entry");
    ASSERT_TRUE(entry);
    ASSERT_TRUE(waitUntil([&] { return entry->cubit().state().roles.has_value(); }));
    EXPECT_FALSE(entry->submitButton()->isEnabled()) << "no user found yet";
    entry->phoneField()->numberField()->setText(kStaffNational);
    entry->search();
    // The found flag is optional: empty means no answer yet, false means nobody has the number.
    // Comparing with a filled true waits for the positive answer only.
    ASSERT_TRUE(waitUntil([&] { return entry->cubit().state().found == std::optional<bool>(true); }, 20000));
    QComboBox* roles = entry->roleField()->comboBox();
    const int staffIndex = roles->findText("Staff");
    ASSERT_GE(staffIndex, 0);
    roles->setCurrentIndex(staffIndex);
    // Setting the index in code does not make a combo box emit activated, which Qt keeps for a
    // person's choice. The signal is emitted by hand so that the page takes the role over, and the
    // next check shows the cubit holds staff_role for the label "Staff".
    emit roles->activated(staffIndex);
    ASSERT_EQ(entry->cubit().state().selectedRole->name, "staff_role");
    ASSERT_TRUE(entry->submitButton()->isEnabled());
    screenshot("user_entry_found_en");

    // Leaving the PIN screen without a PIN sends nothing.
    entry->submit();
    ASSERT_TRUE(waitForPage<PinEntryPage>("pin_entry"));
    navigator->pop();
    entry = waitForPage<BusinessUserEntryPage>("user_entry");
    ASSERT_TRUE(entry);
    // The repository is asked again instead of trusting the page: one member, the owner, means the
    // cancelled PIN step added nobody.
    EXPECT_EQ(await(businessUsers->fetchBusinessUsers(businessId)).size(), 1);

    entry->submit();
    ASSERT_TRUE(confirmWithOwnersPin());
    list = waitForPage<BusinessUserListPage>("user_management");
    ASSERT_TRUE(list);
    // Two rows are the owner and the new staff member. The table's model is counted, so this also
    // shows that the list was read again after the entry page closed.
    ASSERT_TRUE(waitUntil([&] { return rowsOf(list) == 2; }, 20000));
    screenshot("user_management_en");

    // The staff member signs in on this device and works in the owner's business.
    signIn(kStaffPhone, "1357");
    enterBusiness(businessId);
    ASSERT_EQ(dbSession->currentUserId(), staffId);
    core::MenuRepository menus(*db);
    QStringList seen;
    bool delivered = false;
    // Each delivery carries the whole menu, so the collected keys are cleared before they are
    // filled. The delivered flag is needed because the checks for hidden menus would also pass on
    // a list that had not arrived; "sales" and "settings" then prove that it has content.
    auto watch =
        menus.watchMenuGroups({staffId, businessId}, std::nullopt, [&](const QList<core::ReportMenuGroup>& groups) {
            seen.clear();
            for (const auto& g : groups)
                for (const auto& item : g.items) seen << item.key;
            delivered = true;
        });
    ASSERT_TRUE(waitUntil([&] { return delivered; }));
    EXPECT_TRUE(seen.contains("sales"));
    EXPECT_TRUE(seen.contains("settings"));
    for (const char* hidden : {"user_management", "business_management", "close_financial_year"})
        EXPECT_FALSE(seen.contains(hidden)) << hidden;

    // Not even the owner's permission opens them.
    for (const char* route : {"user_management", "business_management", "close_financial_year"}) {
        // The route's name does become the top name even when access is refused, so waiting for
        // the name only shows that the navigation ended. The type of the page on top tells whether
        // the guard let the staff member in.
        navigator->go(route, ownerUsers);
        ASSERT_TRUE(waitUntil([&] { return navigator->topName() == route; }));
        EXPECT_TRUE(qobject_cast<core::PermissionRequiredPage*>(navigator->topPage())) << route;
    }
    screenshot("permission_required_en");
}

TEST_F(ManagementScreens, ScreenshotsOfTheManagementScreensInBothLanguages) {
    for (const auto& [language, suffix] : testing_support::kBothLanguages) {
        // The language is set before the navigation, so the pages of this round are built in it.
        uikit::setCurrentLanguage(language);
        navigator->go("business_management", permissionFor("business_management"));
        auto* management = waitForPage<BusinessManagementPage>("business_management");
        ASSERT_TRUE(management);
        ASSERT_TRUE(
            waitUntil([&] { return management->cubit().state().status == UserBusinessListStatus::initial; }, 20000));
        ASSERT_EQ(management->cubit().state().businesses.size(), 1);
        screenshot(QString("business_management_") + suffix);

        management->view(management->cubit().state().businesses.first());
        ASSERT_TRUE(waitForPage<BusinessDetailsPage>("business_details"));
        screenshot(QString("business_details_") + suffix);

        navigator->go("user_management", permissionFor("user_management"));
        auto* list = waitForPage<BusinessUserListPage>("user_management");
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitUntil([&] { return rowsOf(list) == 1; }, 20000));
        screenshot(QString("user_management_owner_") + suffix);

        list->header()->addButton()->click();
        ASSERT_TRUE(waitForPage<BusinessUserEntryPage>("user_entry"));
        screenshot(QString("user_entry_") + suffix);

        navigator->go("close_financial_year", permissionFor("close_financial_year"));
        auto* year = waitForPage<CloseFinancialYearPage>("close_financial_year");
        ASSERT_TRUE(year);
        EXPECT_FALSE(year->pickerStartDate().has_value()) << "an empty field opens the picker at today";
        // The date is written in the format of the current locale, so the round in each language
        // also checks that the page reads its own written form back: 30 June 2026 goes in as text
        // and must come out as that same date.
        year->closingDate()->setText(
            uikit::formatDateByType(uikit::currentLocale(), QDateTime(QDate(2026, 6, 30), QTime(0, 0))));
        EXPECT_EQ(year->pickerStartDate(), std::optional<QDate>(QDate(2026, 6, 30)));
        year->closeButton()->click();
        EXPECT_EQ(navigator->topName(), "close_financial_year") << "the button changes nothing";
        screenshot(QString("close_financial_year_") + suffix);
    }
}

TEST_F(ManagementScreens, DeletingABusinessAsksForThePinFirst) {
    // Creating the second business moves the session into it, so the next line goes back to the
    // first. The list is then expected to begin with the business the session is in, which makes
    // the item at index 1 the one to delete.
    const QString other = createAndEnterBusiness("Second Shop");
    enterBusiness(businessId);
    navigator->go("business_management", permissionFor("business_management"));
    auto* page = waitForPage<BusinessManagementPage>("business_management");
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().businesses.size() == 2; }, 20000));
    EXPECT_EQ(page->cubit().state().businesses.first().businessId, businessId);
    const UserBusinessItem second = page->cubit().state().businesses.at(1);
    ASSERT_EQ(second.businessId, other);

    page->remove(second);
    // Exactly one overlay may be open, the question itself; its "deleteYes" button leads to the
    // PIN page, and only the PIN lets the deletion go on.
    auto overlays = uikit::ModalOverlay::openOverlays(navigator.get());
    ASSERT_EQ(overlays.size(), 1);
    auto* yes = overlays.first()->findChild<QPushButton*>("deleteYes");
    ASSERT_TRUE(yes);
    yes->click();
    ASSERT_TRUE(confirmWithOwnersPin());
    page = waitForPage<BusinessManagementPage>("business_management");
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().status == UserBusinessListStatus::success; }, 20000));
    QStringList left;
    // The list is fetched anew for the owner, so the check rests on what the repository returns
    // after the deletion and not on what the page shows. Only the first business may be left.
    for (const UserBusinessItem& b : await(businesses->fetchUserBusinesses(ownerId))) left << b.businessId;
    EXPECT_EQ(left, QStringList{businessId});
}

}  // namespace
