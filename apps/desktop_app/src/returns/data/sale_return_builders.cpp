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
    r.returnDate = draft.returnDate;
    r.totalPaid = draft.paidAmount;
    r.totalAmount = saleReturnTotalOf(draft.lines, draft.charges);
    r.attachment = draft.attachmentName;
    r.note = draft.note;
    vouchers::takeChosen(r, &SaleReturn::customerId, &SaleReturn::customer, draft.customer);
    vouchers::takeChosen(r, &SaleReturn::paymentModeId, &SaleReturn::payMode, draft.payMode);
    if (!stored && draft.customer) r.previousBalance = draft.customer->totalDue - draft.customer->totalAdvance;
    r.lines = draft.lines;
    r.additionalCharges = chargedOf(draft);
    return r;
}

cash::VoucherTransaction buildSaleReturnTransaction(const SaleReturnDraft& draft, const SaleReturn& saving,
                                                    const QString& transactionTypeId,
                                                    const std::optional<cash::VoucherTransaction>& stored) {
    cash::VoucherTransaction t = vouchers::startReturnTransaction(
        stored, {draft.businessId, draft.userId, saving.createdAt}, transactionTypeId, saving.id);
    const double paid = saving.totalPaid.value_or(0);
    const double subtotal = saleReturnLinesTotal(draft.lines);
    t.customerId = saving.customerId;
    t.paymentModeId = draft.payMode ? std::optional(draft.payMode->id) : t.paymentModeId;
    t.transactionDate = saving.returnDate;
    t.totalAmount = saving.totalAmount;
    t.payable = std::max(0.0, saving.totalAmount - paid);
    t.advancePay = overpaidAmount(saving);
    t.vat = saleReturnVatOfLines(draft.lines);
    t.salesReturnAdditionalCharges = additionalChargesTotal(draft.charges, subtotal);
    t.cash = paid;
    t.updatedAt = saving.updatedAt.value_or(0);
    t.updatedBy = draft.userId;
    return t;
}

cash::TransactionDetailLine buildSaleReturnDetailLine(const SaleReturnDraft& draft, const ReturnLine& line,
                                                      const QString& transactionId,
                                                      const std::optional<cash::TransactionDetailLine>& stored) {
    const SaleReturnLineBase& l = baseOf(line);
    const double rate = lineRate(l);
    cash::TransactionDetailLine d =
        vouchers::startVoucherStockRow(stored, {draft.businessId, draft.userId, l.createdAt}, transactionId, l.id);
    if (const auto* invoiceLine = std::get_if<SaleReturnLine>(&line))
        if (invoiceLine->saleDetails && invoiceLine->saleDetails->batchNo) d.batchNo = invoiceLine->saleDetails->batchNo;
    d.totalAmount = returnLineTotal(l);
    d.quantity = l.quantity / rate;
    d.unitPrice = l.price * rate;
    d.productId = l.productId;
    d.discount = l.discountAmount.value_or(0);
    d.vat = returnLineVatAmount(l);
    d.updatedAt = l.updatedAt.value_or(0);
    d.updatedBy = draft.userId;
    return d;
}

}  // namespace returns
