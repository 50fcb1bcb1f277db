/*
 * Reads the ledger's transactions and their types through one database client, either once or as a
 * watched query. One-off reads run inside runRepositoryOperation, which pairs each with a log name
 * and a text for the user; static methods build the SQL apart from running it. Rows come back
 * labelled by table and column, so one joined row can be handed to several table readers, each
 * taking its own columns. Joins with detail lines give a row per line and must be folded by
 * groupTransactionRows, while joins with types give a row per transaction and are mapped one by
 * one.
 */
#include "books/data/transaction_repository.h"

#include "database/engine/query_filters.h"
#include "database/engine/bound_values.h"
#include "database/engine/query_rows.h"
#include "database/engine/watch_delivery.h"
#include "database/generated/schema_tables.h"
#include "uikit/l10n.h"
#include "uikit/texts/repository_texts.h"

#include <QSet>

#include <exception>
#include <utility>

namespace books {

using database::ResultRow;
using database::TransactionDetailsTable;
using database::TransactionTable;
using database::TransactionTypeTable;
using database::engine::toResultRows;

using database::engine::andWhenSet;
using database::engine::placeholders;

// Turns the kind into its content key and leaves the read, the logging and the failure text to the
// overload below.
database::RepositoryResult<std::optional<TransactionTypeModel>> TransactionRepository::getTransactionType(
    TransactionType kind) const {
    return getTransactionType(contentKey(kind));
}

database::RepositoryResult<std::optional<TransactionTypeModel>> TransactionRepository::getTransactionType(
    const QString& key) const {
    return database::runRepositoryOperation(*logger_, QStringLiteral("getTransactionType"),
                                            uikit::tr2(uikit::repository_texts::readTransactionTypeFailed),
                                            [&] { return readTransactionType(key); });
}

// Does the bare read without wrapping a failure. Its callers, getTransactionType and
// requireTransactionType, each run it inside their own runRepositoryOperation, so a database error
// is logged under the name of the operation that was asked for. Call it only from such a wrapper.
std::optional<TransactionTypeModel> TransactionRepository::readTransactionType(const QString& key) const {
    const TransactionTypeTable types;
    const QString sql =
        QStringLiteral("SELECT %1 FROM \"transaction_type\" WHERE \"transaction_type\".\"content_key\" = ?")
            .arg(types.selectColumns());
    const std::optional<QVariantList> first = client_->getFirstOrNull(sql, {key});
    if (!first) return std::nullopt;
    // The client returns the first row as a bare list of values, but readTable looks columns up by
    // label. A one-row result is therefore built here with the labels added by hand. Values pair
    // with labels by position, so selectColumns and columnList must name the columns in the same
    // order; otherwise a value would land under another column's name.
    database::engine::QueryResult result;
    for (const database::ColumnDef& column : types.columnList()) {
        result.columns << types.aliasedTableName() + u'.' + QString::fromUtf8(column.name);
    }
    result.rows.push_back(*first);
    return transactionTypeFromTableData(types.readTable(toResultRows(result).front()));
}

// Calls readTransactionType and not getTransactionType, so there is one wrapper and one place
// where a failure is reported. A database error and a missing row both come back as a result
// without a value, but with different texts.
database::RepositoryResult<TransactionTypeModel> TransactionRepository::requireTransactionType(
    TransactionType kind) const {
    return database::runRepositoryOperation(
        *logger_, QStringLiteral("requireTransactionType"),
        uikit::tr2(uikit::repository_texts::readTransactionTypeFailed),
        [&]() -> database::RepositoryResult<TransactionTypeModel> {
            std::optional<TransactionTypeModel> type = readTransactionType(contentKey(kind));
            // The master rows arrive through the sync: a voucher must not be saved without its money row.
            if (!type)
                return database::refusal(
                    uikit::tr2(uikit::repository_texts::transactionTypeMissing).arg(contentKey(kind)));
            return std::move(*type);
        });
}

// The outer join keeps a transaction that has no lines: it comes back as one row whose detail
// columns are all NULL. With an inner join such a transaction would vanish, and a reader would
// take its voucher for one without a money row. Both column lists go into a single arg call, so a
// percent sign in the first is not taken for a placeholder of the second.
QString TransactionRepository::selectTransactionsJoined() {
    return QStringLiteral(
               "SELECT %1, %2 FROM \"transaction\" LEFT OUTER JOIN \"transaction_detail\" "
               "ON \"transaction_detail\".\"transaction_id\" = \"transaction\".\"id\"")
        .arg(TransactionTable().selectColumns(), TransactionDetailsTable().selectColumns());
}

QString TransactionRepository::transactionsByReferenceSql() {
    return selectTransactionsJoined() + QStringLiteral(" WHERE \"transaction\".\"reference_no\" = ?");
}

database::RepositoryResult<std::vector<VoucherTransaction>> TransactionRepository::readTransactionsByReference(
    const QString& voucherId) const {
    return database::runRepositoryOperation(
        *logger_, QStringLiteral("readTransactionsByReference"),
        uikit::tr2(uikit::repository_texts::readTransactionsFailed),
        [&] { return groupTransactionRows(toResultRows(client_->select(transactionsByReferenceSql(), {voucherId}))); });
}

// Folds one row per line into one entry per transaction. Rows (T1, L1), (T2, L2), (T1, L3) give T1
// with L1 and L3, then T2 with L2: the third row finds T1 at position 0 and adds to it. Rows of
// one transaction need not be adjacent. No rows give an empty list.
std::vector<VoucherTransaction> TransactionRepository::groupTransactionRows(const std::vector<ResultRow>& rows) {
    const TransactionTable transactions;
    const TransactionTypeTable types;
    const TransactionDetailsTable details;
    std::vector<VoucherTransaction> grouped;
    // Holds positions and not pointers, because push_back may move the entries of the vector.
    QHash<QString, size_t> positionById;
    for (const ResultRow& row : rows) {
        const database::TransactionTableData transaction = transactions.readTable(row);
        std::optional<TransactionTypeModel> type;
        // Type columns are optional here: the rows of selectTransactionsJoined have none, and the
        // entry then stays without a type. The type is taken from the first row of a transaction;
        // later rows add only their line.
        if (auto typeRow = types.readTableOrNull(row)) type = transactionTypeFromTableData(*typeRow);
        std::optional<TransactionDetailLine> line;
        if (auto lineRow = details.readTableOrNull(row)) line = transactionDetailLineFromTableData(*lineRow);

        const auto found = positionById.constFind(transaction.id());
        if (found == positionById.constEnd()) {
            std::vector<TransactionDetailLine> lines;
            if (line) lines.push_back(std::move(*line));
            // The size before push_back is the index the new entry is about to get, so this insert
            // must come first.
            positionById.insert(transaction.id(), grouped.size());
            grouped.push_back(voucherTransactionFromTableData(transaction, type, std::move(lines)));
        } else if (line) {
            // Only details is named in the changes, so the copy keeps the entry's other fields.
            // The list is copied and extended first because the change replaces the whole list and
            // does not append to it.
            VoucherTransaction& entry = grouped[*found];
            std::vector<TransactionDetailLine> lines = entry.details;
            lines.push_back(std::move(*line));
            entry = voucherTransactionCopyWith(entry, {.details = std::move(lines)});
        }
    }
    return grouped;
}

// Builds the text and the values side by side: each "?" takes the value at the same position, so a
// clause and its value must be added together and in the same order. Money in from 1000, with no
// end and business B, gives seven values: the five kinds, 1000, B.
TransactionRepository::Query TransactionRepository::cashMovementsQuery(bool moneyIn, std::optional<qint64> from,
                                                                       std::optional<qint64> to,
                                                                       const std::optional<QString>& businessId) {
    // The kind decides the direction, not the sign of the amount: both directions ask for cash
    // above zero.
    const QStringList& kinds = moneyIn ? moneyInKinds() : moneyOutKinds();
    QString sql = QStringLiteral(
                      "SELECT %1, %2 FROM \"transaction\" INNER JOIN \"transaction_type\" "
                      "ON \"transaction_type\".\"id\" = \"transaction\".\"transaction_type_id\" "
                      "WHERE \"transaction_type\".\"content_key\" IN (%3) AND \"transaction\".\"cash\" > 0.0")
                      .arg(TransactionTable().selectColumns(), TransactionTypeTable().selectColumns(),
                           placeholders(kinds.size()));
    QVariantList params;
    for (const QString& key : kinds) params << key;
    // An unset bound adds neither clause nor value. The kinds must already be in the list, as
    // their placeholders stand first in the text.
    andWhenSet(sql, params, "\"transaction\".\"transaction_date\" >= ?", from);
    andWhenSet(sql, params, "\"transaction\".\"transaction_date\" <= ?", to);
    andWhenSet(sql, params, "\"transaction\".\"business_id\" = ?", businessId);
    // "+" keeps the date index out of the sort: walking every transaction in date order to find
    // the few of these kinds costs more than reading them by their type and sorting them.
    sql += QStringLiteral(" ORDER BY +\"transaction\".\"transaction_date\" DESC");
    return {sql, params};
}

// Passes no business, so the movements of all businesses are delivered.
database::engine::WatchSubscription TransactionRepository::watchCashMovements(
    bool moneyIn, std::optional<qint64> from, std::optional<qint64> to, CashMovementsCallback onData,
    database::engine::DatabaseClient::ErrorCallback onError) const {
    return watchTransactionsWithTypes(cashMovementsQuery(moneyIn, from, to), std::move(onData), std::move(onError));
}

database::engine::WatchSubscription TransactionRepository::watchCashMovements(
    const QString& businessId, bool moneyIn, std::optional<qint64> from, std::optional<qint64> to,
    CashMovementsCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    return watchTransactionsWithTypes(cashMovementsQuery(moneyIn, from, to, businessId), std::move(onData),
                                      std::move(onError));
}

// Serves the cash lists and the party list, which differ only in their query. The query must
// select the columns of both tables and return each transaction once, since nothing is folded
// here.
database::engine::WatchSubscription TransactionRepository::watchTransactionsWithTypes(
    const Query& query, CashMovementsCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    // onError is copied here and moved only in the call below, because both the row delivery and
    // the watch need it. The table readers are captured by value, as the callback outlives this
    // method.
    auto deliver = database::deliverEachRow<std::vector<VoucherTransaction>>(
        std::move(onData), onError,
        [transactions = TransactionTable(), types = TransactionTypeTable()](const ResultRow& row) {
            // Uses readTable for the type without allowing for its absence: the inner join of both
            // queries leaves out transactions that have no type row.
            return voucherTransactionFromTableData(transactions.readTable(row),
                                                   transactionTypeFromTableData(types.readTable(row)));
        });
    // Both tables are named because the rows show columns of both. A query that joins a further
    // table needs it added here, or changes to that table would not refresh the list.
    return client_->watchTables(query.sql, query.params,
                                {QStringLiteral("transaction"), QStringLiteral("transaction_type")}, std::move(deliver),
                                std::move(onError));
}

// The id is tested against both party columns in one condition, so a transaction naming the party
// in both still comes back once. Unlike the cash query, both date bounds are required.
TransactionRepository::Query TransactionRepository::partyTransactionsQuery(const QString& partyId, qint64 startMs,
                                                                           qint64 endMs) {
    const QString sql =
        QStringLiteral(
            "SELECT %1, %2 FROM \"transaction\" INNER JOIN \"transaction_type\" "
            "ON \"transaction_type\".\"id\" = \"transaction\".\"transaction_type_id\" "
            "WHERE (\"transaction\".\"customer_id\" = ? OR \"transaction\".\"supplier_id\" = ?) "
            "AND \"transaction\".\"transaction_date\" >= ? AND \"transaction\".\"transaction_date\" <= ? "
            "ORDER BY \"transaction\".\"transaction_date\" DESC")
            .arg(TransactionTable().selectColumns(), TransactionTypeTable().selectColumns());
    // The party id is bound twice because each "?" takes its own value.
    return {sql, QVariantList{partyId, partyId, startMs, endMs}};
}

database::engine::WatchSubscription TransactionRepository::watchPartyTransactions(
    const QString& partyId, qint64 startMs, qint64 endMs, CashMovementsCallback onData,
    database::engine::DatabaseClient::ErrorCallback onError) const {
    return watchTransactionsWithTypes(partyTransactionsQuery(partyId, startMs, endMs), std::move(onData),
                                      std::move(onError));
}

}  // namespace books
