/*
 * Turns stored rows of purchase returns into records, makes changed copies of a return and works
 * out what one line is worth. A field table per record names the members that a conversion fills,
 * so the row functions at the end only pick a table. The header's table serves two uses, copying
 * with changes and reading a row. A line's value builds up in two steps, gross and then discount,
 * apart from the unit rate, which only matters for quantities.
 */
#include "purchases/data/purchase_return_models.h"

#include "database/schema/model_fields.h"
#include "books/data/voucher_units.h"

namespace purchases {

// The field tables (named apart from the other model files of a unity build).
namespace purchase_return_fields {

using namespace database::fields;

// No JSON form; the id, number, business and creation are never replaced.
using PurchaseReturnRow = database::PurchaseReturnTableData;
// The last entry names members with no column in the return's own row: they can be replaced in a
// copy, but a record read from a row has them empty until a joined read fills them.
constexpr auto header = std::tuple{
    MODEL_STORED(PurchaseReturn, id, returnNo, businessId),
    MODEL_STAMP_STORED(PurchaseReturn, createdAt, createdBy),
    MODEL_EDITED(PurchaseReturn, returnDate, totalAmount, totalPaid, supplierId, paymentModeId),
    MODEL_STAMP_EDITED(PurchaseReturn, updatedAt, updatedBy),
    MODEL_EDITED(PurchaseReturn, attachment, note),
    MODEL_COPIED(PurchaseReturn, supplier, paymentMode, lines, charges),
};

using PurchaseReturnLineRow = database::PurchaseReturnDetailsTableData;
// The two discounts are paired by hand because member and column have different names. The joined
// members, such as product and unit, are not listed and stay empty after the row is read.
constexpr auto line = std::tuple{
    MODEL_STORED(PurchaseReturnLine, id, quantity, price),
    field(&PurchaseReturnLine::discountAmount, &PurchaseReturnLineRow::discount),
    field(&PurchaseReturnLine::discountPercent, &PurchaseReturnLineRow::discountPercentage),
    MODEL_STORED(PurchaseReturnLine, billNo, productId, purchaseReturnId, unitId, unitConversionId, purchaseDetailsId,
                 businessId),
    MODEL_STAMP_STORED(PurchaseReturnLine, createdBy, updatedBy, createdAt, updatedAt),
};

using PurchaseReturnAdditionalChargeRow = database::PurchaseReturnAdditionalChargeTableData;
constexpr auto charge = std::tuple{
    MODEL_STORED(PurchaseReturnAdditionalCharge, id, amount, additionalChargeId, purchaseReturnId, businessId),
    MODEL_STAMP_STORED(PurchaseReturnAdditionalCharge, createdBy, updatedBy, createdAt, updatedAt),
};

using PurchaseReturnSerialRow = database::PurchaseReturnProductSerialTableData;
constexpr auto serial = std::tuple{
    MODEL_STORED(PurchaseReturnSerial, id),
    MODEL_STAMP_STORED(PurchaseReturnSerial, createdBy, updatedBy, createdAt, updatedAt),
    MODEL_STORED(PurchaseReturnSerial, businessId, serialNo, productId, purchaseReturnId),
};

}  // namespace purchase_return_fields

PurchaseReturn purchaseReturnCopyWith(const PurchaseReturn& purchaseReturn, const PurchaseReturnChanges& changes) {
    return copyWith(purchaseReturn, changes, purchase_return_fields::header);
}

// A price of 50 with quantity 3 gives 150; with quantity 0 it gives 50, not 0.
double purchaseReturnLineGross(const PurchaseReturnLine& line) {
    if (line.price > 0 && line.quantity > 0) return line.price * line.quantity;
    return line.price;
}

// With price 50, quantity 3 and discount 20 the amount is 130. Only the discount amount counts;
// the percentage is not read here.
double purchaseReturnLineAmount(const PurchaseReturnLine& line) {
    return purchaseReturnLineGross(line) - line.discountAmount.value_or(0);
}

// ownUnitQuantity divides by this rate: 24 at rate 12 is 2 in the product's own unit.
double returnLineRate(const PurchaseReturnLine& line) { return books::conversionRateOf(line.unit); }

PurchaseReturn purchaseReturnFromRow(const database::PurchaseReturnTableData& row) {
    return fromRow<PurchaseReturn>(row, purchase_return_fields::header);
}

PurchaseReturnLine purchaseReturnLineFromRow(const database::PurchaseReturnDetailsTableData& row) {
    return fromRow<PurchaseReturnLine>(row, purchase_return_fields::line);
}

PurchaseReturnAdditionalCharge purchaseReturnChargeFromRow(const database::PurchaseReturnAdditionalChargeTableData& r) {
    return fromRow<PurchaseReturnAdditionalCharge>(r, purchase_return_fields::charge);
}

PurchaseReturnSerial purchaseReturnSerialFromRow(const database::PurchaseReturnProductSerialTableData& row) {
    return fromRow<PurchaseReturnSerial>(row, purchase_return_fields::serial);
}

}  // namespace purchases
