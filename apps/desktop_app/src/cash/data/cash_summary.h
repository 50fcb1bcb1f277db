#pragma once
// Where the money is: the 21 sums of one pay-mode kind ("cash", "bank", "mobile_banking") or of
// all pay modes together, over all time or a period, plus the transfers into and out of the kind.
// One aggregate query; the cash in hand, cash flow and dashboard figures all read it.
#include "database/engine/database_client.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace cash {

struct CashInHandSummary {
    double totalCashIn = 0.0;
    double totalCashOut = 0.0;
    double totalPurchaseInCash = 0.0;
    double totalPurchaseInDue = 0.0;
    double totalPurchaseReturnInCash = 0.0;
    double totalPurchaseReturnInDue = 0.0;
    double totalSaleInCash = 0.0;
    double totalSaleInDue = 0.0;
    double totalSaleReturnInCash = 0.0;
    double totalSaleReturnInDue = 0.0;
    double totalAdvancePay = 0.0;
    double totalAdvanceReceive = 0.0;
    double totalExpense = 0.0;
    double totalOtherIncome = 0.0;
    double totalOwnerCashIn = 0.0;
    double totalOwnerCashOut = 0.0;
    double totalPartyPayment = 0.0;
    double totalPaymentReceive = 0.0;
    // Transfers into the kind (their To pay mode has it).
    double bankToCash = 0.0;
    // Transfers out of the kind (their From pay mode has it).
    double cashToBank = 0.0;
    double accountsOpening = 0.0;

    double balance() const { return totalCashIn - totalCashOut; }
    friend bool operator==(const CashInHandSummary&, const CashInHandSummary&) = default;
};

// The 21 result columns, in field order, with the member each fills.
struct CashSummaryColumn {
    const char* name;
    double CashInHandSummary::*field;
};
const std::vector<CashSummaryColumn>& cashSummaryColumns();

struct CashSummaryQuery {
    QString sql;
    QVariantList params;
};

// The query of one business: with a kind, the vouchers and transfers of that pay-mode kind; with
// none, the vouchers of every pay mode and no transfers (they are neither in nor out of the whole).
// Bounds are milliseconds, both inclusive; an absent bound is left out. Every value is bound.
CashSummaryQuery cashFlowSql(const QString& businessId, const std::optional<QString>& kind,
                             std::optional<qint64> from, std::optional<qint64> to);

// The first row of a result, each column read by name; the empty summary for no row.
CashInHandSummary cashInHandSummaryFromRows(const database::engine::QueryResult& rows);

}  // namespace cash
