// Per-party figures that the dashboard reads instead of summing every money row on every run, a
// derived table (engine_schema.h) keyed by (business_id, party_id), kept by triggers:
//
// - "party_net_balances": `net_balance`, the sum of the party's share of each money row
//   ("transaction") of the business that names it (`partyBalanceImpactSql`), and `rows`, their
//   number. A row counts for its customer, and for its supplier when that is another party; a row
//   whose type ("transaction_type") is absent counts for nobody. Each money row adds or takes away
//   its own share as it comes and goes; a changed type makes its rows' parties again.
#pragma once

#include "database/engine/engine_schema.h"

namespace database::engine {

inline const QString kPartyNetBalances = QStringLiteral("party_net_balances");

// A money row's share of its party's balance, over the row as `row` and its type as `type`: what
// the party came to owe less what it paid or was paid; each absent amount counts as 0.
QString partyBalanceImpactSql(const QString& row, const QString& type);

// The table, for the engine schema of the application.
std::vector<EngineTable> partyFigureTables();

}  // namespace database::engine
