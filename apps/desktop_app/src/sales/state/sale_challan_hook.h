#pragma once
// Printing a sale's delivery challan, served by the printing area: the challan lists the sale's
// product lines (newest first) with its number, date, customer and note.
#include "sales/data/sale_models.h"

#include <QFuture>

#include <any>

namespace sales {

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
