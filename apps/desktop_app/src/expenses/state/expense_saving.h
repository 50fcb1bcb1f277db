#pragma once
// What the entry screens ask of the file handling and the session (as the cash book's entries do),
// and the steps that every save of an expense or an income shares: the money row, and the picture
// stored before the write and removed again when the write fails (cash::storeImageThenWrite).
#include "cash/data/entry_files.h"
#include "books/data/transaction_repository.h"
#include "expenses/data/expense_repository.h"

namespace expenses {

using cash::attachmentPathOf;
using cash::EntryFiles;
using cash::EntrySession;  // its write right is that of "other_expense"
using cash::storeImageThenWrite;

// The entry's money row: its stored one changed, else a new one of the kind's type. A missing
// type row refuses, so that nothing is written without the money row.
database::RepositoryResult<books::VoucherTransaction> entryMoneyRow(const books::TransactionRepository& transactions,
                                                                    const ExpenseIncomeEntry& entry, EntryKind kind,
                                                                    const EntrySession& session);
// The money row of an expense, of an other income.
database::RepositoryResult<books::VoucherTransaction> findExpenseMoneyRow(
    const books::TransactionRepository& transactions, const ExpenseIncomeEntry& entry, const EntrySession& session);
database::RepositoryResult<books::VoucherTransaction> findIncomeMoneyRow(
    const books::TransactionRepository& transactions, const ExpenseIncomeEntry& entry, const EntrySession& session);

}  // namespace expenses
