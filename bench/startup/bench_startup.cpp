// Timed driver (not a test): the application's start-up, from starting the process to its first
// screen on show (the splash, the start-up stages, the 500 ms hand-over and the first page), on a
// fresh profile, a used profile with a small file and a used profile with the large file. Each
// start is a process of its own ("--start <home>"), set up as main() sets the application up,
// offline (nothing listens at the server address) and without a display (offscreen).
#include "app/app_boot_services.h"
#include "app/application_view.h"
#include "app/guarded_application.h"
#include "app/root_view.h"
#include "app/single_instance.h"
#include "core/navigation/route_table.h"
#include "core/startup/startup_settings.h"
#include "core/storage/app_directories.h"
#include "core/storage/storage_client.h"
#include "database/engine/app_database.h"
#include "database/engine/database_client.h"
#include "database/engine/sync_database.h"
#include "large_fixture.h"
#include "uikit/theme.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 9;
const char* const kShown = "first-screen-shown";

void useHome(const QString& home) {
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home + "/Documents").toUtf8());
    qputenv("BRIVANO_API_BASE", "http://127.0.0.1:9");  // nothing listens: the machine counts as offline
}

void nameApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Brivano"));
    QCoreApplication::setApplicationName(QStringLiteral("brivano"));
    QCoreApplication::setApplicationVersion(core::appPackageInfo().version);
}

// One start, as main() does it; prints kShown once the first page of the application view shows.
int start(int argc, char** argv, const QString& home) {
    useHome(home);
    core::setServerMode(core::ServerMode::remote);
    core::setRouteTableBuilder(&core::coreRoutes);
    app::installLogging();
    app::installToolkitMessageHandler();
    app::GuardedApplication application(argc, argv);
    nameApplication();
    app::SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!instance.claim()) return 2;
    uikit::applyAppTheme(application);
    app::AppBootServices services;
    app::RootView root(services, [](core::DependencyBundlePtr bundle) {
        const core::InitialLocationInputs start = app::initialLocationInputs(*bundle);
        return new app::ApplicationView(std::move(bundle), start);
    });
    root.resize(1280, 800);
    root.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* view = qobject_cast<app::ApplicationView*>(root.applicationView());
        if (!view || !view->isVisible() || !view->navigator().topPage() || !view->navigator().topPage()->isVisible())
            return;
        poll.stop();
        std::fprintf(stdout, "%s %s\n", kShown, qPrintable(view->navigator().topName()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    poll.start(1);
    return application.exec();
}

// The large file under the profile's own key, as a used profile has it after a long download.
int fill(int argc, char** argv, const QString& home) {
    useHome(home);
    QCoreApplication application(argc, argv);
    nameApplication();
    core::createStorageClient();
    const QString support = core::computeAppDirectories().supportDirectory;
    auto db = database::engine::openSyncDatabase(support, core::storageClientInstance().databaseKey(),
                                                 database::engine::appEngineSchema());
    database::engine::DatabaseClient client(db, database::engine::appOrmMigration());
    client.ensureOpen();
    bench::fillLargeFixture(*db);
    return 0;
}

QString g_firstScreen;  // the route the last start showed first

// Starts this program on the profile `home`; answers the ms until it printed kShown, or -1.
double timeStart(const QString& home) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), {"--start", home});
    double shownAt = -1;
    QByteArray out;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        if (process.waitForReadyRead(50) || process.bytesAvailable() > 0) {
            out += process.readAllStandardOutput();
            if (shownAt < 0 && out.contains(kShown)) {
                shownAt = double(timer.nsecsElapsed()) / 1e6;
                const qsizetype at = out.indexOf(kShown) + qsizetype(std::strlen(kShown)) + 1;
                g_firstScreen = QString::fromUtf8(out.mid(at, out.indexOf('\n', at) - at));
            }
        }
        if (timer.elapsed() > 60000) {
            process.kill();
            break;
        }
    }
    process.waitForFinished();
    return shownAt;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// The size of the profile's database file with its journal.
double fileMb(const QString& home) {
    qint64 bytes = 0;
    for (QDirIterator it(home, {"powersync.db", "powersync.db-wal"}, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        bytes += QFileInfo(it.next()).size();
    return double(bytes) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0) return start(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--fill") == 0) return fill(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication application(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    struct Figure {
        double ms;
        QString screen;
    };
    auto measure = [&](const std::function<QString(int)>& homeOf) {
        std::vector<double> ms;
        for (int n = 0; n < kRuns; ++n) ms.push_back(timeStart(homeOf(n)));
        return Figure{median(ms), g_firstScreen};
    };

    std::printf("fresh profiles...\n");
    const Figure fresh = measure([&](int n) { return root.filePath(QStringLiteral("fresh-%1").arg(n)); });

    std::printf("a used profile with a small file...\n");
    const QString small = root.filePath("used-small");
    timeStart(small);  // its first start makes the profile
    const Figure usedSmall = measure([&](int) { return small; });

    std::printf("a used profile with the large file (filling, several minutes)...\n");
    const QString large = root.filePath("used-large");
    QProcess filler;
    filler.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    filler.start(QCoreApplication::applicationFilePath(), {"--fill", large});
    filler.waitForFinished(-1);
    if (filler.exitCode() != 0) std::fprintf(stderr, "filling the large file failed\n");
    timeStart(large);
    const Figure usedLarge = measure([&](int) { return large; });

    std::printf("\n%-62s %10s %10s  %s\n", "start-up to the first screen (median of 9)", "value", "budget", "screen");
    auto row = [](const QString& measure, const Figure& f) {
        std::printf("%-62s %7.0f ms %10s  %s\n", qPrintable(measure), f.ms, "<= 1500 ms", qPrintable(f.screen));
    };
    row(QStringLiteral("fresh profile"), fresh);
    row(QStringLiteral("used profile, small file (%1 MB)").arg(fileMb(small), 0, 'f', 1), usedSmall);
    row(QStringLiteral("used profile, large file (%1 MB)").arg(fileMb(large), 0, 'f', 0), usedLarge);
    std::printf("(each includes the 500 ms hand-over after the last start-up stage)\n");
    return 0;
}
