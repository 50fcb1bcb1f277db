#pragma once
// "cash_bank_accounts": every pay mode's balance before a moment: money in minus money out over
// the vouchers, transfers and owner's cash dated before it, plus its counted opening balance.
#include "reports/data/report_repository.h"

#include <optional>

namespace reports {

struct CashAndBankAccountsRow {
    QString paymentModeId;
    QString paymentMode;
    std::optional<QString> contentKey;
    double balance = 0;
    bool operator==(const CashAndBankAccountsRow&) const = default;
};
// A row of another shape: std::runtime_error "Invalid data: " and the row.
CashAndBankAccountsRow readCashAndBankAccountsRow(const ResultRow& row);

// Strictly before `balanceDateMs`, for the business; one row per pay mode with a contributing
// movement or a counted opening balance, by name. It answers once per subscription.
ReportQuery paymentModeBalancesSql(qint64 balanceDateMs, const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription watchCashAndBankAccountsRows(
    ReportRepository& reports, qint64 balanceDateMs, const QString& businessId,
    ReportRepository::RowsCallback<CashAndBankAccountsRow> onRows, ReportRepository::ErrorCallback onError = {});

double cashAndBankAccountsTotal(const QList<CashAndBankAccountsRow>& rows);

}  // namespace reports
