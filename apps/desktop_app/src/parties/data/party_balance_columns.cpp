/*
 * Supplies the SQL pieces that attach a party's balance summary to a query, and reads the two sums
 * back from a result row. The aliases given to the columns must stay the same as the labels looked
 * up in the row, because a label that is not found reads 0 and raises no error.
 */
#include "parties/data/party_balance_columns.h"

namespace parties {

namespace {

double realOrZero(const database::ResultRow& row, const QString& label) {
    const database::SqlValue* value = row.find(label);
    if (!value || value->isNull()) return 0;
    if (value->kind() == database::SqlValue::Kind::Integer) return double(value->toInteger());
    if (value->kind() == database::SqlValue::Kind::Real) return value->toReal();
    throw database::RowMappingError(QStringLiteral("\"%1\" is not a number").arg(label));
}

}  // namespace

QString partyBalanceColumns() {
    return QStringLiteral("\"party_balance_summary\".\"net_receivable\" AS net_receivable, "
                          "\"party_balance_summary\".\"net_payable\" AS net_payable");
}

QString partyBalanceJoin() {
    // The outer join keeps a party that has no summary row; its sums come back null and read 0.
    return QStringLiteral("LEFT OUTER JOIN \"party_balance_summary\" ON \"party_balance_summary\".\"party_id\" = "
                          "\"parties\".\"id\"");
}

PartyBalanceSums partyBalanceSumsOf(const database::ResultRow& row) {
    return {realOrZero(row, QStringLiteral("net_receivable")), realOrZero(row, QStringLiteral("net_payable"))};
}

}  // namespace parties
