#pragma once
// The "stock_details" route: its page over the repositories the builder reads when it builds it.
#include "core/navigation/area_registry.h"
#include "products/data/product_repository.h"
#include "stock/data/stock_repository.h"
#include "stock/ui/stock_details_page.h"

#include <functional>

namespace stock {

struct StockDetailsRouteDeps {
    std::function<products::ProductRepository&()> products;
    std::function<StockRepository&()> stock;
    std::function<QString()> businessId;
    BatchWiseStockPanel::PicturePath picturePath;
};

void attachStockDetailsRoute(core::AreaRegistry& registry, StockDetailsRouteDeps deps);

}  // namespace stock
