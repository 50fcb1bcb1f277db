/*
 * Turns one tab state into the next without touching the one passed in: a step reads the old
 * state, works out the few members that change and leaves the rest to saleEntryStateCopyWith. A
 * discount is held as a percentage and an amount together, and the side that was typed decides
 * which one is computed. Line discounts are measured against lineGrossAmount, invoice discounts
 * against saleItemsTotal. Both bases are read from the state passed in, so a new price, quantity
 * or cart must already be in it when the discount step runs.
 */
#include "sales/state/sale_entry_operations.h"

#include "sales/state/sale_totals.h"
#include "uikit/number_format.h"

namespace sales {

namespace {
double percentOf(double base, double percent) { return uikit::percentAmountOf(base, percent); }
}  // namespace

SaleEntryState saleEntryLoading(const SaleEntryState& state) {
    // The message is given as an empty string because a member left out would keep its previous
    // text.
    return saleEntryStateCopyWith(state, {.status = SaleEntryTabStatus::loading, .message = QString()});
}

SaleEntryState saleEntrySucceeded(const SaleEntryState& state, const QString& message) {
    // Success also ends editing, whereas saleEntryFailed leaves isEditing alone, so a failed edit
    // is still an edit.
    return saleEntryStateCopyWith(state, {.status = SaleEntryTabStatus::success,
                                          .message = message,
                                          .isEditing = false,
                                          .isSubmittingLine = false});
}

SaleEntryState saleEntryFailed(const SaleEntryState& state, const QString& message) {
    return saleEntryStateCopyWith(
        state, {.status = SaleEntryTabStatus::failure, .message = message, .isSubmittingLine = false});
}

SaleEntryState saleEntryLineStarted(const SaleEntryState& state) {
    // The status stays as it is while a line is submitted; the done, failed and succeeded steps
    // each drop the flag again.
    return saleEntryStateCopyWith(state, {.message = QString(), .isSubmittingLine = true});
}

SaleEntryState saleEntryLineDone(const SaleEntryState& state) {
    return saleEntryStateCopyWith(
        state, {.status = SaleEntryTabStatus::initial, .message = QString(), .isSubmittingLine = false});
}

SaleEntryState markLineFormInvalid(const SaleEntryState& state) {
    return saleEntryStateCopyWith(state, {.lineAutovalidateMode = LineValidationMode::always});
}

SaleEntryState markSaleFormSubmitted(const SaleEntryState& state) {
    return saleEntryStateCopyWith(state, {.saleFormSubmitted = true});
}

double lineGrossAmount(const SaleEntryState& state) {
    const double price = state.lineSalePrice;
    const double quantity = state.lineQuantity;
    // At price 50, quantity 3 gives 150 and quantity 0 gives 50, so a missing quantity does not
    // wipe out the base of the discount. A price of 0 or less comes back unchanged, and
    // withLineDiscount then treats the line as having no gross.
    return price > 0 && quantity > 0 ? price * quantity : price;
}

SaleEntryState withLineDiscount(const SaleEntryState& state, const LineDiscountChange& change) {
    const double gross = lineGrossAmount(state);
    double amount = state.lineDiscountAmount;
    double percentage = state.lineDiscountPercentage;
    // Tested before the amount, so a percentage, price or quantity change wins when an amount
    // comes in the same change.
    if (change.percentage || change.priceChanged || change.quantityChanged) {
        if (gross > 0) {
            // When only the price or quantity moved, the stored percentage is applied to the new
            // gross.
            percentage = change.percentage.value_or(state.lineDiscountPercentage);
            amount = percentOf(gross, percentage);
        } else {
            amount = 0;
            percentage = 0;
        }
    } else if (change.amount) {
        if (gross > 0) {
            amount = *change.amount;
            // An amount of 30 on a gross of 150 gives 20 percent. An amount above the gross is
            // kept as typed but shown as 0 percent.
            percentage = amount > 0 && gross >= amount ? amount / gross * 100 : 0;
        } else {
            amount = 0;
            percentage = 0;
        }
    } else {
        return state;
    }
    return saleEntryStateCopyWith(state, {.lineDiscountAmount = amount, .lineDiscountPercentage = percentage});
}

namespace {
struct InvoiceDiscount {
    double percentage;
    double amount;
};

// Without an items total the percentage becomes 0 and the given amount passes through; nothing is
// divided or computed.
InvoiceDiscount discountFromPercentage(double items, double percentage, double amount) {
    if (items > 0) return {percentage, percentOf(items, percentage)};
    return {0, amount};
}

InvoiceDiscount discountFromAmount(double items, double percentage, double amount) {
    // The items check also guards the division. With items of 200, an amount of 50 gives 25
    // percent, while 250 is kept with 0 percent.
    if (items > 0) return {amount > 0 && amount <= items ? amount / items * 100 : 0, amount};
    return {percentage, 0};
}
}  // namespace

SaleEntryState withSaleEntryFields(const SaleEntryState& state, const SaleEntryFields& fields,
                                   const std::vector<settings::PayMode>& payModes) {
    SaleEntryStateChanges changes;
    const double items = saleItemsTotal(state);
    if (fields.discountPercentage) {
        const InvoiceDiscount d = discountFromPercentage(items, *fields.discountPercentage, state.discountAmount);
        changes.discountPercentage = d.percentage;
        changes.discountAmount = d.amount;
        changes.discountInput = InvoiceDiscountInput::percentage;
    } else if (fields.discountAmount) {
        const InvoiceDiscount d = discountFromAmount(items, state.discountPercentage, *fields.discountAmount);
        changes.discountPercentage = d.percentage;
        changes.discountAmount = d.amount;
        changes.discountInput = InvoiceDiscountInput::amount;
    }
    if (fields.paidAmount) {
        const double paid = *fields.paidAmount;
        // An installment plan belongs to the paid amount it was made for, so a different amount
        // empties it; giving the same amount again keeps it.
        if (paid != state.paidAmount) changes.installments = std::vector<SaleInstallment>{};
        if (!payModes.empty()) {
            const settings::PayMode& due = settings::findDuePayMode(payModes);
            // Money paid cannot stay on the due pay mode, so it moves to cash; another mode
            // already chosen is kept.
            if (paid > 0 && state.payMode == due) changes.payMode = settings::findCashPayMode(payModes);
            if (paid == 0) changes.payMode = due;
        }
        changes.paidAmount = paid;
    }
    // Applied after the paid amount, so a pay mode given explicitly overrides the one picked
    // above.
    if (fields.payMode) changes.payMode = fields.payMode;
    if (fields.customer) changes.customer = fields.customer;
    if (fields.invoiceNo) changes.invoiceNo = fields.invoiceNo;
    if (fields.note) changes.note = fields.note;
    if (fields.reuseReturnQuantity) changes.reuseReturnQuantity = fields.reuseReturnQuantity;
    if (fields.invoiceDate) changes.invoiceDate = fields.invoiceDate;
    if (fields.receiveAmount) changes.receiveAmount = fields.receiveAmount;
    return saleEntryStateCopyWith(state, std::move(changes));
}

SaleEntryState withInvoiceDiscountFollowingItems(const SaleEntryState& state) {
    const double items = saleItemsTotal(state);
    if (state.discountInput == InvoiceDiscountInput::percentage) {
        // The typed percentage is kept through an empty cart, so it applies again once items return.
        return saleEntryStateCopyWith(state, {.discountAmount = percentOf(items, state.discountPercentage)});
    }
    // A typed amount stays; the percentage shown beside it is what that amount now is.
    const double amount = state.discountAmount;
    // A typed amount of 50 shows 25 percent on items of 200 and 10 percent once they reach 500. If
    // items fall to 40, the amount is still 50 and the percentage 0.
    return saleEntryStateCopyWith(
        state, {.discountPercentage = items > 0 && amount > 0 && amount <= items ? amount / items * 100 : 0});
}

}  // namespace sales
