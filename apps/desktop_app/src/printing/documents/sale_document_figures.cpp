/*
 * Works out the figures and texts that a sale's documents print. `saleDocumentFigures` turns the
 * stored sale into totals, balances and the stamp flag, while the other functions sort, filter,
 * name and price its lines and charges. They share no state and return new values, so the sale
 * passed in stays unchanged.
 */
#include "printing/documents/sale_document_figures.h"

#include "sales/state/sale_totals.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"

#include <algorithm>

namespace printing {

SaleDocumentFigures saleDocumentFigures(const sales::Sale& sale, int decimalPlaces) {
    SaleDocumentFigures f;
    const std::vector<sales::SaleLine> lines = sale.lines.value_or(std::vector<sales::SaleLine>{});
    f.itemsTotal = lines.empty() ? 0 : sales::saleLinesTotal(lines, decimalPlaces);
    f.overPriceItemsTotal = lines.empty() ? 0 : sales::saleLinesOverPriceTotal(lines, 2);
    f.salesAmount = std::max(f.itemsTotal, f.overPriceItemsTotal);
    const double invoice = sale.totalInvoiceAmount;
    // A quick sale has no lines: its own amount is what was sold.
    if (sale.isQuickSale && lines.empty()) f.salesAmount = invoice;
    const double overPrice = sale.overPriceTotal;
    // The larger total wins, and an over-price total that wins also counts as fully paid. With an
    // invoice of 900, an over-price total of 1000 and a previous balance of 50, grand total and
    // paid are both 1000 and the current balance stays 50.
    f.grandTotal = overPrice > invoice ? overPrice : invoice;
    f.paid = invoice >= overPrice ? sale.totalPaid.value_or(0.0) : overPrice;
    f.previousBalance = sale.previousBalance.value_or(0.0);
    f.currentBalance = f.previousBalance + f.grandTotal - f.paid;
    // An unpaid bill covered by an earlier advance gets no stamp: -500 + 300 - 0 = -200.
    f.dueStamp = f.paid < f.grandTotal && f.currentBalance > 0;
    return f;
}

// The id decides, not the loaded object, so a product line whose product is absent never takes a
// service's name.
QString printedSaleLineName(const sales::SaleLine& line) {
    if (line.productId)
        return uikit::textOrNA(line.product ? std::optional<QString>(line.product->name) : std::nullopt);
    return uikit::textOrNA(line.service ? std::optional<QString>(line.service->name) : std::nullopt);
}

std::vector<sales::SaleLine> printedSaleLines(const std::vector<sales::SaleLine>& lines, bool alphabetical) {
    if (!alphabetical) return sales::sortSaleLinesForPrint(lines);
    std::vector<sales::SaleLine> sorted = lines;
    // Stable, so lines with the same name keep their given order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const sales::SaleLine& a, const sales::SaleLine& b) {
        return printedSaleLineName(a).toLower() < printedSaleLineName(b).toLower();
    });
    return sorted;
}

std::vector<sales::SaleLine> productLinesOf(const std::vector<sales::SaleLine>& lines) {
    std::vector<sales::SaleLine> out;
    for (const sales::SaleLine& line : lines)
        if (line.productId) out.push_back(line);
    return out;
}

double saleLinesDiscountTotal(const std::vector<sales::SaleLine>& lines) {
    double sum = 0;
    for (const sales::SaleLine& line : lines) sum += line.discount.value_or(0.0);
    return sum;
}

// A charge without its definition counts as a fixed amount.
bool isPercentageCharge(const sales::SaleAdditionalCharge& charge) {
    return charge.additionalCharge && charge.additionalCharge->isPercentage;
}

double printedChargeAmount(const sales::SaleAdditionalCharge& charge, double itemsTotal) {
    return isPercentageCharge(charge) ? uikit::percentAmountOf(itemsTotal, charge.amount) : charge.amount;
}

QString printedChargeName(const sales::SaleAdditionalCharge& charge) {
    return uikit::textOrNA(charge.additionalCharge ? std::optional<QString>(charge.additionalCharge->name)
                                                   : std::nullopt);
}

// The over-price is used only when it is not below the price: 120 against 100 prints 120, 80
// against 100 prints 100.
double printedUnitPrice(const sales::SaleLine& line) {
    return line.overPrice && *line.overPrice >= line.price ? *line.overPrice : line.price;
}

}  // namespace printing
