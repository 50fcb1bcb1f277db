/*
 * Adds up a sale return's lines, their VAT and its charges, working on the base part of each line.
 * Empty lists give 0.
 */
#include "returns/data/sale_return_totals.h"

#include "vouchers/data/voucher_totals.h"

#include <algorithm>

namespace returns {

double saleReturnLinesTotal(const std::vector<ReturnLine>& lines) {
    double sum = 0;
    for (const ReturnLine& line : lines) sum += returnLineTotal(baseOf(line));
    return sum;
}

double saleReturnVatOfLines(const std::vector<ReturnLine>& lines) {
    double sum = 0;
    for (const ReturnLine& line : lines) sum += returnLineVatAmount(baseOf(line));
    return sum;
}

double additionalChargesTotal(const std::vector<SaleReturnAdditionalCharge>& charges, double base) {
    return vouchers::chargesTotalOn(charges, base);
}

double saleReturnTotalOf(const std::vector<ReturnLine>& lines, const std::vector<SaleReturnAdditionalCharge>& charges) {
    const double subtotal = saleReturnLinesTotal(lines);
    // The subtotal is also the base for percentage charges: 200 with a 10 % charge gives 220.
    // Charges of -250 would give 0, not -50.
    return std::max(0.0, subtotal + additionalChargesTotal(charges, subtotal));
}

}  // namespace returns
