#pragma once
// What the start-up sequence asks of the services it brings up, in stage order.
// The application's implementation creates the real services; tests give their own.
#include "core/foundation/app_config.h"
#include "core/storage/app_directories.h"
#include "core/startup/dependency_bundle.h"

#include <exception>
#include <functional>

namespace core {

class Logger;

class BootServices {
public:
    using Done = std::function<void(std::exception_ptr)>;
    virtual ~BootServices() = default;

    // "package-info"
    virtual PackageInfo readPackageInfo() = 0;
    virtual void obtainApiClient(ServerMode mode) = 0;
    // "app-dirs"
    virtual AppDirectories computeAppDirectories() = 0;
    // "preferences": may finish later; the database key is known once done(nullptr) ran.
    virtual void obtainStorageClient(Done done) = 0;
    virtual QString databaseKey() = 0;
    // "powersync-open": finishes later, off the window's thread (the first open after an update
    // may fill new tables from every row of the file); then "powersync-init".
    virtual void openSyncDatabase(const QString& supportDirectory, const QString& databaseKey, Done done) = 0;
    virtual void createPowersyncClient(const QString& attachmentsRelativeDirectory) = 0;
    // "database-open": the database client answers its schema version; then the services over it.
    virtual int createDatabaseClient() = 0;
    virtual void createSessionServices() = 0;
    // "restore-nav-key"
    virtual UserAccount readSignedInUser() = 0;
    virtual CurrentBusinessRecord readCurrentBusiness() = 0;
    // "net-connectivity": one check; never fails, answers false instead.
    virtual void checkInternet(std::function<void(bool)> done) = 0;
    // "build-dependency": the service fields of the bundle.
    virtual void fillBundle(DependencyBundle& bundle) = 0;
    // Failure path: reports its own outcome in the log and never fails outward.
    virtual void emergencyBackup(const Logger& logger, const QString& databaseKey, std::function<void()> done) = 0;
};

}  // namespace core
