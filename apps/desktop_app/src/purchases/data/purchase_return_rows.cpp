/*
 * Turns a purchase return and its lines, charges and serials into table rows that a caller can put
 * in a write batch. Nothing is written here and no state is kept between calls. The header and
 * line conversions fill a row, then check its key texts before handing it back, so a refused
 * record yields no row.
 */
#include "purchases/data/purchase_return_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

namespace purchases {

database::PurchaseReturnTableData purchaseReturnToRow(const PurchaseReturn& r) {
    database::PurchaseReturnTableData row({
        ROW_STAMP(r),
        ROW_COPIED(r, attachment, note, returnNo, returnDate, totalAmount, totalPaid, supplierId,
                           paymentModeId),
    });
    vouchers::requireRowTexts(
        row, r, {{"returnNo", &r.returnNo}, {"supplierId", &r.supplierId}, {"paymentModeId", &r.paymentModeId}});
    return row;
}

database::PurchaseReturnDetailsTableData purchaseReturnLineToRow(const PurchaseReturnLine& l,
                                                                 const std::optional<QString>& purchaseReturnId) {
    // A given id wins even when it is an empty text, which the check below then refuses; the
    // line's own id is used only when none is given. The local also has to outlive that check,
    // which takes its address.
    const QString owner = purchaseReturnId.value_or(l.purchaseReturnId);
    // Designated initializers must follow the order in which the row declares its fields, so keep
    // this order when adding a column.
    database::PurchaseReturnDetailsTableData row({
        ROW_STAMP(l),
        ROW_COPIED(l, quantity, price),
        .discountPercentage = l.discountPercent,
        .discount = l.discountAmount,
        ROW_COPIED(l, productId, unitId),
        .purchaseReturnId = owner,
        ROW_COPIED(l, purchaseDetailsId, billNo, unitConversionId),
    });
    vouchers::requireRowTexts(row, l,
                              {{"billNo", &l.billNo},
                               {"productId", &l.productId},
                               {"purchaseReturnId", &owner},
                               {"unitId", &l.unitId},
                               {"purchaseDetailsId", &l.purchaseDetailsId}});
    return row;
}

database::PurchaseReturnAdditionalChargeTableData purchaseReturnChargeToRow(
    const PurchaseReturnAdditionalCharge& c, const std::optional<QString>& purchaseReturnId) {
    return VOUCHER_CHARGE_ROW(database::PurchaseReturnAdditionalChargeTableData, c, purchaseReturnId, purchaseReturnId);
}

std::vector<database::PurchaseReturnProductSerialTableData> purchaseReturnSerialRows(
    const std::vector<PurchaseReturnLine>& lines, const QString& purchaseReturnId) {
    // The return id comes from the argument and not from the serial, so serials carried over from
    // elsewhere still land under this return.
    return vouchers::serialRowsOnce<database::PurchaseReturnProductSerialTableData>(
        lines, [](const PurchaseReturnLine& line) { return &line.returnsProductSerials; },
        [&](const PurchaseReturnSerial& s) {
            return database::PurchaseReturnProductSerialTableData({
                ROW_COPIED(s, id),
                ROW_STAMP_COPIED(s, createdBy, createdAt),
                ROW_COPIED(s, businessId, serialNo, productId),
                .purchaseReturnId = purchaseReturnId,
            });
        });
}

std::vector<database::PurchaseReturnProductSerialTableData> purchaseReturnSerialRowsForUpdate(
    const vouchers::ListChanges<PurchaseReturnLine>& lineChanges, const QString& purchaseReturnId) {
    // Serials of removed lines get no row here. If an added and a kept line share a serial id, the
    // added line's serial is the one written.
    return purchaseReturnSerialRows(vouchers::insertedThenKept(lineChanges), purchaseReturnId);
}

}  // namespace purchases
