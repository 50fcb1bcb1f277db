// The Data Backup and import pages: what they show per state, the toast and dialogs they
// open, and that the import tile sends nothing without a source business.
#include "../api/loopback_server.h"
#include "../api/test_support.h"
#include "backup_test_support.h"
#include "core/backup/data/data_repo.h"
#include "core/backup/ui/data_backup_page.h"
#include "core/backup/ui/import_product_page.h"
#include "core/network/connectivity_service.h"
#include "core/tokens/token_record.h"
#include "uikit/dialogs.h"
#include "uikit/toasts.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace core;
using namespace backup_test;

namespace {

// Runs the pages against a real DataRepo: a local HTTP server answers the import, a memory store
// holds the settings, and the database lives in a temporary folder. The repo is built from the api
// client and the storage, so it is declared after them and destroyed before them.
struct PagesFixture : ::testing::Test {
    void SetUp() override {
        locations = {dir.filePath("support"), dir.filePath("Brivano_Backups/database")};
        store = std::make_shared<MemoryStore>();
        storage = makeStorage(store);
        // The route is registered before the server starts, and the origin is read after the start
        // for the client's endpoints.
        server.server().Put("/api/Product/import", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"success":true})", "application/json");
        });
        server.start();
        api = std::make_unique<ApiClient>(ApiEndpoints{server.origin(), server.origin()});
        // The import request needs a token record; without this entry it would fail before
        // reaching the server.
        storage->ensureCacheEntry("tokenRecord", tokenRecordToJson(TokenRecord{"ACCESS-TOKEN", std::nullopt}));
        repo = std::make_unique<DataRepo>(*api, *storage, locations);
    }
    // The label must exist under that object name, because the result of findChild is used without
    // a null check.
    QString text(QWidget* root, const char* name) { return root->findChild<QLabel*>(name)->text(); }

    QTemporaryDir dir;
    BackupLocations locations;
    std::shared_ptr<MemoryStore> store;
    std::unique_ptr<StorageClient> storage;
    api_test::LoopbackServer server;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<DataRepo> repo;
    // Reports the client as online at every check, so the outcome of an import depends on the
    // server's reply alone.
    ConnectivityService connectivity{[] { return QtFuture::makeReadyFuture(true); }, std::chrono::milliseconds(60000)};
};

// Goes from an empty store, where date and digest read "N/A", through the running backup to the
// digest and toast of the finished one.
TEST_F(PagesFixture, DataBackupPageShowsNotAvailableThenTheNewBackupWithAToast) {
    auto db = makeDatabase(locations.supportDirectory, 2);
    QWidget window;
    window.resize(900, 600);
    // The window is the parent and deletes the page, so no delete is needed here. The page takes
    // over the cubit, which works on the fixture's repo and must not outlive it.
    auto* page = new DataBackupPage(std::make_unique<DataBackupCubit>(*repo), repo->backupsDirectory(), &window);
    page->resize(900, 600);
    window.show();
    EXPECT_EQ(text(page, "backupLocation"), "Backup Location: \n" + locations.backupsDirectory);
    EXPECT_EQ(text(page, "lastBackupAt"), "Last Backup At: \nN/A");
    EXPECT_EQ(text(page, "backupDigest"), "sha256: \nN/A");

    page->findChild<QPushButton*>("backupNowButton")->click();
    auto* stack = page->findChild<QStackedLayout*>();
    // click() calls the connected slots before it returns, and no events are processed in between,
    // so the progress view has to be up already at this point.
    EXPECT_EQ(stack->currentIndex(), 0) << "progress while the backup runs";
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return page->cubit()->state().status == DataBackupStatus::success; }, 20000));
    EXPECT_EQ(stack->currentIndex(), 1);
    // The label is compared with the cubit's state, which shows that the page redrew itself after
    // the success.
    EXPECT_EQ(text(page, "backupDigest"), "sha256: \n" + page->cubit()->state().backupInfo.sha256);
    const auto toasts = uikit::visibleStatusToasts(page);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.front()->message(), "Data backup successful!");
    // The picture is saved for people to look at; nothing compares it.
    window.grab().save(testing_support::testOutputDir("core") + "/data_backup_page.png");
}

// Runs the same page twice, first without and then with a source business. Both rounds share one
// server, so its request count at the end speaks for both.
TEST_F(PagesFixture, TheImportTileWarnsWithoutASourceBusinessAndImportsAfterConfirmation) {
    for (const bool withSource : {false, true}) {
        QWidget window;
        window.resize(900, 600);
        const std::optional<QString> source = withSource ? std::optional<QString>("source-biz") : std::nullopt;
        // The lookup captures the source by value and answers with a finished future, so the
        // business type is there as soon as the page's cubit handles the result.
        auto lookup = [source](const QString&, const QString&) {
            return QtFuture::makeReadyFuture(
                std::optional<ImportBusinessType>(ImportBusinessType{"t", "Pharmacy", "pharmacy_shop", source}));
        };
        auto* page = new ImportProductPage(
            std::make_unique<ImportProductCubit>("biz-1", lookup, *repo, connectivity, "u-1"), &window);
        page->resize(900, 600);
        window.show();
        // The initial status marks the end of the lookup. Clicking earlier would meet a page that
        // does not yet know whether a source business exists.
        ASSERT_TRUE(
            testing_support::waitUntil([&] { return page->cubit()->state().status == DataImportStatus::initial; }));
        EXPECT_EQ(text(page, "businessTypeName"), "Pharmacy");
        page->findChild<QToolButton*>("importDataButton")->click();
        // Without a source the click leads straight to the "Limitation" alert. There is no
        // confirmation to accept, and the round ends here.
        if (!withSource) {
            auto* title = window.findChild<QLabel*>("statusAlertTitle");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->text(), "Limitation");
            EXPECT_EQ(window.findChild<QLabel*>("statusAlertMessage")->text(),
                      "Unfortunately, we are unable to share your business-related data.");
            continue;
        }
        auto* yes = window.findChild<QPushButton*>("confirmationYes");
        ASSERT_NE(yes, nullptr);
        EXPECT_EQ(window.findChild<QLabel*>("confirmationMessage")->text(),
                  "Are You Sure,You Want to Import Data ? It takes few times to complete.");
        // Accepting the dialog is what starts the import, so the server gets its request after
        // this click.
        yes->click();
        ASSERT_TRUE(
            testing_support::waitUntil([&] { return page->cubit()->state().status == DataImportStatus::success; }));
        // The state can reach success before the alert widget is built, so the dialog gets a wait
        // of its own.
        ASSERT_TRUE(
            testing_support::waitUntil([&] { return window.findChild<QLabel*>("statusAlertMessage") != nullptr; }));
        EXPECT_EQ(window.findChild<QLabel*>("statusAlertMessage")->text(), "Data import Successfully! Syncing...");
        // isVisible is true only if the parents are shown too, which is why the window was shown
        // before.
        EXPECT_TRUE(page->findChild<QWidget*>("importSuccessCard")->isVisible());
        window.grab().save(testing_support::testOutputDir("core") + "/import_product_success.png");
    }
    // Two rounds and one request: the round without a source sent nothing, and the confirmed one
    // sent its PUT once.
    EXPECT_EQ(server.requestCount("/api/Product/import"), 1u);
}

// The import page shows an alert only when the state's alert turns from the empty one to a text:
// not while it stays empty, and once per failed import.
TEST_F(PagesFixture, TheImportPageShowsOneAlertPerMessageThatFollowsTheEmptyOne) {
    // Nothing listens there: every import fails.
    ApiClient deadApi(ApiEndpoints{"http://127.0.0.1:9", "http://127.0.0.1:9"});
    DataRepo deadRepo(deadApi, *storage, locations);
    // Answers that the client is offline, to go with the address where nothing listens.
    ConnectivityService offline{[] { return QtFuture::makeReadyFuture(false); }, std::chrono::milliseconds(60000)};
    QWidget window;
    window.resize(900, 600);
    auto lookup = [](const QString&, const QString&) {
        return QtFuture::makeReadyFuture(std::optional<ImportBusinessType>(
            ImportBusinessType{"t", "Pharmacy", "pharmacy_shop", std::optional<QString>("source-biz")}));
    };
    auto* page = new ImportProductPage(std::make_unique<ImportProductCubit>("biz-1", lookup, deadRepo, offline, "u-1"),
                                       &window);
    page->resize(900, 600);
    window.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->cubit()->state().status == DataImportStatus::initial; }));
    // Counts the message labels in the whole window, one for each open alert, so two stacked
    // dialogs would give 2.
    const auto alerts = [&] { return int(window.findChildren<QLabel*>("statusAlertMessage").size()); };
    // Gives queued events a chance to open a dialog before the test claims that there is none.
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts(), 0) << "loaded with the empty alert: nothing shown";
    // The second round fails the same way as the first, and its alert must appear again although
    // nothing about the cause has changed.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Sends a real press and release to the widget, where click() would call the button
        // directly.
        QTest::mouseClick(page->findChild<QToolButton*>("importDataButton"), Qt::LeftButton);
        auto* yes = window.findChild<QPushButton*>("confirmationYes");
        ASSERT_NE(yes, nullptr) << attempt;
        QTest::mouseClick(yes, Qt::LeftButton);
        ASSERT_TRUE(
            testing_support::waitUntil([&] { return page->cubit()->state().status == DataImportStatus::failure; }))
            << attempt;
        ASSERT_TRUE(testing_support::waitUntil([&] { return alerts() == 1; })) << attempt;
        // Keeps the event loop running a little longer, so that a second dialog for the same
        // failure would have time to appear and be counted.
        QTest::qWait(20);
        EXPECT_EQ(alerts(), 1) << attempt << ": one dialog per failure";
        EXPECT_EQ(window.findChild<QLabel*>("statusAlertMessage")->text(), page->cubit()->state().alert.message);
        uikit::ModalOverlay::closeTopOverlay(&window);
        // A closed overlay may stay in the widget tree for a moment. Waiting for 0 makes the next
        // round start clean, so its count of 1 means a new dialog.
        ASSERT_TRUE(testing_support::waitUntil([&] { return alerts() == 0; })) << attempt;
    }
}

}  // namespace
