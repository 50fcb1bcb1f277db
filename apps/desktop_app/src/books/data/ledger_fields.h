#pragma once
// Which party field and which amount columns each kind of voucher fills in its money row. The
// savers apply their values through voucherTransactionForKind so that every kind writes exactly
// its own columns.
#include "books/data/transaction_type.h"
#include "books/data/voucher_ledger.h"

#include <vector>

namespace books {

enum class LedgerParty { none, customer, supplier };

enum class LedgerAmount {
    totalAmount,
    vat,
    payable,
    receivable,
    advancePay,
    advanceReceive,
    cash,
    othersIncome,
    cashIn,
    cashOut,
    expenses,
    capital,
    purchaseAdditionalCharges,
    purchaseDiscount,
    salesAdditionalCharges,
    salesDiscount,
    paymentDiscount,
    purchaseReturnAdditionalCharges,
    salesReturnAdditionalCharges,
};

// The "transaction" column of an amount ("advance_receive", ...).
QString ledgerAmountColumn(LedgerAmount amount);

enum class LedgerPayMode {
    // The voucher's own pay mode, where it has one.
    voucher,
    // The pay mode that the opening balance belongs to.
    openedPayMode,
    // Always empty (fund transfers name their two pay modes in "contra").
    none,
};

struct LedgerFields {
    LedgerParty party = LedgerParty::none;
    // In column order.
    std::vector<LedgerAmount> amounts;
    LedgerPayMode payMode = LedgerPayMode::voucher;
};

LedgerFields ledgerFieldsOf(TransactionType kind);

// The copy of `transaction` with `changes` applied, where changes may only name the party field
// and the amounts of the kind (and a pay mode unless the kind has none); anything else is a
// programming error and throws core::UnsupportedError before a row is built.
VoucherTransaction voucherTransactionForKind(const VoucherTransaction& transaction, TransactionType kind,
                                             const VoucherTransactionChanges& changes);

}  // namespace books
