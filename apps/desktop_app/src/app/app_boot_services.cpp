/*
 * Creates the start-up services stage by stage and keeps them in one record, so a retried start
 * reuses what an earlier run made. The stages lean on each other: the sync database must be open
 * before the powersync client and the database client are built over it, and the session services
 * come after both because they are handed their pointers. Slow stages run on a worker and report
 * through a callback, where a null exception pointer means success; the others throw to the
 * caller. fillBundle() lends raw pointers while ownership stays here, so this object must outlive
 * whatever uses the bundle.
 */
#include "app/app_boot_services.h"
#include "core/foundation/future_steps.h"

#include "core/api/api_client.h"
#include "core/backup/emergency_backup.h"
#include "core/foundation/errors.h"
#include "core/foundation/guarded.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "app/account_wiring.h"
#include "core/storage/app_directories.h"
#include "core/storage/storage_client.h"
#include "core/attachments/attachment_files.h"
#include "core/attachments/attachment_queue.h"
#include "core/sync/powersync_client.h"
#include "core/sync/sync_connector.h"
#include "core/tokens/session_token_repository.h"
#include "database/engine/app_database.h"
#include "database/engine/database_client.h"
#include "database/engine/sync_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QtConcurrent>

namespace app {

// Members are destroyed in reverse order of declaration: syncConnector goes before the
// sessionTokens, powersync and connectivity it reaches through raw pointers, and sessionTokens
// goes before connectivity, which it was handed by reference. Keep that in mind when adding or
// moving a member.
struct AppBootServices::Services {
    std::unique_ptr<ConnectivityService> connectivity;
    AppDirectories directories;
    // Null until openSyncDatabase() has succeeded, which is also how a retry knows whether to open
    // it. The powersync client, the attachment queue and the database client are all handed this
    // same pointer.
    std::shared_ptr<database::engine::SyncDatabase> syncDatabase;
    std::unique_ptr<PowersyncClient> powersync;
    std::unique_ptr<AttachmentQueue> attachmentQueue;
    std::unique_ptr<SessionTokenRepository> sessionTokens;
    std::unique_ptr<SyncConnector> syncConnector;
    std::unique_ptr<DatabaseClient> databaseClient;
    // Set together with databaseClient, so a retry that finds the client already made can still
    // return its version.
    int schemaVersion = 0;
};

AppBootServices::AppBootServices() : services_(std::make_unique<Services>()) {}
// Defined here, where Services is a complete type; the unique_ptr could not delete it from the
// header.
AppBootServices::~AppBootServices() = default;

// Null until createSessionServices() has run.
SessionTokenRepository* AppBootServices::sessionTokens() const { return services_->sessionTokens.get(); }

PackageInfo AppBootServices::readPackageInfo() { return appPackageInfo(); }

void AppBootServices::obtainApiClient(ServerMode mode) {
    // A retried start reuses the client of the failed run; any other second creation is refused.
    if (!ApiClient::exists()) ApiClient::create(configuredEndpoints(mode));
}

AppDirectories AppBootServices::computeAppDirectories() {
    // Kept because createPowersyncClient() and emergencyBackup() read folders from it later. The
    // core:: prefix is needed, as the bare name would find this method and recurse.
    services_->directories = core::computeAppDirectories();
    return services_->directories;
}

void AppBootServices::obtainStorageClient(Done done) {
    // With the client already there, done runs before this method returns; otherwise it runs
    // later. Callers must cope with both.
    if (storageClientExists()) {
        done(nullptr);
        return;
    }
    // Creation may wait between retries; keep the GUI responsive meanwhile.
    QFuture<std::exception_ptr> created = QtConcurrent::run([] {
        // An exception crosses from the worker as a plain value, so done receives it as an
        // argument.
        try {
            createStorageClient();
            return std::exception_ptr();
        } catch (...) {
            return std::current_exception();
        }
    });
    core::thenValueOn(created, QCoreApplication::instance(), [done](std::exception_ptr error) { done(error); });
}

QString AppBootServices::databaseKey() { return storageClientInstance().databaseKey(); }

// Each of these keeps what an earlier, failed run opened: a retried start goes on from there.
void AppBootServices::openSyncDatabase(const QString& supportDirectory, const QString& databaseKey, Done done) {
    if (services_->syncDatabase) {
        done(nullptr);
        return;
    }
    // On a worker: the key's derivation, and once after an update the filling of new tables.
    QFuture<std::exception_ptr> opened = QtConcurrent::run([this, supportDirectory, databaseKey] {
        // The worker writes through this, so the object must live, and the stages that read
        // syncDatabase must wait, until done has been called.
        try {
            // mkpath() also makes missing parents and succeeds when the folder is already there,
            // so a second run passes.
            if (!QDir().mkpath(supportDirectory))
                throw AppException(QStringLiteral("Cannot create the application support folder."));
            // Assigned only once the opening has returned: if it throws, the pointer stays null
            // and a retry opens again.
            services_->syncDatabase =
                database::engine::openSyncDatabase(supportDirectory, databaseKey, database::engine::appEngineSchema());
            return std::exception_ptr();
        } catch (...) {
            return std::current_exception();
        }
    });
    core::thenValueOn(opened, QCoreApplication::instance(), [done](std::exception_ptr error) { done(error); });
}

// Needs the open sync database, the computed directories and both the API and storage clients. The
// two parts are checked apart, so if making the queue throws, a retry keeps the powersync client
// and makes only the queue.
void AppBootServices::createPowersyncClient(const QString& attachmentsRelativeDirectory) {
    if (!services_->powersync)
        services_->powersync = std::make_unique<PowersyncClient>(services_->syncDatabase, attachmentsRelativeDirectory,
                                                                 services_->directories.attachmentsDirectory);
    if (!services_->attachmentQueue) {
        // Record images travel with the session token read at the moment of each request.
        auto bearer = [] {
            // A missing record and an empty token give the same answer: no token.
            const auto record = readStoredTokenRecord(storageClientInstance());
            return record && !record->token.isEmpty() ? std::optional<QString>(record->token) : std::nullopt;
        };
        services_->attachmentQueue =
            std::make_unique<AttachmentQueue>(services_->syncDatabase, services_->powersync->attachmentsDirectory(),
                                              apiAttachmentStorage(ApiClient::instance(), bearer));
        services_->attachmentQueue->start();
    }
}

int AppBootServices::createDatabaseClient() {
    if (!services_->databaseClient) {
        const database::engine::OrmMigration migration = database::engine::appOrmMigration();
        // Held in a local until ensureOpen() has passed. If the migration throws, the member stays
        // null and a retry builds a new client and migrates again, so a non-null databaseClient
        // means an opened, migrated database.
        auto client = std::make_unique<DatabaseClient>(services_->syncDatabase, migration);
        client->ensureOpen();  // a database that cannot be migrated fails this stage
        services_->databaseClient = std::move(client);
        services_->schemaVersion = migration.schemaVersion;
    }
    return services_->schemaVersion;
}

// Runs after createPowersyncClient() and createDatabaseClient(): the connector takes their
// pointers as they are now, and a later call would not replace them. Connectivity comes first here
// because the token repository takes it by reference and the connector's lambdas capture it.
void AppBootServices::createSessionServices() {
    if (!services_->connectivity)
        services_->connectivity = std::make_unique<ConnectivityService>(ApiClient::instance().endpoints());
    if (!services_->sessionTokens)
        services_->sessionTokens = std::make_unique<SessionTokenRepository>(
            ApiClient::instance(), storageClientInstance(), *services_->connectivity);
    if (!services_->syncConnector) {
        SyncConnector::Dependencies deps;
        deps.apiClient = &ApiClient::instance();
        deps.databaseClient = services_->databaseClient.get();
        deps.powersyncClient = services_->powersync.get();
        ConnectivityService* connectivity = services_->connectivity.get();
        deps.checkInternet = [connectivity] { return connectivity->checkInternet(); };
        // The session as it is stored now: the single users row and the user's current business.
        deps.appState = [this, connectivity] {
            SyncAppState state;
            // Set outside the guarded reads, so a failed read costs only the ids. A status not yet
            // known counts as offline.
            state.isOnline = connectivity->lastKnownStatus().value_or(false);
            runGuarded(
                [&] {
                    state.currentBusinessId = readCurrentBusiness().businessId;
                    state.userId = readSignedInUser().id;
                },
                QStringLiteral("syncAppState"));
            return state;
        };
        SessionTokenRepository* tokens = services_->sessionTokens.get();
        deps.obtainSessionToken = [tokens](const QString& businessId, bool isRefresh, const QString& userId,
                                           SessionTokenOptions options) {
            return tokens->obtainSessionToken(businessId, isRefresh, userId, options);
        };
        services_->syncConnector = std::make_unique<SyncConnector>(std::move(deps));
    }
}

// Valid only after createDatabaseClient(), as the pointer is dereferenced; the same holds for
// readCurrentBusiness().
UserAccount AppBootServices::readSignedInUser() { return readStoredSignedInUser(*services_->databaseClient); }

CurrentBusinessRecord AppBootServices::readCurrentBusiness() {
    return readStoredCurrentBusiness(*services_->databaseClient);
}

void AppBootServices::checkInternet(std::function<void(bool)> done) {
    services_->connectivity->checkInternet(services_->connectivity.get(), std::move(done));
}

// The API and storage clients must exist by now. The other pointers are copied as they are, so a
// stage that has not run leaves a null in the bundle.
void AppBootServices::fillBundle(DependencyBundle& bundle) {
    bundle.apiClient = &ApiClient::instance();
    bundle.storageClient = &storageClientInstance();
    bundle.connectivityService = services_->connectivity.get();
    bundle.powersyncClient = services_->powersync.get();
    bundle.databaseClient = services_->databaseClient.get();
    bundle.syncConnector = services_->syncConnector.get();
    bundle.sessionTokenRepository = services_->sessionTokens.get();
}

void AppBootServices::emergencyBackup(const Logger& logger, const QString& databaseKey, std::function<void()> done) {
    Q_UNUSED(databaseKey);  // the copied files stay encrypted with it
    QString support = services_->directories.supportDirectory;
    QString backups = services_->directories.backupsDirectory;
    // The folder names are copied, but the logger is captured by reference and must outlive the
    // worker. The callback carries no error: a failed backup stays inside the guard.
    QFuture<void> written = QtConcurrent::run([&logger, support, backups] {
        runGuarded([&] { writeEmergencyBackup(logger, support, backups); }, QStringLiteral("emergencyBackup"));
    });
    core::thenValueOn(written, QCoreApplication::instance(), [done] { done(); });
}

}  // namespace app
