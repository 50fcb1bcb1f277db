/*
 * Turns the draft of a sale return into the records that a save writes. The header comes first,
 * because the money row takes its id, customer, total and paid amount from it; the stock rows then
 * take the id of the money row. Each builder starts from the stored record when there is one and
 * lays the draft's values over it.
 */
#include "returns/data/sale_return_builders.h"

#include "returns/data/sale_return_totals.h"
#include "vouchers/data/voucher_money_builders.h"

#include <algorithm>

namespace returns {

std::vector<SaleReturnAdditionalCharge> chargedOf(const SaleReturnDraft& draft) {
    return vouchers::chargedOnly(draft.charges);
}

SaleReturn buildSaleReturn(const SaleReturnDraft& draft, const std::optional<SaleReturn>& stored) {
    SaleReturn r = vouchers::startVoucherRecord(stored, draft.businessId, draft.userId, draft.now);
    r.returnNo = draft.returnNo;
    vouchers::takeDraftHead(r, draft);
    r.totalAmount = saleReturnTotalOf(draft.lines, draft.charges);
    vouchers::takeChosen(r, &SaleReturn::customerId, &SaleReturn::customer, draft.customer);
    vouchers::takeChosen(r, &SaleReturn::paymentModeId, &SaleReturn::payMode, draft.payMode);
    // A due of 500 and an advance of 120 give 380; a larger advance gives a negative balance.
    if (!stored && draft.customer) r.previousBalance = draft.customer->totalDue - draft.customer->totalAdvance;
    r.lines = draft.lines;
    r.additionalCharges = chargedOf(draft);
    return r;
}

books::VoucherTransaction buildSaleReturnTransaction(const SaleReturnDraft& draft, const SaleReturn& saving,
                                                     const QString& transactionTypeId,
                                                     const std::optional<books::VoucherTransaction>& stored) {
    books::VoucherTransaction t = vouchers::startReturnTransaction(
        stored, {draft.businessId, draft.userId, saving.stamp.createdAt}, transactionTypeId, saving.id);
    const double paid = saving.totalPaid.value_or(0);
    const double subtotal = saleReturnLinesTotal(draft.lines);
    t.customerId = saving.customerId;
    // A draft without a pay mode leaves the one the row already has.
    t.paymentModeId = draft.payMode ? std::optional(draft.payMode->id) : t.paymentModeId;
    vouchers::finishReturnTransaction(t, saving, draft.userId);
    // Total 100 and paid 60 give payable 40 and advance 0; paid 130 gives payable 0 and advance
    // 30.
    t.payable = std::max(0.0, saving.totalAmount - paid);
    t.advancePay = overpaidAmount(saving);
    t.vat = saleReturnVatOfLines(draft.lines);
    // The subtotal goes along because a charge can be a percentage.
    t.salesReturnAdditionalCharges = additionalChargesTotal(draft.charges, subtotal);
    t.cash = paid;
    return t;
}

books::TransactionDetailLine buildSaleReturnDetailLine(const SaleReturnDraft& draft, const ReturnLine& line,
                                                       const QString& transactionId,
                                                       const std::optional<books::TransactionDetailLine>& stored) {
    const SaleReturnLineBase& l = baseOf(line);
    const double rate = lineRate(l);
    books::TransactionDetailLine d = vouchers::startVoucherStockRow(
        stored, {draft.businessId, draft.userId, l.stamp.createdAt}, transactionId, l.id);
    // A sold line without a batch leaves the row's batch as it was.
    if (const auto* invoiceLine = std::get_if<SaleReturnLine>(&line))
        if (invoiceLine->saleDetails && invoiceLine->saleDetails->batchNo) d.batchNo = invoiceLine->saleDetails->batchNo;
    // The amount needs no rate: 24 at 5 with rate 12 become 2 at 60, and both make 120.
    d.totalAmount = returnLineTotal(l);
    vouchers::finishReturnStockRow(d, l, rate, draft.userId);
    d.discount = l.discountAmount.value_or(0);
    d.vat = returnLineVatAmount(l);
    return d;
}

}  // namespace returns
