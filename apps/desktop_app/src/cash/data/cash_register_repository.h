#pragma once
// The repositories of "cash_counter" and "cash_register": counters are soft-deleted, a register
// is opened once and closed once, and the register's totals are read from the voucher ledger.
#include "cash/data/cash_register.h"

#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace cash {

struct RegisterQuery {
    QString sql;
    QVariantList params;
};

class CashCounterRepository {
public:
    using ListCallback = std::function<void(const std::vector<CashCounterStatus>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit CashCounterRepository(database::engine::DatabaseClient& client);

    // The business's counters (not deleted) by counter number, NULL first, each with its open
    // register's opener; a counter with two open registers (a synced race) is listed twice.
    // Again after each change of "cash_counter" or "cash_register".
    [[nodiscard]] database::engine::WatchSubscription watchCashCounters(const QString& businessId,
                                                                        ListCallback onList,
                                                                        ErrorCallback onError = {}) const;
    // Insert-or-ignore of the counter with a new id.
    database::RepositoryResult<> insertCashCounter(const CashCounterStatus& counter);
    // The row of the counter's id; a null field leaves its column as it is.
    database::RepositoryResult<> updateCashCounter(const CashCounterStatus& counter);
    // Sets deleted_at alone. Refused while a register is open on the counter, checked in the
    // same write transaction; a check that cannot run refuses too.
    database::RepositoryResult<> deleteCashCounter(const QString& counterId, qint64 deletedAt);

    static RegisterQuery cashCountersQuery(const QString& businessId);
    static CashCounterStatus cashCounterStatusFromRow(const database::engine::QueryResult& result, int row);

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

class CashRegisterRepository {
public:
    using RegisterCallback = std::function<void(const std::optional<CashRegister>&)>;
    using RowsCallback = std::function<void(const std::vector<RegisterTransactionRow>&)>;
    using SummaryCallback = std::function<void(const RegisterSalesSummary&)>;
    using TotalsCallback = std::function<void(const RegisterTotals&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit CashRegisterRepository(database::engine::DatabaseClient& client);

    // Insert-or-ignore of the register with a new id. Refused while the same user has an open
    // register in the same business, checked in the same write transaction.
    database::RepositoryResult<> openCashRegister(const CashRegister& reg);
    // The row of `registerId` with the register's values; a null field leaves its column as it is.
    database::RepositoryResult<> closeCashRegister(const QString& registerId, const CashRegister& reg);
    // The closing balance of the counter's most recently closed register; nothing without one.
    database::RepositoryResult<std::optional<double>> lastClosingBalance(const QString& counterId) const;

    // The open register of the user in the business (the earliest opened when there are
    // several), or nothing; again after each change of "cash_register".
    [[nodiscard]] database::engine::WatchSubscription watchUserOpenRegister(const QString& businessId,
                                                                            const QString& userId,
                                                                            RegisterCallback onRegister,
                                                                            ErrorCallback onError = {}) const;
    // The open register of the counter (the earliest opened when there are several), or nothing.
    [[nodiscard]] database::engine::WatchSubscription watchCounterOpenRegister(const QString& counterId,
                                                                               RegisterCallback onRegister,
                                                                               ErrorCallback onError = {}) const;

    // The user's money rows of the ten register kinds in the business, dated from `from` (and up
    // to `to`, inclusive, when given), oldest first.
    [[nodiscard]] database::engine::WatchSubscription watchRegisterTransactionRows(
        const QString& businessId, const QString& userId, qint64 from, std::optional<qint64> to, RowsCallback onRows,
        ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchRegisterSalesSummary(
        const QString& businessId, const QString& userId, qint64 from, std::optional<qint64> to,
        SummaryCallback onSummary, ErrorCallback onError = {}) const;
    // For every list of money rows, the sales summary of the same period read once, summed.
    [[nodiscard]] database::engine::WatchSubscription watchRegisterTotals(const QString& businessId,
                                                                          const QString& userId, qint64 from,
                                                                          double openingBalance,
                                                                          std::optional<qint64> to,
                                                                          TotalsCallback onTotals,
                                                                          ErrorCallback onError = {}) const;
    // The same totals read once.
    database::RepositoryResult<RegisterTotals> readRegisterTotals(const QString& businessId, const QString& userId,
                                                                  qint64 from, double openingBalance,
                                                                  std::optional<qint64> to) const;
    // The cash register report's rows, each completed with its calculated closing amount (one
    // read of each query per row, one row after the other).
    database::RepositoryResult<std::vector<CashRegisterReportRow>> withCalculatedClosingAmounts(
        const QString& businessId, const database::engine::QueryResult& reportRows) const;

    // The business's registers opened in [start, end] (newest first), narrowed to one counter,
    // one opening user and open (true) or closed (false) when given, each with its calculated
    // closing amount: one query reads the registers with their opening users' money rows of
    // their own times, summed by the register totals' rule. Again after each change of
    // "cash_register", "cash_counter" or "users".
    using ReportRowsCallback = std::function<void(const std::vector<CashRegisterReportRow>&)>;
    [[nodiscard]] database::engine::WatchSubscription watchCashRegisterReportRows(
        const QString& businessId, const std::optional<QString>& counterId, qint64 end, qint64 start,
        std::optional<bool> open, const std::optional<QString>& userId, ReportRowsCallback onRows,
        ErrorCallback onError = {}) const;
    // The stored register of the id, or nothing.
    [[nodiscard]] database::engine::WatchSubscription watchCashRegisterById(const QString& registerId,
                                                                            RegisterCallback onRegister,
                                                                            ErrorCallback onError = {}) const;
    static RegisterQuery cashRegisterReportQuery(const QString& businessId, const std::optional<QString>& counterId,
                                                 qint64 end, qint64 start, std::optional<bool> open,
                                                 const std::optional<QString>& userId);
    // The registers of the report query's result (one row each, its money rows summed by the query).
    static std::vector<CashRegisterReportRow> cashRegisterReportRowsOf(const database::engine::QueryResult& result);

    static RegisterQuery registerTransactionRowsQuery(const QString& businessId, const QString& userId, qint64 from,
                                                      std::optional<qint64> to);
    static RegisterQuery cashRegisterSalesSummarySql(const QString& businessId, const QString& userId, qint64 from,
                                                     std::optional<qint64> to);
    static std::vector<RegisterTransactionRow> registerTransactionRowsOf(const database::engine::QueryResult& result);
    static RegisterSalesSummary registerSalesSummaryOf(const database::engine::QueryResult& result);

private:
    [[nodiscard]] database::engine::WatchSubscription watchOpenRegister(const RegisterQuery& query,
                                                                        RegisterCallback onRegister,
                                                                        ErrorCallback onError) const;
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace cash
