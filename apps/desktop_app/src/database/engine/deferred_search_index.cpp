/*
 * Runs a caller's batch of writes with the full-text triggers dropped, then brings both search
 * indexes up to date for the rows it touched. The first loop saves each table's trigger text from
 * sqlite_master, the second swaps those triggers for temporary ones that note rowids, and the last
 * one, after fn, rewrites the noted entries and runs the saved text. The text has to be read
 * before the drop, which removes it from sqlite_master.
 */
#include "database/engine/deferred_search_index.h"

#include <vector>

namespace database::engine {

namespace {

struct Deferred {
    const EngineTable* table;
    QString pending;                           // the temporary table of the rows written
    std::vector<std::pair<QString, QString>> triggers;  // name, text
};

}  // namespace

void withSearchIndexesDeferred(Connection& c, const EngineSchema& schema, const std::function<void()>& fn) {
    std::vector<Deferred> deferred;
    for (const EngineTable& table : schema) {
        if (table.searchColumns.isEmpty()) continue;
        const QString search = searchTableName(table);
        Deferred d{&table, QStringLiteral("pending_") + search, {}};
        const QueryResult triggers = c.query(
            QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'trigger' AND name IN (?, ?, ?)"),
            {search + QStringLiteral("_insert"), search + QStringLiteral("_update"), search + QStringLiteral("_delete")});
        // A table whose search triggers are not in the file is left out altogether: nothing is
        // noted for it and its indexes are not touched.
        if (triggers.isEmpty()) continue;
        for (const QVariantList& row : triggers.rows) d.triggers.emplace_back(row.at(0).toString(), row.at(1).toString());
        deferred.push_back(std::move(d));
    }
    for (const Deferred& d : deferred) {
        const QString quoted = quoteIdentifier(d.table->name);
        const QString pending = QStringLiteral("temp.") + quoteIdentifier(d.pending);
        QStringList columns;
        for (const QString& column : d.table->searchColumns) columns << quoteIdentifier(column);
        const QString updateOf = QStringLiteral("UPDATE OF ") + columns.join(QStringLiteral(", "));
        for (const auto& [name, text] : d.triggers) c.exec(QStringLiteral("DROP TRIGGER main.%1").arg(quoteIdentifier(name)));
        c.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY)").arg(quoteIdentifier(d.pending)));
        auto note = [&](const char* suffix, const QString& event, const QString& rows) {
            c.exec(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON main.%3 BEGIN %4 END")
                       .arg(quoteIdentifier(d.pending + QLatin1String(suffix)), event, quoted, rows));
        };
        // Without a conflict clause: the outer statement's own (a plain INSERT's abort) overrides one
        // in a trigger. A trigger names the table it writes unqualified (the temporary one is found first).
        auto noted = [&](const char* row) {
            return QStringLiteral("INSERT INTO %1 (id) SELECT %2 WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE id = %2);")
                .arg(quoteIdentifier(d.pending), QLatin1String(row));
        };
        note("_insert", QStringLiteral("INSERT"), noted("new.rowid"));
        // An update may move a row to another rowid, so both are noted. From 5 to 9, entries 5 and
        // 9 are deleted later and only 9 is written again; when the rowid stays the same, the
        // second statement finds it noted and adds nothing.
        note("_update", updateOf, noted("old.rowid") + QLatin1Char(' ') + noted("new.rowid"));
        note("_delete", QStringLiteral("DELETE"), noted("old.rowid"));
    }
    fn();
    for (const Deferred& d : deferred) {
        const QString quoted = quoteIdentifier(d.table->name);
        const QString search = quoteIdentifier(searchTableName(*d.table));
        const QString pending = QStringLiteral("temp.") + quoteIdentifier(d.pending);
        for (const char* suffix : {"_insert", "_update", "_delete"})
            c.exec(QStringLiteral("DROP TRIGGER temp.%1").arg(quoteIdentifier(d.pending + QLatin1String(suffix))));
        QStringList columns;
        for (const QString& column : d.table->searchColumns) columns << quoteIdentifier(column);
        const QString list = columns.join(QStringLiteral(", "));
        for (const QString& index : {search, quoteIdentifier(shortSearchTableName(*d.table))}) {
            // Delete before insert: a changed row still has its old entry under the same rowid. A
            // row deleted meanwhile is noted too, but the SELECT no longer finds it, so its entry
            // just goes.
            c.exec(QStringLiteral("DELETE FROM main.%1 WHERE rowid IN (SELECT id FROM %2)").arg(index, pending));
            c.exec(QStringLiteral("INSERT INTO main.%1 (rowid, %2) SELECT rowid, %2 FROM main.%3 WHERE rowid IN "
                                  "(SELECT id FROM %4)")
                       .arg(index, list, quoted, pending));
        }
        // Dropped so that the next call starts with no notes; CREATE TEMP TABLE IF NOT EXISTS
        // would otherwise take over the old ones.
        c.exec(QStringLiteral("DROP TABLE %1").arg(pending));
        for (const auto& [name, text] : d.triggers) c.exec(text);
    }
}

}  // namespace database::engine
