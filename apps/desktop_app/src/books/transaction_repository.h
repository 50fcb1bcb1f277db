#pragma once
// The read side of the voucher ledger. Every voucher's save asks it for the row of its kind,
// every update and delete for the transactions of its voucher; the cash in and cash out lists
// watch the money movements through it. It writes nothing: the rows of "transaction" and
// "transaction_detail" are written inside each voucher repository's own batch.
//
// Its reads answer a failure, never "no rows", for a database error (logged once here): an update
// path that took the voucher for one without a money row would write a second one.
#include "cash/data/cash_summary.h"
#include "cash/data/dashboard_figures.h"
#include "cash/data/sales_purchase_graph.h"
#include "cash/data/transaction_type.h"
#include "cash/data/voucher_ledger.h"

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

namespace cash {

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

    using SummaryCallback = std::function<void(const CashInHandSummary& summary)>;
    using AmountCallback = std::function<void(double amount)>;
    // The cash in hand of the business: money in minus money out of the "cash" pay modes, all time.
    [[nodiscard]] database::engine::WatchSubscription watchCashInHandSummary(
        const QString& businessId, AmountCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;
    // The summary of one pay-mode kind ("cash", "bank", "mobile_banking"), bounds inclusive.
    [[nodiscard]] database::engine::WatchSubscription watchCashSummaryByMode(
        const QString& businessId, const QString& kind, std::optional<qint64> from, std::optional<qint64> to,
        SummaryCallback onData, database::engine::DatabaseClient::ErrorCallback onError = {}) const;
    // The summary over every pay mode, without transfers.
    [[nodiscard]] database::engine::WatchSubscription watchCashFlowSummary(
        const QString& businessId, std::optional<qint64> from, std::optional<qint64> to, SummaryCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;

    // The business's total receivable and payable over all parties and all time; re-run when
    // "transaction" or "transaction_type" change.
    [[nodiscard]] database::engine::WatchSubscription watchReceivablePayable(
        const QString& businessId, std::function<void(const ReceivablePayable&)> onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;
    // The counts and balances of the business's bank and mobile-banking pay modes; re-run when any
    // of the sixteen tables it reads changes.
    [[nodiscard]] database::engine::WatchSubscription watchBankBalanceSummary(
        const QString& businessId, std::function<void(const BankBalanceSummary&)> onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;
    // The business's sales and purchases of the period startMs..endMs, one point per bucket
    // (salesPurchaseGraphSql); re-run when "transaction" or "transaction_type" change.
    [[nodiscard]] database::engine::WatchSubscription watchSalesPurchaseGraph(
        const QString& businessId, qint64 startMs, qint64 endMs,
        std::function<void(const QList<SalesPurchaseGraphPoint>&)> onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;
    static const QSet<QString>& receivablePayableTables();
    static const QSet<QString>& bankBalanceSummaryTables();
    static const QSet<QString>& salesPurchaseGraphTables();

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
        return cash::transactionDetailIds(transactions);
    }

private:
    // Re-run on changes of "transaction", "mst_tbl_payment_mode" and "contra" only.
    database::engine::WatchSubscription watchSummary(const CashSummaryQuery& query, SummaryCallback onData,
                                                     database::engine::DatabaseClient::ErrorCallback onError) const;
    std::optional<TransactionTypeModel> readTransactionType(const QString& contentKey) const;
    // Watches a query of transactions joined with their types, each row one transaction.
    database::engine::WatchSubscription watchTransactionsWithTypes(
        const Query& query, CashMovementsCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const;
    database::engine::DatabaseClient* client_;
    const core::Logger* logger_;
};

}  // namespace cash
