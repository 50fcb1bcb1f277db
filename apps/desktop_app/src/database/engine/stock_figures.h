// Per-product figures that the dashboard reads instead of summing all history on every run,
// each a derived table (engine_schema.h) keyed by (business_id, product_id) — the business of the
// rows counted, as the dashboard's queries filter them — and kept by triggers on its sources:
//
// - "product_sale_totals": `sale_qty`, the sum of the product's sale lines' quantities, and
//   `lines`, their number (rows only for products with sale lines); from "sale_details", each line
//   added or taken away as it comes and goes.
// - "product_fifo_stock": `current_stock` and `current_stock_value`, the product's FIFO stock
//   (opening entries, purchase and sale return lines in; sale lines, damages and purchase returns
//   out, per unit) over its layers that still hold stock (rows only for products with such a
//   layer); from the ten tables of the stock total. Its sale lines come from "product_unit_sales",
//   their quantities and number per (business, product, unit), kept line by line as above, so
//   that a sale line's save never sums the product's whole sales history.
// - "product_stock_levels": the server's stock summary summed per product (`synced`, `value`,
//   `sales`, `op`, `purchase`, `last_update`), with the product's `min_stock_level` and whether
//   it is low (`is_low`); from "product_stock_summary" and "products".
#pragma once

#include "database/engine/engine_schema.h"

#include <QSet>

namespace database::engine {

inline const QString kProductSaleTotals = QStringLiteral("product_sale_totals");
inline const QString kProductFifoStock = QStringLiteral("product_fifo_stock");
inline const QString kProductStockLevels = QStringLiteral("product_stock_levels");

// The three tables, for the engine schema of the application.
std::vector<EngineTable> stockFigureTables();

// The synced tables a derived table of the application's schema is made from (empty for any
// other name): what a watch over it declares.
QSet<QString> derivedTableSources(const QString& derivedTable);

}  // namespace database::engine
