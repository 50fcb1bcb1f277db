// The real start-up services on a fresh home folder: a database that cannot be opened fails the
// start with an emergency copy and the dialog, and "Retry" then reaches the application.
#include "core/backup/emergency_backup.h"
#include "core/foundation/logger.h"
#include "core/help/data/media_player.h"
#include "core/navigation/route_table.h"
#include "app/app_boot_services.h"
#include "app/application_view.h"
#include "app/root_view.h"
#include "core/startup/startup_settings.h"
#include "core/startup/ui/boot_error_dialog.h"
#include "core/storage/storage_client.h"

#include "testing/event_loop.h"
#include "testing/file_bytes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

using namespace core;
using namespace app;

// One home folder, one services object and one root view serve both attempts. The first open meets
// a file of 8192 x bytes and ends in the dialog; the click on its button starts the second, which
// finds no file in the way and ends with an application view.
TEST(BootEndToEnd, CorruptDatabaseFailsWithAnEmergencyCopyThenRetrySucceeds) {
    QTemporaryDir home;
    // QStandardPaths reads these variables on Linux, so they are set before the first path is
    // asked for; otherwise the database and the backup would land in the real home.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toUtf8());
    qputenv("BRIVANO_API_BASE", "http://127.0.0.1:9");  // nothing listens: the machine counts as offline
    // Both names become folders inside AppLocalDataLocation, so they must be set before the
    // support path is worked out.
    QCoreApplication::setOrganizationName("Brivano");
    QCoreApplication::setApplicationName("brivano-e2e");
    setServerMode(ServerMode::remote);
    setRouteTableBuilder(&coreRoutes);

    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(support);
    // Not a database under any key.
    ASSERT_TRUE(testing_support::writeFileBytes(support + "/powersync.db", QByteArray(8192, 'x')));

    QStringList messages;
    Logger::setRootLevel(LogLevel::All);
    // Each record is kept as one string, message and error joined by a line break, so the filters
    // below count records and not lines.
    const int listener = Logger::addListener([&](const LogRecord& r) { messages << r.message + "\n" + r.error; });

    // Declared before the root view that is built on it, so it is destroyed after it.
    AppBootServices services;
    RootView root(services, [](DependencyBundlePtr bundle) {
        // Read from the bundle before the next line moves the pointer away.
        const InitialLocationInputs start = initialLocationInputs(*bundle);
        return new ApplicationView(std::move(bundle), start);
    });
    root.bootState().setHandOverDelayMs(20);
    root.resize(1024, 700);
    root.show();

    auto dialog = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<BootErrorDialog*>(w); d && d->isVisible()) return d;
        // The cast gives both returns one type, which the lambda's deduced return type requires.
        return static_cast<BootErrorDialog*>(nullptr);
    };
    ASSERT_TRUE(testing_support::waitUntil([&] { return dialog() != nullptr; }, 20000));
    // Exactly one record: a failure reported twice would fail here too.
    EXPECT_TRUE(messages.filter("[BOOT ERROR]\nStep: powersync-open").size() == 1);
    EXPECT_EQ(messages.filter("Emergency Database backup starting...").size(), 1);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_TRUE(QFile::exists(documents + "/Brivano_Backups/database/" + kEmergencyBackupName));

    // The user moves the broken file away and retries: the same services go on from there.
    QFile::remove(support + "/powersync.db");
    QTest::mouseClick(dialog()->findChild<QPushButton*>("bootErrorRetry"), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return root.applicationView() != nullptr; }, 20000));
    auto* view = qobject_cast<ApplicationView*>(root.applicationView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->routePair().current.toString(), "/onboarding") << "first launch, nobody signed in";
    EXPECT_FALSE(view->bundle().isOnline);
    EXPECT_TRUE(view->bundle().databaseClient && view->bundle().powersyncClient && view->bundle().storageClient);
    EXPECT_FALSE(MpvLibrary::isLoaded()) << "the media library waits for the first tutorial";

    QFile db(support + "/powersync.db");
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with these 15 characters and a zero byte, so 16 bytes are enough
    // to tell.
    EXPECT_FALSE(db.read(16).startsWith("SQLite format 3")) << "the file is encrypted";
    const QString key = storageClientInstance().databaseKey();
    EXPECT_EQ(key.size(), 44);
    // The list has been filling since before the window was shown, so both attempts are covered.
    for (const QString& m : messages) EXPECT_FALSE(m.contains(key)) << "the database key is never logged";
    Logger::removeListener(listener);
}

TEST(BootEndToEnd, TheDatabaseOpensOnAWorkerWhileTheWindowsThreadGoesOn) {
    QTemporaryDir support;
    AppBootServices services;
    // Empty means the callback has not run, a null pointer inside means success, and a set one
    // carries the failure.
    std::optional<std::exception_ptr> opened;
    services.openSyncDatabase(support.path(), "SECRET-KEY-0123456789abcdefghijklmnopqrstu=",
                              [&](std::exception_ptr error) { opened = error; });
    // The open (the key's derivation alone takes a few hundred ms) has not finished in place.
    EXPECT_FALSE(opened.has_value());
    ASSERT_TRUE(testing_support::waitUntil([&] { return opened.has_value(); }, 20000));
    EXPECT_EQ(*opened, nullptr);
    EXPECT_TRUE(QFile::exists(support.path() + "/powersync.db"));
}
