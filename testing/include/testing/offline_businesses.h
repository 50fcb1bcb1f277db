#pragma once
// The business repository of a test that reads its business rows locally and never reaches a
// server: online, protected storage in memory, and an API on a port nothing listens on.
#include "accounts/data/business_repository.h"
#include "core/api/api_client.h"
#include "core/network/connectivity_service.h"
#include "database/engine/database_client.h"
#include "testing/memory_store.h"

#include <chrono>
#include <memory>

namespace testing_support {

// What the repository is built over; a base so that it is made before the repository.
struct OfflineBusinessServices {
    core::ConnectivityService connectivity{[] { return QtFuture::makeReadyFuture(true); },
                                           std::chrono::milliseconds(60000)};
    std::unique_ptr<core::StorageClient> storage = makeStorage(std::make_shared<MemoryStore>());
    core::ApiClient api{core::ApiEndpoints{"http://127.0.0.1:9", "http://127.0.0.1:9"}};
};

class OfflineBusinessRepository : private OfflineBusinessServices, public accounts::BusinessRepository {
public:
    explicit OfflineBusinessRepository(database::engine::DatabaseClient& client)
        : accounts::BusinessRepository(api, client, *storage, connectivity) {}
};

}  // namespace testing_support
