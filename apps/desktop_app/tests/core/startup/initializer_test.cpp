/*
 * Runs the boot sequence over fake services and checks what leaves it: the order of service calls,
 * the log lines, the published states and the report of a failed stage. The fixture subscribes to
 * the boot state before a run and waits on the event loop until the completion callback fires.
 * That callback comes after a failure as well as after a success, so the tests read the outcome
 * from the state. Progress rules, the hand-over delay and the progress text are tested directly,
 * without the services.
 */
#include "core/startup/initializer.h"
#include "core/startup/startup_settings.h"
#include "fake_boot_test.h"

#include "testing/event_loop.h"
#include "testing/logger_records.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace core;
using core::testing_fakes::FakeBootServices;

namespace {

struct LogCapture : testing_support::LoggerRecords {
    LogCapture() : LoggerRecords(QStringLiteral("Initializer")) {}
};

class BootSequenceTest : public core::testing_fakes::FakeBootTest {
protected:
    // The base set-up goes first, since it clears the settings and shortens the hand-over. The
    // subscription then sees each state published during the test.
    void SetUp() override {
        FakeBootTest::SetUp();
        watch = state.subscribe([this](const BootState& s) { published.push_back(s); });
    }

    // Runs one sequence to its end; answers whether it completed in time.
    bool runOnce() {
        bool completed = false;
        initializer.runBootSequence(state, [&] { completed = true; });
        // True means only that the callback came within the wait; a failed stage also ends this
        // way.
        return testing_support::waitUntil([&] { return completed; });
    }

    std::vector<BootState> published;
    // Members are destroyed in reverse order, so this goes before the vector its callback writes
    // to, and both go before the state object of the base class.
    Subscription watch;
};

}  // namespace

TEST_F(BootSequenceTest, RunsEveryStageInOrderAndPublishesTheBundle) {
    services.user = UserAccount{"u-1", "Rahim", "01711000000", "R1", ""};
    services.business = CurrentBusinessRecord{"b-1"};
    LogCapture log;
    ASSERT_TRUE(runOnce());

    // The lists are compared whole: a missing, additional or swapped call fails the test.
    EXPECT_EQ(services.calls,
              (QStringList{"readPackageInfo", "obtainApiClient", "computeAppDirectories", "obtainStorageClient",
                           "openSyncDatabase", "createPowersyncClient", "createDatabaseClient", "createSessionServices",
                           "readSignedInUser", "readCurrentBusiness", "checkInternet", "fillBundle"}));
    EXPECT_EQ(log.messages(LogLevel::Info),
              (QStringList{"[BOOT] App started", "[BOOT] Preferences loaded", "[BOOT] Initializing PowerSync",
                           "[BOOT] Restoring authentication", "[BOOT] Starting synchronization",
                           "[BOOT] Opening application"}));
    EXPECT_TRUE(log.messages(LogLevel::Severe).isEmpty());

    ASSERT_EQ(state.state().status, BootloaderStatus::success);
    const auto bundle = state.state().result;
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->packageInfo.versionText(), "1.4.2+17");
    EXPECT_EQ(bundle->user.id, "u-1");
    EXPECT_EQ(bundle->currentBusiness.businessId, "b-1");
    EXPECT_TRUE(bundle->isOnline);
    EXPECT_TRUE(bool(bundle->routeTableBuilder));
}

TEST_F(BootSequenceTest, ProgressMovesPartOfTheWayAndNeverBackwards) {
    ASSERT_TRUE(runOnce());
    // With the random part fixed at one half: 0.125, 0.3125, 0.53125, then 1.0 and success.
    std::vector<double> progress;
    for (const auto& s : published) progress.push_back(s.progress);
    // Four progress values and the success state. The assertion stops the test here, before a
    // shorter list is indexed past its end.
    ASSERT_EQ(progress.size(), 5u);
    EXPECT_DOUBLE_EQ(progress[0], 0.125);
    EXPECT_DOUBLE_EQ(progress[1], 0.3125);
    EXPECT_DOUBLE_EQ(progress[2], 0.53125);
    EXPECT_DOUBLE_EQ(progress[3], 1.0);
    EXPECT_EQ(published[4].status, BootloaderStatus::success);
    EXPECT_EQ(published[3].status, BootloaderStatus::initial) << "1.0 is shown before the hand-over";
}

TEST(BootStateObject, ProgressRules) {
    // Just under one, the hardest case for the first rule: about 0.99 of the way and more, yet
    // still short of 0.25.
    double r = 0.999999999999;
    BootStateObject state([&] { return r; });
    state.bootProgress(0.25);
    EXPECT_LT(state.state().progress, 0.25) << "a part of the way never reaches the target";
    const double before = state.state().progress;
    state.setBootProgress(0.1);
    EXPECT_EQ(state.state().progress, before) << "a smaller value changes nothing";
    state.bootProgress(0.2);
    EXPECT_EQ(state.state().progress, before) << "a target behind the progress changes nothing";
    state.setBootProgress(7.0);
    EXPECT_EQ(state.state().progress, 1.0) << "above 1.0 counts as 1.0";
    // Progress otherwise only grows, so a reset is what brings it back to the initial state.
    state.resetBoot();
    EXPECT_EQ(state.state(), BootState{});
}

// No delay is set here, so the default one applies. Progress reaches 1.0 at once, while the status
// changes only with the hand-over.
TEST(BootStateObject, HandsOverOnlyAfterTheDelay) {
    BootStateObject state;
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    state.finishBoot(std::make_shared<DependencyBundle>(), [&] { done = true; });
    EXPECT_EQ(state.state().progress, 1.0);
    EXPECT_EQ(state.state().status, BootloaderStatus::initial);
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    // Five milliseconds of slack, because a timer may fire slightly early.
    EXPECT_GE(timer.elapsed(), BootStateObject::kHandOverDelayMs - 5);
    EXPECT_EQ(state.state().status, BootloaderStatus::success);
}

// The decimal is cut off, not rounded: 0.24999 is 24.999 percent and gives 24.9, where rounding
// would give 25.0. Only a full 1.0 shows 100, without a decimal.
TEST(BootProgressText, OneDecimalBelowAHundred) {
    EXPECT_EQ(bootProgressText(0.1234), "12.3% Loading...");
    EXPECT_EQ(bootProgressText(0.0), "0.0% Loading...");
    EXPECT_EQ(bootProgressText(0.24999), "24.9% Loading...") << "never shows 25 before the stage is done";
    EXPECT_EQ(bootProgressText(0.99999), "99.9% Loading...");
    EXPECT_EQ(bootProgressText(1.0), "100% Loading...");
}

TEST_F(BootSequenceTest, EachFailingStageGivesOneReportAndOneFailureState) {
    // Rows follow the order of the sequence, and the expected values show what is known by then:
    // the app version once the package info is read, a backup from the opening of the sync
    // database on, and the database version from the session services on.
    const struct {
        const char* failing;  // operation of the fake, or a missing setting
        const char* step;
        const char* databaseVersion;
        const char* appVersion;
        bool backup;
    } cases[] = {
        {"readPackageInfo", "package-info", "unknown", "unknown", false},
        {"serverMode", "package-info", "unknown", "1.4.2+17", false},
        {"computeAppDirectories", "app-dirs", "unknown", "1.4.2+17", false},
        {"obtainStorageClient", "preferences", "unknown", "1.4.2+17", false},
        {"openSyncDatabase", "powersync-open", "unknown", "1.4.2+17", true},
        {"createPowersyncClient", "powersync-init", "unknown", "1.4.2+17", true},
        {"createSessionServices", "database-open", "1", "1.4.2+17", true},
        {"readSignedInUser", "restore-nav-key", "1", "1.4.2+17", true},
        {"routeTableBuilder", "build-dependency", "1", "1.4.2+17", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        clearStartupSettingsForTests();
        // Two rows name a setting, not a service call; they fail because that setting is left
        // unset after the clearing above.
        if (QString(c.failing) != "serverMode") setServerMode(ServerMode::remote);
        if (QString(c.failing) != "routeTableBuilder") setRouteTableBuilder([] { return RouteTable{}; });
        services.failOnce = c.failing;
        services.backups = 0;
        state.resetBoot();
        // Cleared after the reset, so that no state published by the reset is counted for this
        // case.
        published.clear();
        LogCapture log;
        ASSERT_TRUE(runOnce());

        const QStringList severe = log.messages(LogLevel::Severe);
        // Filtered, because the severe log also holds the backup message when no backup could be
        // made.
        const QStringList reports = severe.filter("[BOOT ERROR]");
        ASSERT_EQ(reports.size(), 1);
        const QString report = reports.first();
        EXPECT_TRUE(report.startsWith(QStringLiteral("[BOOT ERROR]\nStep: ") + c.step + "\nException: "))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("\nDatabase Version: ") + c.databaseVersion + "\n"))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("\nApp Version: ") + c.appVersion + "\n")) << report.toStdString();
        EXPECT_TRUE(report.contains("\nStackTrace: "));
        EXPECT_TRUE(report.endsWith(QStringLiteral("\nPlatform: ") + platformName(currentPlatform())));
        EXPECT_EQ(services.backups, c.backup ? 1 : 0);
        // Exactly one of the two backup messages is expected in each case: the severe one without
        // a backup, the starting one with it.
        EXPECT_EQ(severe.contains("Emergency Database backup failed, uninitialized cipherKey!"), !c.backup);
        EXPECT_EQ(log.messages(LogLevel::Info).contains("Emergency Database backup starting..."), c.backup);
        for (const auto& r : log.records) EXPECT_FALSE(r.message.contains("SECRET-KEY")) << "the key is never logged";

        int failures = 0;
        // The comparison adds 1 for a failure state and 0 for others, so a failure published twice
        // is caught.
        for (const auto& s : published) failures += s.status == BootloaderStatus::failure;
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(state.state().error);
        EXPECT_FALSE(state.state().result);
    }
}

TEST_F(BootSequenceTest, RetryAfterAFailedStageReachesSuccess) {
    // The fake fails this call a single time, so the second run passes the same stage.
    services.failOnce = "openSyncDatabase";
    ASSERT_TRUE(runOnce());
    ASSERT_EQ(state.state().status, BootloaderStatus::failure);
    const double failedAt = state.state().progress;
    EXPECT_GT(failedAt, 0.0) << "the failure keeps the progress";

    // Needed before the retry: progress never moves backwards, so the new run would otherwise
    // start from where the failed one stopped.
    state.resetBoot();
    EXPECT_EQ(state.state().progress, 0.0);
    services.calls.clear();
    ASSERT_TRUE(runOnce());
    EXPECT_EQ(state.state().status, BootloaderStatus::success);
    EXPECT_FALSE(state.state().error);
    EXPECT_EQ(services.calls.first(), "readPackageInfo") << "the new run starts from the first stage";
}
