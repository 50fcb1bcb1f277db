/*
 * Builds the next tab state by copying the old one whole and then overwriting the members for
 * which a change is present. It derives and checks nothing: values that depend on each other, such
 * as a discount's percentage and amount, must arrive already matched from the steps that compute
 * them. Members without a counterpart in SaleEntryStateChanges simply travel with the copy.
 */
#include "sales/state/sale_entry_state.h"

#include <utility>

namespace sales {

// Changes are taken by value, so their strings and lists can be moved out without affecting the
// caller, unless it passed them with std::move. A new replaceable member needs a field in both
// structs and a line here; without that line the code still compiles, but the change is silently
// lost.
SaleEntryState saleEntryStateCopyWith(const SaleEntryState& state, SaleEntryStateChanges changes) {
    SaleEntryState next = state;
    if (changes.status) next.status = std::move(*changes.status);
    // An empty string is a present value, so it clears the message.
    if (changes.message) next.message = std::move(*changes.message);
    if (changes.saleFormSubmitted) next.saleFormSubmitted = std::move(*changes.saleFormSubmitted);
    if (changes.customer) next.customer = std::move(*changes.customer);
    if (changes.invoiceNo) next.invoiceNo = std::move(*changes.invoiceNo);
    if (changes.invoiceDate) next.invoiceDate = std::move(*changes.invoiceDate);
    // The percentage, the amount and the input kind are replaced independently;
    // withSaleEntryFields sets the three together to keep them in step.
    if (changes.discountPercentage) next.discountPercentage = std::move(*changes.discountPercentage);
    if (changes.discountAmount) next.discountAmount = std::move(*changes.discountAmount);
    if (changes.discountInput) next.discountInput = std::move(*changes.discountInput);
    if (changes.additionalCharges) next.additionalCharges = std::move(*changes.additionalCharges);
    if (changes.paidAmount) next.paidAmount = std::move(*changes.paidAmount);
    if (changes.payMode) next.payMode = std::move(*changes.payMode);
    if (changes.sendSms) next.sendSms = std::move(*changes.sendSms);
    // Replacing the lines does not touch the invoice discount; withInvoiceDiscountFollowingItems
    // has to run on the resulting state.
    if (changes.lines) next.lines = std::move(*changes.lines);
    if (changes.existingInvoiceNumbers) next.existingInvoiceNumbers = std::move(*changes.existingInvoiceNumbers);
    // A present but empty list removes the plan, which is how a changed paid amount drops it.
    if (changes.installments) next.installments = std::move(*changes.installments);
    if (changes.note) next.note = std::move(*changes.note);
    if (changes.alert) next.alert = std::move(*changes.alert);
    // The test asks whether a value was given, not whether it is true, so a given false is
    // applied; saleEntrySucceeded ends editing this way. The same holds for a 0 in the number
    // members.
    if (changes.isEditing) next.isEditing = std::move(*changes.isEditing);
    if (changes.receiveAmount) next.receiveAmount = std::move(*changes.receiveAmount);
    if (changes.editedSaleDue) next.editedSaleDue = std::move(*changes.editedSaleDue);
    if (changes.reusePreviousBalance) next.reusePreviousBalance = std::move(*changes.reusePreviousBalance);
    if (changes.reuseReturnQuantity) next.reuseReturnQuantity = std::move(*changes.reuseReturnQuantity);
    if (changes.attachmentPath) next.attachmentPath = std::move(*changes.attachmentPath);
    if (changes.hasSavedCharges) next.hasSavedCharges = std::move(*changes.hasSavedCharges);
    if (changes.isSubmittingLine) next.isSubmittingLine = std::move(*changes.isSubmittingLine);
    if (changes.isLoadingLineStock) next.isLoadingLineStock = std::move(*changes.isLoadingLineStock);
    if (changes.lineAutovalidateMode) next.lineAutovalidateMode = std::move(*changes.lineAutovalidateMode);
    if (changes.lineType) next.lineType = std::move(*changes.lineType);
    if (changes.pickedProduct) next.pickedProduct = std::move(*changes.pickedProduct);
    if (changes.lineProduct) next.lineProduct = std::move(*changes.lineProduct);
    // This member is an optional inside an optional. Passing std::nullopt or {} leaves the outer
    // one empty and keeps the service; clearing it takes an empty
    // std::optional<catalogue::Service>. The batch, its MRP, the overwrite price and the last
    // changed line work the same way.
    if (changes.lineService) next.lineService = std::move(*changes.lineService);
    if (changes.services) next.services = std::move(*changes.services);
    if (changes.lineUnits) next.lineUnits = std::move(*changes.lineUnits);
    if (changes.lineUnit) next.lineUnit = std::move(*changes.lineUnit);
    if (changes.lineBaseUnit) next.lineBaseUnit = std::move(*changes.lineBaseUnit);
    if (changes.lineBatches) next.lineBatches = std::move(*changes.lineBatches);
    if (changes.lineBatch) next.lineBatch = std::move(*changes.lineBatch);
    if (changes.lineQuantity) next.lineQuantity = std::move(*changes.lineQuantity);
    if (changes.linePrice) next.linePrice = std::move(*changes.linePrice);
    // The price that lineGrossAmount reads; linePrice does not enter the line discount, so
    // withLineDiscount has to follow a change made here.
    if (changes.lineSalePrice) next.lineSalePrice = std::move(*changes.lineSalePrice);
    if (changes.lineMinSalePrice) next.lineMinSalePrice = std::move(*changes.lineMinSalePrice);
    // A given 0 is stored as an MRP of 0, which differs from an inner none, meaning no price
    // record.
    if (changes.lineBatchMrp) next.lineBatchMrp = std::move(*changes.lineBatchMrp);
    if (changes.lineOverwritePrice) next.lineOverwritePrice = std::move(*changes.lineOverwritePrice);
    if (changes.showOverwritePrice) next.showOverwritePrice = std::move(*changes.showOverwritePrice);
    if (changes.lineDiscountAmount) next.lineDiscountAmount = std::move(*changes.lineDiscountAmount);
    if (changes.lineDiscountPercentage) next.lineDiscountPercentage = std::move(*changes.lineDiscountPercentage);
    if (changes.lineVat) next.lineVat = std::move(*changes.lineVat);
    if (changes.lineNote) next.lineNote = std::move(*changes.lineNote);
    if (changes.availableSerials) next.availableSerials = std::move(*changes.availableSerials);
    if (changes.serialSearchResults) next.serialSearchResults = std::move(*changes.serialSearchResults);
    if (changes.serialSearchActive) next.serialSearchActive = std::move(*changes.serialSearchActive);
    if (changes.chosenSerials) next.chosenSerials = std::move(*changes.chosenSerials);
    if (changes.cartProducts) next.cartProducts = std::move(*changes.cartProducts);
    if (changes.isEditingLine) next.isEditingLine = std::move(*changes.isEditingLine);
    if (changes.editingLine) next.editingLine = std::move(*changes.editingLine);
    if (changes.lastChangedLine) next.lastChangedLine = std::move(*changes.lastChangedLine);
    return next;
}

}  // namespace sales
