#include "sales/data/sale_models.h"

#include "database/schema/model_values.h"
#include "vouchers/data/voucher_records.h"

namespace sales {

using database::jsonOf;
using database::replaceIfGiven;

Sale saleCopyWith(const Sale& sale, const SaleChanges& c) {
    Sale copy = sale;
    replaceIfGiven(copy.invoiceNo, c.invoiceNo);
    replaceIfGiven(copy.invoiceDate, c.invoiceDate);
    replaceIfGiven(copy.discountPercentage, c.discountPercentage);
    replaceIfGiven(copy.discountAmount, c.discountAmount);
    replaceIfGiven(copy.totalInvoiceAmount, c.totalInvoiceAmount);
    replaceIfGiven(copy.overPriceTotal, c.overPriceTotal);
    replaceIfGiven(copy.dueCollection, c.dueCollection);
    replaceIfGiven(copy.advanceCollection, c.advanceCollection);
    replaceIfGiven(copy.totalPaid, c.totalPaid);
    replaceIfGiven(copy.previousBalance, c.previousBalance);
    replaceIfGiven(copy.receiveAmount, c.receiveAmount);
    replaceIfGiven(copy.customerId, c.customerId);
    replaceIfGiven(copy.paymentModeId, c.paymentModeId);
    replaceIfGiven(copy.updatedAt, c.updatedAt);
    replaceIfGiven(copy.updatedBy, c.updatedBy);
    replaceIfGiven(copy.attachment, c.attachment);
    replaceIfGiven(copy.note, c.note);
    replaceIfGiven(copy.soldByName, c.soldByName);
    replaceIfGiven(copy.customer, c.customer);
    replaceIfGiven(copy.paymentMode, c.paymentMode);
    replaceIfGiven(copy.lines, c.lines);
    replaceIfGiven(copy.additionalCharges, c.additionalCharges);
    replaceIfGiven(copy.installments, c.installments);
    return copy;
}

SaleLine saleLineCopyWith(const SaleLine& line, const SaleLineChanges& c) {
    SaleLine copy = line;
    replaceIfGiven(copy.id, c.id);
    replaceIfGiven(copy.quantity, c.quantity);
    replaceIfGiven(copy.price, c.price);
    replaceIfGiven(copy.purchasePrice, c.purchasePrice);
    replaceIfGiven(copy.batchNo, c.batchNo);
    replaceIfGiven(copy.discount, c.discount);
    replaceIfGiven(copy.discountPercentage, c.discountPercentage);
    replaceIfGiven(copy.vat, c.vat);
    replaceIfGiven(copy.productId, c.productId);
    replaceIfGiven(copy.serviceId, c.serviceId);
    replaceIfGiven(copy.saleId, c.saleId);
    replaceIfGiven(copy.unitId, c.unitId);
    replaceIfGiven(copy.unitConversionId, c.unitConversionId);
    replaceIfGiven(copy.note, c.note);
    replaceIfGiven(copy.businessId, c.businessId);
    replaceIfGiven(copy.createdBy, c.createdBy);
    replaceIfGiven(copy.updatedBy, c.updatedBy);
    replaceIfGiven(copy.createdAt, c.createdAt);
    replaceIfGiven(copy.updatedAt, c.updatedAt);
    replaceIfGiven(copy.product, c.product);
    replaceIfGiven(copy.service, c.service);
    replaceIfGiven(copy.unit, c.unit);
    replaceIfGiven(copy.unitConversion, c.unitConversion);
    replaceIfGiven(copy.warranties, c.warranties);
    replaceIfGiven(copy.productSerials, c.productSerials);
    replaceIfGiven(copy.overPrice, c.overPrice);
    replaceIfGiven(copy.brand, c.brand);
    return copy;
}

SaleInstallment saleInstallmentCopyWith(const SaleInstallment& installment, const SaleInstallmentChanges& c) {
    SaleInstallment copy = installment;
    replaceIfGiven(copy.id, c.id);
    replaceIfGiven(copy.name, c.name);
    replaceIfGiven(copy.phone, c.phone);
    replaceIfGiven(copy.address, c.address);
    replaceIfGiven(copy.saleId, c.saleId);
    replaceIfGiven(copy.installmentNumber, c.installmentNumber);
    replaceIfGiven(copy.installmentType, c.installmentType);
    replaceIfGiven(copy.serialNo, c.serialNo);
    replaceIfGiven(copy.dueDate, c.dueDate);
    replaceIfGiven(copy.amount, c.amount);
    replaceIfGiven(copy.isCredit, c.isCredit);
    replaceIfGiven(copy.businessId, c.businessId);
    replaceIfGiven(copy.createdBy, c.createdBy);
    replaceIfGiven(copy.updatedBy, c.updatedBy);
    replaceIfGiven(copy.createdAt, c.createdAt);
    replaceIfGiven(copy.updatedAt, c.updatedAt);
    replaceIfGiven(copy.customerName, c.customerName);
    replaceIfGiven(copy.customerPhone, c.customerPhone);
    replaceIfGiven(copy.customerAddress, c.customerAddress);
    replaceIfGiven(copy.invoiceNo, c.invoiceNo);
    replaceIfGiven(copy.partyId, c.partyId);
    return copy;
}

namespace {

template <typename Item, typename ToJson>
nlohmann::ordered_json listJson(const std::optional<std::vector<Item>>& items, ToJson toJson) {
    if (!items) return nullptr;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Item& item : *items) list.push_back(toJson(item));
    return list;
}

template <typename Record, typename ToJson>
nlohmann::ordered_json recordJson(const std::optional<Record>& record, ToJson toJson) {
    return record ? toJson(*record) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json saleProductSerialToJson(const SaleProductSerial& s) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(s.id);
    json["createdBy"] = jsonOf(s.createdBy);
    json["updatedBy"] = jsonOf(s.updatedBy);
    json["createdAt"] = s.createdAt;
    json["updatedAt"] = jsonOf(s.updatedAt);
    json["businessId"] = jsonOf(s.businessId);
    json["serialNo"] = jsonOf(s.serialNo);
    json["productId"] = jsonOf(s.productId);
    json["saleId"] = jsonOf(s.saleId);
    return json;
}

nlohmann::ordered_json productWarrantyToJson(const ProductWarranty& w) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(w.id);
    json["purchaseVoucherNo"] = jsonOf(w.purchaseVoucherNo);
    json["purchaseDate"] = w.purchaseDate;
    json["supplierId"] = jsonOf(w.supplierId);
    json["productId"] = jsonOf(w.productId);
    json["saleVoucherNo"] = jsonOf(w.saleVoucherNo);
    json["productSerialNo"] = jsonOf(w.productSerialNo);
    json["saleDate"] = w.saleDate;
    json["lastWarrantyDate"] = w.lastWarrantyDate;
    json["businessId"] = jsonOf(w.businessId);
    json["createdBy"] = jsonOf(w.createdBy);
    json["updatedBy"] = jsonOf(w.updatedBy);
    json["createdAt"] = w.createdAt;
    json["updatedAt"] = jsonOf(w.updatedAt);
    json["warrantyDays"] = w.warrantyDays;
    json["supplier"] = recordJson(w.supplier, parties::partyToJson);
    return json;
}

nlohmann::ordered_json saleLineToJson(const SaleLine& l) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(l.id);
    json["quantity"] = l.quantity;
    json["price"] = l.price;
    json["purchasePrice"] = l.purchasePrice;
    json["batchNo"] = jsonOf(l.batchNo);
    json["discount"] = jsonOf(l.discount);
    json["discountPercentage"] = jsonOf(l.discountPercentage);
    json["vat"] = jsonOf(l.vat);
    json["productId"] = jsonOf(l.productId);
    json["serviceId"] = jsonOf(l.serviceId);
    json["saleId"] = jsonOf(l.saleId);
    json["unitId"] = jsonOf(l.unitId);
    json["unitConversionId"] = jsonOf(l.unitConversionId);
    json["note"] = jsonOf(l.note);
    json["businessId"] = jsonOf(l.businessId);
    json["createdBy"] = jsonOf(l.createdBy);
    json["updatedBy"] = jsonOf(l.updatedBy);
    json["createdAt"] = l.createdAt;
    json["updatedAt"] = jsonOf(l.updatedAt);
    json["product"] = recordJson(l.product, products::productToJson);
    json["service"] = recordJson(l.service, catalogue::serviceToJson);
    json["unit"] = recordJson(l.unit, catalogue::unitToJson);
    json["unitConversion"] = recordJson(l.unitConversion, catalogue::unitConversionToJson);
    json["warranties"] = listJson(l.warranties, productWarrantyToJson);
    json["productSerials"] = listJson(l.productSerials, saleProductSerialToJson);
    return json;
}

nlohmann::ordered_json saleAdditionalChargeToJson(const SaleAdditionalCharge& c) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(c.id);
    json["amount"] = c.amount;
    json["additionalChargeId"] = jsonOf(c.additionalChargeId);
    json["saleId"] = jsonOf(c.saleId);
    json["businessId"] = jsonOf(c.businessId);
    json["createdBy"] = jsonOf(c.createdBy);
    json["updatedBy"] = jsonOf(c.updatedBy);
    json["createdAt"] = c.createdAt;
    json["updatedAt"] = jsonOf(c.updatedAt);
    json["isMyExpense"] = c.isMyExpense;
    json["additionalCharge"] = recordJson(c.additionalCharge, settings::additionalChargeToJson);
    return json;
}

nlohmann::ordered_json saleInstallmentToJson(const SaleInstallment& i) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(i.id);
    json["name"] = jsonOf(i.name);
    json["phone"] = jsonOf(i.phone);
    json["address"] = jsonOf(i.address);
    json["saleId"] = jsonOf(i.saleId);
    json["installmentNumber"] = i.installmentNumber;
    json["installmentType"] = i.installmentType;
    json["serialNo"] = i.serialNo;
    json["dueDate"] = i.dueDate;
    json["amount"] = i.amount;
    json["isCredit"] = i.isCredit;
    json["businessId"] = jsonOf(i.businessId);
    json["createdBy"] = jsonOf(i.createdBy);
    json["updatedBy"] = jsonOf(i.updatedBy);
    json["createdAt"] = i.createdAt;
    json["updatedAt"] = jsonOf(i.updatedAt);
    return json;
}

Sale saleFromTableData(const database::SaleTableData& row) {
    Sale sale;
    vouchers::copyVoucherStamp(sale, row);
    sale.invoiceNo = row.invoiceNo();
    sale.invoiceDate = row.invoiceDate();
    sale.discountPercentage = row.discountPercentage();
    sale.discountAmount = row.discountAmount();
    sale.totalInvoiceAmount = row.totalInvoiceAmount();
    sale.overPriceTotal = 0;
    sale.dueCollection = row.dueCollection();
    sale.advanceCollection = row.advanceCollection();
    sale.totalPaid = row.totalPaid();
    sale.previousBalance = row.previousBalance();
    sale.receiveAmount = row.receiveAmount();
    sale.isQuickSale = row.isQuickSale();
    sale.customerId = row.customerId();
    sale.paymentModeId = row.paymentModeId();
    sale.attachment = row.attachment();
    sale.note = row.note();
    return sale;
}

Sale saleWithCustomerFromRows(const database::SaleTableData& sale, const database::PartyTableData& customer) {
    Sale result = saleFromTableData(sale);
    result.customer = parties::partyFromTableData(customer);
    return result;
}

SaleLine saleLineFromTableData(const database::SaleDetailsTableData& row) {
    SaleLine line;
    vouchers::copyVoucherStamp(line, row);
    line.quantity = row.quantity();
    line.price = row.price();
    line.purchasePrice = row.purchasePrice().value_or(0.0);
    line.batchNo = row.batchNo();
    line.discount = row.discount();
    line.discountPercentage = row.discountPercentage();
    line.vat = row.vat();
    line.productId = row.productId();
    line.serviceId = row.serviceId();
    line.saleId = row.saleId();
    line.unitId = row.unitId();
    line.unitConversionId = row.unitConversionId();
    line.note = row.note();
    return line;
}

SaleAdditionalCharge saleAdditionalChargeFromTableData(const database::SaleAdditionalChargeTableData& row) {
    SaleAdditionalCharge charge = vouchers::voucherChargeFromRow(row, &SaleAdditionalCharge::saleId, row.saleId());
    charge.isMyExpense = row.isMyExpense();
    return charge;
}

SaleInstallment saleInstallmentFromData(const database::SaleInstallmentTableData& row) {
    SaleInstallment i;
    i.id = row.id();
    i.name = row.name();
    i.phone = row.phone();
    i.address = row.address();
    i.saleId = row.saleId();
    i.installmentNumber = row.installmentNumber();
    i.installmentType = row.installmentType();
    i.serialNo = row.serialNo();
    i.dueDate = row.dueDate();
    i.amount = row.amount();
    i.isCredit = row.isCredit();
    i.businessId = row.businessId();
    i.createdBy = row.createdBy();
    i.updatedBy = row.updatedBy();
    i.createdAt = row.createdAt();
    i.updatedAt = row.updatedAt();
    return i;
}

SaleProductSerial saleProductSerialFromRow(const database::SaleProductSerialTableData& row) {
    return SaleProductSerial{
        .id = row.id(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
        .businessId = row.businessId(),
        .serialNo = row.serialNo(),
        .productId = row.productId(),
        .saleId = row.saleId(),
    };
}

ProductWarranty productWarrantyFromRow(const database::WarrantyTableData& row) {
    ProductWarranty w;
    w.id = row.id();
    w.purchaseVoucherNo = row.purchaseVoucherNo();
    w.purchaseDate = row.purchaseDate();
    w.supplierId = row.supplierId();
    w.productId = row.productId();
    w.saleVoucherNo = row.saleVoucherNo();
    w.productSerialNo = row.productSerialNo();
    w.saleDate = row.saleDate();
    w.lastWarrantyDate = row.lastWarrantyDate();
    w.businessId = row.businessId();
    w.createdBy = row.createdBy();
    w.updatedBy = row.updatedBy();
    w.createdAt = row.createdAt();
    w.updatedAt = row.updatedAt();
    w.warrantyDays = 0;
    return w;
}

}  // namespace sales
