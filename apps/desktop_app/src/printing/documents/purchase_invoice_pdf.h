#pragma once
// The page invoice of one purchase (A4 or A5): shop header, supplier, bill facts, items table,
// totals with the amount in words, the paid or due stamp and the two signature lines.
#include "printing/documents/invoice_blocks.h"
#include "purchases/data/purchase_models.h"

#include <vector>

namespace printing {

// The figures a purchase's documents print: T (the lines' totals), L (the lines' discounts), the
// previous balance B and the current balance C = B + bill − paid (positive a due to the supplier).
struct PurchaseDocumentFigures {
    double linesTotal = 0;
    double linesDiscount = 0;
    double previousBalance = 0;
    double paid = 0;
    double currentBalance = 0;
    bool dueStamp = false;  // paid below the bill and C above 0
};
PurchaseDocumentFigures purchaseDocumentFigures(const purchases::Purchase& purchase);
// L: the lines' discounts (an absent one counts 0).
double sumLineDiscounts(const std::vector<purchases::PurchaseLine>& lines);
// By product name ignoring case when `alphabetical`, else the newest line first.
std::vector<purchases::PurchaseLine> printedPurchaseLines(const std::vector<purchases::PurchaseLine>& lines,
                                                          bool alphabetical);
// A charge's printed name ("N/A" when it has none) and what it adds on the lines' total.
QString printedPurchaseChargeName(const purchases::PurchaseAdditionalCharge& charge);
double printedPurchaseChargeAmount(const purchases::PurchaseAdditionalCharge& charge, double linesTotal);
// 379.5275590551181 (the A5 width less 40) for the A5 invoice format, else 527.
double purchaseInvoicePdfContentWidth(const PdfPageFormat& format);

using PurchaseInvoicePdf = RecordPdf<RegularInvoicePdfBuilder, purchases::Purchase>;
template <>
layout::PdfDocument PurchaseInvoicePdf::build() const;

}  // namespace printing
