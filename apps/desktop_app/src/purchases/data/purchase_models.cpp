#include "purchases/data/purchase_models.h"

#include "database/schema/model_values.h"
#include "vouchers/data/voucher_records.h"

namespace purchases {

using database::jsonOf;
using database::replaceIfGiven;

Purchase purchaseCopyWith(const Purchase& purchase, const PurchaseChanges& c) {
    Purchase copy = purchase;
    replaceIfGiven(copy.updatedAt, c.updatedAt);
    replaceIfGiven(copy.updatedBy, c.updatedBy);
    replaceIfGiven(copy.billNo, c.billNo);
    replaceIfGiven(copy.billDate, c.billDate);
    replaceIfGiven(copy.discountPercentage, c.discountPercentage);
    replaceIfGiven(copy.discountAmount, c.discountAmount);
    replaceIfGiven(copy.totalBill, c.totalBill);
    replaceIfGiven(copy.previousBalance, c.previousBalance);
    replaceIfGiven(copy.duePay, c.duePay);
    replaceIfGiven(copy.advancePay, c.advancePay);
    replaceIfGiven(copy.totalPaid, c.totalPaid);
    replaceIfGiven(copy.supplierId, c.supplierId);
    replaceIfGiven(copy.paymentModeId, c.paymentModeId);
    replaceIfGiven(copy.supplier, c.supplier);
    replaceIfGiven(copy.paymentMode, c.paymentMode);
    replaceIfGiven(copy.lines, c.lines);
    replaceIfGiven(copy.charges, c.charges);
    replaceIfGiven(copy.attachment, c.attachment);
    replaceIfGiven(copy.note, c.note);
    replaceIfGiven(copy.creatorName, c.creatorName);
    return copy;
}

nlohmann::ordered_json purchaseLineToJson(const PurchaseLine& l) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(l.id);
    json["quantity"] = l.quantity;
    json["price"] = l.price;
    json["batchNo"] = jsonOf(l.batchNo);
    json["mrpPrice"] = jsonOf(l.mrpPrice);
    json["sale_price"] = jsonOf(l.minSalePrice);
    json["mfgDate"] = jsonOf(l.mfgDate);
    json["expDate"] = jsonOf(l.expDate);
    json["discountPercentage"] = jsonOf(l.discountPercentage);
    json["discount"] = jsonOf(l.discount);
    json["productId"] = jsonOf(l.productId);
    json["purchaseId"] = jsonOf(l.purchaseId);
    json["unitId"] = jsonOf(l.unitId);
    json["unitConversionId"] = jsonOf(l.unitConversionId);
    json["businessId"] = jsonOf(l.businessId);
    json["createdBy"] = jsonOf(l.createdBy);
    json["updatedBy"] = jsonOf(l.updatedBy);
    json["createdAt"] = l.createdAt;
    json["updatedAt"] = jsonOf(l.updatedAt);
    json["product"] = l.product ? products::productToJson(*l.product) : nlohmann::ordered_json(nullptr);
    json["unit"] = l.unit ? catalogue::unitToJson(*l.unit) : nlohmann::ordered_json(nullptr);
    json["unitConversion"] = nullptr;
    json["productSerials"] =
        l.productSerials ? products::productSerialListToJson(*l.productSerials) : nlohmann::ordered_json(nullptr);
    return json;
}

nlohmann::ordered_json purchaseAdditionalChargeToJson(const PurchaseAdditionalCharge& c) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(c.id);
    json["amount"] = c.amount;
    json["additionalChargeId"] = jsonOf(c.additionalChargeId);
    json["purchaseId"] = jsonOf(c.purchaseId);
    json["businessId"] = jsonOf(c.businessId);
    json["createdBy"] = jsonOf(c.createdBy);
    json["updatedBy"] = jsonOf(c.updatedBy);
    json["createdAt"] = c.createdAt;
    json["updatedAt"] = jsonOf(c.updatedAt);
    json["additionalCharge"] =
        c.additionalCharge ? settings::additionalChargeToJson(*c.additionalCharge) : nlohmann::ordered_json(nullptr);
    return json;
}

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
    return vouchers::voucherChargeFromRow(r, &PurchaseAdditionalCharge::purchaseId, r.purchaseId());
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
