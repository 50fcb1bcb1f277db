#include "purchases/data/purchase_models.h"

namespace purchases {

Purchase purchaseFromRow(const database::PurchaseTableData& r) {
    return Purchase{
        .id = r.id(),
        .businessId = r.businessId(),
        .createdAt = r.createdAt(),
        .updatedAt = r.updatedAt(),
        .createdBy = r.createdBy(),
        .updatedBy = r.updatedBy(),
        .billNo = r.billNo(),
        .billDate = r.billDate(),
        .discountPercentage = r.discountPercentage(),
        .discountAmount = r.discountAmount(),
        .totalBill = r.totalBill(),
        .previousBalance = r.previousBalance(),
        .duePay = r.duePay(),
        .advancePay = r.advancePay(),
        .totalPaid = r.totalPaid(),
        .supplierId = r.supplierId(),
        .paymentModeId = r.paymentModeId(),
        .attachment = r.attachment(),
        .note = r.note(),
    };
}

PurchaseLine purchaseLineFromRow(const database::PurchaseDetailsTableData& r) {
    return PurchaseLine{
        .id = r.id(),
        .quantity = r.quantity(),
        .price = r.price(),
        .batchNo = r.batchNo(),
        .mrpPrice = r.mrpPrice(),
        .minSalePrice = r.minSalePrice(),
        .mfgDate = r.mfgDate(),
        .expDate = r.expDate(),
        .discountPercentage = r.discountPercentage(),
        .discount = r.discount(),
        .productId = r.productId(),
        .purchaseId = r.purchaseId(),
        .unitId = r.unitId(),
        .unitConversionId = r.unitConversionId(),
        .businessId = r.businessId(),
        .createdBy = r.createdBy(),
        .updatedBy = r.updatedBy(),
        .createdAt = r.createdAt(),
        .updatedAt = r.updatedAt(),
    };
}

PurchaseAdditionalCharge purchaseChargeFromRow(const database::PurchaseAdditionalChargeTableData& r) {
    return PurchaseAdditionalCharge{
        .id = r.id(),
        .amount = r.amount(),
        .additionalChargeId = r.additionalChargeId(),
        .purchaseId = r.purchaseId(),
        .businessId = r.businessId(),
        .createdBy = r.createdBy(),
        .updatedBy = r.updatedBy(),
        .createdAt = r.createdAt(),
        .updatedAt = r.updatedAt(),
    };
}

double lineUnitRate(const PurchaseLine& line) {
    // A rate of 0 would divide by zero in the stock row; such a unit counts as the own unit.
    return line.unit && line.unit->conversionRate > 0 ? line.unit->conversionRate : 1.0;
}

QStringList lineSerialNumbers(const PurchaseLine& line) {
    QStringList out;
    if (line.productSerials)
        for (const products::ProductSerial& s : *line.productSerials) out << s.serialNo;
    return out;
}

}  // namespace purchases
