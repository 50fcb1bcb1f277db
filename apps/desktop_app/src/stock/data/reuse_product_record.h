#pragma once
// Returnable items held per customer: each record says how many went out (with a sale or by hand),
// how many came back, and the customer's balance after it; and the repository of those records.
#include "catalogue/data/record_stamps.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "parties/data/party_models.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace stock {

struct ReuseProductRecord {
    QString id;
    QString partyId;
    std::optional<QString> saleId{};
    double saleQuantity = 0;
    double currentBalance = 0;
    double returnQty = 0;
    qint64 returnDate = 0;
    QString businessId;
    database::RecordStamp stamp{};
    // Filled when read with its customer; not part of equality.
    std::optional<parties::Party> party{};

    bool operator==(const ReuseProductRecord& o) const {
        return id == o.id && partyId == o.partyId && saleId == o.saleId && saleQuantity == o.saleQuantity &&
               currentBalance == o.currentBalance && returnQty == o.returnQty && returnDate == o.returnDate &&
               businessId == o.businessId && stamp == o.stamp;
    }
};

// Refuses an empty id, party, business or creator ("Field is empty").
database::ReuseProductHistoryTableData toReuseProductHistoryData(const ReuseProductRecord& record);
// One record per id in order of first appearance, each with its customer, from rows of the
// records joined with "parties".
QList<ReuseProductRecord> reuseRecordsFromRows(const std::vector<database::ResultRow>& rows);
// The balance after a record: what the customer held before, plus what went out, less what came back.
inline double reuseBalanceAfter(double previousBalance, double saleQuantity, double returnQty) {
    return previousBalance + saleQuantity - returnQty;
}

class ReuseProductRecordRepository {
public:
    using RecordsCallback = std::function<void(const QList<ReuseProductRecord>&)>;

    explicit ReuseProductRecordRepository(database::engine::DatabaseClient& client);

    // The records joined with their customer; callers append WHERE / ORDER BY.
    static QString selectReuseProductHistory();

    // Insert-or-replace by id.
    database::RepositoryResult<> insertReuseProductRecord(const ReuseProductRecord& record);
    database::RepositoryResult<> updateReuseProductRecord(const ReuseProductRecord& record);
    database::RepositoryResult<> deleteReuseProductRecord(const QString& id);

    // The business's records, newest return date first.
    [[nodiscard]] database::engine::WatchSubscription watchReuseProductRecords(
        const QString& businessId, RecordsCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;
    // The sale's latest record, none when the sale wrote none.
    database::RepositoryResult<std::optional<ReuseProductRecord>> readLatestReuseRecord(const QString& saleId) const;
    database::RepositoryResult<std::optional<ReuseProductRecord>> readReuseRecordOfSale(const QString& saleId) const {
        return readLatestReuseRecord(saleId);
    }
    // The party's latest balance; with `before`, among the records other than it and made before it. 0 for none.
    database::RepositoryResult<double> readLatestReuseBalance(
        const QString& partyId, const std::optional<ReuseProductRecord>& before = std::nullopt) const;

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace stock
