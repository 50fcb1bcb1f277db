/*
 * Turns sales, their lines, charges, serials and warranties into the table rows that are stored,
 * without touching the database itself. The sale, line and warranty conversions first copy the
 * fields into a row and then check the required texts, so a caller gets a row only after its
 * checks have run. Child rows can be given their sale by the caller, because the id or invoice
 * number held by the model may be absent or outdated. Serials and warranties hang on the lines as
 * optional lists and are flattened here into single lists.
 */
#include "sales/data/sale_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

#include <QDateTime>
#include <QTime>

namespace sales {

using database::requireNonEmptyFields;

namespace {

// Empty text becomes null, so an optional product or unit id is stored as absent and not as an id
// that matches nothing.
std::optional<QString> nonEmptyOrNull(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

database::SaleTableData saleToTableData(const Sale& s) {
    database::SaleTableData row({
        ROW_STAMP(s),
        ROW_COPIED(s, attachment, note, invoiceNo, invoiceDate, discountPercentage, discountAmount,
                           totalInvoiceAmount, dueCollection, advanceCollection, totalPaid, isQuickSale, customerId,
                           paymentModeId, previousBalance, receiveAmount),
    });
    vouchers::requireRowTexts(
        row, s, {{"invoiceNo", &s.invoiceNo}, {"customerId", &s.customerId}, {"paymentModeId", &s.paymentModeId}});
    return row;
}

database::SaleDetailsTableData saleLineToTableData(const SaleLine& l, const std::optional<QString>& saleId) {
    // The caller's sale id wins over the line's own. With neither, the text is empty and goes to
    // the saleId check below.
    const QString sale = saleId ? *saleId : l.saleId.value_or(QString());
    database::SaleDetailsTableData row({
        ROW_STAMP(l),
        ROW_COPIED(l, note, quantity, price, batchNo, discount, purchasePrice, discountPercentage, vat),
        .productId = nonEmptyOrNull(l.productId),
        .saleId = sale,
        .unitId = nonEmptyOrNull(l.unitId),
        ROW_COPIED(l, serviceId, unitConversionId),
    });
    // A product line names its product; a service line its service; a line with neither is refused.
    const QString item = l.productId && !l.productId->isEmpty() ? *l.productId : l.serviceId.value_or(QString());
    vouchers::requireRowTexts(row, l, {{"saleId", &sale}});
    // The check runs under the name productId for service lines too: with an empty productId and
    // serviceId "S1", the text checked is "S1".
    requireNonEmptyFields([&row] { return row.toString(); }, {{"productId", &item}});
    return row;
}

database::SaleAdditionalChargeTableData saleChargeToTableData(const SaleAdditionalCharge& c,
                                                              const std::optional<QString>& saleId) {
    return VOUCHER_CHARGE_ROW(database::SaleAdditionalChargeTableData, c, saleId, saleId, .isMyExpense = c.isMyExpense);
}

// Adds whole 24-hour days, then moves to the last millisecond of that local day. A sale on 1 March
// at 10:00 with 7 days gives 8 March 23:59:59.999; 0 days gives the end of the sale day.
qint64 lastWarrantyDateOf(qint64 saleDate, qint64 warrantyDays) {
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(saleDate).addMSecs(warrantyDays * 24 * 3600 * 1000);
    return QDateTime(end.date(), QTime(23, 59, 59, 999)).toMSecsSinceEpoch();
}

// With a sale, its invoice number and date replace the warranty's own and the last day is computed
// anew from warrantyDays. Without one, the three stored values stay as they are.
database::WarrantyTableData warrantyToTableData(const ProductWarranty& w, const std::optional<Sale>& sale) {
    database::WarrantyTableData row({
        ROW_STAMP(w),
        ROW_COPIED(w, purchaseVoucherNo, purchaseDate, supplierId, productId),
        .saleVoucherNo = sale ? std::optional<QString>(sale->invoiceNo) : w.saleVoucherNo,
        .productSerialNo = w.productSerialNo,
        .saleDate = sale ? sale->invoiceDate : w.saleDate,
        .lastWarrantyDate = sale ? lastWarrantyDateOf(sale->invoiceDate, w.warrantyDays) : w.lastWarrantyDate,
    });
    // saleVoucherNo is not among these texts, as it is optional and may be null when no sale is
    // given.
    vouchers::requireRowTexts(row, w,
                              {{"purchaseVoucherNo", &w.purchaseVoucherNo},
                               {"supplierId", &w.supplierId},
                               {"productId", &w.productId},
                               {"productSerialNo", &w.productSerialNo}});
    return row;
}

std::vector<database::SaleProductSerialTableData> saleSerialRows(const std::vector<SaleLine>& lines,
                                                                 const QString& saleId) {
    std::vector<database::SaleProductSerialTableData> rows;
    for (const SaleLine& line : lines) {
        // A line without a serial list adds no rows, just like one with an empty list.
        if (!line.productSerials) continue;
        for (const SaleProductSerial& s : *line.productSerials)
            rows.emplace_back(database::SaleProductSerialTableData::Fields{
                ROW_COPIED(s, id),
                ROW_STAMP_COPIED(s, createdBy, createdAt),
                ROW_COPIED(s, businessId, serialNo, productId),
                .saleId = saleId,
            });
    }
    return rows;
}

std::vector<database::SaleProductSerialTableData> saleSerialRowsForUpdate(const ListChanges<SaleLine>& lineChanges,
                                                                          const QString& saleId) {
    // An update rewrites all serial rows of the sale, so kept lines must be included with the
    // inserted ones or their serials would be lost.
    return saleSerialRows(vouchers::insertedThenKept(lineChanges), saleId);
}

// Keeps line order and does not remove repeats.
std::vector<ProductWarranty> saleWarrantiesOfLines(const std::vector<SaleLine>& lines) {
    std::vector<ProductWarranty> warranties;
    for (const SaleLine& line : lines)
        if (line.warranties) warranties.insert(warranties.end(), line.warranties->begin(), line.warranties->end());
    return warranties;
}

}  // namespace sales
