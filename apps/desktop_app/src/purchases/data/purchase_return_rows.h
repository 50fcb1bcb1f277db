#pragma once
// A purchase return's records as the rows of their tables. Each conversion first refuses empty key
// texts (database::InvalidDataException, "Field is empty"), so a batch being built stops before
// anything of the return is written.
#include "database/generated/rows.h"
#include "purchases/data/purchase_return_models.h"
#include "vouchers/data/voucher_rows.h"

#include <optional>
#include <vector>

namespace purchases {

// Refuses an empty id, returnNo, supplierId, paymentModeId, businessId or createdBy.
database::PurchaseReturnTableData purchaseReturnToRow(const PurchaseReturn& purchaseReturn);
// purchaseReturnId = the given one, else the line's own. Refuses an empty id, billNo, productId,
// purchase return id, unitId, purchaseDetailsId, businessId or createdBy.
database::PurchaseReturnDetailsTableData purchaseReturnLineToRow(const PurchaseReturnLine& line,
                                                                 const std::optional<QString>& purchaseReturnId = {});
// Refuses an empty id, additionalChargeId, purchase return id, businessId or createdBy.
database::PurchaseReturnAdditionalChargeTableData purchaseReturnChargeToRow(
    const PurchaseReturnAdditionalCharge& charge, const std::optional<QString>& purchaseReturnId = {});
// One row per serial of every line, in order, under the given return; updated_* null. A serial id
// that comes again with a later line is written once.
std::vector<database::PurchaseReturnProductSerialTableData> purchaseReturnSerialRows(
    const std::vector<PurchaseReturnLine>& lines, const QString& purchaseReturnId);
// The serial rows of an edit: those of the added lines, then those of the kept lines.
std::vector<database::PurchaseReturnProductSerialTableData> purchaseReturnSerialRowsForUpdate(
    const vouchers::ListChanges<PurchaseReturnLine>& lineChanges, const QString& purchaseReturnId);

}  // namespace purchases
