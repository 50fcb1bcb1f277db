#pragma once
// Printing a sale's delivery challan, served by the printing area: the challan lists the sale's
// product lines (newest first) with its number, date, customer and note.
#include "sales/data/sale_models.h"

#include <QFuture>

namespace sales {

class SaleChallanPrintHook {
public:
    virtual ~SaleChallanPrintHook() = default;
    // `challan` is the sale as the challan shows it (deliveryChallanOf).
    virtual QFuture<void> printDeliveryChallan(const Sale& challan) = 0;
};

}  // namespace sales
