/*
 * Works out a voucher line's gross, keeps the percent and amount of its discount in step, and
 * checks its serial count. When a percentage or base change comes together with an amount, the
 * amount is ignored.
 */
#include "vouchers/state/voucher_line_rules.h"

namespace vouchers {

double lineGross(double price, double quantity) { return price > 0 && quantity > 0 ? price * quantity : price; }

DiscountPair recomputeLineDiscount(DiscountPair current, double subTotal, std::optional<double> percent,
                                   bool baseChanged, std::optional<double> amount) {
    DiscountPair next = current;
    if (percent || baseChanged) {
        if (subTotal > 0) {
            const double p = percent.value_or(current.percent);
            // 10 percent of 200 gives 20; 120 percent is kept as the percentage but gives an
            // amount of 0.
            next.amount = p > 0 && p <= 100 ? p / 100 * subTotal : 0;
            next.percent = p;
        } else {
            next.percent = 0;
        }
    } else if (amount) {
        if (subTotal > 0) {
            next.amount = *amount;
            // 50 on 200 gives 25 percent; 250 stays as the amount with 0 percent.
            next.percent = *amount > 0 && *amount <= subTotal ? *amount / subTotal * 100 : 0;
        } else {
            next.amount = 0;
        }
    }
    return next;
}

std::optional<QString> serialCountProblem(bool needsSerials, std::size_t chosen, double quantity,
                                          const uikit::Tx& required, const uikit::Tx& mismatch) {
    if (!needsSerials) return std::nullopt;
    if (chosen == 0) return uikit::tr2(required);
    // Compared as doubles, so a quantity of 2.5 matches no count.
    if (double(chosen) != quantity) return uikit::tr2(mismatch);
    return std::nullopt;
}

}  // namespace vouchers
