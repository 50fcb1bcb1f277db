// The schema's derived tables (EngineTable::derived): made and filled once, kept by triggers,
// set aside for large applies and clearing.
#pragma once

#include "database/engine/engine_schema.h"
#include "database/engine/sqlite_connection.h"

#include <QSet>

#include <functional>
#include <initializer_list>

namespace database::engine {

// Inside the open write transaction of the file's set-up: when the derived tables' definitions
// differ from those the file was made with (or it has none yet), their triggers and tables are
// dropped, made again and filled from the rows already in the file, and a marker trigger named
// after the definitions' digest records it. Otherwise nothing is done.
void installDerivedTables(Connection& connection, const EngineSchema& schema);

// Runs fn inside the open write transaction with the derived tables' triggers set aside; a
// temporary trigger on each source notes the keys of every row written meanwhile, and at the end
// the figures of exactly those keys are made again (one statement per table; the whole table when
// very many keys were touched), then the triggers are put back from their own text. The figures
// end as the triggers would have left them. A table kept through applies keeps its triggers.
void withDerivedTablesDeferred(Connection& connection, const EngineSchema& schema, const std::function<void()>& fn);

// Runs fn with the derived tables' triggers set aside and puts them back: for clearing every
// synced table, after which the caller empties the derived tables themselves.
void withDerivedTriggersSetAside(Connection& connection, const std::function<void()>& fn);

// Empties every derived table (with the tables each also makes) and fills it again from the rows
// in the file, inside the open write transaction: after a removal that ran with their triggers
// off.
void remakeDerivedTables(Connection& connection, const EngineSchema& schema);

// The local table of the keys noted by the triggers of the figures settled on commit
// (DerivedFigures::settledOnCommit): one row a note, (figures, k1, k2), duplicates kept, no index,
// so that a transaction's notes cost it a page or two; a rowid table, so that the update hook tells
// the commit that it was written.
inline const QString kDerivedPendingTable = QStringLiteral("kept_figure_notes");

// Inside the open write transaction, before it commits, when `written` (the tables it wrote)
// holds the notes: the noted keys' figures are made and the notes emptied.
void settleDerivedTables(Connection& connection, const EngineSchema& schema, const QSet<QString>& written);

// The statement that notes the keys `keys` (a SELECT of `figures`' key columns) for the figures
// of `table`.
QString noteDerivedKeys(const QString& table, const DerivedFigures& figures, const QString& keys);

// The statement text of a derived table's refresh for the keys of `keys` (a SELECT of its key
// columns).
QString derivedRefreshSql(const DerivedFigures& figures, const QString& keys);

// An update trigger's test that any of the columns changed ("old.c IS NOT new.c OR ...").
QString anyColumnChanged(std::initializer_list<const char*> columns);

// The source "transaction_type" of figures that follow the kinds of the types: a type that comes,
// goes or changes its kind makes the figures of its keys (`newKeys`, `oldKeys`) again.
DerivedSource typeKindSource(const DerivedFigures& figures, const QString& newKeys, const QString& oldKeys);

// For a kind of figures made from their definitions: true when the marker trigger of these
// definitions is there (nothing to make); otherwise every trigger named with `prefix` (the
// earlier definitions' and their marker) is dropped and false is returned.
bool definitionsMarked(Connection& connection, const QString& marker, const QString& prefix);
// The marker: a trigger that never fires, named after the definitions it was made for.
void markDefinitions(Connection& connection, const QString& marker);

}  // namespace database::engine
