/*
 * Stores cash counters and registers in SQLite and serves them to callers as one-time results or
 * as watches that deliver again when their tables change. Inserts and updates go through
 * conversion to table rows, and opening a register or deleting a counter first checks for an open
 * register in the same write transaction. Register totals come from two queries over one user and
 * period, money rows and a sales summary, joined by sumCashTotalsByType. The report query computes
 * the same closing amount in SQL, so the two calculations have to change together.
 */
#include "cash/data/cash_register_repository.h"

#include "cash/data/cash_register_texts.h"
#include "database/engine/query_filters.h"

#include "database/engine/app_database.h"
#include "database/engine/bound_values.h"
#include "database/engine/query_rows.h"
#include "database/engine/watch_delivery.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"
#include "uikit/dates.h"
#include "uikit/l10n.h"

#include <QStringList>

#include <exception>

namespace cash {

using database::CashCounterTable;
using database::CashRegisterTable;
using database::engine::andWhenSet;
using database::engine::optionalInteger;
using database::engine::optionalReal;
using database::engine::optionalText;
using database::engine::QueryResult;
using database::engine::WatchSubscription;
using database::engine::WriteContext;

namespace {

// The money kinds a register counts.
const QStringList& registerKinds() {
    // The keys must match those that sumCashTotalsByType branches on: a kind missing here never
    // reaches it, and a kind added only here is read but adds nothing.
    static const QStringList kinds{"sale",    "sale_return", "purchase",      "purchase_return",  "expense",
                                   "cash_in", "cash_out",    "party_payment", "payment_received", "other_income"};
    return kinds;
}

// The tables a register's money rows read.
QSet<QString> registerMoneyTables() {
    // Sales belongs in the set because the change on a sale is worked out from its paid and
    // invoice amounts, which can change while the money row stays the same.
    return {QStringLiteral("transaction"), QStringLiteral("transaction_type"), QStringLiteral("mst_tbl_payment_mode"),
            QStringLiteral("sales")};
}

// The open-register condition of "cash_register" rows under alias `r`.
const char* const kOpen = "\"r\".\"status\" = 1 AND \"r\".\"deleted_at\" IS NULL";

// INSERT OR IGNORE of checked, defaulted columns, for writes inside a transaction.
void insertOrIgnore(WriteContext& write, const database::TableDef& table, const database::ColumnMap& checked) {
    // An id left absent by the companion is filled through the UUID generator handed in here.
    const database::ColumnMap columns = database::insertColumns(table, checked, uikit::generateUuid);
    QStringList names;
    QVariantList values;
    // Names and values are collected in one pass, so the n-th placeholder always belongs to the
    // n-th column name.
    for (const auto& [name, value] : database::engine::toRowValues(columns)) {
        names << QLatin1Char('"') + name + QLatin1Char('"');
        values << value;
    }
    // With OR IGNORE, SQLite skips a row that breaks a uniqueness constraint and raises no error.
    // The table and column names are put into the text because SQL cannot bind identifiers; the
    // values are bound.
    write.execute(QStringLiteral("INSERT OR IGNORE INTO \"%1\" (%2) VALUES (%3)")
                      .arg(QString::fromUtf8(table.name), names.join(QStringLiteral(", ")),
                           database::engine::placeholders(names.size())),
                  values);
}

// Row i's money row of a register's period, its id read from idColumn.
RegisterTransactionRow registerTransactionRowAt(const QueryResult& result, int i, const char* idColumn) {
    // Columns are looked up by name, so the order of the select list can change freely but its
    // aliases cannot.
    const auto at = [&](const char* column) { return result.value(i, QString::fromLatin1(column)); };
    // The two sale amounts stay optional, since the summing rule treats an absent amount
    // differently from a zero one.
    return {.id = at(idColumn).toString(),
            .transactionTypeContentKey = at("transaction_type_content_key").toString(),
            .cash = at("cash").toDouble(),
            .advancePay = at("advance_pay").toDouble(),
            .advanceReceive = at("advance_receive").toDouble(),
            .paymentModeName = at("payment_mode_name").toString(),
            .paymentModeContentKey = at("payment_mode_content_key").toString(),
            .saleTotalPaid = optionalReal(at("sale_total_paid")),
            .saleTotalInvoiceAmount = optionalReal(at("sale_total_invoice_amount"))};
}

using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

// A watch of the query over `tables`, each answer to onResult.
template <typename OnResult>
WatchSubscription watchQuery(database::engine::DatabaseClient& client, const RegisterQuery& query,
                             const QSet<QString>& tables, OnResult onResult, const ErrorCallback& onError) {
    // The lambda refers to this call's arguments and moves onResult out, so it is good for one run
    // while this function is still active.
    return database::startWatch(
        [&] { return client.watchTables(query.sql, query.params, tables, std::move(onResult), onError); }, onError);
}

// Checked and written in one write transaction, so no register can open in between: `write` runs
// unless an open register matches `where` (over "cash_register" AS "r"); answers whether one does.
// An answer that cannot be read counts as one.
template <typename Write>
bool writeUnlessOpenRegister(database::engine::DatabaseClient& client, const char* where, const QVariantList& params,
                             Write write) {
    // Starting from true makes refusal the default: the write happens only after an answer has
    // clearly said that no register is open.
    bool open = true;
    client.transaction([&](WriteContext& tx) {
        const QueryResult answer =
            tx.query(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"cash_register\" AS \"r\" WHERE %1 AND %2)")
                         .arg(QLatin1String(where), QLatin1String(kOpen)),
                     params);
        // An empty answer, a null or any non-zero number means open. EXISTS itself gives 0 or 1,
        // so only a plain 0 lets the write go ahead.
        open =
            answer.isEmpty() || answer.rows.front().value(0).isNull() || answer.rows.front().value(0).toLongLong() != 0;
        // The write gets the same transaction context as the check. Moving it out of this block
        // would leave a gap in which another register could be opened.
        if (!open) write(tx);
    });
    return open;
}

}  // namespace

// ---- counters ----

CashCounterRepository::CashCounterRepository(database::engine::DatabaseClient& client)
    : client_(client), logger_(core::Logger::get(QStringLiteral("CashCounterRepository"))) {}

// The open-register condition sits in the join and not in WHERE, so a counter without an open
// register is still listed, with has_open_register 0 and no user name. The name shown is that of
// the register's creator, not the counter's.
RegisterQuery CashCounterRepository::cashCountersQuery(const QString& businessId) {
    return {QStringLiteral("SELECT \"c\".*, CASE WHEN \"r\".\"id\" IS NULL THEN 0 ELSE 1 END AS \"has_open_register\", "
                           "\"u\".\"user_name\" AS \"current_user_name\" FROM \"cash_counter\" AS \"c\" "
                           "LEFT JOIN \"cash_register\" AS \"r\" ON \"r\".\"cash_counter_id\" = \"c\".\"id\" AND %1 "
                           "LEFT JOIN \"users\" AS \"u\" ON \"u\".\"id\" = \"r\".\"created_by\" "
                           "WHERE \"c\".\"business_id\" = ? AND \"c\".\"deleted_at\" IS NULL "
                           "ORDER BY \"c\".\"counter_no\" ASC, \"c\".\"created_at\" ASC, \"c\".\"id\" ASC")
                .arg(QLatin1String(kOpen)),
            {businessId}};
}

// Expects the counter's own columns plus the two computed ones of cashCountersQuery. The deleted,
// updated and number fields keep null apart from zero.
CashCounterStatus CashCounterRepository::cashCounterStatusFromRow(const QueryResult& result, int row) {
    const auto at = [&](const char* column) { return result.value(row, QString::fromLatin1(column)); };
    // The flag is computed by the query and is not a stored column of the counter, which is why
    // toCashCounterData has nothing to write for it.
    const QVariant open = at("has_open_register");
    return CashCounterStatus{.id = at("id").toString(),
                             .counterNo = optionalInteger(at("counter_no")),
                             .deletedAt = optionalInteger(at("deleted_at")),
                             .businessId = at("business_id").toString(),
                             .stamp = {.createdBy = at("created_by").toString(),
                                       .updatedBy = optionalText(at("updated_by")),
                                       .createdAt = at("created_at").toLongLong(),
                                       .updatedAt = optionalInteger(at("updated_at"))},
                             .hasOpenRegister = !open.isNull() && open.toLongLong() == 1,
                             .currentUserName = optionalText(at("current_user_name"))};
}

// Registers are watched along with counters because opening or closing one changes hasOpenRegister
// without touching the counter's row.
WatchSubscription CashCounterRepository::watchCashCounters(const QString& businessId, ListCallback onList,
                                                           ErrorCallback onError) const {
    const auto read = [](const QueryResult& result) {
        std::vector<CashCounterStatus> counters;
        for (int i = 0; i < result.size(); ++i) counters.push_back(cashCounterStatusFromRow(result, i));
        return counters;
    };
    return watchQuery(client_, cashCountersQuery(businessId),
                      {QStringLiteral("cash_counter"), QStringLiteral("cash_register")},
                      database::deliverMapped(std::move(onList), onError, read), onError);
}

// The id inside the given counter is not used: the companion leaves it absent and a new one is
// made on insert.
database::RepositoryResult<> CashCounterRepository::insertCashCounter(const CashCounterStatus& counter) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insert CashCounter"), uikit::tr2(texts::createCashCounterFailed), [&] {
            const database::CashCounterTableCompanion companion = toCashCounterCompanion(counter);
            const database::TableDef& table = CashCounterTable::definition();
            const database::ColumnMap columns = companion.toColumns();
            // The columns are checked before the transaction is started, so the write lock is not
            // held for a check that needs no database.
            database::ensureIntegrity(table, columns, true, companion.toString());
            client_.transaction([&](WriteContext& write) { insertOrIgnore(write, table, columns); });
        });
}

// The whole counter is written from the given value and not just the fields that changed, so
// callers should start from a current copy. The row is chosen by the counter's own id.
database::RepositoryResult<> CashCounterRepository::updateCashCounter(const CashCounterStatus& counter) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update CashCounter"), uikit::tr2(texts::updateCashCounterFailed), [&] {
            client_.batch([&](database::engine::Batch& batch) {
                database::engine::batchUpdate(batch, CashCounterTable::definition(),
                                              toCashCounterData(counter).toColumns(true), QStringLiteral("\"id\" = ?"),
                                              {counter.id});
            });
        });
}

// Deletion is soft: only deleted_at is set, so registers that point to the counter keep a row to
// join to. cashCountersQuery then leaves the counter out.
database::RepositoryResult<> CashCounterRepository::deleteCashCounter(const QString& counterId, qint64 deletedAt) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete CashCounter"), uikit::tr2(texts::deleteCashCounterFailed),
        [&]() -> database::RepositoryResult<> {
            // Any user's open register at this counter blocks the deletion, as the condition names
            // the counter alone.
            const bool open = writeUnlessOpenRegister(
                client_, "\"r\".\"cash_counter_id\" = ?", {counterId}, [&](WriteContext& write) {
                    write.execute(QStringLiteral("UPDATE \"cash_counter\" SET \"deleted_at\" = ? WHERE \"id\" = ?"),
                                  {deletedAt, counterId});
                });
            // The refusal is returned after the transaction has ended, with a text of its own that
            // tells an open register apart from a failed write.
            if (open) return database::refusal(uikit::tr2(texts::counterHasOpenRegister));
            return {};
        });
}

// ---- registers ----

CashRegisterRepository::CashRegisterRepository(database::engine::DatabaseClient& client)
    : client_(client), logger_(core::Logger::get(QStringLiteral("CashRegisterRepository"))) {}

// A user can have one open register per business. The id of the given register is ignored in
// favour of a new one, while its business and creator decide whether opening is allowed.
database::RepositoryResult<> CashRegisterRepository::openCashRegister(const CashRegister& reg) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("open CashRegister"), uikit::tr2(texts::startRegisterFailed),
        [&]() -> database::RepositoryResult<> {
            const database::CashRegisterTableCompanion companion = toCashRegisterCompanion(reg);
            const database::TableDef& table = CashRegisterTable::definition();
            const database::ColumnMap columns = companion.toColumns();
            database::ensureIntegrity(table, columns, true, companion.toString());
            // The condition looks at the business and the creator, so a user with a register open
            // at one counter is refused at another one too. Check and insert share a transaction,
            // so two quick attempts cannot both pass.
            const bool alreadyOpen =
                writeUnlessOpenRegister(client_, "\"r\".\"business_id\" = ? AND \"r\".\"created_by\" = ?",
                                        {reg.businessId, reg.stamp.createdBy},
                                        [&](WriteContext& write) { insertOrIgnore(write, table, columns); });
            if (alreadyOpen) return database::refusal(uikit::tr2(texts::userHasOpenRegister));
            return {};
        });
}

// Writes the final state of a register, but only while the stored row is still open. The caller
// supplies the closing values, including the status, in reg.
database::RepositoryResult<> CashRegisterRepository::closeCashRegister(const QString& registerId,
                                                                       const CashRegister& reg) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("close CashRegister"), uikit::tr2(texts::closeRegisterFailed),
        [&]() -> database::RepositoryResult<> {
            // A register closed already (on this screen or on another device) keeps its own count.
            const auto open = client_.getFirstOrNull(
                QStringLiteral("SELECT 1 FROM \"cash_register\" AS \"r\" WHERE \"r\".\"id\" = ? AND %1")
                    .arg(QLatin1String(kOpen)),
                {registerId});
            // A register that is unknown, deleted or already closed ends here with the same
            // message, before anything is written.
            if (!open) return database::refusal(uikit::tr2(texts::closeRegisterFailed));
            database::CashRegisterTableData row = toCashRegisterData(reg);
            // The id passed in wins over the one inside reg, so the id column written is the same
            // as the id matched by the update.
            row = row.copyWith([&](auto& f) { f.id = registerId; });
            client_.batch([&](database::engine::Batch& batch) {
                // The open test is repeated in the update because the read above is a separate
                // step. If the register is closed between the two, the update matches no row and
                // the earlier count stays.
                database::engine::batchUpdate(
                    batch, CashRegisterTable::definition(), row.toColumns(true),
                    QStringLiteral("\"id\" = ? AND \"status\" = 1 AND \"deleted_at\" IS NULL"), {registerId});
            });
            return {};
        });
}

// Gives the closing balance of the counter's latest closed register, whoever opened it. A null
// value means either that the counter has no closed register or that the latest one has no balance
// stored; a failed read is reported as a failure instead.
database::RepositoryResult<std::optional<double>> CashRegisterRepository::lastClosingBalance(
    const QString& counterId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("lastClosingBalance"), uikit::tr2(texts::readRegisterFailed),
        [&]() -> std::optional<double> {
            // SQLite sorts nulls lowest, so in descending order a closed register without a close
            // time is taken only when no other has one.
            const auto first = client_.getFirstOrNull(
                QStringLiteral("SELECT \"closing_balance\" FROM \"cash_register\" WHERE \"cash_counter_id\" = ? AND "
                               "\"status\" = 0 AND \"deleted_at\" IS NULL ORDER BY \"close_at\" DESC LIMIT 1"),
                {counterId});
            if (!first) return std::nullopt;
            return optionalReal(first->value(0));
        });
}

// Delivers the first row of the query as a register, or nothing when there is no row. It does not
// test for openness itself: the query decides that, which lets watchCashRegisterById use it for
// closed registers as well.
WatchSubscription CashRegisterRepository::watchOpenRegister(const RegisterQuery& query, RegisterCallback onRegister,
                                                            ErrorCallback onError) const {
    const auto read = [](const QueryResult& result) {
        std::optional<CashRegister> open;
        const auto rows = database::engine::toResultRows(result);
        // Only the first row is used, so a query that can match several registers needs an order
        // that puts the wanted one first.
        if (!rows.empty()) open = cashRegisterFromData(CashRegisterTable().mapRow(rows.front()));
        return open;
    };
    return watchQuery(client_, query, {QStringLiteral("cash_register")},
                      database::deliverMapped(std::move(onRegister), onError, read), onError);
}

namespace {
// The earliest opened first: what several open registers (a synced race) yield.
const char* const kEarliest = " ORDER BY \"r\".\"open_at\" ASC, \"r\".\"created_at\" ASC, \"r\".\"id\" ASC LIMIT 1";
}  // namespace

// Follows the register that a user has open at whatever counter in the business. When it is closed
// the query finds no row and the callback gets an empty value.
WatchSubscription CashRegisterRepository::watchUserOpenRegister(const QString& businessId, const QString& userId,
                                                                RegisterCallback onRegister,
                                                                ErrorCallback onError) const {
    // The open condition comes before the ordering text because kEarliest holds ORDER BY and
    // LIMIT, which must end the statement. Creation time and id settle equal opening times, so
    // repeated runs pick the same register.
    return watchOpenRegister(
        {QStringLiteral("SELECT \"r\".* FROM \"cash_register\" AS \"r\" WHERE \"r\".\"business_id\" = ? AND "
                        "\"r\".\"created_by\" = ? AND %1%2")
             .arg(QLatin1String(kOpen), QLatin1String(kEarliest)),
         {businessId, userId}},
        std::move(onRegister), std::move(onError));
}

// The same choice made by counter, whichever user opened the register. The counter id alone is
// enough, so no business is asked for.
WatchSubscription CashRegisterRepository::watchCounterOpenRegister(const QString& counterId,
                                                                   RegisterCallback onRegister,
                                                                   ErrorCallback onError) const {
    return watchOpenRegister(
        {QStringLiteral("SELECT \"r\".* FROM \"cash_register\" AS \"r\" WHERE \"r\".\"cash_counter_id\" = ? AND %1%2")
             .arg(QLatin1String(kOpen), QLatin1String(kEarliest)),
         {counterId}},
        std::move(onRegister), std::move(onError));
}

// "+" keeps the business and the type indexes out: the local database holds one business and the
// ten kinds are nearly every row, so the period's date range is what narrows the rows.
RegisterQuery CashRegisterRepository::registerTransactionRowsQuery(const QString& businessId, const QString& userId,
                                                                   qint64 from, std::optional<qint64> to) {
    // The inner join drops rows without a known type, while a missing pay mode or sale keeps the
    // row, with empty texts or null amounts. Sales are joined for the sale kind only, so a
    // reference number of another kind that equals a sale's id brings in no amounts.
    QString sql = QStringLiteral(
                      "SELECT \"t\".\"id\" AS \"id\", \"tt\".\"content_key\" AS \"transaction_type_content_key\", "
                      "COALESCE(\"t\".\"cash\", 0.0) AS \"cash\", COALESCE(\"t\".\"advance_pay\", 0.0) AS \"advance_pay\", "
                      "COALESCE(\"t\".\"advance_receive\", 0.0) AS \"advance_receive\", "
                      "COALESCE(\"pm\".\"name\", '') AS \"payment_mode_name\", "
                      "COALESCE(\"pm\".\"content_key\", '') AS \"payment_mode_content_key\", "
                      "\"s\".\"total_paid\" AS \"sale_total_paid\", "
                      "\"s\".\"total_invoice_amount\" AS \"sale_total_invoice_amount\" "
                      "FROM \"transaction\" AS \"t\" "
                      "INNER JOIN \"transaction_type\" AS \"tt\" ON \"tt\".\"id\" = +\"t\".\"transaction_type_id\" "
                      "LEFT JOIN \"mst_tbl_payment_mode\" AS \"pm\" ON \"pm\".\"id\" = \"t\".\"payment_mode_id\" "
                      "LEFT JOIN \"sales\" AS \"s\" ON \"s\".\"id\" = \"t\".\"reference_no\" AND \"tt\".\"content_key\" = ? "
                      "WHERE +\"t\".\"business_id\" = ? AND \"t\".\"created_by\" = ? AND \"t\".\"transaction_date\" >= ?")
                      ;
    // Values are bound in the order their marks appear in the text. The sale key comes first
    // because its mark is in a join, ahead of those in WHERE.
    QVariantList params{QStringLiteral("sale"), businessId, userId, from};
    // The end is inclusive, like the start. Without one the period stays open, as for a register
    // still in use. This has to come before the kinds are added, or marks and values would no
    // longer line up.
    andWhenSet(sql, params, "\"t\".\"transaction_date\" <= ?", to);
    // The date order also fixes the order of the pay modes in the totals, which are listed by
    // first appearance.
    sql += QStringLiteral(" AND \"tt\".\"content_key\" IN (%1) ORDER BY \"t\".\"transaction_date\" ASC")
               .arg(database::engine::placeholders(registerKinds().size()));
    // With ten kinds the query binds 14 values, or 15 when an end is given.
    params << database::engine::valuesOf(registerKinds());
    return {sql, params};
}

// Sales are counted by creator and invoice date, not through the money rows, so a sale without a
// money row is included. Both ends of the period are inclusive.
RegisterQuery CashRegisterRepository::cashRegisterSalesSummarySql(const QString& businessId, const QString& userId,
                                                                  qint64 from, std::optional<qint64> to) {
    // An aggregate without GROUP BY gives one row even when no sale matches. SUM would then be
    // null, which COALESCE turns into 0.0.
    QString sql = QStringLiteral(
        "SELECT COUNT(*) AS \"total_orders\", COALESCE(SUM(\"s\".\"total_invoice_amount\"), 0.0) AS \"total_sales\", "
        "COALESCE(SUM(\"s\".\"discount_amount\"), 0.0) AS \"total_discount\", "
        // The stored invoice total is already after the invoice discount: net sales take it as it is.
        "COALESCE(SUM(\"s\".\"total_invoice_amount\"), 0.0) AS \"total_net_sales\" FROM \"sales\" AS \"s\" WHERE +\"s\".\"business_id\" = ? AND \"s\".\"created_by\" = ? AND "
        "\"s\".\"invoice_date\" >= ?");
    QVariantList params{businessId, userId, from};
    andWhenSet(sql, params, "\"s\".\"invoice_date\" <= ?", to);
    return {sql, params};
}

// Keeps the order of the query, on which the order of the pay modes depends.
std::vector<RegisterTransactionRow> CashRegisterRepository::registerTransactionRowsOf(const QueryResult& result) {
    std::vector<RegisterTransactionRow> rows;
    rows.reserve(size_t(result.size()));
    for (int i = 0; i < result.size(); ++i) {
        rows.push_back(registerTransactionRowAt(result, i, "id"));
    }
    return rows;
}

RegisterSalesSummary CashRegisterRepository::registerSalesSummaryOf(const QueryResult& result) {
    // An empty result gives all zeros, so callers need no separate case for it.
    if (result.isEmpty()) return {};
    return {.totalOrders = result.value(0, QStringLiteral("total_orders")).toLongLong(),
            .totalSales = result.value(0, QStringLiteral("total_sales")).toDouble(),
            .totalDiscount = result.value(0, QStringLiteral("total_discount")).toDouble(),
            .totalNetSales = result.value(0, QStringLiteral("total_net_sales")).toDouble()};
}

WatchSubscription CashRegisterRepository::watchRegisterTransactionRows(const QString& businessId,
                                                                       const QString& userId, qint64 from,
                                                                       std::optional<qint64> to, RowsCallback onRows,
                                                                       ErrorCallback onError) const {
    // The callback is moved into the closure because deliveries come after this function has
    // returned. An empty callback is allowed and the result is then dropped.
    auto deliver = [onRows = std::move(onRows)](const QueryResult& result) {
        if (onRows) onRows(registerTransactionRowsOf(result));
    };
    return watchQuery(client_, registerTransactionRowsQuery(businessId, userId, from, to), registerMoneyTables(),
                      std::move(deliver), onError);
}

WatchSubscription CashRegisterRepository::watchRegisterSalesSummary(const QString& businessId, const QString& userId,
                                                                    qint64 from, std::optional<qint64> to,
                                                                    SummaryCallback onSummary,
                                                                    ErrorCallback onError) const {
    // The raw result is turned into a summary at each delivery, and an empty callback is skipped
    // as for the money rows.
    auto deliver = [onSummary = std::move(onSummary)](const QueryResult& result) {
        if (onSummary) onSummary(registerSalesSummaryOf(result));
    };
    // Only the sales table is watched, as the summary reads no other.
    return watchQuery(client_, cashRegisterSalesSummarySql(businessId, userId, from, to), {QStringLiteral("sales")},
                      std::move(deliver), onError);
}

// Delivers complete totals whenever one of the money tables changes. The opening balance is fixed
// when the watch starts, so a corrected balance needs a new watch.
WatchSubscription CashRegisterRepository::watchRegisterTotals(const QString& businessId, const QString& userId,
                                                              qint64 from, double openingBalance,
                                                              std::optional<qint64> to, TotalsCallback onTotals,
                                                              ErrorCallback onError) const {
    const RegisterQuery sales = cashRegisterSalesSummarySql(businessId, userId, from, to);
    // The mapping step runs after this function has returned, so it holds a pointer to the client
    // and copies of the rest. The client must outlive the watch; the repository is not referred
    // to.
    database::engine::DatabaseClient* client = &client_;
    // Only the money rows are watched, but sales is among their tables, so a changed sale also
    // brings a fresh summary.
    const auto read = [client, sales, openingBalance](const QueryResult& result) {
        // The summary of the same period, read once for this list of money rows.
        const RegisterSalesSummary summary = registerSalesSummaryOf(client->select(sales.sql, sales.params));
        return sumCashTotalsByType(registerTransactionRowsOf(result), summary, openingBalance);
    };
    return watchQuery(client_, registerTransactionRowsQuery(businessId, userId, from, to), registerMoneyTables(),
                      database::deliverMapped(std::move(onTotals), onError, read), onError);
}

// The one-time form of watchRegisterTotals, built from the same two queries and the same rule, so
// both give equal totals for equal data. Errors come back as a failed result and not through a
// callback.
database::RepositoryResult<RegisterTotals> CashRegisterRepository::readRegisterTotals(const QString& businessId,
                                                                                      const QString& userId,
                                                                                      qint64 from,
                                                                                      double openingBalance,
                                                                                      std::optional<qint64> to) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("readRegisterTotals"), uikit::tr2(texts::readRegisterFailed), [&] {
            const RegisterQuery money = registerTransactionRowsQuery(businessId, userId, from, to);
            const RegisterQuery sales = cashRegisterSalesSummarySql(businessId, userId, from, to);
            return sumCashTotalsByType(registerTransactionRowsOf(client_.select(money.sql, money.params)),
                                       registerSalesSummaryOf(client_.select(sales.sql, sales.params)),
                                       openingBalance);
        });
}

// Fills in the closing amounts register by register, with two queries for each row. The first
// failure ends the work and is returned without the rows done so far.
database::RepositoryResult<std::vector<CashRegisterReportRow>> CashRegisterRepository::withCalculatedClosingAmounts(
    const QString& businessId, const QueryResult& reportRows) const {
    std::vector<CashRegisterReportRow> rows;
    for (int i = 0; i < reportRows.size(); ++i) {
        CashRegisterReportRow row = cashRegisterReportRowFromRow(reportRows, i);
        // The period runs from the register's opening to its close and counts the opening user's
        // rows. An open register has no close time, so its period has no end.
        const auto totals = readRegisterTotals(businessId, row.openingUserId, row.openAt, row.openingBalance, row.closeAt);
        if (!totals) return totals.failure();
        row.calculatedClosingAmount = totals.value().calculatedClosingAmount;
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// The calculated closing amount of `sumCashTotalsByType` over the joined money rows of one
// register ("t", its type "tt", pay mode "pm" and sale "s"): its cash inflow plus the opening
// balance less its cash outflow, each a sum over the rows, so that a register's money rows are
// summed by the query instead of each being read out.
QString registerClosingSql() {
    // Missing joins give nulls, and the COALESCE defaults keep every comparison true or false.
    // Without the one on the pay mode, NOT (null) would be null, the non-cash branch would be
    // passed over and a row without a pay mode would count as cash.
    const QString kind = QStringLiteral("COALESCE(\"tt\".\"content_key\", '')");
    const QString isCash = QStringLiteral("COALESCE(\"pm\".\"content_key\", '') = 'cash'");
    const QString cash = QStringLiteral("COALESCE(\"t\".\"cash\", 0.0)");
    const QString pay = QStringLiteral("COALESCE(\"t\".\"advance_pay\", 0.0)");
    const QString receive = QStringLiteral("COALESCE(\"t\".\"advance_receive\", 0.0)");
    // What is over the invoice and not kept as the customer's advance went back as change.
    const QString handedBack = QStringLiteral(
                                   "CASE WHEN \"s\".\"total_paid\" IS NOT NULL AND \"s\".\"total_invoice_amount\" IS NOT NULL "
                                   "THEN MAX(0.0, \"s\".\"total_paid\" - \"s\".\"total_invoice_amount\" - %1) ELSE 0.0 END")
                                   .arg(receive);
    // Owner's cash is tested first because it counts in every pay mode; the next branch then stops
    // all other non-cash rows. A cash sale with cash 120, paid 120, invoice 100 and advance 5
    // gives 120 - 5 - 15 = 100, as in sumCashTotalsByType. MAX with two arguments is SQLite's
    // scalar form and picks the larger value within one row.
    const QString inflow =
        QStringLiteral("CASE WHEN %1 = 'cash_in' THEN %3 WHEN NOT (%2) THEN 0.0 WHEN %1 = 'sale' THEN %3 - %4 - %5 "
                       "WHEN %1 IN ('payment_received', 'other_income') THEN %3 WHEN %1 = 'purchase_return' THEN %3 - %4 "
                       "ELSE 0.0 END")
            .arg(kind, isCash, cash, receive, handedBack);
    // The branches follow the same order as the inflow. A cash return of 80 with 30 of it as
    // advance takes 50 out of the till, and a kind named in neither expression adds 0.0 to both.
    const QString outflow =
        QStringLiteral("CASE WHEN %1 = 'cash_out' THEN %3 WHEN NOT (%2) THEN 0.0 "
                       "WHEN %1 IN ('sale_return', 'purchase') THEN %3 - %4 "
                       "WHEN %1 IN ('expense', 'party_payment') THEN %3 ELSE 0.0 END")
            .arg(kind, isCash, cash, pay);
    // TOTAL gives 0.0 where SUM would give null, so a register without money rows closes at its
    // opening balance. That balance stays outside the sums, as it would otherwise be added once
    // per money row.
    return QStringLiteral("TOTAL(%1) + COALESCE(\"cr\".\"opening_balance\", 0.0) - TOTAL(%2)").arg(inflow, outflow);
}

}  // namespace

// The end comes before the start in the argument list. Both are plain integers, so swapping them
// compiles and simply finds no registers in most periods. They limit the opening time; a
// register's money rows run to its own close, even past the end.
RegisterQuery CashRegisterRepository::cashRegisterReportQuery(const QString& businessId,
                                                              const std::optional<QString>& counterId, qint64 end,
                                                              qint64 start, std::optional<bool> open,
                                                              const std::optional<QString>& userId) {
    // Numbered marks let the business id be bound once and used twice. The money rows are left
    // joined so that a register without them still appears, while the inner join leaves out a
    // register whose counter row is gone.
    QString sql = QStringLiteral(
        "SELECT \"cr\".\"id\" AS \"id\", \"cr\".\"cash_counter_id\" AS \"cash_counter_id\", "
        "\"cc\".\"counter_no\" AS \"counter_no\", \"cr\".\"created_by\" AS \"opening_user_id\", "
        "\"ou\".\"user_name\" AS \"opening_user_name\", \"cr\".\"updated_by\" AS \"closing_user_id\", "
        "\"cu\".\"user_name\" AS \"closing_user_name\", \"cr\".\"open_at\" AS \"open_at\", "
        "\"cr\".\"close_at\" AS \"close_at\", COALESCE(\"cr\".\"opening_balance\", 0.0) AS \"opening_balance\", "
        "COALESCE(\"cr\".\"closing_balance\", 0.0) AS \"closing_balance\", \"cr\".\"status\" AS \"status\", "
        "\"cr\".\"opening_note\" AS \"opening_note\", \"cr\".\"closing_note\" AS \"closing_note\", "
        "%1 AS \"calculated_closing_amount\" "
        "FROM \"cash_register\" AS \"cr\" INNER JOIN \"cash_counter\" AS \"cc\" ON \"cc\".\"id\" = \"cr\".\"cash_counter_id\" "
        "LEFT JOIN \"users\" AS \"ou\" ON \"ou\".\"id\" = \"cr\".\"created_by\" "
        "LEFT JOIN \"users\" AS \"cu\" ON \"cu\".\"id\" = \"cr\".\"updated_by\" "
        // Each register's money rows by the date index, from its opening to its close (no end while
        // it is open); kinds the totals' rule does not name count nothing.
        "LEFT JOIN \"transaction\" AS \"t\" ON \"t\".\"transaction_date\" >= \"cr\".\"open_at\" "
        "AND \"t\".\"transaction_date\" <= COALESCE(\"cr\".\"close_at\", 9223372036854775807) "
        "AND +\"t\".\"created_by\" = \"cr\".\"created_by\" AND +\"t\".\"business_id\" = ?1 "
        "LEFT JOIN \"transaction_type\" AS \"tt\" ON \"tt\".\"id\" = \"t\".\"transaction_type_id\" "
        "LEFT JOIN \"mst_tbl_payment_mode\" AS \"pm\" ON \"pm\".\"id\" = \"t\".\"payment_mode_id\" "
        "LEFT JOIN \"sales\" AS \"s\" ON \"s\".\"id\" = \"t\".\"reference_no\" AND \"tt\".\"content_key\" = 'sale' "
        "WHERE \"cr\".\"business_id\" = ?1 AND \"cr\".\"deleted_at\" IS NULL AND \"cr\".\"open_at\" >= ?2 "
        "AND \"cr\".\"open_at\" <= ?3").arg(registerClosingSql());
    // The order here is fixed by the marks in the text: ?1 is the business, ?2 the start and ?3
    // the end.
    QVariantList params{businessId, start, end};
    if (userId) {
        // The mark takes the next free number, read before the value is appended. With all three
        // filters set they become ?4, ?5 and ?6; with only the counter set, it becomes ?4.
        sql += QStringLiteral(" AND \"cr\".\"created_by\" = ?%1").arg(params.size() + 1);
        params << *userId;
    }
    if (counterId) {
        sql += QStringLiteral(" AND \"cr\".\"cash_counter_id\" = ?%1").arg(params.size() + 1);
        params << *counterId;
    }
    // An unset filter lists open and closed registers alike, while false asks for closed ones
    // only. That is why the optional is tested first and its value afterwards.
    if (open) {
        sql += QStringLiteral(" AND \"cr\".\"status\" = ?%1").arg(params.size() + 1);
        params << (*open ? 1 : 0);
    }
    // The joins give one row per money row, and grouping by the register folds them back into one,
    // which is what the sums work over. The newest opening comes first, with the id settling ties.
    sql += QStringLiteral(" GROUP BY \"cr\".\"rowid\" ORDER BY \"cr\".\"open_at\" DESC, \"cr\".\"id\"");
    return {sql, params};
}

std::vector<CashRegisterReportRow> CashRegisterRepository::cashRegisterReportRowsOf(const QueryResult& result) {
    std::vector<CashRegisterReportRow> rows;
    rows.reserve(size_t(result.size()));
    for (int i = 0; i < result.size(); ++i) {
        rows.push_back(cashRegisterReportRowFromRow(result, i));
        // Read here and not in the shared row reader, because withCalculatedClosingAmounts uses
        // that reader too and works the amount out itself.
        rows.back().calculatedClosingAmount = result.value(i, QStringLiteral("calculated_closing_amount")).toDouble();
    }
    return rows;
}

// Delivers the report with the closing amounts already summed by the query, so no further read per
// register is needed.
WatchSubscription CashRegisterRepository::watchCashRegisterReportRows(
    const QString& businessId, const std::optional<QString>& counterId, qint64 end, qint64 start,
    std::optional<bool> open, const std::optional<QString>& userId, ReportRowsCallback onRows,
    ErrorCallback onError) const {
    const RegisterQuery query = cashRegisterReportQuery(businessId, counterId, end, start, open, userId);
    return database::startWatch(
        [&] {
            // The mapper is a static function that uses nothing of the repository. The watched
            // tables are those of the registers, counters and users; the money tables that the
            // query joins are not among them.
            return client_.watchMapped<std::vector<CashRegisterReportRow>>(
                query.sql, query.params,
                {QStringLiteral("cash_register"), QStringLiteral("cash_counter"), QStringLiteral("users")},
                &cashRegisterReportRowsOf, std::move(onRows), onError);
        },
        onError);
}

WatchSubscription CashRegisterRepository::watchCashRegisterById(const QString& registerId,
                                                                RegisterCallback onRegister,
                                                                ErrorCallback onError) const {
    // There is no condition on status or deletion, so the register is still delivered after it is
    // closed. An empty value means that no row has this id.
    return watchOpenRegister({QStringLiteral("SELECT * FROM \"cash_register\" WHERE \"id\" = ?"), {registerId}},
                             std::move(onRegister), std::move(onError));
}

}  // namespace cash
