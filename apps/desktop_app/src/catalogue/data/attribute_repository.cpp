/*
 * Stores attributes and their values and serves them back as single reads or live lists. Inserts
 * convert the record to a row and write it in a batch, inside a wrapper that turns the outcome
 * into a RepositoryResult. Both watches share one helper, which maps each query result to a list
 * and hands it to the caller's callback. The repositories keep only references to the database
 * client and the logger, so the client must outlive them.
 */
#include "catalogue/data/attribute_repository.h"

#include "database/engine/watch_delivery.h"
#include "catalogue/data/catalogue_texts.h"
#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "uikit/l10n.h"

namespace catalogue {

using database::RepositoryResult;
using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

// Converts in two steps, result row to generated row to Item, keeping the query's order. Row and
// Item appear in no argument that could deduce them, so callers name both explicitly. An exception
// from either step abandons the whole list.
template <typename Row, typename Item, typename Convert>
QList<Item> itemsOf(const QueryResult& result, Convert convert) {
    QList<Item> items;
    items.reserve(result.size());
    for (const database::ResultRow& row : database::engine::toResultRows(result)) items.append(convert(Row::fromRow(row)));
    return items;
}

// Rows that cannot be read are reported, never delivered half.
template <typename Row, typename Item, typename Convert>
WatchSubscription watchRows(database::engine::DatabaseClient& database, const QString& sql, const QVariantList& args,
                            const QString& table, std::function<void(const QList<Item>&)> onList, ErrorCallback onError,
                            Convert convert) {
    // The converter is captured by value because deliveries happen after this function has
    // returned. onError is copied here since the watch and its start need it as well.
    auto deliver = database::deliverMapped<QList<Item>>(
        onList, onError, [convert](const QueryResult& result) { return itemsOf<Row, Item>(result, convert); });
    // The lambda borrows this function's locals and moves deliver away, so it may run only once
    // and only before startWatch returns.
    return database::startWatch(
        [&] { return database.watchTables(sql, args, {table}, std::move(deliver), onError); }, onError);
}

}  // namespace

AttributeRepository::AttributeRepository(database::engine::DatabaseClient& database)
    : database_(database), logger_(core::Logger::get(QStringLiteral("AttributeRepository"))) {}

RepositoryResult<> AttributeRepository::insertAttribute(const Attribute& attribute) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertAttribute"), uikit::tr2(texts::insertAttributeFailed), [&] {
            // Converted before the batch opens, so a record with an empty required text throws
            // while nothing has been written yet.
            const database::AttributeTableData row = attributeToTableData(attribute);
            database_.batch([&](database::engine::Batch& batch) {
                database::engine::batchInsert(batch, database::AttributeTableData::definition(), row.toColumns(false));
            });
        });
}

WatchSubscription AttributeRepository::watchActiveAttributes(const QString& businessId, ListCallback onList,
                                                             ErrorCallback onError) {
    // The table name passed beside the SQL decides which changes rerun the query, so it must stay
    // the table the statement selects from. Two attributes at position 2 are listed by creation
    // time, the earlier first.
    return watchRows<database::AttributeTableData, Attribute>(
        database_,
        QStringLiteral("SELECT * FROM \"attributes\" WHERE \"status\" = 1 AND \"business_id\" = ? "
                       "ORDER BY \"position\" ASC, \"created_at\" ASC"),
        {businessId}, QStringLiteral("attributes"), std::move(onList), std::move(onError), attributeFromRow);
}

AttributeValueRepository::AttributeValueRepository(database::engine::DatabaseClient& database)
    : database_(database), logger_(core::Logger::get(QStringLiteral("AttributeValueRepository"))) {}

RepositoryResult<> AttributeValueRepository::insertAttributeValue(const AttributeValue& value) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertAttributeValue"), uikit::tr2(texts::insertAttributeValueFailed), [&] {
            const database::AttributeValueTableData row = attributeValueToTableData(value);
            database_.batch([&](database::engine::Batch& batch) {
                database::engine::batchInsert(batch, database::AttributeValueTableData::definition(), row.toColumns(false));
            });
        });
}

RepositoryResult<AttributeValue> AttributeValueRepository::readAttributeValue(const QString& id) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read AttributeValue"), uikit::tr2(texts::readAttributeValueFailed),
        [&]() -> RepositoryResult<AttributeValue> {
            // Unlike the watch, this does not filter on status, so a value that has been switched
            // off can still be read by its id.
            const QList<AttributeValue> found = itemsOf<database::AttributeValueTableData, AttributeValue>(
                database_.select(QStringLiteral("SELECT * FROM \"attribute_values\" WHERE \"id\" = ? LIMIT 1"), {id}),
                attributeValueFromRow);
            // Must come before front(), which is undefined on an empty list. The refusal carries
            // the same text as a failed query, so callers cannot tell the two apart by message.
            if (found.isEmpty()) return database::refusal(uikit::tr2(texts::readAttributeValueFailed));
            return found.front();
        });
}

WatchSubscription AttributeValueRepository::watchAttributeValues(const QString& attributeId, ListCallback onList,
                                                                 ErrorCallback onError) {
    // An attribute without active values gives an empty list. The attribute itself is not looked
    // at, so values of an inactive attribute are still delivered.
    return watchRows<database::AttributeValueTableData, AttributeValue>(
        database_,
        QStringLiteral("SELECT * FROM \"attribute_values\" WHERE \"status\" = 1 AND \"attribute_id\" = ? "
                       "ORDER BY \"position\" ASC, \"created_at\" ASC"),
        {attributeId}, QStringLiteral("attribute_values"), std::move(onList), std::move(onError),
        attributeValueFromRow);
}

}  // namespace catalogue
