#include "reports/data/user_wise_transaction_queries.h"

#include "reports/data/report_rows.h"

namespace reports {

namespace {

// The nine kinds, each with its voucher table, the voucher's party column (none for the owner's
// cash, expenses and other income), whether a missing party leaves the row out, its document
// number column and its amount (over the money row "t" and the voucher "%1").
struct UserWiseKind {
    const char* keys;     // the content keys it lists
    const char* voucher;  // its table
    const char* alias;
    const char* party;    // the voucher's party column, or none
    bool partyRequired;
    const char* docNo;  // or none
    const char* total;  // over "t" and the voucher's alias %1
    bool hasBalance;
};
constexpr UserWiseKind kUserWiseKinds[] = {
    {"'sale'", "sales", "vs", "customer_id", true, "invoice_no", "IFNULL(t.total_amount, 0)", true},
    {"'sale_return'", "sale_returns", "vsr", "customer_id", false, "return_no", "IFNULL(t.total_amount, 0)", true},
    {"'purchase'", "purchases", "vp", "supplier_id", true, "bill_no", "IFNULL(t.total_amount, 0)", true},
    {"'purchase_return'", "purchase_returns", "vpr", "supplier_id", true, "return_no",
     "IFNULL(t.total_amount, 0) + IFNULL(t.purchase_return_additional_charges, 0)", true},
    {"'cash_in'", "transaction_cash_in", "vci", nullptr, false, nullptr, "%1.amount", false},
    {"'cash_out'", "transaction_cash_out", "vco", nullptr, false, nullptr, "%1.amount", false},
    {"'expense'", "expenses", "ve", nullptr, false, nullptr, "%1.amount", false},
    {"'other_income'", "others_income", "voi", nullptr, false, nullptr, "%1.amount", false},
    {"'party_payment', 'payment_received'", "party_receive_payments", "vpp", "party_id", false, "invoice_no",
     "%1.amount", false},
};

}  // namespace

ReportQuery userWiseTransactionQuery(qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
                                     const std::optional<QString>& userId, const QString& businessId) {
    // One pass over the period's money rows in date order (the date index gives the order), each
    // finding its own voucher by id: its kind chooses the one table it reads. A sale, a sale
    // return and a purchase keep their charges in total_amount already; a purchase return does not.
    static const QString sql = [] {
        QStringList joins, ids, parties, docNos, totals, balances, required;
        for (const UserWiseKind& k : kUserWiseKinds) {
            const QString a = QLatin1String(k.alias);
            joins << QStringLiteral("LEFT JOIN %1 %2 ON tt.content_key IN (%3) AND %2.id = t.reference_no")
                         .arg(QLatin1String(k.voucher), a, QLatin1String(k.keys));
            ids << QStringLiteral("%1.id").arg(a);
            if (k.party) parties << QStringLiteral("%1.%2").arg(a, QLatin1String(k.party));
            const QString when = QStringLiteral("WHEN %1.id IS NOT NULL THEN ").arg(a);
            docNos << when + (k.docNo ? QStringLiteral("%1.%2").arg(a, QLatin1String(k.docNo)) : QStringLiteral("''"));
            const QString total = QString::fromLatin1(k.total).replace(QStringLiteral("%1"), a);
            totals << when + total;
            if (k.hasBalance) balances << when + QStringLiteral("(%1) - IFNULL(t.cash, 0)").arg(total);
            if (k.partyRequired) required << QStringLiteral("%1.id IS NULL").arg(a);
        }
        return QStringLiteral(
                   "SELECT t.reference_no AS id, t.transaction_date AS transaction_date, tt.content_key AS "
                   "transaction_type_key, tt.name AS transaction_type, %1 AS party_name, CASE %2 END AS doc_no, "
                   "CASE %3 END AS total_amount, "
                   "CASE %4 END AS balance, t.created_by AS created_by "
                   "FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id %5 "
                   "LEFT JOIN parties p ON p.id = COALESCE(%6) "
                   "WHERE t.transaction_date >= ?1 AND t.transaction_date <= ?2 AND +t.business_id = ?3 "
                   "AND (?4 IS NULL OR t.created_by = ?4) AND (?5 IS NULL OR tt.content_key = ?5) "
                   "AND COALESCE(%7) IS NOT NULL AND (p.id IS NOT NULL OR (%8)) "
                   "ORDER BY t.transaction_date ASC")
            .arg(QStringLiteral("IFNULL(p.name, '')"), docNos.join(QLatin1Char(' ')), totals.join(QLatin1Char(' ')),
                 balances.join(QLatin1Char(' ')), joins.join(QLatin1Char(' ')), parties.join(QStringLiteral(", ")),
                 ids.join(QStringLiteral(", ")), required.join(QStringLiteral(" AND ")));
    }();
    const QVariant user = userId ? QVariant(*userId) : QVariant(QMetaType(QMetaType::QString));
    const QVariant type = typeKey ? QVariant(*typeKey) : QVariant(QMetaType(QMetaType::QString));
    return ReportQuery{sql, {fromMs, toMs, businessId, user, type}, {}};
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
