#include "purchases/data/purchase_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

namespace purchases {

database::PurchaseTableData purchaseToTableData(const Purchase& p) {
    database::PurchaseTableData row({
        VOUCHER_ROW_STAMP(p),
        .attachment = p.attachment,
        .note = p.note,
        .billNo = p.billNo,
        .billDate = p.billDate,
        .discountPercentage = p.discountPercentage,
        .discountAmount = p.discountAmount,
        .totalBill = p.totalBill,
        .duePay = p.duePay,
        .advancePay = p.advancePay,
        .totalPaid = p.totalPaid,
        .supplierId = p.supplierId,
        .paymentModeId = p.paymentModeId,
        .previousBalance = p.previousBalance,
    });
    vouchers::requireStampThenTexts(
        row, p, {{"billNo", &p.billNo}, {"supplierId", &p.supplierId}, {"paymentModeId", &p.paymentModeId}});
    return row;
}

database::PurchaseDetailsTableData purchaseLineToTableData(const PurchaseLine& l,
                                                           const std::optional<QString>& purchaseId) {
    const QString purchase = purchaseId ? *purchaseId : l.purchaseId;
    database::PurchaseDetailsTableData row({
        VOUCHER_ROW_STAMP(l),
        .quantity = l.quantity,
        .price = l.price,
        .minSalePrice = l.minSalePrice,
        .batchNo = l.batchNo,
        .mrpPrice = l.mrpPrice,
        .mfgDate = l.mfgDate,
        .expDate = l.expDate,
        .discountPercentage = l.discountPercentage,
        .discount = l.discount,
        .productId = l.productId,
        .purchaseId = purchase,
        .unitId = l.unitId,
        .unitConversionId = l.unitConversionId,
    });
    vouchers::requireRowTexts(row, l, {{"productId", &l.productId}, {"purchaseId", &purchase}, {"unitId", &l.unitId}});
    return row;
}

database::PurchaseAdditionalChargeTableData purchaseChargeToTableData(const PurchaseAdditionalCharge& c,
                                                                      const std::optional<QString>& purchaseId) {
    const QString purchase = purchaseId ? *purchaseId : c.purchaseId;
    database::PurchaseAdditionalChargeTableData row({
        VOUCHER_ROW_STAMP(c),
        .amount = c.amount,
        .additionalChargeId = c.additionalChargeId,
        .purchaseId = purchase,
    });
    vouchers::requireVoucherChargeFields(row, c, "purchaseId", purchase);
    return row;
}

std::vector<database::ProductSerialEntryTableData> purchaseSerialRows(const std::vector<PurchaseLine>& lines,
                                                                      const QString& purchaseId) {
    std::vector<database::ProductSerialEntryTableData> rows;
    for (const PurchaseLine& line : lines) {
        if (!line.productSerials) continue;
        for (const products::ProductSerial& s : *line.productSerials) {
            database::ProductSerialEntryTableData row({
                .id = s.id,
                .createdBy = s.createdBy,
                .updatedBy = std::nullopt,
                .createdAt = s.createdAt,
                .updatedAt = std::nullopt,
                .businessId = s.businessId,
                .serialNo = s.serialNo,
                .productId = s.productId,
                .purchaseId = purchaseId,
                .batchNo = line.batchNo,
                .productVariantId = std::nullopt,
            });
            vouchers::requireRowTexts(row, s, {{"serialNo", &s.serialNo}, {"productId", &s.productId}});
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

}  // namespace purchases
