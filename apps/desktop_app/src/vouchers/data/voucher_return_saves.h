#pragma once
// A new return's save, alike for the kinds: its money row's kind is required first (without it
// nothing of the return is written), then the return, its money row and one stock row per line
// are built from the draft and written together.
#include "cash/data/transaction_repository.h"
#include "database/engine/repository_result.h"
#include "vouchers/data/voucher_money_builders.h"

#include <optional>

namespace vouchers {

// build(draft, nullopt) makes the return, buildMoney(draft, saving, typeId, nullopt) its money row,
// buildStockRow(draft, line, moneyId, nullopt) a line's stock row; write(saving, money, stockRows)
// stores them. The saved return, or the first failure.
template <typename Return, typename Draft, typename Build, typename BuildMoney, typename BuildStockRow, typename Write>
database::RepositoryResult<Return> saveNewReturn(cash::TransactionRepository& transactions, cash::TransactionType type,
                                                 const Draft& draft, Build build, BuildMoney buildMoney,
                                                 BuildStockRow buildStockRow, Write write) {
    const auto kind = transactions.requireTransactionType(type);
    if (!kind.ok()) return kind.failure();
    const Return saving = build(draft, std::nullopt);
    const cash::VoucherTransaction money = buildMoney(draft, saving, kind.value().id, std::nullopt);
    const auto stockRows = newStockRows(
        draft.lines, [&](const auto& line) { return buildStockRow(draft, line, money.id, std::nullopt); });
    const auto written = write(saving, money, stockRows);
    if (!written.ok()) return written.failure();
    return saving;
}

}  // namespace vouchers
