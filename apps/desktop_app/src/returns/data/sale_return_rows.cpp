#include "returns/data/sale_return_rows.h"

#include "database/schema/integrity.h"
#include "vouchers/data/voucher_rows.h"

namespace returns {

using database::requireNonEmptyFields;

database::SaleReturnTableData toSaleReturnData(const SaleReturn& s) {
    database::SaleReturnTableData row({
        .id = s.id,
        .createdBy = s.createdBy,
        .updatedBy = s.updatedBy,
        .createdAt = s.createdAt,
        .updatedAt = s.updatedAt,
        .businessId = s.businessId,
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
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &s.id},
                                                              {"returnNo", &s.returnNo},
                                                              {"paymentModeId", &s.paymentModeId},
                                                              {"businessId", &s.businessId},
                                                              {"createdBy", &s.createdBy}});
    return row;
}

database::SaleReturnDetailsTableData toReturnLineData(const SaleReturnLine& l, const std::optional<QString>& saleReturnId) {
    const QString owner = saleReturnId.value_or(l.saleReturnId);
    database::SaleReturnDetailsTableData row({
        .id = l.id,
        .createdBy = l.createdBy,
        .updatedBy = l.updatedBy,
        .createdAt = l.createdAt,
        .updatedAt = l.updatedAt,
        .businessId = l.businessId,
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
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &l.id},
                                                              {"productId", &l.productId},
                                                              {"saleDetailsId", &l.saleDetailsId},
                                                              {"invoiceNo", &l.invoiceNo},
                                                              {"unitId", &l.unitId},
                                                              {"saleReturnId", &owner},
                                                              {"businessId", &l.businessId},
                                                              {"createdBy", &l.createdBy}});
    return row;
}

database::SaleReturnDetailsQuickTableData toQuickReturnLineData(const QuickSaleReturnLine& l,
                                                                const std::optional<QString>& saleReturnId) {
    const QString owner = saleReturnId.value_or(l.saleReturnId);
    database::SaleReturnDetailsQuickTableData row({
        .id = l.id,
        .createdBy = l.createdBy,
        .updatedBy = l.updatedBy,
        .createdAt = l.createdAt,
        .updatedAt = l.updatedAt,
        .businessId = l.businessId,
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
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &l.id},
                                                              {"productId", &l.productId},
                                                              {"unitId", &l.unitId},
                                                              {"saleReturnId", &owner},
                                                              {"businessId", &l.businessId},
                                                              {"createdBy", &l.createdBy}});
    return row;
}

database::SaleReturnAdditionalChargeTableData toSaleReturnChargeData(const SaleReturnAdditionalCharge& c,
                                                                     const std::optional<QString>& saleReturnId) {
    const QString owner = saleReturnId.value_or(c.saleReturnId);
    database::SaleReturnAdditionalChargeTableData row({
        .id = c.id,
        .createdBy = c.createdBy,
        .updatedBy = c.updatedBy,
        .createdAt = c.createdAt,
        .updatedAt = c.updatedAt,
        .businessId = c.businessId,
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
