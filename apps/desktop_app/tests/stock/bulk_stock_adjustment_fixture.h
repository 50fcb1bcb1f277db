#pragma once
// The bulk stock adjustment's world: the stock database with p1 (the fixture's), p2 "Atta" and any
// more products given, an opening stock of 10 for p1 and for p2's batch "B-7", the repositories
// the grid reads and saves through, and the grid's dependencies over them.
#include "stock/state/bulk_stock_adjustment_cubit.h"
#include "stock/state/bulk_stock_adjustment_service.h"
#include "stock_state_fixture.h"

#include "books/data/transaction_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "stock/data/stock_adjustment.h"
#include "stock/data/stock_repository.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace stock_testing {

class BulkStockAdjustmentWorld : public ::testing::Test {
protected:
    explicit BulkStockAdjustmentWorld(std::initializer_list<std::pair<QString, QString>> moreProducts = {}) {
        fixture.product("p2", "Atta");
        for (const auto& [id, name] : moreProducts) fixture.product(id, name);
        fixture.writeLocally("o1", "product_opening_entry", "p1", 10);
        fixture.writeLocally("o2", "product_opening_entry", "p2", 10, QString("B-7"));
    }

    stock::BulkStockAdjustmentDeps deps() {
        return {.ledger = ledger,
                .brands = brands,
                .saveOperations = stock::bulkSaveOperations(adjustments, stock, transactions, kBusiness),
                .businessId = kBusiness,
                .userId = "user-1"};
    }

    StockStateDatabase fixture;
    stock::StockLedgerRepository ledger{*fixture.database.client};
    catalogue::ProductBrandRepository brands{*fixture.database.client};
    books::TransactionRepository transactions{*fixture.database.client};
    stock::StockRepository stock{*fixture.database.client};
    stock::StockAdjustmentRepository adjustments{*fixture.database.client, transactions};
};

// An adjustment of p1 on its own, booked with no voucher.
inline stock::StockAdjustment loneAdjustment() {
    return {.id = "a-lone",
            .adjustmentDate = 5,
            .productId = "p1",
            .unitId = "unit-1",
            .businessId = kBusiness,
            .stamp = {.createdBy = "user-1", .createdAt = 5}};
}

}  // namespace stock_testing
