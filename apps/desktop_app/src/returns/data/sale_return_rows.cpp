/*
 * Turns a return, its two kinds of line, its charges and its serials into the table rows that get
 * written. Each function is a plain mapping with no database access or shared state, so they can
 * run in any order. The return's id links the rows: a line takes the id passed in, or keeps its
 * own when none is given, while serials need it passed. The header and line rows go through a
 * check of their key texts before they are handed back.
 */
#include "returns/data/sale_return_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

namespace returns {

database::SaleReturnTableData toSaleReturnData(const SaleReturn& s) {
    database::SaleReturnTableData row({
        ROW_STAMP(s),
        ROW_COPIED(s, attachment, note, returnNo, returnDate, totalAmount, totalPaid, customerId, paymentModeId,
                           previousBalance),
    });
    vouchers::requireRowTexts(row, s, {{"returnNo", &s.returnNo}, {"paymentModeId", &s.paymentModeId}});
    return row;
}

database::SaleReturnDetailsTableData toReturnLineData(const SaleReturnLine& l, const std::optional<QString>& saleReturnId) {
    // A given id wins even when the line already names a return: with "B" given, a line holding
    // "A" gets "B"; with nullopt it stays "A". A named local, because the check below takes its
    // address.
    const QString owner = saleReturnId.value_or(l.saleReturnId);
    // Designated initializers must follow the row's declaration order, so discount, whose source
    // field has another name, sits between the two copied groups.
    database::SaleReturnDetailsTableData row({
        ROW_STAMP(l),
        ROW_COPIED(l, quantity, price),
        .discount = l.discountAmount,
        ROW_COPIED(l, discountPercentage, purchasePrice, vat, invoiceNo, productId, unitId),
        .saleReturnId = owner,
        ROW_COPIED(l, saleDetailsId, unitConversionId),
    });
    vouchers::requireRowTexts(row, l,
                              {{"productId", &l.productId},
                               {"saleDetailsId", &l.saleDetailsId},
                               {"invoiceNo", &l.invoiceNo},
                               {"unitId", &l.unitId},
                               {"saleReturnId", &owner}});
    return row;
}

// A quick line has no sold line behind it, so its row carries no invoiceNo or saleDetailsId and
// the check names only three texts.
database::SaleReturnDetailsQuickTableData toQuickReturnLineData(const QuickSaleReturnLine& l,
                                                                const std::optional<QString>& saleReturnId) {
    const QString owner = saleReturnId.value_or(l.saleReturnId);
    database::SaleReturnDetailsQuickTableData row({
        ROW_STAMP(l),
        ROW_COPIED(l, quantity, price),
        .discount = l.discountAmount,
        ROW_COPIED(l, discountPercentage, purchasePrice, vat, productId, unitId),
        .saleReturnId = owner,
        .unitConversionId = l.unitConversionId,
    });
    vouchers::requireRowTexts(row, l, {{"productId", &l.productId}, {"unitId", &l.unitId}, {"saleReturnId", &owner}});
    return row;
}

database::SaleReturnAdditionalChargeTableData toSaleReturnChargeData(const SaleReturnAdditionalCharge& c,
                                                                     const std::optional<QString>& saleReturnId) {
    return VOUCHER_CHARGE_ROW(database::SaleReturnAdditionalChargeTableData, c, saleReturnId, saleReturnId);
}

std::vector<database::SaleReturnProductSerialTableData> serialRowsOfLines(const std::vector<ReturnLine>& lines,
                                                                          const QString& saleReturnId) {
    // Only an invoice line has serials.
    return vouchers::serialRowsOnce<database::SaleReturnProductSerialTableData>(
        lines,
        [](const ReturnLine& line) {
            // get_if gives null for a quick line, which is passed on as a null list. Otherwise the
            // pointer refers into `lines`, so no serials are copied here.
            const auto* invoiceLine = std::get_if<SaleReturnLine>(&line);
            return invoiceLine ? &invoiceLine->productSerials : nullptr;
        },
        [&](const SaleReturnProductSerial& s) {
            // The serial keeps its own id and creation stamp, but its owner is always the id
            // passed in, whatever return the serial itself names.
            return database::SaleReturnProductSerialTableData({
                ROW_COPIED(s, id),
                ROW_STAMP_COPIED(s, createdBy, createdAt),
                ROW_COPIED(s, businessId, serialNo, productId),
                .saleReturnId = saleReturnId,
            });
        });
}

}  // namespace returns
