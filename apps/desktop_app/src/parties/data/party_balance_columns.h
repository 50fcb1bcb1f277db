#pragma once
// The server's balance summary of a party as the party queries join and read it: the two
// columns under their labels, the join on the party's row, and the two sums of a result row.
#include "database/schema/row_support.h"

#include <QString>

namespace parties {

// `"party_balance_summary"."net_receivable" AS net_receivable, ... AS net_payable`.
QString partyBalanceColumns();
// `LEFT OUTER JOIN "party_balance_summary" ON ... = "parties"."id"`.
QString partyBalanceJoin();

struct PartyBalanceSums {
    double netReceivable = 0;
    double netPayable = 0;
};
// A missing or null sum reads 0; a value that is not a number throws RowMappingError.
PartyBalanceSums partyBalanceSumsOf(const database::ResultRow& row);

}  // namespace parties
