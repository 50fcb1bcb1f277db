/*
 * Converts a purchase with its lines, charges and serials into table rows for a caller to write.
 * Header, lines and charges map one to one, while serials are gathered from all lines into one
 * list. Lines and charges can be given the purchase's id from outside, and serials always are,
 * which keeps the children tied to the header they are saved with.
 */
#include "purchases/data/purchase_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

namespace purchases {

database::PurchaseTableData purchaseToTableData(const Purchase& p) {
    database::PurchaseTableData row({
        ROW_STAMP(p),
        ROW_COPIED(p, attachment, note, billNo, billDate, discountPercentage, discountAmount, totalBill, duePay,
                           advancePay, totalPaid, supplierId, paymentModeId, previousBalance),
    });
    vouchers::requireStampThenTexts(
        row, p, {{"billNo", &p.billNo}, {"supplierId", &p.supplierId}, {"paymentModeId", &p.paymentModeId}});
    return row;
}

database::PurchaseDetailsTableData purchaseLineToTableData(const PurchaseLine& l,
                                                           const std::optional<QString>& purchaseId) {
    // With "P2" given, a line holding "P1" is filed under "P2"; without a given id it stays under
    // "P1".
    const QString purchase = purchaseId ? *purchaseId : l.purchaseId;
    database::PurchaseDetailsTableData row({
        ROW_STAMP(l),
        ROW_COPIED(l, quantity, price, minSalePrice, batchNo, mrpPrice, mfgDate, expDate, discountPercentage,
                           discount, productId),
        .purchaseId = purchase,
        ROW_COPIED(l, unitId, unitConversionId),
    });
    // The purchase id checked is the resolved one that the row carries, not the line's own field.
    vouchers::requireRowTexts(row, l, {{"productId", &l.productId}, {"purchaseId", &purchase}, {"unitId", &l.unitId}});
    return row;
}

database::PurchaseAdditionalChargeTableData purchaseChargeToTableData(const PurchaseAdditionalCharge& c,
                                                                      const std::optional<QString>& purchaseId) {
    return VOUCHER_CHARGE_ROW(database::PurchaseAdditionalChargeTableData, c, purchaseId, purchaseId);
}

std::vector<database::ProductSerialEntryTableData> purchaseSerialRows(const std::vector<PurchaseLine>& lines,
                                                                      const QString& purchaseId) {
    std::vector<database::ProductSerialEntryTableData> rows;
    for (const PurchaseLine& line : lines) {
        // A line may have no serial list at all; it then adds no rows.
        if (!line.productSerials) continue;
        for (const products::ProductSerial& s : *line.productSerials) {
            // The batch comes from the line, as the purchase id comes from the argument; the other
            // copied values are the serial's own.
            database::ProductSerialEntryTableData row({
                ROW_COPIED(s, id),
                ROW_STAMP_COPIED(s, createdBy),
                .updatedBy = std::nullopt,
                .createdAt = s.stamp.createdAt,
                .updatedAt = std::nullopt,
                ROW_COPIED(s, businessId, serialNo, productId),
                .purchaseId = purchaseId,
                .batchNo = line.batchNo,
                .productVariantId = std::nullopt,
            });
            // One refused serial throws away the rows gathered so far, so a caller never gets a
            // partial list.
            vouchers::requireRowTexts(row, s, {{"serialNo", &s.serialNo}, {"productId", &s.productId}});
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

}  // namespace purchases
