// Per-money-row figures that year-long reports read instead of summing a period's stock rows,
// each a derived table (engine_schema.h) kept by triggers on its rows:
//
// - "transaction_quantity_totals": per money row (`transaction_id`), its stock rows' quantity
//   (`total_quantity`) and number (`lines`); rows only for money rows with stock rows. Made again
//   for a money row from its own stock rows whenever one of them is written.
#pragma once

#include "database/engine/engine_schema.h"

namespace database::engine {

inline const QString kTransactionQuantityTotals = QStringLiteral("transaction_quantity_totals");

// The tables, for the engine schema of the application.
std::vector<EngineTable> reportFigureTables();

}  // namespace database::engine
