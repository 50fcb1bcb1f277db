/*
 * Stores, deletes, reads and watches expenses and other incomes, two tables that share one set of
 * code switched by EntryKind. A save turns the entry into a table row, refuses empty required
 * texts, and only then opens one batch for the record and the optional money row;
 * expenseIncomeMoneyRow builds such a row, but the caller passes it in. Lists and watches read the
 * entry joined with its type and payment mode, under labels that joinedEntry splits back into
 * three typed rows. Sale charges take a separate path: their columns are read by position, so each
 * query and chargeOf must agree on column order.
 */
#include "expenses/data/expense_repository.h"

#include "expenses/data/expense_texts.h"

#include "cash/data/money_row_start.h"

#include "books/data/ledger_fields.h"
#include "database/engine/query_filters.h"
#include "database/schema/model_fields.h"
#include "books/data/transaction_type.h"
#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/engine/watch_delivery.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "uikit/dates.h"

namespace expenses {

using database::ExpenseTable;
using database::ExpenseTypeTable;
using database::OtherIncomeTable;
using database::OtherIncomeTypeTable;
using database::PayModeTable;
using database::TransactionTable;
using database::engine::Batch;
using database::engine::WatchSubscription;

namespace {

// Works for both row types, since the checks look at the entry and the row only supplies the text
// quoted in a refusal. An empty field throws, so a row returned by the two ToTableData functions
// has its id, creator, business, type and payment mode filled in. The order of the list decides
// which name is reported when several are empty.
template <typename Row>
void requireEntryFields(const Row& row, const ExpenseIncomeEntry& e) {
    database::requireNonEmptyFields(row.toString(), {{"id", &e.id},
                                                     {"createdBy", &e.stamp.createdBy},
                                                     {"businessId", &e.businessId},
                                                     {"typeId", &e.typeId},
                                                     {"paymentModeId", &e.paymentModeId}});
}

// The SQL names in which the two kinds differ. They are pasted into statements as identifiers, so
// they must stay fixed names and never come from input.
struct KindSql {
    const char* table;
    const char* typeTable;
    const char* typeColumn;
};
// Every kind other than expense is treated as other income, so a new EntryKind would silently use
// the income tables until it gets its own branch.
KindSql sqlOf(EntryKind kind) {
    if (kind == EntryKind::expense) return {"expenses", "expense_types", "expense_type_id"};
    return {"others_income", "others_income_types", "others_income_type_id"};
}

// Builds the select without a WHERE clause, so callers append their own condition and bind its
// values. Both joins are inner: an entry whose type or payment mode row is not in the local
// database yields no row at all.
QString joinedSelect(EntryKind kind) {
    const KindSql k = sqlOf(kind);
    const QString records = kind == EntryKind::expense ? ExpenseTable().selectColumns() : OtherIncomeTable().selectColumns();
    const QString types =
        kind == EntryKind::expense ? ExpenseTypeTable().selectColumns() : OtherIncomeTypeTable().selectColumns();
    // All six texts go into a single arg() call, which replaces the markers in one pass, so a
    // percent sign inside an inserted column list is not taken for a marker. For an expense the
    // first join reads "expense_types"."id" = "expenses"."expense_type_id". The column lists label
    // each column "table.column", which keeps the three "id" columns apart.
    return QStringLiteral("SELECT %1, %2, %3 FROM \"%4\" INNER JOIN \"%5\" ON \"%5\".\"id\" = \"%4\".\"%6\" "
                          "INNER JOIN \"mst_tbl_payment_mode\" ON \"mst_tbl_payment_mode\".\"id\" = \"%4\".\"payment_mode_id\"")
        .arg(records, types, PayModeTable().selectColumns(), QLatin1String(k.table), QLatin1String(k.typeTable),
             QLatin1String(k.typeColumn));
}

// Counterpart of joinedSelect: the row must come from a select of the same kind, because each
// table object finds its columns under its own name as prefix.
ExpenseIncomeEntry joinedEntry(EntryKind kind, const database::ResultRow& row) {
    const settings::PayMode payMode = settings::payModeFromRow(PayModeTable().readTable(row));
    if (kind == EntryKind::expense)
        return expenseEntryFromRow(ExpenseTable().readTable(row), expenseTypeFromRow(ExpenseTypeTable().readTable(row)),
                                   payMode);
    return otherIncomeEntryFromRow(OtherIncomeTable().readTable(row),
                                   incomeTypeFromRow(OtherIncomeTypeTable().readTable(row)), payMode);
}

// Must name the same three tables as joinedSelect. With the type and payment mode tables included,
// a renamed type also refreshes an open list, not just a changed entry.
QSet<QString> watchedTables(EntryKind kind) {
    const KindSql k = sqlOf(kind);
    return {QString::fromLatin1(k.table), QString::fromLatin1(k.typeTable), QStringLiteral("mst_tbl_payment_mode")};
}

// Reads by position: 0 id, 1 charge name, 2 invoice number, 3 invoice date, 4 amount, then 5
// expensed amount and 6 balance when withBalance is set. A reordered select list would put values
// in the wrong fields without any error. Nulls become an empty text or zero; without withBalance
// the last two fields keep their defaults.
SaleChargeBalance chargeOf(const QVariantList& row, bool withBalance) {
    auto text = [&](int i) { return row.value(i).isNull() ? QString() : row.value(i).toString(); };
    SaleChargeBalance c;
    c.id = text(0);
    c.chargeName = text(1);
    c.invoiceNo = text(2);
    c.invoiceDate = row.value(3).isNull() ? 0 : row.value(3).toLongLong();
    c.amount = row.value(4).isNull() ? 0.0 : row.value(4).toDouble();
    if (withBalance) {
        c.expensedAmount = row.value(5).isNull() ? 0.0 : row.value(5).toDouble();
        c.balance = row.value(6).isNull() ? 0.0 : row.value(6).toDouble();
    }
    return c;
}

// An expense row and an other income row have the same columns but for their type's.
template <typename Row>
ExpenseIncomeEntry entryFromRow(const Row& row, const QString& typeId, const std::optional<ExpenseTypeOption>& type,
                                const std::optional<settings::PayMode>& payMode) {
    // Designated initialisers must follow the member order of ExpenseIncomeEntry, so a member
    // moved there has to move here too. A null note becomes an empty text. The type id is passed
    // in because its getter has a different name in each row class.
    return ExpenseIncomeEntry{ROW_READ(row, id, date, amount),
                              .note = row.note().value_or(QString()),
                              .typeId = typeId,
                              .paymentModeId = row.paymentModeId(),
                              .type = type,
                              .payMode = payMode,
                              ROW_READ(row, businessId),
                              .stamp = database::stampOf(row),
                              ROW_READ(row, attachment)};
}

}  // namespace

// The type and payment mode are attached as given; the ids always come from the row, so an entry
// read without joins still knows which type and payment mode it refers to.
ExpenseIncomeEntry expenseEntryFromRow(const database::ExpenseTableData& row,
                                       const std::optional<ExpenseTypeOption>& type,
                                       const std::optional<settings::PayMode>& payMode) {
    ExpenseIncomeEntry entry = entryFromRow(row, row.expenseTypeId(), type, payMode);
    // Holds the id of a sale_additional_charges row when the expense pays for a sale's charge;
    // saleChargeBalancesQuery sums expenses by this link.
    entry.additionalChargeId = row.additionalChargeId();
    return entry;
}

// The type id sits in othersTypeId here, and additionalChargeId keeps its default because only
// expenses link to a sale's charge.
ExpenseIncomeEntry otherIncomeEntryFromRow(const database::OtherIncomeTableData& row,
                                           const std::optional<ExpenseTypeOption>& type,
                                           const std::optional<settings::PayMode>& payMode) {
    return entryFromRow(row, row.othersTypeId(), type, payMode);
}

// Only typeId and paymentModeId are stored; the joined type and payMode objects of the entry are
// ignored, so changing those alone saves nothing. Throws when a required text is empty.
database::ExpenseTableData expenseToTableData(const ExpenseIncomeEntry& e) {
    database::ExpenseTableData row({ROW_COPIED(e, id, businessId),
                                    ROW_STAMP_COPIED(e, createdBy, updatedBy, createdAt, updatedAt),
                                    ROW_COPIED(e, attachment, note, date, amount), .expenseTypeId = e.typeId,
                                    ROW_COPIED(e, paymentModeId, additionalChargeId)});
    requireEntryFields(row, e);
    return row;
}

// An additionalChargeId set on the entry is not carried over, as this table takes none. The
// required texts are the same as for an expense.
database::OtherIncomeTableData otherIncomeToTableData(const ExpenseIncomeEntry& e) {
    database::OtherIncomeTableData row({ROW_STAMP(e), ROW_COPIED(e, attachment, note, date, amount),
                                        .othersTypeId = e.typeId,
                                        .paymentModeId = e.paymentModeId});
    requireEntryFields(row, e);
    return row;
}

// Gives the money row that goes with an entry, for a first save (stored is empty) as well as for
// an edit. It writes nothing itself; the result is meant to be passed to a save together with the
// entry.
books::VoucherTransaction expenseIncomeMoneyRow(const std::optional<books::VoucherTransaction>& stored,
                                                const QString& typeId, const ExpenseIncomeEntry& entry, EntryKind kind,
                                                const QString& businessId, const QString& userId) {
    books::VoucherTransaction base =
        cash::startMoneyRow(stored, {typeId, entry.id, businessId, userId, entry.stamp.createdAt});
    // Only a new row gets these starting values. A stored row keeps its own until the changes
    // below are laid over it.
    if (!stored) {
        base.note = QString();
        base.paymentModeId = entry.paymentModeId;
        base.totalAmount = 0.0;
    }
    const books::TransactionType type =
        kind == EntryKind::expense ? books::TransactionType::expense : books::TransactionType::otherIncome;
    // The full amount counts as both total and cash. An empty payment mode on the entry keeps the
    // one in base instead of blanking it, and an entry that was never updated gives updatedAt 0.
    books::VoucherTransactionChanges changes{
        .transactionDate = entry.date,
        .note = entry.note,
        .paymentModeId = entry.paymentModeId.isEmpty() ? base.paymentModeId : std::optional(entry.paymentModeId),
        .totalAmount = entry.amount,
        .cash = entry.amount,
        .updatedBy = userId,
        .updatedAt = entry.stamp.updatedAt.value_or(0)};
    // The amount also goes into the one field that matches the kind: an expense of 250 sets
    // totalAmount, cash and expenses to 250 and leaves othersIncome out of the changes.
    if (kind == EntryKind::expense)
        changes.expenses = entry.amount;
    else
        changes.othersIncome = entry.amount;
    return books::voucherTransactionForKind(base, type, changes);
}

ExpenseRepository::ExpenseRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("ExpenseRepository"))) {}

// Shared by the four insert and update methods. The kind picks the row class, the table and the
// texts together, so these must stay in step. Without a transaction only the record is written,
// and an existing money row is left as it is.
database::RepositoryResult<> ExpenseRepository::write(EntryKind kind, bool update, const ExpenseIncomeEntry& entry,
                                                      const std::optional<books::VoucherTransaction>& transaction) {
    const bool expense = kind == EntryKind::expense;
    const QString operation = update ? (expense ? QStringLiteral("update Expense") : QStringLiteral("update Income"))
                                     : (expense ? QStringLiteral("insertExpense") : QStringLiteral("insertIncome"));
    const uikit::Tx failure = update ? (expense ? texts::updateExpenseFailed : texts::updateIncomeFailed)
                                     : (expense ? texts::createExpenseFailed : texts::createIncomeFailed);
    return database::runRepositoryOperation(logger_, operation, uikit::tr2(failure), [&] {
        // Built before the batch opens: a refused field writes nothing.
        const database::ColumnMap record = expense ? expenseToTableData(entry).toColumns(update)
                                                   : otherIncomeToTableData(entry).toColumns(update);
        const database::TableDef& table = expense ? ExpenseTable::definition() : OtherIncomeTable::definition();
        std::optional<database::ColumnMap> money;
        // Nulls are kept in this map, unlike in an update's record, because the money row is
        // written as a whole and may take the place of an existing one.
        if (transaction) money = books::toTransactionData(*transaction).toColumns(false);
        // The record and its money row go into the same batch so that they are saved together;
        // splitting them could leave an entry whose money row does not match it.
        client_.batch([&](Batch& b) {
            if (update)
                database::engine::batchUpdate(b, table, record, QStringLiteral("\"id\" = ?"), {entry.id});
            else
                database::engine::batchInsert(b, table, record);
            // A money row missing since the first save (its type row came later) is written now.
            if (money) database::engine::batchInsertOrReplace(b, TransactionTable::definition(), *money);
        });
    });
}

database::RepositoryResult<> ExpenseRepository::insertExpense(const ExpenseIncomeEntry& entry,
                                                              const std::optional<books::VoucherTransaction>& t) {
    return write(EntryKind::expense, false, entry, t);
}
database::RepositoryResult<> ExpenseRepository::insertIncome(const ExpenseIncomeEntry& entry,
                                                             const std::optional<books::VoucherTransaction>& t) {
    return write(EntryKind::otherIncome, false, entry, t);
}
database::RepositoryResult<> ExpenseRepository::updateExpense(const ExpenseIncomeEntry& entry,
                                                              const std::optional<books::VoucherTransaction>& t) {
    return write(EntryKind::expense, true, entry, t);
}
database::RepositoryResult<> ExpenseRepository::updateIncome(const ExpenseIncomeEntry& entry,
                                                             const std::optional<books::VoucherTransaction>& t) {
    return write(EntryKind::otherIncome, true, entry, t);
}

// The money rows to delete are exactly those the caller lists; none are looked up here. With an
// empty list only the entry goes, and any money row it has stays behind.
database::RepositoryResult<> ExpenseRepository::remove(EntryKind kind, const QString& id,
                                                       const QStringList& transactionIds) {
    const bool expense = kind == EntryKind::expense;
    return database::runRepositoryOperation(
        logger_, expense ? QStringLiteral("delete Expense") : QStringLiteral("delete Income"),
        uikit::tr2(expense ? texts::deleteExpenseFailed : texts::deleteIncomeFailed), [&] {
            client_.batch([&](Batch& b) {
                // Money rows and entry leave in one batch, so neither is meant to remain without
                // the other.
                for (const QString& transactionId : transactionIds)
                    database::engine::batchDeleteById(b, TransactionTable::definition(), transactionId);
                database::engine::batchDeleteById(b, expense ? ExpenseTable::definition() : OtherIncomeTable::definition(),
                                                  id);
            });
        });
}

database::RepositoryResult<> ExpenseRepository::deleteExpense(const QString& id, const QStringList& transactionIds) {
    return remove(EntryKind::expense, id, transactionIds);
}
database::RepositoryResult<> ExpenseRepository::deleteOtherIncome(const QString& id,
                                                                  const QStringList& transactionIds) {
    return remove(EntryKind::otherIncome, id, transactionIds);
}

database::RepositoryResult<ExpenseIncomeEntry> ExpenseRepository::readExpense(const QString& id) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read Expense"), uikit::tr2(texts::readExpenseFailed),
        [&]() -> database::RepositoryResult<ExpenseIncomeEntry> {
            // A plain select without joins, so the expense is found even when its type or payment
            // mode row is absent. The columns therefore have bare labels and are read with mapRow,
            // not with joinedEntry.
            const auto rows = database::engine::toResultRows(
                client_.select(QStringLiteral("SELECT * FROM \"expenses\" WHERE \"id\" = ? LIMIT 1"), {id}));
            // An unknown id is a failure with the same text as a failed read, not an empty
            // success.
            if (rows.empty()) return database::RepositoryFailure{uikit::tr2(texts::readExpenseFailed)};
            return expenseEntryFromRow(ExpenseTable().mapRow(rows.front()));
        });
}

database::RepositoryResult<ExpenseIncomeEntry> ExpenseRepository::readOtherIncome(const QString& id) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read Income"), uikit::tr2(texts::readIncomeFailed),
        [&]() -> database::RepositoryResult<ExpenseIncomeEntry> {
            // Unlike readExpense this uses the joined select, so the entry comes back with its
            // type and payment mode, and the failure below also covers an income whose type or
            // payment mode row is absent.
            const auto rows = database::engine::toResultRows(client_.select(
                joinedSelect(EntryKind::otherIncome) + QStringLiteral(" WHERE \"others_income\".\"id\" = ? LIMIT 1"),
                {id}));
            if (rows.empty()) return database::RepositoryFailure{uikit::tr2(texts::readIncomeFailed)};
            return joinedEntry(EntryKind::otherIncome, rows.front());
        });
}

// Each filter part adds its condition and its parameter together, so the values stay in the order
// of the question marks: business, from, to, payment mode key. Both date bounds are inclusive:
// from 100 to 200 keeps entries dated 100 and 200. The business condition is always there,
// whatever the filter holds.
ExpenseRepository::Query ExpenseRepository::entriesQuery(EntryKind kind, const QString& businessId,
                                                         const EntryFilter& filter) {
    const QString table = QString::fromLatin1(sqlOf(kind).table);
    QString sql = joinedSelect(kind) + QStringLiteral(" WHERE \"%1\".\"business_id\" = ?").arg(table);
    QVariantList params{businessId};
    database::engine::andWhenSet(sql, params, QStringLiteral("\"%1\".\"date\" >= ?").arg(table), filter.from);
    database::engine::andWhenSet(sql, params, QStringLiteral("\"%1\".\"date\" <= ?").arg(table), filter.to);
    database::engine::andWhenSet(sql, params, "\"mst_tbl_payment_mode\".\"content_key\" = ?", filter.payModeKey);
    // Has to come after the last condition, since text appended later would land behind the ORDER
    // BY. Entries with equal dates have no fixed order among themselves.
    sql += QStringLiteral(" ORDER BY \"%1\".\"date\" DESC").arg(table);
    return {sql, params};
}

WatchSubscription ExpenseRepository::watchEntries(EntryKind kind, const QString& businessId, const EntryFilter& filter,
                                                  ListCallback onList, ErrorCallback onError) const {
    const Query query = entriesQuery(kind, businessId, filter);
    // onList is moved because only the delivery needs it, while onError is copied, as it is used
    // again below. The mapper captures kind by value since it outlives this call.
    auto deliver = database::deliverEachRow<std::vector<ExpenseIncomeEntry>>(
        std::move(onList), onError, [kind](const database::ResultRow& row) { return joinedEntry(kind, row); });
    // The inner function refers to locals and moves deliver out, so it relies on startWatch
    // running it before returning and no more than once.
    return database::startWatch(
        [&] { return client_.watchTables(query.sql, query.params, watchedTables(kind), std::move(deliver), onError); },
        onError);
}

WatchSubscription ExpenseRepository::watchExpenses(const QString& businessId, const EntryFilter& filter,
                                                   ListCallback onList, ErrorCallback onError) const {
    return watchEntries(EntryKind::expense, businessId, filter, std::move(onList), std::move(onError));
}
WatchSubscription ExpenseRepository::watchOtherIncomes(const QString& businessId, const EntryFilter& filter,
                                                       ListCallback onList, ErrorCallback onError) const {
    return watchEntries(EntryKind::otherIncome, businessId, filter, std::move(onList), std::move(onError));
}

// Delivers nullopt when no row matches, for example after the expense has been deleted while it is
// being watched, so a listener must handle an empty value.
WatchSubscription ExpenseRepository::watchExpenseById(const QString& id, EntryCallback onEntry,
                                                      ErrorCallback onError) const {
    const QString sql = joinedSelect(EntryKind::expense) + QStringLiteral(" WHERE \"expenses\".\"id\" = ? LIMIT 1");
    auto deliver = database::deliverMapped<std::optional<ExpenseIncomeEntry>>(
        std::move(onEntry), onError, [](const database::engine::QueryResult& result) {
            std::optional<ExpenseIncomeEntry> entry;
            const auto rows = database::engine::toResultRows(result);
            if (!rows.empty()) entry = joinedEntry(EntryKind::expense, rows.front());
            return entry;
        });
    return database::startWatch(
        [&] { return client_.watchTables(sql, {id}, watchedTables(EntryKind::expense), std::move(deliver), onError); },
        onError);
}

ExpenseRepository::Query ExpenseRepository::saleChargeBalancesQuery(const QString& businessId) {
    return {QStringLiteral(
                "SELECT sac.id AS id, ac.name AS name, s.invoice_no AS invoice_no, s.invoice_date AS invoice_date, "
                "sac.amount AS amount, COALESCE(SUM(ex.amount), 0) AS ex_amount, "
                "sac.amount - COALESCE(SUM(ex.amount), 0) AS balance "
                "FROM sale_additional_charges AS sac "
                "INNER JOIN mst_tbl_additional_charges AS ac ON ac.id = sac.additional_charge_id "
                "INNER JOIN sales AS s ON s.id = sac.sale_id "
                "LEFT JOIN expenses AS ex ON ex.additional_charge_id = sac.id "
                "WHERE sac.is_my_expense = 1 AND sac.business_id = ? "
                "GROUP BY sac.id, ac.name, s.invoice_no, s.invoice_date, sac.amount "
                "HAVING balance > 0 ORDER BY s.invoice_date DESC"),
            {businessId}};
}

WatchSubscription ExpenseRepository::saleChargeExpenseBalances(const QString& businessId, ChargesCallback onList,
                                                               ErrorCallback onError) const {
    const Query query = saleChargeBalancesQuery(businessId);
    // The select uses its own column names, not table labels, so rows go through chargeOf by
    // position. An empty callback is tolerated.
    auto deliver = [onList = std::move(onList)](const database::engine::QueryResult& result) {
        std::vector<SaleChargeBalance> charges;
        for (const QVariantList& row : result.rows) charges.push_back(chargeOf(row, true));
        if (onList) onList(charges);
    };
    return database::startWatch(
        [&] {
            // All four tables of the query are watched; expenses must be among them, because
            // saving or deleting one changes a balance without touching the charge.
            return client_.watchTables(query.sql, query.params,
                                       {QStringLiteral("sale_additional_charges"),
                                        QStringLiteral("mst_tbl_additional_charges"), QStringLiteral("sales"),
                                        QStringLiteral("expenses")},
                                       std::move(deliver), onError);
        },
        onError);
}

// Reads one charge whatever its balance or is_my_expense mark, so a fully covered charge that the
// balance list no longer shows can still be displayed. The two balance fields are not filled.
database::RepositoryResult<std::optional<SaleChargeBalance>> ExpenseRepository::readSaleCharge(
    const QString& id) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("readSaleCharge"), uikit::tr2(texts::readSaleChargeFailed),
        [&]() -> std::optional<SaleChargeBalance> {
            const auto row = client_.getFirstOrNull(
                QStringLiteral("SELECT sac.id, ac.name, s.invoice_no, s.invoice_date, sac.amount "
                               "FROM sale_additional_charges AS sac "
                               "INNER JOIN mst_tbl_additional_charges AS ac ON ac.id = sac.additional_charge_id "
                               "INNER JOIN sales AS s ON s.id = sac.sale_id WHERE sac.id = ? LIMIT 1"),
                {id});
            // An unknown id is a success holding nullopt, unlike readExpense, where it is a
            // failure.
            if (!row) return std::nullopt;
            return chargeOf(*row, false);
        });
}

// Gives an empty text when the user has no row or the chosen row has no name; a null name does not
// make it try the user's other rows.
database::RepositoryResult<QString> ExpenseRepository::readCreatorName(const QString& businessId,
                                                                       const QString& userId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("readCreatorName"), uikit::tr2(texts::readCreatorFailed), [&]() -> QString {
            // The comparison in ORDER BY is 1 for the given business and 0 for others, so
            // descending order puts that business's row first and falls back to another business
            // of the same user. The parameters are bound user first, the reverse of the method's
            // arguments.
            const auto row = client_.getFirstOrNull(
                QStringLiteral("SELECT \"user_name\" FROM \"user_business\" WHERE \"user_id\" = ? "
                               "ORDER BY \"business_id\" = ? DESC LIMIT 1"),
                {userId, businessId});
            if (!row || row->at(0).isNull()) return QString();
            return row->at(0).toString();
        });
}

}  // namespace expenses
