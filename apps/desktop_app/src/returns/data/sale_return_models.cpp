/*
 * Works out the money of a return line and turns database rows into the records of a return. For
 * the rows, a field table per record pairs its members with the columns, and fromRow fills a
 * record by going through that table. Members missing from a table, such as the customer, the
 * product or the lines, keep their defaults until a joined read sets them.
 */
#include "returns/data/sale_return_models.h"

#include "database/schema/model_fields.h"
#include "books/data/voucher_units.h"

namespace returns {

// 3 × 200 at 15 percent gives 90. A percentage above 100 counts as none, not as 100.
double returnLineVatAmount(const SaleReturnLineBase& line) {
    const double base = line.quantity * line.price;
    const double v = line.vat.value_or(0);
    if (base > 0 && v > 0 && v <= 100) return v / 100.0 * base;
    return 0;
}

// 3 × 200 at 15 percent with a discount of 50 gives 600 + 90 − 50 = 640. The discount comes off
// after the VAT and does not lower it; one larger than the rest makes the line negative.
double returnLineTotal(const SaleReturnLineBase& line) {
    return line.quantity * line.price + returnLineVatAmount(line) - line.discountAmount.value_or(0);
}

// Total 100 and paid 130 give -30, returned as 30.
double overpaidAmount(const SaleReturn& saleReturn) {
    const double d = saleReturn.totalAmount - saleReturn.totalPaid.value_or(0);
    return d >= 0 ? 0 : -d;
}

double lineRate(const SaleReturnLineBase& line) { return books::conversionRateOf(line.unit); }

// The field tables (named apart from the other model files of a unity build).
namespace sale_return_fields {

using namespace database::fields;

using SaleReturnRow = database::SaleReturnTableData;
constexpr auto header = std::tuple{
    MODEL_STORED(SaleReturn, id, returnNo, returnDate, totalAmount, previousBalance, totalPaid, customerId,
                 paymentModeId, businessId),
    MODEL_STAMP_STORED(SaleReturn, createdAt, updatedAt, createdBy, updatedBy),
    MODEL_STORED(SaleReturn, attachment, note),
};

// What both line rows hold; an absent cost reads as 0.
template <typename SaleReturnLineBaseRow>
constexpr auto lineBase = std::tuple{
    MODEL_STORED(SaleReturnLineBase, id, quantity, price),
    MODEL_STORED_OR_DEFAULT(SaleReturnLineBase, purchasePrice),
    field(&SaleReturnLineBase::discountAmount, &SaleReturnLineBaseRow::discount),
    MODEL_STORED(SaleReturnLineBase, discountPercentage, vat, productId, unitId, unitConversionId, saleReturnId,
                 businessId),
    MODEL_STAMP_STORED(SaleReturnLineBase, createdBy, updatedBy, createdAt, updatedAt),
};

using SaleReturnLineRow = database::SaleReturnDetailsTableData;
// The common fields plus the two that tie the line to an invoice. The sale's id is not among them:
// it comes from the joined sold line. discountAmount is filled from the column named discount.
constexpr auto line =
    std::tuple_cat(lineBase<SaleReturnLineRow>, std::tuple{MODEL_STORED(SaleReturnLine, saleDetailsId, invoiceNo)});

using SaleReturnAdditionalChargeRow = database::SaleReturnAdditionalChargeTableData;
constexpr auto charge = std::tuple{
    MODEL_STORED(SaleReturnAdditionalCharge, id, amount, additionalChargeId, saleReturnId, businessId),
    MODEL_STAMP_STORED(SaleReturnAdditionalCharge, createdBy, updatedBy, createdAt, updatedAt),
};

// The update is not read.
using SaleReturnProductSerialRow = database::SaleReturnProductSerialTableData;
constexpr auto serial = std::tuple{
    MODEL_STORED(SaleReturnProductSerial, id),
    MODEL_STAMP_STORED(SaleReturnProductSerial, createdBy, createdAt),
    MODEL_STORED(SaleReturnProductSerial, businessId, serialNo, productId, saleReturnId),
};

}  // namespace sale_return_fields

SaleReturn saleReturnFromRow(const database::SaleReturnTableData& row) {
    return fromRow<SaleReturn>(row, sale_return_fields::header);
}

SaleReturnLine saleReturnLineFromRow(const database::SaleReturnDetailsTableData& row) {
    return fromRow<SaleReturnLine>(row, sale_return_fields::line);
}

// A quick line adds no fields of its own, so the common table serves, made for the quick row type.
QuickSaleReturnLine quickSaleReturnLineFromRow(const database::SaleReturnDetailsQuickTableData& row) {
    return fromRow<QuickSaleReturnLine>(row, sale_return_fields::lineBase<database::SaleReturnDetailsQuickTableData>);
}

SaleReturnAdditionalCharge saleReturnChargeFromRow(const database::SaleReturnAdditionalChargeTableData& r) {
    return fromRow<SaleReturnAdditionalCharge>(r, sale_return_fields::charge);
}

SaleReturnProductSerial saleReturnSerialFromRow(const database::SaleReturnProductSerialTableData& row) {
    return fromRow<SaleReturnProductSerial>(row, sale_return_fields::serial);
}

}  // namespace returns
