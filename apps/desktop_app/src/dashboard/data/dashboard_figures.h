#pragma once
// The dashboard's standing money figures of one business, all time: what parties owe the shop
// and what it owes them, and the balances of its bank and mobile-banking pay modes. Each is one
// query with every value bound; the dashboard watches them through DashboardFigureRepository.
#include "database/engine/database_client.h"

#include <QJsonObject>
#include <QString>
#include <QVariantList>

namespace dashboard {

struct ReceivablePayable {
    double totalReceivable = 0.0;
    double totalPayable = 0.0;
    friend bool operator==(const ReceivablePayable&, const ReceivablePayable&) = default;
};

struct BankBalanceSummary {
    qint64 bankCount = 0;
    double allBankBalance = 0.0;
    qint64 mobileBankCount = 0;
    double allMobileBankBalance = 0.0;
    // Keys "bankCount", "allBankBalance", "mobileBankCount", "allMobileBankBalance".
    QJsonObject toJson() const;
    friend bool operator==(const BankBalanceSummary&, const BankBalanceSummary&) = default;
};

// One point of the sales and purchases graph: the totals of one bucket and its label.
struct SalesPurchaseGraphPoint {
    double totalSales = 0.0;
    double totalPurchase = 0.0;
    QString transactionDay;
    friend bool operator==(const SalesPurchaseGraphPoint&, const SalesPurchaseGraphPoint&) = default;
};

// One day in milliseconds: the graph's buckets and the expiry window count whole days.
inline constexpr qint64 kDayMs = 86'400'000;

struct DashboardFigureQuery {
    QString sql;
    QVariantList params;
};

// Every party's net balance over all its transactions (a transaction naming the same party as
// customer and supplier counts once), as kept in "party_net_balances"; one row: the sum of the positive balances
// ("total_receivable") and of the negative ones as a positive amount ("total_payable").
DashboardFigureQuery receivablePayableSql(const QString& businessId);
// No row gives zeros; a value that is not a number fails with "Invalid data " and the row.
ReceivablePayable receivablePayableFromRows(const database::engine::QueryResult& rows);

// One row over the bank and mobile-banking pay modes that have a movement or an opening row:
// "total_bank", "total_bank_amount", "total_wallet", "total_wallet_amount". A voucher's paid
// amount goes in or out as its transaction's type says (is_credit); transfers move money from
// one pay mode to another; the opening balance counts by its own transaction's type.
DashboardFigureQuery bankBalanceSummarySql(const QString& businessId);
// No row gives zeros; counts must be integers and amounts numbers, else "Invalid data " and the row.
BankBalanceSummary bankBalanceSummaryFromRows(const database::engine::QueryResult& rows);

}  // namespace dashboard
