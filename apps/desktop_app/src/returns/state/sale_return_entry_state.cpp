/*
 * Derives lists and amounts from the entry's state on each call and stores none of them. The
 * subtotal, VAT and total all start from currentLines, so lines of the list not in use never
 * count. Charges are worked out from the subtotal, then added to it.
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

std::optional<QString> SaleReturnEntryState::offeredInvoiceCustomer() const {
    if (invoiceLines.empty()) return std::nullopt;
    if (selectedSale && !selectedSale->customerId.isEmpty()) return selectedSale->customerId;
    return customer ? customer->id : QString();
}

LineEditorAmounts lineEditorAmounts(double quantity, double price, double vatPercent, double discountAmount) {
    LineEditorAmounts a;
    a.subTotal = vouchers::lineGross(price, quantity);
    // VAT is taken on the sub total before the discount: 2 at 50 with 15 % VAT and a discount of
    // 10 gives 100 + 15 - 10 = 105. A percentage outside the range counts as no VAT.
    a.vatAmount = a.subTotal > 0 && vatPercent > 0 && vatPercent <= 100 ? vatPercent / 100 * a.subTotal : 0;
    a.total = a.subTotal + a.vatAmount - discountAmount;
    return a;
}

LineEditorAmounts lineEditorAmounts(const SaleReturnEntryState& s) {
    return lineEditorAmounts(s.quantity, s.linePrice, s.lineVatPercentage, s.lineDiscountAmount);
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
