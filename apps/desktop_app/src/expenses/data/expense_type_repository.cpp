/*
 * Stores, lists and deletes expense types and income types, which live in two tables but share one
 * set of routines driven by a TypeKind. The kind picks the SQL names, log names and failure texts
 * from one constant record, and the public per-kind methods only pass it on. Writes go through
 * runRepositoryOperation; inserts and updates first turn the option into a generated row and check
 * it. Lists are watches whose rows are mapped back by the same kind. Deleting also consults the
 * table of records that use the type, inside the transaction that removes it.
 */
#include "expenses/data/expense_type_repository.h"

#include "expenses/data/expense_texts.h"

#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/engine/watch_delivery.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"
#include "database/schema/record_stamp.h"
#include "database/schema/write_columns.h"
#include "uikit/dates.h"

namespace expenses {

using database::engine::WatchSubscription;

namespace {

// Fits both generated row classes because they offer the same accessors. Nothing set here tells
// the kind, so a caller holding the result has to remember which table it came from.
template <typename Row>
ExpenseTypeOption typeFromRow(const Row& row) {
    return ExpenseTypeOption{.id = row.id(),
                             .name = row.name(),
                             .isGlobal = row.isGlobal(),
                             .businessId = row.businessId(),
                             .stamp = database::stampOf(row)};
}

// Row appears only as the return type, so it cannot be deduced and each caller must name it.
template <typename Row>
Row typeToRow(const ExpenseTypeOption& t) {
    Row row({ROW_STAMP(t), ROW_COPIED(t, isGlobal, name)});
    // The row is built first because its text is handed to the check. businessId is not among the
    // required fields: a type without a business is valid, and typesQuery lists it for every
    // business.
    database::requireNonEmptyFields(row.toString(),
                                    {{"id", &t.id}, {"name", &t.name}, {"createdBy", &t.stamp.createdBy}});
    return row;
}

// table, recordTable and recordColumn are pasted into SQL text as quoted identifiers, not bound as
// parameters, so they must stay fixed names and never come from input.
struct KindNames {
    const char* table;
    const char* recordTable;   // the records that name a type of this kind
    const char* recordColumn;  // their type column
    const char* insertOp;
    const char* updateOp;
    const char* deleteOp;
    const char* inserted;
    // Held as Tx and passed through tr2 on each operation, so the static records below contain no
    // finished text.
    uikit::Tx insertFailed, updateFailed, deleteFailed;
};

// The records are function-local statics: built on first use and alive until the program ends, so
// callers can keep the reference and capture it in lambdas.
const KindNames& namesOf(TypeKind kind) {
    // The initialisers are positional and must follow the field order of KindNames. Swapping two
    // of the strings would still compile and would send SQL to the wrong table or column.
    static const KindNames expense{"expense_types",
                                   "expenses",
                                   "expense_type_id",
                                   "insertExpenseType",
                                   "update ExpenseType",
                                   "delete ExpenseType",
                                   "ExpenseType inserted",
                                   texts::createExpenseTypeFailed,
                                   texts::updateExpenseTypeFailed,
                                   texts::deleteExpenseTypeFailed};
    static const KindNames income{"others_income_types",
                                  "others_income",
                                  "others_income_type_id",
                                  "insertIncomeType",
                                  "update IncomeType",
                                  "delete IncomeType",
                                  "incomeType inserted",
                                  texts::createIncomeTypeFailed,
                                  texts::updateIncomeTypeFailed,
                                  texts::deleteIncomeTypeFailed};
    return kind == TypeKind::expense ? expense : income;
}

// Must be called with the same kind as namesOf and columnsOf within one operation, since the
// columns are checked against this definition.
const database::TableDef& tableOf(TypeKind kind) {
    return kind == TypeKind::expense ? database::ExpenseTypeTable::definition()
                                     : database::OtherIncomeTypeTable::definition();
}

// The two row classes are separate types, so the branch ends in what they share: the column map
// and the row's text. The text goes out through the pointer, which must not be null, and serves
// the integrity check. Required fields are checked here, before any statement is sent.
database::ColumnMap columnsOf(TypeKind kind, const ExpenseTypeOption& type, QString* text) {
    if (kind == TypeKind::expense) {
        const auto row = expenseTypeToRow(type);
        *text = row.toString();
        return row.toColumns(true);
    }
    const auto row = incomeTypeToRow(type);
    *text = row.toString();
    return row.toColumns(true);
}

}  // namespace

ExpenseTypeOption expenseTypeFromRow(const database::ExpenseTypeTableData& row) { return typeFromRow(row); }
ExpenseTypeOption incomeTypeFromRow(const database::OtherIncomeTypeTableData& row) { return typeFromRow(row); }
database::ExpenseTypeTableData expenseTypeToRow(const ExpenseTypeOption& type) {
    return typeToRow<database::ExpenseTypeTableData>(type);
}
database::OtherIncomeTypeTableData incomeTypeToRow(const ExpenseTypeOption& type) {
    return typeToRow<database::OtherIncomeTypeTableData>(type);
}

ExpenseTypeRepository::ExpenseTypeRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("ExpenseTypeRepository"))) {}

// Lists the business's own types, those without a business, and global ones of any business. For
// "b1", a type of "b2" appears if is_global is 1 and stays out if it is 0. IS NULL needs its own
// test because = never matches NULL. Income types get no ORDER BY, so their order is not
// guaranteed.
ExpenseTypeRepository::Query ExpenseTypeRepository::typesQuery(TypeKind kind, const QString& businessId) {
    QString sql = QStringLiteral(
                      "SELECT * FROM \"%1\" WHERE \"business_id\" = ? OR \"business_id\" IS NULL OR \"is_global\" = 1")
                      .arg(QLatin1String(namesOf(kind).table));
    // Binary collation: "Rent" sorts before "rent".
    if (kind == TypeKind::expense) sql += QStringLiteral(" ORDER BY \"name\" COLLATE BINARY ASC");
    return {sql, {businessId}};
}

WatchSubscription ExpenseTypeRepository::watchTypes(TypeKind kind, const QString& businessId, ListCallback onList,
                                                    ErrorCallback onError) const {
    const Query query = typesQuery(kind, businessId);
    // onList is moved because it is needed only here; onError is copied because the watch and
    // startWatch use it again below.
    auto deliver = database::deliverEachRow<std::vector<ExpenseTypeOption>>(
        std::move(onList), onError, [kind](const database::ResultRow& row) {
            if (kind == TypeKind::expense) return expenseTypeFromRow(database::ExpenseTypeTable().mapRow(row));
            return incomeTypeFromRow(database::OtherIncomeTypeTable().mapRow(row));
        });
    return database::startWatch(
        [&] {
            // Only the type table is named, so changes to the expense or income records do not
            // trigger this list.
            return client_.watchTables(query.sql, query.params, {QString::fromLatin1(namesOf(kind).table)},
                                       std::move(deliver), onError);
        },
        onError);
}

WatchSubscription ExpenseTypeRepository::watchExpenseTypes(const QString& businessId, ListCallback onList,
                                                           ErrorCallback onError) const {
    return watchTypes(TypeKind::expense, businessId, std::move(onList), std::move(onError));
}
WatchSubscription ExpenseTypeRepository::watchIncomeTypes(const QString& businessId, ListCallback onList,
                                                          ErrorCallback onError) const {
    return watchTypes(TypeKind::income, businessId, std::move(onList), std::move(onError));
}

database::RepositoryResult<> ExpenseTypeRepository::insertType(TypeKind kind, const ExpenseTypeOption& type) {
    const KindNames& names = namesOf(kind);
    return database::runRepositoryOperation(
        logger_, QString::fromLatin1(names.insertOp), uikit::tr2(names.insertFailed), [&] {
            QString text;
            const database::ColumnMap columns = columnsOf(kind, type, &text);
            const database::TableDef& table = tableOf(kind);
            database::ensureIntegrity(table, columns, true, text);
            client_.batch([&](database::engine::Batch& batch) {
                // A row whose id is already stored is skipped without an error: the stored type
                // keeps its values and the call still succeeds.
                batch.insertOrIgnore(
                    QString::fromUtf8(table.name),
                    database::engine::toRowValues(database::insertColumns(table, columns, uikit::generateUuid)));
            });
            logger_.info(QString::fromLatin1(names.inserted));
        });
}

database::RepositoryResult<> ExpenseTypeRepository::updateType(TypeKind kind, const ExpenseTypeOption& type) {
    const KindNames& names = namesOf(kind);
    return database::runRepositoryOperation(
        logger_, QString::fromLatin1(names.updateOp), uikit::tr2(names.updateFailed), [&] {
            QString text;
            const database::ColumnMap columns = columnsOf(kind, type, &text);
            const database::TableDef& table = tableOf(kind);
            // The flag is false here and true in insertType, telling the check which kind of write
            // it judges.
            database::ensureIntegrity(table, columns, false, text);
            // Counted before the write and used only for the log. An unknown id gives 0, the
            // update then matches no row, and the operation still succeeds.
            const auto found = client_.getFirstOrNull(
                QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"id\" = ?").arg(QLatin1String(names.table)),
                {type.id});
            const qint64 changed = found ? found->at(0).toLongLong() : 0;
            client_.batch([&](database::engine::Batch& b) {
                database::engine::batchUpdate(b, table, columns, QStringLiteral("\"id\" = ?"), {type.id});
            });
            logger_.fine(QStringLiteral("[update] %1: %2").arg(QLatin1String(names.updateOp)).arg(changed));
        });
}

// The check yields one row of two flags, used and global, with the id bound once for both through
// ?1. A private type named by three expenses gives (1, 0) and is refused as in use; (0, 0) goes on
// to the delete.
database::RepositoryResult<> ExpenseTypeRepository::deleteType(TypeKind kind, const QString& id) {
    const KindNames& names = namesOf(kind);
    // Foreign keys are not enforced here: the records' own rows are checked in the same write
    // transaction, so none can arrive between the check and the delete.
    const QString checkSql =
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\" WHERE \"%2\" = ?1), "
                       "EXISTS (SELECT 1 FROM \"%3\" WHERE \"id\" = ?1 AND \"is_global\" = 1)")
            .arg(QLatin1String(names.recordTable), QLatin1String(names.recordColumn), QLatin1String(names.table));
    return database::runRepositoryOperation(
        logger_, QString::fromLatin1(names.deleteOp), uikit::tr2(names.deleteFailed),
        [&]() -> database::RepositoryResult<> {
            // Set inside the transaction callback and read after it, because the callback itself
            // returns nothing. Each refusal leaves the callback before the DELETE runs.
            std::optional<uikit::Tx> refusal;
            qint64 deleted = 0;
            client_.transaction([&](database::engine::WriteContext& write) {
                const database::engine::QueryResult answer = write.query(checkSql, {id});
                // No answer: whether the type is used cannot be told, so it stays.
                if (answer.isEmpty() || answer.rows.front().size() < 2) return void(refusal = texts::typeInUse);
                // Tested before use, so a global type that is also in use, (1, 1), is reported as
                // locked.
                if (answer.rows.front().value(1).toLongLong() != 0) return void(refusal = texts::globalTypeLocked);
                if (answer.rows.front().value(0).toLongLong() != 0) return void(refusal = texts::typeInUse);
                // An unknown id passes both checks as (0, 0), deletes 0 rows and counts as
                // success.
                deleted = write.execute(
                    QStringLiteral("DELETE FROM \"%1\" WHERE \"id\" = ?").arg(QLatin1String(names.table)), {id});
            });
            // Returned as a result with its own text, so the caller learns the reason instead of
            // the general deleteFailed message.
            if (refusal) return database::refusal(uikit::tr2(*refusal));
            logger_.fine(QStringLiteral("[delete] %1: %2").arg(QLatin1String(names.deleteOp)).arg(deleted));
            return {};
        });
}

database::RepositoryResult<> ExpenseTypeRepository::insertExpenseType(const ExpenseTypeOption& type) {
    return insertType(TypeKind::expense, type);
}
database::RepositoryResult<> ExpenseTypeRepository::insertIncomeType(const ExpenseTypeOption& type) {
    return insertType(TypeKind::income, type);
}
database::RepositoryResult<> ExpenseTypeRepository::updateExpenseType(const ExpenseTypeOption& type) {
    return updateType(TypeKind::expense, type);
}
database::RepositoryResult<> ExpenseTypeRepository::updateIncomeType(const ExpenseTypeOption& type) {
    return updateType(TypeKind::income, type);
}
// The id is looked up only in the table of the method's kind, so an expense type's id must not be
// given to deleteIncomeType.
database::RepositoryResult<> ExpenseTypeRepository::deleteExpenseType(const QString& id) {
    return deleteType(TypeKind::expense, id);
}
database::RepositoryResult<> ExpenseTypeRepository::deleteIncomeType(const QString& id) {
    return deleteType(TypeKind::income, id);
}

}  // namespace expenses
