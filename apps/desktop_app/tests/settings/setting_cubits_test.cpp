#include "settings/state/setting_cubits.h"

#include "repository_app_state_services.h"
#include "settings_fixture.h"
#include "testing/event_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace settings;
using testing_support::waitUntil;

namespace {

// The details screen over a real database and storage, with the application state wired to the
// repository as start-up wires it.
// The section the fixture's details belong to.
const SettingItem kGeneral{"s1", 1, "General", "general_settings"};

class SettingCubitsTest : public ::testing::Test {
protected:
    // One section holds two groups: one business row (manage_stock) and three device rows. The
    // printer columns are seeded as thermal 0 and regular 1, the opposite of the default device
    // settings, so a cubit that read the column would show the wrong pair.
    SettingCubitsTest()
        : store(std::make_shared<settings_test::MemoryStore>()),
          storage(settings_test::makeStorage(store)),
          repository(*database.client, *storage) {
        database.section("s1", 1, "General", "general_settings");
        database.group("g1", 1, "Stock", "stock_settings", "s1");
        database.group("g2", 2, "Printing", "printing_settings", "s1");
        database.detail("d-stock", 1, "manage_stock", 0, false, "g1");
        database.detail("d-dec", 2, "decimal_point", 0, true, "g1");
        database.detail("d-thermal", 3, "thermal_printer", 0, true, "g2");
        database.detail("d-regular", 4, "regular_printer", 1, true, "g2");
    }

    // Reads the saved device settings before the state is built, so the state starts from storage.
    // The tests create the state ahead of the cubit, because the cubit takes its device settings
    // from it, and locals are destroyed in reverse order.
    std::unique_ptr<AppStateObject> makeAppState() {
        AppStateStart start;
        start.localSettings = repository.readLocalSettings();
        return std::make_unique<AppStateObject>(start, services);
    }

    static std::optional<SettingDetailItem> find(const SettingDetailsState& state, const QString& key) {
        for (const auto& g : state.groups)
            for (const auto& d : g.detailsList)
                if (d.contentKey == key) return d;
        return std::nullopt;
    }
    // The details have been read and stand unchanged.
    static bool read(const SettingDetailsCubit& cubit) {
        return waitUntil([&] { return cubit.state().status == SettingDetailsStatus::initial; });
    }
    static qint64 shown(const SettingDetailsCubit& cubit, const QString& key) {
        const auto item = find(cubit.state(), key);
        return item ? item->value : -1;
    }

    // The order of these members matters: the repository is constructed from the database client
    // and the storage, and the services keep a reference to the repository. Destruction runs the
    // other way round, so the users go before what they use.
    settings_test::SettingsDatabase database;
    std::shared_ptr<settings_test::MemoryStore> store;
    std::unique_ptr<core::StorageClient> storage;
    SettingDetailsRepository repository;
    settings_test::RepositoryAppStateServices services{repository};
};

}  // namespace

TEST_F(SettingCubitsTest, ListLoadsThenFollowsTheTable) {
    SettingListCubit cubit(repository);
    EXPECT_EQ(cubit.state().status, SettingListStatus::loading);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == SettingListStatus::initial; }));
    ASSERT_EQ(cubit.state().settings.size(), 1);
    // Serial 0 sorts before the seeded section's 1, so the new section has to appear at the front
    // and not at the end of the list.
    database.section("s0", 0, "Security", "security_settings");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().settings.size() == 2; }));
    EXPECT_EQ(cubit.state().settings[0].id, "s0");
    EXPECT_TRUE(cubit.state().message.isEmpty());
    // Closing must end the watch on the table. The 80 ms of event loop after the next insert give
    // a late notification time to arrive; the count staying at 2 shows that none changed the
    // state.
    cubit.close();
    database.section("s9", 9, "Late", "late_settings");
    QTest::qWait(80);
    EXPECT_EQ(cubit.state().settings.size(), 2);
}

TEST_F(SettingCubitsTest, ASectionWithoutGroupsBecomesAnEmptyInitialState) {
    auto app = makeAppState();
    SettingDetailsCubit cubit(repository, registerSettingsRefresh(*app), SettingItem{"s-empty", 1, "E", "empty"});
    EXPECT_EQ(cubit.state().status, SettingDetailsStatus::loading);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == SettingDetailsStatus::initial; }));
    EXPECT_TRUE(cubit.state().groups.isEmpty());
}

TEST_F(SettingCubitsTest, DeviceRowsShowTheDeviceSettingsNotTheirColumn) {
    auto app = makeAppState();
    SettingDetailsCubit cubit(repository, registerSettingsRefresh(*app), kGeneral);
    ASSERT_TRUE(read(cubit));
    EXPECT_EQ(shown(cubit, "thermal_printer"), 1);  // the column holds 0
    EXPECT_EQ(shown(cubit, "regular_printer"), 0);  // the column holds 1
    EXPECT_EQ(shown(cubit, "manage_stock"), 0);
    // The first list registered the reload with the application state.
    EXPECT_EQ(app->state().settingDetailsReload, cubit.reloadHandle());
}

TEST_F(SettingCubitsTest, BusinessToggleWritesTheRowAndTheFlagFollows) {
    auto app = makeAppState();
    SettingDetailsCubit cubit(repository, registerSettingsRefresh(*app), kGeneral);
    ASSERT_TRUE(read(cubit));
    onSettingToggled(cubit, *app, *find(cubit.state(), "manage_stock"), true);
    EXPECT_EQ(database.storedValue("d-stock"), 1);
    EXPECT_TRUE(waitUntil([&] { return shown(cubit, "manage_stock") == 1; }));
    EXPECT_TRUE(waitUntil([&] { return app->state().businessSettingFlags.manageStock; }));
    EXPECT_FALSE(store->values.contains("localSettings"));
}

TEST_F(SettingCubitsTest, DeviceChoiceChangesStateAndStorageButNeverTheRow) {
    auto app = makeAppState();
    SettingDetailsCubit cubit(repository, registerSettingsRefresh(*app), kGeneral);
    ASSERT_TRUE(read(cubit));
    onSettingOptionChosen(cubit, *app, *find(cubit.state(), "decimal_point"), QString("three"));
    EXPECT_EQ(app->state().localSettings.decimalPoint, DecimalPoint::three);
    EXPECT_TRUE(store->values.value("localSettings").contains("\"decimalPoint\":\"three\""));
    EXPECT_TRUE(waitUntil([&] { return shown(cubit, "decimal_point") == 1; }));
    EXPECT_EQ(database.storedValue("d-dec"), 0);

    // An option that is not in the list keeps the value.
    onSettingOptionChosen(cubit, *app, *find(cubit.state(), "decimal_point"), QString("seven"));
    EXPECT_EQ(app->state().localSettings.decimalPoint, DecimalPoint::three);
}

TEST_F(SettingCubitsTest, ThermalPrinterOffSwitchesThePair) {
    auto app = makeAppState();
    SettingDetailsCubit cubit(repository, registerSettingsRefresh(*app), kGeneral);
    ASSERT_TRUE(read(cubit));
    onSettingToggled(cubit, *app, *find(cubit.state(), "thermal_printer"), false);
    EXPECT_FALSE(app->state().localSettings.thermalPrinter);
    EXPECT_TRUE(app->state().localSettings.regularPrinter);
    EXPECT_TRUE(
        waitUntil([&] { return shown(cubit, "thermal_printer") == 0 && shown(cubit, "regular_printer") == 1; }));
    EXPECT_EQ(database.storedValue("d-thermal"), 0);
    EXPECT_EQ(database.storedValue("d-regular"), 1);
}

TEST_F(SettingCubitsTest, FailedBusinessWriteKeepsTheStoredValueShown) {
    auto app = makeAppState();
    SettingDetailsCubit cubit(repository, registerSettingsRefresh(*app), kGeneral);
    ASSERT_TRUE(read(cubit));
    database.sql("CREATE TRIGGER refuse BEFORE UPDATE ON settings_details BEGIN SELECT RAISE(ABORT, 'no'); END");
    std::vector<SettingDetailsState> seen;
    auto subscription = cubit.subscribe([&](const SettingDetailsState& s) { seen.push_back(s); });
    const QString failed = uikit::tr2(kUpdateSettingDetailsFailed);
    // Twice: the second failure is announced like the first.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        onSettingToggled(cubit, *app, *find(cubit.state(), "manage_stock"), true);
        EXPECT_EQ(cubit.state().status, SettingDetailsStatus::failure) << attempt;
        EXPECT_EQ(cubit.state().message, failed) << attempt;
        EXPECT_EQ(shown(cubit, "manage_stock"), 0) << attempt;
        const auto failures = std::count_if(seen.begin(), seen.end(), [](const SettingDetailsState& s) {
            return s.status == SettingDetailsStatus::failure;
        });
        EXPECT_EQ(failures, attempt);
    }
    QTest::qWait(80);
    EXPECT_EQ(shown(cubit, "manage_stock"), 0);
    EXPECT_EQ(database.storedValue("d-stock"), 0);
    EXPECT_FALSE(app->state().businessSettingFlags.manageStock);

    // A write that succeeds again ends the failure with the stored value.
    database.sql("DROP TRIGGER refuse");
    onSettingToggled(cubit, *app, *find(cubit.state(), "manage_stock"), true);
    EXPECT_TRUE(waitUntil([&] {
        return cubit.state().status == SettingDetailsStatus::initial && shown(cubit, "manage_stock") == 1;
    }));
    EXPECT_TRUE(cubit.state().message.isEmpty());
}

TEST_F(SettingCubitsTest, AReloadKeptAfterTheScreenClosedDoesNothing) {
    auto app = makeAppState();
    auto cubit = std::make_unique<SettingDetailsCubit>(repository, registerSettingsRefresh(*app), kGeneral);
    ASSERT_TRUE(read(*cubit));
    const SettingDetailsState before = cubit->state();
    cubit->close();
    app->applyLocalSettingChange(*find(before, "decimal_point"));  // calls the kept reload
    QTest::qWait(80);
    EXPECT_EQ(cubit->state(), before);
    cubit.reset();
    // The cubit is gone; its reload is still stored and must be harmless.
    app->applyLocalSettingChange(find(before, "decimal_point")->withValue(4));
    EXPECT_EQ(app->state().localSettings.decimalPoint, DecimalPoint::six);
}

TEST(OverlayLocalSettingsTest, OnlyDeviceKeysChange) {
    // The group is built without a database: the overlay is a plain function from groups and
    // device settings to new groups.
    SettingGroupItem g{"g", 1, "G", "k", "s", {}};
    g.detailsList = {SettingDetailItem{"a", 1, "a", 0, "use_pin_code", false, true, "b", "g"},
                     SettingDetailItem{"b", 2, "b", 1, "note", false, false, "b", "g"}};
    const auto out = overlayLocalSettings({g}, kDefaultLocalSettings);
    // The row came in with 0 and the default device settings turn the pin code on, so the overlay
    // replaces it with 1.
    EXPECT_EQ(out[0].detailsList[0].value, 1);
    // Compared as a whole row, so a change to a field other than the value would be noticed too.
    EXPECT_EQ(out[0].detailsList[1], g.detailsList[1]);
}
