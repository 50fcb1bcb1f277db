#pragma once
// The read side of the voucher ledger. Every voucher's save asks it for the row of its kind,
// every update and delete for the transactions of its voucher; the cash in and cash out lists
// watch the money movements through it (the sums over it are cash's CashFigureRepository). It
// writes nothing: the rows of "transaction" and "transaction_detail" are written inside each
// voucher repository's own batch.
//
// Its reads answer a failure, never "no rows", for a database error (logged once here): an update
// path that took the voucher for one without a money row would write a second one.
#include "books/data/transaction_type.h"
#include "books/data/voucher_ledger.h"

#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "database/schema/row_support.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace books {

class TransactionRepository {
public:
    using CashMovementsCallback = std::function<void(const std::vector<VoucherTransaction>& transactions)>;

    explicit TransactionRepository(database::engine::DatabaseClient& client)
        : client_(&client),
          logger_(&core::Logger::get(QStringLiteral("TransactionRepository"))) {}

    // The first "transaction_type" row whose content key is the kind's; nothing when there is none.
    database::RepositoryResult<std::optional<TransactionTypeModel>> getTransactionType(TransactionType kind) const;
    // The same by content key, for callers that hold the key text.
    database::RepositoryResult<std::optional<TransactionTypeModel>> getTransactionType(const QString& contentKey) const;
    // The same, for savers: a missing row is a refusal whose text names the kind, so that a save
    // that asks first writes nothing.
    database::RepositoryResult<TransactionTypeModel> requireTransactionType(TransactionType kind) const;

    // The transactions whose reference_no is the voucher's id, each with its lines in result order
    // and without its type; in order of first appearance; empty when there is none.
    database::RepositoryResult<std::vector<VoucherTransaction>> readTransactionsByReference(
        const QString& voucherId) const;

    // SELECT of "transaction" LEFT OUTER JOIN "transaction_detail", labelled "transaction.<column>"
    // and "transaction_detail.<column>"; callers append their WHERE clause (values bound).
    static QString selectTransactionsJoined();
    // The query of readTransactionsByReference; one parameter, the voucher id.
    static QString transactionsByReferenceSql();
    // Folds joined rows into transactions with their lines (and their type, when the rows hold
    // "transaction_type.<column>" labels), in order of first appearance.
    static std::vector<VoucherTransaction> groupTransactionRows(const std::vector<database::ResultRow>& rows);

    // Money movements into (moneyIn) or out of the shop: the kinds of moneyInKinds or
    // moneyOutKinds with cash > 0, dated from..to (both inclusive, each optional), newest first,
    // each with its type and without lines. Re-run on every change of "transaction" or
    // "transaction_type"; delivered on the client's thread. Destroying the subscription ends it.
    [[nodiscard]] database::engine::WatchSubscription watchCashMovements(
        bool moneyIn, std::optional<qint64> from, std::optional<qint64> to, CashMovementsCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;

    // The same, of one business.
    [[nodiscard]] database::engine::WatchSubscription watchCashMovements(
        const QString& businessId, bool moneyIn, std::optional<qint64> from, std::optional<qint64> to,
        CashMovementsCallback onData, database::engine::DatabaseClient::ErrorCallback onError = {}) const;

    // The transactions naming the party as customer or supplier, dated startMs..endMs (both
    // inclusive), newest first, each with its type and without lines; again on every change.
    [[nodiscard]] database::engine::WatchSubscription watchPartyTransactions(
        const QString& partyId, qint64 startMs, qint64 endMs, CashMovementsCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;

    // The statement and values of watchCashMovements.
    struct Query {
        QString sql;
        QVariantList params;
    };
    // With a business, only its transactions.
    static Query cashMovementsQuery(bool moneyIn, std::optional<qint64> from, std::optional<qint64> to,
                                    const std::optional<QString>& businessId = std::nullopt);
    static Query partyTransactionsQuery(const QString& partyId, qint64 startMs, qint64 endMs);

    // The ids of all lines of the transactions, in order.
    static QStringList transactionDetailIds(const std::vector<VoucherTransaction>& transactions) {
        return books::transactionDetailIds(transactions);
    }

private:
    std::optional<TransactionTypeModel> readTransactionType(const QString& contentKey) const;
    // Watches a query of transactions joined with their types, each row one transaction.
    database::engine::WatchSubscription watchTransactionsWithTypes(
        const Query& query, CashMovementsCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const;
    database::engine::DatabaseClient* client_;
    const core::Logger* logger_;
};

}  // namespace books
