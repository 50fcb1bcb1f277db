#pragma once
// The amounts of a sale return, as pure functions of its lines and charges. Nothing here rounds.
#include "returns/data/sale_return_models.h"

#include <vector>

namespace returns {

// Σ returnLineTotal.
double saleReturnLinesTotal(const std::vector<ReturnLine>& lines);
// Σ returnLineVatAmount.
double saleReturnVatOfLines(const std::vector<ReturnLine>& lines);
// A percentage charge takes amount % of the base when the base is above 0 and 0 < amount ≤ 100,
// else nothing; any other charge (also one without its master) counts as it stands.
double additionalChargesTotal(const std::vector<SaleReturnAdditionalCharge>& charges, double base);
// max(0, lines total + charges on it).
double saleReturnTotalOf(const std::vector<ReturnLine>& lines, const std::vector<SaleReturnAdditionalCharge>& charges);

}  // namespace returns
