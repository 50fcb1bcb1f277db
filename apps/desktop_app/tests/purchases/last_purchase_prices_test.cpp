/*
 * Checks how a product's last purchase prices are found from the stock rows of purchases and
 * opening entries, and how missing ones are filled from the product. The fixture writes vouchers,
 * stock rows and purchase lines into a temporary database, and the tests read the prices back
 * through the real query. The unit price comes from the newest stock row that counts, while the
 * MRP and sale price come from the purchase line it is tied to. Prices that are not found read as
 * 0, which withProductPrices() then replaces with the product's own.
 */
#include "books/data/last_purchase_prices.h"
#include "products/data/product_models.h"

#include "testing/app_database.h"
#include "testing/master_rows.h"

#include <gtest/gtest.h>

#include <optional>

using namespace books;

namespace {

const QString kBusiness = QStringLiteral("biz-1");

// Kinds under ids of the server's choosing: the query finds them by content key.
class LastPurchasePricesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stock rows below point at these kinds by ids made of "tt-" and the key.
        testing_support::downloadTransactionTypes(*database.db,
                                                  {"purchase", "product_opening_entry", "sale", "sale_return"});
    }
    // A voucher of the kind on the date with one stock row of p1 at the unit price, tied to the
    // purchase line `line` when given.
    void stockRow(const QString& id, const QString& type, qint64 date, double unitPrice,
                  const std::optional<QString>& line = std::nullopt, const QString& business = kBusiness) {
        // One id serves both rows: "buy" gives the voucher t-buy and its stock row d-buy, so an id
        // can be used once per test.
        database.download("transaction", "t-" + id,
                          {{"transaction_type_id", type},
                           {"transaction_date", date},
                           {"business_id", business},
                           {"created_by", "u"},
                           {"created_at", date}});
        QJsonObject detail{{"transaction_id", "t-" + id}, {"product_id", "p1"}, {"quantity", 1},
                           {"unit_price", unitPrice},     {"total_amount", unitPrice}, {"business_id", business},
                           {"created_by", "u"},           {"created_at", date}};
        // The reference holds the purchase line's id. Without it the row still gives a unit price,
        // but no MRP or sale price.
        if (line) detail.insert("reference_no", *line);
        database.download("transaction_detail", "d-" + id, detail);
    }
    // A price that is not given is left out of the row altogether, so the query meets a missing
    // value and not a stored 0.
    void purchaseLine(const QString& id, std::optional<double> mrp, std::optional<double> sale) {
        QJsonObject o{{"quantity", 1},       {"price", 1},          {"product_id", "p1"}, {"purchase_id", "pu-1"},
                      {"unit_id", "unit-1"}, {"business_id", kBusiness}, {"created_by", "u"},  {"created_at", 1}};
        if (mrp) o.insert("mrp_price", *mrp);
        if (sale) o.insert("sale_price", *sale);
        database.download("purchase_details", id, o);
    }
    LastPurchasePrices read(const QString& business = kBusiness) {
        const auto result = getLastPurchasePrices(*database.client, business, "p1");
        EXPECT_TRUE(result.ok()) << result.failureText().toStdString();
        // After a failed read the test gets -1 for each price, which none of the expected prices
        // match, instead of asking a failed result for its value.
        return result.ok() ? result.value() : LastPurchasePrices{-1, -1, -1};
    }

    testing_support::TempAppDatabase database;
};

}  // namespace

// The steps share one database and build on each other, so the dates decide the outcome: each new
// row is dated to win or lose against those already there.
TEST_F(LastPurchasePricesTest, TheNewestPurchaseOrOpeningRowGivesThePricesElseZeros) {
    EXPECT_EQ(read(), (LastPurchasePrices{0, 0, 0})) << "never bought";

    purchaseLine("pd-1", 30, 25);
    // The 20 is the stock row's unit price; 30 and 25 come from line pd-1. The line's own price of
    // 1 is not used.
    stockRow("buy", "tt-purchase", 100, 20, QString("pd-1"));
    EXPECT_EQ(read(), (LastPurchasePrices{20, 30, 25}));

    // Both are newer than the purchase at 100, so they would win if their kinds counted.
    stockRow("sold", "tt-sale", 200, 99);
    stockRow("back", "tt-sale_return", 300, 98);
    EXPECT_EQ(read(), (LastPurchasePrices{20, 30, 25})) << "sales and sale returns are not purchases";

    stockRow("elsewhere", "tt-purchase", 400, 97, std::nullopt, "biz-2");
    EXPECT_EQ(read(), (LastPurchasePrices{20, 30, 25})) << "another business's purchase is not read";
    EXPECT_EQ(read("biz-2"), (LastPurchasePrices{97, 0, 0}));

    stockRow("open", "tt-product_opening_entry", 50, 18);
    EXPECT_EQ(read(), (LastPurchasePrices{20, 30, 25})) << "an older opening entry does not win";
    // At 500 this beats the purchase at 100, and the MRP and sale price drop to 0: they are not
    // carried over from the older purchase line.
    stockRow("open2", "tt-product_opening_entry", 500, 18);
    EXPECT_EQ(read(), (LastPurchasePrices{18, 0, 0})) << "a newer opening entry has no purchase line";

    purchaseLine("pd-2", std::nullopt, 40);
    stockRow("buy2", "tt-purchase", 600, 21, QString("pd-2"));
    EXPECT_EQ(read(), (LastPurchasePrices{21, 0, 40})) << "a line without an MRP reads 0";
}

// The query gives its row even for a product never bought, with the product id filled in, so the
// reader can take the first row in both cases.
TEST_F(LastPurchasePricesTest, TheSqlAlwaysGivesOneRowWithItsFourColumns) {
    for (const bool bought : {false, true}) {
        if (bought) stockRow("buy", "tt-purchase", 100, 20);
        const auto result = database.client->select(lastPurchasePricesSql(), lastPurchasePricesParams(kBusiness, "p1"));
        ASSERT_EQ(result.rows.size(), 1u) << "bought: " << bought;
        EXPECT_EQ(result.columns, (QStringList{"product_id", "unit_price", "mrp_price", "sale_price"}));
        EXPECT_EQ(result.rows.front().at(0).toString(), "p1");
    }
}

TEST(LastPurchasePrices, ZerosFallBackToTheProductsOwnPrices) {
    products::Product product;
    product.purchasePrice = 10;
    product.mrpPrice = 15;
    product.salePrice = 12;
    // Each price falls back separately: {0, 30, 0} keeps its MRP of 30 and takes 10 and 12 from
    // the product.
    const struct {
        LastPurchasePrices last, expected;
    } cases[] = {
        {{0, 0, 0}, {10, 15, 12}},
        {{20, 0, 0}, {20, 15, 12}},
        {{0, 30, 0}, {10, 30, 12}},
        {{20, 30, 25}, {20, 30, 25}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withProductPrices(c.last, product), c.expected) << c.last.unitPrice << " " << c.last.mrpPrice;
    product.salePrice.reset();
    EXPECT_EQ(withProductPrices({}, product).salePrice, 0) << "a product without a sale price gives 0";
}

TEST(LastPurchasePrices, AFailingDatabaseAnswersTheFailureText) {
    testing_support::TempAppDatabase database;
    // A client whose reads fail; the failure has to arrive as a result with a translated text, not
    // as an exception or as zero prices.
    const auto broken = testing_support::brokenClient(database);
    const auto result = getLastPurchasePrices(*broken, kBusiness, "p1");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failureText(), uikit::tr2(kReadLastPurchasePricesFailed));
}
