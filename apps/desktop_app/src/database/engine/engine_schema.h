#pragma once
// What the sync engine is told about the tables: each table's columns (never "id", which every
// table gets as its text key) with their sync types, its indexes and whether it is
// local-only. Every table is a typed SQLite table under its own name; for each synced table the
// extension knows it as a raw table (its put and delete statements below) and records local
// writes through triggers made by the extension itself. Local-only tables get no trigger.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace database::engine {

enum class ColumnType { Text, Integer, Real };

struct EngineColumn {
    QString name;
    ColumnType type = ColumnType::Text;
};

struct EngineIndex {
    QString name;         // unique only together with its table
    QStringList columns;  // ascending, in key order
};

// A table of the figures kept for a derived table (below) writes: which keys a written row
// touches. `newKeys` and `oldKeys` are SELECTs of the key columns for new.* and old.* (empty: that
// side changes nothing); `updateWhen` limits the update trigger to the changes that matter.
// `newRow` and `oldRow` are statements a trigger runs first for the new and the old row (figures
// kept by adding and taking away a row's own values, instead of summing all rows again).
struct DerivedSource {
    QString table;
    QString newKeys;
    QString oldKeys;
    QString updateWhen;
    QString newRow = {};
    QString oldRow = {};
};

// A local-only table of figures computed from synced tables (sums per product, say), kept up to
// date by triggers of its own on its sources, so that a query reads the figures instead of
// summing all history. `refresh` makes the rows of the keys that "{keys}" (a SELECT of the key
// columns) yields again, from the sources; `fill` makes every row of the empty table at once
// (the first fill). The triggers fire for local writes and downloaded rows alike; large applies and
// clearing set them aside and refresh the touched keys once (derived_tables.h).
// `rowRefresh`, when set, is what the triggers run after a source's row statements instead of
// `refresh` (empty: nothing); `alsoMakes` names further tables its statements make and fill, which
// go with it.
struct DerivedFigures {
    QStringList keyColumns;
    QStringList createStatements;
    QString refresh;
    QString fill;
    std::vector<DerivedSource> sources;
    std::optional<QString> rowRefresh = {};
    QStringList alsoMakes = {};
    // Its triggers stay in place through a large apply (its rows cost a few statements each,
    // while making it again costs a pass over every source row): nothing is noted or refreshed.
    bool keptThroughApplies = false;
    // Set: the figures are made once per write transaction, just before it commits, not at each
    // row: the triggers note the keys their rows touch in the engine's one table of notes
    // ("kept_figure_notes", derived_tables.h), and the key refresh (or `rowRefresh`) runs over the
    // noted keys, or `settle` when set ("{noted}": a SELECT of the noted first keys, which its
    // triggers note themselves: noteDerivedKeys or their own statements). A voucher's ten lines then
    // cost one making of its figures and a page of notes, not ten makings.
    bool settledOnCommit = false;
    QString settle = {};
};

// Local-only tables of figures kept from the upload queue ("ps_crud") rather than from synced
// rows: `createStatements` make the tables (the first named the EngineTable), `triggerStatements`
// the triggers that keep them as entries are queued and removed (named "queue_*"), `fill` makes their rows from the
// entries already queued (a file made before, or changed definitions: a marker trigger
// "queue_figures_schema_<digest>"). `tables` are all of them, emptied with the queue.
struct QueueFigures {
    QStringList createStatements;
    QStringList triggerStatements;
    QStringList fill;
    QStringList tables;
};

struct EngineTable {
    QString name;
    std::vector<EngineColumn> columns;
    std::vector<EngineIndex> indexes;
    bool localOnly = false;
    // Queue entries of updates and deletes keep the previous values ("old").
    bool includeOld = false;
    // Text columns that pickers search: a trigram index "<table>_search" (rowid = the row's rowid)
    // and an index of their parts of one and two characters "<table>_short", both kept by the
    // table's own triggers, and an index of the first one lowered, for prefixes.
    QStringList searchColumns;
    // Set for a derived table: local-only, made by its own statements (not from its columns).
    std::optional<DerivedFigures> derived;
    // Set for a table kept from the upload queue: local-only, made by its own statements.
    std::optional<QueueFigures> queued;

    const EngineColumn* column(const QString& columnName) const;
};

using EngineSchema = std::vector<EngineTable>;

// A local-only table made by its own statements: one of derived figures, or of figures kept from
// the upload queue.
EngineTable derivedEngineTable(const QString& name, DerivedFigures figures);
EngineTable queuedEngineTable(const QString& name, QueueFigures figures);

QString columnTypeSql(ColumnType type);  // "TEXT", "INTEGER", "REAL"

// The statements that make the schema's tables and indexes; safe to run again.
QStringList schemaStatements(const EngineSchema& schema);

// The name of a table's search index (a trigram FTS5 table), of its short texts' index (an FTS5
// table over the "short_grams" tokenizer, short_grams.h) and of its lowered-key index.
QString searchTableName(const EngineTable& table);
QString shortSearchTableName(const EngineTable& table);
QString searchKeyIndexName(const EngineTable& table);
// The statements that make a table's search indexes, their triggers and its key index; safe to
// run again. `fill` copies the table's rows into a search index that was just made.
QStringList searchIndexStatements(const EngineTable& table);
QString searchIndexFillStatement(const EngineTable& table);
QString shortSearchFillStatement(const EngineTable& table);

// The raw-table description of one synced table for the extension: its name (the object type
// of downloaded rows), its local table, the statements that apply a downloaded row or removal,
// the statement that clears it, and the old-values option.
QString rawTableJson(const EngineTable& table);
// {"tables": [], "raw_tables": [...]} over the synced tables.
QString rawSchemaJson(const EngineSchema& schema);

// The names of the extension's three triggers on a synced table.
QString crudTriggerName(const EngineTable& table, const QString& writeType);  // "INSERT", "UPDATE", "DELETE"

}  // namespace database::engine
