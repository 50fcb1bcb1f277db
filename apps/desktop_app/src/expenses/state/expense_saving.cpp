/*
 * Works out the money row that an expense or an other income is saved with. The lookup goes by the
 * entry's id as the transaction's reference; its result decides whether a stored row or a type id
 * is handed on. Both named finders end in the same function and differ in the kind they pass.
 */
#include "expenses/state/expense_saving.h"

#include "books/data/transaction_type.h"

namespace expenses {

database::RepositoryResult<books::VoucherTransaction> entryMoneyRow(const books::TransactionRepository& transactions,
                                                                    const ExpenseIncomeEntry& entry, EntryKind kind,
                                                                    const EntrySession& session) {
    const auto stored = transactions.readTransactionsByReference(entry.id);
    // A failed read must end here: taken for "nothing stored", it would give an entry that has a
    // row a second one.
    if (!stored) return stored.failure();
    // The first row is used if several carry the reference. No type id is passed along with it, so
    // the type table is not read on this path.
    if (!stored.value().empty())
        return expenseIncomeMoneyRow(stored.value().front(), {}, entry, kind, session.businessId, session.userId);
    const auto type = transactions.requireTransactionType(
        kind == EntryKind::expense ? books::TransactionType::expense : books::TransactionType::otherIncome);
    if (!type) return type.failure();
    return expenseIncomeMoneyRow(std::nullopt, type.value().id, entry, kind, session.businessId, session.userId);
}

database::RepositoryResult<books::VoucherTransaction> findExpenseMoneyRow(
    const books::TransactionRepository& transactions, const ExpenseIncomeEntry& entry, const EntrySession& session) {
    return entryMoneyRow(transactions, entry, EntryKind::expense, session);
}

database::RepositoryResult<books::VoucherTransaction> findIncomeMoneyRow(
    const books::TransactionRepository& transactions, const ExpenseIncomeEntry& entry, const EntrySession& session) {
    return entryMoneyRow(transactions, entry, EntryKind::otherIncome, session);
}

}  // namespace expenses
