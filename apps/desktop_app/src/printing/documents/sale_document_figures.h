#pragma once
// The figures a sale's printed documents derive from the sale before laying it out: the two
// items totals, the grand total and the paid amount (an over-priced sale prints as paid in full
// at its over-price total), the balances and the stamp; and the printed order of the lines.
#include "sales/data/sale_models.h"

#include <vector>

namespace printing {

struct SaleDocumentFigures {
    double itemsTotal = 0;           // the lines' totals with the decimal places
    double overPriceItemsTotal = 0;  // the lines' over-price totals (2 decimals)
    double salesAmount = 0;          // the larger of the two
    double grandTotal = 0;           // G
    double paid = 0;                 // P
    double previousBalance = 0;      // B: positive a due, negative an advance
    double currentBalance = 0;       // C = B + G − P
    bool dueStamp = false;           // P below G and C above 0
};

SaleDocumentFigures saleDocumentFigures(const sales::Sale& sale, int decimalPlaces);

// The product's name for a product line, else the service's ("N/A" when missing).
QString printedSaleLineName(const sales::SaleLine& line);
// By item name ignoring case when `alphabetical`, else the newest line first.
std::vector<sales::SaleLine> printedSaleLines(const std::vector<sales::SaleLine>& lines, bool alphabetical);
// The lines that sell a product, in their order.
std::vector<sales::SaleLine> productLinesOf(const std::vector<sales::SaleLine>& lines);

// The sum of the lines' discount amounts (an absent discount counts 0).
double saleLinesDiscountTotal(const std::vector<sales::SaleLine>& lines);
// What a charge adds: a fixed charge its amount; a percentage charge its share of the items
// total (0 unless the total is above 0 and 0 < percent <= 100).
double printedChargeAmount(const sales::SaleAdditionalCharge& charge, double itemsTotal);
bool isPercentageCharge(const sales::SaleAdditionalCharge& charge);
QString printedChargeName(const sales::SaleAdditionalCharge& charge);

// The unit price printed for a line: the over price when set and not below the price.
double printedUnitPrice(const sales::SaleLine& line);

}  // namespace printing
