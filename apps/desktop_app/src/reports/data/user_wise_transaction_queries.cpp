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

// One pass over the period's money rows in date order (the date index gives the order), each
// finding its own voucher by id: its kind chooses the one table it reads. A sale, a sale return and
// a purchase keep their charges in total_amount already; a purchase return does not.
const QString& userWiseSelectSql() {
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
                   "AND COALESCE(%7) IS NOT NULL AND (p.id IS NOT NULL OR (%8))")
            .arg(QStringLiteral("IFNULL(p.name, '')"), docNos.join(QLatin1Char(' ')), totals.join(QLatin1Char(' ')),
                 balances.join(QLatin1Char(' ')), joins.join(QLatin1Char(' ')), parties.join(QStringLiteral(", ")),
                 ids.join(QStringLiteral(", ")), required.join(QStringLiteral(" AND ")));
    }();
    return sql;
}

// A total order: the date, then the money row's place in the file.
const QString& userWiseRowsSql() {
    static const QString sql = userWiseSelectSql() + QStringLiteral(" ORDER BY t.transaction_date ASC, t.rowid ASC");
    return sql;
}

// The totals of the rows: the amounts of each kind (the net amount is made of them), the paid part
// and the due of the rows with a balance, the grand total. Each kind walks its own money rows of the
// period in the type index (by type, then date, with every column of them read here) and finds its
// voucher, and its party only where a missing one leaves the row out: the same rows as the list's.
const QString& userWiseTotalsSql() {
    static const QString sql = [] {
        QStringList parts;
        for (const UserWiseKind& k : kUserWiseKinds) {
            const QString total = QString::fromLatin1(k.total).replace(QStringLiteral("%1"), QStringLiteral("v"));
            parts << QStringLiteral(
                         "SELECT tt.content_key AS transaction_type_key, %1 AS total_amount, %2 AS balance "
                         "FROM transaction_type tt CROSS JOIN \"transaction\" t INDEXED BY \"transaction__transaction_type\" "
                         "ON t.transaction_type_id = tt.id CROSS JOIN %3 v ON v.id = t.reference_no%4 "
                         "WHERE tt.content_key IN (%5) AND t.transaction_date >= ?1 AND t.transaction_date <= ?2 "
                         "AND +t.business_id = ?3 AND (?4 IS NULL OR t.created_by = ?4) "
                         "AND (?5 IS NULL OR tt.content_key = ?5)")
                         .arg(total,
                              k.hasBalance ? QStringLiteral("(%1) - IFNULL(t.cash, 0)").arg(total) : QStringLiteral("NULL"),
                              QLatin1String(k.voucher),
                              k.partyRequired
                                  ? QStringLiteral(" CROSS JOIN parties p ON p.id = v.%1").arg(QLatin1String(k.party))
                                  : QString(),
                              QLatin1String(k.keys));
        }
        QString sums = QStringLiteral("SELECT COUNT(*) AS row_count");
        for (const char* key : {"sale", "purchase", "sale_return", "purchase_return", "cash_in", "cash_out",
                                "payment_received", "party_payment", "expense", "other_income"})
            sums += QStringLiteral(", TOTAL(CASE WHEN transaction_type_key = '%1' THEN total_amount END) AS %1")
                        .arg(QLatin1String(key));
        return sums + QStringLiteral(
                          ", TOTAL(total_amount - balance) AS paid, TOTAL(CASE WHEN balance > 0 THEN balance END) AS due,"
                          " TOTAL(total_amount) AS grand_total FROM (") +
               parts.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(')');
    }();
    return sql;
}

QVariantList userWiseParams(qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
                            const std::optional<QString>& userId, const QString& businessId) {
    const QVariant user = userId ? QVariant(*userId) : QVariant(QMetaType(QMetaType::QString));
    const QVariant type = typeKey ? QVariant(*typeKey) : QVariant(QMetaType(QMetaType::QString));
    return {fromMs, toMs, businessId, user, type};
}

UserWiseTransactionRow userWiseRowOf(const ResultRow& row) {
    static const auto read =
        columnsReader<UserWiseTransactionRow>("id", "transaction_date", "transaction_type_key", "transaction_type",
                                              "party_name", "doc_no", "total_amount", OptionalReal{"balance"});
    return read(row);
}

}  // namespace

ReportQuery userWiseTransactionQuery(qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
                                     const std::optional<QString>& userId, const QString& businessId) {
    return ReportQuery{userWiseRowsSql(), userWiseParams(toMs, fromMs, typeKey, userId, businessId), {}};
}

database::engine::PagedQuerySpec userWiseTransactionPages(qint64 toMs, qint64 fromMs,
                                                          const std::optional<QString>& typeKey,
                                                          const std::optional<QString>& userId,
                                                          const QString& businessId) {
    return {userWiseTotalsSql(), userWiseRowsSql(), userWiseParams(toMs, fromMs, typeKey, userId, businessId)};
}

QList<UserWiseTransactionRow> userWiseTransactionRowsOf(const database::engine::QueryResult& page) {
    return rowsOf<UserWiseTransactionRow>(page, userWiseRowOf);
}

UserWiseTotals userWiseTotalsOf(const database::engine::QueryResult& result) {
    if (result.rows.empty()) return {};
    const ResultRow row(result, 0);
    const auto sum = [&row](const char* column) { return row.real(QLatin1String(column)); };
    UserWiseTotals t;
    t.transactions = int(row.integer(QStringLiteral("row_count")));
    t.sales = sum("sale");
    t.purchase = sum("purchase");
    t.salesReturn = sum("sale_return");
    t.purchaseReturn = sum("purchase_return");
    t.cashIn = sum("cash_in");
    t.cashOut = sum("cash_out");
    t.paid = sum("paid");
    t.due = sum("due");
    t.grandTotal = sum("grand_total");
    t.net = t.sales + t.purchaseReturn + sum("payment_received") + t.cashIn + sum("other_income") - t.purchase -
            sum("party_payment") - t.salesReturn - sum("expense") - t.cashOut;
    return t;
}

database::engine::WatchSubscription watchUserWiseTransactionRows(
    ReportRepository& reports, qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
    const std::optional<QString>& userId, const QString& businessId,
    ReportRepository::RowsCallback<UserWiseTransactionRow> onRows, ReportRepository::ErrorCallback onError) {
    return reports.watchRows<UserWiseTransactionRow>(userWiseTransactionQuery(toMs, fromMs, typeKey, userId, businessId),
                                                     userWiseRowOf, std::move(onRows), std::move(onError));
}

database::engine::WatchSubscription watchUserWiseTransactionFirstRows(
    ReportRepository& reports, qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
    const std::optional<QString>& userId, const QString& businessId, int limit,
    ReportRepository::RowsCallback<UserWiseTransactionRow> onRows, ReportRepository::ErrorCallback onError) {
    // Read once, as the whole report was: no commit re-runs it.
    const database::engine::PagedQuerySpec pages = userWiseTransactionPages(toMs, fromMs, typeKey, userId, businessId);
    return reports.database().readMapped<QList<UserWiseTransactionRow>>(
        pages.rowsSql + QStringLiteral(" LIMIT ?6"), pages.params + QVariantList{limit}, userWiseTransactionRowsOf,
        std::move(onRows), std::move(onError));
}

database::engine::WatchSubscription readUserWiseTransactionTotals(
    ReportRepository& reports, qint64 toMs, qint64 fromMs, const std::optional<QString>& typeKey,
    const std::optional<QString>& userId, const QString& businessId,
    std::function<void(const UserWiseTotals&)> onTotals, ReportRepository::ErrorCallback onError) {
    const database::engine::PagedQuerySpec pages = userWiseTransactionPages(toMs, fromMs, typeKey, userId, businessId);
    return reports.database().readMapped<UserWiseTotals>(pages.countSql, pages.params, userWiseTotalsOf,
                                                         std::move(onTotals), std::move(onError));
}

}  // namespace reports
