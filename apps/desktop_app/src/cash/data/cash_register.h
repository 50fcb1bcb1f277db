#pragma once
// Cash counters (tills) and cash registers (one user's stint at a counter), as the screens see
// them, and the register's totals: computed from the opening user's money rows since the opening,
// never stored.
#include "database/engine/sqlite_connection.h"
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace cash {

// A counter with whether a register is open on it and who opened it.
struct CashCounterStatus {
    QString id{};
    std::optional<qint64> counterNo{};
    std::optional<qint64> deletedAt{};
    QString businessId{};
    database::RecordStamp stamp{};
    bool hasOpenRegister = false;
    std::optional<QString> currentUserName{};
    friend bool operator==(const CashCounterStatus&, const CashCounterStatus&) = default;
};

database::CashCounterTableData toCashCounterData(const CashCounterStatus& counter);
// Every column present but id, which stays absent so that a new UUID is made.
database::CashCounterTableCompanion toCashCounterCompanion(const CashCounterStatus& counter);

struct CashRegister {
    QString id{};
    QString cashCounterId{};
    std::optional<double> openingBalance{};
    std::optional<double> closingBalance{};
    std::optional<qint64> openAt{};
    std::optional<qint64> closeAt{};
    std::optional<bool> status{};  // true: open
    std::optional<QString> openingNote{};
    std::optional<QString> closingNote{};
    std::optional<qint64> deletedAt{};
    QString businessId{};
    database::RecordStamp stamp{};
    friend bool operator==(const CashRegister&, const CashRegister&) = default;
};

CashRegister cashRegisterFromData(const database::CashRegisterTableData& row);
database::CashRegisterTableData toCashRegisterData(const CashRegister& reg);
// Id absent; every other column present, a null field written as NULL.
database::CashRegisterTableCompanion toCashRegisterCompanion(const CashRegister& reg);

// One money row of the register's period.
struct RegisterTransactionRow {
    QString id{};
    QString transactionTypeContentKey{};
    double cash = 0.0;
    double advancePay = 0.0;
    double advanceReceive = 0.0;
    QString paymentModeName{};
    QString paymentModeContentKey{};
    std::optional<double> saleTotalPaid{};
    std::optional<double> saleTotalInvoiceAmount{};
    friend bool operator==(const RegisterTransactionRow&, const RegisterTransactionRow&) = default;
};

struct RegisterSalesSummary {
    qint64 totalOrders = 0;
    double totalSales = 0.0;
    double totalDiscount = 0.0;
    double totalNetSales = 0.0;
    friend bool operator==(const RegisterSalesSummary&, const RegisterSalesSummary&) = default;
};

struct PaymentMethodTotal {
    QString name{};
    double amount = 0.0;
    friend bool operator==(const PaymentMethodTotal&, const PaymentMethodTotal&) = default;
};

struct RegisterTotals {
    std::vector<PaymentMethodTotal> paymentMethodTotals{};
    double changeReturned = 0.0;
    double salesReturnTotal = 0.0;
    double cashInTotal = 0.0;
    double cashOutTotal = 0.0;
    double netPaymentTotal = 0.0;
    double openingBalance = 0.0;
    double calculatedClosingAmount = 0.0;
    qint64 totalOrders = 0;
    double totalSales = 0.0;
    double totalDiscount = 0.0;
    double totalNetSales = 0.0;
    friend bool operator==(const RegisterTotals&, const RegisterTotals&) = default;
};

// Opens the print of the day closing report of a register just closed, with the totals of its
// closing moment.
using DayClosingPrint = std::function<void(const CashCounterStatus& counter, const CashRegister& closed,
                                           const RegisterTotals& totals)>;

// The summing rule: money per pay mode of sales and payments received (first appearance first),
// change given on overpaid cash sales, sale returns, owner's cash in and out, and the closing
// amount = cash inflow + opening balance - cash outflow.
RegisterTotals sumCashTotalsByType(const std::vector<RegisterTransactionRow>& rows, const RegisterSalesSummary& summary,
                                   double openingBalance);

// One row of the cash register report.
struct CashRegisterReportRow {
    QString id{};
    QString cashCounterId{};
    std::optional<qint64> counterNo{};
    QString openingUserId{};
    QString openingUserName{};
    std::optional<QString> closingUserId{};
    std::optional<QString> closingUserName{};
    qint64 openAt = 0;
    std::optional<qint64> closeAt{};
    double openingBalance = 0.0;
    double closingBalance = 0.0;
    bool isOpen = false;
    std::optional<QString> openingNote{};
    std::optional<QString> closingNote{};
    double calculatedClosingAmount = 0.0;
    friend bool operator==(const CashRegisterReportRow&, const CashRegisterReportRow&) = default;
};

// Reads row `row` of the report query by column name (id, cash_counter_id, counter_no,
// opening_user_id, opening_user_name, closing_user_id, closing_user_name, open_at, close_at,
// opening_balance, closing_balance, status, opening_note, closing_note).
CashRegisterReportRow cashRegisterReportRowFromRow(const database::engine::QueryResult& result, int row);

}  // namespace cash
