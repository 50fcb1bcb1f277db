/*
 * Checks how the application state changes when its input streams send values and its methods are
 * called. Most tests use fake services: the state object subscribes to them when it is built, a
 * test pushes a value into a stream, and the new state, the number of publications and the
 * recorded writes are compared. The later tests replace the fakes with a real repository, database
 * or storage client to show that a downloaded row and a chosen printer come through the whole
 * path. Values pushed into a fake arrive before the call returns; the database and printer tests
 * have to wait.
 */
#include "settings/state/app_state.h"

#include "printers/data/fake_thermal_printer_client.h"
#include "printers/state/printer_list_cubit.h"

#include "repository_app_state_services.h"
#include "settings_fixture.h"
#include "testing/event_loop.h"

#include <gtest/gtest.h>

using namespace settings;
using testing_support::waitUntil;

namespace {

// A stream the test drives: the state's listener, and whether it is still listened to.
template <typename T>
struct FakeStream {
    std::function<void(const T&)> listener;
    int openings = 0;
    bool cancelled = false;
    // Keeps one listener: a new opening replaces the previous one and clears the cancelled mark.
    // The subscription points back at this stream, so the stream must outlive it.
    core::Subscription open(std::function<void(const T&)> l) {
        listener = std::move(l);
        ++openings;
        cancelled = false;
        return core::Subscription([this] { cancelled = true; });
    }
    // Calls the listener directly, so its effects can be checked on the next line. Values sent
    // before an opening or after a cancellation are dropped.
    void send(const T& value) {
        if (listener && !cancelled) listener(value);
    }
};

accounts::UserAccount user(const QString& id) {
    accounts::UserAccount u;
    u.id = id;
    u.userPhone = "01700000000";
    return u;
}

class AppStateObjectTest : public ::testing::Test {
protected:
    // Every stream and store of the state, driven by the test.
    struct Services : AppStateServices {
        // Keeps just a reference to the fixture; the streams and records live there, where a test
        // can reach them without going through the services.
        explicit Services(AppStateObjectTest& t) : t(t) {}
        core::Subscription watchCurrentUser(Listener<accounts::UserAccount> l) override { return t.users.open(l); }
        core::Subscription watchCurrentBusinessId(Listener<QString> l) override { return t.businesses.open(l); }
        core::Subscription watchOnlineStatus(Listener<bool> l) override { return t.online.open(l); }
        // Records who each menu is for instead of using a FakeStream, so the length of the list is
        // the number of watches opened. The returned subscription is empty, so the end of a menu
        // watch cannot be seen here.
        core::Subscription watchMenuGroups(const MenuViewerIds& viewer,
                                           Listener<QList<core::ReportMenuGroup>> l) override {
            t.menuViewers.push_back(viewer);
            t.menuListener = std::move(l);
            return core::Subscription();
        }
        core::Subscription watchBusinessSettingRows(Listener<QList<SettingDetailItem>> l) override {
            return t.settingRows.open(l);
        }
        core::Subscription watchSyncState(Listener<core::SyncState> l) override { return t.sync.open(l); }
        core::Subscription watchTokenRecord(Listener<core::TokenRecord> l) override { return t.tokens.open(l); }
        // Counts the requests and ignores the business and the flag that come with them.
        void reconnectSyncForBusiness(std::optional<QString>, bool) override { ++t.reconnects; }
        void storageWrite(const QString& key, const QJsonValue& value) override {
            // Throws before recording, so a failed write leaves no entry in the list.
            if (t.failWrites) throw std::runtime_error("store failed");
            t.writes.push_back({key, value});
        }
        void saveLocalSettings(const LocalSettings& settings) override { t.saved.push_back(settings); }
        AppStateObjectTest& t;
    };

    // Also subscribes a counter to the new object. Tests note the count before a step and compare
    // it afterwards, so the absolute number does not matter.
    std::unique_ptr<AppStateObject> make(AppStateStart start = {}) {
        auto object = std::make_unique<AppStateObject>(start, services);
        watches.push_back(object->subscribe([this](const AppState&) { ++published; }));
        return object;
    }
    // With both ids present the menu is watched for "u-1" and "b-1" from the start.
    static AppStateStart signedIn() {
        AppStateStart start;
        start.user = user("u-1");
        start.currentBusinessId = "b-1";
        return start;
    }

    FakeStream<accounts::UserAccount> users;
    FakeStream<QString> businesses;
    FakeStream<bool> online;
    FakeStream<QList<SettingDetailItem>> settingRows;
    FakeStream<core::SyncState> sync;
    FakeStream<core::TokenRecord> tokens;
    std::vector<MenuViewerIds> menuViewers;
    std::function<void(const QList<core::ReportMenuGroup>&)> menuListener;
    int reconnects = 0;
    int published = 0;
    std::vector<core::Subscription> watches;
    std::vector<std::pair<QString, QJsonValue>> writes;
    std::vector<LocalSettings> saved;
    bool failWrites = false;
    Services services{*this};
};

// Only the key, value and local flag vary. The flag tells a device setting (true) from a setting
// of the business (false).
SettingDetailItem detail(const QString& key, qint64 value, bool isLocal) {
    return SettingDetailItem{"d-" + key, 1, key, value, key, false, isLocal, "b-1", "g-1"};
}

}  // namespace

TEST_F(AppStateObjectTest, FirstStateFromAFreshInstall) {
    auto store = std::make_shared<settings_test::MemoryStore>();
    auto storage = settings_test::makeStorage(store);
    settings_test::SettingsDatabase database;
    SettingDetailsRepository repository(*database.client, *storage);
    // The store is empty, so the values checked below are what a start falls back on when nothing
    // was saved.
    AppStateStart start = appStateStartFromStorage(*storage, repository, {}, {}, {}, true);
    // The application gives the home screen's menu (its route claimed by the dashboard area; the
    // wiring test checks the application's).
    start.homeMenuItem = core::dashboardMenuItem(QStringLiteral("dashboard"));
    auto app = make(start);
    const AppState& s = app->state();
    EXPECT_EQ(s.localSettings, kDefaultLocalSettings);
    EXPECT_TRUE(s.firstLaunch);
    EXPECT_TRUE(s.selectedPrinterAddress.isEmpty());
    EXPECT_EQ(s.installationId, "install-1");
    EXPECT_EQ(s.status, AppStatus::firstLaunch);
    EXPECT_FALSE(s.unlocked);
    EXPECT_TRUE(s.isOnline);
    EXPECT_EQ(s.businessSettingFlags, kDefaultBusinessSettingFlags);
    EXPECT_EQ(s.syncState, core::SyncState{});
    EXPECT_EQ(s.selectedMenuItem.key, "dashboard");
    EXPECT_EQ(s.selectedMenuItem.route, std::optional<QString>("dashboard"));
    EXPECT_FALSE(s.routeMatches.current.has_value());
    EXPECT_TRUE(core::isEmptyTokenRecord(s.tokenRecord));
    // Building the object is enough to ask for one reconnection, before any stream has sent a
    // value.
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(appStatusText(s.status), "AppStatus.firstLaunch");
}

TEST_F(AppStateObjectTest, StoredStartValuesAndTheirOddForms) {
    auto store = std::make_shared<settings_test::MemoryStore>();
    store->values.insert("firstLaunch", "\"no\"");  // a text: read as true
    // Stored values are JSON texts, so a string carries its own quotes and is read back without
    // them.
    store->values.insert("selectedPrinterAddress", "\"AA:BB\"");
    auto storage = settings_test::makeStorage(store);
    settings_test::SettingsDatabase database;
    SettingDetailsRepository repository(*database.client, *storage);
    AppStateStart start = appStateStartFromStorage(*storage, repository, {}, {}, {}, false);
    EXPECT_TRUE(start.firstLaunch);
    EXPECT_EQ(start.selectedPrinterAddress, "AA:BB");
    store->values.insert("firstLaunch", "false");
    // A new storage client over the same store, as after a restart, reads the changed value; a
    // real false is respected, unlike the text above.
    auto again = settings_test::makeStorage(store);
    EXPECT_FALSE(appStateStartFromStorage(*again, repository, {}, {}, {}, false).firstLaunch);
}

TEST_F(AppStateObjectTest, SignOutLocksAndResetsTheDeviceSettingsInOneState) {
    AppStateStart start = signedIn();
    // Differs from the default, so the checks can tell a language that was kept from one that was
    // reset.
    start.localSettings.language = Language::bengali;
    auto app = make(start);
    app->markUnlocked();
    ASSERT_TRUE(app->state().unlocked);
    EXPECT_EQ(app->state().status, AppStatus::authenticated);
    const int before = published;
    users.send(accounts::emptyUserAccount);
    // Exactly one publication: a listener must not see the locked state together with the old
    // user's device settings, or the other way round.
    EXPECT_EQ(published, before + 1);
    EXPECT_FALSE(app->state().unlocked);
    EXPECT_EQ(app->state().localSettings.language, Language::bengali) << "the language survives the sign-out";
    EXPECT_EQ(app->state().localSettings,
              localSettingsCopyWith(kDefaultLocalSettings, [](LocalSettings& f) { f.language = Language::bengali; }))
        << "every other device setting goes back to its default";
    EXPECT_TRUE(saved.empty());  // storage untouched
    // The status never goes back.
    EXPECT_EQ(app->state().status, AppStatus::authenticated);
    // The same (empty) account again publishes nothing.
    users.send(accounts::emptyUserAccount);
    EXPECT_EQ(published, before + 1);
}

TEST_F(AppStateObjectTest, UnlockWithoutAUserKeepsTheStatus) {
    auto app = make();
    app->markUnlocked();
    EXPECT_TRUE(app->state().unlocked);
    // Unlocking alone does not authenticate. The same call with a signed-in user gives
    // AppStatus::authenticated, as in the sign-out test.
    EXPECT_EQ(app->state().status, AppStatus::firstLaunch);
}

TEST_F(AppStateObjectTest, StreamsUpdateTheirFields) {
    auto app = make(signedIn());
    businesses.send("b-2");
    EXPECT_EQ(app->state().currentBusinessId, "b-2");
    core::SyncState syncing{core::LocalSyncStatus::syncing, 3, 0.5};
    sync.send(syncing);
    EXPECT_EQ(app->state().syncState, syncing);
    core::TokenRecord token{"tok", std::nullopt};
    tokens.send(token);
    EXPECT_EQ(app->state().tokenRecord, token);
    const int reconnectsBefore = reconnects;
    online.send(true);
    EXPECT_TRUE(app->state().isOnline);
    // Both online and offline events ask for a reconnection, so the count rises by one for each of
    // the two.
    EXPECT_EQ(reconnects, reconnectsBefore + 1);
    online.send(false);
    EXPECT_FALSE(app->state().isOnline);
    EXPECT_EQ(reconnects, reconnectsBefore + 2);
}

TEST_F(AppStateObjectTest, MenuFollowsTheUserAndTheBusiness) {
    auto app = make(signedIn());
    ASSERT_EQ(menuViewers.size(), 1u);
    // The viewer is the pair of user and business, and a change of that pair is what opens a new
    // watch.
    EXPECT_EQ(menuViewers[0], (MenuViewerIds{"u-1", "b-1"}));
    core::ReportMenuGroup group;
    group.key = "sales_group";
    // Calls the listener of the latest watch, since each new watch overwrites the stored one.
    menuListener({group});
    EXPECT_EQ(app->state().menuGroups.size(), 1);
    businesses.send("b-1");  // unchanged: no new watch
    EXPECT_EQ(menuViewers.size(), 1u);
    businesses.send("b-2");
    ASSERT_EQ(menuViewers.size(), 2u);
    EXPECT_EQ(menuViewers[1], (MenuViewerIds{"u-1", "b-2"}));
}

TEST_F(AppStateObjectTest, BusinessFlagsFollowTheRows) {
    auto app = make(signedIn());
    // A list of rows replaces the one before it. The flags are worked out again from the whole
    // list, so a key that is no longer in it falls back to its default.
    settingRows.send({detail("manage_stock", 1, false)});
    EXPECT_TRUE(app->state().businessSettingFlags.manageStock);
    const int before = published;
    settingRows.send({detail("manage_stock", 1, false)});  // same flags: nothing published
    EXPECT_EQ(published, before);
    settingRows.send({detail("manage_stock", 0, false)});
    EXPECT_FALSE(app->state().businessSettingFlags.manageStock);
    // Rows of another business without the key: the flag goes back to its default.
    settingRows.send({detail("show_seal", 1, false)});
    EXPECT_TRUE(app->state().businessSettingFlags.showSeal);
    // An empty list is valid input and not ignored: showSeal goes from true back to false.
    settingRows.send({});
    EXPECT_FALSE(app->state().businessSettingFlags.showSeal);
}

TEST_F(AppStateObjectTest, LocalSettingChangeReloadsThenPublishesThenSaves) {
    auto app = make(signedIn());
    std::vector<QString> order;
    const core::Subscription watch = app->subscribe([&](const AppState&) { order.push_back("published"); });
    // Held by a shared pointer, so storing the same one again can be recognised as no change.
    auto reload = std::make_shared<const std::function<void()>>([&] { order.push_back("reload"); });
    app->storeSettingDetailsResult(reload);
    // Drops the publication caused by storing the reload, so the list below holds just what the
    // setting change does.
    order.clear();
    const int before = published;
    app->storeSettingDetailsResult(reload);  // the same reload: nothing new
    EXPECT_EQ(published, before);

    app->applyLocalSettingChange(detail("decimal_point", 1, true));
    // The reload must come before the publication, so that listeners do not meet the new setting
    // with the old details. Saving is not part of this list; it is checked through the saved
    // settings.
    EXPECT_EQ(order, (std::vector<QString>{"reload", "published"}));
    EXPECT_EQ(app->state().localSettings.decimalPoint, DecimalPoint::three);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].decimalPoint, DecimalPoint::three);

    // A key that is no device setting: nothing published, but reloaded and stored anyway.
    order.clear();
    app->applyLocalSettingChange(detail("note", 1, true));
    EXPECT_EQ(order, (std::vector<QString>{"reload"}));
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(AppStateObjectTest, SignOutThenSignInKeepsTheDefaultsUntilTheNextChange) {
    AppStateStart start = signedIn();
    // A value other than the default, which must not return after the sign-out.
    start.localSettings.decimalPoint = DecimalPoint::five;
    auto app = make(start);
    users.send(accounts::emptyUserAccount);
    users.send(user("u-2"));
    EXPECT_EQ(app->state().localSettings, kDefaultLocalSettings);
    app->applyLocalSettingChange(detail("use_pin_code", 0, true));
    ASSERT_EQ(saved.size(), 1u);
    // The saved settings are the defaults plus the one change. Five decimals from before the
    // sign-out would show up here if the old settings had been kept anywhere.
    EXPECT_EQ(saved[0], localSettingsCopyWith(kDefaultLocalSettings, [](LocalSettings& f) { f.usePin = false; }));
}

TEST_F(AppStateObjectTest, FirstLaunchPrinterMenuAndRoute) {
    auto app = make();
    app->completeFirstLaunch();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].first, "firstLaunch");
    EXPECT_EQ(writes[0].second, QJsonValue(false));
    EXPECT_FALSE(app->state().firstLaunch);

    app->setSelectedPrinterAddress(std::nullopt);
    // Null means no choice: it neither writes nor clears. The same holds further down, where
    // "11:22" stays selected after a second null.
    EXPECT_EQ(writes.size(), 1u);
    app->setSelectedPrinterAddress(QString("11:22"));
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].second, QJsonValue("11:22"));
    EXPECT_EQ(app->state().selectedPrinterAddress, "11:22");
    app->setSelectedPrinterAddress(std::nullopt);
    EXPECT_EQ(app->state().selectedPrinterAddress, "11:22");

    core::ReportMenuItem item;
    item.key = "sale_list";
    app->selectMenuItem(item);
    EXPECT_EQ(app->state().selectedMenuItem.key, "sale_list");

    // The first address is the current route and the second the previous one.
    app->onRouteChanged({QUrl("/sale_list"), QUrl("/dashboard")});
    EXPECT_EQ(app->state().routeMatches.current, std::optional<QUrl>(QUrl("/sale_list")));
    EXPECT_EQ(app->state().routeMatches.previous, std::optional<QUrl>(QUrl("/dashboard")));
}

TEST_F(AppStateObjectTest, FailedFirstLaunchWriteKeepsTheFlag) {
    failWrites = true;
    AppStateObject app({}, services);
    // The write comes before the change of state and its error reaches the caller, so the flag in
    // memory does not claim something that was not stored.
    EXPECT_THROW(app.completeFirstLaunch(), std::runtime_error);
    EXPECT_TRUE(app.state().firstLaunch);
}

TEST_F(AppStateObjectTest, CloseEndsEverySubscriptionAndPublishesNothing) {
    auto app = make(signedIn());
    app->close();
    // The menu watch is left out, because its fake returns an empty subscription with nothing to
    // observe.
    EXPECT_TRUE(users.cancelled && businesses.cancelled && online.cancelled && settingRows.cancelled &&
                sync.cancelled && tokens.cancelled);
    const int before = published;
    // Calls after close() are allowed and must simply publish nothing.
    app->markUnlocked();
    app->onRouteChanged({QUrl("/x"), std::nullopt});
    EXPECT_EQ(published, before);
}

TEST(AppStateCopyWithTest, AbsentFieldsKeepTheirValues) {
    AppState s;
    s.currentBusinessId = "b-1";
    s.selectedPrinterAddress = "AA";
    s.settingDetailsReload = std::make_shared<const std::function<void()>>([] {});
    const AppState copy = AppStateCopyWith(s, {.unlocked = true});
    EXPECT_EQ(copy.currentBusinessId, "b-1");
    EXPECT_EQ(copy.selectedPrinterAddress, "AA");
    // Compares the pointers: the copy shares the same reload function instead of making another.
    EXPECT_EQ(copy.settingDetailsReload, s.settingDetailsReload);
    EXPECT_TRUE(copy.unlocked);
    EXPECT_FALSE(copy == s);
    // No named field means no change, so the copy equals its source.
    EXPECT_TRUE(AppStateCopyWith(s, {}) == s);
}

// The state over the real repository and database: a synced row change (a download apply)
// reaches the flags without a restart.
TEST(AppStateWithDatabaseTest, DownloadedRowChangeReachesTheFlags) {
    settings_test::SettingsDatabase database;
    auto storage = settings_test::makeStorage(std::make_shared<settings_test::MemoryStore>());
    SettingDetailsRepository repository(*database.client, *storage);
    database.detail("d1", 1, "manage_stock", 0, false, "g-1");
    database.detail("d2", 2, "decimal_point", 1, true, "g-1");

    settings_test::RepositoryAppStateServices services(repository);
    AppStateObject app({}, services);
    // Neither row above is about this flag, so its true value is a default and not read from the
    // data.
    ASSERT_TRUE(waitUntil([&] { return app.state().businessSettingFlags.showSalesPrice; }));
    EXPECT_FALSE(app.state().businessSettingFlags.manageStock);

    database.sql("DELETE FROM ps_crud");  // a download waits for an empty upload queue
    using database::engine::ServerOp;
    // Carries the columns of the stored row "d1" again, with value 1 in place of 0, so the flag
    // has to turn from false to true.
    ServerOp op;
    op.kind = ServerOp::Kind::Put;
    op.table = "settings_details";
    op.id = "d1";
    op.data = QJsonObject{
        {"business_id", "b-1"},          {"serial_no", 1}, {"name", "manage_stock"}, {"value", 1},
        {"content_key", "manage_stock"}, {"has_route", 0}, {"is_local", 0},          {"settings_group_id", "g-1"}};
    ASSERT_TRUE(database.db->applyServerChanges({op}));
    EXPECT_TRUE(waitUntil([&] { return app.state().businessSettingFlags.manageStock; }));
    // The local row "decimal_point" is not a business flag and never reaches the fold.
    EXPECT_EQ(app.state().localSettings, LocalSettings{});
}

namespace {

// The state's storage writes go to a real storage client.
struct StorageServices : AppStateServices {
    // Overrides the storage write and leaves the rest to the base class, so no stream feeds the
    // state in this test.
    explicit StorageServices(core::StorageClient& storage) : storage(storage) {}
    void storageWrite(const QString& key, const QJsonValue& value) override { storage.storageWrite(key, value); }
    core::StorageClient& storage;
};

}  // namespace

TEST(SelectedPrinter, TheChosenPrinterSurvivesARestartAndIsReconnected) {
    using namespace printers;
    auto store = std::make_shared<settings_test::MemoryStore>();
    settings_test::SettingsDatabase database;
    // The second printer is listed as not connected, which gives the second start something to do.
    // Its address "AA:BB" is what gets stored, while "dev-1" identifies the device to the client.
    const QList<ClientPrinter> devices{
        {QStringLiteral("Counter"), QStringLiteral("usb-1"), ClientConnectionType::usb, true, {}},
        {QStringLiteral("Pocket"), QStringLiteral("AA:BB"), ClientConnectionType::bluetoothLe, false, "dev-1"}};
    // The printer list a start opens over a fake client; listFirst is true once the list shows
    // what the client finds first.
    struct PrinterListAtStart {
        explicit PrinterListAtStart(AppStateObject& app) : service(client, platform), cubit(service, app) {}
        bool listFirst(const QList<ClientPrinter>& list) {
            // Devices are pushed after the discovery has started, because the list could miss them
            // if they came earlier. The short wait lets the events around that start finish.
            EXPECT_TRUE(waitUntil([&] { return !client.discoveryStarts().isEmpty(); }));
            QTest::qWait(20);
            client.pushDevices(list);
            return waitUntil([&] { return cubit.state().status == PrinterListStateStatus::initial; });
        }
        // The order matters: the service is built from the client and the platform, and the cubit
        // from the service. Members are built from top to bottom and destroyed in reverse.
        FakeThermalPrinterClient client;
        PrinterPlatform platform;
        PrinterService service;
        PrinterListCubit cubit;
    };
    {
        // The first start lives in its own block. State, printer list and storage client are
        // destroyed at its end, so the second start learns the address just from the shared store.
        auto storage = settings_test::makeStorage(store);
        SettingDetailsRepository repository(*database.client, *storage);
        StorageServices services(*storage);
        AppStateObject app(appStateStartFromStorage(*storage, repository, {}, {}, {}, false), services);
        PrinterListAtStart printers(app);
        ASSERT_TRUE(printers.listFirst(devices));
        printers.cubit.selectPrinter(QStringLiteral("AA:BB"));
        // Waits because the choice reaches the state some time after selectPrinter() returns;
        // leaving the block earlier could lose it.
        ASSERT_TRUE(waitUntil([&] { return app.state().selectedPrinterAddress == "AA:BB"; }));
    }
    EXPECT_EQ(store->values.value("selectedPrinterAddress"), "\"AA:BB\"");
    // The next start: the address is read back, and the printer, listed disconnected, is connected.
    auto storage = settings_test::makeStorage(store);
    SettingDetailsRepository repository(*database.client, *storage);
    StorageServices services(*storage);
    AppStateObject app(appStateStartFromStorage(*storage, repository, {}, {}, {}, false), services);
    EXPECT_EQ(app.state().selectedPrinterAddress, "AA:BB");
    PrinterListAtStart printers(app);
    ASSERT_TRUE(printers.listFirst(devices));
    // One call and for the chosen address: the USB printer gets none. No one selects a printer in
    // this second start, so the connection comes from the stored address.
    EXPECT_EQ(printers.client.connectCalls(), (QList<QString>{"AA:BB"}));
    EXPECT_TRUE(printers.client.isBluetoothDeviceConnected("dev-1"));
}
