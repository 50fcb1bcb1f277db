#pragma once
// The amounts of a purchase return and what its save writes, built from the entry's values: the
// header, the money row of type "purchase_return" and one stock row per line (positive quantities
// in the product's own unit; the type says they leave the stock). The charges are recorded on
// the money row only: the stored total and the balance are the lines total.
#include "books/data/voucher_ledger.h"
#include "purchases/data/purchase_return_models.h"
#include "vouchers/data/voucher_draft.h"

#include <QString>

#include <optional>
#include <vector>

namespace purchases {

// The entry's values at the moment of a save, with the kind's party, lines and charges.
struct PurchaseReturnDraft : vouchers::ReturnDraftHead {
    std::optional<parties::Party> supplier{};
    std::optional<settings::PayMode> payMode{};
    std::vector<PurchaseReturnLine> lines{};
    // Every charge of the entry; only those above 0 are written.
    std::vector<PurchaseReturnAdditionalCharge> charges{};
};

// Σ purchaseReturnLineAmount, unrounded.
double purchaseReturnLinesTotal(const std::vector<PurchaseReturnLine>& lines);
// A percentage charge takes amount % of the lines total when that is above 0 and 0 < amount ≤
// 100, else nothing; any other charge counts as it stands.
double purchaseReturnChargesTotal(const std::vector<PurchaseReturnAdditionalCharge>& charges, double linesTotal);
// max(0, lines total + charges).
double purchaseReturnInvoiceAmount(const std::vector<PurchaseReturnLine>& lines,
                                   const std::vector<PurchaseReturnAdditionalCharge>& charges);

enum class ReturnBalance { settled, owed, advance };
struct PurchaseReturnBalance {
    double size = 0;  // never negative
    ReturnBalance kind = ReturnBalance::settled;
    bool operator==(const PurchaseReturnBalance&) const = default;
};
// d = lines total − paid, rounded to 2 places: owed (the supplier still owes) when d > 0, advance
// when d < 0.
PurchaseReturnBalance purchaseReturnBalance(double linesTotal, double paid);

// The charges of the draft that are written: amount above 0, in order.
std::vector<PurchaseReturnAdditionalCharge> chargedOf(const PurchaseReturnDraft& draft);
// A new return (id a new UUID) or the stored one with updatedAt/updatedBy set; then date, paid,
// lines total, supplier, pay mode (each kept when the draft has none), attachment and note; the
// lines and the written charges attached.
PurchaseReturn buildPurchaseReturn(const PurchaseReturnDraft& draft, const std::optional<PurchaseReturn>& stored);
// The money row of `saving`: new (id a new UUID, reference the return) or the stored one, with
// total the lines total, the charges apart, cash the paid amount and the balance as receivable or
// advance_receive; the other amounts stay empty or as stored.
books::VoucherTransaction buildPurchaseReturnTransaction(const PurchaseReturnDraft& draft, const PurchaseReturn& saving,
                                                         const QString& transactionTypeId,
                                                         const std::optional<books::VoucherTransaction>& stored);
// One stock row of a line: quantity q / rate, unit price p × rate, the line amount, its discount
// (kept when none) and the purchased line's batch; new or rebuilt from the stored row.
books::TransactionDetailLine buildPurchaseReturnStockLine(const PurchaseReturnDraft& draft,
                                                           const PurchaseReturnLine& line, const QString& transactionId,
                                                           const std::optional<books::TransactionDetailLine>& stored);

}  // namespace purchases
