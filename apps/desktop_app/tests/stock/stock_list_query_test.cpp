// The stock list read in pages gives the rows, order and count that the list's rules give over
// the whole list the stock query answers: the lower-cased barcode or name holds the lower-cased
// text (any script), in stock (above 0) or not, one category, one brand; lowest stock first.
#include "stock/data/stock_list.h"

#include "database/engine/query_rows.h"

#include "stock_state_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace stock;
using stock_testing::kBusiness;

namespace stock_list_query_test {
namespace {

class StockListQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.database.download(
            "product_categories", "cat-2",
            {{"name", "Drinks"}, {"is_global", 1}, {"is_parent", 1}, {"created_by", "sys"}, {"created_at", 1}});
        fixture.database.download("product_brands", "brand-2",
                                  {{"name", "Other"}, {"is_global", 1}, {"created_by", "sys"}, {"created_at", 1}});
        // Rice ("p1", barcode "Rice-bc") is the fixture's own.
        product("a", "Apple", "ABC-9", "cat-1", "brand-1", 5);
        product("b", "Banana", "X-1", "cat-2", "brand-1", 0);
        product("c", "ÉCLAIR", "", "cat-2", "brand-2", 2);
        product("d", "ডাল", "BD-100%", "cat-1", "brand-2", 10);
        product("e", "Equal Stock", "E_1", "cat-1", "brand-1", 3);
        product("f", "Never Stocked", "F-1", "cat-1", "brand-1", 3);
        product("g", "Elsewhere Apple", "ABC-1", "cat-1", "brand-1", 3, stock_testing::kOtherBusiness);
        summary("p1", 10, 10, 0);
        summary("a", 3, 3, 0);
        summary("b", -1, 3, 0);
        summary("c", 0, 1, 0);
        summary("d", 2, 0, 2);
        summary("e", 3, 0, 0);
        summary("g", 4, 4, 0, stock_testing::kOtherBusiness);
        // A sale waiting for upload lowers Rice at once.
        fixture.writeLocally("s1", "sale", "p1", 4);
    }
    void product(const QString& id, const QString& name, const QString& barcode, const QString& category,
                 const QString& brand, double minimum, const QString& business = kBusiness) {
        QJsonObject data = stock_testing::StockStateDatabase::productData(name, business);
        data.insert("barcode", barcode);
        data.insert("category_id", category);
        data.insert("brand_id", brand);
        data.insert("min_stock_level", minimum);
        fixture.database.download("products", id, data);
    }
    void summary(const QString& productId, double stock, double opened, double bought,
                 const QString& business = kBusiness) {
        fixture.database.download("product_stock_summary", "ss-" + productId,
                                  QJsonObject{{"product_id", productId},
                                              {"current_stock", stock},
                                              {"total_op_qty", opened},
                                              {"total_purchase_qty", bought},
                                              {"business_id", business},
                                              {"created_by", "u"},
                                              {"created_at", 1}});
    }
    // The whole list as the stock query answers it, then the rules, in its order (equal stocks as
    // the products were stored).
    QStringList byTheRules(bool lowStock, const StockListFilter& f) {
        const StockListQuery whole = lowStockItemsQuery(kBusiness, lowStock, !lowStock);
        const auto result = fixture.database.client->select(whole.sql + QStringLiteral(", p.rowid"), whole.params);
        const QString text = f.search.toLower();
        QStringList kept;
        for (const auto& row : database::engine::toResultRows(result)) {
            const StockListItem item = stockListItemFromRow(row);
            if (!text.isEmpty() && !item.barcode.toLower().contains(text) && !item.productName.toLower().contains(text))
                continue;
            if (f.level == StockLevelFilter::inStock && !(item.currentStock > 0)) continue;
            if (f.level == StockLevelFilter::outOfStock && item.currentStock > 0) continue;
            if (!f.categoryId.isEmpty() && item.categoriesId.value_or(QString()) != f.categoryId) continue;
            if (!f.brandId.isEmpty() && item.brandId.value_or(QString()) != f.brandId) continue;
            kept << item.productId;
        }
        return kept;
    }

    stock_testing::StockStateDatabase fixture;
};

TEST_F(StockListQueryTest, PagesGiveTheRowsOrderAndCountOfTheRules) {
    struct Case {
        bool lowStock;
        StockListFilter filter;
        QStringList expected;
    };
    using L = StockLevelFilter;
    const Case cases[] = {
        // Lowest stock first; zero stock (ÉCLAIR) and no stock row (Never Stocked) left out.
        {false, {}, {"b", "d", "a", "e", "p1"}},
        {false, {.search = "abc"}, {"a"}},     // the barcode, in any case
        {false, {.search = "BANANA"}, {"b"}},  // the name
        {false, {.search = "ডাল"}, {"d"}},     // Bangla
        {false, {.search = "100%"}, {"d"}},    // "%" and "_" are plain letters
        {false, {.search = "e_"}, {"e"}},
        {false, {.search = "1%"}, {}},
        {false, {.search = "apple"}, {"a"}},  // another business's product is not listed
        {false, {.level = L::inStock}, {"d", "a", "e", "p1"}},
        {false, {.level = L::outOfStock}, {"b"}},
        {false, {.categoryId = "cat-2"}, {"b"}},
        {false, {.brandId = "brand-2"}, {"d"}},
        {false, {.level = L::inStock, .categoryId = "cat-1", .brandId = "brand-1"}, {"a", "e", "p1"}},
        {false, {.search = "e", .level = L::inStock}, {"a", "e", "p1"}},
        {false, {.brandId = "none-such"}, {}},
        // At or below the minimum, ever opened or bought; zero stock may be low.
        {true, {}, {"b", "c", "d", "a"}},
        {true, {.search = "éclair"}, {"c"}},  // a capital É found by its small letter
        {true, {.level = L::outOfStock}, {"b", "c"}},
        {true, {.level = L::inStock, .categoryId = "cat-1"}, {"d", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.search.toStdString() + " low=" + std::to_string(c.lowStock) +
                     " level=" + std::to_string(int(c.filter.level)) + " " + c.filter.categoryId.toStdString() + " " +
                     c.filter.brandId.toStdString());
        const QStringList expected = byTheRules(c.lowStock, c.filter);
        EXPECT_EQ(expected, c.expected) << "the rules' own list";
        const database::engine::PagedQuery query(*fixture.database.client,
                                                 stockListPageQuery(kBusiness, c.lowStock, !c.lowStock, c.filter));
        EXPECT_EQ(query.count(), expected.size());
        // Read in pages of 2, as a table scrolls.
        QStringList got;
        for (int offset = 0; offset < expected.size() + 2; offset += 2)
            for (const StockListItem& item : stockListItemsOfPage(query.rows(offset, 2))) got << item.productId;
        EXPECT_EQ(got, expected);
    }
    // The waiting sale is counted in the rows' stock.
    const database::engine::PagedQuery query(*fixture.database.client,
                                             stockListPageQuery(kBusiness, false, true, {.search = "rice"}));
    const QList<StockListItem> rice = stockListItemsOfPage(query.rows(0, 10));
    ASSERT_EQ(rice.size(), 1);
    EXPECT_EQ(rice[0].currentStock, 6);
}

// The dashboard's first rows (read from the per-product stock levels) are the whole list's first
// rows, with products whose stock rows wait for upload among them.
TEST_F(StockListQueryTest, TheFirstRowsAreThoseOfTheWholeList) {
    auto items = [&](const StockListQuery& q) {
        QList<StockListItem> out;
        for (const auto& row : database::engine::toResultRows(fixture.database.client->select(q.sql, q.params)))
            out.append(stockListItemFromRow(row));
        return out;
    };
    auto check = [&](const char* when) {
        for (const bool lowStock : {false, true}) {
            const QList<StockListItem> whole = items(lowStockItemsQuery(kBusiness, lowStock, !lowStock));
            ASSERT_FALSE(whole.isEmpty());
            for (int limit = 1; limit <= whole.size() + 1; ++limit) {
                SCOPED_TRACE(std::string(when) + " low=" + std::to_string(lowStock) + " limit=" + std::to_string(limit));
                const QList<StockListItem> first = items(lowStockItemsQuery(kBusiness, lowStock, !lowStock, limit));
                ASSERT_EQ(first.size(), std::min<qsizetype>(limit, whole.size()));
                QStringList ids;
                for (qsizetype i = 0; i < first.size(); ++i) {
                    // Equal stocks may come in either order; each row is the whole list's own.
                    EXPECT_EQ(first[i].currentStock, whole[i].currentStock);
                    EXPECT_TRUE(whole.contains(first[i])) << first[i].productId.toStdString();
                    ids << first[i].productId;
                }
                ids.removeDuplicates();
                EXPECT_EQ(ids.size(), first.size());
            }
        }
    };
    check("rice waiting");
    // Equal Stock sells 5 more, waiting too: it comes first, below zero.
    fixture.writeLocally("s2", "sale", "e", 5);
    check("equal stock waiting");
    EXPECT_EQ(items(lowStockItemsQuery(kBusiness, false, true, 1)).value(0).productId, "e");
}

}  // namespace
}  // namespace stock_list_query_test
