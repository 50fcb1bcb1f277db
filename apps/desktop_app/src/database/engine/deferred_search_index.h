// Large applies with the search indexes written once at the end instead of row by row.
#pragma once

#include "database/engine/engine_schema.h"
#include "database/engine/sqlite_connection.h"

#include <functional>

namespace database::engine {

// Runs fn inside the open write transaction with the search indexes' triggers of the schema's
// tables set aside; a temporary trigger notes each row written meanwhile, and at the end the
// index entries of exactly those rows are written again in one statement each, then the triggers
// are put back from their own text. The indexes end as the triggers would have left them. (The
// full-text index writes its pending terms out at every statement's savepoint, so row by row it
// makes one small segment per row and merges them again and again.) A failure rolls everything
// back with the transaction.
void withSearchIndexesDeferred(Connection& connection, const EngineSchema& schema, const std::function<void()>& fn);

}  // namespace database::engine
