/*
 * Decides what a sale return entry may hold and whether it may be saved, working only on the
 * values passed in and keeping no state. Quantities are brought to the product's own unit before
 * they are added or subtracted, so lines in different units can be compared. The save checks stop
 * at the first refusal, and the balance and credit checks run only once a customer is present.
 */
#include "returns/state/sale_return_entry_rules.h"

#include "uikit/number_format.h"
#include "vouchers/state/voucher_pay_mode.h"
#include "vouchers/state/voucher_units.h"

#include <algorithm>

namespace returns {

std::optional<settings::PayMode> payModeAfterDelivery(const std::vector<settings::PayMode>& list,
                                                      const std::optional<settings::PayMode>& selected, bool chosen,
                                                      const std::optional<QString>& storedPayModeId) {
    return vouchers::payModeAfterDelivery(list, selected, chosen, storedPayModeId, settings::findDuePayMode);
}

namespace {

// The rate counts how many of the line's unit make one own unit, hence the division: 24 at rate 12
// is 2.
double ownQuantityOf(const SaleReturnLineBase& line) { return line.quantity / lineRate(line); }

}  // namespace

double returnLimitInOwnUnits(const sales::SaleLine& sold, const std::vector<ReturnLine>& currentLines,
                             const std::vector<ReturnLine>& storedLines, const std::optional<QString>& editedLineId) {
    const double soldRate = books::conversionRateOf(sold.unit);
    double limit = sold.quantity / soldRate;
    // Stored lines are already taken off the sold quantity, so they are added back first;
    // otherwise an edited return would count its own lines twice. With 5 still allowed, 3 stored
    // and another current line of 2, the limit is 6.
    for (const ReturnLine& line : storedLines)
        if (const auto* l = std::get_if<SaleReturnLine>(&line); l && l->saleDetailsId == sold.id)
            limit += ownQuantityOf(*l);
    for (const ReturnLine& line : currentLines) {
        const auto* l = std::get_if<SaleReturnLine>(&line);
        if (!l || l->saleDetailsId != sold.id || (editedLineId && l->id == *editedLineId)) continue;
        limit -= ownQuantityOf(*l);
    }
    return limit;
}

bool soldLineAlreadyAdded(const std::vector<ReturnLine>& currentLines, const QString& saleDetailsId,
                          const std::optional<QString>& editedLineId) {
    return std::any_of(currentLines.begin(), currentLines.end(), [&](const ReturnLine& line) {
        const auto* l = std::get_if<SaleReturnLine>(&line);
        return l && l->saleDetailsId == saleDetailsId && !(editedLineId && l->id == *editedLineId);
    });
}

bool isGeneralCustomer(const parties::Party& party) { return vouchers::hasGeneralMobile(party); }

double returnPaymentRemainder(double invoiceAmount, double paidAmount) {
    // Rounding keeps a residue such as 0.001 from counting as an amount due.
    return uikit::roundHalfAwayFromZero(invoiceAmount - paidAmount, 2);
}

bool payModeBalanceInsufficient(const SaveCheckInput& in) {
    if (!in.payMode) return false;
    if (settings::hasAccountNo(in.payMode)) return false;
    double available = in.payMode->balance.value_or(0);
    // The saved payment is added back when the pay mode is unchanged: with balance 50 and 100
    // saved, 120 passes against 150.
    if (in.isEditing && in.savedPayModeId && *in.savedPayModeId == in.payMode->id) available += in.savedPaidAmount;
    return available < in.paidAmount;
}

bool saleReturnExceedsCreditLimit(const SaveCheckInput& in) {
    if (!in.customer) return false;
    if (!(returnPaymentRemainder(in.invoiceAmount, in.paidAmount) > 0)) return false;
    const double limit = in.customer->creditLimit;
    const double owed = in.invoiceAmount - in.paidAmount;
    return vouchers::crossesCreditLimit(limit, vouchers::partyBalance(*in.customer), owed);
}

SaveCheck runSaveChecks(const SaveCheckInput& in) {
    // A missing customer counts as walk-in, so selectParty is reached only when nothing is due or
    // overpaid: 100 with 80 paid ends in generalCustomerDue.
    const bool walkIn = !in.customer || isGeneralCustomer(*in.customer);
    if (walkIn && returnPaymentRemainder(in.invoiceAmount, in.paidAmount) > 0) return SaveCheck::generalCustomerDue;
    if (walkIn && in.invoiceAmount < in.paidAmount) return SaveCheck::generalCustomerAdvance;
    if (!in.customer) return SaveCheck::selectParty;
    if (payModeBalanceInsufficient(in)) return SaveCheck::insufficientFunds;
    if (in.creditLimitSetting && saleReturnExceedsCreditLimit(in)) return SaveCheck::crossCreditLimit;
    return SaveCheck::passed;
}

}  // namespace returns
