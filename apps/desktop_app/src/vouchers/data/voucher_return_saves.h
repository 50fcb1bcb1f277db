#pragma once
// A new or an edited return's save, alike for the kinds: its money row's kind is required first
// (without it nothing of the return is written), then the return, its money row and one stock row
// per line are built from the draft and written together.
#include "books/data/transaction_repository.h"
#include "database/engine/repository_result.h"
#include "uikit/shared_routines.h"
#include "vouchers/data/voucher_money_builders.h"

#include <optional>

namespace vouchers {

// build(draft, nullopt) makes the return, buildMoney(draft, saving, typeId, nullopt) its money row,
// buildStockRow(draft, line, moneyId, nullopt) a line's stock row; write(saving, money, stockRows)
// stores them. The saved return, or the first failure.
template <typename Return, typename Draft, typename Build, typename BuildMoney, typename BuildStockRow, typename Write>
database::RepositoryResult<Return> saveNewReturn(books::TransactionRepository& transactions,
                                                 books::TransactionType type, const Draft& draft, Build build,
                                                 BuildMoney buildMoney, BuildStockRow buildStockRow, Write write) {
    const auto kind = transactions.requireTransactionType(type);
    if (!kind.ok()) return kind.failure();
    const Return saving = build(draft, std::nullopt);
    const books::VoucherTransaction money = buildMoney(draft, saving, kind.value().id, std::nullopt);
    const auto stockRows = newStockRows(
        draft.lines, [&](const auto& line) { return buildStockRow(draft, line, money.id, std::nullopt); });
    const auto written = write(saving, money, stockRows);
    if (!written.ok()) return written.failure();
    return saving;
}

// An edited return's save: after the money row's kind, its stored money rows are read (a failure
// of either writes nothing). The charges the draft writes (chargedOf(draft), the kind's) and its
// lines are compared with the stored ones (storedCharges; lines by lineId), build(draft, stored)
// makes the return and buildMoney(draft, saving, typeId, first stored money row) its money row,
// whose stock rows follow the lines (buildStockRow(draft, line, moneyId, stored row or nullopt)).
// Without a stored money row, newMoneyWhenNone makes a new one with a new stock row per line;
// otherwise no money is written. write(chargeChanges, lineChanges, saving, stockChanges, money)
// stores it all. The saved return, or the first failure.
template <typename Return, typename Draft, typename Charges, typename LineId, typename Build, typename BuildMoney,
          typename BuildStockRow, typename Write>
database::RepositoryResult<Return> saveEditedReturn(books::TransactionRepository& transactions,
                                                    books::TransactionType type, const Draft& draft,
                                                    const Return& stored, const Charges& storedCharges, LineId lineId,
                                                    bool newMoneyWhenNone, Build build, BuildMoney buildMoney,
                                                    BuildStockRow buildStockRow, Write write) {
    const auto kind = transactions.requireTransactionType(type);
    if (!kind.ok()) return kind.failure();
    const auto storedMoney = transactions.readTransactionsByReference(stored.id);
    if (!storedMoney.ok()) return storedMoney.failure();

    const auto chargeChanges = diffById(chargedOf(draft), storedCharges);
    const auto lineChanges = uikit::diffListsByKey(draft.lines, lineId, stored.lines);
    const Return saving = build(draft, stored);

    std::optional<books::VoucherTransaction> money;
    std::optional<books::TransactionDetailLineDiff> stockChanges;
    const auto stockRow = [&](const auto& line, const std::optional<books::TransactionDetailLine>& old) {
        return buildStockRow(draft, line, money->id, old);
    };
    if (!storedMoney.value().empty()) {
        const books::VoucherTransaction& first = storedMoney.value().front();
        money = buildMoney(draft, saving, kind.value().id, first);
        stockChanges = voucherStockRowDiff(first.details, lineChanges, lineId, stockRow);
    } else if (newMoneyWhenNone) {
        money = buildMoney(draft, saving, kind.value().id, std::nullopt);
        stockChanges.emplace();
        stockChanges->newDetailLines =
            newStockRows(draft.lines, [&](const auto& line) { return stockRow(line, std::nullopt); });
    }
    const auto written = write(chargeChanges, lineChanges, saving, stockChanges, money);
    if (!written.ok()) return written.failure();
    return saving;
}

}  // namespace vouchers
