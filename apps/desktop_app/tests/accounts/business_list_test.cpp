// The business management state object against the stand-in server: the list with the current
// business first, searching, switching (refused while changes wait for upload) and deleting.
#include "business_user_fixture.h"

#include "accounts/state/business_list_cubit.h"
#include "accounts/ui/business_list_pages.h"
#include "core/network/network_failure.h"
#include "database/engine/sync_database.h"

#include <QPromise>

#include <QStackedWidget>

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

// Drives the business list state object for a user with two businesses and checks the state it
// shows after each request. Loads, switches and deletes finish later than the call that starts
// them, so a test waits for a status and then reads the list, the filter or the alert. The fixture
// hands its own connectivity and sync objects to the state object, which lets a test go offline or
// pretend that uploads are waiting before it makes a request. The last test puts the same state
// object under a real page and watches which view is shown.
UserBusinessItem item(const QString& id, const QString& name, const QString& phone) {
    return UserBusinessItem{"u", id, name, phone, "", "Grocery", "owner_role"};
}

// Keeps list order, so comparing two results checks the order as well as the members, and a
// mismatch prints ids.
QStringList idsOf(const QList<UserBusinessItem>& list) {
    QStringList ids;
    for (const UserBusinessItem& b : list) ids << b.businessId;
    return ids;
}

TEST(BusinessList, TheCurrentBusinessComesFirstTheOthersKeepTheirOrder) {
    const QList<UserBusinessItem> list{item("a", "A", "1"), item("b", "B", "2"), item("c", "C", "3")};
    struct Case {
        QString current;
        QStringList order;
    };
    // With "c" current, c moves to the front and a and b keep their order behind it, giving c, a,
    // b. An id that is not in the list, or an empty one, leaves the order alone.
    const Case cases[] = {{"c", {"c", "a", "b"}},
                          {"a", {"a", "b", "c"}},
                          {"b", {"b", "a", "c"}},
                          {"x", {"a", "b", "c"}},
                          {"", {"a", "b", "c"}}};
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(currentBusinessFirst(list, c.current)), c.order) << c.current.toStdString();
}

class BusinessManagement : public ManagementWorld {
protected:
    void SetUp() override {
        ManagementWorld::SetUp();
        signUpUser("8801711000041", "Salma", "1234");
        userId = signedInUserId();
        // The order of these two calls matters: each one enters the business it creates, so the
        // last one made stays current. The members are named after their place in the list, not
        // after the order of creation.
        second = createAndEnterBusiness("salma fabrics");
        first = createAndEnterBusiness("Rahman Store");  // the current one
    }
    // Building the cubit is enough to start the first load: the tests make no call for it and only
    // wait for the initial status, by which time both businesses are there. Use it after SetUp,
    // since it needs first and userId.
    std::unique_ptr<UserBusinessListCubit> makeCubit() {
        return std::make_unique<UserBusinessListCubit>(*businesses, first, userId, *connectivity, *sync);
    }
    // Goes through the fixture's sync object, whose reconnects counter shows whether a switch got
    // as far as asking for the new business.
    ReconnectForBusiness reconnect() {
        return [this](const QString& id, bool online) { return sync->reconnectSyncForBusiness(id, online); };
    }
    // The caller supplies this alert to switchBusiness, and the cubit shows it when uploads are
    // waiting. Tests recognise that case by its text.
    uikit::StatusAlert warning() {
        uikit::StatusAlert alert =
            uikit::StatusAlert::warning("Current business data not sync with database", "Warning");
        return alert.withCloseType(uikit::AlertCloseType::disabled);
    }
    QString userId, first, second;
};

TEST_F(BusinessManagement, ListsWithTheCurrentFirstAndSearchesByNameThenPhone) {
    auto cubit = makeCubit();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::initial; }, 20000));
    ASSERT_EQ(cubit->state().businesses.size(), 2);
    EXPECT_EQ(cubit->state().businesses.first().businessId, first);
    const QString phone = cubit->state().businesses.first().businessPhone;

    struct Case {
        QString text;
        bool searching;
        QStringList found;
    };
    // "SALMA" finds "salma fabrics", so case does not count, and "store" finds "Rahman Store" from
    // inside the name. A search without hits still counts as searching with an empty result, while
    // empty text ends the search.
    const Case cases[] = {
        {"SALMA", true, {second}},
        {"store", true, {first}},
        {"nothing like it", true, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        cubit->searchBusinesses(c.text);
        EXPECT_EQ(cubit->state().searching, c.searching) << c.text.toStdString();
        EXPECT_EQ(idsOf(cubit->state().filtered), c.found) << c.text.toStdString();
        EXPECT_EQ(cubit->state().businesses.size(), 2) << "the count stays that of all businesses";
    }
    // The last case above cleared the text, so the shown list is the full one again and not the
    // empty filter result.
    EXPECT_EQ(cubit->state().shown().size(), 2);
    if (!phone.isEmpty()) {
        // Neither business name contains a digit, so a hit on the last four characters of the
        // phone cannot come from the name.
        cubit->searchBusinesses(phone.right(4));
        EXPECT_FALSE(cubit->state().filtered.isEmpty()) << "found by phone";
    }
    // A reload keeps the search's list until the text changes.
    cubit->searchBusinesses("salma");
    cubit->loadBusinesses(true);
    // The status turns to loading before the call returns. Without that, the next wait could be
    // satisfied by the initial status left from the first load.
    EXPECT_EQ(cubit->state().status, UserBusinessListStatus::loading);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::initial; }, 20000));
    EXPECT_EQ(idsOf(cubit->state().filtered), QStringList{second});
}

TEST_F(BusinessManagement, ASwitchIsRefusedWhileChangesWaitForUpload) {
    auto cubit = makeCubit();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::initial; }, 20000));
    // The current business is at index 0, so index 1 is the one that can be switched to.
    const UserBusinessItem other = cubit->state().businesses.at(1);
    // Entering businesses in SetUp may already have moved the counter, so the checks compare with
    // this value and not with zero.
    const int reconnectsBefore = sync->reconnects;

    sync->uploadQueueEmpty = false;
    cubit->switchBusiness(other, warning(), reconnect());
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::failure; }));
    EXPECT_EQ(cubit->state().alert.type, uikit::StatusAlertType::warning);
    EXPECT_EQ(cubit->state().alert.message, "Current business data not sync with database");
    EXPECT_EQ(sync->reconnects, reconnectsBefore) << "the server was not asked";
    EXPECT_EQ(sync->currentUserId(), userId);

    sync->uploadQueueEmpty = true;
    cubit->switchBusiness(other, warning(), reconnect());
    ASSERT_TRUE(waitUntil([&] { return sync->reconnects == reconnectsBefore + 1; }));
    // The page leaves once the new business is current; until then it keeps loading.
    EXPECT_EQ(cubit->state().status, UserBusinessListStatus::loading);
    // The counter only proves that the reconnect was asked for. The switch has arrived when the
    // local user_packages row names the other business.
    ASSERT_TRUE(waitUntil(
        [&] { return db->getFirstOrNull("SELECT business_id FROM user_packages")->at(0) == other.businessId; }));
}

TEST_F(BusinessManagement, AChangeMadeWhileTheTokenComesFailsTheSwitchAsAWaitingUploadAndTheRingFollowsTheSync) {
    auto cubit = makeCubit();
    std::function<void(double)> progress;
    // The test plays the part of the sync: it keeps the callback it is given and can then report
    // download progress by hand, at the moment it chooses.
    cubit->followDownloadProgress([&](std::function<void(double)> onProgress) {
        progress = std::move(onProgress);
        progress(0.0);
        return core::Subscription([&] { progress = nullptr; });
    });
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::initial; }, 20000));
    ASSERT_TRUE(progress);
    progress(0.4);
    EXPECT_EQ(cubit->state().switchProgress, 0.0) << "the list does not follow the sync outside a switch";

    const UserBusinessItem other = cubit->state().businesses.at(1);
    struct Case {
        std::exception_ptr failure;
        uikit::StatusAlertType type;
        QString message;
    };
    // Both failures end in an alert of type warning, so the message tells them apart: waiting
    // uploads show the alert passed to switchBusiness, being offline shows its own text.
    const Case cases[] = {
        {std::make_exception_ptr(database::engine::UploadsWaitingException()), uikit::StatusAlertType::warning,
         "Current business data not sync with database"},
        {std::make_exception_ptr(core::NetworkFailure::clientOffline()), uikit::StatusAlertType::warning,
         "This operation requires internet access."},
    };
    for (const Case& c : cases) {
        // The promise keeps the switch pending until the test ends it, which leaves time to report
        // progress in between. It is shared because QPromise can only be moved, while the callback
        // that captures it has to be copyable.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        cubit->switchBusiness(other, warning(), [promise](const QString&, bool) { return promise->future(); });
        // In the second round the status is still failure from the first, so waiting for loading
        // makes sure the new switch has begun before progress is reported.
        ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::loading; }));
        // While it loads, each step of the download is a new state for the page's ring.
        progress(0.25);
        EXPECT_EQ(cubit->state().switchProgress, 0.25);
        progress(0.5);
        EXPECT_EQ(cubit->state().switchProgress, 0.5);
        // The exception has to be set before finish, because a finished promise no longer accepts
        // one and the switch would look successful.
        promise->setException(c.failure);
        promise->finish();
        ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::failure; }));
        EXPECT_EQ(cubit->state().alert.type, c.type) << c.message.toStdString();
        EXPECT_EQ(cubit->state().alert.message, c.message);
    }
}

TEST_F(BusinessManagement, DeletingReportsTheOutcomeAndLeavesTheListUntilTheNextLoad) {
    auto cubit = makeCubit();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::initial; }, 20000));
    const UserBusinessItem other = cubit->state().businesses.at(1);
    cubit->deleteUserBusiness(other, "Business Delete successful");
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::success; }));
    EXPECT_EQ(cubit->state().alert.type, uikit::StatusAlertType::success);
    EXPECT_EQ(cubit->state().alert.message, "Business Delete successful");
    // Deleting changes only the status and the alert. The deleted business stays in the list until
    // loadBusinesses fetches it again.
    EXPECT_EQ(cubit->state().businesses.size(), 2);
    cubit->loadBusinesses(true);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::initial; }, 20000));
    EXPECT_EQ(idsOf(cubit->state().businesses), QStringList{first});

    // A business the server does not know fails with the failure's own text.
    cubit->deleteUserBusiness(other, "Business Delete successful");
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::failure; }));
    EXPECT_EQ(cubit->state().alert.type, uikit::StatusAlertType::error);
    EXPECT_FALSE(cubit->state().alert.message.isEmpty());

    setOnline(false);
    cubit->deleteUserBusiness(other, "Business Delete successful");
    // The status is already failure from the delete before, so the wait also checks the message.
    // With the status alone it would pass at once on the old result.
    ASSERT_TRUE(waitUntil([&] {
        return cubit->state().status == UserBusinessListStatus::failure &&
               cubit->state().alert.message == "Client Offline";
    }));
}

TEST_F(BusinessManagement, GoingOfflineIsShownAndALoadFailureIsItsNetworkAlert) {
    auto cubit = makeCubit();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::initial; }, 20000));
    setOnline(false);
    // Polling by hand makes the change of connection visible now, without depending on when the
    // connectivity object would next look.
    connectivity->pollNow();
    ASSERT_TRUE(waitUntil([&] { return !cubit->state().online; }));
    cubit->loadBusinesses(true);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::failure; }));
    EXPECT_EQ(cubit->state().alert.message, "This operation requires internet access.");
    EXPECT_EQ(cubit->state().businesses.size(), 2) << "the last list stays";
    setOnline(true);
    connectivity->pollNow();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().online; }));
}

TEST_F(BusinessManagement, ThePageHidesTheListOfflineAndReloadsItOnceWhenBackOnline) {
    std::unique_ptr<UserBusinessListCubit> owned = makeCubit();
    // The page takes over ownership, so this plain pointer is only for reading the state and is
    // valid as long as the page lives.
    UserBusinessListCubit* cubit = owned.get();
    BusinessManagementPage page(std::move(owned), core::MenuPermission{"p", "B", true, true, true, true, "r", "m"}, {});
    page.resize(1200, 700);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == UserBusinessListStatus::initial; }, 20000));
    // The offline view sits in a stacked widget, so comparing the stack's current widget with it
    // tells whether the list is hidden.
    auto* body = qobject_cast<QStackedWidget*>(page.offlineView()->parentWidget());
    ASSERT_TRUE(body);
    EXPECT_NE(body->currentWidget(), page.offlineView());
    int loads = 0;
    // Subscribed after the first load has ended, so the counter sees reloads only. Each state with
    // status loading adds one.
    const core::Subscription watch =
        cubit->subscribe([&](const UserBusinessListState& s) { loads += s.status == UserBusinessListStatus::loading; });

    setOnline(false);
    connectivity->pollNow();
    ASSERT_TRUE(waitUntil([&] { return !cubit->state().online; }));
    EXPECT_EQ(body->currentWidget(), page.offlineView());
    setOnline(true);
    connectivity->pollNow();
    // The status is still initial from the first load when the connection returns, so the wait
    // also needs loads above zero to know that a reload has begun and ended.
    ASSERT_TRUE(
        waitUntil([&] { return loads > 0 && cubit->state().status == UserBusinessListStatus::initial; }, 20000));
    EXPECT_EQ(loads, 1);
    EXPECT_NE(body->currentWidget(), page.offlineView());
    EXPECT_EQ(cubit->state().businesses.size(), 2);
}

}  // namespace
