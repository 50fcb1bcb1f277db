#pragma once
// The service items of "services": the watch of the sale screens and the service list, the
// one-shot list of the sale entry, one read, and the writes of the service entry page. A delete is
// refused while a sale line or a stock row names the service, and when that check cannot run.
#include "catalogue/data/service_models.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <QList>
#include <QString>

#include <functional>

namespace catalogue {

class ServiceRepository {
public:
    using ListCallback = std::function<void(const QList<Service>&)>;
    using ErrorCallback = std::function<void(const QString&)>;

    explicit ServiceRepository(database::engine::DatabaseClient& database);

    // The business's services, newest first; again after every change of the table.
    [[nodiscard]] database::engine::WatchSubscription watchServices(const QString& businessId, ListCallback onList,
                                                                    ErrorCallback onError = {});
    // The business's services, newest first, read once (the sale entry's list).
    database::RepositoryResult<QList<Service>> readServices(const QString& businessId);
    // The same read on a worker (rows mapped there), delivered once on the client's thread; a
    // failure is logged and goes to `onError`. Nothing is delivered once the subscription is gone.
    [[nodiscard]] database::engine::WatchSubscription loadServices(const QString& businessId, ListCallback onList,
                                                                   ErrorCallback onError = {});
    // "Couldn't Read Service!" when no row has the id (nothing logged then).
    database::RepositoryResult<Service> readService(const QString& id);
    // A plain insert: a row with the same id fails.
    database::RepositoryResult<> insertService(const Service& service);
    database::RepositoryResult<> updateService(const Service& service);
    // Refused with "This service is used in vouchers. Could not delete!" while a sale line or a
    // stock row ("transaction_detail") names it.
    database::RepositoryResult<> deleteService(const QString& id);

private:
    database::engine::DatabaseClient& database_;
    const core::Logger& logger_;
};

}  // namespace catalogue
