/*
 * Derives the line list and the amounts of a sale return entry from its state, changing nothing.
 * The voucher figures all start from currentLines(), so lines left in the list that withInvoice
 * does not select never count. The editor figures read only the line fields, so a line still being
 * typed stays out of those totals.
 */
#include "returns/state/sale_return_entry_state.h"

#include "returns/data/sale_return_totals.h"

#include <algorithm>

namespace returns {

std::vector<ReturnLine> SaleReturnEntryState::currentLines() const {
    std::vector<ReturnLine> lines;
    if (withInvoice)
        for (const SaleReturnLine& l : invoiceLines) lines.emplace_back(l);
    else
        for (const QuickSaleReturnLine& l : quickLines) lines.emplace_back(l);
    return lines;
}

// Tests invoiceLines itself, whatever withInvoice says.
std::optional<QString> SaleReturnEntryState::offeredInvoiceCustomer() const {
    if (invoiceLines.empty()) return std::nullopt;
    if (selectedSale && !selectedSale->customerId.isEmpty()) return selectedSale->customerId;
    return customer ? customer->id : QString();
}

double lineEditorSubTotal(const SaleReturnEntryState& s) { return vouchers::lineGross(s.linePrice, s.quantity); }

// VAT is taken before the discount: 200 at 15 % gives 30. A rate above 100 gives 0 rather than
// being capped.
double lineEditorVatAmount(const SaleReturnEntryState& s) {
    const double subTotal = lineEditorSubTotal(s);
    const double vat = s.lineVatPercentage;
    return subTotal > 0 && vat > 0 && vat <= 100 ? vat / 100 * subTotal : 0;
}

// Not clamped, unlike saleReturnTotal: a discount larger than sub total plus VAT gives a negative
// total.
double lineEditorTotal(const SaleReturnEntryState& s) {
    return lineEditorSubTotal(s) + lineEditorVatAmount(s) - s.lineDiscountAmount;
}

LineEditorAmounts lineEditorAmounts(const SaleReturnEntryState& s) {
    return {.subTotal = lineEditorSubTotal(s), .vatAmount = lineEditorVatAmount(s), .total = lineEditorTotal(s)};
}

double saleReturnSubtotal(const SaleReturnEntryState& state) { return saleReturnLinesTotal(state.currentLines()); }
double saleReturnVatTotal(const SaleReturnEntryState& state) { return saleReturnVatOfLines(state.currentLines()); }
double saleReturnChargesTotal(const SaleReturnEntryState& state) {
    return additionalChargesTotal(state.additionalCharges, saleReturnSubtotal(state));
}
double saleReturnTotal(const SaleReturnEntryState& state) {
    return std::max(0.0, saleReturnSubtotal(state) + saleReturnChargesTotal(state));
}

}  // namespace returns
