#pragma once
// The services every area's registration reads: the single instances made at start-up and the
// repositories the areas provide. One bundle of references, made by the application root from a
// successful start, that outlives the window and every page built in it.
#include "core/foundation/app_config.h"
#include "core/foundation/providers.h"

namespace database::engine {
class DatabaseClient;
}

namespace core {

class ApiClient;
class StorageClient;
class ConnectivityService;
class SyncConnector;
class PowersyncClient;
class SessionTokenRepository;

struct AppServices {
    const PackageInfo& packageInfo;
    ApiClient& apiClient;
    StorageClient& storageClient;
    database::engine::DatabaseClient& databaseClient;
    ConnectivityService& connectivityService;
    SyncConnector& syncConnector;
    PowersyncClient& powersyncClient;
    SessionTokenRepository& sessionTokenRepository;
    // The repositories, each made the first time a page asks for it (areas register how).
    Providers& repositories;
};

}  // namespace core
