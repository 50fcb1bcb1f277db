#include "expenses/state/expense_saving.h"

#include "cash/data/transaction_type.h"

namespace expenses {

database::RepositoryResult<cash::VoucherTransaction> entryMoneyRow(const cash::TransactionRepository& transactions,
                                                                   const ExpenseIncomeEntry& entry, EntryKind kind,
                                                                   const EntrySession& session) {
    const auto stored = transactions.readTransactionsByReference(entry.id);
    if (!stored) return stored.failure();
    if (!stored.value().empty())
        return expenseIncomeMoneyRow(stored.value().front(), {}, entry, kind, session.businessId, session.userId);
    const auto type = transactions.requireTransactionType(kind == EntryKind::expense ? cash::TransactionType::expense
                                                                                     : cash::TransactionType::otherIncome);
    if (!type) return type.failure();
    return expenseIncomeMoneyRow(std::nullopt, type.value().id, entry, kind, session.businessId, session.userId);
}

}  // namespace expenses
