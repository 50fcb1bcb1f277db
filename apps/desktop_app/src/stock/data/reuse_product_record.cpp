/*
 * Stores the returnable item records of each party and reads them back with that party. Writes
 * convert the record to a table row, which refuses empty required fields, and pass it to a batch
 * under a fixed failure text. Reads share one joined select and one row mapper, and differ in the
 * conditions and order they append. The latest record is the one with the greatest return date,
 * not the one created last. Balances are stored with each record and returned as written; no
 * method here works them out again.
 */
#include "stock/data/reuse_product_record.h"

#include "database/engine/watch_delivery.h"
#include "catalogue/data/record_rows.h"
#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "uikit/l10n.h"

#include <QHash>

namespace stock {

using database::RepositoryResult;
using database::ResultRow;
using database::engine::Batch;

namespace {

// English only, as the record screens show them.
const QString kCreateFailed = QStringLiteral("Couldn't Create record!");
const QString kUpdateFailed = QStringLiteral("Couldn't Update record!");
const QString kDeleteFailed = QStringLiteral("Couldn't Delete record!");
const QString kReadFailed = QStringLiteral("Couldn't read records!");

// Leaves the party unset; reuseRecordsFromRows fills it from the other half of the joined row.
ReuseProductRecord recordFromTableData(const database::ReuseProductHistoryTableData& row) {
    return ReuseProductRecord{
        ROW_READ(row, id, partyId, saleId, saleQuantity, currentBalance, returnQty, returnDate, businessId),
        .stamp = database::stampOf(row),
    };
}

}  // namespace

database::ReuseProductHistoryTableData toReuseProductHistoryData(const ReuseProductRecord& r) {
    database::ReuseProductHistoryTableData row({
        ROW_STAMP(r),
        ROW_COPIED(r, partyId, saleId, saleQuantity, currentBalance, returnQty, returnDate),
    });
    // saleId is not among the required fields, because a record made by hand belongs to no sale.
    // Quantities are not checked here, so zero passes.
    database::requireNonEmptyFields(
        row.toString(), {RECORD_REQUIRED_TEXT_ENTRIES(r, id, partyId, businessId), RECORD_REQUIRED_CREATOR(r)});
    return row;
}

QList<ReuseProductRecord> reuseRecordsFromRows(const std::vector<ResultRow>& rows) {
    const database::ReuseProductHistoryTable records;
    const database::PartyTable parties;
    QList<ReuseProductRecord> list;
    QHash<QString, qsizetype> seen;
    for (const ResultRow& row : rows) {
        // Both tables read from the same joined row, so the select must contain the columns of
        // both, as selectReuseProductHistory does.
        ReuseProductRecord record = recordFromTableData(records.readTable(row));
        // The first row of an id wins: rows a, b, a give the records a, b. The repeat is skipped
        // before its party is read.
        if (seen.contains(record.id)) continue;
        record.party = parties::partyFromTableData(parties.readTable(row));
        seen.insert(record.id, list.size());
        list.append(std::move(record));
    }
    return list;
}

ReuseProductRecordRepository::ReuseProductRecordRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("ReuseProductRecordRepository"))) {}

QString ReuseProductRecordRepository::selectReuseProductHistory() {
    // The inner join drops a record whose party row does not exist, and this holds for the latest
    // record and the balance too. The text ends without a space, so what callers append has to
    // begin with one.
    return QStringLiteral(
               "SELECT %1, %2 FROM \"reuse_product_history\" INNER JOIN \"parties\" "
               "ON \"parties\".\"id\" = \"reuse_product_history\".\"party_id\"")
        .arg(database::ReuseProductHistoryTable().selectColumns(), database::PartyTable().selectColumns());
}

RepositoryResult<> ReuseProductRecordRepository::insertReuseProductRecord(const ReuseProductRecord& record) {
    return database::runRepositoryOperation(logger_, QStringLiteral("insert record"), kCreateFailed, [&] {
        // Converted before the batch is opened, so a record with an empty required field gets no
        // further than this line.
        const auto row = toReuseProductHistoryData(record);
        client_.batch([&](Batch& b) {
            database::engine::batchInsertOrReplace(b, database::ReuseProductHistoryTable::definition(),
                                                   row.toColumns(false));
        });
    });
}

RepositoryResult<> ReuseProductRecordRepository::updateReuseProductRecord(const ReuseProductRecord& record) {
    return database::runRepositoryOperation(logger_, QStringLiteral("update record"), kUpdateFailed, [&] {
        const auto row = toReuseProductHistoryData(record);
        client_.batch([&](Batch& b) {
            // The row is found by the record's id alone, so the record must carry the id it was
            // stored under; the id itself cannot be changed this way.
            database::engine::batchUpdate(b, database::ReuseProductHistoryTable::definition(), row.toColumns(false),
                                          QStringLiteral("\"id\" = ?"), {record.id});
        });
    });
}

RepositoryResult<> ReuseProductRecordRepository::deleteReuseProductRecord(const QString& id) {
    return database::runRepositoryOperation(logger_, QStringLiteral("delete record"), kDeleteFailed, [&] {
        client_.batch([&](Batch& b) {
            database::engine::batchDeleteById(b, database::ReuseProductHistoryTable::definition(), id);
        });
    });
}

database::engine::WatchSubscription ReuseProductRecordRepository::watchReuseProductRecords(
    const QString& businessId, RecordsCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    const QString sql = selectReuseProductHistory() + QStringLiteral(
                                                          " WHERE \"reuse_product_history\".\"business_id\" = ? "
                                                          "ORDER BY \"reuse_product_history\".\"return_date\" DESC");
    // onError is passed on without a move, because watchTables and startWatch need it again below.
    auto deliver = database::deliverMapped<QList<ReuseProductRecord>>(
        std::move(onData), onError,
        [](const database::engine::QueryResult& r) { return reuseRecordsFromRows(database::engine::toResultRows(r)); });
    return database::startWatch(
        [&] {
            // "parties" is watched too, since each delivered record contains its customer and a
            // changed customer must reach the list. Moving deliver empties it, so this lambda is
            // good for one run.
            return client_.watchTables(sql, {businessId},
                                       {QStringLiteral("reuse_product_history"), QStringLiteral("parties")},
                                       std::move(deliver), onError);
        },
        onError);
}

RepositoryResult<std::optional<ReuseProductRecord>> ReuseProductRecordRepository::readLatestReuseRecord(
    const QString& saleId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read record of sale"), kReadFailed, [&]() -> std::optional<ReuseProductRecord> {
            // The limit applies to joined rows, so the mapper gets one row at most and the list
            // holds one record or none.
            const auto records = reuseRecordsFromRows(database::engine::toResultRows(
                client_.select(selectReuseProductHistory() +
                                   QStringLiteral(" WHERE \"reuse_product_history\".\"sale_id\" = ? "
                                                  "ORDER BY \"reuse_product_history\".\"return_date\" DESC LIMIT 1"),
                               {saleId})));
            if (records.isEmpty()) return std::nullopt;
            return records.front();
        });
}

RepositoryResult<double> ReuseProductRecordRepository::readLatestReuseBalance(
    const QString& partyId, const std::optional<ReuseProductRecord>& before) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("read latest balance"), kReadFailed, [&] {
        QString sql = selectReuseProductHistory() + QStringLiteral(" WHERE \"reuse_product_history\".\"party_id\" = ?");
        QVariantList params{partyId};
        // Creation time decides which records count, return date which of them is latest. With
        // records created at 100, 200 and 300 and the second one given, only the first is
        // considered, even if the third has an earlier return date. The comparison is strict, so a
        // record created in the same millisecond is left out.
        if (before) {
            sql += QStringLiteral(
                " AND \"reuse_product_history\".\"id\" <> ? "
                "AND \"reuse_product_history\".\"created_at\" < ?");
            // The values follow the order of the question marks in the text: party, id, creation
            // time.
            params << before->id << before->stamp.createdAt;
        }
        // Added last, because the extra conditions still belong to the WHERE clause.
        sql += QStringLiteral(" ORDER BY \"reuse_product_history\".\"return_date\" DESC LIMIT 1");
        const auto records = reuseRecordsFromRows(database::engine::toResultRows(client_.select(sql, params)));
        // A party without records starts from 0, which suits reuseBalanceAfter: 0 held, 5 out and
        // 2 back give 3.
        return records.isEmpty() ? 0.0 : records.front().currentBalance;
    });
}

}  // namespace stock
