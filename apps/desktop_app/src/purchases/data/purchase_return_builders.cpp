/*
 * Turns the values of a purchase return entry into the records its save writes, by calculation
 * alone and without touching the database. The header is built first, since the money row takes
 * its id, creation time, supplier and paid amount from it, and each stock row in turn needs the id
 * of that money row. Header total, money row and balance rest on the same unrounded lines total,
 * so a change to how a line is priced moves all of them together.
 */
#include "purchases/data/purchase_return_builders.h"

#include "vouchers/data/voucher_draft.h"
#include "vouchers/data/voucher_money_builders.h"
#include "vouchers/data/voucher_totals.h"
#include "uikit/number_format.h"

#include <algorithm>
#include <cmath>

namespace purchases {

double purchaseReturnLinesTotal(const std::vector<PurchaseReturnLine>& lines) {
    double total = 0;
    for (const PurchaseReturnLine& line : lines) total += purchaseReturnLineAmount(line);
    return total;
}

double purchaseReturnChargesTotal(const std::vector<PurchaseReturnAdditionalCharge>& charges, double linesTotal) {
    return vouchers::chargesTotalOn(charges, linesTotal);
}

// The lines total is worked out once, as it is also the base of the percentage charges: lines of
// 200 with a 10 % charge and a fixed charge of 5 give 200 + 20 + 5 = 225.
double purchaseReturnInvoiceAmount(const std::vector<PurchaseReturnLine>& lines,
                                   const std::vector<PurchaseReturnAdditionalCharge>& charges) {
    const double linesTotal = purchaseReturnLinesTotal(lines);
    return std::max(0.0, linesTotal + purchaseReturnChargesTotal(charges, linesTotal));
}

PurchaseReturnBalance purchaseReturnBalance(double linesTotal, double paid) {
    // Rounding comes before the comparison, so a floating-point leftover such as 0.1 + 0.2 − 0.3
    // counts as settled. Lines of 100 with 60 paid give owed 40; with 130 paid, advance 30.
    const double d = uikit::roundHalfAwayFromZero(linesTotal - paid, 2);
    if (d > 0) return {d, ReturnBalance::owed};
    if (d < 0) return {-d, ReturnBalance::advance};
    return {};
}

std::vector<PurchaseReturnAdditionalCharge> chargedOf(const PurchaseReturnDraft& draft) {
    return vouchers::chargedOnly(draft.charges);
}

PurchaseReturn buildPurchaseReturn(const PurchaseReturnDraft& draft, const std::optional<PurchaseReturn>& stored) {
    PurchaseReturn r = vouchers::startVoucherRecord(stored, draft.businessId, draft.userId, draft.now);
    // An edit keeps its number.
    if (!stored) r.returnNo = draft.returnNo;
    vouchers::takeDraftHead(r, draft);
    r.totalAmount = purchaseReturnLinesTotal(draft.lines);
    vouchers::takeChosen(r, &PurchaseReturn::supplierId, &PurchaseReturn::supplier, draft.supplier);
    vouchers::takeChosen(r, &PurchaseReturn::paymentModeId, &PurchaseReturn::paymentMode, draft.payMode);
    r.lines = draft.lines;
    r.charges = chargedOf(draft);
    return r;
}

books::VoucherTransaction buildPurchaseReturnTransaction(const PurchaseReturnDraft& draft, const PurchaseReturn& saving,
                                                         const QString& transactionTypeId,
                                                         const std::optional<books::VoucherTransaction>& stored) {
    // The creation time comes from the header and not from draft.now, so in an edit it is that of
    // the stored return.
    books::VoucherTransaction t = vouchers::startReturnTransaction(
        stored, {draft.businessId, draft.userId, saving.stamp.createdAt}, transactionTypeId, saving.id);
    const double linesTotal = purchaseReturnLinesTotal(draft.lines);
    const PurchaseReturnBalance balance = purchaseReturnBalance(linesTotal, draft.paidAmount);
    t.supplierId = saving.supplierId;
    if (draft.payMode) t.paymentModeId = draft.payMode->id;
    vouchers::finishReturnTransaction(t, saving, draft.userId);
    t.purchaseReturnAdditionalCharges = purchaseReturnChargesTotal(draft.charges, linesTotal);
    t.cash = saving.totalPaid.value_or(0);
    // A settled balance also takes the else side, with size 0. Both columns are set in each case,
    // so an edit that turns owed into advance leaves no old receivable on a stored row.
    const bool owed = balance.kind == ReturnBalance::owed;
    t.receivable = owed ? balance.size : 0;
    t.advanceReceive = owed ? 0 : balance.size;
    return t;
}

books::TransactionDetailLine buildPurchaseReturnStockLine(const PurchaseReturnDraft& draft,
                                                           const PurchaseReturnLine& line, const QString& transactionId,
                                                           const std::optional<books::TransactionDetailLine>& stored) {
    // The rate brings the line to the product's own unit: 24 pieces at 5 with rate 12 become 2 own
    // units at 60, and the amount stays 120.
    const double rate = returnLineRate(line);
    books::TransactionDetailLine d = vouchers::startVoucherStockRow(
        stored, {draft.businessId, draft.userId, line.stamp.createdAt}, transactionId, line.id);
    if (line.purchaseDetails && line.purchaseDetails->batchNo) d.batchNo = line.purchaseDetails->batchNo;
    d.totalAmount = purchaseReturnLineAmount(line);
    vouchers::finishReturnStockRow(d, line, rate, draft.userId);
    if (line.discountAmount) d.discount = line.discountAmount;
    return d;
}

}  // namespace purchases
