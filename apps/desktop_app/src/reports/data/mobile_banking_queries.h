#pragma once
// "mobile_banking": every money row of a period that went through a pay mode keyed
// "mobile_banking": vouchers, payments and fund transfers into or out of such an account.
#include "reports/data/report_repository.h"

#include <optional>

namespace reports {

struct MobileBankingRow {
    qint64 transactionDate = 0;
    std::optional<QString> partyName;
    QString transactionType;
    QString paymentMode;
    std::optional<QString> phone;
    QString invoiceNo;
    std::optional<QString> fundTransName;
    double totalAmount = 0;
    bool operator==(const MobileBankingRow&) const = default;
};
// A row of another shape: std::runtime_error.
MobileBankingRow readMobileBankingRow(const ResultRow& row);

// The business's money rows of [start, end] (both included) whose voucher used a mobile banking
// pay mode, grouped by party, type, moment, phone, pay mode, other account and invoice number; by
// date. It answers once per subscription.
ReportQuery mobileBankingSql(qint64 end, qint64 start, const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription watchMobileBankingRows(
    ReportRepository& reports, qint64 end, qint64 start, const QString& businessId,
    ReportRepository::RowsCallback<MobileBankingRow> onRows, ReportRepository::ErrorCallback onError = {});

// The type name, a blank, and for a "Fund Transfer" with another account "from " and its name.
QString mobileBankingTypeText(const MobileBankingRow& row);
double mobileBankingTotal(const QList<MobileBankingRow>& rows);

}  // namespace reports
