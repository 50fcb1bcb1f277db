/*
 * Serves sales to the warranty side by wrapping the sale repository's warranty watch. Each list
 * the repository delivers is converted sale by sale into the smaller warranty shape before the
 * caller's callback sees it, while errors go to the caller's own handler.
 */
#include "sales/data/sale_warranty_source.h"

namespace sales {

stock::WarrantySale warrantySaleOf(const Sale& sale) {
    stock::WarrantySale out{.id = sale.id, .invoiceNo = sale.invoiceNo};
    // A sale without a line list yields a result without one, while an empty list yields an empty
    // list, so a reader can tell the two apart.
    if (!sale.lines) return out;
    out.lines.emplace();
    out.lines->reserve(sale.lines->size());
    for (const SaleLine& line : *sale.lines)
        out.lines->push_back({.id = line.id,
                              .productId = line.productId,
                              .product = line.product,
                              .productSerials = line.productSerials,
                              .warranties = line.warranties});
    return out;
}

database::engine::WatchSubscription SaleWarrantySource::watchSalesForWarranty(const QString& businessId,
                                                                              SalesCallback onData,
                                                                              ErrorCallback onError) const {
    return sales_.watchSalesForWarranty(
        businessId,
        [onData = std::move(onData)](const std::vector<Sale>& list) {
            std::vector<stock::WarrantySale> sales;
            sales.reserve(list.size());
            for (const Sale& sale : list) sales.push_back(warrantySaleOf(sale));
            onData(sales);
        },
        std::move(onError));
}

}  // namespace sales
