// The stock reports' queries and state objects: the stock summary over the server's summary and
// the upload queue, the brand-wise stock and re-order twins, and the item detail ledger.
#include "reports/state/brand_wise_stock_report_cubit.h"
#include "reports/state/item_details_report_cubit.h"
#include "reports/state/stock_summary_report_cubit.h"

#include "stock_report_fixture.h"
#include "stock/data/stock_repository.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace reports;
using namespace stock_report_test;
using report_test::FakeBusinessStore;
using testing_support::waitUntil;

namespace {

// Keeps a live watch and each list it has delivered, so a test can change the database and then
// check what the watch delivers next. The last list is the current one.
class StockSummaryQueryTest : public StockReportTest {
protected:
    void watch() {
        summaryWatch = queryStockSummaryReport(*reports, kBusiness, [this](const QList<StockSummaryRow>& rows) {
            lists.push_back(rows);
        });
    }
    // The quantity of the product in the last list; none when it is not listed.
    std::optional<double> quantityOf(const QString& productId) const {
        // Before the first delivery there is no list. The empty optional compares unequal to a
        // number, so waitUntil keeps polling instead of reading an empty vector.
        if (lists.empty()) return std::nullopt;
        for (const StockSummaryRow& r : lists.back())
            if (r.productId == productId) return r.quantity;
        return std::nullopt;
    }
    database::engine::WatchSubscription summaryWatch;
    std::vector<QList<StockSummaryRow>> lists;
};

}  // namespace

// Follows one sale through its two places. It is first a waiting queue row subtracted from the
// server's summary, then part of that summary. Counting it in both would give 2 instead of 6, and
// counting it in neither would give 10.
TEST_F(StockSummaryQueryTest, AWaitingSaleLowersStockAtOnceAndTheFigureStaysWhenTheServerFoldsItIn) {
    product("p-rice", "Rice", "brand-acme", 2);
    product("p-oil", "Oil", "brand-acme", std::nullopt);
    summary("s-rice", "p-rice", 10, 200);
    summary("s-oil", "p-oil", 3, 90);
    watch();
    // The first list arrives asynchronously, so the indexing below has to wait for it. Rice costs
    // 200 / 10 = 20 a piece, and its 10 puts it second, after the 3 of oil.
    ASSERT_TRUE(waitUntil([&] { return quantityOf("p-rice") == 10.0; }));
    ASSERT_EQ(lists.back().size(), 2);
    EXPECT_EQ(lists.back().front().productId, "p-oil") << "lowest quantity first";
    EXPECT_EQ(lists.back()[1], (StockSummaryRow{"p-rice", "Rice", "Piece", 10, 200, 20, 2}));

    // Sold on this device: the stock row waits in the upload queue.
    localMove("v-sale", "sale", "p-rice", 4, ms(local(2026, 3, 14, 10)));
    ASSERT_TRUE(waitUntil([&] { return quantityOf("p-rice") == 6.0; })) << "the watch re-ran on the local write";
    // A waiting move changes the quantity but carries no value. The value stays 200 until the
    // server sends a new one, and the price becomes 200 / 6, about 33.33, for that time.
    EXPECT_DOUBLE_EQ(lists.back()[1].unitPrice, 200.0 / 6) << "the synced value over the changed quantity";
    EXPECT_EQ(lists.back()[1].stockValue, 200);

    // Uploaded; the server folds the sale into its summary and sends it back.
    database.sql("DELETE FROM ps_crud");
    // The queue row has to go as well as the new summary arriving. With the sale still queued, 6
    // would be lowered by 4 once more.
    summary("s-rice", "p-rice", 6, 120);
    // Waits on the value, because the quantity was already 6 before the upload. Waiting for the
    // quantity would succeed at once on an old list.
    ASSERT_TRUE(waitUntil([&] { return !lists.empty() && lists.back()[1].stockValue == 120; }));
    EXPECT_EQ(quantityOf("p-rice"), 6.0) << "counted once: by the summary now, no longer by the queue";
    EXPECT_EQ(lists.back()[1].unitPrice, 20);
}

TEST_F(StockSummaryQueryTest, OnlyProductsWithStockAboveZeroOfTheBusinessAreListed) {
    product("p-rice", "Rice", "brand-acme", 0);
    product("p-salt", "Salt", "brand-acme", 5);
    // This product gets no summary row. Only the waiting purchase below can bring it into the
    // list.
    product("p-none", "None", "brand-acme", 5);
    QJsonObject other{{"name", "Elsewhere"}, {"unit_id", "unit-1"}, {"business_id", "b-other"},
                      {"created_by", "u-1"}, {"created_at", 1}};
    // Has a summary row of 9, well above zero, so the business filter is the only thing that can
    // keep it out.
    database.download("products", "p-other", other);
    summary("s-rice", "p-rice", 2, 40);
    summary("s-salt", "p-salt", 1, 10);
    summary("s-other", "p-other", 9, 10);
    // 1 in the summary less 1 waiting gives 0, and the list takes only quantities above 0.
    localMove("v-sale", "sale", "p-salt", 1, 5);
    localMove("v-buy", "purchase", "p-none", 3, 5);
    const QList<StockSummaryRow> rows =
        firstList<StockSummaryRow>([&](auto deliver) { return queryStockSummaryReport(*reports, kBusiness, deliver); });
    ASSERT_EQ(rows.size(), 2) << "salt sold to 0 leaves; the other business's product is not read";
    EXPECT_EQ(rows[0], (StockSummaryRow{"p-rice", "Rice", "Piece", 2, 40, 20, 0}));
    EXPECT_EQ(rows[1].productId, "p-none") << "waiting rows only: stock 3, value 0";
    EXPECT_EQ(rows[1].quantity, 3);
    // The waiting purchase adds quantity without value, so the price is 0 / 3 = 0.
    EXPECT_EQ(rows[1].unitPrice, 0);
    EXPECT_FALSE(isLowStockRow(rows[0])) << "above a minimum of 0";
    EXPECT_TRUE(isLowStockRow(rows[1])) << "3 is at or below 5";
    // A comparison with NaN is false, so a quantity that is not a number must not be marked as
    // low.
    EXPECT_FALSE(isLowStockRow({.quantity = std::numeric_limits<double>::quiet_NaN(), .minStockLevel = 5}));
}

namespace {

// The stock summary as it was read before the server's summary was kept per product: every
// summary row of the business grouped by product, then grouped again with what waits.
QString formerStockSummarySql() {
    // UNION ALL puts synced and waiting stock in separate columns before the second grouping, so a
    // product found in only one of them still gets a row. Synced 10 with a delta of -4 gives 6.
    // The CAST forces real division, since SQLite would cut 200 / 6 to 33 for integers. The inner
    // join drops stock whose product is gone, and the left join keeps a product without a unit.
    return QStringLiteral("WITH ") + stock::pendingStockDeltaSql() +
           QStringLiteral(
               ", stock_base AS (SELECT product_id, SUM(COALESCE(current_stock, 0)) AS synced_stock, "
               "SUM(COALESCE(stock_value, 0)) AS current_stock_value FROM product_stock_summary "
               "WHERE business_id = ?1 GROUP BY product_id), "
               "stock_calc AS (SELECT product_id, SUM(synced) + SUM(delta) AS current_stock, "
               "SUM(value) AS current_stock_value FROM ("
               "SELECT product_id, synced_stock AS synced, 0 AS delta, current_stock_value AS value FROM stock_base "
               "UNION ALL SELECT product_id, 0, delta_qty, 0 FROM pending_delta) GROUP BY product_id) "
               "SELECT p.id AS product_id, p.name AS product_name, u.name AS unit_name, "
               "COALESCE(sc.current_stock, 0) AS quantity, COALESCE(sc.current_stock_value, 0) AS stock_value, "
               "CASE WHEN COALESCE(sc.current_stock, 0) = 0 THEN 0 "
               "ELSE CAST(COALESCE(sc.current_stock_value, 0) AS REAL) / sc.current_stock END AS unit_price, "
               "COALESCE(p.min_stock_level, 0) AS min_stock_level "
               "FROM products p INNER JOIN stock_calc sc ON sc.product_id = p.id "
               "LEFT JOIN mst_tbl_units u ON u.id = p.unit_id "
               "WHERE COALESCE(sc.current_stock, 0) > 0 AND p.business_id = ?1 "
               "ORDER BY quantity ASC, p.name ASC");
}

// Each row as text, its numbers to the last digit (an integer and a real of one value alike).
QStringList rowTexts(const std::vector<QVariantList>& rows) {
    // The rows keep their order, so comparing two of these lists checks the sorting and the column
    // order as well as the values.
    QStringList texts;
    for (const QVariantList& row : rows) {
        QStringList cells;
        for (const QVariant& v : row) {
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                                v.typeId() == QMetaType::Int;
            cells << (number ? QString::number(v.toDouble(), 'g', 17) : v.toString());
        }
        texts << cells.join(QLatin1Char('|'));
    }
    return texts;
}

class StockSummaryBothWaysTest : public StockReportTest {
protected:
    // Takes the business as a parameter so that a test can give a product of this business a
    // summary row belonging to another one.
    void downloadSummary(const QString& id, const QString& productId, double stock, double value,
                         const QString& business = kBusiness) {
        database.download("product_stock_summary", id,
                          {{"product_id", productId}, {"current_stock", stock}, {"stock_value", value},
                           {"last_updated_at", 99}, {"business_id", business}, {"created_by", "s"},
                           {"created_at", 1}});
    }
    // Runs both queries on the same database at the same moment, so a difference can only come
    // from how they calculate. The text names the step that led to the failure.
    void expectBothWaysAlike(const char* after) {
        const ReportQuery kept = stockSummaryReportQuery(kBusiness);
        const QStringList now = rowTexts(database.db->getAll(kept.sql, kept.params).rows);
        const QStringList former = rowTexts(database.db->getAll(formerStockSummarySql(), {kBusiness}).rows);
        EXPECT_EQ(now, former) << after;
        // Two empty results would also be equal, so an empty list has to fail separately.
        EXPECT_FALSE(now.isEmpty()) << after;
    }
};

}  // namespace

// Each block changes the tables in another way and then compares the kept stock with a sum made
// from scratch. The steps build on each other, so an error left behind by one step can also show
// in a later comparison.
TEST_F(StockSummaryBothWaysTest, TheKeptStockEqualsTheSummaryRowsSummedAfterDownloadsLocalMovesAndUploads) {
    riceAndOil();
    product("p-salt", "Salt", "brand-zen", std::nullopt);
    product("p-sugar", "Sugar", "brand-zen", 3);
    product("p-flour", "Flour", "brand-zen", 0);
    product("p-tea", "Tea", "brand-zen", 2);
    database.download("products", "p-other",
                      {{"name", "Elsewhere"}, {"unit_id", "unit-1"}, {"business_id", "b-other"},
                       {"created_by", "u-1"}, {"created_at", 1}});
    // Two summary rows of one product, a fraction, a zero, a negative, another business's row of
    // this business's product and another business's product.
    downloadSummary("s-rice-1", "p-rice", 10, 200);
    // Rice now has 10 + 2.5 = 12.5 pieces worth 200 + 61.25 = 261.25. These fractions are exact in
    // binary, so the order in which they are added cannot change the last digit.
    downloadSummary("s-rice-2", "p-rice", 2.5, 61.25);
    // Counting this row would lift rice from 12.5 to 52.5. The business of the summary row matters
    // here, not only that of the product.
    downloadSummary("s-rice-x", "p-rice", 40, 800, "b-other");
    downloadSummary("s-oil", "p-oil", 3, 90);
    downloadSummary("s-salt", "p-salt", 0.75, 7.5);
    // Sugar at 0 and flour at -2 are not listed yet. The waiting moves below give them a chance to
    // cross zero.
    downloadSummary("s-sugar", "p-sugar", 0, 0);
    downloadSummary("s-flour", "p-flour", -2, -20);
    downloadSummary("s-other", "p-other", 9, 10, "b-other");
    expectBothWaysAlike("downloads");

    // Written on this device: waiting in the upload queue, of products with and without a summary.
    localMove("v-sale", "sale", "p-rice", 4, 5);
    localMove("v-damage", "product_damage", "p-oil", 3, 5);
    localMove("v-return", "sale_return", "p-sugar", 1.5, 5);
    // -2 from the summary plus 5 waiting gives 3, so a product that was hidden now enters the
    // list.
    localMove("v-buy", "purchase", "p-flour", 5, 5);
    // Tea has no summary row at all, so its stock comes from the queue alone.
    localMove("v-open", "product_opening_entry", "p-tea", 6, 5);
    localMove("v-back", "purchase_return", "p-salt", 0.25, 5);
    expectBothWaysAlike("local moves waiting");

    // Changes a line that was already counted. A kept level has to give back the old 4 before it
    // takes 2.5, and for the deleted line below it has to give back the whole quantity.
    database.sql("UPDATE transaction_detail SET quantity = 2.5 WHERE id = 'v-sale-l'");
    database.sql("DELETE FROM transaction_detail WHERE id = 'v-damage-l'");
    expectBothWaysAlike("a waiting row edited and another deleted");

    // Summary rows written here while moves wait: edited, moved to another product, deleted.
    database.sql("UPDATE product_stock_summary SET current_stock = 3.5, stock_value = 70 WHERE id = 's-rice-2'");
    // One update changes two products: oil loses the 3 pieces worth 90 and salt gains them.
    // Adjusting only the new product would count them twice.
    database.sql("UPDATE product_stock_summary SET product_id = 'p-salt' WHERE id = 's-oil'");
    // This was the only summary row of flour. The waiting purchase of 5 must survive its removal.
    database.sql("DELETE FROM product_stock_summary WHERE id = 's-flour'");
    // The name and the minimum are product columns shown in the report, so both reads must pick up
    // the change although no stock moved.
    database.sql("UPDATE products SET min_stock_level = 50, name = 'Aromatic Rice' WHERE id = 'p-rice'");
    expectBothWaysAlike("summary rows edited, moved and deleted; a product renamed");

    // Uploaded: the queue is empty and only the summary counts; then the server's new figures.
    database.sql("DELETE FROM ps_crud");
    expectBothWaysAlike("the queue uploaded");
    downloadSummary("s-rice-1", "p-rice", 6, 120);
    downloadSummary("s-tea", "p-tea", 6, 30);
    // The row moves to tea but still belongs to the other business, so tea must stay at 6 and not
    // become 7.
    downloadSummary("s-rice-x", "p-tea", 1, 5, "b-other");
    // The summary rows of salt stay behind. Stock without a product must not produce a row.
    database.sql("DELETE FROM products WHERE id = 'p-salt'");
    expectBothWaysAlike("the server's summary downloaded again; a product deleted");
}

// Checks how SQLite runs the query, not what it returns. A query that went back to summing the
// summary could give the same rows and still be caught here.
TEST_F(StockSummaryBothWaysTest, TheStockSummaryReadsTheKeptLevelsWithoutGroupingTheServersSummary) {
    const ReportQuery q = stockSummaryReportQuery(kBusiness);
    QStringList steps;
    // The last column of EXPLAIN QUERY PLAN holds the readable description of a step.
    for (const QVariantList& row : database.db->getAll("EXPLAIN QUERY PLAN " + q.sql, q.params).rows)
        steps << row.back().toString();
    const QString plan = steps.join(QStringLiteral(" / "));
    EXPECT_FALSE(plan.contains(QStringLiteral("product_stock_summary"))) << qPrintable(plan);
    EXPECT_FALSE(plan.contains(QStringLiteral("GROUP BY"))) << qPrintable(plan);
    // SEARCH means a lookup by key, where SCAN would walk through the table. The alias l is part
    // of the expected text, so renaming it in the query makes this line fail.
    EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH l USING PRIMARY KEY"))) << qPrintable(plan);
}

TEST(StockSummaryRowTest, ItsJsonKeysFollowTheFieldOrderWithRealNumbers) {
    // The whole text is compared, so the order and spelling of the keys count, as do 2.0 instead
    // of 2 and the Bengali name written unescaped.
    const auto json = stockSummaryRowToJson({"p-1", "চাল", "kg", 2, 50, 25, 1});
    EXPECT_EQ(json.dump(), R"({"id":"p-1","productName":"চাল","unitName":"kg","quantity":2.0,"stockValue":50.0,)"
                           R"("unitPrice":25.0,"minStockLevel":1.0})");
}

// ---- the stock summary's state object ----

namespace {

class StockSummaryCubitTest : public StockReportTest {
protected:
    // Sets up three listed products with quantities 10, 4 and 7 and values 500, 80 and 70. Their
    // values add up to the 650 checked below.
    void SetUp() override {
        StockReportTest::SetUp();
        riceAndOil();
        product("p-sugar", "Sugar", "brand-acme", 0);
        summary("s-rice", "p-rice", 10, 500);
        summary("s-oil", "p-oil", 4, 80);
        summary("s-sugar", "p-sugar", 7, 70);
    }
    FakeBusinessStore store;
};

}  // namespace

TEST_F(StockSummaryCubitTest, SearchesTheRowsByNameInAnyCaseAndKeepsTheMatchesOfANewList) {
    StockSummaryReportCubit cubit(ReportSources{*reports, store, kBusiness});
    EXPECT_EQ(cubit.state().status, StockSummaryReportStatus::loading);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 3; }));
    EXPECT_EQ(cubit.state().status, StockSummaryReportStatus::initial);
    // The business details arrive separately from the rows, so they need a wait of their own.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().business.businessName == "Karim Store"; }));

    // Upper case on purpose: it must find "Rice", and it occurs in neither "Oil" nor "Sugar".
    cubit.searchStockSummaryReport("RI");
    EXPECT_TRUE(cubit.state().isSearching);
    ASSERT_EQ(cubit.state().filteredRows.size(), 1);
    EXPECT_EQ(cubit.state().filteredRows[0].productId, "p-rice");
    EXPECT_EQ(stockSummaryTotals(cubit.state().shownRows()), (StockSummaryTotals{1, 1, 500}))
        << "the tiles count the matches; 10 is at or below 20";
    // The search fills filteredRows and leaves rows alone, so the totals of the full list stay at
    // 3 products and 650.
    EXPECT_EQ(stockSummaryTotals(cubit.state().rows), (StockSummaryTotals{3, 1, 650}));

    // Rice sold out on this device: a new list, and the match goes with it.
    localMove("v-sale", "sale", "p-rice", 10, 5);
    // The search text is still set when the new list arrives, so the matches have to be worked out
    // again from the new rows. Keeping the old ones would still show rice.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 2; }));
    EXPECT_TRUE(cubit.state().filteredRows.isEmpty()) << "a sold-out product no longer matches";
    EXPECT_EQ(cubit.state().status, StockSummaryReportStatus::initial) << "searching never changes the status";

    // An empty text ends the search. That differs from a search without matches, which shows no
    // rows, while here shownRows goes back to the full list.
    cubit.searchStockSummaryReport("");
    EXPECT_FALSE(cubit.state().isSearching);
    EXPECT_TRUE(cubit.state().searchText.isEmpty());
    EXPECT_EQ(cubit.state().shownRows().size(), 2) << "every row again";
}

TEST_F(StockSummaryCubitTest, AnExportShowsItsProgressThenEndsWithNoProgressAndTheRowsShown) {
    StockSummaryReportCubit cubit(ReportSources{*reports, store, kBusiness});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 3; }));
    // Searches before subscribing, so this change of state is not among those counted below. It
    // also makes the shown rows differ from the full list, which lets the export prove which one
    // it takes.
    cubit.searchStockSummaryReport("oil");
    std::vector<StockSummaryReportState> seen;
    core::Subscription watch = cubit.subscribe([&](const StockSummaryReportState& s) { seen.push_back(s); });
    QList<StockSummaryRow> exported;
    // The exporter below only stores its callbacks. The test then plays the exporter and decides
    // when progress arrives and when the work ends.
    std::function<void(PdfPageCursor)> progress;
    std::function<void()> finished;
    cubit.exportStockSummaryReport([&](const QList<StockSummaryRow>& rows, auto p, auto f) {
        exported = rows;
        progress = p;
        finished = f;
    });
    EXPECT_EQ(exported.size(), 3) << "every row, not the matches";
    EXPECT_EQ(cubit.state().status, StockSummaryReportStatus::loading);
    EXPECT_TRUE(cubit.isExporting());
    progress({30, 100});
    EXPECT_EQ(cubit.state().pdfProgress, (PdfPageCursor{30, 100}));
    progress({100, 100});
    finished();
    EXPECT_EQ(cubit.state().status, StockSummaryReportStatus::initial);
    EXPECT_EQ(cubit.state().pdfProgress, PdfPageCursor{});
    EXPECT_FALSE(cubit.isExporting());
    // One state for the start, two for the progress values and one for the end. The subscription
    // does not deliver the current state first, otherwise 30 would not be at index 1.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].pdfProgress.done, 30);
    EXPECT_EQ(seen[2].pdfProgress.done, 100);
    // Without this rule the state would be left at 50 of 100, with no later call to clear it.
    progress({50, 100});
    EXPECT_EQ(cubit.state().pdfProgress, PdfPageCursor{}) << "a late progress value after the end is dropped";
}

// ---- brand-wise stock and re-order ----

namespace {

// One product with its moves and what both reports should say about it. An empty stock means the
// brand report does not list the product at all, which differs from a stock of 0.
struct BrandCase {
    const char* name;
    // Empty and 0 are different cases: a negative stock is due for re-order with a minimum of 0
    // but not without a minimum.
    std::optional<double> minLevel;
    std::vector<std::pair<const char*, double>> moves;  // type and quantity, all long ago
    std::optional<double> stock;                        // listed in the brand report with this stock
    bool inReorder;
    // The expected result of isAtOrBelowMinimum. It is separate from inReorder because the two
    // disagree in some cases.
    bool red;
};

class BrandStockQueryTest : public StockReportTest {
protected:
    // Runs the same watch for both reports, with lowOnly choosing the re-order list, and returns
    // its first delivery.
    QList<StockListItem> rowsOf(bool lowOnly, const QString& brand = QStringLiteral("brand-acme")) {
        const qint64 window = lastThirtyDaysStart(uikit::nowDateTime());
        return firstList<StockListItem>([&](auto deliver) {
            return watchBrandStockReportRows(*reports, brand, lowOnly, window, kBusiness, deliver);
        });
    }
    // The pointer refers to an element of the given list, so that list has to outlive it. It is
    // null when no row has the name.
    static const StockListItem* find(const QList<StockListItem>& rows, const QString& name) {
        return report_test::rowWhere(rows, &StockListItem::productName, name);
    }
};

}  // namespace

TEST_F(BrandStockQueryTest, CurrentStockCountsEveryStockRowAndTheReorderTwinKeepsTheLowOnes) {
    // The cases fit this rule: a product is re-ordered when its stock is below its minimum or
    // exactly 0. So 5 of 5 is red but not re-ordered, and 0 is re-ordered even without a minimum.
    // At -2 without a minimum there is nothing to be below, so it is left out, yet it is red
    // because the marking takes a missing minimum as 0.
    const std::vector<BrandCase> cases{
        {"never moved", 5, {}, std::nullopt, false, false},
        {"plenty", 5, {{"purchase", 20}, {"sale", 4}}, 16, false, false},
        {"at its minimum", 5, {{"product_opening_entry", 7}, {"product_damage", 2}}, 5, false, true},
        {"below its minimum", 5, {{"purchase", 9}, {"purchase_return", 6}}, 3, true, true},
        {"zero, minimum 0", 0, {{"purchase", 2}, {"sale", 3}, {"sale_return", 1}}, 0, true, true},
        {"zero, no minimum", std::nullopt, {{"purchase", 2}, {"sale", 2}}, 0, true, true},
        {"negative, minimum 0", 0, {{"sale", 2}}, -2, true, true},
        {"negative, no minimum", std::nullopt, {{"sale", 2}}, -2, false, true},
        {"only sales", 4, {{"sale", 3}}, -3, true, true},
    };
    // Lies far outside the thirty-day window, so these moves count for the stock but leave the
    // sales column at 0.
    const qint64 longAgo = ms(local(2025, 1, 1));
    int n = 0;
    for (const BrandCase& c : cases) {
        // The position makes the product id, and the voucher ids build on it, as in p-1-v0 and
        // p-1-v1. No two cases share a voucher.
        const QString id = QStringLiteral("p-%1").arg(n++);
        product(id, QString::fromLatin1(c.name), "brand-acme", c.minLevel);
        int m = 0;
        for (const auto& [key, qty] : c.moves)
            serverMove(QStringLiteral("%1-v%2").arg(id).arg(m++), QString::fromLatin1(key), id, qty, longAgo);
    }
    product("p-zen", "Other brand", "brand-zen", 5);
    serverMove("zen-v", "sale", "p-zen", 1, longAgo);

    const QList<StockListItem> all = rowsOf(false);
    const QList<StockListItem> low = rowsOf(true);
    for (const BrandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StockListItem* listed = find(all, QString::fromLatin1(c.name));
        // Stops here on a mismatch, since the checks below rely on the row and the expected stock
        // being either both there or both absent.
        ASSERT_EQ(listed != nullptr, c.stock.has_value());
        if (listed) {
            EXPECT_EQ(listed->currentStock, *c.stock);
            EXPECT_EQ(isAtOrBelowMinimum(*listed), c.red);
            EXPECT_EQ(listed->categoryName, std::optional<QString>("Grocery"));
            EXPECT_EQ(listed->unitName, "Piece");
            EXPECT_EQ(listed->totalSalesQty, 0) << "every move lies outside the last 30 days";
        }
        EXPECT_EQ(find(low, QString::fromLatin1(c.name)) != nullptr, c.inReorder);
    }
    EXPECT_FALSE(find(all, "Other brand"));
    // Equal neighbours are allowed, because two cases end at 0 and two at -2.
    for (int i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].currentStock, all[i].currentStock) << "lowest first";
}

// The window start goes back thirty calendar days, 14 in March and 16 in February, and then to
// midnight in UTC, not in local time.
TEST_F(BrandStockQueryTest, TheSalesColumnCountsSalesLessReturnsFromUtcMidnightThirtyDaysAgo) {
    // Now is 2026-03-14 15:30 in Dhaka (09:30 UTC): the window opens at 2026-02-12 00:00 UTC,
    // 06:00 in Dhaka.
    EXPECT_EQ(lastThirtyDaysStart(uikit::nowDateTime()),
              QDateTime(QDate(2026, 2, 12), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    product("p-tea", "Tea", "brand-acme", 1);
    serverMove("v-open", "product_opening_entry", "p-tea", 100, ms(local(2025, 12, 1)));
    // 05:59 in Dhaka is 23:59 UTC on 11 February, one minute before the window. The 7 counts for
    // the stock but not for the sales.
    serverMove("v-before", "sale", "p-tea", 7, ms(local(2026, 2, 12, 5, 59)));
    // Exactly the first instant of the window, which belongs to it.
    serverMove("v-edge", "sale", "p-tea", 5, ms(local(2026, 2, 12, 6, 0)));
    // Dated after the current time and still counted, so the window has a start but no end.
    serverMove("v-later", "sale", "p-tea", 3, ms(local(2026, 3, 20)));
    serverMove("v-back", "sale_return", "p-tea", 2, ms(local(2026, 3, 1)));
    serverMove("v-buy", "purchase", "p-tea", 50, ms(local(2026, 3, 1)));
    const QList<StockListItem> rows = rowsOf(false);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].totalSalesQty, 6) << "5 at the window's opening + 3 dated later - 2 returned";
    EXPECT_EQ(rows[0].currentStock, 100 - 7 - 5 - 3 + 2 + 50);
    EXPECT_EQ(realNumberText(10), "10.0");
    EXPECT_EQ(realNumberText(2.5), "2.5");
    EXPECT_EQ(realNumberText(-3), "-3.0");
    // Writes as many digits as are needed to read the same double back, and at least one decimal,
    // so 10 becomes "10.0".
    EXPECT_EQ(realNumberText(0.1 + 0.2), "0.30000000000000004");
}

namespace {

// Runs the same tests for the stock and the re-order state objects, which must behave alike when
// loading brands.
template <typename Cubit>
class BrandStockCubitTest : public BrandStockQueryTest {
protected:
    FakeBusinessStore store;
    // Dereferences database.client while the fixture is being constructed, before SetUp runs, so
    // the client must exist by then.
    catalogue::ProductBrandRepository brands{*database.client};
};
using BrandCubits = ::testing::Types<BrandWiseStockReportCubit, ReorderReportCubit>;
TYPED_TEST_SUITE(BrandStockCubitTest, BrandCubits);

}  // namespace

TYPED_TEST(BrandStockCubitTest, TheFirstBrandLoadsAndEachLoadAnswersOnce) {
    // The sale below leaves -1 against a minimum of 5, so tea appears in both reports and the same
    // expectations can serve both types. Zen Tea with -2 does the same. In a typed test the
    // fixture is a dependent base, hence the this-> before its members.
    this->product("p-tea", "Tea", "brand-acme", 5);
    this->serverMove("v-sale", "sale", "p-tea", 1, 10);
    this->product("p-zen", "Zen Tea", "brand-zen", 5);
    this->serverMove("v-zen", "sale", "p-zen", 2, 10);
    TypeParam cubit(ReportSources{*this->reports, this->store, kBusiness}, this->brands);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == decltype(cubit.state().status)::success; }));
    ASSERT_EQ(cubit.state().brands.size(), 2);
    EXPECT_EQ(cubit.state().selectedBrand.name, "Acme") << "the first brand by name";
    ASSERT_EQ(cubit.state().rows.size(), 1);
    EXPECT_EQ(cubit.state().rows[0].currentStock, -1);

    // No table is declared: a new stock row changes nothing until a brand is chosen again.
    this->database.download("transaction_detail", "l-more",
                            {{"transaction_id", "v-sale"}, {"product_id", "p-tea"}, {"quantity", 4.0},
                             {"business_id", kBusiness}, {"created_by", "u-1"}, {"created_at", 10}});
    // Lets the event loop run, so that a watch that did react to the new row would have time to
    // deliver it. Checking at once would prove nothing.
    QTest::qWait(150);
    EXPECT_EQ(cubit.state().rows[0].currentStock, -1);

    cubit.loadBrand(cubit.state().brands[1]);
    // The status and the chosen brand change within the call itself, before any rows arrive. That
    // makes the wait for success below a wait for this load, not the previous one.
    EXPECT_EQ(cubit.state().status, decltype(cubit.state().status)::loading);
    EXPECT_EQ(cubit.state().selectedBrand.name, "Zen");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == decltype(cubit.state().status)::success; }));
    ASSERT_EQ(cubit.state().rows.size(), 1);
    EXPECT_EQ(cubit.state().rows[0].productName, "Zen Tea");
    cubit.loadBrand(cubit.state().brands[0]);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == decltype(cubit.state().status)::success; }));
    // The sale of 1 and the added line of 4 give -5.
    EXPECT_EQ(cubit.state().rows[0].currentStock, -5) << "a new load reads the new row";
}

TYPED_TEST(BrandStockCubitTest, NoBrandGivesSuccessWithNoRows) {
    // Has to happen before the state object is created, because it starts loading the first brand
    // by itself. With no brand to load, it must still leave the loading state.
    this->database.sql("DELETE FROM product_brands");
    TypeParam cubit(ReportSources{*this->reports, this->store, kBusiness}, this->brands);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == decltype(cubit.state().status)::success; }));
    EXPECT_TRUE(cubit.state().brands.isEmpty());
    EXPECT_TRUE(cubit.state().rows.isEmpty());
    EXPECT_TRUE(cubit.state().selectedBrand.id.isEmpty());
}

// ---- item detail ----

namespace {

class ItemDetailsQueryTest : public StockReportTest {
protected:
    void SetUp() override {
        StockReportTest::SetUp();
        product("p-rice", "Rice", "brand-acme", 0);
    }
    QList<ItemDetailsReportRow> ledger(const QDateTime& from, const QDateTime& to, const QString& id = "p-rice") {
        return firstList<ItemDetailsReportRow>([&](auto deliver) {
            return watchItemDetailsReportRows(*reports, ms(from), ms(to), id, deliver);
        });
    }
    // The four parts of a ledger row that the tests check. The defaulted comparison is exact,
    // which works here because the quantities are small whole numbers.
    struct Shown {
        qint64 date;
        ItemMovementType type;
        double quantity;
        double closing;
        bool operator==(const Shown&) const = default;
    };
    static std::vector<Shown> shown(const QList<ItemDetailsReportRow>& rows) {
        std::vector<Shown> out;
        for (const ItemDetailsReportRow& r : rows)
            out.push_back({r.transactionDate, itemMovementType(r), itemMovementQuantity(r), r.runningBalance});
        return out;
    }
};

}  // namespace

// The first seven moves fall before the period and shrink to a single opening row. The later ones
// are listed with the balance after them.
TEST_F(ItemDetailsQueryTest, TheOpeningRowIsTheHistoryBeforeThePeriodAndEqualTimesShareOneBalance) {
    const qint64 jan = ms(local(2026, 1, 5, 9));
    serverMove("v-open", "product_opening_entry", "p-rice", 10, jan);
    serverMove("v-buy", "purchase", "p-rice", 8, jan + 1);
    serverMove("v-sale-1", "sale", "p-rice", 2, jan + 2);
    serverMove("v-sale-2", "sale", "p-rice", 2, jan + 3);  // equal lines of two vouchers both count
    serverMove("v-pr", "purchase_return", "p-rice", 1, jan + 4);
    serverMove("v-sr", "sale_return", "p-rice", 1, jan + 5);
    serverMove("v-dmg", "product_damage", "p-rice", 2, jan + 6);  // before: 10+8-2-2-1+1-2 = 12
    const qint64 noon = ms(local(2026, 3, 10, 12));
    serverMove("v-sell", "sale", "p-rice", 5, noon);
    serverMove("v-buy-2", "purchase", "p-rice", 3, noon);  // the same instant as the sale
    serverMove("v-dmg-2", "product_damage", "p-rice", 1, ms(local(2026, 3, 11)));
    // If a move after the period were counted, the last balance would be 59 instead of 9.
    serverMove("v-late", "purchase", "p-rice", 50, ms(local(2026, 3, 20)));  // after the period

    const std::vector<Shown> rows = shown(ledger(local(2026, 3, 1), local(2026, 3, 14, 23, 59, 59, 999)));
    ASSERT_EQ(rows.size(), 4u);
    // The opening row stands for many moves, so it has no date of its own and carries 0. Its
    // quantity and its balance are both the 12 left from the history.
    EXPECT_EQ(rows[0], (Shown{0, ItemMovementType::openingEntry, 12, 12})) << "the history before the period";
    // Sale of 5 and purchase of 3 at noon share one closing quantity: 12 - 5 + 3.
    EXPECT_EQ(rows[1].closing, 10);
    EXPECT_EQ(rows[2].closing, 10);
    EXPECT_EQ(rows[1].date, noon);
    std::vector<std::pair<ItemMovementType, double>> atNoon{{rows[1].type, rows[1].quantity},
                                                            {rows[2].type, rows[2].quantity}};
    // The order of two moves at the same instant is not fixed, so both are sorted before
    // comparing. The expected list follows the order of the enum values, with sales before
    // purchase.
    std::sort(atNoon.begin(), atNoon.end());
    EXPECT_EQ(atNoon, (std::vector<std::pair<ItemMovementType, double>>{{ItemMovementType::sales, 5},
                                                                         {ItemMovementType::purchase, 3}}));
    EXPECT_EQ(rows[3], (Shown{ms(local(2026, 3, 11)), ItemMovementType::damage, 1, 9}));
}

TEST_F(ItemDetailsQueryTest, WithoutHistoryBeforeThePeriodThereIsNoOpeningRow) {
    // A real opening entry inside the period keeps its own date. The row made from history has the
    // same type but the date 0.
    serverMove("v-open", "product_opening_entry", "p-rice", 12, ms(local(2026, 3, 2)));
    serverMove("v-sell", "sale", "p-rice", 5, ms(local(2026, 3, 3)));
    EXPECT_EQ(shown(ledger(local(2026, 3, 1), local(2026, 3, 14))),
              (std::vector<Shown>{{ms(local(2026, 3, 2)), ItemMovementType::openingEntry, 12, 12},
                                  {ms(local(2026, 3, 3)), ItemMovementType::sales, 5, 7}}));
    EXPECT_EQ(shown(ledger(local(2026, 3, 4), local(2026, 3, 14))),
              (std::vector<Shown>{{0, ItemMovementType::openingEntry, 7, 7}}))
        << "history alone: the opening row, its quantity the closing one";
    // With no moves at all the ledger is empty, not a single opening row of 0.
    EXPECT_TRUE(ledger(local(2026, 3, 1), local(2026, 3, 14), "p-unknown").isEmpty());
    // Two equal lines of one voucher are one row that counts both.
    serverMove("v-two", "sale", "p-rice", 2, ms(local(2026, 3, 5)), "v-two-a");
    serverLine("v-two-b", "v-two", "p-rice", 2, ms(local(2026, 3, 5)));
    // The period begins at the very time of the sale. The start is included, so the sale is a row
    // of its own and the opening stays at 7, and 7 - (2 + 2) leaves 3.
    const std::vector<Shown> rows = shown(ledger(local(2026, 3, 5), local(2026, 3, 5, 23, 59)));
    EXPECT_EQ(rows, (std::vector<Shown>{{0, ItemMovementType::openingEntry, 7, 7},
                                        {ms(local(2026, 3, 5)), ItemMovementType::sales, 4, 3}}));
}

TEST_F(ItemDetailsQueryTest, TheStateObjectLoadsTheNewestProductAndKeepsItForANewPeriod) {
    product("p-new", "Newest Tea", "brand-acme", 0, 50);
    // Bought on the current day, so the period the state object starts with must include today.
    // With no earlier history there is no opening row, just this one with a balance of 6.
    serverMove("v-tea", "purchase", "p-new", 6, ms(local(2026, 3, 14, 9)));
    FakeBusinessStore store;
    ItemDetailsReportCubit cubit(ReportSources{*reports, store, kBusiness});
    EXPECT_EQ(cubit.state().status, ItemDetailsReportStatus::loading);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == ItemDetailsReportStatus::initial; }));
    EXPECT_EQ(cubit.state().selectedProduct.name, "Newest Tea");
    EXPECT_EQ(cubit.state().products.size(), 2);
    ASSERT_EQ(cubit.state().rows.size(), 1);
    EXPECT_EQ(cubit.state().rows[0].runningBalance, 6);

    // The period ends before the purchase and nothing came earlier, so there are neither moves nor
    // an opening row. The product stays selected although it has nothing to show.
    cubit.loadItemDetailsReport(customReportPeriod({local(2026, 3, 1), local(2026, 3, 2)}), cubit.state().selectedProduct);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == ItemDetailsReportStatus::initial; }));
    EXPECT_TRUE(cubit.state().rows.isEmpty());
    EXPECT_EQ(cubit.state().selectedProduct.id, "p-new");

    cubit.searchProducts("ric");
    // The search text appears in the state together with its result, so waiting for the text is
    // enough before reading the products.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().productSearch == "ric"; }));
    ASSERT_EQ(cubit.state().products.size(), 1);
    EXPECT_EQ(cubit.state().products[0].id, "p-rice");
    cubit.searchProducts("100%");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().productSearch == "100%"; }));
    EXPECT_TRUE(cubit.state().products.isEmpty()) << "a typed % is a letter, not a wildcard";
}

// Uses the base fixture directly, because the item detail fixture adds a product in its SetUp.
// With no product to select no ledger is requested, so the status has to leave loading without
// one.
TEST_F(StockReportTest, TheItemDetailStateObjectOfABusinessWithoutProductsShowsNothingInsteadOfWaiting) {
    FakeBusinessStore store;
    ItemDetailsReportCubit cubit(ReportSources{*reports, store, kBusiness});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == ItemDetailsReportStatus::initial; }));
    EXPECT_TRUE(cubit.state().products.isEmpty());
    EXPECT_TRUE(cubit.state().rows.isEmpty());
    EXPECT_TRUE(cubit.state().selectedProduct.id.isEmpty()) << "no load started";
}
