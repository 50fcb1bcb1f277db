// Per-voucher figures that year-long reports read instead of summing every line of the period,
// each a derived table (engine_schema.h) kept by triggers on its lines:
//
// - "sale_line_totals": per sale (`sale_id`), its lines' number of distinct products
//   (`product_count`), quantity (`total_quantity`), quantity times price (`gross_amount`), line
//   discounts (`item_discount`), quantity times purchase price (`sales_cost`) and number
//   (`lines`), each missing value counted as 0; rows only for sales with lines. Made again for a sale from its own lines whenever one of them is written.
#pragma once

#include "database/engine/engine_schema.h"

namespace database::engine {

inline const QString kSaleLineTotals = QStringLiteral("sale_line_totals");

// The tables, for the engine schema of the application.
std::vector<EngineTable> voucherFigureTables();

// For a source's triggers: the voucher key of a line row on one side ("new" or "old").
QString derivedVoucherKey(const char* side, const char* key);

// A table of sums per voucher: `key` its one key column, `sums` the "INSERT INTO <table> (...)
// SELECT ... FROM " over the lines d of `lines` (read by `linesIndex` when given) grouped by key,
// made again for a key when one of `columns` of its lines changes.
void sumLinesPerVoucher(DerivedFigures& f, const char* table, const char* key, const QString& sums, const char* lines,
                        const char* linesIndex, std::initializer_list<const char*> columns);

}  // namespace database::engine
