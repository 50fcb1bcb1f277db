#include "database/engine/party_figures.h"

#include "database/engine/derived_tables.h"

namespace database::engine {

namespace {

// The two parties a money row names, each with the test that it counts: the customer, and the
// supplier when that is another party.
struct PartySide {
    const char* column;
    const char* counts;  // over "%1", the row
};
constexpr PartySide kSides[] = {
    {"customer_id", "%1.\"customer_id\" IS NOT NULL"},
    {"supplier_id", "%1.\"supplier_id\" IS NOT NULL AND (%1.\"customer_id\" IS NULL OR %1.\"customer_id\" <> "
                    "%1.\"supplier_id\")"},
};

QString counts(const PartySide& side, const QString& row) {
    return QString::fromLatin1(side.counts).arg(row) + QStringLiteral(" AND %1.\"business_id\" IS NOT NULL").arg(row);
}

// Every (business, party) share of the money rows `from` yields as t (with the extra test over t).
QString shares(const QString& from, const QString& extra = QString()) {
    QStringList passes;
    for (const PartySide& side : kSides)
        passes << QStringLiteral("SELECT t.\"business_id\" AS business_id, t.\"%1\" AS party_id, %2 AS impact FROM %3 "
                                 "INNER JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" WHERE %4%5")
                      .arg(QLatin1String(side.column), partyBalanceImpactSql(QStringLiteral("t"), QStringLiteral("tt")),
                           from, counts(side, QStringLiteral("t")),
                           extra.isEmpty() ? QString() : QString(extra).arg(QLatin1String(side.column)));
    return passes.join(QStringLiteral(" UNION ALL "));
}

QString summed(const QString& shareRows) {
    return QStringLiteral(
               "INSERT INTO \"party_net_balances\" (business_id, party_id, net_balance, rows) SELECT business_id, "
               "party_id, SUM(impact), COUNT(*) FROM (%1) GROUP BY business_id, party_id")
        .arg(shareRows);
}

// The statements that add (`side` "new") or take away ("old") one money row's shares.
QString rowShares(const char* sideName) {
    const QString s = QString::fromLatin1(sideName);
    const QString impact = partyBalanceImpactSql(s, QStringLiteral("tt"));
    const QString type = QStringLiteral("\"transaction_type\" tt WHERE tt.\"id\" = %1.\"transaction_type_id\"").arg(s);
    QString out;
    for (const PartySide& side : kSides) {
        const QString column = QLatin1String(side.column);
        if (s == QStringLiteral("new")) {
            out += QStringLiteral(
                       "INSERT INTO \"party_net_balances\" (business_id, party_id, net_balance, rows) SELECT "
                       "new.\"business_id\", new.\"%1\", %2, 1 FROM %3 AND %4 ON CONFLICT DO UPDATE SET net_balance = "
                       "net_balance + excluded.net_balance, rows = rows + 1; ")
                       .arg(column, impact, type, counts(side, s));
        } else {
            const QString key =
                QStringLiteral("business_id = old.\"business_id\" AND party_id = old.\"%1\"").arg(column);
            out += QStringLiteral(
                       "UPDATE \"party_net_balances\" SET net_balance = net_balance - (SELECT %1 FROM %2), rows = rows "
                       "- 1 WHERE %3 AND %4 AND EXISTS (SELECT 1 FROM %2); "
                       "DELETE FROM \"party_net_balances\" WHERE %3 AND rows <= 0; ")
                       .arg(impact, type, key, counts(side, s));
        }
    }
    return out;
}

// The parties of one money row on a side.
QString rowKeys(const char* sideName) {
    const QString s = QString::fromLatin1(sideName);
    QStringList keys;
    for (const PartySide& side : kSides)
        keys << QStringLiteral("SELECT %1.\"business_id\" AS business_id, %1.\"%2\" AS party_id WHERE %3")
                    .arg(s, QLatin1String(side.column), counts(side, s));
    return keys.join(QStringLiteral(" UNION "));
}

// The parties of the money rows of one type on a side.
QString typeKeys(const char* sideName) {
    QStringList keys;
    for (const PartySide& side : kSides)
        keys << QStringLiteral("SELECT t.\"business_id\" AS business_id, t.\"%1\" AS party_id FROM \"transaction\" t "
                               "WHERE t.\"transaction_type_id\" = %2.\"id\" AND %3")
                    .arg(QLatin1String(side.column), QLatin1String(sideName), counts(side, QStringLiteral("t")));
    return keys.join(QStringLiteral(" UNION "));
}

EngineTable netBalances() {
    DerivedFigures f;
    f.keyColumns = {QStringLiteral("business_id"), QStringLiteral("party_id")};
    f.createStatements = {QStringLiteral(
        "CREATE TABLE \"party_net_balances\" (business_id TEXT NOT NULL, party_id TEXT NOT NULL, net_balance REAL NOT "
        "NULL, rows INTEGER NOT NULL, PRIMARY KEY (business_id, party_id)) WITHOUT ROWID")};
    // Made again from the keys' rows (after a large apply, a changed type): one pass over the
    // money rows, each tested against the keys.
    f.refresh = QStringLiteral("DELETE FROM \"party_net_balances\" WHERE (business_id, party_id) IN ({keys}); ") +
                summed(shares(QStringLiteral("\"transaction\" t"),
                              QStringLiteral(" AND (t.\"business_id\", t.\"%1\") IN ({keys})"))) +
                QLatin1Char(';');
    f.fill = summed(shares(QStringLiteral("\"transaction\" t")));
    // A money row adds or takes away its own shares; nothing is summed again.
    f.rowRefresh = QString();
    DerivedSource rows{QStringLiteral("transaction"), rowKeys("new"), rowKeys("old"),
                       anyColumnChanged({"business_id", "customer_id", "supplier_id", "transaction_type_id",
                                       "receivable", "advance_pay", "cash", "payment_discount", "payable",
                                       "advance_receive"})};
    rows.newRow = rowShares("new");
    rows.oldRow = rowShares("old");
    // A type that comes, goes or changes its kind makes its rows' parties again (types are few
    // and seldom change).
    f.sources = {std::move(rows), typeKindSource(f, typeKeys("new"), typeKeys("old"))};
    return derivedEngineTable(kPartyNetBalances, std::move(f));
}

}  // namespace

QString partyBalanceImpactSql(const QString& row, const QString& type) {
    return QStringLiteral(
               "(COALESCE(%1.\"receivable\", 0) + COALESCE(%1.\"advance_pay\", 0) "
               "- CASE WHEN %2.\"content_key\" = 'payment_received' THEN COALESCE(%1.\"cash\", 0) + "
               "COALESCE(%1.\"payment_discount\", 0) ELSE 0 END "
               "- (COALESCE(%1.\"payable\", 0) + COALESCE(%1.\"advance_receive\", 0) "
               "- CASE WHEN %2.\"content_key\" = 'party_payment' THEN COALESCE(%1.\"cash\", 0) ELSE 0 END) "
               "+ CASE WHEN %2.\"content_key\" = 'party_payment' THEN COALESCE(%1.\"payment_discount\", 0) ELSE 0 END)")
        .arg(row, type);
}

std::vector<EngineTable> partyFigureTables() { return {netBalances()}; }

}  // namespace database::engine
