/*
 * Creates or reuses the services the application needs at start: media library, API client,
 * storage client and connectivity service. The steps build on each other: the API client must
 * exist before createSessionServices, that must run before checkInternet, and the directories must
 * be computed before emergencyBackup reads them. Steps that create something look for an existing
 * instance first, so a start can be repeated. Storage creation and the backup run on a pool thread
 * and report back on the application's thread.
 */
#include "core/shell/app_boot_services.h"

#include "core/api/api_client.h"
#include "core/backup/emergency_backup.h"
#include "core/foundation/errors.h"
#include "core/foundation/guarded.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "core/storage/app_directories.h"
#include "core/storage/storage_client.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QPointer>
#include <QtConcurrent>

namespace core {

struct AppBootServices::Services {
    std::unique_ptr<QLibrary> mediaLibrary;
    std::unique_ptr<ConnectivityService> connectivity;
    AppDirectories directories;
};

AppBootServices::AppBootServices() : services_(std::make_unique<Services>()) {}
// Defaulted here, where Services is a complete type, as unique_ptr needs in order to delete it.
AppBootServices::~AppBootServices() = default;

PackageInfo AppBootServices::readPackageInfo() { return appPackageInfo(); }

void AppBootServices::initializeMediaLibrary() {
    if (services_->mediaLibrary && services_->mediaLibrary->isLoaded()) return;
#if defined(Q_OS_WIN)
    auto library = std::make_unique<QLibrary>(QStringLiteral("libmpv-2"));
#else
    auto library = std::make_unique<QLibrary>(QStringLiteral("mpv"), 2);
#endif
    // A library that loads but lacks mpv_create is refused as well. It is stored only after both
    // checks pass, so after a failure the next call tries again.
    if (!library->load() || !library->resolve("mpv_create"))
        throw AppException(QStringLiteral("The media playback library (libmpv) could not be loaded: ") +
                           library->errorString());
    services_->mediaLibrary = std::move(library);
}

void AppBootServices::obtainApiClient(ServerMode mode) {
    // A retried start reuses the client of the failed run; any other second creation is refused.
    if (!ApiClient::exists()) ApiClient::create(configuredEndpoints(mode));
}

AppDirectories AppBootServices::computeAppDirectories() {
    // The qualifier selects the free function; without it the name would find this method, which
    // would call itself without end.
    services_->directories = core::computeAppDirectories();
    return services_->directories;
}

void AppBootServices::obtainStorageClient(Done done) {
    // With an existing client, done runs before this method returns; otherwise it runs later, so
    // callers must cope with both orders.
    if (storageClientExists()) {
        done(nullptr);
        return;
    }
    // Creation may wait between retries; keep the GUI responsive meanwhile.
    QPointer<QCoreApplication> app(QCoreApplication::instance());
    QtConcurrent::run([] {
        try {
            createStorageClient();
            return std::exception_ptr();
        } catch (...) {
            // The exception travels as an ordinary value, so the continuation runs after a failure
            // too; done gets a null pointer only on success.
            return std::current_exception();
        }
    }).then(app.data(), [done](std::exception_ptr error) { done(error); });
}

QString AppBootServices::databaseKey() { return storageClientInstance().databaseKey(); }

void AppBootServices::openSyncDatabase(const QString& supportDirectory, const QString& databaseKey) {
    Q_UNUSED(supportDirectory);
    Q_UNUSED(databaseKey);
}

void AppBootServices::createPowersyncClient(const QString& attachmentsRelativeDirectory) {
    Q_UNUSED(attachmentsRelativeDirectory);
}

int AppBootServices::createDatabaseClient() { return 1; }

void AppBootServices::createSessionServices() {
    if (!services_->connectivity)
        services_->connectivity = std::make_unique<ConnectivityService>(ApiClient::instance().endpoints());
}

UserAccount AppBootServices::readSignedInUser() { return kEmptyUserAccount; }

CurrentBusinessRecord AppBootServices::readCurrentBusiness() { return {}; }

void AppBootServices::checkInternet(std::function<void(bool)> done) {
    services_->connectivity->checkInternet(services_->connectivity.get(), std::move(done));
}

void AppBootServices::fillBundle(DependencyBundle& bundle) {
    bundle.apiClient = &ApiClient::instance();
    bundle.storageClient = &storageClientInstance();
    // Borrowed: the service belongs to services_ and is destroyed with this object.
    bundle.connectivityService = services_->connectivity.get();
}

void AppBootServices::emergencyBackup(const Logger& logger, const QString& databaseKey, std::function<void()> done) {
    Q_UNUSED(databaseKey);  // the copied files stay encrypted with it
    // The paths are copied here so that the worker does not touch services_. The logger goes in by
    // reference and must outlive the backup.
    QString support = services_->directories.supportDirectory;
    QString backups = services_->directories.backupsDirectory;
    QPointer<QCoreApplication> app(QCoreApplication::instance());
    QtConcurrent::run([&logger, support, backups] {
        runGuarded([&] { writeEmergencyBackup(logger, support, backups); }, QStringLiteral("emergencyBackup"));
    }).then(app.data(), [done] { done(); });
}

}  // namespace core
