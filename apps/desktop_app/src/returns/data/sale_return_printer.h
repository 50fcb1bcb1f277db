#pragma once
// A sale return's print page extra: its invoice or receipt, as the device's thermal printer setting
// chooses. Provided by the printing area; without it the list and the details cannot print.
#include "returns/data/sale_return_models.h"

#include <any>

namespace returns {

class SaleReturnPrinter {
public:
    virtual ~SaleReturnPrinter() = default;
    virtual std::any saleReturnPrintPageExtra(const SaleReturn& saleReturn) = 0;
};

}  // namespace returns
