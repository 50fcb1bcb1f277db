/*
 * Works out a sale's money from the lines upwards: line amounts and VAT, the items total, charges
 * on that total, the grand total, and what is left after payment. Rounding happens at fixed steps,
 * and each later figure builds on the rounded one before it, so moving a rounding step changes
 * stored and shown amounts. The over-price functions run the same chain with another price. The
 * credit limit and general customer checks at the end rest on the same grand total and due, so
 * they agree with the figures shown.
 */
#include "sales/state/sale_totals.h"

#include <algorithm>
#include <cmath>

#include "settings/data/additional_charge.h"
#include "uikit/number_format.h"

namespace sales {

namespace {
double r(double x, int n) { return uikit::roundHalfAwayFromZero(x, n); }
double pct(double base, double percent) { return uikit::percentAmountOf(base, percent); }
// Whole numbers, a tie away from zero.
double round0(double x) { return r(x, 0); }
}  // namespace

// 1.5 × 10.25 = 15.375 gives 15.38 at two places.
double saleLineAmount(const SaleLine& line, int n) { return r(line.quantity * line.price, n); }

// The percentage is taken on the rounded amount and is itself left unrounded: 5 % of 15.38 is
// 0.769.
double saleLineVatAmount(const SaleLine& line, int n) { return pct(saleLineAmount(line, n), line.vat.value_or(0)); }

double saleLineTotal(const SaleLine& line, int n) {
    // Only the amount and the discount are rounded here: 15.38 + 0.769 − 1 = 15.149. The remaining
    // fraction is settled when saleItemsTotal rounds the sum.
    return saleLineAmount(line, n) + saleLineVatAmount(line, n) - r(line.discount.value_or(0), n);
}

// VAT follows the over price and the discount is taken once, like the line's plain total.
std::optional<double> saleLineOverPriceAmount(const SaleLine& line, int n) {
    // Only an absent over price gives none; an over price of 0 is a price and gives an amount of
    // 0.
    if (!line.overPrice) return std::nullopt;
    return r(line.quantity * *line.overPrice, n);
}

std::optional<double> saleLineOverPriceVat(const SaleLine& line, int n) {
    const std::optional<double> amount = saleLineOverPriceAmount(line, n);
    if (!amount) return std::nullopt;
    return pct(*amount, line.vat.value_or(0));
}

std::optional<double> saleLineOverPriceTotal(const SaleLine& line, int n) {
    const std::optional<double> amount = saleLineOverPriceAmount(line, n);
    if (!amount) return std::nullopt;
    // The VAT can be dereferenced because it is none only when the amount is none, which has just
    // been ruled out.
    return *amount + *saleLineOverPriceVat(line, n) - r(line.discount.value_or(0), n);
}

double saleLinesTotal(const std::vector<SaleLine>& lines, int n) {
    double sum = 0;
    for (const SaleLine& line : lines) sum += saleLineTotal(line, n);
    return sum;
}

double saleLinesOverPriceTotal(const std::vector<SaleLine>& lines, int n) {
    double sum = 0;
    // Lines with and without an over price may be mixed, so the sum still covers the whole sale.
    for (const SaleLine& line : lines) sum += saleLineOverPriceTotal(line, n).value_or(saleLineTotal(line, n));
    return sum;
}

double saleLineVatSum(const std::vector<SaleLine>& lines) {
    double sum = 0;
    // There is no tab state here to take the places from, so the line amounts are rounded to 2.
    for (const SaleLine& line : lines) sum += saleLineVatAmount(line, 2);
    return sum;
}

double saleQuantityTotal(const std::vector<SaleLine>& lines) {
    double sum = 0;
    for (const SaleLine& line : lines) sum += line.quantity;
    return sum;
}

std::vector<SaleLine> sortSaleLinesForPrint(const std::vector<SaleLine>& lines) {
    std::vector<SaleLine> sorted = lines;
    // Stable, so lines with the same creation time keep their order in the list. The comparison
    // must stay strict, as the sort requires.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SaleLine& a, const SaleLine& b) { return a.stamp.createdAt > b.stamp.createdAt; });
    return sorted;
}

double saleItemsTotal(const SaleEntryState& state) {
    // Rounds the sum once more because the line totals carry unrounded VAT: two lines of 16.149
    // make 32.298, which becomes 32.30.
    return r(saleLinesTotal(state.lines, state.decimalPoint), state.decimalPoint);
}

double saleAdditionalChargesTotal(const std::vector<SaleAdditionalCharge>& charges, double base) {
    double sum = 0;
    for (const SaleAdditionalCharge& charge : charges) {
        if (charge.isMyExpense) continue;
        // A charge without its definition counts as a plain amount, not a percentage.
        const bool isPercentage = charge.additionalCharge && charge.additionalCharge->isPercentage;
        sum += settings::additionalChargeAmount(isPercentage, charge.amount, base);
    }
    return sum;
}

double saleChargesOfState(const SaleEntryState& state) {
    return saleAdditionalChargesTotal(state.additionalCharges, saleItemsTotal(state));
}

namespace {
// `charges` are those on the items total I, also for the over-price total.
double grandTotalOn(double items, double charges, const SaleEntryState& state) {
    const double discount = state.discountAmount;
    // With no positive items total, charges and discount are left out, so an empty sale with a
    // charge of 50 still totals 0. Otherwise 1000 + 50 − 100 gives 950.
    if (items > 0 && charges >= 0 && discount >= 0) return r(items + charges - discount, state.decimalPoint);
    return r(items, state.decimalPoint);
}

double grandTotalOn(double items, const SaleEntryState& state) {
    return grandTotalOn(items, saleChargesOfState(state), state);
}

DueOrAdvance dueOrAdvanceOf(double grandTotal, const SaleEntryState& state) {
    // Rounded before its sign is tested, so a floating-point remainder does not show as a due or
    // an advance. For a total of 950, paying 900 leaves a due of 50 and paying 1000 an advance of
    // 50; the amount is positive in both cases.
    const double e = r(grandTotal - state.paidAmount, state.decimalPoint);
    if (e > 0) return {DueKind::due, e};
    if (e < 0) return {DueKind::advance, -e};
    return {DueKind::settled, 0};
}
}  // namespace

double saleGrandTotal(const SaleEntryState& state) { return grandTotalOn(saleItemsTotal(state), state); }

double saleOverPriceItemsTotal(const SaleEntryState& state) {
    return r(saleLinesOverPriceTotal(state.lines, state.decimalPoint), state.decimalPoint);
}

double saleGrandTotalAtOverPrice(const SaleEntryState& state) {
    // With plain items of 1000, over-price items of 1100, a 10 % charge and no discount, the
    // charge stays 100 and the total is 1200.
    return grandTotalOn(saleOverPriceItemsTotal(state), state);
}

double saleTotalWithDiscount(const SaleEntryState& state) {
    double sum = state.discountAmount;
    // Line discounts are added as entered, whereas saleLineTotal rounds each to the tab's places.
    for (const SaleLine& line : state.lines) sum += line.discount.value_or(0);
    return sum;
}

DueOrAdvance saleDueOrAdvance(const SaleEntryState& state) { return dueOrAdvanceOf(saleGrandTotal(state), state); }

SaleEntryFigures saleEntryFigures(const SaleEntryState& state) {
    SaleEntryFigures figures;
    figures.itemsTotal = saleItemsTotal(state);
    // Each step takes the figure just stored, so the order matters and the lines are summed only
    // once.
    figures.chargesTotal = saleAdditionalChargesTotal(state.additionalCharges, figures.itemsTotal);
    figures.grandTotal = grandTotalOn(figures.itemsTotal, figures.chargesTotal, state);
    figures.dueOrAdvance = dueOrAdvanceOf(figures.grandTotal, state);
    return figures;
}

bool saleHasOverPrice(const SaleEntryState& state) { return saleOverPriceItemsTotal(state) > saleItemsTotal(state); }

// An exact comparison with the paid amount as entered: at two places, 950 against 950.004 differs
// here although saleDueOrAdvance calls it settled.
bool saleGrandTotalDiffersFromPaid(const SaleEntryState& state) { return saleGrandTotal(state) != state.paidAmount; }

double customerBalance(const parties::Party& customer) { return vouchers::partyBalance(customer); }

double editedSaleDueOfCustomer(const SaleEntryState& state) {
    // The check for an empty id is needed because two empty ids compare equal, which would match a
    // sale without a customer to a customer without an id.
    if (!state.isEditing || state.editedSaleCustomerId.isEmpty() || state.editedSaleCustomerId != state.customer.id)
        return 0;
    return state.editedSaleDue;
}

bool saleExceedsCreditLimit(const SaleEntryState& state) {
    if (saleDueOrAdvance(state).kind != DueKind::due) return false;
    const double limit = state.customer.creditLimit;
    // Takes the edited sale's old due out so it is not counted twice. With a balance of 500, of
    // which 200 is this sale's, 300 remains; under a limit of 500 a new due of 250 is then too
    // much, since only 200 is left.
    const double balance = customerBalance(state.customer) - editedSaleDueOfCustomer(state);
    const double newDue = saleGrandTotal(state) - state.paidAmount;
    return vouchers::crossesCreditLimit(limit, balance, newDue);
}

bool isGeneralCustomer(const parties::Party& customer) { return vouchers::hasGeneralMobile(customer); }

bool isGeneralCustomerDue(const SaleEntryState& state) {
    return isGeneralCustomer(state.customer) && saleDueOrAdvance(state).kind == DueKind::due;
}

bool isGeneralCustomerAdvance(const SaleEntryState& state) {
    // Each side is rounded on its own: against a total of 100, paying 100.4 is no advance and
    // paying 100.5 is one.
    return isGeneralCustomer(state.customer) && round0(saleGrandTotal(state)) < round0(state.paidAmount);
}

double reuseCurrentBalance(const SaleEntryState& state) {
    // A previous balance of 10 with 3 sold and 2 returned gives 11.
    return state.reusePreviousBalance + saleQuantityTotal(state.lines) - state.reuseReturnQuantity;
}

}  // namespace sales
