#include "purchases/data/purchase_return_models.h"

#include "vouchers/data/voucher_records.h"
namespace purchases {

PurchaseReturn purchaseReturnCopyWith(const PurchaseReturn& r, const PurchaseReturnChanges& c) {
    PurchaseReturn out = r;
    if (c.returnDate) out.returnDate = *c.returnDate;
    if (c.totalAmount) out.totalAmount = *c.totalAmount;
    if (c.totalPaid) out.totalPaid = c.totalPaid;
    if (c.supplierId) out.supplierId = *c.supplierId;
    if (c.paymentModeId) out.paymentModeId = *c.paymentModeId;
    if (c.updatedAt) out.updatedAt = c.updatedAt;
    if (c.updatedBy) out.updatedBy = c.updatedBy;
    if (c.attachment) out.attachment = c.attachment;
    if (c.note) out.note = c.note;
    if (c.supplier) out.supplier = c.supplier;
    if (c.paymentMode) out.paymentMode = c.paymentMode;
    if (c.lines) out.lines = c.lines;
    if (c.charges) out.charges = c.charges;
    return out;
}

double purchaseReturnLineGross(const PurchaseReturnLine& line) {
    if (line.price > 0 && line.quantity > 0) return line.price * line.quantity;
    return line.price;
}

double purchaseReturnLineAmount(const PurchaseReturnLine& line) {
    return purchaseReturnLineGross(line) - line.discountAmount.value_or(0);
}

double returnLineRate(const PurchaseReturnLine& line) {
    if (!line.unit || !(line.unit->conversionRate > 0)) return 1.0;
    return line.unit->conversionRate;
}

PurchaseReturn purchaseReturnFromRow(const database::PurchaseReturnTableData& r) {
    PurchaseReturn p;
    vouchers::copyVoucherStamp(p, r);
    p.returnNo = r.returnNo();
    p.returnDate = r.returnDate();
    p.totalAmount = r.totalAmount();
    p.totalPaid = r.totalPaid();
    p.supplierId = r.supplierId();
    p.paymentModeId = r.paymentModeId();
    p.attachment = r.attachment();
    p.note = r.note();
    return p;
}

PurchaseReturnLine purchaseReturnLineFromRow(const database::PurchaseReturnDetailsTableData& r) {
    PurchaseReturnLine l;
    vouchers::copyVoucherStamp(l, r);
    l.quantity = r.quantity();
    l.price = r.price();
    l.discountAmount = r.discount();
    l.discountPercent = r.discountPercentage();
    l.billNo = r.billNo();
    l.productId = r.productId();
    l.purchaseReturnId = r.purchaseReturnId();
    l.unitId = r.unitId();
    l.unitConversionId = r.unitConversionId();
    l.purchaseDetailsId = r.purchaseDetailsId();
    return l;
}

PurchaseReturnAdditionalCharge purchaseReturnChargeFromRow(const database::PurchaseReturnAdditionalChargeTableData& r) {
    return vouchers::voucherChargeFromRow(r, &PurchaseReturnAdditionalCharge::purchaseReturnId,
                                          r.purchaseReturnId());
}

PurchaseReturnSerial purchaseReturnSerialFromRow(const database::PurchaseReturnProductSerialTableData& r) {
    return {.id = r.id(),
            .createdBy = r.createdBy(),
            .updatedBy = r.updatedBy(),
            .createdAt = r.createdAt(),
            .updatedAt = r.updatedAt(),
            .businessId = r.businessId(),
            .serialNo = r.serialNo(),
            .productId = r.productId(),
            .purchaseReturnId = r.purchaseReturnId()};
}

}  // namespace purchases
