/*
 * Maps sales, their lines and their charges between database rows, JSON and changed copies through
 * one field table per record. Each table lists the record's members once, and the shared copyWith,
 * toJson and fromRow templates walk it, so the public functions below only pick the table. Joined
 * records are not part of a row and stay absent until a reader attaches them.
 */
#include "sales/data/sale_models.h"

#include "database/schema/model_fields.h"

namespace sales {

// The field tables (named apart from the other model files of a unity build).
namespace sale_fields {

using namespace database::fields;

// No JSON form; id, businessId, createdAt, createdBy and isQuickSale are never replaced.
using SaleRow = database::SaleTableData;
// The copied group at the end can be replaced in a copy but has no column in the sales row: a sale
// made from its row starts without those members.
constexpr auto header = std::tuple{
    MODEL_STORED(Sale, id, isQuickSale, businessId),
    MODEL_STAMP_STORED(Sale, createdAt, createdBy),
    MODEL_EDITED(Sale, invoiceNo, invoiceDate, discountPercentage, discountAmount, totalInvoiceAmount, dueCollection,
                 advanceCollection, totalPaid, previousBalance, receiveAmount, customerId, paymentModeId),
    MODEL_STAMP_EDITED(Sale, updatedAt, updatedBy),
    MODEL_EDITED(Sale, attachment, note),
    MODEL_COPIED(Sale, overPriceTotal, soldByName, customer, paymentMode, lines, additionalCharges, installments),
};

// Every member may be replaced; an absent cost reads as 0; the over price and the brand stay out
// of the JSON form.
using SaleLineRow = database::SaleDetailsTableData;
// JSON keys follow the order of these entries, so moving one changes the written form. The plain
// and stamp members come to 19 and the six record entries bring the JSON to 25 keys.
constexpr auto line = std::tuple{
    MODEL_EDITED(SaleLine, id, quantity, price),
    MODEL_EDITED_OR_DEFAULT(SaleLine, purchasePrice),
    MODEL_EDITED(SaleLine, batchNo, discount, discountPercentage, vat, productId, serviceId, saleId, unitId,
                 unitConversionId, note, businessId),
    MODEL_STAMP_EDITED(SaleLine, createdBy, updatedBy, createdAt, updatedAt),
    record("product", &SaleLine::product, products::productToJson, &SaleLineChanges::product),
    record("service", &SaleLine::service, catalogue::serviceToJson, &SaleLineChanges::service),
    record("unit", &SaleLine::unit, catalogue::unitToJson, &SaleLineChanges::unit),
    record("unitConversion", &SaleLine::unitConversion, catalogue::unitConversionToJson,
           &SaleLineChanges::unitConversion),
    records("warranties", &SaleLine::warranties, productWarrantyToJson, &SaleLineChanges::warranties),
    records("productSerials", &SaleLine::productSerials, saleProductSerialToJson, &SaleLineChanges::productSerials),
    MODEL_COPIED(SaleLine, overPrice, brand),
};

using SaleAdditionalChargeRow = database::SaleAdditionalChargeTableData;
// A charge has no changes type, so its members are listed as stored, not edited. Ten stored
// members and the nested master charge make its 11 JSON keys.
constexpr auto charge = std::tuple{
    MODEL_STORED(SaleAdditionalCharge, id, amount, additionalChargeId, saleId, businessId),
    MODEL_STAMP_STORED(SaleAdditionalCharge, createdBy, updatedBy, createdAt, updatedAt),
    MODEL_STORED(SaleAdditionalCharge, isMyExpense),
    record("additionalCharge", &SaleAdditionalCharge::additionalCharge, settings::additionalChargeToJson),
};

}  // namespace sale_fields

Sale saleCopyWith(const Sale& sale, const SaleChanges& changes) { return copyWith(sale, changes, sale_fields::header); }

SaleLine saleLineCopyWith(const SaleLine& line, const SaleLineChanges& changes) {
    return copyWith(line, changes, sale_fields::line);
}

nlohmann::ordered_json saleLineToJson(const SaleLine& line) { return toJson(line, sale_fields::line); }

nlohmann::ordered_json saleAdditionalChargeToJson(const SaleAdditionalCharge& charge) {
    return toJson(charge, sale_fields::charge);
}

Sale saleFromTableData(const database::SaleTableData& row) { return fromRow<Sale>(row, sale_fields::header); }

// Attaches only the customer. The pay mode, lines, charges and installments stay absent, which is
// different from being empty lists.
Sale saleWithCustomerFromRows(const database::SaleTableData& sale, const database::PartyTableData& customer) {
    Sale result = saleFromTableData(sale);
    result.customer = parties::partyFromTableData(customer);
    return result;
}

SaleLine saleLineFromTableData(const database::SaleDetailsTableData& row) {
    return fromRow<SaleLine>(row, sale_fields::line);
}

SaleAdditionalCharge saleAdditionalChargeFromTableData(const database::SaleAdditionalChargeTableData& row) {
    return fromRow<SaleAdditionalCharge>(row, sale_fields::charge);
}

}  // namespace sales
