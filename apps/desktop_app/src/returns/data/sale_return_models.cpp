#include "returns/data/sale_return_models.h"

#include "vouchers/data/voucher_records.h"
namespace returns {

double returnLineVatAmount(const SaleReturnLineBase& line) {
    const double base = line.quantity * line.price;
    const double v = line.vat.value_or(0);
    if (base > 0 && v > 0 && v <= 100) return v / 100.0 * base;
    return 0;
}

double returnLineTotal(const SaleReturnLineBase& line) {
    return line.quantity * line.price + returnLineVatAmount(line) - line.discountAmount.value_or(0);
}

double overpaidAmount(const SaleReturn& saleReturn) {
    const double d = saleReturn.totalAmount - saleReturn.totalPaid.value_or(0);
    return d >= 0 ? 0 : -d;
}

double lineRate(const SaleReturnLineBase& line) {
    if (!line.unit || !(line.unit->conversionRate > 0)) return 1.0;
    return line.unit->conversionRate;
}

SaleReturn saleReturnFromRow(const database::SaleReturnTableData& r) {
    SaleReturn s;
    vouchers::copyVoucherStamp(s, r);
    s.returnNo = r.returnNo();
    s.returnDate = r.returnDate();
    s.totalAmount = r.totalAmount();
    s.previousBalance = r.previousBalance();
    s.totalPaid = r.totalPaid();
    s.customerId = r.customerId();
    s.paymentModeId = r.paymentModeId();
    s.attachment = r.attachment();
    s.note = r.note();
    return s;
}

namespace {

template <typename Row>
void fillBase(SaleReturnLineBase& l, const Row& r) {
    vouchers::copyVoucherStamp(l, r);
    l.quantity = r.quantity();
    l.price = r.price();
    l.purchasePrice = r.purchasePrice().value_or(0);
    l.discountAmount = r.discount();
    l.discountPercentage = r.discountPercentage();
    l.vat = r.vat();
    l.productId = r.productId();
    l.unitId = r.unitId();
    l.unitConversionId = r.unitConversionId();
    l.saleReturnId = r.saleReturnId();
}

}  // namespace

SaleReturnLine saleReturnLineFromRow(const database::SaleReturnDetailsTableData& r) {
    SaleReturnLine l;
    fillBase(l, r);
    l.saleDetailsId = r.saleDetailsId();
    l.invoiceNo = r.invoiceNo();
    return l;
}

QuickSaleReturnLine quickSaleReturnLineFromRow(const database::SaleReturnDetailsQuickTableData& r) {
    QuickSaleReturnLine l;
    fillBase(l, r);
    return l;
}

SaleReturnAdditionalCharge saleReturnChargeFromRow(const database::SaleReturnAdditionalChargeTableData& r) {
    return vouchers::voucherChargeFromRow(r, &SaleReturnAdditionalCharge::saleReturnId, r.saleReturnId());
}

SaleReturnProductSerial saleReturnSerialFromRow(const database::SaleReturnProductSerialTableData& r) {
    return {.id = r.id(),
            .createdBy = r.createdBy(),
            .createdAt = r.createdAt(),
            .businessId = r.businessId(),
            .serialNo = r.serialNo(),
            .productId = r.productId(),
            .saleReturnId = r.saleReturnId()};
}

}  // namespace returns
