/*
 * Works out how a changed installment amount moves through the rest of a sale's plan. Each change
 * sorts a copy of the plan by serial number, finds the installment by id and hands the old amount
 * minus the new one to spreadCarry, which walks the later uncollected installments. The receipt
 * and the amount edit share walkChange, while the payment edit takes its difference from two
 * payment totals and so calls locate and coveredSpread itself. Nothing is stored here: the caller
 * gets the rows to keep, remove or replace, or a refusal that leaves those lists empty.
 */
#include "books/data/installment_carry.h"

#include "books/data/installment_schedule.h"
#include "uikit/number_format.h"

#include <algorithm>

namespace books {

namespace {

// `touched` holds changed copies in serial order. A `carry` that is not zero after the walk is the
// part that found no place.
struct Spread {
    std::vector<SaleInstallment> touched;
    double carry = 0;
};

// Carries `carry` into the uncollected installments after position `at` until it is used up.
Spread spreadCarry(const std::vector<SaleInstallment>& sorted, std::size_t at, double carry, int decimals) {
    Spread out;
    out.carry = carry;
    // A positive carry goes whole into the first uncollected installment; a negative one may empty
    // several. With -150 and later amounts of 100 and 100, the first gives x = -50, so it becomes
    // 0 and -50 moves on; the second becomes 50 and the carry ends at 0.
    for (std::size_t i = at + 1; i < sorted.size(); ++i) {
        // Tested before an installment is touched, so a zero difference leaves `touched` empty and
        // no row is listed as changed.
        if (installmentAmountsEqual(out.carry, 0, decimals)) break;
        const SaleInstallment& next = sorted[i];
        if (next.isCredit) continue;
        // Rounded at each step so that binary residue is neither stored nor carried on.
        const double x = uikit::roundHalfAwayFromZero(next.amount + out.carry, decimals);
        if (x >= 0 || installmentAmountsEqual(x, 0, decimals)) {
            out.touched.push_back(saleInstallmentCopyWith(next, {.amount = std::max(0.0, x)}));
            out.carry = 0;
        } else {
            out.touched.push_back(saleInstallmentCopyWith(next, {.amount = 0.0}));
            out.carry = x;
        }
    }
    return out;
}

// When an id occurs twice, the one earliest in serial order wins.
std::optional<std::size_t> positionOf(const std::vector<SaleInstallment>& sorted, const QString& id) {
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i].id == id) return i;
    return std::nullopt;
}

bool isZero(double amount, int decimals) { return installmentAmountsEqual(amount, 0, decimals); }

// The plan in serial order and the position of one installment in it (none: not in the plan).
struct Located {
    std::vector<SaleInstallment> sorted;
    // An index into `sorted`, not into the caller's list, which may be in another order.
    std::optional<std::size_t> at;
};

Located locate(const std::vector<SaleInstallment>& saleInstallments, const QString& installmentId) {
    Located plan{installmentsBySerial(saleInstallments), std::nullopt};
    plan.at = positionOf(plan.sorted, installmentId);
    return plan;
}

// The difference (rounded) spread over the installments after `at`; none when they cannot absorb it.
std::optional<Spread> coveredSpread(const std::vector<SaleInstallment>& sorted, std::size_t at, double difference,
                                    int decimals) {
    // Rounding first makes a difference that is mere floating-point noise count as none.
    Spread spread = spreadCarry(sorted, at, uikit::roundHalfAwayFromZero(difference, decimals), decimals);
    // Something is left when no later uncollected installment exists or when together they hold
    // less than the reduction. The partial spread is then dropped as a whole.
    if (!isZero(spread.carry, decimals)) return std::nullopt;
    return spread;
}

// The plan around one installment whose amount becomes keptOf(its installment), with the
// difference spread over the later ones; refused when it is not in the plan or the difference
// cannot be spread (`notCovered`), or when it is the last one and its amount changes.
struct Walk {
    Located plan;
    double kept = 0;
    Spread spread;
    std::optional<uikit::Tx> refusal;
    // Valid only when `at` is set, so callers look at `refusal` first. The reference points into
    // this walk's own vector and lives no longer than the walk.
    const SaleInstallment& own() const { return plan.sorted[*plan.at]; }
};

// keptOf runs only once the installment is found, which lets a caller base the new amount on the
// stored one. `spread` is filled only when `refusal` is empty.
template <typename KeptOf>
Walk walkChange(const std::vector<SaleInstallment>& saleInstallments, const QString& installmentId, int decimals,
                const uikit::Tx& notCovered, KeptOf keptOf) {
    Walk walk{locate(saleInstallments, installmentId)};
    if (!walk.plan.at) {
        walk.refusal = notCovered;
        return walk;
    }
    const SaleInstallment& own = walk.own();
    walk.kept = keptOf(own);
    // Tested before the spread so that the last installment gets its own message; with nothing
    // after it, the spread would fail too, but with the general `notCovered`.
    if (*walk.plan.at + 1 == walk.plan.sorted.size() && !installmentAmountsEqual(walk.kept, own.amount, decimals)) {
        walk.refusal = carry_texts::lastAmountFixed;
        return walk;
    }
    // With 100 planned, keeping 60 carries +40 and the next installment grows; keeping 130 carries
    // -30 and it shrinks.
    const auto spread = coveredSpread(walk.plan.sorted, *walk.plan.at, own.amount - walk.kept, decimals);
    if (!spread)
        walk.refusal = notCovered;
    else
        walk.spread = *spread;
    return walk;
}

}  // namespace

std::vector<SaleInstallment> installmentsBySerial(std::vector<SaleInstallment> installments) {
    // Stable, so installments that share a serial number stay in the order given. The parameter is
    // a copy, which leaves the caller's list as it was.
    std::stable_sort(installments.begin(), installments.end(),
                     [](const SaleInstallment& a, const SaleInstallment& b) { return a.serialNo < b.serialNo; });
    return installments;
}

double installmentReceiptLimit(const std::vector<SaleInstallment>& saleInstallments,
                               const SaleInstallment& installment) {
    const auto [sorted, at] = locate(saleInstallments, installment.id);
    if (!at) return 0;
    // The amount comes from the plan, not from the argument, whose id alone is used. With 100
    // here, then a collected 100 and an uncollected 50, the limit is 150; a larger receipt would
    // leave a negative carry and be refused.
    double limit = sorted[*at].amount;
    for (std::size_t i = *at + 1; i < sorted.size(); ++i)
        if (!sorted[i].isCredit) limit += sorted[i].amount;
    return limit;
}

InstallmentCarry carryInstallmentReceipt(const std::vector<SaleInstallment>& saleInstallments,
                                         const QString& installmentId, double received, qint64 dueDate, int decimals) {
    InstallmentCarry out;
    // Not in the plan: nothing to collect against.
    const Walk walk = walkChange(saleInstallments, installmentId, decimals, carry_texts::receiptNotCovered,
                                 [&](const SaleInstallment&) { return received; });
    if (walk.refusal) {
        out.refusal = walk.refusal;
        return out;
    }
    const SaleInstallment& own = walk.own();
    // Each installment of the plan ends up in one of the two lists, including those the carry did
    // not reach. In a plan of 100, 100, 100, receiving 250 for the first keeps it at 250, removes
    // the second and keeps the third at 50.
    for (const SaleInstallment& i : walk.plan.sorted) {
        SaleInstallment next = i;
        if (i.id == own.id) {
            next = saleInstallmentCopyWith(i, {.dueDate = dueDate, .amount = received, .isCredit = true});
        } else {
            for (const SaleInstallment& t : walk.spread.touched)
                if (t.id == i.id) next = t;
        }
        // The collected installment stays even when `received` is 0, and so do earlier collected
        // ones. An uncollected installment at 0 is removed whether or not the carry touched it.
        if (next.id != own.id && isZero(next.amount, decimals) && !next.isCredit)
            out.changes.removedKeys.append(next.id);
        else
            out.changes.keptItems.push_back(next);
    }
    return out;
}

InstallmentCarry carryInstallmentEdit(const std::vector<SaleInstallment>& saleInstallments,
                                      const QString& installmentId, double amount, qint64 dueDate, int decimals) {
    InstallmentCarry out;
    const Walk walk = walkChange(saleInstallments, installmentId, decimals, carry_texts::editNotCovered,
                                 [&](const SaleInstallment& own) {
                                     // An amount within the tolerance counts as unchanged and the
                                     // stored one is kept, so an edit of the due date alone moves
                                     // nothing, even on the last installment.
                                     return installmentAmountsEqual(amount, own.amount, decimals) ? own.amount : amount;
                                 });
    if (walk.refusal) {
        out.refusal = walk.refusal;
        return out;
    }
    std::vector<SaleInstallment> changed{
        saleInstallmentCopyWith(walk.own(), {.dueDate = dueDate, .amount = walk.kept})};
    changed.insert(changed.end(), walk.spread.touched.begin(), walk.spread.touched.end());
    for (const SaleInstallment& i : changed) {
        // Unlike in the receipt, the edited installment itself can be removed here, and its new
        // due date goes with it.
        if (isZero(i.amount, decimals))
            out.changes.removedKeys.append(i.id);
        else
            out.changes.keptItems.push_back(i);
    }
    return out;
}

InstallmentPaymentEdit carryInstallmentPaymentEdit(const std::vector<SaleInstallment>& saleInstallments,
                                                   const QString& installmentId, double oldTotal, double newTotal,
                                                   int decimals) {
    InstallmentPaymentEdit out;
    const auto [sorted, at] = locate(saleInstallments, installmentId);
    // Comes before the position checks, so an unchanged total is accepted for the last installment
    // too, and for one not in the plan, which yields an empty list.
    if (installmentAmountsEqual(oldTotal, newTotal, decimals)) {
        if (at) out.installments.push_back(sorted[*at]);
        return out;
    }
    // An installment that is missing and one that is last get the same refusal; neither has a
    // later one to carry into.
    if (!at || *at + 1 == sorted.size()) {
        out.refusal = carry_texts::paymentLastFixed;
        return out;
    }
    const auto spread = coveredSpread(sorted, *at, oldTotal - newTotal, decimals);
    if (!spread) {
        out.refusal = carry_texts::receiptNotCovered;
        return out;
    }
    // Only the amount changes; the due date and the collected flag stay. Later installments
    // brought to 0 remain in this list with amount 0, as this result has no list of removed keys.
    out.installments.push_back(saleInstallmentCopyWith(sorted[*at], {.amount = newTotal}));
    out.installments.insert(out.installments.end(), spread->touched.begin(), spread->touched.end());
    return out;
}

}  // namespace books
