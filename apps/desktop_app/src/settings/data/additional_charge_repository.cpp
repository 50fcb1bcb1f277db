/*
 * Reads, watches and writes the master additional charges through the database client. The watch
 * and the single read share one statement builder and one row mapper, so the same filter gives the
 * same list in the same order either way. Insert and update first turn the charge into a checked
 * row and then write it in a batch, while delete looks for uses and removes the row inside one
 * transaction. The read and the writes run inside a common wrapper that takes a log label and a
 * failure text.
 */
#include "settings/data/additional_charge_repository.h"

#include "database/engine/query_rows.h"

#include "core/foundation/errors.h"
#include "database/engine/app_database.h"
#include "database/engine/watch_delivery.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"
#include "uikit/dates.h"

#include <QMetaType>

#include <memory>

namespace settings {

using database::AdditionalChargeTable;
using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

// The voucher charge-line tables; a row in any of them keeps its master charge.
const char* const kChargeLineTables[] = {"sale_additional_charges", "sale_return_additional_charges",
                                         "purchase_additional_charges", "purchase_return_additional_charges"};

// Ties a column to the filter member that controls it. The member pointer lets one loop read
// whichever flag an entry names.
struct FilterColumn {
    const char* column;
    std::optional<bool> AdditionalChargeFilter::*flag;
};
// A filter member takes effect only through its entry here, so a new one needs both the field and
// a line in this table.
const FilterColumn kFilterColumns[] = {
    {AdditionalChargeTable::col::isEnabled, &AdditionalChargeFilter::isEnabled},
    {AdditionalChargeTable::col::isPurchaseEnabled, &AdditionalChargeFilter::isPurchaseEnabled},
    {AdditionalChargeTable::col::isPurchaseReturnEnabled, &AdditionalChargeFilter::isPurchaseReturnEnabled},
    {AdditionalChargeTable::col::isSaleEnabled, &AdditionalChargeFilter::isSaleEnabled},
    {AdditionalChargeTable::col::isSaleReturnEnabled, &AdditionalChargeFilter::isSaleReturnEnabled},
};

struct SelectStatement {
    QString sql;
    QVariantList params;
};

// Conditions and parameters are appended together, so the nth placeholder always belongs to the
// nth value. The sale() filter gives two conditions joined by AND with the parameters 1 and 1; a
// filter with nothing set gives no WHERE and selects every charge.
SelectStatement selectCharges(const AdditionalChargeFilter& filter) {
    QStringList conditions;
    QVariantList params;
    for (const FilterColumn& f : kFilterColumns) {
        // This tests whether the optional holds a value, not the value itself: a filter of false
        // passes on and is bound as 0.
        if (!(filter.*f.flag)) continue;
        conditions << QStringLiteral("\"%1\" = ?").arg(QLatin1String(f.column));
        params << (*(filter.*f.flag) ? 1 : 0);
    }
    QString sql = QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(AdditionalChargeTable::kTableName));
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Binary collation: "Packing" sorts before "packing".
    sql += QStringLiteral(" ORDER BY \"name\" COLLATE BINARY ASC");
    return {sql, params};
}

// Keeps the order of the result, so the sorting done by the statement reaches the caller; an empty
// result gives an empty list.
QList<AdditionalCharge> chargesOf(const QueryResult& result) {
    QList<AdditionalCharge> charges;
    charges.reserve(result.size());
    for (const database::ResultRow& row : database::engine::toResultRows(result))
        charges.append(additionalChargeFromRow(AdditionalChargeTable().mapRow(row)));
    return charges;
}

}  // namespace

AdditionalChargeRepository::AdditionalChargeRepository(database::engine::DatabaseClient& database)
    : database_(database),
      logger_(core::Logger::get(QStringLiteral("AdditionalChargeRepository"))) {}

WatchSubscription AdditionalChargeRepository::watchAdditionalCharges(const AdditionalChargeFilter& filter,
                                                                     ListCallback onList, ErrorCallback onError) {
    // The start function below captures this statement and the callbacks by reference, so it may
    // run only while this call is still active.
    const SelectStatement select = selectCharges(filter);
    return database::startWatch(
        [&] {
            // The list callback is moved into the delivery, so the start function can hand it over
            // only once. The error callback is copied instead, because the handler below and
            // startWatch use it too.
            return database_.watch(select.sql, select.params,
                                   database::deliverMapped(std::move(onList), onError, &chargesOf),
                                   [onError](const QString& error) {
                                       // The error callback defaults to an empty function, and
                                       // calling an empty std::function throws.
                                       if (onError) onError(error);
                                   });
        },
        onError);
}

database::RepositoryResult<QList<AdditionalCharge>> AdditionalChargeRepository::readAdditionalCharges(
    const AdditionalChargeFilter& filter) {
    return database::runRepositoryOperation(logger_, QStringLiteral("read AdditionalCharges"),
                                            uikit::tr2(kReadAdditionalChargesFailed), [&] {
                                                const SelectStatement select = selectCharges(filter);
                                                return chargesOf(database_.select(select.sql, select.params));
                                            });
}

database::RepositoryResult<> AdditionalChargeRepository::insertAdditionalCharge(const AdditionalCharge& charge) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertAdditionalCharge"), uikit::tr2(kInsertAdditionalChargeFailed), [&] {
            // The conversion comes first, so an empty id, name or creator throws before anything
            // reaches the database.
            const database::AdditionalChargeTableData row = additionalChargeToRow(charge);
            const database::TableDef& table = AdditionalChargeTable::definition();
            const database::ColumnMap columns = row.toColumns(true);
            // This has to run before the batch: an insert-or-ignore can drop a row that breaks a
            // constraint without raising an error.
            database::ensureIntegrity(table, columns, true, row.toString());
            database_.batch([&](database::engine::Batch& batch) {
                batch.insertOrIgnore(
                    QString::fromUtf8(table.name),
                    database::engine::toRowValues(database::insertColumns(table, columns, uikit::generateUuid)));
            });
        });
}

database::RepositoryResult<> AdditionalChargeRepository::updateAdditionalCharge(const AdditionalCharge& charge) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update AdditionalCharge"), uikit::tr2(kUpdateAdditionalChargeFailed), [&] {
            const database::AdditionalChargeTableData row = additionalChargeToRow(charge);
            database_.batch([&](database::engine::Batch& batch) {
                // The id for the condition is passed apart from the column values. Since absent
                // values are left out of the columns, this call cannot clear a stored key or
                // update stamp.
                database::engine::batchUpdate(batch, AdditionalChargeTable::definition(), row.toColumns(true),
                                              QStringLiteral("\"id\" = ?"), {charge.id});
            });
        });
}

// Joins one EXISTS per charge-line table with OR into a single question, so any one use is enough
// to block the delete. The numbered placeholder ?1 lets all four parts share the one bound id;
// plain ? marks would need four.
database::RepositoryResult<> AdditionalChargeRepository::deleteAdditionalCharge(const QString& id) {
    QStringList used;
    for (const char* table : kChargeLineTables)
        used << QStringLiteral("EXISTS (SELECT 1 FROM \"%1\" WHERE \"additional_charge_id\" = ?1)")
                    .arg(QLatin1String(table));
    const QString inUseSql = QStringLiteral("SELECT ") + used.join(QStringLiteral(" OR "));
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete AdditionalCharge"), uikit::tr2(kDeleteAdditionalChargeFailed),
        [&]() -> database::RepositoryResult<> {
            // Starts as true so that only a clear answer from the query can open the way to the
            // delete.
            bool inUse = true;
            // Check and delete in one write transaction, so no charge line can arrive in between.
            database_.transaction([&](database::engine::WriteContext& write) {
                const QueryResult answer = write.query(inUseSql, {id});
                // EXISTS yields 0 or 1. A result without a row counts as in use, and the empty
                // test must stay first because front() needs a row.
                inUse = answer.isEmpty() || answer.rows.front().value(0).toLongLong() != 0;
                // Leaves only the transaction function, with nothing written; the refusal is made
                // after the transaction call returns.
                if (inUse) return;
                write.execute(QStringLiteral("DELETE FROM \"%1\" WHERE \"id\" = ?")
                                  .arg(QLatin1String(AdditionalChargeTable::kTableName)),
                              {id});
            });
            // The refusal is an ordinary return value, not an exception. The lambda spells out its
            // return type because this return and the empty success below could not be deduced to
            // one type.
            if (inUse) return database::refusal(uikit::tr2(kAdditionalChargeInUse));
            return {};
        });
}

}  // namespace settings
