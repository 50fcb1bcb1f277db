// DataRepo's backup record and import request, and the state objects of the two pages.
#include "../api/loopback_server.h"
#include "../api/test_support.h"
#include "backup_test_support.h"
#include "core/backup/data/data_repo.h"
#include "core/backup/state/data_backup_cubit.h"
#include "core/backup/state/import_product_cubit.h"
#include "core/network/connectivity_service.h"
#include "core/network/network_failure.h"
#include "core/tokens/token_record.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;
using namespace backup_test;

namespace {

QFuture<bool> ready(bool value) { return QtFuture::makeReadyFuture(value); }

// Base of the backup and import tests. The storage works on a memory store the test can see, and
// the api client is there because DataRepo needs one; the backup tests send no request through it.
struct BackupFixture : ::testing::Test {
    void SetUp() override {
        locations = {dir.filePath("support"), dir.filePath("Brivano_Backups/database")};
        store = std::make_shared<MemoryStore>();
        storage = makeStorage(store);
    }
    QTemporaryDir dir;
    BackupLocations locations;
    std::shared_ptr<MemoryStore> store;
    std::unique_ptr<StorageClient> storage;
    ApiClient api{ApiEndpoints{"http://127.0.0.1:1", "http://127.0.0.1:1"}};
};

// Feeds the cubit one stored text after another. A missing value, a text, a list, a map without
// the date and a map with a numeric date all read as not available; the last case has both fields
// as texts and is shown as stored.
TEST_F(BackupFixture, TheStoredRecordReadsAsNotAvailableUntilItIsAWellFormedMap) {
    struct Case {
        const char* stored;  // nullptr: no value
        DataBackupStatus status;
        BackupInfo info;
    } cases[] = {
        {nullptr, DataBackupStatus::initial, BackupInfo::notAvailable()},
        {R"("a text")", DataBackupStatus::initial, BackupInfo::notAvailable()},
        {R"([1,2])", DataBackupStatus::initial, BackupInfo::notAvailable()},
        {R"({"sha256":"abc"})", DataBackupStatus::initial, BackupInfo::notAvailable()},
        {R"({"dateTimeIsoText":1,"sha256":"abc"})", DataBackupStatus::initial, BackupInfo::notAvailable()},
        {R"({"dateTimeIsoText":"2026-01-02 03:04:05","sha256":"abc"})", DataBackupStatus::initial,
         BackupInfo{"2026-01-02 03:04:05", "abc"}},
    };
    // A new repo and a new cubit per case make sure the record is read afresh and nothing is
    // carried over from the case before.
    for (const auto& c : cases) {
        store->values.clear();
        if (c.stored) store->values.insert("dataBackup", c.stored);
        DataRepo repo(api, *storage, locations);
        DataBackupCubit cubit(repo);
        EXPECT_EQ(cubit.state().status, c.status) << (c.stored ? c.stored : "none");
        EXPECT_EQ(cubit.state().backupInfo, c.info) << (c.stored ? c.stored : "none");
    }
    store->values.insert("dataBackup", R"({"sha256":"abc"})");
    DataRepo repo(api, *storage, locations);
    // The repo itself throws on a malformed record. It is the cubit that turns this into "not
    // available", as the same text showed in the loop above.
    EXPECT_THROW(repo.readBackupInfo(), FormatException);
}

TEST_F(BackupFixture, BackupNowStoresTheRecordAndShowsItAfterLoading) {
    auto db = makeDatabase(locations.supportDirectory, 3);
    DataRepo repo(api, *storage, locations);
    DataBackupCubit cubit(repo);
    std::vector<DataBackupStatus> seen;
    // Subscribed before the backup starts, so that the first status recorded is the one backupNow
    // sets.
    const core::Subscription watch = cubit.subscribe([&](const DataBackupState& s) { seen.push_back(s.status); });
    cubit.backupNow();
    // Relies on backupNow switching to loading before it returns; otherwise the wait would end at
    // once on the initial status.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().status != DataBackupStatus::loading; }, 20000));
    EXPECT_EQ(seen.front(), DataBackupStatus::loading);
    EXPECT_EQ(cubit.state().status, DataBackupStatus::success);
    EXPECT_EQ(cubit.state().message, "Data backup successful!");
    EXPECT_TRUE(cubit.state().alert.isEmpty());
    // The expected digest is computed from the archive on disk, so the state cannot pass by merely
    // agreeing with itself.
    EXPECT_EQ(cubit.state().backupInfo.sha256, *sha256OfFile(backupArchivePath(locations.backupsDirectory, kKey)));
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(cubit.state().backupInfo.dateTimeIsoText)
                    .hasMatch());
    const auto stored = QJsonDocument::fromJson(store->values.value("dataBackup").toUtf8()).object();
    EXPECT_EQ(BackupInfo::fromJson(stored), cubit.state().backupInfo);
    // QJsonObject returns its keys sorted, hence the alphabetical order. The exact list also rules
    // out extra fields in the stored record.
    EXPECT_EQ(stored.keys(), (QStringList{"dateTimeIsoText", "sha256"}));
}

TEST_F(BackupFixture, AFailedBackupShowsTheFailureAndKeepsTheStoredRecord) {
    const QString previous = R"({"dateTimeIsoText":"2026-01-02 03:04:05","sha256":"abc"})";
    store->values.insert("dataBackup", previous);
    // With no database to copy, the backup fails while the store keeps working.
    DataRepo repo(api, *storage, locations);  // no database in the support folder
    DataBackupCubit cubit(repo);
    cubit.backupNow();
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().status != DataBackupStatus::loading; }, 20000));
    EXPECT_EQ(cubit.state().status, DataBackupStatus::failure);
    // A failure speaks through the alert and leaves the message empty; a success does the reverse.
    EXPECT_EQ(cubit.state().message, "");
    EXPECT_EQ(cubit.state().alert.type, uikit::StatusAlertType::error);
    EXPECT_EQ(cubit.state().alert.closeType, uikit::AlertCloseType::disabled);
    EXPECT_EQ(cubit.state().alert.message, "Data backup failed!");
    // The earlier record stays on screen and, as the next check shows, unchanged in the store, so
    // a failed attempt does not hide the last good backup.
    EXPECT_EQ(cubit.state().backupInfo, (BackupInfo{"2026-01-02 03:04:05", "abc"}));
    EXPECT_EQ(store->values.value("dataBackup"), previous);
}

TEST_F(BackupFixture, ARecordThatCannotBeStoredCountsAsAFailedBackup) {
    auto db = makeDatabase(locations.supportDirectory, 1);
    DataRepo repo(api, *storage, locations);
    // Set after the database exists, so the copy itself can succeed and the step that breaks is
    // storing the record. The future then gives an empty result instead of throwing.
    store->failing = true;
    const auto result = api_test::awaitValue(repo.runDataBackup());
    EXPECT_FALSE(result.has_value());
}

// ---- The import ----

struct ImportFixture : BackupFixture {
    void SetUp() override {
        // Comes first because the token entry below needs the storage that the base creates.
        BackupFixture::SetUp();
        server.server().Put("/api/Product/import", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(reply, "application/json");
        });
        server.start();
        api = std::make_unique<ApiClient>(ApiEndpoints{server.origin(), server.origin()});
        storage->ensureCacheEntry("tokenRecord", tokenRecordToJson(TokenRecord{"ACCESS-TOKEN", std::nullopt}));
    }
    // Condenses an import into one text: "NetworkFailure:" plus the message if the future failed,
    // the returned failure text if the server declined, or "none" for success. An exception of
    // another type is not caught and fails the test.
    QString failureOf(bool online) {
        DataRepo repo(*api, *storage, locations);
        auto future = repo.importData("biz-1", ready(online));
        std::exception_ptr error = api_test::awaitFailure(future);
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const NetworkFailure& f) {
                return "NetworkFailure:" + f.message();
            }
        }
        const auto value = future.result();
        return value ? *value : QString("none");
    }
    api_test::LoopbackServer server;
    // Hides the base member of the same name, so the import tests talk to the server and not to
    // the dead address.
    std::unique_ptr<ApiClient> api;
    std::string reply = R"({"success":true})";
    int status = 200;
    bool online = true;
};

// Separates two kinds of failure. A false or missing success flag is a regular answer with a text,
// while a flag of the wrong type, a list instead of a map, or status 500 ends in a NetworkFailure.
// The last two cases differ only in the online value, which decides between "Server is
// unreachable!" and "Client Offline".
TEST_F(ImportFixture, OnePutWithTheBusinessIdAndTheTokenAnswersByItsSuccessFlag) {
    struct Case {
        std::string reply;
        int status;
        bool online;
        QString expected;
    } cases[] = {
        {R"({"success":true})", 200, true, "none"},
        {R"({"success":false})", 200, true, "[Request|Failure] Data import."},
        {R"({})", 200, true, "[Request|Failure] Data import."},
        {R"({"success":"yes"})", 200, true, "NetworkFailure:Invalid Response"},
        {R"([true])", 200, true, "NetworkFailure:Invalid Request"},
        {R"({"success":true})", 500, true, "NetworkFailure:Server is unreachable!"},
        {R"({"success":true})", 500, false, "NetworkFailure:Client Offline"},
    };
    for (const auto& c : cases) {
        reply = c.reply;
        status = c.status;
        EXPECT_EQ(failureOf(c.online), c.expected) << c.reply;
    }
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // The first request belongs to the first case; the body is compared as exact text, so the
    // business id is the one field sent.
    EXPECT_EQ(requests.front().method, "PUT");
    EXPECT_EQ(requests.front().body, R"({"business_id":"biz-1"})");
    EXPECT_EQ(requests.front().header("Authorization"), "Bearer ACCESS-TOKEN");
}

TEST_F(ImportFixture, WithoutASessionNothingIsSent) {
    // An undefined value replaces the token record from SetUp, which leaves the client without a
    // session.
    storage->ensureCacheEntry("tokenRecord")->push(QJsonValue(QJsonValue::Undefined));
    EXPECT_EQ(failureOf(true), "NetworkFailure:Unknown Error");
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(ImportFixture, TheStateObjectFollowsTheBusinessTypeAndTheImportOutcome) {
    // The check reads the online member when it is asked, so the test can go offline and back
    // without building a new service.
    ConnectivityService connectivity([this] { return ready(online); }, std::chrono::milliseconds(60000));
    DataRepo repo(*api, *storage, locations);
    // The test holds the promise and answers later, which lets it observe the cubit while the
    // business type is still unknown.
    QPromise<std::optional<ImportBusinessType>> typeAnswer;
    typeAnswer.start();
    QString askedBusiness, askedUser;
    ImportProductCubit cubit(
        "biz-1",
        [&](const QString& b, const QString& u) {
            askedBusiness = b;
            askedUser = u;
            return typeAnswer.future();
        },
        repo, connectivity, "user-1");
    // These checks come before the answer: the constructor has already asked for the type, with
    // the business id first and the user id second, and shows loading without an alert.
    EXPECT_EQ(cubit.state().status, DataImportStatus::loading);
    EXPECT_TRUE(cubit.state().alert.isEmpty());
    EXPECT_EQ(askedBusiness, "biz-1");
    EXPECT_EQ(askedUser, "user-1");
    const ImportBusinessType grocery{"t1", "Grocery Shop", "grocery_shop", "source-biz"};
    typeAnswer.addResult(std::optional<ImportBusinessType>(grocery));
    // The result has to be added before finish, because a finished future accepts no more results.
    typeAnswer.finish();
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().status == DataImportStatus::initial; }));
    EXPECT_EQ(cubit.state().businessType, grocery);

    // Loading must be set before startDataImport returns. Otherwise the wait in the second and
    // third run would stop at once on the outcome of the run before.
    auto runImport = [&] {
        cubit.startDataImport();
        EXPECT_EQ(cubit.state().status, DataImportStatus::loading);
        EXPECT_TRUE(testing_support::waitUntil([&] { return cubit.state().status != DataImportStatus::loading; }));
    };
    reply = R"({"success":false})";
    runImport();
    EXPECT_EQ(cubit.state().status, DataImportStatus::failure);
    EXPECT_EQ(cubit.state().alert.type, uikit::StatusAlertType::error);
    EXPECT_EQ(cubit.state().alert.title, "Data import Failed");
    EXPECT_EQ(cubit.state().alert.message, "[Request|Failure] Data import.");
    // The business type loaded at the start survives a failed import, so the user can try again
    // without a new lookup.
    EXPECT_EQ(cubit.state().businessType, grocery);

    // Status 500 together with being offline takes the "Client Offline" path from the table above,
    // which is shown as a warning about internet access and not as an error.
    online = false;
    status = 500;
    runImport();
    EXPECT_EQ(cubit.state().status, DataImportStatus::failure);
    EXPECT_EQ(cubit.state().alert.type, uikit::StatusAlertType::warning);
    EXPECT_EQ(cubit.state().alert.message, "This operation requires internet access.");

    // The same cubit recovers after two failures, so an earlier failure leaves nothing behind that
    // blocks a later success.
    online = true;
    status = 200;
    reply = R"({"success":true})";
    runImport();
    EXPECT_EQ(cubit.state().status, DataImportStatus::success);
    EXPECT_EQ(cubit.state().alert.type, uikit::StatusAlertType::success);
    EXPECT_EQ(cubit.state().alert.closeType, uikit::AlertCloseType::disabled);
    EXPECT_EQ(cubit.state().alert.message, "Data import Successfully! Syncing...");
}

}  // namespace
