#include "reports/data/daily_transaction_queries.h"

#include "reports/data/report_rows.h"

#include <QStringList>

namespace reports {

namespace {

struct DailyVoucherKind {
    const char* table;
    const char* date;
    const char* party;  // the party's join, or none
    const char* label;
    const char* amount;
    const char* money;
    const char* joins;  // further inner joins
};

QString dailyVoucherPart(const DailyVoucherKind& k) {
    const QString party = k.party ? QStringLiteral(" INNER JOIN \"parties\" pa ON pa.id = v.%1 AND pa.business_id = "
                                                   "v.business_id")
                                        .arg(QLatin1String(k.party))
                                  : QString();
    return QStringLiteral(
               "SELECT v.id AS id, v.%2 AS date, %3 AS party_name, %4 AS \"transaction\", v.%5 AS amount, "
               "CASE WHEN tt.is_credit = 1 THEN COALESCE(v.%6, 0) ELSE 0 END AS \"In\", "
               "CASE WHEN tt.is_credit = 0 THEN COALESCE(v.%6, 0) ELSE 0 END AS \"Out\" "
               "FROM \"%1\" v INNER JOIN \"transaction\" t ON t.reference_no = v.id "
               "INNER JOIN \"transaction_type\" tt ON tt.id = t.transaction_type_id%7%8 "
               "WHERE v.business_id = ?3 AND v.%2 BETWEEN ?1 AND ?2")
        .arg(QLatin1String(k.table), QLatin1String(k.date), k.party ? QStringLiteral("pa.name") : QStringLiteral("''"),
             QLatin1String(k.label), QLatin1String(k.amount), QLatin1String(k.money), party,
             k.joins ? QStringLiteral(" ") + QLatin1String(k.joins) : QString());
}

}  // namespace

ReportQuery dailyTransactionQuery(qint64 end, qint64 start, const QString& businessId) {
    static const DailyVoucherKind kinds[] = {
        {"sales", "invoice_date", "customer_id", "'Sales'", "total_invoice_amount", "total_paid", nullptr},
        {"sale_returns", "return_date", "customer_id", "'Sales Return'", "total_amount", "total_paid", nullptr},
        {"purchases", "bill_date", "supplier_id", "'Purchase'", "total_bill", "total_paid", nullptr},
        {"purchase_returns", "return_date", "supplier_id", "'Purchase Return'", "total_amount", "total_paid", nullptr},
        {"expenses", "date", nullptr, "'Expense (' || et.name || ')'", "amount", "amount",
         "INNER JOIN \"expense_types\" et ON et.id = v.expense_type_id"},
        {"others_income", "date", nullptr, "'Other Income (' || ot.name || ')'", "amount", "amount",
         "INNER JOIN \"others_income_types\" ot ON ot.id = v.others_income_type_id"},
        {"party_receive_payments", "invoice_date", "party_id",
         "CASE WHEN v.payment_type = 1 THEN 'Party Due Receive' ELSE 'Party Payment' END", "amount", "amount", nullptr},
        {"transaction_cash_in", "date", nullptr, "'Cash In'", "amount", "amount", nullptr},
        {"transaction_cash_out", "date", nullptr, "'Cash Out'", "amount", "amount", nullptr},
    };
    QStringList parts;
    for (const DailyVoucherKind& k : kinds) parts << dailyVoucherPart(k);
    // Both pay modes are joined: a transfer's amount is on both sides.
    parts << QStringLiteral(
        "SELECT c.id, c.date, '', f.name || ' to ' || tp.name, c.amount, c.amount, c.amount "
        "FROM \"contra\" c INNER JOIN \"mst_tbl_payment_mode\" f ON f.id = c.from_payment_mode_id "
        "INNER JOIN \"mst_tbl_payment_mode\" tp ON tp.id = c.to_payment_mode_id "
        "WHERE c.business_id = ?3 AND c.date BETWEEN ?1 AND ?2");
    return ReportQuery{QStringLiteral("SELECT * FROM (%1) ORDER BY date ASC, id ASC")
                           .arg(parts.join(QStringLiteral(" UNION ALL "))),
                       {start, end, businessId},
                       {}};
}

DailyTransactionRow readDailyTransactionRow(const ResultRow& row) {
    static const auto read =
        columnsReader<DailyTransactionRow>("id", "date", "transaction", "party_name", "amount", "In", "Out");
    return read(row);
}

database::engine::WatchSubscription watchDailyTransactionRows(ReportRepository& reports, qint64 end, qint64 start,
                                                              const QString& businessId,
                                                              ReportRepository::RowsCallback<DailyTransactionRow> onRows,
                                                              ReportRepository::ErrorCallback onError) {
    return reports.watchRows<DailyTransactionRow>(dailyTransactionQuery(end, start, businessId),
                                                  &readDailyTransactionRow, std::move(onRows), std::move(onError));
}

}  // namespace reports
