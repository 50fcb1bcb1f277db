/*
 * Reads and writes reminders through the database client. Inserts and updates share one private
 * write path that validates the reminder, then runs a batch. The list is described as a paged
 * query whose count and rows use the same condition, and the count can be watched on its own.
 * Watches return a subscription that the caller has to keep.
 */
#include "messages/reminders/data/reminder_repository.h"

#include "messages/reminders/data/reminder_texts.h"

#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"
#include "uikit/dates.h"

namespace messages {

using database::RemindersTable;
using database::engine::QueryResult;
namespace t = reminder_texts;

namespace {

// The numbered placeholders tie this text to the order of values in paramsOf: business, start,
// end. BETWEEN includes both ends, so a reminder due exactly at the end of the period is listed.
const QString kPeriod =
    QStringLiteral(" FROM \"reminders\" WHERE \"business_id\" = ?1 AND \"date\" BETWEEN ?2 AND ?3");

QString statusCondition(ReminderStatusFilter status) {
    switch (status) {
        case ReminderStatusFilter::completed: return QStringLiteral(" AND \"is_complete\" = 1");
        case ReminderStatusFilter::expired: return QStringLiteral(" AND \"is_complete\" = 0 AND \"date\" < ?4");
        case ReminderStatusFilter::upcoming: return QStringLiteral(" AND \"is_complete\" = 0 AND \"date\" >= ?4");
        default: return {};
    }
}

// The fourth value is added just for the two statuses whose condition names ?4, so the values
// match the placeholders. For "completed" three values are bound, for "expired" four.
QVariantList paramsOf(const ReminderListFilter& f) {
    QVariantList params{f.businessId, f.start, f.end};
    if (f.status == ReminderStatusFilter::expired || f.status == ReminderStatusFilter::upcoming) params << f.now;
    return params;
}

}  // namespace

ReminderRepository::ReminderRepository(database::engine::DatabaseClient& client)
    : client_(client), logger_(core::Logger::get(QStringLiteral("ReminderRepository"))) {}

database::RepositoryResult<> ReminderRepository::write(const QString& operation, uikit::Tx failure,
                                                       const Reminder& reminder, bool update) {
    return database::runRepositoryOperation(logger_, operation, uikit::tr2(failure), [&] {
        // Built inside the operation, so the exception for an empty required field is raised
        // within runRepositoryOperation and not in the caller's code.
        const auto row = reminderToRow(reminder);
        const database::TableDef& table = RemindersTable::definition();
        client_.batch([&](database::engine::Batch& batch) {
            // An update addresses the existing row by id and returns before the integrity check
            // and the column filling below, which belong to inserts.
            if (update) {
                database::engine::batchUpdate(batch, table, row.toColumns(false), QStringLiteral("\"id\" = ?"),
                                              {reminder.id});
                return;
            }
            const database::ColumnMap columns = row.toColumns(true);
            database::ensureIntegrity(table, columns, true, row.toString());
            batch.insertOrReplace(QString::fromUtf8(table.name), database::engine::toRowValues(database::insertColumns(
                                                                     table, columns, uikit::generateUuid)));
        });
    });
}

database::RepositoryResult<> ReminderRepository::insertReminder(const Reminder& reminder) {
    return write(QStringLiteral("insert reminder"), t::insertFailed, reminder, false);
}

database::RepositoryResult<> ReminderRepository::updateReminder(const Reminder& reminder) {
    return write(QStringLiteral("update reminder"), t::updateFailed, reminder, true);
}

database::RepositoryResult<> ReminderRepository::deleteReminder(const QString& id) {
    return database::runRepositoryOperation(logger_, QStringLiteral("delete reminder"), uikit::tr2(t::deleteFailed),
                                            [&] { database::engine::deleteRowById(client_, RemindersTable::definition(), id); });
}

// The count and the rows share one condition and one set of values, so the total agrees with what
// the pages can return. The id breaks ties between equal due dates; without it, such rows could
// change places between two pages and be shown twice or missed.
database::engine::PagedQuerySpec ReminderRepository::reminderListQuery(const ReminderListFilter& f) {
    const QString where = kPeriod + statusCondition(f.status);
    database::engine::PagedQuerySpec spec;
    spec.countSql = QStringLiteral("SELECT COUNT(*)") + where;
    spec.rowsSql = QStringLiteral("SELECT *") + where + QStringLiteral(" ORDER BY \"date\" ASC, \"id\"");
    spec.params = paramsOf(f);
    return spec;
}

std::vector<Reminder> ReminderRepository::remindersOf(const QueryResult& page) {
    return database::engine::mappedRows<std::vector, RemindersTable>(page, reminderFromRow);
}

database::engine::WatchSubscription ReminderRepository::watchReminderCount(const ReminderListFilter& f,
                                                                           std::function<void(int)> onCount,
                                                                           ErrorCallback onError) const {
    const auto spec = reminderListQuery(f);
    return database::startWatch(
        [&] {
            // onCount is moved because it is used just here, while onError is copied because
            // startWatch receives it too. An answer without rows counts as 0.
            return client_.watchMapped<int>(
                spec.countSql, spec.params, {QStringLiteral("reminders")},
                [](const QueryResult& result) { return result.rows.empty() ? 0 : result.rows.front().value(0).toInt(); },
                std::move(onCount), onError);
        },
        onError);
}

// The window is fixed when the watch starts: later table changes run the query again with the same
// nowMs, so a caller that wants the window to advance must subscribe again. The 72 hours are
// 259,200,000 ms, so with nowMs = 1,000,000 the last due time included is 260,200,000.
database::engine::WatchSubscription ReminderRepository::watchUpcomingReminders(
    const QString& businessId, qint64 nowMs, std::function<void(const std::vector<Reminder>&)> onList,
    ErrorCallback onError) const {
    return database::startWatch(
        [&] {
            return client_.watchMapped<std::vector<Reminder>>(
                QStringLiteral("SELECT * FROM \"reminders\" WHERE \"business_id\" = ? AND \"is_complete\" = 0 AND "
                               "\"date\" BETWEEN ? AND ? ORDER BY \"date\" ASC, \"id\" LIMIT %1")
                    .arg(kUpcomingLimit),
                {businessId, nowMs, nowMs + kUpcomingWindowMs}, {QStringLiteral("reminders")}, &remindersOf,
                std::move(onList), onError);
        },
        onError);
}

}  // namespace messages
