#pragma once
// The two lists a sale entry tab reads once when it opens: the invoice numbers already used and
// the services it may sell.
#include "catalogue/data/service_models.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace sales {

class SaleEntryReads {
public:
    explicit SaleEntryReads(database::engine::DatabaseClient& client);

    // Every invoice number of the business's sales, lowercased.
    database::RepositoryResult<QStringList> readInvoiceNumbers(const QString& businessId) const;
    // The business's services, newest first.
    database::RepositoryResult<std::vector<catalogue::Service>> readServices(const QString& businessId) const;

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace sales
