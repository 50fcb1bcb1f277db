#pragma once
// The sales as a new warranty case reads them (stock::WarrantySaleSource), served by the sale
// repository's warranty read.
#include "sales/data/sale_models.h"
#include "sales/data/sale_repository.h"
#include "stock/data/warranty_sales.h"

namespace sales {

// The invoice and, per line, the product, serials and warranties; nothing else of the sale.
stock::WarrantySale warrantySaleOf(const Sale& sale);

class SaleWarrantySource : public stock::WarrantySaleSource {
public:
    explicit SaleWarrantySource(const SaleRepository& sales) : sales_(sales) {}
    [[nodiscard]] database::engine::WatchSubscription watchSalesForWarranty(const QString& businessId,
                                                                            SalesCallback onData,
                                                                            ErrorCallback onError = {}) const override;

private:
    const SaleRepository& sales_;
};

}  // namespace sales
