/*
 * Stores units and the conversions between them, and answers what a unit can be converted to. Both
 * repositories share the helpers at the top: one builds the usage query from a list of columns,
 * one deletes a row unless that query finds a use, and one starts a watch that maps rows before
 * delivery. Selects and row readers come in pairs that must agree on aliases and column names.
 * Direct reads and writes return a RepositoryResult, while watches report through callbacks.
 * Deletes check for uses and remove the row within one write transaction.
 */
#include "catalogue/data/unit_repository.h"

#include "books/data/voucher_units.h"
#include "catalogue/data/unit_texts.h"
#include "core/foundation/errors.h"
#include "database/engine/app_database.h"
#include "database/engine/checked_insert.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"
#include "uikit/dates.h"

#include <stdexcept>

namespace catalogue {

using database::UnitConversionTable;
using database::UnitTable;
using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

// Every row that names a unit; a unit named by any of them keeps its row.
struct UsageColumn {
    const char* table;
    const char* column;
};
// The conversions table is listed twice because a unit can stand on either side. A new column that
// refers to a unit needs an entry here, or deleteUnit will not notice rows that use it.
const UsageColumn kUnitUsage[] = {
    {"products", "unit_id"},
    {"mst_tbl_unit_conversions", "primary_unit_id"},
    {"mst_tbl_unit_conversions", "conversion_unit_id"},
    {"sale_details", "unit_id"},
    {"sale_return_details", "unit_id"},
    {"sale_return_details_quick", "unit_id"},
    {"purchase_details", "unit_id"},
    {"purchase_return_details", "unit_id"},
    {"product_stock_adjustments", "unit_id"},
    {"product_damages", "unit_id"},
};
// These are the rows that name a conversion by its own id; units are covered by the list above.
const UsageColumn kConversionUsage[] = {
    {"sale_details", "unit_conversion_id"},
    {"sale_return_details", "unit_conversion_id"},
    {"sale_return_details_quick", "unit_conversion_id"},
    {"purchase_details", "unit_conversion_id"},
    {"purchase_return_details", "unit_conversion_id"},
};

// Builds one EXISTS test per entry, joined with OR, so the five entries of kConversionUsage give
// five tests and an answer of 0 or 1. Taking the array by reference lets N follow the list's
// length. ?1 is repeated in each test, so one bound id serves them all. Table and column names go
// in as SQL text, so they must come from the fixed lists here.
template <size_t N>
QString inUseQuery(const UsageColumn (&usage)[N]) {
    QStringList checks;
    for (const UsageColumn& u : usage)
        checks << QStringLiteral("EXISTS (SELECT 1 FROM \"%1\" WHERE \"%2\" = ?1)")
                      .arg(QLatin1String(u.table), QLatin1String(u.column));
    return QStringLiteral("SELECT ") + checks.join(QStringLiteral(" OR "));
}

// Checks the usage and deletes the row in one write transaction, so no row naming it can
// arrive in between; an empty answer counts as used.
bool deleteUnlessUsed(database::engine::DatabaseClient& database, const QString& usageSql, const char* table,
                      const QString& id) {
    // True means the row was kept. It starts that way, and only an answer of 0 from the query
    // clears it.
    bool inUse = true;
    database.transaction([&](database::engine::WriteContext& write) {
        const QueryResult answer = write.query(usageSql, {id});
        // The emptiness test guards front(). Any value other than 0 counts as used.
        inUse = answer.isEmpty() || answer.rows.front().value(0).toLongLong() != 0;
        if (inUse) return;
        write.execute(QStringLiteral("DELETE FROM \"%1\" WHERE \"id\" = ?").arg(QLatin1String(table)), {id});
    });
    return inUse;
}

QString unitsSelect() {
    return QStringLiteral("SELECT * FROM \"%1\" WHERE %2 ORDER BY \"name\" ASC")
        .arg(QLatin1String(UnitTable::kTableName), businessOrGlobalFilter(QString::fromLatin1(UnitTable::kTableName)));
}

// The lambda passes the row alone; ratedUnitsOf calls the same function with a rate as a second
// argument.
QList<Unit> unitsOf(const QueryResult& result) {
    return database::engine::mappedRows<QList, UnitTable>(
        result, [](const database::UnitTableData& row) { return unitFromTableData(row); });
}

// Maps units that come with a computed "conversion_rate". One unusable rate throws and so rejects
// the whole list, rather than leaving out a unit or giving it a made-up rate.
QList<Unit> ratedUnitsOf(const QueryResult& result) {
    QList<Unit> units;
    units.reserve(result.size());
    const std::vector<database::ResultRow> rows = database::engine::toResultRows(result);
    for (int i = 0; i < int(rows.size()); ++i) {
        // The rate is read from the raw result by column name, and the unit from the converted row
        // at the same index, so both must stay in the same order.
        const QVariant rate = result.value(i, QStringLiteral("conversion_rate"));
        bool number = false;
        const double value = rate.toDouble(&number);
        // A text such as "12" would convert to a number without complaint, so the type is tested
        // as well. Null is tested on its own, ahead of the conversion's outcome.
        if (rate.isNull() || !number || rate.typeId() == QMetaType::QString)
            throw std::runtime_error("Invalid json: conversion_rate " + rate.toString().toStdString());
        units.append(unitFromTableData(UnitTable().mapRow(rows[size_t(i)]), value));
    }
    return units;
}

// Joins the units table twice, as "p" for the primary unit and "s" for the conversion unit. Only
// conversions with the given unit on the primary side are found, ordered by the other unit's name.
// The inner joins leave out a conversion if either of its units has no row.
QString conversionsWithUnitsSelect() {
    const UnitTable p = UnitTable().createAlias(QStringLiteral("p"));
    const UnitTable s = UnitTable().createAlias(QStringLiteral("s"));
    return QStringLiteral(
               "SELECT %1, %2, %3 FROM \"mst_tbl_unit_conversions\" "
               "INNER JOIN \"mst_tbl_units\" AS \"p\" ON \"p\".\"id\" = \"mst_tbl_unit_conversions\".\"primary_unit_id\" "
               "INNER JOIN \"mst_tbl_units\" AS \"s\" ON \"s\".\"id\" = "
               "\"mst_tbl_unit_conversions\".\"conversion_unit_id\" "
               "WHERE \"mst_tbl_unit_conversions\".\"primary_unit_id\" = ? ORDER BY \"s\".\"name\" ASC")
        .arg(UnitConversionTable().selectColumns(), p.selectColumns(), s.selectColumns());
}

// The aliases must be the same "p" and "s" as in conversionsWithUnitsSelect, since readTable uses
// them to tell the two units' columns apart in one row. "p" fills primaryUnit and "s" fills
// secondaryUnit; swapping them would reverse the conversion text.
QList<UnitConversion> conversionsOf(const QueryResult& result) {
    QList<UnitConversion> conversions;
    conversions.reserve(result.size());
    const UnitTable p = UnitTable().createAlias(QStringLiteral("p"));
    const UnitTable s = UnitTable().createAlias(QStringLiteral("s"));
    for (const database::ResultRow& row : database::engine::toResultRows(result))
        conversions.append(unitConversionFromTableData(UnitConversionTable().readTable(row),
                                                       unitFromTableData(p.readTable(row)),
                                                       unitFromTableData(s.readTable(row))));
    return conversions;
}

// Starts a watch whose rows are mapped by `read` before `onList` sees them. `tables` has three
// cases: unset uses the plain watch, a filled set names the tables to follow, and an empty set
// names none.
template <typename Item, typename Read>
WatchSubscription startListWatch(database::engine::DatabaseClient& database, const QString& sql,
                                 const QVariantList& params, const std::optional<QSet<QString>>& tables, Read read,
                                 std::function<void(const QList<Item>&)> onList,
                                 std::function<void(const QString&)> onError) {
    // Captures by value, because the callbacks are used after this function has returned.
    auto deliver = [read, onList, onError](const QueryResult& result) {
        QList<Item> items;
        // Only the mapping is inside the try. A row that cannot be read goes to `onError` as text,
        // while an exception thrown by `onList` itself is not mistaken for a read error.
        try {
            items = read(result);
        } catch (...) {
            if (onError) onError(core::describeException(std::current_exception()).text);
            return;
        }
        if (onList) onList(items);
    };
    auto fail = [onError](const QString& error) {
        if (onError) onError(error);
    };
    // This lambda captures by reference, so it must run before the function returns. An error
    // while starting goes to the caller's `onError`.
    return database::startWatch(
        [&] {
            return tables ? database.watchTables(sql, params, *tables, deliver, fail)
                          : database.watch(sql, params, deliver, fail);
        },
        onError);
}

}  // namespace

// Both %1 are filled by the single argument, and one business id is to be bound. The outer
// parentheses keep the OR together when a caller adds further conditions with AND.
QString businessOrGlobalFilter(const QString& table) {
    return QStringLiteral("(\"%1\".\"business_id\" = ? OR \"%1\".\"is_global\" = 1)").arg(table);
}

// ---------------------------------------------------------------- units

UnitRepository::UnitRepository(database::engine::DatabaseClient& database)
    : database_(database),
      logger_(core::Logger::get(QStringLiteral("UnitRepository"))) {}

WatchSubscription UnitRepository::watchUnits(const QString& businessId, ListCallback onList, ErrorCallback onError) {
    // No table set is given, so this takes the plain watch; the empty set used by
    // getUnitConversionsOfProduct is a different case.
    return startListWatch<Unit>(database_, unitsSelect(), {businessId}, std::nullopt, unitsOf, std::move(onList),
                                std::move(onError));
}

database::RepositoryResult<QList<Unit>> UnitRepository::readUnits(const QString& businessId) {
    return database::runRepositoryOperation(logger_, QStringLiteral("read Units"),
                                            uikit::tr2(unit_texts::readUnitsFailed),
                                            [&] { return unitsOf(database_.select(unitsSelect(), {businessId})); });
}

database::RepositoryResult<> UnitRepository::insertUnit(const Unit& unit) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertUnit"), uikit::tr2(unit_texts::insertUnitFailed), [&] {
            // unitToTableData throws on an empty id, name, short name or creator, and it runs
            // before the insert is called.
            database::engine::insertCheckedRow(database_, UnitTable::definition(), unitToTableData(unit), uikit::generateUuid);
        });
}

database::RepositoryResult<> UnitRepository::updateUnit(const Unit& unit) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update Unit"), uikit::tr2(unit_texts::updateUnitFailed), [&] {
            // The row is found by `unit.id`, which the conversion has already required to be
            // non-empty.
            database::engine::updateRowById(database_, UnitTable::definition(), unitToTableData(unit).toColumns(true),
                                            unit.id);
        });
}

database::RepositoryResult<> UnitRepository::deleteUnit(const QString& unitId) {
    return database::runRepositoryOperation(logger_, QStringLiteral("delete Unit"),
                                            uikit::tr2(unit_texts::deleteUnitFailed),
                                            [&]() -> database::RepositoryResult<> {
                                                // True means the unit was kept because something
                                                // names it, so the refusal is returned without any
                                                // row having been deleted.
                                                if (deleteUnlessUsed(database_, inUseQuery(kUnitUsage),
                                                                     UnitTable::kTableName, unitId))
                                                    return database::refusal(uikit::tr2(unit_texts::unitInUse));
                                                return {};
                                            });
}

// Lists a unit together with the units linked to it, each with a rate. The base row comes from the
// bound id, and "self" runs over the base itself and its partners.
QString UnitRepository::unitsWithConversionsQuery() {
    // Each linked unit once, at the rate of the one conversion every voucher and stock figure
    // reads: a pair converted both ways would otherwise be offered twice, at two rates.
    const QString self = QStringLiteral("\"self\".\"id\"");
    const QString base = QStringLiteral("\"base\".\"id\"");
    // The link is tested with EXISTS and not joined, so a partner with several conversions still
    // gives one row: with Box to Piece and Piece to Box both stored, base Box yields Box and Piece
    // once each. The last EXISTS requires at least one conversion on either side, so a unit
    // without any gives no rows, not even itself. The two fragments are filled in by one arg call,
    // so text inside the first is not searched for %2.
    return QStringLiteral(
               "SELECT \"self\".*, %1 AS \"conversion_rate\" "
               "FROM \"mst_tbl_units\" AS \"base\" "
               "INNER JOIN \"mst_tbl_units\" AS \"self\" ON \"self\".\"id\" = \"base\".\"id\" OR EXISTS ("
               "SELECT 1 FROM \"mst_tbl_unit_conversions\" AS \"p\" WHERE %2) "
               "WHERE \"base\".\"id\" = ? AND EXISTS (SELECT 1 FROM \"mst_tbl_unit_conversions\" AS \"n\" WHERE "
               "\"n\".\"primary_unit_id\" = \"base\".\"id\" OR \"n\".\"conversion_unit_id\" = \"base\".\"id\")")
        .arg(books::unitRateSql(self, base), books::linksUnitPairSql(QStringLiteral("p"), base, self));
}

WatchSubscription UnitRepository::getUnitConversionsOfProduct(const QString& unitId, ListCallback onList,
                                                              ErrorCallback onError) {
    // Declares no table: it answers once.
    return startListWatch<Unit>(database_, unitsWithConversionsQuery(), {unitId}, QSet<QString>{}, ratedUnitsOf,
                                std::move(onList), std::move(onError));
}

database::RepositoryResult<QList<Unit>> UnitRepository::readUnitConversionsOfProduct(const QString& unitId) {
    // Uses the same query and the same strict mapping as the callback form, so a bad rate raises
    // an error here too instead of shortening the list.
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read UnitConversionsOfProduct"), uikit::tr2(unit_texts::readUnitsFailed),
        [&] { return ratedUnitsOf(database_.select(unitsWithConversionsQuery(), {unitId})); });
}

// ---------------------------------------------------------------- conversions

UnitConversionRepository::UnitConversionRepository(database::engine::DatabaseClient& database)
    : database_(database),
      logger_(core::Logger::get(QStringLiteral("UnitConversionRepository"))) {}

WatchSubscription UnitConversionRepository::watchUnitConversionsWithUnits(const QString& unitId, ListCallback onList,
                                                                          ErrorCallback onError) {
    // Both tables are named because each item carries unit names as well as the conversion, so
    // renaming a unit has to refresh the list too.
    return startListWatch<UnitConversion>(
        database_, conversionsWithUnitsSelect(), {unitId},
        QSet<QString>{QString::fromLatin1(UnitConversionTable::kTableName), QString::fromLatin1(UnitTable::kTableName)},
        conversionsOf, std::move(onList), std::move(onError));
}

database::RepositoryResult<QList<UnitConversion>> UnitConversionRepository::readUnitConversionsWithUnits(
    const QString& unitId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read UnitConversions"), uikit::tr2(unit_texts::readUnitConversionsFailed),
        [&] { return conversionsOf(database_.select(conversionsWithUnitsSelect(), {unitId})); });
}

database::RepositoryResult<> UnitConversionRepository::insertUnitConversion(const UnitConversion& conversion) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertUnitConversion"), uikit::tr2(unit_texts::insertUnitConversionFailed), [&] {
            // The conversion to a row throws on an empty id, unit id or creator before the insert
            // starts. It does not compare the conversion with stored ones; unitConversionExists is
            // the separate question for that.
            database::engine::insertCheckedRow(database_, UnitConversionTable::definition(), unitConversionToTableData(conversion), uikit::generateUuid);
        });
}

database::RepositoryResult<> UnitConversionRepository::updateUnitConversion(const UnitConversion& conversion) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update Unit Conversion"), uikit::tr2(unit_texts::updateUnitConversionFailed), [&] {
            // Writes the row with the conversion's own id. The embedded Unit records are not part
            // of the row, so changes made to them are not saved here.
            database::engine::updateRowById(database_, UnitConversionTable::definition(),
                                            unitConversionToTableData(conversion).toColumns(true), conversion.id);
        });
}

database::RepositoryResult<> UnitConversionRepository::deleteUnitConversion(const QString& conversionId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete Unit Conversion"), uikit::tr2(unit_texts::deleteUnitConversionFailed),
        [&]() -> database::RepositoryResult<> {
            // Checks only the columns that hold a conversion id. A voucher row that names one of
            // the two units but not this conversion does not block the delete.
            if (deleteUnlessUsed(database_, inUseQuery(kConversionUsage), UnitConversionTable::kTableName,
                                 conversionId))
                return database::refusal(uikit::tr2(unit_texts::unitConversionInUse));
            return {};
        });
}

// Tells whether the pair is already stored at this rate, in either direction. For Box, Piece and
// 12 it finds Box to Piece at 12 and also Piece to Box at 12, but not Piece to Box at 1/12. Rates
// are compared for exact equality. The secondary unit comes first in the arguments.
database::RepositoryResult<bool> UnitConversionRepository::unitConversionExists(const QString& secondaryUnitId,
                                                                                const QString& primaryUnitId,
                                                                                double rate,
                                                                                const std::optional<QString>& excludedId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("unitConversionExists"), uikit::tr2(unit_texts::readUnitConversionsFailed), [&] {
            // Numbered parameters let the second half swap ?1 and ?2 without binding more values.
            // The outer parentheses matter: without them the id condition added below would apply
            // to the second direction alone.
            QString sql = QStringLiteral(
                "SELECT COUNT(\"id\") FROM \"mst_tbl_unit_conversions\" WHERE "
                "((\"primary_unit_id\" = ?1 AND \"conversion_unit_id\" = ?2 AND \"conversion_rate\" = ?3) OR "
                "(\"primary_unit_id\" = ?2 AND \"conversion_unit_id\" = ?1 AND \"conversion_rate\" = ?3))");
            // The primary unit is bound first, the reverse of the argument order.
            QVariantList params{primaryUnitId, secondaryUnitId, rate};
            // Lets a conversion that is being edited be compared with the others without matching
            // its own row. ?4 exists only in this case, so its value is added together with the
            // condition.
            if (excludedId) {
                sql += QStringLiteral(" AND \"id\" <> ?4");
                params << *excludedId;
            }
            const QueryResult answer = database_.select(sql, params);
            // COUNT gives one row even for no match, so an empty answer is treated as an error and
            // not as "does not exist".
            if (answer.isEmpty()) throw std::runtime_error("unitConversionExists: no count");
            return answer.rows.front().value(0).toLongLong() > 0;
        });
}

}  // namespace catalogue
