#include "reports/data/user_wise_transaction_queries.h"

#include "reports/data/report_rows.h"

namespace reports {

namespace {

// One part of the union: the voucher table's rows with their money rows of one kind.
QString userWisePart(const QString& voucher, const QString& kindCondition, const QString& partyJoin,
                     const QString& party, const QString& docNo, const QString& total, bool hasBalance) {
    const QString balance = hasBalance ? QStringLiteral("(%1) - IFNULL(t.cash, 0)").arg(total) : QStringLiteral("NULL");
    return QStringLiteral("SELECT v.id AS id, t.transaction_date AS transaction_date, t.k AS transaction_type_key, "
                          "t.tn AS transaction_type, %1 AS party_name, %2 AS doc_no, %3 AS total_amount, "
                          "%4 AS balance, t.created_by AS created_by "
                          "FROM %5 v JOIN money t ON t.reference_no = v.id AND %6 %7")
        .arg(party, docNo, total, balance, voucher, kindCondition, partyJoin);
}

}  // namespace

ReportQuery userWiseTransactionQuery(qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
                                     const std::optional<QString>& userId, const QString& businessId) {
    // The period's money rows with their kind, filtered once for the nine parts. A sale, a sale
    // return and a purchase keep their charges in total_amount already; a purchase return does not.
    static const QString sql = [] {
        QStringList parts{
            userWisePart("sales", "t.k = 'sale'", "JOIN parties p ON p.id = v.customer_id", "p.name", "v.invoice_no",
                         "IFNULL(t.total_amount, 0)", true),
            userWisePart("sale_returns", "t.k = 'sale_return'", "LEFT JOIN parties p ON p.id = v.customer_id",
                         "IFNULL(p.name, '')", "v.return_no",
                         "IFNULL(t.total_amount, 0)", true),
            userWisePart("purchases", "t.k = 'purchase'", "JOIN parties p ON p.id = v.supplier_id", "p.name",
                         "v.bill_no", "IFNULL(t.total_amount, 0)", true),
            userWisePart("purchase_returns", "t.k = 'purchase_return'", "JOIN parties p ON p.id = v.supplier_id",
                         "p.name", "v.return_no",
                         "IFNULL(t.total_amount, 0) + IFNULL(t.purchase_return_additional_charges, 0)", true),
            userWisePart("transaction_cash_in", "t.k = 'cash_in'", "", "''", "''", "v.amount", false),
            userWisePart("transaction_cash_out", "t.k = 'cash_out'", "", "''", "''", "v.amount", false),
            userWisePart("expenses", "t.k = 'expense'", "", "''", "''", "v.amount", false),
            userWisePart("others_income", "t.k = 'other_income'", "", "''", "''", "v.amount", false),
            userWisePart("party_receive_payments", "t.k IN ('party_payment', 'payment_received')",
                         "LEFT JOIN parties p ON p.id = v.party_id", "IFNULL(p.name, '')", "v.invoice_no", "v.amount",
                         false),
        };
        return QStringLiteral("WITH money AS (SELECT t.*, tt.content_key AS k, tt.name AS tn FROM \"transaction\" t "
                              "JOIN transaction_type tt ON tt.id = t.transaction_type_id "
                              "WHERE t.transaction_date >= ? AND t.transaction_date <= ? AND t.business_id = ? "
                              "AND (? IS NULL OR t.created_by = ?) AND (? IS NULL OR tt.content_key = ?)) ") +
               parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY transaction_date ASC");
    }();
    const QVariant user = userId ? QVariant(*userId) : QVariant(QMetaType(QMetaType::QString));
    const QVariant type = typeKey ? QVariant(*typeKey) : QVariant(QMetaType(QMetaType::QString));
    return ReportQuery{sql, {fromMs, toMs, businessId, user, user, type, type}, {}};
}

database::engine::WatchSubscription watchUserWiseTransactionRows(
    ReportRepository& reports, qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
    const std::optional<QString>& userId, const QString& businessId,
    ReportRepository::RowsCallback<UserWiseTransactionRow> onRows, ReportRepository::ErrorCallback onError) {
    return reports.watchRows<UserWiseTransactionRow>(
        userWiseTransactionQuery(toMs, fromMs, typeKey, userId, businessId),
        columnsReader<UserWiseTransactionRow>("id", "transaction_date", "transaction_type_key", "transaction_type",
                                              "party_name", "doc_no", "total_amount", OptionalReal{"balance"}),
        std::move(onRows), std::move(onError));
}

}  // namespace reports
