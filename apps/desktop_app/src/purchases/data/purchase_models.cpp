/*
 * Converts purchases, their lines and their charges between database rows, models and JSON. Each
 * of the three has one field table, and the functions below only pass it to the shared helpers.
 * The header's table serves both reading a row and copying with changes; the other two serve
 * reading and JSON. A new model field therefore has to be entered in its table, or these
 * conversions pass it by. A few helpers for units, printing and serial numbers follow.
 */
#include "purchases/data/purchase_models.h"

#include "database/schema/model_fields.h"
#include "books/data/voucher_units.h"

#include <algorithm>

namespace purchases {

// The field tables (named apart from the other model files of a unity build).
namespace purchase_fields {

using namespace database::fields;

// No JSON form; the id, business and creation are never replaced.
using PurchaseRow = database::PurchaseTableData;
constexpr auto header = std::tuple{
    MODEL_STORED(Purchase, id, businessId),
    MODEL_STAMP_STORED(Purchase, createdAt, createdBy),
    MODEL_STAMP_EDITED(Purchase, updatedAt, updatedBy),
    MODEL_EDITED(Purchase, billNo, billDate, discountPercentage, discountAmount, totalBill, previousBalance, duePay,
                 advancePay, totalPaid, supplierId, paymentModeId, attachment, note),
    MODEL_COPIED(Purchase, supplier, paymentMode, lines, charges, creatorName),
};

using PurchaseLineRow = database::PurchaseDetailsTableData;
// minSalePrice is keyed as sale_price, so it has an entry of its own, which splits the stored
// fields in two to keep its place after mrpPrice. unitConversion is a key with no member behind
// it.
constexpr auto line = std::tuple{
    MODEL_STORED(PurchaseLine, id, quantity, price, batchNo, mrpPrice),
    field("sale_price", &PurchaseLine::minSalePrice, &PurchaseLineRow::minSalePrice),
    MODEL_STORED(PurchaseLine, mfgDate, expDate, discountPercentage, discount, productId, purchaseId, unitId,
                 unitConversionId, businessId),
    MODEL_STAMP_STORED(PurchaseLine, createdBy, updatedBy, createdAt, updatedAt),
    record("product", &PurchaseLine::product, products::productToJson),
    record("unit", &PurchaseLine::unit, catalogue::unitToJson),
    nullKey("unitConversion"),
    record("productSerials", &PurchaseLine::productSerials, products::productSerialListToJson),
};

using PurchaseAdditionalChargeRow = database::PurchaseAdditionalChargeTableData;
constexpr auto charge = std::tuple{
    MODEL_STORED(PurchaseAdditionalCharge, id, amount, additionalChargeId, purchaseId, businessId),
    MODEL_STAMP_STORED(PurchaseAdditionalCharge, createdBy, updatedBy, createdAt, updatedAt),
    record("additionalCharge", &PurchaseAdditionalCharge::additionalCharge, settings::additionalChargeToJson),
};

}  // namespace purchase_fields

Purchase purchaseCopyWith(const Purchase& purchase, const PurchaseChanges& changes) {
    return copyWith(purchase, changes, purchase_fields::header);
}

nlohmann::ordered_json purchaseLineToJson(const PurchaseLine& line) { return toJson(line, purchase_fields::line); }

nlohmann::ordered_json purchaseAdditionalChargeToJson(const PurchaseAdditionalCharge& charge) {
    return toJson(charge, purchase_fields::charge);
}

Purchase purchaseFromRow(const database::PurchaseTableData& row) {
    return fromRow<Purchase>(row, purchase_fields::header);
}

PurchaseLine purchaseLineFromRow(const database::PurchaseDetailsTableData& row) {
    return fromRow<PurchaseLine>(row, purchase_fields::line);
}

PurchaseAdditionalCharge purchaseChargeFromRow(const database::PurchaseAdditionalChargeTableData& r) {
    return fromRow<PurchaseAdditionalCharge>(r, purchase_fields::charge);
}

double lineUnitRate(const PurchaseLine& line) {
    // A rate of 0 would divide by zero in the stock row; such a unit counts as the own unit.
    return books::conversionRateOf(line.unit);
}

// Newest first. The stable sort keeps lines with the same creation time in their given order:
// times 10, 30, 30 come out as 30, 30, 10, with the two equal lines not swapped. The list is taken
// by value, so the caller's order is untouched.
std::vector<PurchaseLine> sortPurchaseLinesForPrint(std::vector<PurchaseLine> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const PurchaseLine& a, const PurchaseLine& b) {
        return a.stamp.createdAt > b.stamp.createdAt;
    });
    return lines;
}

// Keeps the order of the line's serials; a line without a serial list gives an empty result, the
// same as one whose list is empty.
QStringList lineSerialNumbers(const PurchaseLine& line) {
    QStringList out;
    if (line.productSerials)
        for (const products::ProductSerial& s : *line.productSerials) out << s.serialNo;
    return out;
}

}  // namespace purchases
