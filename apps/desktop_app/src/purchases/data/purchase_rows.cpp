#include "purchases/data/purchase_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

namespace purchases {

using database::requireNonEmptyFields;

database::PurchaseTableData purchaseToTableData(const Purchase& p) {
    database::PurchaseTableData row({
        .id = p.id,
        .createdBy = p.createdBy,
        .updatedBy = p.updatedBy,
        .createdAt = p.createdAt,
        .updatedAt = p.updatedAt,
        .businessId = p.businessId,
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
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &p.id},
                                                              {"businessId", &p.businessId},
                                                              {"createdBy", &p.createdBy},
                                                              {"billNo", &p.billNo},
                                                              {"supplierId", &p.supplierId},
                                                              {"paymentModeId", &p.paymentModeId}});
    return row;
}

database::PurchaseDetailsTableData purchaseLineToTableData(const PurchaseLine& l,
                                                           const std::optional<QString>& purchaseId) {
    const QString purchase = purchaseId ? *purchaseId : l.purchaseId;
    database::PurchaseDetailsTableData row({
        .id = l.id,
        .createdBy = l.createdBy,
        .updatedBy = l.updatedBy,
        .createdAt = l.createdAt,
        .updatedAt = l.updatedAt,
        .businessId = l.businessId,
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
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &l.id},
                                                              {"productId", &l.productId},
                                                              {"purchaseId", &purchase},
                                                              {"unitId", &l.unitId},
                                                              {"businessId", &l.businessId},
                                                              {"createdBy", &l.createdBy}});
    return row;
}

database::PurchaseAdditionalChargeTableData purchaseChargeToTableData(const PurchaseAdditionalCharge& c,
                                                                      const std::optional<QString>& purchaseId) {
    const QString purchase = purchaseId ? *purchaseId : c.purchaseId;
    database::PurchaseAdditionalChargeTableData row({
        .id = c.id,
        .createdBy = c.createdBy,
        .updatedBy = c.updatedBy,
        .createdAt = c.createdAt,
        .updatedAt = c.updatedAt,
        .businessId = c.businessId,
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
            requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &s.id},
                                                                      {"serialNo", &s.serialNo},
                                                                      {"productId", &s.productId},
                                                                      {"businessId", &s.businessId},
                                                                      {"createdBy", &s.createdBy}});
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

}  // namespace purchases
