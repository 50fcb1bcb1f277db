#pragma once
// The routes of the stock list, the stock-taking grid and the stock adjustment list.
#include "books/data/transaction_repository.h"
#include "parties/data/party_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "core/navigation/area_registry.h"
#include "stock/data/draft_purchase_orders.h"
#include "stock/data/stock_adjustment.h"
#include "stock/data/stock_ledger.h"
#include "stock/data/stock_list.h"
#include "stock/data/stock_repository.h"

#include <functional>

namespace stock {

struct StockAdjustmentRouteDeps {
    std::function<StockLedgerRepository&()> ledger;
    std::function<catalogue::ProductBrandRepository&()> brands;
    std::function<StockAdjustmentRepository&()> adjustments;
    std::function<StockRepository&()> stock;
    std::function<books::TransactionRepository&()> transactions;
    std::function<QString()> businessId;
    std::function<QString()> userId;
    // The role's rights on the stock menu.
    std::function<core::MenuPermission()> stockPermission;
    std::function<StockListRepository&()> stockList;
    std::function<catalogue::ProductCategoryRepository&()> categories;
    // The draft purchase orders of the low stock list; none when that area is not there.
    std::function<DraftPurchaseOrders*()> draftOrders{};
    std::function<parties::PartyRepository*()> parties{};
};

void attachStockAdjustmentRoutes(core::AreaRegistry& registry, StockAdjustmentRouteDeps deps);

}  // namespace stock
