/*
 * Builds the SQL for four derived tables over the money rows ("transaction"), their stock rows
 * ("transaction_detail") and their types: figures per party and day, totals per party, batched
 * sale lines per party and day, and a batch's latest purchase price. Small helpers write the
 * fragments (who counts, which day, what a row adds), and the table builders join them into a
 * `DerivedFigures` for `derivedEngineTable`. The first three tables add a written row's figures
 * with sign 1 and take them away with sign -1, so the add, take-away and full-sum texts have to
 * agree; prices are searched again instead. `splitPartyDays` divides a period into whole days and
 * two ends.
 */
#include "database/engine/party_report_figures.h"

#include "database/engine/derived_tables.h"

namespace database::engine {

// Named, not anonymous: the engine is built as one unit, beside the other figures' helpers.
namespace party_day_sql {

// The kinds whose stock rows are counted. The two returns are here for `rows` and `lines` alone:
// `lineFigures` gives their quantities and values as 0.
const QString kFourLineKinds = QStringLiteral("'purchase', 'purchase_return', 'sale', 'sale_return'");
const QString kSixPartyKinds =
    QStringLiteral("'sale', 'sale_return', 'payment_received', 'purchase', 'purchase_return', 'party_payment'");
// The two openings feed the `op_` columns and not the six kinds' columns, so an opening's
// receivable is not counted in both `receivable` and `op_receivable`. Constants of one file are
// initialised in order, so this has to stay below `kSixPartyKinds`.
const QString kEightKinds = kSixPartyKinds + QStringLiteral(", 'customer_opening', 'supplier_opening'");

// The two parties a money row names, each with the test (over "%1", the row) that it counts: the
// customer, and the supplier when that is another party.
struct Side {
    const char* column;
    const char* counts;
};
// `IS NOT` compares NULLs as plain values: a row with supplier S and no customer counts for S,
// where `<>` would give NULL and drop it. A row naming P as both customer and supplier passes the
// first test and fails the second, so P gets its figures once.
constexpr Side kSides[] = {
    {"customer_id", "%1.\"customer_id\" IS NOT NULL"},
    {"supplier_id", "%1.\"supplier_id\" IS NOT NULL AND %1.\"supplier_id\" IS NOT %1.\"customer_id\""},
};

QString counts(const Side& side, const QString& row) { return QString::fromLatin1(side.counts).arg(row); }
QString partyOf(const Side& side, const QString& row) {
    return QStringLiteral("%1.\"%2\"").arg(row, QLatin1String(side.column));
}

// The order is a contract: `lineFigures` and `moneyFigures` return their expressions in it, and
// the inserts match them to `columnList()` by position. `rows` has to stay first and the balance
// columns have to start at `kFirstBalanceColumn`, because the totals per party are cut out of this
// list by index. A new column needs an expression at the same place in `moneyFigures`;
// `lineFigures` pads its tail with zeros.
const char* const kFigureColumns[] = {"rows",         "lines",          "sale_qty",         "sale_value",
                                      "purchase_qty", "purchase_value", "payable",          "receivable",
                                      "advance_pay",  "advance_receive", "payment_received", "party_payment",
                                      "op_payable",   "op_receivable"};

// A stock row of a batch, over "%1": valued at the batch's purchase price where it has one.
QString batched(const QString& line) {
    // COALESCE makes a missing batch number the same as an empty one and keeps the test at true or
    // false. `lineFigures` negates it, and NOT over a NULL would be NULL, which would lose the
    // value of a line without a batch.
    return QStringLiteral("%1.\"product_id\" IS NOT NULL AND COALESCE(%1.\"batch_no\", '') <> ''").arg(line);
}

// The figures of one stock row `l` of a money row whose kind is `k`, in kFigureColumns' order.
QStringList lineFigures(const QString& l, const QString& k) {
    const QString qty = QStringLiteral("COALESCE(%1.\"quantity\", 0)").arg(l);
    const QString value = QStringLiteral("COALESCE(%1.\"quantity\" * %1.\"unit_price\", 0)").arg(l);
    QStringList out{QStringLiteral("1"), QStringLiteral("1"),
                    QStringLiteral("CASE WHEN %1 = 'sale' THEN %2 ELSE 0 END").arg(k, qty),
                    QStringLiteral("CASE WHEN %1 = 'sale' AND NOT (%2) THEN %3 ELSE 0 END").arg(k, batched(l), value),
                    QStringLiteral("CASE WHEN %1 = 'purchase' THEN %2 ELSE 0 END").arg(k, qty),
                    QStringLiteral("CASE WHEN %1 = 'purchase' THEN %2 ELSE 0 END").arg(k, value)};
    while (out.size() < int(std::size(kFigureColumns))) out << QStringLiteral("0");
    return out;
}

// The figures of one money row `t` whose kind is `k`, in kFigureColumns' order.
QStringList moneyFigures(const QString& t, const QString& k) {
    // The kind is tested inside the expression and not in WHERE, since one select serves all eight
    // kinds and an opening still has to yield its row with 0 here.
    auto ofSix = [&](const char* column) {
        return QStringLiteral("CASE WHEN %1 IN (%2) THEN COALESCE(%3.\"%4\", 0) ELSE 0 END")
            .arg(k, kSixPartyKinds, t, QLatin1String(column));
    };
    // A payment settles its cash and the discount given with it: cash 90 and discount 10 count as
    // 100. A NULL in one of them counts as 0 and does not void the other.
    auto payment = [&](const char* kind) {
        return QStringLiteral("CASE WHEN %1 = '%2' THEN COALESCE(%3.\"cash\", 0) + COALESCE(%3.\"payment_discount\", 0) "
                              "ELSE 0 END")
            .arg(k, QLatin1String(kind), t);
    };
    // The five zeros after `rows` belong to the stock rows, which bring them in through
    // `lineFigures`. An opening's two sides cross by party: a customer's advance_receive and a
    // supplier's payable both land in `op_payable`, a customer's receivable and a supplier's
    // advance_pay both in `op_receivable`.
    return {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("0"), ofSix("payable"), ofSix("receivable"), ofSix("advance_pay"), ofSix("advance_receive"),
            payment("payment_received"), payment("party_payment"),
            QStringLiteral("CASE WHEN %1 = 'supplier_opening' THEN COALESCE(%2.\"payable\", 0) WHEN %1 = "
                           "'customer_opening' THEN COALESCE(%2.\"advance_receive\", 0) ELSE 0 END")
                .arg(k, t),
            QStringLiteral("CASE WHEN %1 = 'customer_opening' THEN COALESCE(%2.\"receivable\", 0) WHEN %1 = "
                           "'supplier_opening' THEN COALESCE(%2.\"advance_pay\", 0) ELSE 0 END")
                .arg(k, t)};
}

// Each figure as `sign` times itself, or times its sum.
QString listed(const QStringList& figures, const QString& sign, bool summed) {
    QStringList out;
    // The summed form is for selects that join a money row to its stock rows and group them; the
    // plain form is for selects that yield one row per side.
    for (const QString& f : figures)
        out << (summed ? QStringLiteral("%1 * SUM(%2)") : QStringLiteral("%1 * (%2)")).arg(sign, f);
    return out.join(QStringLiteral(", "));
}

// Each figure under its column's name.
QString aliased(const QStringList& figures) {
    QStringList out;
    for (int i = 0; i < figures.size(); ++i) out << QStringLiteral("%1 AS %2").arg(figures[i], QLatin1String(kFigureColumns[i]));
    return out.join(QStringLiteral(", "));
}

QString columnList() {
    QStringList out;
    for (const char* c : kFigureColumns) out << QLatin1String(c);
    return out.join(QStringLiteral(", "));
}

QString addedUp(const char* key) {
    // The new row's figures arrive as `excluded`, so a take-away is the same upsert with negative
    // numbers: a kept sale_qty of 5 and an incoming -2 leave 3. The select before this clause has
    // to end in a WHERE or GROUP BY, as these do, because SQLite could otherwise read ON as a join
    // condition.
    QStringList out;
    for (const char* c : kFigureColumns) out << QStringLiteral("%1 = %1 + excluded.%1").arg(QLatin1String(c));
    return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2; ").arg(QLatin1String(key), out.join(QStringLiteral(", ")));
}

// ---- party_day_figures ----

// The keys (day, party_id) of a money row `row`.
QString moneyKeys(const QString& row) {
    // A select without FROM yields one row when its WHERE holds and none otherwise, so a money row
    // gives up to two keys. The kind is not tested: a key too many costs a look-up and changes no
    // figure.
    QStringList keys;
    for (const Side& side : kSides)
        keys << QStringLiteral("SELECT %1 AS day, %2 AS party_id WHERE %3")
                    .arg(partyFigureDay(row), partyOf(side, row), counts(side, row));
    return keys.join(QStringLiteral(" UNION "));
}

// The keys of the money rows `t` that `where` picks.
QString keysOfMoneyRows(const QString& where) {
    QStringList keys;
    for (const Side& side : kSides)
        keys << QStringLiteral("SELECT %1 AS day, %2 AS party_id FROM \"transaction\" t WHERE %3 AND %4")
                    .arg(partyFigureDay(QStringLiteral("t")), partyOf(side, QStringLiteral("t")), where,
                         counts(side, QStringLiteral("t")));
    return keys.join(QStringLiteral(" UNION "));
}

// The keys of a stock row `line`: its money row's.
QString lineKeys(const QString& line) {
    // The day and the parties are those of the money row as it stands in the table. When that row
    // is absent there are no keys, which agrees with `lineShares`, which then yields nothing
    // either.
    return keysOfMoneyRows(QStringLiteral("t.\"id\" = %1.\"transaction_id\"").arg(line));
}

// The keys of the money rows of a type `type`.
QString typeKeys(const QString& type) {
    return keysOfMoneyRows(QStringLiteral("t.\"transaction_type_id\" = %1.\"id\"").arg(type));
}

// The stock rows as a source: a row that comes, goes or changes what it counts.
DerivedSource stockRowSource() {
    // Shared by the day figures and the batch sales; each sets its own `newRow` and `oldRow` on
    // the copy it gets. The columns are those that `lineFigures`, `batchFigures` and `batched`
    // read, plus the link to the money row. A figure that reads another column needs it listed
    // here, or an update of that column alone would leave the tables stale.
    return {QStringLiteral("transaction_detail"), lineKeys(QStringLiteral("new")), lineKeys(QStringLiteral("old")),
            anyColumnChanged({"transaction_id", "product_id", "batch_no", "quantity", "unit_price"})};
}

// Adds (sign "1") or takes away ("-1") a money row's own figures and those of its stock rows.
QString moneyRowShares(const QString& row, const QString& sign) {
    // The money row brings the stock rows it has at that moment, as a changed date, party or type
    // moves them too. Stock rows written before their money row add nothing by themselves
    // (`lineShares` finds no "transaction" row) and are counted here when it comes; those written
    // after it are counted by `lineShares`. Either way a stock row is counted once for each party.
    QStringList parts;
    for (const Side& side : kSides) {
        parts << QStringLiteral("SELECT %1, %2, %3 FROM \"transaction_type\" tt WHERE tt.\"id\" = %4.\"transaction_type_id\" "
                                "AND tt.\"content_key\" IN (%5) AND %6")
                     .arg(partyFigureDay(row), partyOf(side, row),
                          listed(moneyFigures(row, QStringLiteral("tt.\"content_key\"")), sign, false), row, kEightKinds,
                          counts(side, row));
        // GROUP BY is needed although one type is matched: without it the aggregate would yield a
        // row even for a money row with no stock rows, and its SUMs would be NULL in NOT NULL
        // columns. With it, no stock rows means no row.
        parts << QStringLiteral("SELECT %1, %2, %3 FROM \"transaction_type\" tt JOIN \"transaction_detail\" td ON "
                                "td.\"transaction_id\" = %4.\"id\" WHERE tt.\"id\" = %4.\"transaction_type_id\" AND "
                                "tt.\"content_key\" IN (%5) AND %6 GROUP BY tt.\"id\"")
                     .arg(partyFigureDay(row), partyOf(side, row),
                          listed(lineFigures(QStringLiteral("td"), QStringLiteral("tt.\"content_key\"")), sign, true), row,
                          kFourLineKinds, counts(side, row));
    }
    return QStringLiteral("INSERT INTO \"party_day_figures\" (day, party_id, %1) ").arg(columnList()) +
           parts.join(QStringLiteral(" UNION ALL ")) + addedUp("day, party_id");
}

// Adds or takes away one stock row's figures.
QString lineShares(const QString& line, const QString& sign) {
    // The money row's own `rows` share is left alone here. A sale with three lines thus holds 4 in
    // `rows` and 3 in `lines` for its customer, and deleting one line leaves 3 and 2.
    QStringList parts;
    for (const Side& side : kSides)
        parts << QStringLiteral("SELECT %1, %2, %3 FROM \"transaction\" t JOIN \"transaction_type\" tt ON tt.\"id\" = "
                                "t.\"transaction_type_id\" WHERE t.\"id\" = %4.\"transaction_id\" AND tt.\"content_key\" IN "
                                "(%5) AND %6")
                     .arg(partyFigureDay(QStringLiteral("t")), partyOf(side, QStringLiteral("t")),
                          listed(lineFigures(line, QStringLiteral("tt.\"content_key\"")), sign, false), line,
                          kFourLineKinds, counts(side, QStringLiteral("t")));
    return QStringLiteral("INSERT INTO \"party_day_figures\" (day, party_id, %1) ").arg(columnList()) +
           parts.join(QStringLiteral(" UNION ALL ")) + addedUp("day, party_id");
}

// Emptiness is judged by the count and not by the figures: a day may rightly hold amounts that
// come to 0, and REAL sums may keep a tiny rest after a take-away. This has to run after the
// take-away, which is what brings `rows` down to 0.
QString dropEmpty(const QString& table, const QString& keys) {
    return QStringLiteral("DELETE FROM \"%1\" WHERE rows <= 0 AND (day, party_id) IN (%2); ").arg(table, keys);
}

// The money rows "t" with their type "tt": every one, or (`keyed`) those of the keys "{keys}"
// (day, party_id), each key's found through the party's index.
QString moneyRowsOf(const Side& side, bool keyed) {
    const QString type = QStringLiteral(" JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\"");
    if (!keyed) return QStringLiteral("FROM \"transaction\" t") + type;
    // In SQLite, CROSS JOIN fixes the order of the loops, so the few keys lead and the money rows
    // are looked up for each. DISTINCT matters for the result as well: a key listed twice would
    // join its money rows twice and double their sums. The day is compared through the same
    // `partyFigureDay` text that made the key.
    return QStringLiteral("FROM (SELECT DISTINCT day, party_id FROM ({keys})) k CROSS JOIN \"transaction\" t ON %1 = "
                          "k.party_id AND %2 = k.day")
               .arg(partyOf(side, QStringLiteral("t")), partyFigureDay(QStringLiteral("t"))) +
           type;
}

// Every figure of the money rows and their stock rows (only the keys' with `keyed`), summed per
// day and party into the table.
QString dayFiguresSummed(bool keyed) {
    // Up to two kinds of select for each side are stacked and then summed by key. They are joined
    // by UNION ALL because two stock rows with the same product figures are both real; UNION would
    // merge them into one. The insert has no conflict clause, so the keys it writes must be absent
    // from the table beforehand.
    QStringList parts;
    for (const Side& side : kSides) {
        const QString party = partyOf(side, QStringLiteral("t"));
        const QString from = moneyRowsOf(side, keyed);
        parts << QStringLiteral("SELECT %1 AS day, %2 AS party_id, %3 %4 WHERE tt.\"content_key\" IN (%5) AND %6")
                     .arg(partyFigureDay(QStringLiteral("t")), party,
                          aliased(moneyFigures(QStringLiteral("t"), QStringLiteral("tt.\"content_key\""))), from,
                          kEightKinds, counts(side, QStringLiteral("t")));
        parts << QStringLiteral("SELECT %1 AS day, %2 AS party_id, %3 %4 JOIN \"transaction_detail\" td ON "
                                "td.\"transaction_id\" = t.\"id\" WHERE tt.\"content_key\" IN (%5) AND %6")
                     .arg(partyFigureDay(QStringLiteral("t")), party,
                          aliased(lineFigures(QStringLiteral("td"), QStringLiteral("tt.\"content_key\""))), from,
                          kFourLineKinds, counts(side, QStringLiteral("t")));
    }
    QStringList sums;
    for (const char* c : kFigureColumns) sums << QStringLiteral("SUM(%1)").arg(QLatin1String(c));
    return QStringLiteral("INSERT INTO \"party_day_figures\" (day, party_id, %1) SELECT day, party_id, %2 FROM (%3) "
                          "GROUP BY day, party_id;")
        .arg(columnList(), sums.join(QStringLiteral(", ")), parts.join(QStringLiteral(" UNION ALL ")));
}

// ---- party_balance_totals (made with party_day_figures) ----

// The money figures' columns: "rows" and the balance columns of kFigureColumns.
constexpr int kFirstBalanceColumn = 6;

QStringList balanceFigures(const QString& t, const QString& k) {
    // Takes the first expression and those from index 6 on, nine in all, in step with the nine
    // names of `balanceColumns()`. Changing one of the two without the other would put amounts
    // under the wrong names.
    QStringList all = moneyFigures(t, k);
    return QStringList{all.front()} + all.mid(kFirstBalanceColumn);
}
QStringList balanceColumns() {
    QStringList out{QStringLiteral("rows")};
    for (int i = kFirstBalanceColumn; i < int(std::size(kFigureColumns)); ++i) out << QLatin1String(kFigureColumns[i]);
    return out;
}

// Adds or takes away a money row's share of its parties' totals.
QString totalShares(const QString& row, const QString& sign) {
    // `rows` counts money rows alone here, unlike in the day figures: a sale with three lines adds
    // 1. Stock rows carry zeros in the balance columns, so the totals depend on the money rows
    // only.
    QStringList parts, set;
    for (const Side& side : kSides)
        parts << QStringLiteral("SELECT %1, %2 FROM \"transaction_type\" tt WHERE tt.\"id\" = %3.\"transaction_type_id\" AND "
                                "tt.\"content_key\" IN (%4) AND %5")
                     .arg(partyOf(side, row), listed(balanceFigures(row, QStringLiteral("tt.\"content_key\"")), sign, false),
                          row, kEightKinds, counts(side, row));
    for (const QString& c : balanceColumns()) set << QStringLiteral("%1 = %1 + excluded.%1").arg(c);
    return QStringLiteral("INSERT INTO \"party_balance_totals\" (party_id, %1) ").arg(balanceColumns().join(QStringLiteral(", "))) +
           parts.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(" ON CONFLICT (party_id) DO UPDATE SET %1; ").arg(set.join(QStringLiteral(", ")));
}

QString moneyParties(const QString& row) {
    QStringList keys;
    for (const Side& side : kSides)
        keys << QStringLiteral("SELECT %1 WHERE %2").arg(partyOf(side, row), counts(side, row));
    return keys.join(QStringLiteral(" UNION "));
}

// Every party's totals (only the keys' parties with `keyed`), from all its money rows.
QString totalsSummed(bool keyed) {
    QStringList parts;
    for (const Side& side : kSides) {
        const QString party = partyOf(side, QStringLiteral("t"));
        // The keys are pairs of day and party while a total spans all days, so the keys are first
        // reduced to distinct parties. A party with keys on two days would otherwise be joined
        // twice: a receivable of 100 would be kept as 200.
        const QString from =
            keyed ? QStringLiteral("FROM (SELECT DISTINCT party_id FROM ({keys})) k CROSS JOIN \"transaction\" t ON %1 = "
                                   "k.party_id JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\"")
                        .arg(party)
                  : QStringLiteral("FROM \"transaction\" t JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\"");
        QStringList figures = balanceFigures(QStringLiteral("t"), QStringLiteral("tt.\"content_key\""));
        QStringList named;
        const QStringList columns = balanceColumns();
        for (int i = 0; i < figures.size(); ++i) named << QStringLiteral("%1 AS %2").arg(figures[i], columns[i]);
        parts << QStringLiteral("SELECT %1 AS party_id, %2 %3 WHERE tt.\"content_key\" IN (%4) AND %5")
                     .arg(party, named.join(QStringLiteral(", ")), from, kEightKinds, counts(side, QStringLiteral("t")));
    }
    QStringList sums;
    for (const QString& c : balanceColumns()) sums << QStringLiteral("SUM(%1)").arg(c);
    return QStringLiteral("INSERT INTO \"party_balance_totals\" (party_id, %1) SELECT party_id, %2 FROM (%3) GROUP BY party_id;")
        .arg(balanceColumns().join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")), parts.join(QStringLiteral(" UNION ALL ")));
}

EngineTable partyDayFigures() {
    DerivedFigures f;
    f.keyColumns = {QStringLiteral("day"), QStringLiteral("party_id")};
    QStringList columns;
    for (const char* c : kFigureColumns)
        columns << QStringLiteral("%1 %2 NOT NULL")
                       .arg(QLatin1String(c), QLatin1String(c) == QLatin1String("rows") || QLatin1String(c) == QLatin1String("lines")
                                                  ? QStringLiteral("INTEGER")
                                                  : QStringLiteral("REAL"));
    f.createStatements = {QStringLiteral("CREATE TABLE \"party_day_figures\" (day INTEGER NOT NULL, party_id TEXT NOT NULL, "
                                         "%1, PRIMARY KEY (day, party_id)) WITHOUT ROWID")
                              .arg(columns.join(QStringLiteral(", ")))};
    QStringList totalColumns;
    for (const QString& c : balanceColumns())
        totalColumns << QStringLiteral("%1 %2 NOT NULL").arg(c, c == QLatin1String("rows") ? QStringLiteral("INTEGER")
                                                                                            : QStringLiteral("REAL"));
    f.createStatements << QStringLiteral("CREATE TABLE \"party_balance_totals\" (party_id TEXT PRIMARY KEY NOT NULL, %1) "
                                         "WITHOUT ROWID")
                              .arg(totalColumns.join(QStringLiteral(", ")));
    // "party_balance_totals" has no sources of its own. The money rows' statements below and this
    // table's refresh and fill write it, so a change to the balance figures has to be made for
    // both tables.
    f.alsoMakes = {kPartyBalanceTotals};
    // Deletes before it inserts, for both tables, as the sums are plain inserts that would break
    // the primary key on a row left behind. A party's total is made from all its money rows, not
    // just those of the key's day, because its whole row was deleted.
    f.refresh = QStringLiteral("DELETE FROM \"party_day_figures\" WHERE (day, party_id) IN (SELECT day, party_id FROM "
                               "({keys})); ") +
                dayFiguresSummed(true) +
                QStringLiteral(" DELETE FROM \"party_balance_totals\" WHERE party_id IN (SELECT party_id FROM ({keys})); ") +
                totalsSummed(true);
    // The totals are emptied before they are summed again, since their insert fails on a party
    // that is already there.
    f.fill = dayFiguresSummed(false) + QStringLiteral(" DELETE FROM \"party_balance_totals\"; ") + totalsSummed(false);
    // Each row adds or takes away its own figures; nothing is summed again.
    f.rowRefresh = QString();
    // These are the columns that `moneyFigures`, `partyFigureDay`, the type join and the side
    // tests read. An amount added to `moneyFigures` has to be added here too, or an edit of it
    // alone would not reach the tables.
    DerivedSource money{QStringLiteral("transaction"), moneyKeys(QStringLiteral("new")), moneyKeys(QStringLiteral("old")),
                        anyColumnChanged({"transaction_type_id", "transaction_date", "customer_id", "supplier_id",
                                          "payable", "receivable", "advance_pay", "advance_receive", "cash",
                                          "payment_discount"})};
    money.newRow = moneyRowShares(QStringLiteral("new"), QStringLiteral("1")) + totalShares(QStringLiteral("new"), QStringLiteral("1"));
    // In both tables the take-away comes before the delete, which looks for counts that have
    // reached 0. The keys are taken from the old row, because an edit may have moved it to another
    // day or party.
    money.oldRow = moneyRowShares(QStringLiteral("old"), QStringLiteral("-1")) +
                   dropEmpty(kPartyDayFigures, moneyKeys(QStringLiteral("old"))) +
                   totalShares(QStringLiteral("old"), QStringLiteral("-1")) +
                   QStringLiteral("DELETE FROM \"party_balance_totals\" WHERE rows <= 0 AND party_id IN (%1); ")
                       .arg(moneyParties(QStringLiteral("old")));
    // The stock rows write the day figures and not the totals, to which they contribute nothing.
    DerivedSource lines = stockRowSource();
    lines.newRow = lineShares(QStringLiteral("new"), QStringLiteral("1"));
    lines.oldRow = lineShares(QStringLiteral("old"), QStringLiteral("-1")) +
                   dropEmpty(kPartyDayFigures, lineKeys(QStringLiteral("old")));
    // A type that comes, goes or changes its kind makes its rows' figures again.
    f.sources = {std::move(money), std::move(lines),
                 typeKindSource(f, typeKeys(QStringLiteral("new")), typeKeys(QStringLiteral("old")))};
    return derivedEngineTable(kPartyDayFigures, std::move(f));
}

// ---- party_batch_sales ----

const char* const kBatchColumns[] = {"rows", "qty", "own_value"};

QString batchFigures(const QString& line, const QString& sign, bool summed) {
    // The three figures follow the order of `kBatchColumns`. A missing quantity or price makes
    // `own_value` 0, not NULL, as the column is NOT NULL.
    const QStringList figures{QStringLiteral("1"), QStringLiteral("COALESCE(%1.\"quantity\", 0)").arg(line),
                              QStringLiteral("COALESCE(%1.\"quantity\" * %1.\"unit_price\", 0)").arg(line)};
    return listed(figures, sign, summed);
}

QString batchUpsert(const QStringList& parts) {
    // The selects handed in have to yield day, party, product and batch first and then the three
    // figures, as the insert matches them by position.
    QStringList set;
    for (const char* c : kBatchColumns) set << QStringLiteral("%1 = %1 + excluded.%1").arg(QLatin1String(c));
    return QStringLiteral("INSERT INTO \"party_batch_sales\" (day, party_id, product_id, batch_no, rows, qty, own_value) ") +
           parts.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(" ON CONFLICT (day, party_id, product_id, batch_no) DO UPDATE SET %1; ")
               .arg(set.join(QStringLiteral(", ")));
}

QString moneyRowBatches(const QString& row, const QString& sign) {
    // Lines of one product and batch are folded into one row: lines of 2 and 3 at 10 add rows 2,
    // qty 5 and own_value 50. Grouping also yields nothing for a sale without batched lines, where
    // a bare SUM would give NULLs.
    QStringList parts;
    for (const Side& side : kSides)
        parts << QStringLiteral("SELECT %1, %2, td.\"product_id\", td.\"batch_no\", %3 FROM \"transaction_type\" tt JOIN "
                                "\"transaction_detail\" td ON td.\"transaction_id\" = %4.\"id\" WHERE tt.\"id\" = "
                                "%4.\"transaction_type_id\" AND tt.\"content_key\" = 'sale' AND %5 AND %6 "
                                "GROUP BY td.\"product_id\", td.\"batch_no\"")
                     .arg(partyFigureDay(row), partyOf(side, row), batchFigures(QStringLiteral("td"), sign, true), row,
                          counts(side, row), batched(QStringLiteral("td")));
    return batchUpsert(parts);
}

QString lineBatches(const QString& line, const QString& sign) {
    // The batch test is made on the written line itself, so a line that gains a batch number is
    // absent on its old side and present on its new one, while `lineShares` moves its value out of
    // `sale_value`.
    QStringList parts;
    for (const Side& side : kSides)
        parts << QStringLiteral("SELECT %1, %2, %3.\"product_id\", %3.\"batch_no\", %4 FROM \"transaction\" t JOIN "
                                "\"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" WHERE %5 AND t.\"id\" = "
                                "%3.\"transaction_id\" AND tt.\"content_key\" = 'sale' AND %6")
                     .arg(partyFigureDay(QStringLiteral("t")), partyOf(side, QStringLiteral("t")), line,
                          batchFigures(line, sign, false), batched(line), counts(side, QStringLiteral("t")));
    return batchUpsert(parts);
}

QString batchesSummed(bool keyed) {
    // The counterpart of the two signed forms above: it has to pick the same lines (kind 'sale', a
    // batch, a side that counts), or a refreshed row would differ from one kept by adding and
    // taking away.
    QStringList parts;
    for (const Side& side : kSides) {
        const QString party = partyOf(side, QStringLiteral("t"));
        parts << QStringLiteral("SELECT %1 AS day, %2 AS party_id, td.\"product_id\" AS product_id, td.\"batch_no\" AS "
                                "batch_no, COALESCE(td.\"quantity\", 0) AS qty, COALESCE(td.\"quantity\" * "
                                "td.\"unit_price\", 0) AS own_value %5 JOIN \"transaction_detail\" td ON "
                                "td.\"transaction_id\" = t.\"id\" WHERE tt.\"content_key\" = 'sale' AND %3 AND %4")
                     .arg(partyFigureDay(QStringLiteral("t")), party, counts(side, QStringLiteral("t")),
                          batched(QStringLiteral("td")), moneyRowsOf(side, keyed));
    }
    return QStringLiteral("INSERT INTO \"party_batch_sales\" (day, party_id, product_id, batch_no, rows, qty, own_value) "
                          "SELECT day, party_id, product_id, batch_no, COUNT(*), SUM(qty), SUM(own_value) FROM (%1) "
                          "GROUP BY day, party_id, product_id, batch_no;")
        .arg(parts.join(QStringLiteral(" UNION ALL ")));
}

EngineTable partyBatchSales() {
    DerivedFigures f;
    // The keys are shorter than the primary key: a refresh deletes and makes again all batches of
    // a day and party, so the writing side need not name the batches touched.
    f.keyColumns = {QStringLiteral("day"), QStringLiteral("party_id")};
    f.createStatements = {QStringLiteral(
        "CREATE TABLE \"party_batch_sales\" (day INTEGER NOT NULL, party_id TEXT NOT NULL, product_id TEXT NOT NULL, "
        "batch_no TEXT NOT NULL, rows INTEGER NOT NULL, qty REAL NOT NULL, own_value REAL NOT NULL, "
        "PRIMARY KEY (day, party_id, product_id, batch_no)) WITHOUT ROWID")};
    f.refresh = QStringLiteral("DELETE FROM \"party_batch_sales\" WHERE (day, party_id) IN (SELECT day, party_id FROM "
                               "({keys})); ") +
                batchesSummed(true);
    f.fill = batchesSummed(false);
    f.rowRefresh = QString();
    // No amounts are listed, unlike for the day figures: the batch figures come from the stock
    // rows, and the money row decides only the day, the parties and the kind.
    DerivedSource money{QStringLiteral("transaction"), moneyKeys(QStringLiteral("new")), moneyKeys(QStringLiteral("old")),
                        anyColumnChanged({"transaction_type_id", "transaction_date", "customer_id", "supplier_id"})};
    money.newRow = moneyRowBatches(QStringLiteral("new"), QStringLiteral("1"));
    money.oldRow = moneyRowBatches(QStringLiteral("old"), QStringLiteral("-1")) +
                   dropEmpty(kPartyBatchSales, moneyKeys(QStringLiteral("old")));
    DerivedSource lines = stockRowSource();
    lines.newRow = lineBatches(QStringLiteral("new"), QStringLiteral("1"));
    // A line without a batch took nothing away here, so the old line's batch test skips the search
    // for empty rows in that case.
    lines.oldRow = lineBatches(QStringLiteral("old"), QStringLiteral("-1")) +
                   QStringLiteral("DELETE FROM \"party_batch_sales\" WHERE rows <= 0 AND %1 AND (day, party_id) IN (%2); ")
                       .arg(batched(QStringLiteral("old")), lineKeys(QStringLiteral("old")));
    f.sources = {std::move(money), std::move(lines),
                 typeKindSource(f, typeKeys(QStringLiteral("new")), typeKeys(QStringLiteral("old")))};
    return derivedEngineTable(kPartyBatchSales, std::move(f));
}

// ---- batch_purchase_prices ----

const QString kPurchaseTest = QStringLiteral("tt.\"content_key\" = 'purchase'");

// The latest purchase line's price of each batch of `batches` (a select of product_id, batch_no).
QString latestPrices(const QString& batches) {
    // The inner select finds one purchase line per batch: the latest date wins, and on equal dates
    // the greater id. Purchases at 10 on day 1 and at 12 on day 2 keep 12; once the second is
    // gone, the next refresh finds 10. A batch with no purchase line gets no row, as its subquery
    // gives NULL and the join fails, while a latest line without a price keeps a row with a NULL
    // price.
    return QStringLiteral(
               "INSERT INTO \"batch_purchase_prices\" (product_id, batch_no, unit_price) SELECT k.product_id, k.batch_no, "
               "l.\"unit_price\" FROM (SELECT DISTINCT product_id, batch_no FROM (%1)) k CROSS JOIN \"transaction_detail\" l ON "
               "l.\"id\" = (SELECT bd.\"id\" FROM \"transaction_detail\" bd JOIN \"transaction\" bt ON bt.\"id\" = "
               "bd.\"transaction_id\" JOIN \"transaction_type\" tt ON tt.\"id\" = bt.\"transaction_type_id\" WHERE "
               "bd.\"product_id\" = k.product_id AND bd.\"batch_no\" = k.batch_no AND %2 ORDER BY bt.\"transaction_date\" "
               "DESC, bd.\"id\" DESC LIMIT 1);")
        .arg(batches, kPurchaseTest);
}

QString purchaseLineKeys(const QString& line) {
    // Lines of other kinds yield no key, so writing a sale does not cause a price search. The kind
    // is read from the money row as it stands; if that is absent, the batch is left to
    // `purchaseKeys` of the money row.
    return QStringLiteral("SELECT %1.\"product_id\" AS product_id, %1.\"batch_no\" AS batch_no WHERE %2 AND EXISTS (SELECT "
                          "1 FROM \"transaction\" t JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" "
                          "WHERE t.\"id\" = %1.\"transaction_id\" AND %3)")
        .arg(line, batched(line), kPurchaseTest);
}

QString purchaseKeys(const QString& row) {
    // The kind is taken from the side handed in: a purchase turned into a sale names its batches
    // on the old side and none on the new one, which is enough to have their prices searched
    // again.
    return QStringLiteral("SELECT td.\"product_id\" AS product_id, td.\"batch_no\" AS batch_no FROM \"transaction_detail\" td "
                          "WHERE EXISTS (SELECT 1 FROM \"transaction_type\" tt WHERE tt.\"id\" = %1.\"transaction_type_id\" "
                          "AND %2) AND td.\"transaction_id\" = %1.\"id\" AND %3")
        .arg(row, kPurchaseTest, batched(QStringLiteral("td")));
}

QString purchaseTypeKeys(const QString& type) {
    // The kind is not tested, since a type may be turning into 'purchase' or away from it. Batches
    // named without need are searched again with the same result.
    return QStringLiteral("SELECT td.\"product_id\" AS product_id, td.\"batch_no\" AS batch_no FROM \"transaction\" t JOIN "
                          "\"transaction_detail\" td ON td.\"transaction_id\" = t.\"id\" WHERE t.\"transaction_type_id\" = "
                          "%1.\"id\" AND %2")
        .arg(type, batched(QStringLiteral("td")));
}

EngineTable batchPurchasePrices() {
    DerivedFigures f;
    f.keyColumns = {QStringLiteral("product_id"), QStringLiteral("batch_no")};
    f.createStatements = {QStringLiteral(
        "CREATE TABLE \"batch_purchase_prices\" (product_id TEXT NOT NULL, batch_no TEXT NOT NULL, unit_price REAL, "
        "PRIMARY KEY (product_id, batch_no)) WITHOUT ROWID")};
    // A batch's latest price is found once per write transaction, not at each row written.
    f.settledOnCommit = true;
    // The latest price cannot be kept by adding and taking away: when the latest line goes, the
    // one before it has to be found. The noted batches are therefore deleted and searched again,
    // and one without a purchase left stays deleted.
    f.refresh = QStringLiteral("DELETE FROM \"batch_purchase_prices\" WHERE (product_id, batch_no) IN (SELECT product_id, "
                               "batch_no FROM ({keys})); ") +
                latestPrices(QStringLiteral("{keys}"));
    // Starts from the batches that have a purchase line, so no search is made for batches known
    // from other kinds alone. `latestPrices` removes the repeats.
    f.fill = latestPrices(QStringLiteral("SELECT bd.\"product_id\" AS product_id, bd.\"batch_no\" AS batch_no FROM "
                                         "\"transaction_detail\" bd JOIN \"transaction\" bt ON bt.\"id\" = bd.\"transaction_id\" "
                                         "JOIN \"transaction_type\" tt ON tt.\"id\" = bt.\"transaction_type_id\" WHERE %1 AND %2")
                              .arg(kPurchaseTest, batched(QStringLiteral("bd"))));
    // The listed columns are those the search reads: `id` because it breaks ties between equal
    // dates, the money row's date because it sets the order. A line's quantity is left out, as no
    // price depends on it.
    f.sources = {
        {QStringLiteral("transaction_detail"), purchaseLineKeys(QStringLiteral("new")),
         purchaseLineKeys(QStringLiteral("old")),
         anyColumnChanged({"id", "transaction_id", "product_id", "batch_no", "unit_price"})},
        {QStringLiteral("transaction"), purchaseKeys(QStringLiteral("new")), purchaseKeys(QStringLiteral("old")),
         anyColumnChanged({"transaction_type_id", "transaction_date"})},
        {QStringLiteral("transaction_type"), purchaseTypeKeys(QStringLiteral("new")), purchaseTypeKeys(QStringLiteral("old")),
         anyColumnChanged({"content_key"})},
    };
    return derivedEngineTable(kBatchPurchasePrices, std::move(f));
}

}  // namespace party_day_sql

QString partyFigureDay(const QString& row) {
    // A money row without a date gets the day `kUndatedPartyDay` in place of NULL, so it has a key
    // (`day` is NOT NULL) and can be found again by equality. The tables' keys and the look-ups by
    // key share this text, so a change to it needs the kept rows made again.
    return QStringLiteral("COALESCE(CAST(%1.\"transaction_date\" / %2 AS INTEGER), %3)")
        .arg(row)
        .arg(kPartyDayMs)
        .arg(kUndatedPartyDay);
}

PartyDaySplit splitPartyDays(qint64 from, qint64 to) {
    // C++ division rounds toward zero; this rounds down, so that -1 divided by a day's length
    // gives -1 and not 0.
    auto floorDiv = [](qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); };
    PartyDaySplit s;
    s.to = to;
    s.headFrom = from;
    // Whole days: every date of the day at or after `from` and before `to`.
    s.firstDay = floorDiv(from, kPartyDayMs) + (from % kPartyDayMs != 0 ? 1 : 0);
    // The day that holds `to` is left to the tail even when `to` is its last millisecond.
    s.lastDay = floorDiv(to, kPartyDayMs) - 1;
    // With no whole day inside, the head takes the whole period: it ends before `to` + 1, which
    // includes `to`, and the tail starts after `to` and is empty. `lastDay` is set just below
    // `firstDay`, so a range over the days matches nothing.
    if (s.firstDay > s.lastDay) {
        s.headBefore = to + 1;
        s.tailFrom = to + 1;
        s.lastDay = s.firstDay - 1;
        return s;
    }
    // With D for `kPartyDayMs`, from = 2D + 5 and to = 5D give days 3 to 4, a head from 2D + 5 up
    // to but not including 3D, and a tail from 5D to 5D. A `from` on a day's first millisecond
    // makes the head empty, as `headBefore` equals it.
    s.headBefore = s.firstDay * kPartyDayMs;
    s.tailFrom = (s.lastDay + 1) * kPartyDayMs;
    return s;
}

std::vector<EngineTable> partyReportFigureTables() {
    // Three entries make four tables, as the first also makes "party_balance_totals".
    return {party_day_sql::partyDayFigures(), party_day_sql::partyBatchSales(), party_day_sql::batchPurchasePrices()};
}

}  // namespace database::engine
