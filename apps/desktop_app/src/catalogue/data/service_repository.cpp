/*
 * Reads and writes the service items of a business. Lists come in three ways, as a live watch, a
 * direct read and a one-time read with callbacks, and all three use the same select and row
 * mapping. The direct reads and the writes return a RepositoryResult from runRepositoryOperation,
 * while the two callback forms return a subscription and report errors through `onError`. Inserts
 * and updates pass through serviceToTableData, whose check of required texts comes before any
 * database call. A delete looks for uses and removes the row in one transaction.
 */
#include "catalogue/data/service_repository.h"

#include "catalogue/data/unit_texts.h"
#include "core/foundation/errors.h"
#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"
#include "uikit/dates.h"

namespace catalogue {

using database::ServiceTable;
using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

QString servicesSelect() {
    return QStringLiteral("SELECT * FROM \"services\" WHERE \"business_id\" = ? ORDER BY \"created_at\" DESC");
}

QList<Service> servicesOf(const QueryResult& result) {
    return database::engine::mappedRows<QList, ServiceTable>(result, serviceFromTableData);
}

// Both tests use the numbered parameter ?1, so the id is bound once. A service on no sale line but
// in two "transaction_detail" rows gives 0 OR 1, which is 1; the answer is 0 only when neither
// table names it.
const QString kInUseSql = QStringLiteral(
    "SELECT EXISTS (SELECT 1 FROM \"sale_details\" WHERE \"service_id\" = ?1) "
    "OR EXISTS (SELECT 1 FROM \"transaction_detail\" WHERE \"service_id\" = ?1)");

}  // namespace

ServiceRepository::ServiceRepository(database::engine::DatabaseClient& database)
    : database_(database),
      logger_(core::Logger::get(QStringLiteral("ServiceRepository"))) {}

WatchSubscription ServiceRepository::watchServices(const QString& businessId, ListCallback onList,
                                                   ErrorCallback onError) {
    // `onError` is empty by default, and calling an empty std::function throws, so the call is
    // guarded. The callback is copied because errors can arrive after this method has returned.
    auto fail = [onError](const QString& error) {
        if (onError) onError(error);
    };
    return database::startWatch(
        [&] {
            return database_.watchMapped<QList<Service>>(servicesSelect(), {businessId}, {QStringLiteral("services")},
                                                         &servicesOf, std::move(onList), fail);
        },
        onError);
}

database::RepositoryResult<QList<Service>> ServiceRepository::readServices(const QString& businessId) {
    return database::runRepositoryOperation(logger_, QStringLiteral("read Services"),
                                            uikit::tr2(unit_texts::readServiceFailed),
                                            [&] { return servicesOf(database_.select(servicesSelect(), {businessId})); });
}

// Unlike the direct read, this one does not go through runRepositoryOperation, so its own `fail`
// does the logging and swaps in the translated text. The raw error goes to the log and not to the
// caller.
WatchSubscription ServiceRepository::loadServices(const QString& businessId, ListCallback onList,
                                                  ErrorCallback onError) {
    // The logger's address is captured in place of `this`, so a late failure does not reach
    // through the repository object.
    const core::Logger* logger = &logger_;
    auto fail = [logger, onError](const QString& error) {
        logger->severe(QStringLiteral("[Exception] read Services: ") + error);
        if (onError) onError(uikit::tr2(unit_texts::readServiceFailed));
    };
    // `fail` also handles an error while starting, so that error is logged and translated like one
    // that comes later. watchServices passes the caller's `onError` here instead.
    return database::startWatch(
        [&] {
            return database_.readMapped<QList<Service>>(servicesSelect(), {businessId}, &servicesOf,
                                                        std::move(onList), fail);
        },
        fail);
}

database::RepositoryResult<Service> ServiceRepository::readService(const QString& id) {
    // Translated once, so a missing row and a failed query show the same text.
    const QString failure = uikit::tr2(unit_texts::readServiceFailed);
    return database::runRepositoryOperation(logger_, QStringLiteral("read Service"), failure,
                                            [&]() -> database::RepositoryResult<Service> {
                                                const QList<Service> found = servicesOf(database_.select(
                                                    QStringLiteral("SELECT * FROM \"services\" WHERE \"id\" = ?"),
                                                    {id}));
                                                // Has to precede front(), which needs at least one
                                                // element.
                                                if (found.isEmpty()) return database::refusal(failure);
                                                return found.front();
                                            });
}

database::RepositoryResult<> ServiceRepository::insertService(const Service& service) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertService"), uikit::tr2(unit_texts::insertServiceFailed), [&] {
            const database::ServiceTableData row = serviceToTableData(service);
            const database::TableDef& table = ServiceTable::definition();
            const database::ColumnMap columns = row.toColumns(true);
            // Runs before the batch is opened, so a row that fails the check by throwing leaves no
            // insert queued. The id generator is handed to insertColumns, which prepares the
            // values for the batch.
            database::ensureIntegrity(table, columns, true, row.toString());
            database_.batch([&](database::engine::Batch& batch) {
                batch.insert(QString::fromUtf8(table.name), database::engine::toRowValues(database::insertColumns(
                                                                 table, columns, uikit::generateUuid)));
            });
        });
}

database::RepositoryResult<> ServiceRepository::updateService(const Service& service) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update Service"), uikit::tr2(unit_texts::updateServiceFailed), [&] {
            // The conversion throws on an empty id, name, business or creator, so an update with
            // an empty id does not reach the database.
            const database::ServiceTableData row = serviceToTableData(service);
            database::engine::updateRowById(database_, ServiceTable::definition(), row.toColumns(true), service.id);
        });
}

database::RepositoryResult<> ServiceRepository::deleteService(const QString& id) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete Service"), uikit::tr2(unit_texts::deleteServiceFailed),
        [&]() -> database::RepositoryResult<> {
            // Stays true unless the query inside the transaction proves the service unused.
            bool inUse = true;
            // The check and the DELETE share one transaction, so no voucher row can start to name
            // the service between them.
            database_.transaction([&](database::engine::WriteContext& write) {
                const QueryResult answer = write.query(kInUseSql, {id});
                // No answer counts as in use; otherwise any value other than 0 refuses.
                inUse = answer.isEmpty() || answer.rows.front().value(0).toLongLong() != 0;
                if (inUse) return;
                write.execute(QStringLiteral("DELETE FROM \"services\" WHERE \"id\" = ?"), {id});
            });
            if (inUse) return database::refusal(uikit::tr2(unit_texts::serviceInUse));
            return {};
        });
}

}  // namespace catalogue
