/*
 * Reads and writes the "sms_template" table through the database client. Each write runs inside an
 * operation runner, which receives the logger, an operation name and the text for a failure, and
 * whose result goes back to the caller. Reading works the other way round: callers subscribe, and
 * the rows reach them as entries through a callback.
 */
#include "messages/sms_templates/data/sms_template_repository.h"

#include "messages/sms_templates/data/sms_template_texts.h"

#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"
#include "uikit/dates.h"

namespace messages {

using database::SmsTemplateTable;
using database::engine::QueryResult;
namespace t = sms_template_texts;

// The client is held by reference and must outlive the repository.
SmsTemplateRepository::SmsTemplateRepository(database::engine::DatabaseClient& client)
    : client_(client), logger_(core::Logger::get(QStringLiteral("SmsTemplateRepository"))) {}

database::RepositoryResult<> SmsTemplateRepository::insertSmsTemplate(const SmsTemplateEntry& entry) {
    return database::runRepositoryOperation(logger_, QStringLiteral("insertSmsTemplate"), uikit::tr2(t::insertFailed),
                                            [&] {
                                                // The conversion throws on an empty required text,
                                                // so it runs inside the operation and ahead of the
                                                // write.
                                                const auto row = smsTemplateEntryToRow(entry);
                                                const database::TableDef& table = SmsTemplateTable::definition();
                                                const database::ColumnMap columns = row.toColumns(true);
                                                database::ensureIntegrity(table, columns, true, row.toString());
                                                client_.batch([&](database::engine::Batch& batch) {
                                                    batch.insertOrIgnore(
                                                        QString::fromUtf8(table.name),
                                                        database::engine::toRowValues(database::insertColumns(
                                                            table, columns, uikit::generateUuid)));
                                                });
                                            });
}

database::RepositoryResult<> SmsTemplateRepository::updateSmsTemplate(const SmsTemplateEntry& entry) {
    // Logged ahead of the operation, so the line is there even when the update fails; it holds the
    // whole message text.
    logger_.info(QStringLiteral("[DEBUG] update SmsTemplate request: ") + smsTemplateEntryJson(entry));
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update SmsTemplate"), uikit::tr2(t::updateFailed), [&] {
            const auto row = smsTemplateEntryToRow(entry);
            // The row to overwrite is picked by the entry's id, so an update can't give a row a
            // new id.
            database::engine::updateRowById(client_, SmsTemplateTable::definition(), row.toColumns(false), entry.id);
        });
}

database::RepositoryResult<> SmsTemplateRepository::deleteSmsTemplate(const QString& id) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete SmsTemplate"), uikit::tr2(t::deleteFailed),
        [&] { database::engine::deleteRowById(client_, SmsTemplateTable::definition(), id); });
}

database::engine::WatchSubscription SmsTemplateRepository::watchSmsTemplates(ListCallback onList,
                                                                             ErrorCallback onError) const {
    // The id as second key gives rows of one type a fixed order. smsTemplateListItems keeps the
    // first match, so of two own rows of a type the one with the lower id is shown.
    const QString sql = QStringLiteral("SELECT * FROM \"sms_template\" ORDER BY \"sms_type\" ASC, \"id\"");
    return database::startWatch(
        [&] {
            // onError is copied because startWatch takes it as well; onList has no second user and
            // is moved.
            return client_.watchMapped<std::vector<SmsTemplateEntry>>(
                sql, {}, {QStringLiteral("sms_template")},
                [](const QueryResult& result) {
                    return database::engine::mappedRows<std::vector, SmsTemplateTable>(result, smsTemplateEntryFromRow);
                },
                std::move(onList), onError);
        },
        onError);
}

}  // namespace messages
