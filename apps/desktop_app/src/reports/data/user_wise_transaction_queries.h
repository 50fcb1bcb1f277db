#pragma once
// "user_wise_transaction_report": the vouchers and money movements the users of the business
// recorded in a period, per user (the creator of the money row) and kind.
#include "reports/data/report_repository.h"

#include <optional>

namespace reports {

struct UserWiseTransactionRow {
    QString id;
    qint64 transactionDate = 0;
    QString transactionTypeKey;
    QString transactionType;
    QString partyName;
    QString docNo;
    double totalAmount = 0;
    std::optional<double> balance;  // none for the kinds without a due part
    bool operator==(const UserWiseTransactionRow&) const = default;
};

// One row per money row of a sale, sale return, purchase, purchase return, owner's cash in and
// out, expense, other income or party payment (made or received) of the business dated from
// fromMs to toMs (both included), narrowed to the money row's creator and to one kind ("sale",
// "purchase", ...) when given; by date. A sale, purchase or purchase return without its party
// row is left out. It answers once per subscription.
ReportQuery userWiseTransactionQuery(qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
                                     const std::optional<QString>& userId, const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription watchUserWiseTransactionRows(
    ReportRepository& reports, qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
    const std::optional<QString>& userId, const QString& businessId,
    ReportRepository::RowsCallback<UserWiseTransactionRow> onRows, ReportRepository::ErrorCallback onError = {});

}  // namespace reports
