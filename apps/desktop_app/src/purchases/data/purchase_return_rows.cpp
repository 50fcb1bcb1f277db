#include "purchases/data/purchase_return_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

namespace purchases {

database::PurchaseReturnTableData purchaseReturnToRow(const PurchaseReturn& r) {
    database::PurchaseReturnTableData row({
        VOUCHER_ROW_STAMP(r),
        .attachment = r.attachment,
        .note = r.note,
        .returnNo = r.returnNo,
        .returnDate = r.returnDate,
        .totalAmount = r.totalAmount,
        .totalPaid = r.totalPaid,
        .supplierId = r.supplierId,
        .paymentModeId = r.paymentModeId,
    });
    vouchers::requireRowTexts(
        row, r, {{"returnNo", &r.returnNo}, {"supplierId", &r.supplierId}, {"paymentModeId", &r.paymentModeId}});
    return row;
}

database::PurchaseReturnDetailsTableData purchaseReturnLineToRow(const PurchaseReturnLine& l,
                                                                 const std::optional<QString>& purchaseReturnId) {
    const QString owner = purchaseReturnId.value_or(l.purchaseReturnId);
    database::PurchaseReturnDetailsTableData row({
        VOUCHER_ROW_STAMP(l),
        .quantity = l.quantity,
        .price = l.price,
        .discountPercentage = l.discountPercent,
        .discount = l.discountAmount,
        .productId = l.productId,
        .unitId = l.unitId,
        .purchaseReturnId = owner,
        .purchaseDetailsId = l.purchaseDetailsId,
        .billNo = l.billNo,
        .unitConversionId = l.unitConversionId,
    });
    vouchers::requireRowTexts(row, l,
                              {{"billNo", &l.billNo},
                               {"productId", &l.productId},
                               {"purchaseReturnId", &owner},
                               {"unitId", &l.unitId},
                               {"purchaseDetailsId", &l.purchaseDetailsId}});
    return row;
}

database::PurchaseReturnAdditionalChargeTableData purchaseReturnChargeToRow(
    const PurchaseReturnAdditionalCharge& c, const std::optional<QString>& purchaseReturnId) {
    const QString owner = purchaseReturnId.value_or(c.purchaseReturnId);
    database::PurchaseReturnAdditionalChargeTableData row({
        VOUCHER_ROW_STAMP(c),
        .amount = c.amount,
        .additionalChargeId = c.additionalChargeId,
        .purchaseReturnId = owner,
    });
    vouchers::requireVoucherChargeFields(row, c, "purchaseReturnId", owner);
    return row;
}

std::vector<database::PurchaseReturnProductSerialTableData> purchaseReturnSerialRows(
    const std::vector<PurchaseReturnLine>& lines, const QString& purchaseReturnId) {
    return vouchers::serialRowsOnce<database::PurchaseReturnProductSerialTableData>(
        lines, [](const PurchaseReturnLine& line) { return &line.returnsProductSerials; },
        [&](const PurchaseReturnSerial& s) {
            return database::PurchaseReturnProductSerialTableData({
                .id = s.id,
                .createdBy = s.createdBy,
                .createdAt = s.createdAt,
                .businessId = s.businessId,
                .serialNo = s.serialNo,
                .productId = s.productId,
                .purchaseReturnId = purchaseReturnId,
            });
        });
}

}  // namespace purchases
