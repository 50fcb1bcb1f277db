#include "stock/state/stock_list_cubit.h"

#include "stock_state_fixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stock;
using stock_testing::kBusiness;
using testing_support::waitUntil;

namespace {

class StockListTest : public ::testing::Test {
protected:
    void product(const QString& id, const QString& name, double minimum, const QString& barcode) {
        QJsonObject data = stock_testing::StockStateDatabase::productData(name, kBusiness);
        data.insert("min_stock_level", minimum);
        data.insert("barcode", barcode);
        data.insert("sale_price", 30.0);
        fixture.database.download("products", id, data);
    }
    void summary(const QString& productId, double stock, double opened, double bought,
                 std::optional<qint64> lastUpdate = 1700000000000) {
        QJsonObject data{{"product_id", productId}, {"current_stock", stock}, {"total_op_qty", opened},
                         {"total_purchase_qty", bought}, {"business_id", kBusiness}, {"created_by", "u"},
                         {"created_at", 1}};
        if (lastUpdate) data.insert("last_updated_at", double(*lastUpdate));
        fixture.database.download("product_stock_summary", "ss-" + productId, data);
    }
    std::unique_ptr<StockListCubit> open(const QString& redirect) {
        auto cubit = std::make_unique<StockListCubit>(
            StockListDeps{.stock = stockList, .brands = brands, .categories = categories, .businessId = kBusiness,
                          .permission = {}},
            redirect);
        EXPECT_TRUE(waitUntil([&] { return cubit->state().status == StockListStatus::initial; }));
        return cubit;
    }
    // The rows the list shows, read as the table reads them.
    static QList<StockListItem> rowsOf(const StockListCubit& cubit) { return cubit.readRows(0, 1000); }
    static QList<StockListItem> shown(const StockListCubit& cubit) {
        const QList<StockListItem> rows = rowsOf(cubit);
        EXPECT_EQ(rows.size(), cubit.state().count) << "the count is the listed rows'";
        return rows;
    }
    static QStringList names(const QList<StockListItem>& items) {
        QStringList out;
        for (const auto& i : items) out << i.productName + "=" + QString::number(i.currentStock);
        return out;
    }

    stock_testing::StockStateDatabase fixture;
    StockListRepository stockList{*fixture.database.client};
    catalogue::ProductBrandRepository brands{*fixture.database.client};
    catalogue::ProductCategoryRepository categories{*fixture.database.client};
};

TEST_F(StockListTest, TheLowStockListHoldsWhatFellToItsMinimumAfterAnOpeningOrPurchase) {
    product("a", "AtMinimum", 5, "A-1");
    product("b", "NeverOpened", 5, "B-1");
    product("c", "Plenty", 5, "C-1");
    product("d", "Bought", 5, "D-1");
    summary("a", 5, 10, 0);
    summary("b", 5, 0, 0);
    summary("c", 9, 10, 0);
    summary("d", 3, 0, 4);
    auto low = open(kFromLowStock);
    EXPECT_TRUE(low->lowStockMode());
    EXPECT_EQ(names(shown(*low)), (QStringList{"Bought=3", "AtMinimum=5"}));
    EXPECT_EQ(stockToneOf(shown(*low)[0]), StockTone::caution);
    // Rice (no summary, no stock row) is in neither list.
    auto plain = open("from_stock");
    EXPECT_EQ(names(shown(*plain)), (QStringList{"Bought=3", "AtMinimum=5", "NeverOpened=5", "Plenty=9"}));
    EXPECT_EQ(stockToneOf(shown(*plain)[3]), StockTone::positive);
}

TEST_F(StockListTest, ZeroStockIsHiddenNegativeShownAndAWaitingSaleCountsAtOnce) {
    product("z", "Zero", 0, "Z-1");
    product("n", "Negative", 0, "N-1");
    summary("z", 0, 1, 0);
    summary("n", -2, 1, 0, std::nullopt);
    summary("p1", 10, 10, 0);
    auto plain = open("from_stock");
    EXPECT_EQ(names(shown(*plain)), (QStringList{"Negative=-2", "Rice=10"}));
    EXPECT_FALSE(shown(*plain)[0].lastStockUpdate.has_value());
    EXPECT_EQ(shown(*plain)[1].lastStockUpdate, 1700000000000);
    EXPECT_EQ(stockToneOf(shown(*plain)[0]), StockTone::negative);
    const quint64 answered = plain->state().revision;
    fixture.writeLocally("s1", "sale", "p1", 4);
    // The list answers again (the screen re-reads its rows), with the waiting sale counted.
    EXPECT_TRUE(waitUntil([&] {
        return plain->state().revision > answered && names(rowsOf(*plain)) == QStringList{"Negative=-2", "Rice=6"};
    })) << names(rowsOf(*plain)).join(",").toStdString();
    EXPECT_EQ(plain->state().count, 2);
}

TEST_F(StockListTest, SearchAndFiltersRunAgainOnEveryList) {
    product("a", "Apple", 0, "ABC-9");
    product("b", "Banana", 0, "X-1");
    summary("a", 3, 3, 0);
    summary("b", -1, 3, 0);
    summary("p1", 2, 2, 0);
    auto list = open("from_stock");
    list->applyStockListFilters({.searchText = "abc"});
    EXPECT_EQ(names(shown(*list)), (QStringList{"Apple=3"})) << "found by its barcode";
    list->applyStockListFilters({.searchText = "", .stockFilter = uikit::OptionKey::outOfStock});
    EXPECT_EQ(names(shown(*list)), (QStringList{"Banana=-1"}));
    list->applyStockListFilters({.stockFilter = uikit::OptionKey::inStock,
                                 .category = catalogue::ProductCategory{.id = "cat-1"}});
    EXPECT_EQ(names(shown(*list)), (QStringList{"Rice=2", "Apple=3"}));
    list->applyStockListFilters({.brand = catalogue::ProductBrand{{.id = "none-such"}}});
    EXPECT_TRUE(shown(*list).isEmpty());
    list->applyStockListFilters({.brand = catalogue::ProductBrand{}});
    // A row that leaves the database leaves the filtered rows too.
    fixture.database.sql("DELETE FROM product_stock_summary WHERE product_id = 'a'");
    EXPECT_TRUE(waitUntil([&] { return list->state().count == 1 && names(rowsOf(*list)) == QStringList{"Rice=2"}; }))
        << names(rowsOf(*list)).join(",").toStdString();
    list->applyStockListFilters({.stockFilter = uikit::OptionKey::all, .category = catalogue::ProductCategory{}});
    EXPECT_FALSE(list->state().isFiltering);
    EXPECT_EQ(names(shown(*list)), (QStringList{"Banana=-1", "Rice=2"}));
}

}  // namespace
