/*
 * Works out a purchase's amounts from its lines, charges and discounts, as pure functions on
 * doubles. Line subtotals stay unrounded, and rounding to the given decimals happens on the sums.
 */
#include "purchases/data/purchase_totals.h"

#include "vouchers/data/voucher_totals.h"

#include "uikit/number_format.h"

namespace purchases {

double purchaseLineSubtotal(const PurchaseLine& line) {
    // The discount is for the whole line, not per unit: 3 at 50 less 10 gives 140.
    return line.quantity * line.price - line.discount.value_or(0);
}

double sumLineTotals(const std::vector<PurchaseLine>& lines) {
    double sum = 0;
    for (const PurchaseLine& line : lines) sum += purchaseLineSubtotal(line);
    return sum;
}

double purchaseLinesSubtotal(const std::vector<PurchaseLine>& lines, int decimals) {
    // Rounding once matters: three lines of 1.25 at one decimal give 3.8, not 3 × 1.3 = 3.9.
    return uikit::roundHalfAwayFromZero(sumLineTotals(lines), decimals);
}

double purchaseChargesTotal(const std::vector<PurchaseAdditionalCharge>& charges, double subtotal) {
    return vouchers::chargesTotalOn(charges, subtotal);
}

double purchasePayableTotal(double subtotal, double chargesTotal, double discountAmount, int decimals) {
    if (subtotal > 0 && chargesTotal >= 0 && discountAmount >= 0)
        return uikit::roundHalfAwayFromZero(subtotal + chargesTotal - discountAmount, decimals);
    return uikit::roundHalfAwayFromZero(subtotal, decimals);
}

DueOrAdvance purchaseDueOrAdvance(double payable, double paid, int decimals) {
    // Rounded before the sign is tested, so a leftover of 0.001 at two decimals counts as settled.
    const double d = uikit::roundHalfAwayFromZero(payable - paid, decimals);
    if (d > 0) return {d, Balance::due};
    if (d < 0) return {-d, Balance::advance};
    return {};
}

double purchaseDiscountTotal(double discountAmount, const std::vector<PurchaseLine>& lines) {
    double total = discountAmount;
    for (const PurchaseLine& line : lines) total += line.discount.value_or(0);
    return total;
}

}  // namespace purchases
