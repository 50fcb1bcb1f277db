/*
 * Opens a StockDetailsCubit on a test database and checks the state it publishes for one product:
 * the product, its stock per batch, its serials and its last unit price. The rows are written
 * first, then the cubit is opened, and waitUntil polls its state because the results arrive after
 * construction. Rows changed while a cubit is open must reach its state with no reload call. A
 * cubit opened for one business must show nothing of another's product.
 */
#include "stock/state/stock_details_cubit.h"

#include "stock/data/serial_numbers.h"
#include "stock_state_fixture.h"

#include <gtest/gtest.h>

using namespace stock;
using namespace stock_testing;

namespace {

class StockDetailsCubitTest : public ::testing::Test, protected StockStateDatabase {
protected:
    std::unique_ptr<StockDetailsCubit> open(const QString& productId, const QString& business = kBusiness) {
        return std::make_unique<StockDetailsCubit>(business, productId, products, stock);
    }
    // The batches become sorted strings such as A=4, so a comparison does not depend on the order
    // in which the state lists them.
    static QStringList batchNumbers(const StockDetailsState& s) {
        QStringList numbers;
        for (const products::BatchStock& b : s.batches) numbers << b.batchNo + "=" + QString::number(b.currentStock);
        numbers.sort();
        return numbers;
    }

    // The cubits are locals of the test bodies, so they are gone before these repositories are
    // destroyed.
    products::ProductRepository products{*database.client};
    StockRepository stock{*database.client};
};

TEST_F(StockDetailsCubitTest, ShowsTheProductItsBatchesItsSerialsAndItsLastCost) {
    serialRow("product_serial", "S1", QString("A"), 1);
    serialRow("product_serial", "S2", QString("A"), 1);
    serialRow("product_serial", "S3", QString("B"), 1);
    writeLocally("v-a", "purchase", "p1", 4, QString("A"), 18);
    writeLocally("v-b", "product_opening_entry", "p1", 3, QString("B"), 18);

    auto cubit = open("p1");
    EXPECT_EQ(cubit->state().status, StockDetailsStatus::loading);
    // The wait names the product and all three serials besides the status, so the checks below do
    // not read a half-filled state.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const StockDetailsState& s = cubit->state();
        return s.status == StockDetailsStatus::success && s.product && s.serials.size() == 3;
    }));
    const StockDetailsState& s = cubit->state();
    EXPECT_EQ(s.product->name, "Rice");
    EXPECT_EQ(batchNumbers(s), (QStringList{"A=4", "B=3"}));
    EXPECT_EQ(s.lastUnitPrice, 18.0);
    EXPECT_TRUE(s.message.isEmpty());
    EXPECT_EQ(serialNumbersOf(serialsOfBatch(s.serials, "A")), (QStringList{"S1", "S2"}));

    // A sale of S1 while the page is open: the batches and the serials follow it.
    database.sql(
        "INSERT INTO sale_product_serial (id, product_id, serial_no, created_at, business_id, "
        "created_by) VALUES ('sold-1', 'p1', 'S1', 10, ?, 'u')",
        {kBusiness});
    // The sale takes 1 from batch A, 4 - 1 = 3, and the row above takes S1 out of the three
    // serials. These are two separate writes, so the wait asks for both results.
    writeLocally("v-sale", "sale", "p1", 1, QString("A"));
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return batchNumbers(cubit->state()) == QStringList{"A=3", "B=3"} && cubit->state().serials.size() == 2;
    }));
    EXPECT_EQ(serialNumbersOf(serialsOfBatch(cubit->state().serials, "A")), (QStringList{"S2"}));
}

TEST_F(StockDetailsCubitTest, ADeletedProductBecomesNoneAndTheBatchesFollowTheStock) {
    writeLocally("v-a", "purchase", "p1", 4, QString("A"));
    auto cubit = open("p1");
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return cubit->state().product && !cubit->state().batches.isEmpty(); }));
    // Only the voucher's line is deleted, which is enough to empty the batches. The product goes
    // in a second statement, and the status must stay success even with no product left.
    database.sql("DELETE FROM transaction_detail WHERE id = 'v-a-line'");
    database.sql("DELETE FROM products WHERE id = 'p1'");
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !cubit->state().product.has_value() && cubit->state().batches.isEmpty(); }));
    EXPECT_EQ(cubit->state().status, StockDetailsStatus::success);
}

TEST_F(StockDetailsCubitTest, WithoutACostRowTheLastUnitPriceStaysNone) {
    writeLocally("v-sr", "sale_return", "p1", 2, QString("A"), 30);
    auto cubit = open("p1");
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return cubit->state().status == StockDetailsStatus::success && cubit->state().product; }));
    EXPECT_EQ(batchNumbers(cubit->state()), QStringList{"A=2"});
    EXPECT_FALSE(cubit->state().lastUnitPrice.has_value()) << "a sale return is no cost";
}

TEST_F(StockDetailsCubitTest, AnotherBusinesssProductIsNotShown) {
    product("p9", "Oil", kOtherBusiness);
    serialRow("product_serial", "S9", QString("A"), 1, "p9", kOtherBusiness);
    writeLocally("v-9", "purchase", "p9", 5, QString("A"), 20, kOtherBusiness);
    auto cubit = open("p9");
    // The same product opened for its own business is the control: once it shows the row, the
    // batch and the serial, the other cubit's empty state cannot be blamed on data that had not
    // arrived.
    auto own = open("p9", kOtherBusiness);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return own->state().product && !own->state().batches.isEmpty() && own->state().serials.size() == 1 &&
               cubit->state().status == StockDetailsStatus::success;
    }));
    EXPECT_EQ(own->state().lastUnitPrice, 20.0);
    EXPECT_FALSE(cubit->state().product.has_value());
    EXPECT_TRUE(cubit->state().batches.isEmpty());
    EXPECT_TRUE(cubit->state().serials.isEmpty());
    EXPECT_FALSE(cubit->state().lastUnitPrice.has_value()) << "another business's cost is not read";
}

}  // namespace
