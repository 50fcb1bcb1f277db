// The product pickers' search reads the matching products from the database; what it offers, and
// in which order, is what the drop-down's own ranking offers over the whole catalogue.
#include "stock/data/stock_repository.h"

#include "database/engine/query_rows.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "uikit/searchable_dropdown.h"

#include <gtest/gtest.h>

using namespace stock;

namespace {

const QString kBusiness = QStringLiteral("biz-1");

struct CatalogueProduct {
    QString id, name, barcode;
    double stock = 0;
    QString genericId;
};

// Shared prefixes, a part in the middle, mixed case, codes and barcodes, Bangla names, a generic
// name that is not searched, and products without stock.
const std::vector<CatalogueProduct> kCatalogue = {
    {"p01", "Apple Juice", "8901001", 5, {}},
    {"p02", "apple pie", "8901002", 2, {}},
    {"p03", "APPLE BIG", "AB-1002", 0, {}},
    {"p04", "Apricot", "A-77", 1, {}},
    {"p05", "Pineapple", "8901003", 4, {}},
    {"p06", "Grape Apple Mix", "GAM-9", 0, {}},
    {"p07", "Applesauce", "", 3, {}},
    {"p08", "চাল মিনিকেট", "8902001", 10, {}},
    {"p09", "মিনিকেট চাল", "8902002", 0, {}},
    {"p10", "Paracetamol 500", "PCM500", 7, "g-para"},
    {"p11", "Napa Extra", "NAPA-1", 7, "g-para"},
    {"p12", "Rice (Miniket)", "RM\"1", 1, {}},
    {"p13", "Red 50% Soap", "50_1", 1, {}},
    {"p14", "Zinc", "0089010", 0, {}},
};

class ProductSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.download(
            "mst_tbl_units", "unit-1",
            {{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}, {"created_by", "sys"}, {"created_at", 1}});
        database.download("product_generic_names", "g-para",
                          {{"name", "Paracetamol"}, {"created_by", "sys"}, {"created_at", 1}, {"is_global", 1}});
        for (const CatalogueProduct& p : kCatalogue) {
            QJsonObject data{{"name", p.name},       {"barcode", p.barcode},   {"category_id", "cat-1"},
                             {"unit_id", "unit-1"},  {"is_batch_wise", 0},     {"is_serialized", 0},
                             {"business_id", kBusiness}, {"created_by", "u"}, {"created_at", 1}};
            if (!p.genericId.isEmpty()) data.insert("generic_name_id", p.genericId);
            database.download("products", p.id, data);
            if (p.stock != 0)
                database.download("product_stock_summary", "s-" + p.id,
                                  {{"product_id", p.id},
                                   {"current_stock", p.stock},
                                   {"stock_value", p.stock * 10},
                                   {"business_id", kBusiness},
                                   {"created_by", "s"},
                                   {"created_at", 1}});
        }
        // Another business's product never shows.
        database.download("products", "other", {{"name", "Apple Other"}, {"barcode", "8901009"},
                                                {"category_id", "cat-1"}, {"unit_id", "unit-1"},
                                                {"business_id", "biz-2"}, {"created_by", "u"}, {"created_at", 1}});
    }

    QList<ProductStockItem> rows(const StockQuery& q) {
        QList<ProductStockItem> items;
        for (const auto& row : database::engine::toResultRows(database.client->select(q.sql, q.params)))
            items.append(productStockItemFromRow(row));
        return items;
    }
    // What a picker over the whole list offered: the list the entry pages held, as the line
    // editor made its entries (name, barcode; out-of-stock products left out under the rule).
    QStringList rankedOverWholeList(const QString& typed, bool onlyInStock) {
        const QList<ProductStockItem> all = rows(StockRepository::productStockListQuery(kBusiness, onlyInStock));
        std::vector<uikit::DropdownEntry> entries;
        for (const ProductStockItem& p : all) entries.push_back({p.item.name, p.item.barcode, true});
        QStringList names;
        for (int i : uikit::rankDropdownMatches(entries, typed)) names << all[i].item.name;
        return names;
    }
    QStringList searched(const QString& typed, bool onlyInStock, int limit = StockRepository::kPickerPage) {
        QStringList names;
        for (const ProductStockItem& p : rows(StockRepository::productSearchQuery(kBusiness, typed, onlyInStock, limit)))
            names << p.item.name;
        return names;
    }

    testing_support::TempAppDatabase database;
    StockRepository repository{*database.client};
};

TEST_F(ProductSearchTest, OffersTheEntriesOfTheWholeListRankingInItsOrder) {
    const QStringList typedTexts = {
        "",        "a",       "A",        "ap",     "APP",     "apple", "Apple ",   " pple", "pple",  "le",
        "ice",     "8901",    "1002",     "a-7",    "ab-",     "chal",  "চাল",      "মিনি",  "কেট চ", "para",
        "pcm",     "Napa",    "(mini",    "\"1",    "50%",     "50_",   "%",        "_",     "zzz",   "890",
        "0089",    "Zinc",    "i",        "RICE (", "apple pie x",
    };
    for (const bool onlyInStock : {false, true})
        for (const QString& typed : typedTexts)
            EXPECT_EQ(searched(typed, onlyInStock), rankedOverWholeList(typed, onlyInStock))
                << "typed \"" << typed.toStdString() << "\", only in stock: " << onlyInStock;
}

TEST_F(ProductSearchTest, APageHoldsTheFirstEntriesOfTheRanking) {
    for (const QString& typed : {QString(), QStringLiteral("a"), QStringLiteral("apple"), QStringLiteral("pple"),
                                 QStringLiteral("890")})
        for (const int limit : {1, 2, 3, 5}) {
            const QStringList whole = rankedOverWholeList(typed, false);
            EXPECT_EQ(searched(typed, false, limit), whole.mid(0, limit))
                << "typed \"" << typed.toStdString() << "\", page of " << limit;
        }
}

TEST_F(ProductSearchTest, TheSearchAnswersAgainWithTheNewStockAfterACommit) {
    std::optional<QList<ProductStockItem>> got;
    auto watch = repository.watchProductSearch(kBusiness, "apple j", false, [&](const auto& items) { got = items; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
    ASSERT_EQ(got->size(), 1);
    EXPECT_EQ(got->front().currentStock, 5);
    got.reset();
    database.download("product_stock_summary", "s-p01",
                      {{"product_id", "p01"}, {"current_stock", 1.0}, {"stock_value", 10.0},
                       {"business_id", kBusiness}, {"created_by", "s"}, {"created_at", 2}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value() && got->size() == 1 && got->front().currentStock == 1; }));
}

TEST_F(ProductSearchTest, ARenamedOrRemovedProductIsSearchedUnderWhatItIsNow) {
    database.download("products", "p04", {{"name", "Blueberry"}, {"barcode", "A-77"}, {"category_id", "cat-1"},
                                          {"unit_id", "unit-1"}, {"business_id", kBusiness}, {"created_by", "u"},
                                          {"created_at", 1}});
    EXPECT_EQ(searched("apricot", false), QStringList());
    EXPECT_EQ(searched("blueb", false), QStringList{"Blueberry"});
    database.sql("DELETE FROM products WHERE id = ?", {"p05"});
    EXPECT_EQ(searched("pineap", false), QStringList());
    EXPECT_EQ(searched("apple", false), rankedOverWholeList("apple", false));
}

}  // namespace
