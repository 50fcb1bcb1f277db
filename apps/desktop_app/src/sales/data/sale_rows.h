#pragma once
// A sale's records as the rows of their tables. Each conversion first refuses empty required
// texts (database::InvalidDataException, "Field is empty"), so a batch being built stops before
// anything of the sale is written.
#include "database/generated/rows.h"
#include "sales/data/sale_models.h"

#include "vouchers/data/voucher_rows.h"

#include <optional>
#include <vector>

namespace sales {

using vouchers::ListChanges;

// The stored members. Refuses an empty id, invoiceNo, customerId, paymentModeId, businessId or createdBy.
database::SaleTableData saleToTableData(const Sale& sale);
// saleId = the given one, else the line's own; an empty productId or unitId is stored as null.
// Refuses an empty id, saleId, businessId, createdBy, and a line with neither product nor service.
database::SaleDetailsTableData saleLineToTableData(const SaleLine& line,
                                                   const std::optional<QString>& saleId = std::nullopt);
// saleId = the given one, else the charge's own. Refuses an empty id, additionalChargeId, saleId,
// businessId or createdBy.
database::SaleAdditionalChargeTableData saleChargeToTableData(const SaleAdditionalCharge& charge,
                                                              const std::optional<QString>& saleId = std::nullopt);
// With a sale: its invoice number and date, and the warranty's end at the last millisecond of the
// local day warrantyDays × 24 hours after the sale date. Without: the warranty's own three values.
// Refuses an empty id, purchaseVoucherNo, supplierId, productId, productSerialNo, businessId or createdBy.
database::WarrantyTableData warrantyToTableData(const ProductWarranty& warranty,
                                                const std::optional<Sale>& sale = std::nullopt);
// The warranty's end for a sale date: 23:59:59.999 local time of the day warrantyDays × 24 h later.
qint64 lastWarrantyDateOf(qint64 saleDate, qint64 warrantyDays);
// One row per serial of every line, lines and serials in order, under the given sale; no check.
std::vector<database::SaleProductSerialTableData> saleSerialRows(const std::vector<SaleLine>& lines,
                                                                 const QString& saleId);
// saleSerialRows over the added lines, then the kept lines.
std::vector<database::SaleProductSerialTableData> saleSerialRowsForUpdate(const ListChanges<SaleLine>& lineChanges,
                                                                          const QString& saleId);
// All warranties of all lines, in line order.
std::vector<ProductWarranty> saleWarrantiesOfLines(const std::vector<SaleLine>& lines);

}  // namespace sales
