#pragma once
// The start-up services of the running application: creates each real service once per
// process and hands it out again when a failed start is retried.
#include "app/app_namespace.h"
#include "core/startup/boot_services.h"

#include <memory>

namespace core {
class SessionTokenRepository;
}  // namespace core

namespace app {

class AppBootServices : public BootServices {
public:
    AppBootServices();
    ~AppBootServices() override;

    PackageInfo readPackageInfo() override;
    void obtainApiClient(ServerMode mode) override;
    AppDirectories computeAppDirectories() override;
    void obtainStorageClient(Done done) override;
    QString databaseKey() override;
    void openSyncDatabase(const QString& supportDirectory, const QString& databaseKey, Done done) override;
    void createPowersyncClient(const QString& attachmentsRelativeDirectory) override;
    int createDatabaseClient() override;
    void createSessionServices() override;
    UserAccount readSignedInUser() override;
    CurrentBusinessRecord readCurrentBusiness() override;
    void checkInternet(std::function<void(bool)> done) override;
    void fillBundle(DependencyBundle& bundle) override;
    void emergencyBackup(const Logger& logger, const QString& databaseKey, std::function<void()> done) override;

    // Session-token requests of the running session (made in "database-open").
    SessionTokenRepository* sessionTokens() const;

private:
    struct Services;
    std::unique_ptr<Services> services_;
};

}  // namespace app
