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
    a.subTotal = price > 0 && quantity > 0 ? price * quantity : price;
    a.vatAmount = a.subTotal > 0 && vatPercent > 0 && vatPercent <= 100 ? vatPercent / 100 * a.subTotal : 0;
    a.total = a.subTotal + a.vatAmount - discountAmount;
    return a;
}

LineEditorAmounts lineEditorAmounts(const SaleReturnEntryState& s) {
    return lineEditorAmounts(s.quantity, s.linePrice, s.lineVatPercentage, s.lineDiscountAmount);
}

DiscountPair recomputeLineDiscount(DiscountPair current, double subTotal, std::optional<double> percent,
                                   bool baseChanged, std::optional<double> amount) {
    DiscountPair next = current;
    if (percent || baseChanged) {
        if (subTotal > 0) {
            const double p = percent.value_or(current.percent);
            next.amount = p > 0 && p <= 100 ? p / 100 * subTotal : 0;
            next.percent = p;
        } else {
            next.percent = 0;
        }
    } else if (amount) {
        if (subTotal > 0) {
            next.amount = *amount;
            next.percent = *amount > 0 && *amount <= subTotal ? *amount / subTotal * 100 : 0;
        } else {
            next.amount = 0;
        }
    }
    return next;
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
