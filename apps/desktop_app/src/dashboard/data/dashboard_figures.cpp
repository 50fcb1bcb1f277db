/*
 * Builds the SQL of two dashboard figures, receivable/payable and bank balances, and reads their
 * single result row back into structs. The bank query is assembled from text: bankSources() lists
 * correlated subqueries, one per kind of money movement, and bankBalanceSummarySql() makes each a
 * column of the pay mode row, adds them up and then totals by kind of pay mode. The column aliases
 * in the SQL and the names the readers ask for must stay the same, because a required value that
 * is absent ends in failRow().
 */
#include "dashboard/data/dashboard_figures.h"

#include "database/engine/query_rows.h"
#include "database/schema/labelled_row.h"

#include <QStringList>

namespace dashboard {
namespace {

// The signed paid amount of one voucher source of the pay mode "pm" (?1 the business), summed:
// in when its transaction's type is a credit, out otherwise; NULL when the source has no row.
QString signedSum(const QString& amount, const QString& from) {
    // Two rows of 500 (credit) and 200 (not credit) give 500 - 200 = 300. A NULL amount counts as
    // 0 but still makes the sum non-NULL, and a NULL "is_credit" falls to the ELSE branch and is
    // subtracted.
    return QStringLiteral(
               "(SELECT SUM(CASE WHEN tt.\"is_credit\" = 1 THEN COALESCE(%1, 0) ELSE -COALESCE(%1, 0) END) FROM %2)")
        .arg(amount, from);
}

// A voucher of `table` on the pay mode, with its transaction and that transaction's type.
QString voucherSource(const QString& table, const QString& join) {
    // "pm" is not defined here: it is the pay mode row of the enclosing query, so this text works
    // only inside one that has that alias. The joins are inner, so a voucher without a transaction
    // adds nothing and one with two is counted for both.
    return QStringLiteral(
               "\"%1\" v INNER JOIN \"transaction\" t ON t.\"reference_no\" = v.\"id\" "
               "INNER JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\"%2 "
               "WHERE v.\"payment_mode_id\" = pm.\"id\" AND v.\"business_id\" = ?1")
        .arg(table, join);
}

// The voucher's party must be a party of the voucher's business.
QString partyOf(const char* column) {
    // As an inner join it also drops a voucher whose party column is NULL.
    return QStringLiteral(" INNER JOIN \"parties\" pa ON pa.\"id\" = v.\"%1\" AND pa.\"business_id\" = v.\"business_id\"")
        .arg(QLatin1String(column));
}

// The position in this list only names the column (s0 to s11), so the order is free, but each
// entry must yield NULL when it finds no row. A contra of 100 adds 100 to the receiving pay mode
// and takes 100 from the paying one. The last entry signs the pay mode's own opening balance by
// the transaction that refers to it.
QStringList bankSources() {
    return {
        signedSum(QStringLiteral("v.\"total_paid\""), voucherSource(QStringLiteral("sales"), partyOf("customer_id"))),
        signedSum(QStringLiteral("v.\"total_paid\""),
                  voucherSource(QStringLiteral("sale_returns"), partyOf("customer_id"))),
        signedSum(QStringLiteral("v.\"total_paid\""), voucherSource(QStringLiteral("purchases"), partyOf("supplier_id"))),
        signedSum(QStringLiteral("v.\"total_paid\""),
                  voucherSource(QStringLiteral("purchase_returns"), partyOf("supplier_id"))),
        signedSum(QStringLiteral("v.\"amount\""),
                  voucherSource(QStringLiteral("expenses"),
                                QStringLiteral(" INNER JOIN \"expense_types\" et ON et.\"id\" = v.\"expense_type_id\""))),
        signedSum(QStringLiteral("v.\"amount\""),
                  voucherSource(QStringLiteral("others_income"),
                                QStringLiteral(" INNER JOIN \"others_income_types\" ot "
                                               "ON ot.\"id\" = v.\"others_income_type_id\""))),
        signedSum(QStringLiteral("v.\"amount\""),
                  voucherSource(QStringLiteral("party_receive_payments"), partyOf("party_id"))),
        signedSum(QStringLiteral("v.\"amount\""), voucherSource(QStringLiteral("transaction_cash_in"), QString())),
        signedSum(QStringLiteral("v.\"amount\""), voucherSource(QStringLiteral("transaction_cash_out"), QString())),
        QStringLiteral("(SELECT SUM(COALESCE(c.\"amount\", 0)) FROM \"contra\" c "
                       "WHERE c.\"to_payment_mode_id\" = pm.\"id\" AND +c.\"business_id\" = ?1)"),
        QStringLiteral("(SELECT -SUM(COALESCE(c.\"amount\", 0)) FROM \"contra\" c "
                       "WHERE c.\"from_payment_mode_id\" = pm.\"id\" AND +c.\"business_id\" = ?1)"),
        signedSum(QStringLiteral("pm.\"opening_balance\""),
                  QStringLiteral("\"transaction\" t INNER JOIN \"transaction_type\" tt "
                                 "ON tt.\"id\" = t.\"transaction_type_id\" "
                                 "WHERE t.\"reference_no\" = pm.\"id\" AND +t.\"business_id\" = ?1")),
    };
}

// The readers dereference their optionals right after the check that calls this, so it must never
// return.
[[noreturn]] void failRow(const database::ResultRow& row) {
    const database::LabelledRow r(row, QStringLiteral("Invalid data "));
    r.fail(QStringLiteral("a value is absent"));
}

}  // namespace

QJsonObject BankBalanceSummary::toJson() const {
    return QJsonObject{{"bankCount", double(bankCount)},
                       {"allBankBalance", allBankBalance},
                       {"mobileBankCount", double(mobileBankCount)},
                       {"allMobileBankBalance", allMobileBankBalance}};
}

// Balances of 300, -120 and 50 give a receivable of 350 and a payable of 120; the two are not
// netted against each other. Without parties both sums are NULL and COALESCE turns them into 0.
DashboardFigureQuery receivablePayableSql(const QString& businessId) {
    // Each party's balance is kept as its money rows are written ("party_net_balances").
    const QString sql = QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN net_balance > 0 THEN net_balance END), 0) AS total_receivable, "
        "COALESCE(SUM(CASE WHEN net_balance < 0 THEN -net_balance END), 0) AS total_payable "
        "FROM \"party_net_balances\" WHERE business_id = ?1");
    return {sql, {businessId}};
}

ReceivablePayable receivablePayableFromRows(const database::engine::QueryResult& rows) {
    if (rows.rows.empty()) return {};
    const auto row = database::engine::toResultRows(rows).front();
    const database::LabelledRow r(row, QStringLiteral("Invalid data "));
    const auto receivable = r.number("total_receivable");
    const auto payable = r.number("total_payable");
    if (!receivable || !payable) failRow(row);
    return {*receivable, *payable};
}

DashboardFigureQuery bankBalanceSummarySql(const QString& businessId) {
    const QStringList sources = bankSources();
    QStringList columns, balance, moved;
    for (int i = 0; i < sources.size(); ++i) {
        // The second arg() call scans the text already inserted by the first, so a source must not
        // contain a leftover "%" placeholder.
        columns << QStringLiteral("%1 AS s%2").arg(sources[i]).arg(i);
        balance << QStringLiteral("COALESCE(s%1, 0)").arg(i);
        moved << QStringLiteral("s%1 IS NOT NULL").arg(i);
    }
    // Only the business's own bank and mobile-banking pay modes (and shared ones) take part. A
    // business condition with "+" is checked on the row, so that the pay mode's index is read.
    const QString modes =
        QStringLiteral(
            "SELECT pm.\"content_key\" AS content_key, %1 FROM \"mst_tbl_payment_mode\" pm "
            "WHERE pm.\"content_key\" IN (?2, ?3) AND (pm.\"business_id\" = ?1 OR pm.\"business_id\" IS NULL)")
            .arg(columns.join(QStringLiteral(", ")));
    // Here %n is filled in by Qt and ?n is bound by the database. Each sum needs its own COALESCE,
    // as one NULL would make the whole balance NULL. The WHERE drops pay modes without any
    // movement: with s0 = 500 and s10 = -200 a bank counts with 300, with 100 and -100 it still
    // counts with 0, and with all sums NULL it is not counted.
    const QString sql =
        QStringLiteral(
            // Materialized: each pay mode's sums run once, not once per use.
            "WITH modes AS MATERIALIZED (%2), "
            "balance AS (SELECT content_key, %1 AS \"Balance\" FROM modes WHERE %3) "
            "SELECT COALESCE(SUM(CASE WHEN content_key = ?2 THEN 1 ELSE 0 END), 0) AS total_bank, "
            "COALESCE(SUM(CASE WHEN content_key = ?2 THEN \"Balance\" END), 0) AS total_bank_amount, "
            "COALESCE(SUM(CASE WHEN content_key = ?3 THEN 1 ELSE 0 END), 0) AS total_wallet, "
            "COALESCE(SUM(CASE WHEN content_key = ?3 THEN \"Balance\" END), 0) AS total_wallet_amount, "
            "?2 AS bank_content_key, ?3 AS wallet_content_key FROM balance")
            .arg(balance.join(QStringLiteral(" + ")), modes, moved.join(QStringLiteral(" OR ")));
    // The order is the numbering: ?1 the business, ?2 the bank key, ?3 the mobile-banking key.
    return {sql, {businessId, QStringLiteral("bank"), QStringLiteral("mobile_banking")}};
}

BankBalanceSummary bankBalanceSummaryFromRows(const database::engine::QueryResult& rows) {
    if (rows.rows.empty()) return {};
    const auto row = database::engine::toResultRows(rows).front();
    const database::LabelledRow r(row, QStringLiteral("Invalid data "));
    const auto banks = r.integer("total_bank");
    const auto bankAmount = r.number("total_bank_amount");
    const auto wallets = r.integer("total_wallet");
    const auto walletAmount = r.number("total_wallet_amount");
    if (!banks || !bankAmount || !wallets || !walletAmount) failRow(row);
    // Passed by position, so count and amount must keep the order of the struct's fields.
    return {*banks, *bankAmount, *wallets, *walletAmount};
}

}  // namespace dashboard
