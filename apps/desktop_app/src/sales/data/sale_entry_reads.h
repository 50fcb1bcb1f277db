#pragma once
// The invoice numbers a sale entry tab reads once when it opens (its services come from
// catalogue::ServiceRepository).
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace sales {

class SaleEntryReads {
public:
    explicit SaleEntryReads(database::engine::DatabaseClient& client);

    // Bound to the business id; read from the business index alone (it holds the number).
    static QString invoiceNumbersSql();

    // Every invoice number of the business's sales, lowercased.
    database::RepositoryResult<QStringList> readInvoiceNumbers(const QString& businessId) const;
    // The same read on a worker, delivered once on the client's thread; a failure is logged and
    // goes to `onError`. Nothing is delivered once the subscription is gone.
    [[nodiscard]] database::engine::WatchSubscription loadInvoiceNumbers(
        const QString& businessId, std::function<void(const QStringList&)> onData,
        std::function<void(const QString&)> onError = {}) const;

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace sales
