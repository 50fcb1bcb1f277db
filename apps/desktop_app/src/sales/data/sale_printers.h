#pragma once
// The printing of a sale, served by the printing area: the saved sale's invoice or receipt, and
// its delivery challan, which lists the sale's product lines (newest first) with its number,
// date, customer and note. A screen without them only saves and offers no print.
#include "sales/data/sale_models.h"

#include <QFuture>

#include <any>

namespace sales {

class SalePrintHook {
public:
    virtual ~SalePrintHook() = default;
    // Prints without the print page: the invoice through the system print dialog, or (with the
    // device's thermal printer setting) the receipt straight to the selected printer. Completes
    // when the job is handed over; a refusal ("No printer is selected") fails it with its text.
    virtual QFuture<void> printSale(const Sale& sale) = 0;
    // The same for the sale just saved: its receipt is the cash receipt, which may open the cash
    // drawer; a reprint (printSale) never does.
    virtual QFuture<void> printSavedSale(const Sale& sale) { return printSale(sale); }
    // The extra of the print page ("print_invoice") for the sale: its invoice or its receipt, by
    // the same setting. Empty: there is no page to open.
    virtual std::any salePrintPageExtra(const Sale&) { return {}; }
};

class SaleChallanPrintHook {
public:
    virtual ~SaleChallanPrintHook() = default;
    // `challan` is the sale as the challan shows it (deliveryChallanOf). Straight to the system
    // print dialog, as the sale entry prints it.
    virtual QFuture<void> printDeliveryChallan(const Sale& challan) = 0;
    // The extra of the print page ("print_invoice") with the challan, as the sale details open it.
    virtual std::any challanPrintPageExtra(const Sale&) { return {}; }
};

}  // namespace sales
