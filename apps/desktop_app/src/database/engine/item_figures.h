// Per-product figures that the item-wise reports read instead of summing a period's lines, a
// derived table (engine_schema.h) keyed by (`product_id`, `day`), kept by triggers:
//
// - "product_day_sales": per product and UTC day (`kFigureDayMs` ms: a sale by its header's
//   invoice date, a sale return by its return date), the product's sale lines (`sale_lines`),
//   their quantity (`sold_qty`), quantity times price (`gross_sales`), line discounts
//   (`line_discount`), share of their invoice's discount (`invoice_discount`: spread over the
//   invoice's lines by each one's net after its line discount), quantity times purchase price
//   (`sales_cost`) and share of their invoice's shop-borne charges (`my_expense`: spread by each
//   line's net after both discounts); and its sale return lines (`return_lines`), their quantity
//   (`return_qty`), quantity times price less discount (`return_amount`) and quantity times
//   purchase price (`return_cost`). A line without its header, a product or a date counts
//   nowhere; a missing discount or purchase price counts 0. A row goes with its last line.
//   Each line adds or takes away its own figures (a header's date change moves its lines'); an
//   invoice's shares of its discount and charges are kept per sale ("product_day_spread_shares"),
//   and a sale whose shares may have changed (its discount, charges or date, a line of a
//   discounted invoice) is noted and has them taken away as they were and added as they are once
//   per write transaction, before it commits, not at each of its lines.
//
// - "product_lifetime_sales": per product, its kept days summed as a period's are (each kind's
//   figures of the days with its lines, NULL where none has them; `net_sales_before_return` the
//   sales' net after both discounts), made again from its days once per write transaction that
//   wrote one of them, as it commits.
//
// A report's period is read from the days wholly inside it (`FigureDays`) and the lines of the
// ends that are not whole days.
#pragma once

#include "database/engine/engine_schema.h"

namespace database::engine {

inline const QString kProductDaySales = QStringLiteral("product_day_sales");
inline const QString kProductLifetimeSales = QStringLiteral("product_lifetime_sales");
inline constexpr qint64 kFigureDayMs = 86'400'000;

// The tables, for the engine schema of the application.
std::vector<EngineTable> itemFigureTables();

// The figures of the kept days "f" of a product, summed as a period's are (each kind's figures of
// the days with its lines, NULL where none has them), named as the item-wise profit names them.
// The lifetime rows and the item-wise walk sum with this one text, so a product's lifetime row is
// its walk's to the last bit.
QString keptDaySums();

// The kept days of a period [from, to] (ms, both included) and its two ends read from the lines:
// the days `firstDay`..`lastDay` (none when firstDay > lastDay) and the dates [from, `headTo`]
// and [`tailFrom`, to] (either may be empty) together hold every date of the period once.
struct FigureDays {
    qint64 firstDay = 0;
    qint64 lastDay = -1;
    qint64 headTo = 0;
    qint64 tailFrom = 0;
};
FigureDays figureDaysOf(qint64 from, qint64 to);

}  // namespace database::engine
