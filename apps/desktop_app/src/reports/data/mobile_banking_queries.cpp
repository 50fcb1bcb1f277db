#include "reports/data/mobile_banking_queries.h"

#include <QStringList>

#include <stdexcept>

namespace reports {

namespace {

struct MobileVoucher {
    const char* alias;
    const char* table;
    const char* payMode;
    const char* invoice;  // an SQL value
    const char* other;    // the other account's name, or none
    const char* where;    // a further condition, or none
};

// The ids of one voucher kind's vouchers paid through mobile banking pay modes (by the kind's pay
// mode index: a few of the period's money rows at most).
QString mobileVoucherIds(const MobileVoucher& v) {
    return QStringLiteral(
               "SELECT x.id FROM \"mst_tbl_payment_mode\" m CROSS JOIN \"%1\" x ON x.%2 = m.id "
               "WHERE m.content_key = 'mobile_banking'%3")
        .arg(QLatin1String(v.table), QLatin1String(v.payMode),
             v.where ? QStringLiteral(" AND ") + QLatin1String(v.where) : QString());
}

// One voucher kind limited to mobile banking pay modes, found by the money row's reference: plain
// joins by id (a subquery on the right of a left join was made a table of every such voucher, with
// an index of its own, on every run). A row of the kind is there only when its pay mode is a mobile
// banking one (and its other account is there); else its values are NULL.
QString mobileJoins(const MobileVoucher& v) {
    const QString a = QLatin1String(v.alias);
    QString sql =
        QStringLiteral(
            "LEFT JOIN \"%1\" %2_x ON %2_x.id = t.reference_no "
            "LEFT JOIN \"mst_tbl_payment_mode\" %2_m ON %2_m.id = %2_x.%3 AND %2_m.content_key = 'mobile_banking'%4")
            .arg(QLatin1String(v.table), a, QLatin1String(v.payMode),
                 v.where ? QStringLiteral(" AND ") +
                               QString::fromLatin1(v.where).replace(QLatin1String("x."), a + QStringLiteral("_x."))
                         : QString());
    if (v.other)
        sql += QStringLiteral(" LEFT JOIN \"mst_tbl_payment_mode\" %1_o ON %1_o.id = %1_x.%2 AND %1_m.id IS NOT NULL")
                   .arg(a, QLatin1String(v.other));
    return sql;
}

// A value of the kind's row when it is there.
QString mobileValue(const MobileVoucher& v, const QString& value) {
    const QString a = QLatin1String(v.alias);
    const QString there =
        v.other ? QStringLiteral("%1_o.id IS NOT NULL").arg(a) : QStringLiteral("%1_m.id IS NOT NULL").arg(a);
    return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(there, value);
}

}  // namespace

ReportQuery mobileBankingSql(qint64 end, qint64 start, const QString& businessId) {
    static const MobileVoucher vouchers[] = {
        {"sa", "sales", "payment_mode_id", "x.invoice_no", nullptr, nullptr},
        {"sr", "sale_returns", "payment_mode_id", "x.return_no", nullptr, nullptr},
        {"pu", "purchases", "payment_mode_id", "x.bill_no", nullptr, nullptr},
        {"pr", "purchase_returns", "payment_mode_id", "x.return_no", nullptr, nullptr},
        {"ex", "expenses", "payment_mode_id", "''", nullptr, nullptr},
        {"oi", "others_income", "payment_mode_id", "''", nullptr, nullptr},
        {"fi", "contra", "to_payment_mode_id", "''", "from_payment_mode_id", nullptr},
        {"fo", "contra", "from_payment_mode_id", "''", "to_payment_mode_id", nullptr},
        {"ar", "party_receive_payments", "payment_mode_id", "x.invoice_no", nullptr, "x.payment_type = 1"},
        {"ap", "party_receive_payments", "payment_mode_id", "x.invoice_no", nullptr, "x.payment_type = 0"},
    };
    QStringList joins, payModes, others, invoices, ids;
    for (const MobileVoucher& v : vouchers) {
        joins << mobileJoins(v);
        ids << mobileVoucherIds(v);
        const QString a = QLatin1String(v.alias);
        payModes << mobileValue(v, a + QStringLiteral("_m.name"));
        others << mobileValue(v, v.other ? a + QStringLiteral("_o.name") : QStringLiteral("''"));
        invoices << mobileValue(v,
                                QString::fromLatin1(v.invoice).replace(QLatin1String("x."), a + QStringLiteral("_x.")));
    }
    const QString sql =
        QStringLiteral(
            "WITH mainTable AS (SELECT pa.name AS party_name, pa.phone AS phone, t.transaction_date AS "
            "transaction_date, "
            "tt.name AS transaction_type, COALESCE(%1) AS fund_trans_name, SUM(t.total_amount) AS total_amount, "
            "COALESCE(%2) AS payment_mode, COALESCE(%3) AS invoice_no "
            "FROM \"transaction\" t INNER JOIN \"transaction_type\" tt ON tt.id = t.transaction_type_id "
            "LEFT JOIN \"parties\" pa ON pa.id = COALESCE(t.customer_id, t.supplier_id) %4 "
            // "+": the business's index would read every money row of the business.
            "WHERE +t.business_id = ?3 AND tt.content_key IN ('purchase', 'purchase_return', 'sale', 'sale_return', "
            "'expense', 'cash_in', 'cash_out', 'party_payment', 'payment_received', 'other_income', "
            "'fund_transfer_cash_out', 'fund_transfer_cash_in', 'fund_transfer') "
            "AND t.transaction_date BETWEEN ?1 AND ?2 "
            // Only the money rows of mobile banking vouchers can have a pay mode: they are found by
            // their vouchers, not by reading every money row of the period.
            "AND t.reference_no IN (%6) "
            "GROUP BY pa.name, tt.name, t.transaction_date, pa.phone, %5) "
            "SELECT * FROM mainTable WHERE payment_mode IS NOT NULL ORDER BY transaction_date ASC")
            .arg(others.join(QStringLiteral(", ")), payModes.join(QStringLiteral(", ")),
                 invoices.join(QStringLiteral(", ")), joins.join(QStringLiteral(" ")),
                 QStringList(payModes + others + invoices).join(QStringLiteral(", ")),
                 ids.join(QStringLiteral(" UNION ALL ")));
    return ReportQuery{sql, {start, end, businessId}, {}};
}

MobileBankingRow readMobileBankingRow(const ResultRow& row) {
    const auto optionalText = [&row](const char* column) -> std::optional<QString> {
        const QVariant v = row.value(QString::fromLatin1(column));
        if (v.isNull()) return std::nullopt;
        return v.toString();
    };
    const QVariant type = row.value(QStringLiteral("transaction_type"));
    const QVariant mode = row.value(QStringLiteral("payment_mode"));
    const QVariant date = row.value(QStringLiteral("transaction_date"));
    const QVariant total = row.value(QStringLiteral("total_amount"));
    bool dateOk = false, totalOk = false;
    const qint64 at = date.toLongLong(&dateOk);
    const double amount = total.toDouble(&totalOk);
    if (type.isNull() || mode.isNull() || date.isNull() || !dateOk || total.isNull() || !totalOk)
        throw std::runtime_error("Invalid data: a mobile banking row without its type, pay mode, date or amount");
    return MobileBankingRow{.transactionDate = at,
                            .partyName = optionalText("party_name"),
                            .transactionType = type.toString(),
                            .paymentMode = mode.toString(),
                            .phone = optionalText("phone"),
                            .invoiceNo = row.text(QStringLiteral("invoice_no")),
                            .fundTransName = optionalText("fund_trans_name"),
                            .totalAmount = amount};
}

database::engine::WatchSubscription watchMobileBankingRows(ReportRepository& reports, qint64 end, qint64 start,
                                                           const QString& businessId,
                                                           ReportRepository::RowsCallback<MobileBankingRow> onRows,
                                                           ReportRepository::ErrorCallback onError) {
    return reports.watchRows<MobileBankingRow>(mobileBankingSql(end, start, businessId), &readMobileBankingRow,
                                               std::move(onRows), std::move(onError));
}

QString mobileBankingTypeText(const MobileBankingRow& row) {
    QString text = row.transactionType + QLatin1Char(' ');
    if (row.fundTransName && !row.fundTransName->isEmpty() && row.transactionType == QStringLiteral("Fund Transfer"))
        text += QStringLiteral("from ") + *row.fundTransName;
    return text;
}

double mobileBankingTotal(const QList<MobileBankingRow>& rows) {
    double total = 0;
    for (const MobileBankingRow& row : rows) total += row.totalAmount;
    return total;
}

}  // namespace reports
