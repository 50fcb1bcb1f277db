#pragma once
// A sale return's records as the rows of their tables. Each conversion first refuses empty key
// texts (database::InvalidDataException, "Field is empty"), so a batch being built stops before
// anything of the return is written.
#include "database/generated/rows.h"
#include "returns/data/sale_return_models.h"

#include <optional>
#include <vector>

namespace returns {

// Refuses an empty id, returnNo, paymentModeId, businessId or createdBy.
database::SaleReturnTableData toSaleReturnData(const SaleReturn& saleReturn);
// saleReturnId = the given one, else the line's own. Refuses an empty id, productId,
// saleDetailsId, invoiceNo, unitId, saleReturnId, businessId or createdBy.
database::SaleReturnDetailsTableData toReturnLineData(const SaleReturnLine& line,
                                                      const std::optional<QString>& saleReturnId = std::nullopt);
// The same without the two invoice keys.
database::SaleReturnDetailsQuickTableData toQuickReturnLineData(const QuickSaleReturnLine& line,
                                                                const std::optional<QString>& saleReturnId = std::nullopt);
// Refuses an empty id, additionalChargeId, saleReturnId, businessId or createdBy.
database::SaleReturnAdditionalChargeTableData toSaleReturnChargeData(
    const SaleReturnAdditionalCharge& charge, const std::optional<QString>& saleReturnId = std::nullopt);
// One row per serial of every invoice line, in order, under the given return; updated_* null.
// A serial id that comes again with a later line is written once.
std::vector<database::SaleReturnProductSerialTableData> serialRowsOfLines(const std::vector<ReturnLine>& lines,
                                                                          const QString& saleReturnId);

}  // namespace returns
