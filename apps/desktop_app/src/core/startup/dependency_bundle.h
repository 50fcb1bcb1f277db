#pragma once
// What a successful start hands to the root view: the services made at start-up and the
// values read then (user, business and online flag as they were at start).
#include "core/foundation/app_config.h"
#include "core/startup/session_values.h"
#include "core/startup/startup_settings.h"

#include <memory>

namespace database::engine {
class DatabaseClient;
}

namespace core {

using database::engine::DatabaseClient;

class ApiClient;
class StorageClient;
class ConnectivityService;
class SyncConnector;
class AuthService;
class UserRepository;
class PowersyncClient;
class SessionTokenRepository;

struct DependencyBundle {
    PackageInfo packageInfo;
    ApiClient* apiClient = nullptr;
    AuthService* authService = nullptr;
    UserRepository* userRepository = nullptr;
    SyncConnector* syncConnector = nullptr;
    UserAccount user;
    CurrentBusinessRecord currentBusiness;
    bool isOnline = false;
    PowersyncClient* powersyncClient = nullptr;
    StorageClient* storageClient = nullptr;
    DatabaseClient* databaseClient = nullptr;
    ConnectivityService* connectivityService = nullptr;
    SessionTokenRepository* sessionTokenRepository = nullptr;
    RouteTableBuilder routeTableBuilder;
};

using DependencyBundlePtr = std::shared_ptr<const DependencyBundle>;

}  // namespace core
