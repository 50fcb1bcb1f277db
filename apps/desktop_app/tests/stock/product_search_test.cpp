// The product pickers' search reads the matching products from the database; what it offers, and
// in which order, is what the drop-down's own ranking offers over the whole catalogue.
#include "stock/data/stock_repository.h"

#include "database/engine/query_rows.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/short_texts.h"
#include "uikit/searchable_dropdown.h"

#include <gtest/gtest.h>

#include <set>

using namespace stock;

namespace {

const QString kBusiness = QStringLiteral("biz-1");

// A stock of 0 means that no stock summary row is written, and an empty genericId that the product
// is stored without a generic name.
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

// Compares two routes to the same offer: searched() lets the database match, rank and cut, while
// rankedOverWholeList() reads the full list and ranks it in memory. A difference in the names or
// in their order fails the test.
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
            // Products without stock get no summary row at all, so p03, p06, p09 and p14 test that
            // a product lacking one is still found when stock does not matter.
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

    // Runs a query the repository built, with its own parameters, and keeps the row order, which
    // the order checks depend on.
    QList<ProductStockItem> rows(const StockQuery& q) {
        QList<ProductStockItem> items;
        for (const auto& row : database::engine::toResultRows(database.client->select(q.sql, q.params)))
            items.append(productStockItemFromRow(row));
        return items;
    }
    // What a picker over the whole list offered: the list the entry pages held, as the line
    // editor made its entries (name, barcode; out-of-stock products left out under the rule).
    QStringList rankedOverWholeList(const QString& typed, bool onlyInStock) {
        // The entries are built in the order of this list, so an index from the ranking is also an
        // index into it. Filtering or sorting one without the other would pair matches with wrong
        // names.
        const QList<ProductStockItem> all = rows(StockRepository::productStockListQuery(kBusiness, onlyInStock));
        std::vector<uikit::DropdownEntry> entries;
        for (const ProductStockItem& p : all) entries.push_back({p.item.name, p.item.barcode, true});
        QStringList names;
        for (int i : uikit::rankDropdownMatches(entries, typed)) names << all[i].item.name;
        return names;
    }
    // Returns names in the order the SQL gives them; sorting them here would hide a ranking
    // mistake.
    QStringList searched(const QString& typed, bool onlyInStock, int limit = StockRepository::kPickerPage) {
        QStringList names;
        for (const ProductStockItem& p : rows(StockRepository::productSearchQuery(kBusiness, typed, onlyInStock, limit)))
            names << p.item.name;
        return names;
    }

    // Declared before the repository, which is built from its client and is therefore destroyed
    // first.
    testing_support::TempAppDatabase database;
    StockRepository repository{*database.client};
};

TEST_F(ProductSearchTest, OffersTheEntriesOfTheWholeListRankingInItsOrder) {
    // The texts cover empty input, letter case, outer spaces, parts from the middle, Bangla, and
    // LIKE's own signs. "50_" should find Red 50% Soap through its barcode 50_1; read as a
    // wildcard it would also match the "500" in Paracetamol 500. "para" must not bring Napa Extra,
    // which has Paracetamol just as its generic name.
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

// Checks that the limit cuts after ranking and not before. "apple" starts four names and sits
// inside two more, Pineapple and Grape Apple Mix, so a page of 5 has to cross from the first group
// into the second. "890" is in no name but in six barcodes, so a page of 5 drops one.
TEST_F(ProductSearchTest, APageHoldsTheFirstEntriesOfTheRanking) {
    for (const QString& typed : {QString(), QStringLiteral("a"), QStringLiteral("apple"), QStringLiteral("pple"),
                                 QStringLiteral("890")})
        for (const int limit : {1, 2, 3, 5}) {
            const QStringList whole = rankedOverWholeList(typed, false);
            // mid() returns what there is when the ranking is shorter than the limit, so a short
            // result is compared whole.
            EXPECT_EQ(searched(typed, false, limit), whole.mid(0, limit))
                << "typed \"" << typed.toStdString() << "\", page of " << limit;
        }
}

TEST_F(ProductSearchTest, TheSearchAnswersAgainWithTheNewStockAfterACommit) {
    // Declared before the watch, whose callback writes to it by reference, so it is still alive
    // when the watch is destroyed.
    std::optional<QList<ProductStockItem>> got;
    // "apple j" matches Apple Juice alone, which lets the test read the stock from a single item.
    auto watch = repository.watchProductSearch(kBusiness, "apple j", false, [&](const auto& items) { got = items; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
    ASSERT_EQ(got->size(), 1);
    EXPECT_EQ(got->front().currentStock, 5);
    // Emptied so that the first answer cannot satisfy the second wait.
    got.reset();
    // Uses the id SetUp gave this product's summary, so the row is replaced and the stock goes
    // from 5 to 1 instead of a second row being added.
    database.download("product_stock_summary", "s-p01",
                      {{"product_id", "p01"}, {"current_stock", 1.0}, {"stock_value", 10.0},
                       {"business_id", kBusiness}, {"created_by", "s"}, {"created_at", 2}});
    // Waits for the new value itself and not just for an answer, so an answer still carrying the
    // old stock does not end the wait.
    ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value() && got->size() == 1 && got->front().currentStock == 1; }));
}

// Changes a product in two ways, by a download over its id and by a direct delete, and expects the
// search to follow both. The download comes first because a local write holds later downloads
// back.
TEST_F(ProductSearchTest, ARenamedOrRemovedProductIsSearchedUnderWhatItIsNow) {
    // The same id with a new name: the old name must stop matching, and the new one must match,
    // without a second product appearing.
    database.download("products", "p04", {{"name", "Blueberry"}, {"barcode", "A-77"}, {"category_id", "cat-1"},
                                          {"unit_id", "unit-1"}, {"business_id", kBusiness}, {"created_by", "u"},
                                          {"created_at", 1}});
    EXPECT_EQ(searched("apricot", false), QStringList());
    EXPECT_EQ(searched("blueb", false), QStringList{"Blueberry"});
    database.sql("DELETE FROM products WHERE id = ?", {"p05"});
    // "pineap" was held by Pineapple alone, so nothing may be left.
    EXPECT_EQ(searched("pineap", false), QStringList());
    // The remaining apple products must still agree with the full ranking after both changes.
    EXPECT_EQ(searched("apple", false), rankedOverWholeList("apple", false));
}

// A catalogue where texts of one and two characters are held by few rows and by many (more than
// the short search reads by themselves), in names that start with them and names that do not,
// in barcodes only: Bangla, digits, punctuation, letter case.
class ProductShortSearchTest : public ::testing::Test {
protected:
    // Builds two groups: nine varied products, f0 to f8, through downloads, then 480 similar ones,
    // m000 to m479, through SQL.
    void SetUp() override {
        database.download(
            "mst_tbl_units", "unit-1",
            {{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}, {"created_by", "sys"}, {"created_at", 1}});
        auto add = [&](const QString& id, const QString& name, const QString& barcode, double stock) {
            database.download("products", id,
                              {{"name", name}, {"barcode", barcode}, {"category_id", "cat-1"}, {"unit_id", "unit-1"},
                               {"is_batch_wise", 0}, {"is_serialized", 0}, {"business_id", kBusiness},
                               {"created_by", "u"}, {"created_at", 1}});
            if (stock != 0)
                database.download("product_stock_summary", "s-" + id,
                                  {{"product_id", id}, {"current_stock", stock}, {"stock_value", stock * 10},
                                   {"business_id", kBusiness}, {"created_by", "s"}, {"created_at", 1}});
        };
        const std::vector<std::pair<QString, QString>> few = {
            {"Rice Bran", "R-1"},  {"rice flakes", "8801"}, {"7Up 250", "7-250"}, {"Salt_Pack", "S_1"},
            {"\"Quoted\" Oil", "Q\"1"}, {"Zinc", "ZN"}, {"মিনিকেট চাল", "8802"}, {"x", "X"}, {"Ab", "ab"},
        };
        // Even positions get a stock of 2 and odd ones none, so f0 Rice Bran is in stock and f1
        // rice flakes is not. Both start with "ri", which makes the stock filter visible in one
        // search.
        for (size_t i = 0; i < few.size(); ++i)
            add(QStringLiteral("f%1").arg(i), few[i].first, few[i].second, i % 2 == 0 ? 2 : 0);
        // "ri", "ce", "zq", "#" are held by more rows than the short search reads by themselves (written
        // last: a local write holds later downloads back).
        database.sql(
            "INSERT INTO products (id, name, barcode, category_id, unit_id, is_batch_wise, is_serialized, "
            "business_id, created_by, created_at) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 479) SELECT printf('m%03d', i), CASE i % 4 WHEN 0 THEN 'Mixed Rice ' || i WHEN 1 THEN "
            "'MIXED rice ' || i || '-B' WHEN 2 THEN 'Tea Rice 50% (Box) ' || i ELSE 'চাল rice মিনিকেট ' || i END, "
            "'#' || (i * 7) || 'ZQ', 'cat-1', 'unit-1', 0, 0, ?1, 'u', 1 FROM n",
            {kBusiness});
        // Gives stock to the rows whose number is not divisible by 3: m003 gets none, m004 gets 1,
        // making 320 of the 480. It selects from products, so those rows have to be there first,
        // and the 'm%' test keeps it off the f rows, which have their own summaries.
        database.sql(
            "INSERT INTO product_stock_summary (id, product_id, current_stock, stock_value, business_id, created_by, "
            "created_at) SELECT 's-' || id, id, 1, 10, business_id, 's', 1 FROM products WHERE id LIKE 'm%' AND "
            "CAST(substr(id, 2) AS INTEGER) % 3 != 0");
    }

    // The plain search: LIKE over every row, in the drop-down's ranking (the name starts with the
    // text, holds it, then only when no name holds it the barcode starts with it, holds it), by name.
    QStringList likeSearch(const QString& typed, bool onlyInStock) {
        // Trimming makes a quote followed by a space search like the quote alone.
        const QString text = typed.trimmed().toLower();
        QString pattern = text;
        // The backslash is escaped first. "50%" becomes "50\%"; were backslashes doubled
        // afterwards, that would turn into "50\\%", a literal backslash followed by a live
        // wildcard.
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        // The ids in stock come from the repository's own stock list, so this search repeats no
        // stock rule of its own.
        std::set<QString> inStock;
        const StockQuery stocked = StockRepository::productStockListQuery(kBusiness, true);
        for (const auto& row : database::engine::toResultRows(database.client->select(stocked.sql, stocked.params)))
            inStock.insert(productStockItemFromRow(row).item.id);
        // CASE takes the first condition that holds, so a product whose name and barcode both
        // match counts by its name. Rows matching neither get NULL and are dropped. Ordering by id
        // last keeps products of equal name in a fixed order.
        const auto rows = database.client->select(
            "SELECT id, name, CASE WHEN name LIKE ?1 || '%' ESCAPE '\\' THEN 0 "
            "WHEN name LIKE '%' || ?1 || '%' ESCAPE '\\' THEN 1 WHEN barcode LIKE ?1 || '%' ESCAPE '\\' THEN 2 "
            "WHEN barcode LIKE '%' || ?1 || '%' ESCAPE '\\' THEN 3 END AS tier FROM products "
            "WHERE business_id = ?2 AND tier IS NOT NULL ORDER BY tier, name, id",
            {pattern, kBusiness});
        std::vector<std::pair<int, QString>> found;
        // Filters by stock before the choice between names and barcodes below, so a name match
        // that is out of stock does not keep barcode matches away.
        for (const QVariantList& row : rows.rows)
            if (!onlyInStock || inStock.count(row.at(0).toString())) found.emplace_back(row.at(2).toInt(), row.at(1).toString());
        // Tiers 0 and 1 are name matches, 2 and 3 barcode matches; one name match is enough to
        // shut out the barcodes.
        const bool named = std::any_of(found.begin(), found.end(), [](const auto& f) { return f.first < 2; });
        QStringList names;
        // Keeps the tiers on the chosen side. For "zq" no name matches, so named is false and tier
        // 3 passes, since the barcodes end in it; for "ri" named is true and tiers 0 and 1 pass.
        // The page size is applied after this choice, so dropped rows take no places.
        for (const auto& [tier, name] : found)
            if ((tier < 2) == named && names.size() < StockRepository::kPickerPage) names << name;
        return names;
    }
    // The repository's search at the same page size that likeSearch() stops at; with different
    // sizes, full pages would never be equal.
    QStringList searched(const QString& typed, bool onlyInStock) {
        QStringList names;
        const StockQuery q = StockRepository::productSearchQuery(kBusiness, typed, onlyInStock, StockRepository::kPickerPage);
        for (const auto& row : database::engine::toResultRows(database.client->select(q.sql, q.params)))
            names << productStockItemFromRow(row).item.name;
        return names;
    }

    testing_support::TempAppDatabase database;
};

// Sets the repository's search against likeSearch() for a large set of short texts, with and
// without the stock rule.
TEST_F(ProductShortSearchTest, EveryTextOfOneOrTwoCharactersFindsWhatThePlainSearchFinds) {
    // Every part of one and two characters of the names and barcodes of each kind, in both letter
    // cases, and texts nothing holds.
    std::set<QString> texts = {"qz", "ζ", "%", "_", "\\", "\"", "\" ", "ÿ", "rice", "ice", "50%", "#1"};
    // Takes the nine f rows and one m row for each of the four name patterns (m000 to m003), plus
    // m479, the last, whose barcode is #3353ZQ (479 * 7). The other m rows differ just in their
    // numbers, so reading them too would mostly repeat the same parts.
    testing_support::addShortParts(
        texts, database.client
                   ->select("SELECT name, barcode FROM products WHERE id LIKE 'f%' OR id IN ('m000', 'm001', 'm002', "
                            "'m003', 'm479')")
                   .rows);
    // Counts the texts whose plain result fills a page, to prove that the texts held by many rows
    // were really tried.
    int many = 0;
    for (const QString& typed : texts) {
        const QStringList plain = likeSearch(typed, false);
        if (plain.size() == StockRepository::kPickerPage) ++many;
        EXPECT_EQ(searched(typed, false), plain) << "typed \"" << typed.toStdString() << "\"";
        EXPECT_EQ(searched(typed, true), likeSearch(typed, true)) << "typed \"" << typed.toStdString() << "\", in stock";
    }
    // The fixture holds full pages as well as short ones.
    EXPECT_GT(many, 20);
}

}  // namespace
