#include "sales/data/sale_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

#include <QDateTime>
#include <QTime>

namespace sales {

using database::requireNonEmptyFields;

namespace {

std::optional<QString> nonEmptyOrNull(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

database::SaleTableData saleToTableData(const Sale& s) {
    database::SaleTableData row({
        VOUCHER_ROW_STAMP(s),
        .attachment = s.attachment,
        .note = s.note,
        .invoiceNo = s.invoiceNo,
        .invoiceDate = s.invoiceDate,
        .discountPercentage = s.discountPercentage,
        .discountAmount = s.discountAmount,
        .totalInvoiceAmount = s.totalInvoiceAmount,
        .dueCollection = s.dueCollection,
        .advanceCollection = s.advanceCollection,
        .totalPaid = s.totalPaid,
        .isQuickSale = s.isQuickSale,
        .customerId = s.customerId,
        .paymentModeId = s.paymentModeId,
        .previousBalance = s.previousBalance,
        .receiveAmount = s.receiveAmount,
    });
    vouchers::requireRowTexts(
        row, s, {{"invoiceNo", &s.invoiceNo}, {"customerId", &s.customerId}, {"paymentModeId", &s.paymentModeId}});
    return row;
}

database::SaleDetailsTableData saleLineToTableData(const SaleLine& l, const std::optional<QString>& saleId) {
    const QString sale = saleId ? *saleId : l.saleId.value_or(QString());
    database::SaleDetailsTableData row({
        VOUCHER_ROW_STAMP(l),
        .note = l.note,
        .quantity = l.quantity,
        .price = l.price,
        .batchNo = l.batchNo,
        .discount = l.discount,
        .purchasePrice = l.purchasePrice,
        .discountPercentage = l.discountPercentage,
        .vat = l.vat,
        .productId = nonEmptyOrNull(l.productId),
        .saleId = sale,
        .unitId = nonEmptyOrNull(l.unitId),
        .serviceId = l.serviceId,
        .unitConversionId = l.unitConversionId,
    });
    // A product line names its product; a service line its service; a line with neither is refused.
    const QString item = l.productId && !l.productId->isEmpty() ? *l.productId : l.serviceId.value_or(QString());
    vouchers::requireRowTexts(row, l, {{"saleId", &sale}});
    requireNonEmptyFields([&row] { return row.toString(); }, {{"productId", &item}});
    return row;
}

database::SaleAdditionalChargeTableData saleChargeToTableData(const SaleAdditionalCharge& c,
                                                              const std::optional<QString>& saleId) {
    const QString sale = saleId ? *saleId : c.saleId;
    database::SaleAdditionalChargeTableData row({
        VOUCHER_ROW_STAMP(c),
        .amount = c.amount,
        .additionalChargeId = c.additionalChargeId,
        .saleId = sale,
        .isMyExpense = c.isMyExpense,
    });
    vouchers::requireVoucherChargeFields(row, c, "saleId", sale);
    return row;
}

qint64 lastWarrantyDateOf(qint64 saleDate, qint64 warrantyDays) {
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(saleDate).addMSecs(warrantyDays * 24 * 3600 * 1000);
    return QDateTime(end.date(), QTime(23, 59, 59, 999)).toMSecsSinceEpoch();
}

database::WarrantyTableData warrantyToTableData(const ProductWarranty& w, const std::optional<Sale>& sale) {
    database::WarrantyTableData row({
        VOUCHER_ROW_STAMP(w),
        .purchaseVoucherNo = w.purchaseVoucherNo,
        .purchaseDate = w.purchaseDate,
        .supplierId = w.supplierId,
        .productId = w.productId,
        .saleVoucherNo = sale ? std::optional<QString>(sale->invoiceNo) : w.saleVoucherNo,
        .productSerialNo = w.productSerialNo,
        .saleDate = sale ? sale->invoiceDate : w.saleDate,
        .lastWarrantyDate = sale ? lastWarrantyDateOf(sale->invoiceDate, w.warrantyDays) : w.lastWarrantyDate,
    });
    vouchers::requireRowTexts(row, w,
                              {{"purchaseVoucherNo", &w.purchaseVoucherNo},
                               {"supplierId", &w.supplierId},
                               {"productId", &w.productId},
                               {"productSerialNo", &w.productSerialNo}});
    return row;
}

database::SaleInstallmentTableData saleInstallmentToTableData(const SaleInstallment& i, const QString& saleId) {
    database::SaleInstallmentTableData row({
        VOUCHER_ROW_STAMP(i),
        .name = i.name,
        .phone = i.phone,
        .address = i.address,
        .saleId = saleId,
        .installmentNumber = i.installmentNumber,
        .installmentType = i.installmentType,
        .serialNo = i.serialNo,
        .dueDate = i.dueDate,
        .amount = i.amount,
        .isCredit = i.isCredit,
    });
    vouchers::requireRowTexts(row, i, {{"saleId", &saleId}});
    return row;
}

std::vector<database::SaleProductSerialTableData> saleSerialRows(const std::vector<SaleLine>& lines,
                                                                 const QString& saleId) {
    std::vector<database::SaleProductSerialTableData> rows;
    for (const SaleLine& line : lines) {
        if (!line.productSerials) continue;
        for (const SaleProductSerial& s : *line.productSerials)
            rows.emplace_back(database::SaleProductSerialTableData::Fields{
                .id = s.id,
                .createdBy = s.createdBy,
                .createdAt = s.createdAt,
                .businessId = s.businessId,
                .serialNo = s.serialNo,
                .productId = s.productId,
                .saleId = saleId,
            });
    }
    return rows;
}

std::vector<database::SaleProductSerialTableData> saleSerialRowsForUpdate(const ListChanges<SaleLine>& lineChanges,
                                                                          const QString& saleId) {
    return saleSerialRows(vouchers::insertedThenKept(lineChanges), saleId);
}

std::vector<ProductWarranty> saleWarrantiesOfLines(const std::vector<SaleLine>& lines) {
    std::vector<ProductWarranty> warranties;
    for (const SaleLine& line : lines)
        if (line.warranties) warranties.insert(warranties.end(), line.warranties->begin(), line.warranties->end());
    return warranties;
}

}  // namespace sales
