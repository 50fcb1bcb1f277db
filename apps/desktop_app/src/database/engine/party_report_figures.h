// Per-party figures of the party reports, kept per party and day as money rows ("transaction") and
// their stock rows ("transaction_detail") are written, each a derived table (engine_schema.h) that
// is never uploaded. A money row counts for its customer, and for its supplier when that is
// another party; a day is a whole UTC day of the row's "transaction_date" (`partyFigureDay`), so
// a report over any period reads the whole days inside it from here and the rest (at most a day
// at each end) from the rows themselves.
//
// - "party_day_figures" (day, party_id): `rows` (the contributions), and over the stock rows of
//   sales, purchases and their returns: `lines` (their number), `sale_qty`, `sale_value` (quantity
//   times unit price of the sale lines without a batch), `purchase_qty`, `purchase_value`; over the
//   money rows of the party kinds: `payable`, `receivable`, `advance_pay`, `advance_receive`,
//   `payment_received` and `party_payment` (cash plus payment discount of those two kinds), and of
//   the openings `op_payable` and `op_receivable`. Each absent amount counts as 0. A row without a
//   date is kept on the day `kUndatedPartyDay`.
// - "party_balance_totals" (party_id), made and kept with it: `rows` and the money rows' columns
//   above over every day, so that a balance at a moment reads the days after it, not before.
// - "party_batch_sales" (day, party_id, product_id, batch_no): the sale lines of a batch (a product
//   and a non-empty batch number): `rows`, `qty` and `own_value` (quantity times the line's own
//   unit price), to be valued at the batch's purchase price where it has one.
// - "batch_purchase_prices" (product_id, batch_no): the unit price of the batch's latest purchase
//   line (by its money row's date, then the line's id).
//
// Each row written adds or takes away its own share; a changed type makes its rows' figures again.
#pragma once

#include "database/engine/engine_schema.h"

namespace database::engine {

inline const QString kPartyDayFigures = QStringLiteral("party_day_figures");
inline const QString kPartyBalanceTotals = QStringLiteral("party_balance_totals");
inline const QString kPartyBatchSales = QStringLiteral("party_batch_sales");
inline const QString kBatchPurchasePrices = QStringLiteral("batch_purchase_prices");

inline constexpr qint64 kPartyDayMs = 86'400'000;
inline constexpr qint64 kUndatedPartyDay = -1'000'000'000;

// The day of a money row `row` ("t"): its UTC day number, `kUndatedPartyDay` without a date.
QString partyFigureDay(const QString& row);

// A period [from, to] (milliseconds, both included) as the kept days wholly inside it
// [firstDay, lastDay] (none when firstDay > lastDay) and the two stretches read from the rows:
// [headFrom, headBefore) and [tailFrom, to].
struct PartyDaySplit {
    qint64 firstDay = 0;
    qint64 lastDay = -1;
    qint64 headFrom = 0;
    qint64 headBefore = 0;
    qint64 tailFrom = 0;
    qint64 to = 0;
};
PartyDaySplit splitPartyDays(qint64 from, qint64 to);

// The tables, for the engine schema of the application.
std::vector<EngineTable> partyReportFigureTables();

}  // namespace database::engine
