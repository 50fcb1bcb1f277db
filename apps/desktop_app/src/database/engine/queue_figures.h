// The schema's tables kept from the upload queue (EngineTable::queued): made and filled once,
// kept by their own triggers, emptied with the queue.
#pragma once

#include "database/engine/engine_schema.h"
#include "database/engine/sqlite_connection.h"

namespace database::engine {

// Inside the open write transaction of the file's set-up, after the queue exists: when the
// definitions differ from those the file was made with (or it has none yet), the tables and
// triggers are dropped, made again and filled from the entries already queued. Otherwise nothing.
void installQueueFigures(Connection& connection, const EngineSchema& schema);

// Every table the queue figures of `schema` make (emptied when the queue is cleared).
QStringList queueFigureTables(const EngineSchema& schema);

}  // namespace database::engine
