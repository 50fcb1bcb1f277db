/*
 * Reads, watches and writes brands and generic names through one template, and converts catalogue
 * entries to table rows. The template takes its table, usage column and texts from the two small
 * constructors at the end, while RowTraits supplies the row type and conversions for each item
 * type. Reads run one shared select and map every row to an item; writes go the other way,
 * checking required fields before anything reaches the database. Reads and writes run inside
 * runRepositoryOperation, which is given the logger, an operation name and the failure text. A
 * delete counts the products naming the row first and goes ahead only on zero.
 */
#include "catalogue/data/named_catalogue_repository.h"

#include "database/engine/watch_delivery.h"
#include "catalogue/data/catalogue_texts.h"
#include "catalogue/data/record_rows.h"
#include "database/engine/app_database.h"
#include "database/engine/checked_insert.h"
#include "database/engine/query_rows.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"
#include "uikit/dates.h"

namespace catalogue {

using database::RepositoryResult;
using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

// Left undefined on purpose of the language rule: an Item without its own specialisation does not
// compile.
template <typename Item>
struct RowTraits;
template <>
struct RowTraits<ProductBrand> {
    using Row = database::ProductBrandTableData;
    static ProductBrand fromRow(const Row& row) { return brandFromTableData(row); }
    static Row toRow(const ProductBrand& item) { return brandToTableData(item); }
};
template <>
struct RowTraits<GenericName> {
    using Row = database::ProductGenericNameTableData;
    static GenericName fromRow(const Row& row) { return genericNameFromTableData(row); }
    static Row toRow(const GenericName& item) { return genericNameToTableData(item); }
};

// One body serves both row types because their Fields share these member names. An entry with an
// empty id, name or creator is stopped here, before a row exists.
template <typename Row>
Row namedRow(const NamedCatalogueEntry& e) {
    database::requireNonEmptyFields(QString::fromLatin1(Row::kClassName),
                                    {RECORD_REQUIRED_TEXT_ENTRIES(e, id, name), RECORD_REQUIRED_CREATOR(e)});
    // Designated initialisers must follow the declaration order of Fields, so these groups cannot
    // be reordered freely.
    return Row(typename Row::Fields{.id = e.id,
                                    ROW_STAMP_COPIED(e, createdBy, updatedBy, createdAt, updatedAt),
                                    ROW_COPIED(e, businessId, isGlobal, name)});
}

template <typename Item>
QList<Item> itemsOf(const QueryResult& result) {
    QList<Item> items;
    items.reserve(result.size());
    // Each result row passes through two conversions, first to the typed table row and then to the
    // item. Nothing is caught here, so one row that throws gives up the whole list.
    for (const database::ResultRow& row : database::engine::toResultRows(result))
        items.append(RowTraits<Item>::fromRow(RowTraits<Item>::Row::fromRow(row)));
    return items;
}

QString selectSql(const QString& table) {
    // Both places are filled by a single arg call, so the inserted filter is not itself searched
    // for place markers. The filter brings the statement's one placeholder, the business id.
    return QStringLiteral("SELECT * FROM \"%1\" WHERE %2 ORDER BY \"name\" ASC").arg(table, catalogueBusinessFilter(table));
}

}  // namespace

QString catalogueBusinessFilter(const QString& table) {
    // The parentheses keep the OR together when a caller joins this to further conditions with
    // AND. The table name is written into the text because an identifier cannot be a bound value.
    return QStringLiteral("(\"%1\".\"business_id\" = ? OR \"%1\".\"is_global\" = 1)").arg(table);
}

database::ProductBrandTableData brandToTableData(const ProductBrand& brand) {
    return namedRow<database::ProductBrandTableData>(brand);
}

database::ProductGenericNameTableData genericNameToTableData(const GenericName& name) {
    return namedRow<database::ProductGenericNameTableData>(name);
}

// The root flag changes its name to isParent on the way to the row. totalProduct has no
// counterpart here, so a category written and read back comes without its count.
database::ProductCategoryTableData categoryToTableData(const ProductCategory& c) {
    database::requireNonEmptyFields(QStringLiteral("ProductCategoryTableData"),
                                    {RECORD_REQUIRED_TEXT_ENTRIES(c, id, name), RECORD_REQUIRED_CREATOR(c)});
    return database::ProductCategoryTableData({.id = c.id,
                                               ROW_STAMP_COPIED(c, createdBy, updatedBy, createdAt, updatedAt),
                                               ROW_COPIED(c, businessId, isGlobal, name),
                                               .isParent = c.isRoot,
                                               .parentId = c.parentId,
                                               .rootParentId = c.rootParentId});
}

template <typename Item>
NamedCatalogueRepository<Item>::NamedCatalogueRepository(database::engine::DatabaseClient& database,
                                                         const char* table, const char* usageColumn,
                                                         NamedCatalogueTexts texts, const char* loggerName)
    : database_(database),
      table_(QString::fromLatin1(table)),
      usageColumn_(QString::fromLatin1(usageColumn)),
      texts_(texts),
      logger_(core::Logger::get(QString::fromLatin1(loggerName))) {}

template <typename Item>
WatchSubscription NamedCatalogueRepository<Item>::watchEntries(const QString& businessId, ListCallback onList,
                                                               ErrorCallback onError) {
    // The same itemsOf serves the watch and the single read, so both give equal lists for equal
    // rows. Only the catalogue table is declared below: a change in products does not run this
    // select again.
    auto deliver = database::deliverMapped<QList<Item>>(onList, onError, itemsOf<Item>);
    return database::startWatch(
        [&] { return database_.watchTables(selectSql(table_), {businessId}, {table_}, std::move(deliver), onError); },
        onError);
}

template <typename Item>
RepositoryResult<QList<Item>> NamedCatalogueRepository<Item>::readEntries(const QString& businessId) {
    return database::runRepositoryOperation(logger_, QStringLiteral("read ") + table_, uikit::tr2(texts_.readFailed),
                                            [&] { return itemsOf<Item>(database_.select(selectSql(table_), {businessId})); });
}

template <typename Item>
RepositoryResult<> NamedCatalogueRepository<Item>::insertEntry(const Item& item) {
    return writeEntry(item, true);
}

template <typename Item>
RepositoryResult<> NamedCatalogueRepository<Item>::updateEntry(const Item& item) {
    return writeEntry(item, false);
}

template <typename Item>
RepositoryResult<> NamedCatalogueRepository<Item>::writeEntry(const Item& item, bool inserting) {
    return database::runRepositoryOperation(
        logger_, QString::fromLatin1(inserting ? texts_.insertOperation : texts_.updateOperation),
        uikit::tr2(inserting ? texts_.insertFailed : texts_.updateFailed), [&] {
            // The conversion, with its required-field check, runs inside the operation so that
            // whatever it throws is raised within runRepositoryOperation and not in the caller.
            const auto row = RowTraits<Item>::toRow(item);
            const database::TableDef& table = RowTraits<Item>::Row::definition();
            // Returning here ends the insert; the column map, integrity check and update below
            // belong to the update alone.
            if (inserting) return database::engine::insertCheckedRow(database_, table, table_, row, uikit::generateUuid);
            const database::ColumnMap columns = row.toColumns(true);
            // Has to come before updateRowById, so that columns which fail the check are not
            // written.
            database::ensureIntegrity(table, columns, false, row.toString());
            database::engine::updateRowById(database_, table, columns, item.id);
        });
}

template <typename Item>
RepositoryResult<bool> NamedCatalogueRepository<Item>::entryInUse(const QString& id) {
    // The answer describes the moment of the query and a product may be saved right after it, so
    // deleteEntry does not rely on this method and counts again itself.
    return database::runRepositoryOperation(
        logger_, QStringLiteral("%1 delete validation").arg(table_), uikit::tr2(texts_.deleteFailed), [&] {
            const std::optional<QVariantList> row = database_.getFirstOrNull(
                QStringLiteral("SELECT COUNT(*) AS \"count\" FROM \"products\" WHERE \"products\".\"%1\" = ?")
                    .arg(usageColumn_),
                {id});
            return row && row->value(0).toLongLong() != 0;
        });
}

template <typename Item>
RepositoryResult<> NamedCatalogueRepository<Item>::deleteEntry(const QString& id) {
    // Only the column name, fixed by the constructor, is put into the text; the id stays a bound
    // value.
    const QString usage =
        QStringLiteral("SELECT COUNT(*) FROM \"products\" WHERE \"products\".\"%1\" = ?").arg(usageColumn_);
    return database::runRepositoryOperation(
        logger_, QString::fromLatin1(texts_.deleteOperation), uikit::tr2(texts_.deleteFailed),
        [&]() -> RepositoryResult<> {
            // Declared outside because the transaction's callback hands its finding back through
            // it. It starts as true so that a delete is reported as done only after the count has
            // cleared it.
            bool inUse = true;
            // Check and delete in one write transaction, so no product can take the row in between;
            // a check that throws ends the delete with the failure text.
            database_.transaction([&](database::engine::WriteContext& write) {
                const QueryResult answer = write.query(usage, {id});
                // No answer counts as in use. With three products naming the row the count is 3,
                // the callback returns before the DELETE and the caller gets the refusal; with 0
                // the row is deleted.
                inUse = answer.isEmpty() || answer.rows.front().value(0).toLongLong() != 0;
                if (inUse) return;
                write.execute(QStringLiteral("DELETE FROM \"%1\" WHERE \"id\" = ?").arg(table_), {id});
            });
            // An id that matches no row also ends in success: its count is 0 and the number of
            // rows deleted is not looked at.
            if (inUse) return database::refusal(uikit::tr2(texts_.inUse));
            return {};
        });
}

// The member bodies live in this source, so other sources can link only to the item types
// instantiated here. A further type needs its own line as well as a RowTraits specialisation.
template class NamedCatalogueRepository<ProductBrand>;
template class NamedCatalogueRepository<GenericName>;

// The texts are matched by position and the first five share one type, so swapped entries would
// compile and show the wrong message. The operation names are kept as plain pointers and must
// outlive the repository, which string literals do.
ProductBrandRepository::ProductBrandRepository(database::engine::DatabaseClient& database)
    : NamedCatalogueRepository<ProductBrand>(
          database, "product_brands", "brand_id",
          NamedCatalogueTexts{texts::insertBrandFailed, texts::updateBrandFailed, texts::deleteBrandFailed,
                              texts::readBrandsFailed, texts::brandInUse, "insertProductBrand", "update Product Brand",
                              "delete Product Brand"},
          "ProductBrandRepository") {}

// Differs from the brands only in its table, the products column counted before a delete, the
// texts and the logger name.
GenericNameRepository::GenericNameRepository(database::engine::DatabaseClient& database)
    : NamedCatalogueRepository<GenericName>(
          database, "product_generic_names", "generic_name_id",
          NamedCatalogueTexts{texts::insertGenericNameFailed, texts::updateGenericNameFailed,
                              texts::deleteGenericNameFailed, texts::readGenericNamesFailed, texts::genericNameInUse,
                              "insertGenericName", "update GenericName", "delete GenericName"},
          "GenericNameRepository") {}

}  // namespace catalogue
