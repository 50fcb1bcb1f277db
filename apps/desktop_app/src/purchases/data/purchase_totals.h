#pragma once
// The arithmetic of a purchase: the lines' subtotal, the charges on it, the payable total, what
// stays due or was paid in advance, and the discount the ledger records. Every rounding goes
// through uikit::roundHalfAwayFromZero with the device's decimal places.
#include "purchases/data/purchase_models.h"

#include <vector>

namespace purchases {

// quantity × price − the line's discount (0 when none); not rounded.
double purchaseLineSubtotal(const PurchaseLine& line);
// The sum of purchaseLineSubtotal over the lines (0 for none); not rounded.
double sumLineTotals(const std::vector<PurchaseLine>& lines);
// sumLineTotals, rounded.
double purchaseLinesSubtotal(const std::vector<PurchaseLine>& lines, int decimals);
// Fixed charges count their amount; a percentage charge amount/100 × subtotal when the subtotal is
// above 0 and 0 < amount <= 100, else 0. Not rounded.
double purchaseChargesTotal(const std::vector<PurchaseAdditionalCharge>& charges, double subtotal);
// subtotal + charges − discount when subtotal > 0, charges >= 0 and discount >= 0, else the
// subtotal; rounded.
double purchasePayableTotal(double subtotal, double chargesTotal, double discountAmount, int decimals);

enum class Balance { settled, due, advance };
struct DueOrAdvance {
    double amount = 0;  // never negative
    Balance kind = Balance::settled;
    bool operator==(const DueOrAdvance&) const = default;
};
// d = rounded(payable − paid): due d when d > 0, advance −d when d < 0.
DueOrAdvance purchaseDueOrAdvance(double payable, double paid, int decimals);
// The header discount plus every line's discount.
double purchaseDiscountTotal(double discountAmount, const std::vector<PurchaseLine>& lines);

}  // namespace purchases
