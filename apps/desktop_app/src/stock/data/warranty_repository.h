#pragma once
// The warranty cases of the current business: the joined list and one case, both watched, and the
// five writes (insert, claim, receive, deliver, delete). Every write answers nothing or its
// failure text and never throws.
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "stock/data/warranty_models.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace stock {

class WarrantyRepository {
public:
    using ListCallback = std::function<void(const std::vector<WarrantyDetail>&)>;
    // None when no case of that id is listed (deleted, or its sale or customer is missing).
    using DetailCallback = std::function<void(const std::optional<WarrantyDetail>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit WarrantyRepository(database::engine::DatabaseClient& client);

    // Every case inner-joined with its warranty row, that row's supplier ("s"), its product, its
    // sale by invoice number and the sale's customer ("parties"); callers append WHERE.
    static QString selectWarrantyDetailsJoined();

    // The business's cases, one per id, in the order the database gives them.
    [[nodiscard]] database::engine::WatchSubscription watchWarrantyList(const QString& businessId, ListCallback onList,
                                                                        ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchWarrantyDetail(const QString& businessId,
                                                                          const QString& detailId,
                                                                          DetailCallback onDetail,
                                                                          ErrorCallback onError = {}) const;

    // Insert-or-ignore: a case whose id exists already is left as it is, and that is a success.
    database::RepositoryResult<> insertWarrantyDetails(const WarrantyDetail& detail);
    // Each sets its step's date and flag and the updater; an id that matches nothing is a success.
    database::RepositoryResult<> claimWarrantyDetails(const QString& detailId, qint64 claimDate, qint64 nowMs,
                                                      const QString& userId);
    // No serial stores NULL.
    database::RepositoryResult<> receiveWarrantyDetails(const QString& detailId, qint64 receiveDate,
                                                        const std::optional<QString>& replacedSerial, qint64 nowMs,
                                                        const QString& userId);
    database::RepositoryResult<> deliverWarrantyDetails(const QString& detailId, qint64 deliveryDate,
                                                        const std::optional<QString>& deliveredSerial, qint64 nowMs,
                                                        const QString& userId);
    database::RepositoryResult<> deleteWarrantyDetails(const QString& detailId);

private:
    // One step's partial update of the case, stamped with the user and the time; a failure is
    // logged with the failure text as the message.
    database::RepositoryResult<> updateStep(const QString& detailId,
                                            database::WarrantyDetailsTableCompanion::Fields step, const QString& userId,
                                            qint64 nowMs, const QString& failureText);

    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace stock
