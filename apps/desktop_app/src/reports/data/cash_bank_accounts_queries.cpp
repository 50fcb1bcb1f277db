/*
 * Works out what each payment mode holds just before a given moment, in one SQL statement, and
 * turns the result into typed rows. Vouchers, transfers and opening balances each become a branch
 * giving the same five columns by position (name, key, id, money in, money out), and an outer
 * query nets them per payment mode. All branches share two parameters, the date as ?1 and the
 * business as ?2. The watch function hands the query and the strict row reader to the repository,
 * and the rows can then be summed to one total.
 */
#include "reports/data/cash_bank_accounts_queries.h"

#include <QStringList>

#include <stdexcept>

namespace reports {

namespace {

// The parts of one voucher table's branch. They are pasted into the SQL as text, not bound, so
// they must be fixed identifiers. The pointers own nothing: their text must outlive the building
// of the branch.
struct BalanceVoucherKind {
    const char* table;
    const char* amount;
    const char* date;
    const char* join;  // the further inner join, or none
};

// The side comes from the type of the voucher's money row, not from its table: 500 under a type
// with is_credit 1 gives i = 500 and o = 0. The inner joins leave out a voucher without a money
// row. A voucher dated exactly ?1 is not counted, and the unary plus on business_id keeps SQLite
// from choosing an index on that column.
QString balanceVoucherBranch(const BalanceVoucherKind& k) {
    return QStringLiteral(
               "SELECT pm.name AS payment_mode, pm.content_key AS content_key, pm.id AS payment_mode_id, "
               "SUM(CASE WHEN tt.is_credit = 1 THEN COALESCE(v.%2, 0) ELSE 0 END) AS i, "
               "SUM(CASE WHEN tt.is_credit = 0 THEN COALESCE(v.%2, 0) ELSE 0 END) AS o "
               // The pay modes lead, so that each one's vouchers are read from the kind's pay mode
               // index (it holds the date, the amount, the party and the business) rather than
               // from the table by the business's index.
               "FROM \"mst_tbl_payment_mode\" pm CROSS JOIN \"%1\" v ON v.payment_mode_id = pm.id "
               "INNER JOIN \"transaction\" t ON t.reference_no = v.id "
               "INNER JOIN \"transaction_type\" tt ON tt.id = t.transaction_type_id%4 "
               "WHERE v.%3 < ?1 AND +v.business_id = ?2 GROUP BY pm.name, pm.id, pm.content_key")
        .arg(QLatin1String(k.table), QLatin1String(k.amount), QLatin1String(k.date),
             k.join ? QStringLiteral(" ") + QLatin1String(k.join) : QString());
}

// Being an inner join, it also filters: a voucher with no party, or with a party of another
// business, drops out of the balance.
QString balancePartyJoin(const char* column) {
    return QStringLiteral("INNER JOIN \"parties\" pa ON pa.id = v.%1 AND pa.business_id = v.business_id")
        .arg(QLatin1String(column));
}

}  // namespace

ReportQuery paymentModeBalancesSql(qint64 balanceDateMs, const QString& businessId) {
    const QString customer = balancePartyJoin("customer_id");
    const QString supplier = balancePartyJoin("supplier_id");
    const QString party = balancePartyJoin("party_id");
    // These arrays hold the bytes the table below points into, so they must live until the loop
    // over it has ended; constData() of a temporary would dangle.
    const QByteArray c = customer.toUtf8(), s = supplier.toUtf8(), p = party.toUtf8();
    const BalanceVoucherKind kinds[] = {
        {"sales", "total_paid", "invoice_date", c.constData()},
        {"sale_returns", "total_paid", "return_date", c.constData()},
        {"purchases", "total_paid", "bill_date", s.constData()},
        {"purchase_returns", "total_paid", "return_date", s.constData()},
        {"expenses", "amount", "date", "INNER JOIN \"expense_types\" et ON et.id = v.expense_type_id"},
        {"others_income", "amount", "date", "INNER JOIN \"others_income_types\" ot ON ot.id = v.others_income_type_id"},
        {"party_receive_payments", "amount", "invoice_date", p.constData()},
        {"transaction_cash_in", "amount", "date", nullptr},
        {"transaction_cash_out", "amount", "date", nullptr},
    };
    QStringList branches;
    for (const BalanceVoucherKind& k : kinds) branches << balanceVoucherBranch(k);
    // A transfer's side is fixed by its column, with no transaction type read: 200 moved from A to
    // B adds 200 to B's money in here and 200 to A's money out in the next branch, leaving the
    // overall total unchanged.
    branches << QStringLiteral(
        "SELECT pm.name, pm.content_key, pm.id, SUM(c.amount), 0 FROM \"contra\" c "
        "INNER JOIN \"mst_tbl_payment_mode\" pm ON pm.id = c.to_payment_mode_id "
        "WHERE c.date < ?1 AND c.business_id = ?2 GROUP BY pm.name, pm.id, pm.content_key");
    branches << QStringLiteral(
        "SELECT pm.name, pm.content_key, pm.id, 0, SUM(c.amount) FROM \"contra\" c "
        "INNER JOIN \"mst_tbl_payment_mode\" pm ON pm.id = c.from_payment_mode_id "
        "WHERE c.date < ?1 AND c.business_id = ?2 GROUP BY pm.name, pm.id, pm.content_key");
    // The opening balance counts on the side of its own money row's type, whatever its date.
    branches << QStringLiteral(
        "SELECT pm.name, pm.content_key, pm.id, "
        "SUM(CASE WHEN tt.is_credit = 1 THEN COALESCE(pm.opening_balance, 0) ELSE 0 END), "
        "SUM(CASE WHEN tt.is_credit = 0 THEN COALESCE(pm.opening_balance, 0) ELSE 0 END) "
        "FROM \"mst_tbl_payment_mode\" pm INNER JOIN \"transaction\" t ON t.reference_no = pm.id "
        "INNER JOIN \"transaction_type\" tt ON tt.id = t.transaction_type_id WHERE +t.business_id = ?2 "
        "GROUP BY pm.name, pm.id, pm.content_key");
    // UNION ALL matters: if two branches both give 300 in for one payment mode, a plain UNION
    // would merge them and lose 300. The first branch names the columns the outer query reads. A
    // payment mode found in no branch gets no row.
    return ReportQuery{
        QStringLiteral("WITH balance AS (%1) SELECT payment_mode_id, payment_mode, content_key, "
                       "SUM(i) - SUM(o) AS \"Balance\" FROM balance GROUP BY payment_mode, payment_mode_id, content_key "
                       "ORDER BY payment_mode, payment_mode_id, content_key")
            .arg(branches.join(QStringLiteral(" UNION ALL "))),
        {balanceDateMs, businessId},
        {}};
}

// Accepts a row only with a text id and name, a key that is text or null, and a numeric balance;
// anything else throws with the row's values in the message.
CashAndBankAccountsRow readCashAndBankAccountsRow(const ResultRow& row) {
    const QVariant id = row.value(QStringLiteral("payment_mode_id"));
    const QVariant name = row.value(QStringLiteral("payment_mode"));
    const QVariant key = row.value(QStringLiteral("content_key"));
    const QVariant balance = row.value(QStringLiteral("Balance"));
    const auto isText = [](const QVariant& v) { return v.typeId() == QMetaType::QString && !v.isNull(); };
    bool number = false;
    const double amount = balance.isNull() ? 0.0 : balance.toDouble(&number);
    if (!isText(id) || !isText(name) || !(key.isNull() || isText(key)) || !number)
        throw std::runtime_error(QStringLiteral("Invalid data: {payment_mode_id: %1, payment_mode: %2, content_key: %3, "
                                                "Balance: %4}")
                                     .arg(id.toString(), name.toString(), key.toString(), balance.toString())
                                     .toStdString());
    return CashAndBankAccountsRow{.paymentModeId = id.toString(),
                                  .paymentMode = name.toString(),
                                  .contentKey = key.isNull() ? std::nullopt : std::optional<QString>(key.toString()),
                                  .balance = amount};
}

database::engine::WatchSubscription watchCashAndBankAccountsRows(
    ReportRepository& reports, qint64 balanceDateMs, const QString& businessId,
    ReportRepository::RowsCallback<CashAndBankAccountsRow> onRows, ReportRepository::ErrorCallback onError) {
    return reports.watchRows<CashAndBankAccountsRow>(paymentModeBalancesSql(balanceDateMs, businessId),
                                                     &readCashAndBankAccountsRow, std::move(onRows),
                                                     std::move(onError));
}

// Overdrawn payment modes lower the total: 500 and -120 give 380. An empty list gives 0.
double cashAndBankAccountsTotal(const QList<CashAndBankAccountsRow>& rows) {
    double total = 0;
    for (const CashAndBankAccountsRow& row : rows) total += row.balance;
    return total;
}

}  // namespace reports
