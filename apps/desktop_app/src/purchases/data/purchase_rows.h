#pragma once
// A purchase's records as the rows of their tables. Each conversion first refuses empty required
// texts (database::InvalidDataException, "Field is empty"), so a batch being built stops before
// anything of the purchase is written.
#include "database/generated/rows.h"
#include "purchases/data/purchase_models.h"

#include "vouchers/data/voucher_rows.h"

#include <optional>
#include <vector>

namespace purchases {

using vouchers::ListChanges;

// Refuses an empty id, businessId, createdBy, billNo, supplierId or paymentModeId.
database::PurchaseTableData purchaseToTableData(const Purchase& purchase);
// purchaseId = the given one (new rows), else the line's own. Refuses an empty id, productId,
// purchaseId, unitId, businessId or createdBy.
database::PurchaseDetailsTableData purchaseLineToTableData(const PurchaseLine& line,
                                                           const std::optional<QString>& purchaseId = std::nullopt);
// purchaseId = the given one (new rows), else the charge's own. Refuses an empty id,
// additionalChargeId, purchaseId, businessId or createdBy.
database::PurchaseAdditionalChargeTableData purchaseChargeToTableData(
    const PurchaseAdditionalCharge& charge, const std::optional<QString>& purchaseId = std::nullopt);
// One "product_serial" row per serial of every line: the serial's own id, creator, time, business,
// number and product; the purchase's id and the line's batch; no updater, no variant. Refuses an
// empty id, serial number, product, business or creator.
std::vector<database::ProductSerialEntryTableData> purchaseSerialRows(const std::vector<PurchaseLine>& lines,
                                                                      const QString& purchaseId);

}  // namespace purchases
