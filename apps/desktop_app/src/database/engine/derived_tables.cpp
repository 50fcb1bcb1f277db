/*
 * Keeps tables of computed figures in step with the tables they are made from, through SQL text
 * built from each table's DerivedFigures. A digest held in the name of a marker trigger decides
 * whether the tables and triggers have to be made anew. In normal use a source's trigger either
 * refreshes the touched keys at once or notes them in one shared table, which settleDerivedTables
 * works off before the commit. Large writes take the triggers out of sqlite_master, let the
 * caller's function run, bring the figures up to date and put the same triggers back. The steps
 * count on an open write transaction, since between them tables stand without triggers or rows.
 */
#include "database/engine/derived_tables.h"

#include <QCryptographicHash>

#include <algorithm>

namespace database::engine {

namespace {

const QString kTriggerPrefix = QStringLiteral("derived_");
// Starts with kTriggerPrefix on purpose: dropping everything under that prefix takes old markers
// along, while takeTriggers has to leave them out by this longer one. A derived table must not
// have a name starting with "schema_", or its triggers would pass for markers.
const QString kMarkerPrefix = QStringLiteral("derived_schema_");
// Above this many touched keys a deferred refresh makes the whole table again (on the large shop
// a key costs about 65 µs, the whole FIFO table 2-3 s).
constexpr qint64 kWholeRefreshAbove = 30'000;

// Table "stock" with source "item" gives "derived_stock__item_insert". The double underscore ends
// the table's name, so a search for the triggers of "stock" does not also find those of
// "stock_value".
QString triggerName(const EngineTable& table, const DerivedSource& source, const char* kind) {
    return kTriggerPrefix + table.name + QStringLiteral("__") + source.table + QLatin1Char('_') +
           QLatin1String(kind);
}

// The keys an update touches: a row that moves from one key to another changes the figures of
// both. UNION drops duplicates, so an update that leaves the key alone yields it once. The two
// selects are matched by column position and must list the key columns in the same order.
QString bothKeys(const DerivedSource& source) {
    if (source.oldKeys.isEmpty()) return source.newKeys;
    if (source.newKeys.isEmpty()) return source.oldKeys;
    return QStringLiteral("SELECT * FROM (%1) UNION SELECT * FROM (%2)").arg(source.oldKeys, source.newKeys);
}

QString keyList(const DerivedFigures& figures) {
    QStringList keys;
    for (const QString& k : figures.keyColumns) keys << quoteIdentifier(k);
    return keys.join(QStringLiteral(", "));
}

// The keys noted for the figures of `table`, under their own names.
QString notedKeysOf(const QString& table, const DerivedFigures& figures) {
    // Turns k1, k2 back into the key columns by position, the reverse of noteDerivedKeys. DISTINCT
    // is needed because the notes keep duplicates.
    QStringList columns;
    for (int i = 0; i < figures.keyColumns.size(); ++i)
        columns << QStringLiteral("k%1 AS %2").arg(i + 1).arg(quoteIdentifier(figures.keyColumns[i]));
    return QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE figures = '%3'")
        .arg(columns.join(QStringLiteral(", ")), quoteIdentifier(kDerivedPendingTable), table);
}

// The triggers that keep one derived table; each runs its source's row statements, then the
// refresh of the keys its row touches.
QStringList triggerStatements(const EngineTable& table) {
    const DerivedFigures& figures = *table.derived;
    // Three ways to bring the keys up to date, tried in this order: note them for the commit, run
    // the full refresh when there is no cheaper row form, or run that row form. Figures with a
    // settle statement of their own skip the first way even when settled on commit, so their
    // rowRefresh or refresh still runs for each row.
    auto refreshOf = [&](const QString& keys) {
        // Noted, made before the commit.
        if (figures.settledOnCommit && figures.settle.isEmpty()) return noteDerivedKeys(table.name, figures, keys);
        if (!figures.rowRefresh) return derivedRefreshSql(figures, keys);
        return QString(*figures.rowRefresh).replace(QStringLiteral("{keys}"), keys);
    };
    QStringList out;
    for (const DerivedSource& source : figures.sources) {
        const QString on = quoteIdentifier(source.table);
        // A source without new keys gets no insert trigger, and one without old keys no delete
        // trigger. The row statements and the refresh are joined with nothing between them, so
        // each non-empty text has to end with its own semicolon.
        if (!source.newKeys.isEmpty())
            out << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3%4 END")
                       .arg(quoteIdentifier(triggerName(table, source, "insert")), on, source.newRow,
                            refreshOf(source.newKeys));
        const QString when = source.updateWhen.isEmpty() ? QString() : QStringLiteral(" WHEN ") + source.updateWhen;
        // The old row's statements run before the new row's, and the refresh comes last so that it
        // sees the result of both. The texts go in through one arg call, so a "%1" inside a
        // source's SQL is not taken for a place to fill.
        out << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2%3 BEGIN %4%5%6 END")
                   .arg(quoteIdentifier(triggerName(table, source, "update")), on, when, source.oldRow, source.newRow,
                        refreshOf(bothKeys(source)));
        if (!source.oldKeys.isEmpty())
            out << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3%4 END")
                       .arg(quoteIdentifier(triggerName(table, source, "delete")), on, source.oldRow,
                            refreshOf(source.oldKeys));
    }
    return out;
}

// Covers what is stored in the file: the tables' statements, their fill and the finished trigger
// texts, in schema order. A change to any of them gives another marker name and so a rebuild.
// alsoMakes and keptThroughApplies are not hashed, so a change to those alone rebuilds nothing.
// Sixteen hex digits are 64 bits of the hash.
QString digestOf(const EngineSchema& schema) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const EngineTable& table : schema) {
        if (!table.derived) continue;
        hash.addData(table.name.toUtf8());
        hash.addData(table.derived->createStatements.join(QLatin1Char('\n')).toUtf8());
        hash.addData(table.derived->fill.toUtf8());
        for (const QString& s : triggerStatements(table)) hash.addData(s.toUtf8());
        hash.addData(table.derived->settledOnCommit ? "settled" : "kept");
        hash.addData(table.derived->settle.toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

bool hasDerived(const EngineSchema& schema) {
    return std::any_of(schema.begin(), schema.end(), [](const EngineTable& t) { return bool(t.derived); });
}

using Triggers = std::vector<std::pair<QString, QString>>;

// The derived tables' triggers as they are in the file, dropped; those of the tables `kept`
// stay.
Triggers takeTriggers(Connection& c, const QStringList& kept = {}) {
    // The list is read to its end before the first DROP, so sqlite_master is not changed while it
    // is being read. The marker stays in the file: the definitions are still the same, only out of
    // action for a while.
    Triggers taken;
    for (const QVariantList& row :
         c.query(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'trigger' AND name GLOB ? AND "
                                "name NOT GLOB ?"),
                 {kTriggerPrefix + QLatin1Char('*'), kMarkerPrefix + QLatin1Char('*')})
             .rows) {
        const QString name = row.at(0).toString();
        if (std::any_of(kept.begin(), kept.end(), [&](const QString& table) {
                return name.startsWith(kTriggerPrefix + table + QStringLiteral("__"));
            }))
            continue;
        taken.emplace_back(name, row.at(1).toString());
    }
    for (const auto& [name, sql] : taken) c.exec(QStringLiteral("DROP TRIGGER main.%1").arg(quoteIdentifier(name)));
    return taken;
}

void putBack(Connection& c, const Triggers& triggers) {
    for (const auto& [name, sql] : triggers) c.exec(sql);
}

// A derived table (with the tables it also makes, which its create statements may fill) made
// afresh from the rows in the file.
void makeDerivedTable(Connection& c, const EngineTable& table) {
    // Dropping a table also drops the triggers on it, which matters when one derived table is the
    // source of another; remakeDerivedTables makes those again.
    c.exec(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quoteIdentifier(table.name)));
    for (const QString& also : table.derived->alsoMakes)
        c.exec(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quoteIdentifier(also)));
    for (const QString& s : table.derived->createStatements) c.exec(s);
    c.exec(table.derived->fill);
}

}  // namespace

void settleDerivedTables(Connection& c, const EngineSchema& schema, const QSet<QString>& written) {
    // A transaction that noted nothing ends here, at the cost of one set lookup.
    if (!written.contains(kDerivedPendingTable)) return;
    for (const EngineTable& table : schema) {
        if (!table.derived || !table.derived->settledOnCommit) continue;
        const DerivedFigures& figures = *table.derived;
        const QString keys = notedKeysOf(table.name, figures);
        // A settle statement takes the noted keys as a plain list of k1, so it suits figures with
        // a single key column; the other branch gives the keys back under their own names.
        if (!figures.settle.isEmpty())
            c.execKept(QString(figures.settle)
                           .replace(QStringLiteral("{noted}"),
                                    QStringLiteral("SELECT DISTINCT k1 FROM %1 WHERE figures = '%2'")
                                        .arg(quoteIdentifier(kDerivedPendingTable), table.name)));
        else
            c.execKept(figures.rowRefresh ? QString(*figures.rowRefresh).replace(QStringLiteral("{keys}"), keys)
                                          : derivedRefreshSql(figures, keys));
    }
    // Emptied only after the loop, because all the tables share these notes and each picks out its
    // own by the figures column.
    c.execKept(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(kDerivedPendingTable)));
}

// For table "stock" with the key "item_id" this gives INSERT INTO the notes (figures, k1) SELECT
// 'stock', "item_id" FROM (keys). The notes table has just k1 and k2, so figures that are noted
// can have two key columns at most. The closing semicolon is needed inside a trigger body.
QString noteDerivedKeys(const QString& table, const DerivedFigures& figures, const QString& keys) {
    QStringList columns;
    for (int i = 0; i < figures.keyColumns.size(); ++i) columns << QStringLiteral("k%1").arg(i + 1);
    return QStringLiteral("INSERT INTO %1 (figures, %2) SELECT '%3', %4 FROM (%5);")
        .arg(quoteIdentifier(kDerivedPendingTable), columns.join(QStringLiteral(", ")), table, keyList(figures), keys);
}

QString derivedRefreshSql(const DerivedFigures& figures, const QString& keys) {
    QString sql = figures.refresh;
    return sql.replace(QStringLiteral("{keys}"), keys);
}

// IS NOT compares nulls as values: null to null is no change and null to 'a' is one, where <>
// would give null and the trigger would stay silent. An empty list gives an empty text, which the
// callers that build triggers take as no WHEN at all.
QString anyColumnChanged(std::initializer_list<const char*> columns) {
    QStringList tests;
    for (const char* c : columns) tests << QStringLiteral("old.\"%1\" IS NOT new.\"%1\"").arg(QLatin1String(c));
    return tests.join(QStringLiteral(" OR "));
}

DerivedSource typeKindSource(const DerivedFigures& figures, const QString& newKeys, const QString& oldKeys) {
    DerivedSource types{QStringLiteral("transaction_type"), newKeys, oldKeys, anyColumnChanged({"content_key"})};
    // The full refresh is set as the row statements, so it runs at once for each type row, even
    // for figures whose keys are otherwise noted or refreshed by a cheaper rowRefresh.
    types.newRow = derivedRefreshSql(figures, newKeys);
    types.oldRow = derivedRefreshSql(figures, oldKeys);
    return types;
}

bool definitionsMarked(Connection& c, const QString& marker, const QString& prefix) {
    if (!c.query(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'trigger' AND name = ?"), {marker})
             .isEmpty())
        return true;
    for (const QVariantList& row :
         c.query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'trigger' AND name GLOB ?"),
                 {prefix + QLatin1Char('*')})
             .rows)
        c.exec(QStringLiteral("DROP TRIGGER main.%1").arg(quoteIdentifier(row.at(0).toString())));
    return false;
}

// The name alone carries the information; the body is there because a trigger needs one. The table
// ps_kv has to exist by now.
void markDefinitions(Connection& c, const QString& marker) {
    c.exec(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON ps_kv WHEN 0 BEGIN SELECT 1; END")
               .arg(quoteIdentifier(marker)));
}

void installDerivedTables(Connection& c, const EngineSchema& schema) {
    if (!hasDerived(schema)) return;
    const QString marker = kMarkerPrefix + digestOf(schema);
    if (definitionsMarked(c, marker, kTriggerPrefix)) return;
    // Notes left from earlier definitions go with the old table; the fill below reads all the
    // source rows anyway.
    c.exec(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quoteIdentifier(kDerivedPendingTable)));
    c.exec(QStringLiteral("CREATE TABLE main.%1 (figures TEXT NOT NULL, k1, k2)").arg(quoteIdentifier(kDerivedPendingTable)));
    // Schema order counts: a derived table that is the source of another has to come first,
    // because a trigger cannot be made on a table that does not exist yet.
    for (const EngineTable& table : schema) {
        if (!table.derived) continue;
        makeDerivedTable(c, table);
        for (const QString& s : triggerStatements(table)) c.exec(s);
    }
    // Written last, so the marker stands for tables and triggers that are all in place.
    markDefinitions(c, marker);
}

void withDerivedTablesDeferred(Connection& c, const EngineSchema& schema, const std::function<void()>& fn) {
    QStringList kept;
    for (const EngineTable& table : schema)
        if (table.derived && table.derived->keptThroughApplies) kept << table.name;
    const Triggers taken = takeTriggers(c, kept);
    // With no triggers to set aside there are no figures to catch up on, so no temporary tables
    // are made.
    if (taken.empty()) {
        fn();
        return;
    }
    std::vector<const EngineTable*> tables;
    QStringList temporary;
    for (const EngineTable& table : schema) {
        if (!table.derived || table.derived->keptThroughApplies) continue;
        tables.push_back(&table);
        const QString pending = quoteIdentifier(QStringLiteral("pending_") + table.name);
        QStringList keys;
        for (const QString& k : table.derived->keyColumns) keys << quoteIdentifier(k);
        // The primary key keeps each key once, however many rows touch it, so the count further
        // down is one of distinct keys.
        c.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2, PRIMARY KEY (%2)) WITHOUT ROWID")
                   .arg(pending, keys.join(QStringLiteral(", "))));
        // OR IGNORE: a key already noted stays noted (an outer REPLACE makes it a replace, which
        // keeps it too).
        auto note = [&](const QString& select) {
            return QStringLiteral("INSERT OR IGNORE INTO %1 SELECT * FROM (%2);").arg(pending, select);
        };
        // These mirror the events of the lasting triggers but only note keys. The sources' oldRow
        // and newRow statements do not run meanwhile, so the table's refresh, or its fill, has to
        // reach the same figures by itself.
        for (const DerivedSource& source : table.derived->sources) {
            const QString on = quoteIdentifier(source.table);
            auto make = [&](const char* kind, const QString& event, const QString& when, const QString& body) {
                const QString name = QStringLiteral("pending_") + triggerName(table, source, kind);
                temporary << name;
                c.exec(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON main.%3%4 BEGIN %5 END")
                           .arg(quoteIdentifier(name), event, on, when, body));
            };
            const QString when = source.updateWhen.isEmpty() ? QString() : QStringLiteral(" WHEN ") + source.updateWhen;
            if (!source.newKeys.isEmpty()) make("insert", QStringLiteral("INSERT"), QString(), note(source.newKeys));
            make("update", QStringLiteral("UPDATE"), when, note(bothKeys(source)));
            if (!source.oldKeys.isEmpty()) make("delete", QStringLiteral("DELETE"), QString(), note(source.oldKeys));
        }
    }
    fn();
    for (const QString& name : temporary) c.exec(QStringLiteral("DROP TRIGGER temp.%1").arg(quoteIdentifier(name)));
    for (const EngineTable* table : tables) {
        const QString pending = QStringLiteral("temp.") + quoteIdentifier(QStringLiteral("pending_") + table->name);
        QStringList keys;
        for (const QString& k : table->derived->keyColumns) keys << quoteIdentifier(k);
        // Many keys: made again whole, which reads each source once instead of probing it per key.
        const qint64 touched = c.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(pending)).rows.front().at(0).toLongLong();
        // At 65 µs a key, 30,000 keys take about 2 s, close to the cost of the whole table.
        // Exactly 30,000 still goes key by key; 30,001 empties the table and fills it again.
        if (touched > kWholeRefreshAbove) {
            c.exec(QStringLiteral("DELETE FROM main.%1").arg(quoteIdentifier(table->name)));
            c.exec(table->derived->fill);
        } else {
            c.exec(derivedRefreshSql(*table->derived,
                                     QStringLiteral("SELECT %1 FROM %2").arg(keys.join(QStringLiteral(", ")), pending)));
        }
        c.exec(QStringLiteral("DROP TABLE %1").arg(pending));
    }
    // Put back after the figures are made, so the refreshes above do not set these triggers off.
    putBack(c, taken);
}

void remakeDerivedTables(Connection& c, const EngineSchema& schema) {
    QStringList derived;
    for (const EngineTable& table : schema) {
        if (!table.derived) continue;
        // Its triggers are on its sources, so they stay.
        makeDerivedTable(c, table);
        derived << table.name;
    }
    // Except those on a derived table, which went with it: made again.
    for (const EngineTable& table : schema) {
        if (!table.derived) continue;
        const auto onDerived = [&](const DerivedSource& s) { return derived.contains(s.table); };
        if (std::none_of(table.derived->sources.begin(), table.derived->sources.end(), onDerived)) continue;
        for (const QString& s : triggerStatements(table)) c.exec(s);
    }
}

void withDerivedTriggersSetAside(Connection& c, const std::function<void()>& fn) {
    // Nothing is passed as kept, so the tables that keep their triggers through applies lose them
    // here too.
    const Triggers taken = takeTriggers(c);
    fn();
    // The sources are gone: so are the keys noted from them.
    if (!taken.empty()) c.exec(QStringLiteral("DELETE FROM main.%1").arg(quoteIdentifier(kDerivedPendingTable)));
    putBack(c, taken);
}

}  // namespace database::engine
