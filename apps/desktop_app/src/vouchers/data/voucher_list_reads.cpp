/*
 * Builds the WHERE parts of a voucher list as text with markers, keeping the values apart in
 * params. Each marked condition is added together with its value, so the two stay in step; the
 * kind's condition carries no marker and binds nothing.
 */
#include "vouchers/data/voucher_list_reads.h"

namespace vouchers {

void addVoucherListConditions(QStringList& where, QVariantList& params, const QString& dateColumn,
                              const QString& partyColumn, const VoucherListFilter& filter) {
    if (filter.from) {
        where << dateColumn + QStringLiteral(" >= ?");
        params << *filter.from;
    }
    if (filter.to) {
        where << dateColumn + QStringLiteral(" <= ?");
        params << *filter.to;
    }
    if (!filter.kindCondition.isEmpty()) where << filter.kindCondition;
    if (filter.partyId) {
        where << partyColumn + QStringLiteral(" = ?");
        params << *filter.partyId;
    }
    if (filter.payModeKey) {
        where << QStringLiteral("\"mst_tbl_payment_mode\".\"content_key\" = ?");
        params << *filter.payModeKey;
    }
}

QString returnKindCondition(const QString& table, bool due, bool cash) {
    // Due is tested first and wins when both flags are set. A return of 800 with 300 paid meets
    // either condition.
    if (due) return QStringLiteral("\"%1\".\"total_paid\" < \"%1\".\"total_amount\"").arg(table);
    if (cash) return QStringLiteral("\"%1\".\"total_paid\" > 0").arg(table);
    return QString();
}

void addVoucherListSearch(QString& where, QVariantList& params, const QString& search, const QString& nameColumn,
                          const QString& phoneColumn, const QString& numberColumn) {
    if (search.isEmpty()) return;
    where += QStringLiteral(" AND (lower_contains(%1, ?2) OR lower_contains(%2, ?2) OR lower_contains(%3, ?2))")
                 .arg(nameColumn, phoneColumn, numberColumn);
    // Must become the second value, since ?2 names it by position: params holds exactly one before
    // this call.
    params << search;
}

}  // namespace vouchers
