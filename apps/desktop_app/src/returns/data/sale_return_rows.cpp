#include "returns/data/sale_return_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

namespace returns {

database::SaleReturnTableData toSaleReturnData(const SaleReturn& s) {
    database::SaleReturnTableData row({
        VOUCHER_ROW_STAMP(s),
        .attachment = s.attachment,
        .note = s.note,
        .returnNo = s.returnNo,
        .returnDate = s.returnDate,
        .totalAmount = s.totalAmount,
        .totalPaid = s.totalPaid,
        .customerId = s.customerId,
        .paymentModeId = s.paymentModeId,
        .previousBalance = s.previousBalance,
    });
    vouchers::requireRowTexts(row, s, {{"returnNo", &s.returnNo}, {"paymentModeId", &s.paymentModeId}});
    return row;
}

database::SaleReturnDetailsTableData toReturnLineData(const SaleReturnLine& l, const std::optional<QString>& saleReturnId) {
    const QString owner = saleReturnId.value_or(l.saleReturnId);
    database::SaleReturnDetailsTableData row({
        VOUCHER_ROW_STAMP(l),
        .quantity = l.quantity,
        .price = l.price,
        .discount = l.discountAmount,
        .discountPercentage = l.discountPercentage,
        .purchasePrice = l.purchasePrice,
        .vat = l.vat,
        .invoiceNo = l.invoiceNo,
        .productId = l.productId,
        .unitId = l.unitId,
        .saleReturnId = owner,
        .saleDetailsId = l.saleDetailsId,
        .unitConversionId = l.unitConversionId,
    });
    vouchers::requireRowTexts(row, l,
                              {{"productId", &l.productId},
                               {"saleDetailsId", &l.saleDetailsId},
                               {"invoiceNo", &l.invoiceNo},
                               {"unitId", &l.unitId},
                               {"saleReturnId", &owner}});
    return row;
}

database::SaleReturnDetailsQuickTableData toQuickReturnLineData(const QuickSaleReturnLine& l,
                                                                const std::optional<QString>& saleReturnId) {
    const QString owner = saleReturnId.value_or(l.saleReturnId);
    database::SaleReturnDetailsQuickTableData row({
        VOUCHER_ROW_STAMP(l),
        .quantity = l.quantity,
        .price = l.price,
        .discount = l.discountAmount,
        .discountPercentage = l.discountPercentage,
        .purchasePrice = l.purchasePrice,
        .vat = l.vat,
        .productId = l.productId,
        .unitId = l.unitId,
        .saleReturnId = owner,
        .unitConversionId = l.unitConversionId,
    });
    vouchers::requireRowTexts(row, l, {{"productId", &l.productId}, {"unitId", &l.unitId}, {"saleReturnId", &owner}});
    return row;
}

database::SaleReturnAdditionalChargeTableData toSaleReturnChargeData(const SaleReturnAdditionalCharge& c,
                                                                     const std::optional<QString>& saleReturnId) {
    const QString owner = saleReturnId.value_or(c.saleReturnId);
    database::SaleReturnAdditionalChargeTableData row({
        VOUCHER_ROW_STAMP(c),
        .amount = c.amount,
        .additionalChargeId = c.additionalChargeId,
        .saleReturnId = owner,
    });
    vouchers::requireVoucherChargeFields(row, c, "saleReturnId", owner);
    return row;
}

std::vector<database::SaleReturnProductSerialTableData> serialRowsOfLines(const std::vector<ReturnLine>& lines,
                                                                          const QString& saleReturnId) {
    // Only an invoice line has serials.
    return vouchers::serialRowsOnce<database::SaleReturnProductSerialTableData>(
        lines,
        [](const ReturnLine& line) {
            const auto* invoiceLine = std::get_if<SaleReturnLine>(&line);
            return invoiceLine ? &invoiceLine->productSerials : nullptr;
        },
        [&](const SaleReturnProductSerial& s) {
            return database::SaleReturnProductSerialTableData({
                .id = s.id,
                .createdBy = s.createdBy,
                .createdAt = s.createdAt,
                .businessId = s.businessId,
                .serialNo = s.serialNo,
                .productId = s.productId,
                .saleReturnId = saleReturnId,
            });
        });
}

}  // namespace returns
