#pragma once
// The routes of the damaged product list and entry.
#include "books/data/transaction_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/navigation/area_registry.h"
#include "stock/data/damaged_product.h"
#include "stock/data/stock_repository.h"

#include <functional>

namespace stock {

struct DamagedProductRouteDeps {
    std::function<DamagedProductRepository&()> damages;
    std::function<StockRepository&()> stock;
    std::function<catalogue::UnitRepository&()> units;
    std::function<books::TransactionRepository&()> transactions;
    std::function<QString()> businessId;
    std::function<QString()> userId;
    std::function<bool()> manageStock;
    // The write right of the damaged products menu, for a save.
    std::function<bool()> canWrite;
};

void attachDamagedProductRoutes(core::AreaRegistry& registry, DamagedProductRouteDeps deps);

}  // namespace stock
