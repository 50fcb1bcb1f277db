#pragma once
// "user_wise_transaction_report": the vouchers and money movements the users of the business
// recorded in a period, per user (the creator of the money row) and kind.
#include "database/engine/paged_query.h"
#include "reports/data/report_repository.h"

#include <functional>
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

// The totals under the list and in the PDF: the number of rows, the amount of each kind with a
// card, the paid and due parts of the rows with a balance, the grand total and the net amount
// (money in kinds less money out kinds).
struct UserWiseTotals {
    int transactions = 0;
    double sales = 0;
    double purchase = 0;
    double salesReturn = 0;
    double purchaseReturn = 0;
    double cashIn = 0;
    double cashOut = 0;
    double paid = 0;  // total minus balance over the rows with a balance
    double due = 0;   // the positive balances
    double grandTotal = 0;
    double net = 0;   // money in kinds minus money out kinds
    bool operator==(const UserWiseTotals&) const = default;
};

// One row per money row of a sale, sale return, purchase, purchase return, owner's cash in and
// out, expense, other income or party payment (made or received) of the business dated from
// fromMs to toMs (both included), narrowed to the money row's creator and to one kind ("sale",
// "purchase", ...) when given; by date. A sale, purchase or purchase return without its party
// row is left out. Rows of one date keep the money rows' order in the file. It answers once per
// subscription.
ReportQuery userWiseTransactionQuery(qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
                                     const std::optional<QString>& userId, const QString& businessId);
// The same rows in pages (a year holds 100,000 of them), and as the pages' count one row of their
// totals (the number of rows first), summed in one aggregate.
database::engine::PagedQuerySpec userWiseTransactionPages(qint64 toMs, qint64 fromMs,
                                                          const std::optional<QString>& typeKey,
                                                          const std::optional<QString>& userId,
                                                          const QString& businessId);
QList<UserWiseTransactionRow> userWiseTransactionRowsOf(const database::engine::QueryResult& page);
UserWiseTotals userWiseTotalsOf(const database::engine::QueryResult& totals);
[[nodiscard]] database::engine::WatchSubscription watchUserWiseTransactionRows(
    ReportRepository& reports, qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
    const std::optional<QString>& userId, const QString& businessId,
    ReportRepository::RowsCallback<UserWiseTransactionRow> onRows, ReportRepository::ErrorCallback onError = {});
// The first `limit` rows, and the totals of every row, each read once.
[[nodiscard]] database::engine::WatchSubscription watchUserWiseTransactionFirstRows(
    ReportRepository& reports, qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
    const std::optional<QString>& userId, const QString& businessId, int limit,
    ReportRepository::RowsCallback<UserWiseTransactionRow> onRows, ReportRepository::ErrorCallback onError = {});
[[nodiscard]] database::engine::WatchSubscription readUserWiseTransactionTotals(
    ReportRepository& reports, qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
    const std::optional<QString>& userId, const QString& businessId,
    std::function<void(const UserWiseTotals&)> onTotals, ReportRepository::ErrorCallback onError = {});

}  // namespace reports
