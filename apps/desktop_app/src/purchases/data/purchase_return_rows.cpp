#include "purchases/data/purchase_return_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

namespace purchases {

using database::requireNonEmptyFields;

database::PurchaseReturnTableData purchaseReturnToRow(const PurchaseReturn& r) {
    database::PurchaseReturnTableData row({
        .id = r.id,
        .createdBy = r.createdBy,
        .updatedBy = r.updatedBy,
        .createdAt = r.createdAt,
        .updatedAt = r.updatedAt,
        .businessId = r.businessId,
        .attachment = r.attachment,
        .note = r.note,
        .returnNo = r.returnNo,
        .returnDate = r.returnDate,
        .totalAmount = r.totalAmount,
        .totalPaid = r.totalPaid,
        .supplierId = r.supplierId,
        .paymentModeId = r.paymentModeId,
    });
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &r.id},
                                                              {"returnNo", &r.returnNo},
                                                              {"supplierId", &r.supplierId},
                                                              {"paymentModeId", &r.paymentModeId},
                                                              {"businessId", &r.businessId},
                                                              {"createdBy", &r.createdBy}});
    return row;
}

database::PurchaseReturnDetailsTableData purchaseReturnLineToRow(const PurchaseReturnLine& l,
                                                                 const std::optional<QString>& purchaseReturnId) {
    const QString owner = purchaseReturnId.value_or(l.purchaseReturnId);
    database::PurchaseReturnDetailsTableData row({
        .id = l.id,
        .createdBy = l.createdBy,
        .updatedBy = l.updatedBy,
        .createdAt = l.createdAt,
        .updatedAt = l.updatedAt,
        .businessId = l.businessId,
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
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &l.id},
                                                              {"billNo", &l.billNo},
                                                              {"productId", &l.productId},
                                                              {"purchaseReturnId", &owner},
                                                              {"unitId", &l.unitId},
                                                              {"purchaseDetailsId", &l.purchaseDetailsId},
                                                              {"businessId", &l.businessId},
                                                              {"createdBy", &l.createdBy}});
    return row;
}

database::PurchaseReturnAdditionalChargeTableData purchaseReturnChargeToRow(
    const PurchaseReturnAdditionalCharge& c, const std::optional<QString>& purchaseReturnId) {
    const QString owner = purchaseReturnId.value_or(c.purchaseReturnId);
    database::PurchaseReturnAdditionalChargeTableData row({
        .id = c.id,
        .createdBy = c.createdBy,
        .updatedBy = c.updatedBy,
        .createdAt = c.createdAt,
        .updatedAt = c.updatedAt,
        .businessId = c.businessId,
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
