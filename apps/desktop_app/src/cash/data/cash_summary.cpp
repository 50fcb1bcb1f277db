/*
 * Builds one aggregate query over a business's vouchers and transfers, and turns its first row
 * into a summary. The tables of sums, kinds and columns below drive the generated SQL, while a
 * second table ties result names to struct members, so a name has to agree in both. Placeholders
 * are positional: each helper that writes a "?" appends its value at the same moment, and the
 * pieces must therefore be built in the order in which they stand in the finished text.
 */
#include "cash/data/cash_summary.h"

#include <QStringList>

#include <stdexcept>

namespace cash {
namespace {

// One voucher sum: the kinds it covers and the expression summed over their rows.
struct VoucherSum {
    // Serves as the alias in the voucher query and again as the name selected from v, so it must
    // be a plain SQL identifier.
    const char* column;
    QStringList kinds;
    QString expression;
};

// The summed columns of one (type, pay mode) group of the grouped read below.
QString amount(const char* column) { return QStringLiteral("g.\"%1\"").arg(QLatin1String(column)); }
// Takes the advance out of the cash amount so that it can be reported in a sum of its own: a sale
// with cash 100 and advance_receive 30 gives 70 here and 30 in total_advance_receive.
QString difference(const char* a, const char* b) { return amount(a) + QStringLiteral(" - ") + amount(b); }
// Every column a sum reads, summed per transaction type and pay mode first.
const QStringList& groupedColumns() {
    // Must hold each column named by an expression in voucherSums(), since those expressions read
    // from the grouped subquery g and can see nothing else of the voucher row.
    static const QStringList columns = {"cash",       "advance_pay", "advance_receive", "payable",
                                        "receivable", "expenses",    "others_income",   "total_amount"};
    return columns;
}

const std::vector<VoucherSum>& voucherSums() {
    // A kind may feed several sums: "sale" counts towards its cash, its due and the received
    // advance. The kinds are bound anew for each sum, so these 17 entries take 19 placeholders.
    static const std::vector<VoucherSum> sums = {
        {"total_purchase_in_cash", {"purchase"}, difference("cash", "advance_pay")},
        {"total_purchase_in_due", {"purchase"}, amount("payable")},
        {"total_purchase_return_in_cash", {"purchase_return"}, difference("cash", "advance_receive")},
        {"total_purchase_return_in_due", {"purchase_return"}, amount("receivable")},
        {"total_sale_in_cash", {"sale"}, difference("cash", "advance_receive")},
        {"total_sale_in_due", {"sale"}, amount("receivable")},
        {"total_sale_return_in_cash", {"sale_return"}, difference("cash", "advance_pay")},
        {"total_sale_return_in_due", {"sale_return"}, amount("payable")},
        {"total_advance_pay", {"purchase", "sale_return"}, amount("advance_pay")},
        {"total_advance_receive", {"sale", "purchase_return"}, amount("advance_receive")},
        {"total_expense", {"expense"}, amount("expenses")},
        {"total_other_income", {"other_income"}, amount("others_income")},
        {"total_owner_cash_in", {"cash_in"}, amount("cash")},
        {"total_owner_cash_out", {"cash_out"}, amount("cash")},
        {"total_party_payment", {"party_payment"}, amount("cash")},
        {"total_payment_receive", {"payment_received"}, amount("cash")},
        {"accounts_opening", {"bank_opening"}, amount("total_amount")},
    };
    return sums;
}

// The union of the kinds in voucherSums(). The grouped read drops other kinds before the sums see
// them, so a kind added there but not here would add nothing to its sum, without an error.
const QStringList& summedKinds() {
    static const QStringList kinds = {"sale",     "purchase",      "sale_return",      "purchase_return",
                                      "expense",  "other_income",  "cash_in",          "cash_out",
                                      "party_payment", "payment_received", "bank_opening"};
    return kinds;
}

// Appends the values and answers their placeholders.
QString bind(QVariantList& params, const QStringList& values) {
    QStringList marks;
    for (const QString& value : values) {
        params << value;
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}

// Expects sql to end inside a WHERE clause, because it continues with AND. Call it only once the
// values of all earlier placeholders are in params. With from later than to, no row matches.
void addBounds(QString& sql, QVariantList& params, const QString& column, std::optional<qint64> from,
               std::optional<qint64> to) {
    if (from) {
        sql += QStringLiteral(" AND %1 >= ?").arg(column);
        params << *from;
    }
    if (to) {
        sql += QStringLiteral(" AND %1 <= ?").arg(column);
        params << *to;
    }
}

// The sum of the transfers whose `side` pay mode has the kind; no kind matches no row.
QString transfers(QVariantList& params, const QString& businessId, const char* side, const std::optional<QString>& kind,
                  std::optional<qint64> from, std::optional<qint64> to) {
    QString sql = QStringLiteral(
                      "SELECT COALESCE(SUM(c.\"amount\"), 0) AS amount FROM \"contra\" c "
                      "INNER JOIN \"mst_tbl_payment_mode\" pm ON pm.\"id\" = c.\"%1\" "
                      "WHERE pm.\"content_key\" = ? AND c.\"business_id\" = ?")
                      .arg(QLatin1String(side));
    // Without a kind a null is bound, and an SQL comparison with NULL is not true for any row. The
    // sum over no rows is NULL, which COALESCE turns into 0, so the query still yields its one
    // row.
    params << (kind ? QVariant(*kind) : QVariant(QMetaType(QMetaType::QString))) << businessId;
    addBounds(sql, params, QStringLiteral("c.\"date\""), from, to);
    return sql;
}

}  // namespace

const std::vector<CashSummaryColumn>& cashSummaryColumns() {
    using S = CashInHandSummary;
    // Each name must equal an alias in the SELECT that cashFlowSql builds, because the row is read
    // back by name.
    static const std::vector<CashSummaryColumn> columns = {
        {"total_cash_in", &S::totalCashIn},
        {"total_cash_out", &S::totalCashOut},
        {"total_purchase_in_cash", &S::totalPurchaseInCash},
        {"total_purchase_in_due", &S::totalPurchaseInDue},
        {"total_purchase_return_in_cash", &S::totalPurchaseReturnInCash},
        {"total_purchase_return_in_due", &S::totalPurchaseReturnInDue},
        {"total_sale_in_cash", &S::totalSaleInCash},
        {"total_sale_in_due", &S::totalSaleInDue},
        {"total_sale_return_in_cash", &S::totalSaleReturnInCash},
        {"total_sale_return_in_due", &S::totalSaleReturnInDue},
        {"total_advance_pay", &S::totalAdvancePay},
        {"total_advance_receive", &S::totalAdvanceReceive},
        {"total_expense", &S::totalExpense},
        {"total_other_income", &S::totalOtherIncome},
        {"total_owner_cash_in", &S::totalOwnerCashIn},
        {"total_owner_cash_out", &S::totalOwnerCashOut},
        {"total_party_payment", &S::totalPartyPayment},
        {"total_payment_receive", &S::totalPaymentReceive},
        {"bank_to_cash", &S::bankToCash},
        {"cash_to_bank", &S::cashToBank},
        {"accounts_opening", &S::accountsOpening},
    };
    return columns;
}

CashSummaryQuery cashFlowSql(const QString& businessId, const std::optional<QString>& kind,
                             std::optional<qint64> from, std::optional<qint64> to) {
    QVariantList params;
    QStringList sums;
    for (const VoucherSum& sum : voucherSums()) {
        // Rows of other kinds give NULL in the CASE, which SUM skips; COALESCE covers the case
        // where no row matches at all. These placeholders stand in the outer SELECT list, ahead of
        // the subquery, so their values are bound first.
        sums << QStringLiteral("COALESCE(SUM(CASE WHEN tt.\"content_key\" IN (%1) THEN %2 END), 0) AS %3")
                    .arg(bind(params, sum.kinds), sum.expression, QLatin1String(sum.column));
    }
    // The rows are summed per type and pay mode first, each (type, pay mode) pair read as one
    // range of the summary index (the IN lists seek it pair by pair, in key order, so the groups
    // need no sorting and a period reads only its own rows).
    QStringList grouped;
    // Nulls become 0 before summing, so a voucher with cash 50 and a null advance still gives 50
    // in a difference instead of NULL.
    for (const QString& column : groupedColumns())
        grouped << QStringLiteral("SUM(COALESCE(t.\"%1\", 0)) AS \"%1\"").arg(column);
    // The second argument puts a literal "%1" back in, to be filled once the business id is bound,
    // since that placeholder comes before the kinds. Without a kind the pay mode subquery lists
    // every mode, yet a voucher whose mode is null or not in that table is still left out.
    QString groups = QStringLiteral(
                         "SELECT t.\"transaction_type_id\" AS type_id, t.\"payment_mode_id\" AS mode_id, %1 "
                         "FROM \"transaction\" t WHERE t.\"business_id\" = ? AND t.\"transaction_type_id\" IN "
                         "(SELECT tt.\"id\" FROM \"transaction_type\" tt WHERE tt.\"content_key\" IN (%2)) "
                         "AND t.\"payment_mode_id\" IN (SELECT pm.\"id\" FROM \"mst_tbl_payment_mode\" pm%3)")
                         .arg(grouped.join(QStringLiteral(", ")), QStringLiteral("%1"),
                              kind ? QStringLiteral(" WHERE pm.\"content_key\" = ?") : QString());
    params << businessId;
    groups = groups.arg(bind(params, summedKinds()));
    if (kind) params << *kind;
    addBounds(groups, params, QStringLiteral("t.\"transaction_date\""), from, to);
    groups += QStringLiteral(" GROUP BY t.\"transaction_type_id\", t.\"payment_mode_id\"");
    const QString vouchers = QStringLiteral(
                                 "SELECT %1 FROM (%2) g "
                                 "INNER JOIN \"transaction_type\" tt ON tt.\"id\" = g.type_id "
                                 "INNER JOIN \"mst_tbl_payment_mode\" pm ON pm.\"id\" = g.mode_id")
                                 .arg(sums.join(QStringLiteral(", ")), groups);
    const QString in = transfers(params, businessId, "to_payment_mode_id", kind, from, to);
    const QString out = transfers(params, businessId, "from_payment_mode_id", kind, from, to);

    QStringList columns;
    for (const VoucherSum& sum : voucherSums()) columns << QStringLiteral("v.%1").arg(QLatin1String(sum.column));
    // The advances taken out of the cash sums are added back here: the sale of 100 above enters
    // total_cash_in as 70 + 30. Due sums stay out of both totals. The three subqueries are
    // aggregates without an outer GROUP BY, so each has exactly one row and their cross join is
    // one row too, even for a business without vouchers.
    const QString sql =
        QStringLiteral(
            "SELECT v.total_owner_cash_in + v.total_sale_in_cash + v.total_purchase_return_in_cash + "
            "v.total_payment_receive + v.total_advance_receive + v.total_other_income + ti.amount + "
            "v.accounts_opening AS total_cash_in, "
            "v.total_owner_cash_out + v.total_purchase_in_cash + v.total_sale_return_in_cash + v.total_expense + "
            "v.total_party_payment + v.total_advance_pay + tout.amount AS total_cash_out, "
            "%1, ti.amount AS bank_to_cash, tout.amount AS cash_to_bank "
            "FROM (%2) v, (%3) ti, (%4) tout")
            .arg(columns.join(QStringLiteral(", ")), vouchers, in, out);
    // With a kind and both bounds there are 42 values: 19 for the sums, 15 for the grouped read
    // and 4 for each transfer query. With neither kind nor bounds there are 35.
    return {sql, params};
}

CashInHandSummary cashInHandSummaryFromRows(const database::engine::QueryResult& rows) {
    CashInHandSummary summary;
    if (rows.isEmpty()) return summary;
    for (const CashSummaryColumn& column : cashSummaryColumns()) {
        const QVariant value = rows.value(0, QString::fromLatin1(column.name));
        bool ok = false;
        const double number = value.toDouble(&ok);
        // An invalid or non-numeric value throws instead of leaving a 0 that would pass for a real
        // amount.
        if (!value.isValid() || !ok)
            throw std::logic_error(std::string("cash summary column is not a number: ") + column.name);
        summary.*column.field = number;
    }
    return summary;
}

}  // namespace cash
