// The stock that waits in the upload queue, kept per product in "pending_stock_delta"
// (product_id, delta_qty) so that a current-stock read joins it instead of reading the queue:
// for every ledger line ("transaction_detail") with a queued change, what it counts now less what
// it counted before its first waiting change (the previous values that change keeps), each
// signed by its voucher's kind. Kept by triggers on "ps_crud" as entries are queued, sent or
// refused (queue_figures.h); local-only, never uploaded.
#pragma once

#include "database/engine/engine_schema.h"

namespace database::engine {

inline const QString kPendingStockDelta = QStringLiteral("pending_stock_delta");

// +1 for the kinds that bring stock in, -1 for those that take it out, 0 otherwise, by the
// transaction type's content key (an SQL expression over `contentKey`).
QString stockSignSql(const QString& contentKey);

// The table and its helpers, for the engine schema of the application.
EngineTable pendingStockTable();

}  // namespace database::engine
