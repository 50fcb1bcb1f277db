/*
 * Runs the start-up as a chain of named stages that share one Run record, which the pending
 * callbacks keep alive. runStage does the work of one stage and passes the outcome to next, which
 * queues either the following stage or fail. Values read early, such as the database key and the
 * package information, stay in the Run for later stages, the bundle and the error report. The last
 * stage hands the bundle to the BootStateObject; a failure is logged, then a backup is tried if
 * the key is known, and only then is the failure published.
 */
#include "core/startup/initializer.h"

#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "core/foundation/platform.h"

#include <QPointer>
#include <QTimer>

#include <optional>
#include <vector>

namespace core {
namespace {

const Logger& bootLogger() { return Logger::get(QStringLiteral("Initializer")); }

}  // namespace

QString BootErrorReport::text() const {
    return QStringLiteral("[BOOT ERROR]\nStep: ") + step + QStringLiteral("\nException: ") + exception +
           QStringLiteral("\nStackTrace: ") + stackTrace + QStringLiteral("\nDatabase Version: ") + databaseVersion +
           QStringLiteral("\nApp Version: ") + appVersion + QStringLiteral("\nPlatform: ") + platform;
}

// State of one run, shared by its callbacks. The optional fields also tell how far the run came:
// fail reports "unknown" for a version not yet read and skips the backup when there is no key.
struct Initializer::Run {
    // Becomes null when the state object is destroyed, so callbacks test it before reporting
    // progress.
    QPointer<BootStateObject> state;
    std::function<void()> completed;
    QString stage;
    std::optional<PackageInfo> packageInfo;
    std::optional<int> databaseVersion;
    std::optional<QString> databaseKey;  // kept for the emergency backup, never written anywhere
    AppDirectories directories;
    UserAccount user;
    CurrentBusinessRecord business;
    bool online = false;
    DependencyBundlePtr bundle;
    bool ended = false;

    // The flag limits completed to one call, even if a backup calls its callback and then throws,
    // which makes fail publish twice.
    void end() {
        if (ended) return;
        ended = true;
        if (completed) completed();
    }
};

// The order here is the order of execution, and the names must match the comparisons in runStage:
// a name without a branch there does nothing and passes on to the next stage.
const QStringList& Initializer::stageNames() {
    static const QStringList names{"app-started",     "package-info",     "app-dirs",         "preferences",
                                   "powersync-open",  "powersync-init",   "database-open",    "restore-authentication",
                                   "restore-nav-key", "net-connectivity", "build-dependency", "start-sync",
                                   "complete"};
    return names;
}

Initializer::Initializer(BootServices& services) : services_(services) {}

// The first stage runs before this returns; the later ones need a running event loop. Callbacks
// hold a plain pointer to this Initializer, so it must outlive the run. The state is not reset
// here, so a repeated run needs resetBoot first or the bar keeps its old progress.
void Initializer::runBootSequence(BootStateObject& state, std::function<void()> completed) {
    auto run = std::make_shared<Run>();
    run->state = &state;
    run->completed = std::move(completed);
    runStage(run, 0);
}

void Initializer::runStage(const std::shared_ptr<Run>& run, int index) {
    if (!run->state) return run->end();
    BootStateObject& state = *run->state;
    const QStringList& names = stageNames();
    if (index >= names.size()) return run->end();
    run->stage = names[index];
    const Logger& log = bootLogger();

    // Each stage either finishes in place (then the next runs after the event loop had a turn,
    // so the splash page repaints) or hands `next` to an asynchronous service.
    auto next = [this, run, index](std::exception_ptr error) {
        QTimer::singleShot(0, run->state.data(), [this, run, index, error] {
            if (error)
                fail(run, error);
            else
                runStage(run, index + 1);
        });
    };

    try {
        const QString& stage = run->stage;
        if (stage == "app-started") {
            log.info(QStringLiteral("[BOOT] App started"));
        } else if (stage == "package-info") {
            run->packageInfo = services_.readPackageInfo();
            // Throws when no server mode was set. The package information is already stored by
            // then, so the error report can still name the app version.
            services_.obtainApiClient(requireServerMode());
        } else if (stage == "app-dirs") {
            run->directories = services_.computeAppDirectories();
        } else if (stage == "preferences") {
            services_.obtainStorageClient([this, run, next](std::exception_ptr error) {
                if (!error) {
                    // This callback may run after runStage has returned, out of reach of its try
                    // block, so an error from reading the key is caught here and sent on through
                    // next.
                    try {
                        run->databaseKey = services_.databaseKey();
                        bootLogger().info(QStringLiteral("[BOOT] Preferences loaded"));
                        if (run->state) run->state->bootProgress(0.25);
                    } catch (...) {
                        error = std::current_exception();
                    }
                }
                next(error);
            });
            return;
        } else if (stage == "powersync-open") {
            // The key has a value here, because the preferences stage moves on without an error
            // only after storing it.
            services_.openSyncDatabase(run->directories.supportDirectory, *run->databaseKey, next);
            return;
        } else if (stage == "powersync-init") {
            log.info(QStringLiteral("[BOOT] Initializing PowerSync"));
            services_.createPowersyncClient(run->directories.attachmentsRelativeDirectory);
        } else if (stage == "database-open") {
            // Stored before the session services are created, so a failure in them is reported
            // with the database version.
            run->databaseVersion = services_.createDatabaseClient();
            state.bootProgress(0.5);
            services_.createSessionServices();
        } else if (stage == "restore-authentication") {
            log.info(QStringLiteral("[BOOT] Restoring authentication"));
        } else if (stage == "restore-nav-key") {
            run->user = services_.readSignedInUser();
            run->business = services_.readCurrentBusiness();
        } else if (stage == "net-connectivity") {
            services_.checkInternet([run, next](bool online) {
                run->online = online;
                if (run->state) run->state->bootProgress(0.75);
                next(nullptr);
            });
            return;
        } else if (stage == "build-dependency") {
            // Built as a mutable object, filled with the values collected in the Run and then by
            // the services, and from the assignment to run->bundle on reachable only as const.
            auto bundle = std::make_shared<DependencyBundle>();
            bundle->routeTableBuilder = requireRouteTableBuilder();
            bundle->packageInfo = *run->packageInfo;
            bundle->user = run->user;
            bundle->currentBusiness = run->business;
            bundle->isOnline = run->online;
            services_.fillBundle(*bundle);
            run->bundle = std::move(bundle);
        } else if (stage == "start-sync") {
            log.info(QStringLiteral("[BOOT] Starting synchronization"));
        } else if (stage == "complete") {
            // Nothing follows this stage, so next is not called; the run ends from the callback,
            // after the success state has been published.
            state.finishBoot(run->bundle, [run] {
                bootLogger().info(QStringLiteral("[BOOT] Opening application"));
                run->end();
            });
            return;
        }
    } catch (...) {
        return fail(run, std::current_exception());
    }
    // Reached only by stages that finished in place. The asynchronous ones return earlier, since a
    // second call of next would start the following stage twice.
    next(nullptr);
}

void Initializer::fail(const std::shared_ptr<Run>& run, std::exception_ptr error) {
    const Logger& log = bootLogger();
    const ErrorDescription d = describeException(error);
    BootErrorReport report{run->stage,
                           d.text,
                           d.stackTrace,
                           run->databaseVersion ? QString::number(*run->databaseVersion) : QStringLiteral("unknown"),
                           run->packageInfo ? run->packageInfo->versionText() : QStringLiteral("unknown"),
                           platformName(currentPlatform())};
    log.severe(report.text());

    // The failure state goes out before completed runs, so whoever waits for the end already sees
    // it.
    auto publish = [run] {
        if (run->state) run->state->failBoot();
        run->end();
    };
    // No key means the run failed before or during the preferences stage.
    if (!run->databaseKey) {
        log.severe(QStringLiteral("Emergency Database backup failed, uninitialized cipherKey!"));
        publish();
        return;
    }
    log.info(QStringLiteral("Emergency Database backup starting..."));
    try {
        services_.emergencyBackup(log, *run->databaseKey, publish);
    } catch (...) {
        // The backup reports its own outcome; a throw here must not stop the failure path.
        const ErrorDescription b = describeException(std::current_exception());
        log.severe(QStringLiteral("Failed to backup Database files!\n") + b.text);
        publish();
    }
}

}  // namespace core
