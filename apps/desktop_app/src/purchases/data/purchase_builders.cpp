/*
 * Turns the entry's figures into the records a save writes. The purchase header comes first,
 * because the ledger transaction copies its ids, amounts and times from it; each line then gives
 * one stock row. The single-record builders take an optional stored record: with none they start a
 * new one, otherwise they carry on from the stored one. For an update, the line differences are
 * worked out first and then drive the stock row changes.
 */
#include "purchases/data/purchase_builders.h"

#include "vouchers/data/voucher_money_builders.h"
#include "uikit/number_format.h"

namespace purchases {

Purchase buildPurchaseFromEntry(const PurchaseEntryFigures& entry, const std::optional<Purchase>& edited,
                                const PurchaseSaveContext& context) {
    Purchase p = vouchers::startVoucherRecord(edited, context.businessId, context.userId, context.now);
    // Set for a new purchase only, with 0 when no supplier is chosen. An edit keeps the stored
    // figure, since the supplier's balance may have moved since then.
    if (!edited) p.previousBalance = entry.supplier ? entry.supplier->balance() : 0.0;
    const int d = context.decimals;
    const double payable = entry.payable(d);
    const DueOrAdvance balance = purchaseDueOrAdvance(payable, entry.paidAmount, d);
    p.billNo = entry.billNo;
    p.billDate = entry.billDate;
    p.totalPaid = entry.paidAmount;
    p.totalBill = payable;
    // The balance has one kind, so at most one of the two amounts is nonzero: a due balance of 40
    // gives duePay 40 and advancePay 0.
    p.duePay = balance.kind == Balance::due ? balance.amount : 0.0;
    p.advancePay = balance.kind == Balance::advance ? balance.amount : 0.0;
    p.supplierId = entry.supplier ? entry.supplier->id : QString();
    p.paymentModeId = entry.payMode ? entry.payMode->id : QString();
    p.discountAmount = entry.discountAmount;
    p.discountPercentage = entry.discountPercentage;
    p.attachment = entry.attachment;
    p.note = entry.note;
    p.supplier = entry.supplier;
    p.paymentMode = entry.payMode;
    p.lines = entry.lines;
    return p;
}

books::VoucherTransaction buildPurchaseVoucherTransaction(const Purchase& purchase, const PurchaseEntryFigures& entry,
                                                          const QString& transactionTypeId,
                                                          const std::optional<books::VoucherTransaction>& stored,
                                                          const PurchaseSaveContext& context) {
    // The creation time comes from the purchase and not from the context, so a new money row
    // carries the same one as its purchase.
    books::VoucherTransaction t =
        vouchers::startVoucherTransaction(stored, {context.businessId, context.userId, purchase.stamp.createdAt});
    t.transactionTypeId = transactionTypeId;
    t.transactionDate = purchase.billDate;
    // Ties the money row to its purchase; stock rows refer to their line's id instead.
    t.referenceNo = purchase.id;
    t.note = QString();
    t.supplierId = purchase.supplierId;
    t.paymentModeId = purchase.paymentModeId;
    t.totalAmount = purchase.totalBill;
    t.payable = purchase.duePay;
    t.advancePay = purchase.advancePay;
    t.cash = purchase.totalPaid;
    t.purchaseAdditionalCharges = entry.chargesTotal(context.decimals);
    t.purchaseDiscount = purchaseDiscountTotal(entry.discountAmount, entry.lines);
    t.stamp.updatedAt = purchase.stamp.updatedAt.value_or(0);
    t.stamp.updatedBy = context.userId;
    return t;
}

books::TransactionDetailLine buildPurchaseStockRow(const PurchaseLine& line, const QString& transactionId,
                                                   const std::optional<books::TransactionDetailLine>& stored,
                                                   const PurchaseSaveContext& context) {
    const double rate = lineUnitRate(line);
    // The line's id becomes the row's reference, by which a later update finds the row again.
    books::TransactionDetailLine row = vouchers::startVoucherStockRow(
        stored, {context.businessId, context.userId, line.stamp.createdAt}, transactionId, line.id);
    row.productId = line.productId;
    // A replaced row starts from the stored one, so these two are cleared explicitly and not left
    // at whatever it held.
    row.serviceId.reset();
    row.vat.reset();
    if (line.batchNo) row.batchNo = line.batchNo;
    if (line.discount) row.discount = line.discount;
    // Quantity and price are converted in opposite directions, so their product stays the same. At
    // a rate of 12, a quantity of 24 at 5 becomes 2 at 60, and both come to 120.
    row.quantity = line.quantity / rate;
    row.unitPrice = line.price * rate;
    // Taken from the line and not from the converted quantity and price, so a fraction left by the
    // division cannot reach the amount.
    row.totalAmount = uikit::roundHalfAwayFromZero(purchaseLineSubtotal(line), context.decimals);
    row.stamp.updatedBy = context.userId;
    row.stamp.updatedAt = line.stamp.updatedAt.value_or(0);
    return row;
}

std::vector<books::TransactionDetailLine> buildPurchaseStockRows(const std::vector<PurchaseLine>& lines,
                                                                 const QString& transactionId,
                                                                 const PurchaseSaveContext& context) {
    std::vector<books::TransactionDetailLine> rows;
    rows.reserve(lines.size());
    for (const PurchaseLine& line : lines)
        rows.push_back(buildPurchaseStockRow(line, transactionId, std::nullopt, context));
    return rows;
}

books::TransactionDetailLineDiff purchaseStockRowDiff(const std::vector<books::TransactionDetailLine>& storedRows,
                                                      const uikit::KeyDiff<PurchaseLine>& lineDiff,
                                                      const QString& transactionId,
                                                      const PurchaseSaveContext& context) {
    return vouchers::voucherStockRowDiff(
        storedRows, lineDiff, [](const PurchaseLine& line) { return line.id; },
        [&](const PurchaseLine& line, const std::optional<books::TransactionDetailLine>& old) {
            return buildPurchaseStockRow(line, transactionId, old, context);
        });
}

std::vector<PurchaseAdditionalCharge> chargedOnly(const std::vector<PurchaseAdditionalCharge>& charges) {
    return vouchers::chargedOnly(charges);
}

uikit::KeyDiff<PurchaseLine> purchaseLineDiff(const std::vector<PurchaseLine>& lines, const Purchase& stored) {
    return vouchers::diffById(lines, stored.lines);
}

uikit::KeyDiff<PurchaseAdditionalCharge> purchaseChargeDiff(const std::vector<PurchaseAdditionalCharge>& charges,
                                                            const Purchase& stored) {
    // Only the entry's charges are filtered. The stored ones stay complete, so a stored charge of
    // 50 that is now 0 shows up as missing from the entry.
    return vouchers::diffById(chargedOnly(charges), stored.charges);
}

}  // namespace purchases
