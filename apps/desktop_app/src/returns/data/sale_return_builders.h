#pragma once
// What a save of the sale return entry writes, built from the entry's values: the header, the
// money row of type "sale_return" and one stock row per line (positive quantities in the
// product's own unit; the type says they come back into stock).
#include "books/data/voucher_ledger.h"
#include "returns/data/sale_return_models.h"
#include "vouchers/data/voucher_draft.h"

#include <QString>

#include <optional>
#include <vector>

namespace returns {

// The entry's values at the moment of a save, with the kind's party, lines and charges.
struct SaleReturnDraft : vouchers::ReturnDraftHead {
    std::optional<parties::Party> customer{};
    std::optional<settings::PayMode> payMode{};
    // The current lines only (the invoice lines or the quick lines).
    std::vector<ReturnLine> lines{};
    // Every charge of the entry; only those above 0 are written.
    std::vector<SaleReturnAdditionalCharge> charges{};
};

// The charges of the draft that are written: amount above 0, in order.
std::vector<SaleReturnAdditionalCharge> chargedOf(const SaleReturnDraft& draft);
// A new return (id a new UUID), or the stored one with updatedAt/updatedBy set; then number,
// date, paid, total, attachment, note, customer, pay mode from the draft. previousBalance is the
// customer's totalDue − totalAdvance for a new return with a customer; an edit keeps its own.
SaleReturn buildSaleReturn(const SaleReturnDraft& draft, const std::optional<SaleReturn>& stored);
// The money row of `saving`: new (id a new UUID, reference the return) or the stored one, with
// payable max(0, total − paid), advance_pay the overpaid part, cash the paid amount, the lines'
// VAT and the charges; the other columns stay empty or as stored.
books::VoucherTransaction buildSaleReturnTransaction(const SaleReturnDraft& draft, const SaleReturn& saving,
                                                     const QString& transactionTypeId,
                                                     const std::optional<books::VoucherTransaction>& stored);
// One stock row of a line: quantity q / rate, unit price p × rate, the line total, its VAT and
// discount, the sold line's batch for an invoice line; new or rebuilt from the stored row.
books::TransactionDetailLine buildSaleReturnDetailLine(const SaleReturnDraft& draft, const ReturnLine& line,
                                                       const QString& transactionId,
                                                       const std::optional<books::TransactionDetailLine>& stored);

}  // namespace returns
