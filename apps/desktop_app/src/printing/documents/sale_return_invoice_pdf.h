#pragma once
// The page invoice of one sale return (A4 or A5): shop header, customer, return facts, the
// returned items, the amounts with the total in words, the due or paid stamp and two signatures.
#include "printing/documents/invoice_blocks.h"
#include "returns/data/sale_return_models.h"

#include <vector>

namespace printing {

// What a return's documents print: the lines' total, the refund paid, the previous balance, the
// balance after the return (previous − total + paid: positive a due of the customer, negative an
// advance) and whether the refund is short of the total (the due stamp).
struct SaleReturnDocumentFigures {
    double itemsTotal = 0;
    double paid = 0;
    double previousBalance = 0;
    double currentBalance = 0;
    bool dueStamp = false;
};
SaleReturnDocumentFigures saleReturnDocumentFigures(const returns::SaleReturn& saleReturn);

// By product name in lower case; a line without its product counts as the empty name.
bool compareReturnLinesByProductName(const returns::ReturnLine& a, const returns::ReturnLine& b);
// The return's lines as printed: a sorted copy when `alphabetical`, else as stored.
std::vector<returns::ReturnLine> printedReturnLines(const std::vector<returns::ReturnLine>& lines, bool alphabetical);
// The page content width the items table spreads over: 379.53 pt on A5, 527 otherwise.
double saleReturnInvoiceContentWidth(const PdfPageFormat& format);
// A charge's printed caption (the name, "N/A" without one, a blank, and "(p%)" for a percentage
// charge) and what it adds on the items total.
QString printedReturnChargeCaption(const returns::SaleReturnAdditionalCharge& charge);
double printedReturnChargeAmount(const returns::SaleReturnAdditionalCharge& charge, double itemsTotal);

using SaleReturnInvoicePdf = RecordPdf<RegularInvoicePdfBuilder, returns::SaleReturn>;
template <>
layout::PdfDocument SaleReturnInvoicePdf::build() const;

}  // namespace printing
