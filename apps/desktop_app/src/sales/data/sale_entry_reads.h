#pragma once
// The invoice numbers a sale entry tab reads once when it opens (its services come from
// catalogue::ServiceRepository).
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <QString>
#include <QStringList>

namespace sales {

class SaleEntryReads {
public:
    explicit SaleEntryReads(database::engine::DatabaseClient& client);

    // Every invoice number of the business's sales, lowercased.
    database::RepositoryResult<QStringList> readInvoiceNumbers(const QString& businessId) const;

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace sales
