/*
 * The tests here drive the stock list's cubit over a real database in the fixture: products and
 * summaries are stored first, then the list is opened and the tests wait for it to answer. The
 * state carries only the count and the search, while the rows are read separately, so most checks
 * compare the two. Filters answer later, on a turn of the event loop, and the state's generation
 * tells when a new list has replaced the old one. The later tests hold the database workers busy
 * to fix the order in which searches and their answers meet.
 */
#include "stock/state/stock_list_cubit.h"

#include "stock_state_fixture.h"
#include "testing/busy_workers.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace stock;
using stock_testing::kBusiness;
using testing_support::waitUntil;

namespace {

// Products and summaries a test needs at the start must be stored before open(), which waits for
// the first answer. The cubit works on the repositories below, so a test keeps it no longer than
// the fixture.
class StockListTest : public ::testing::Test {
protected:
    // Category and brand stay as productData gives them; the search for "cat-1" further down
    // relies on that.
    void product(const QString& id, const QString& name, double minimum, const QString& barcode) {
        QJsonObject data = stock_testing::StockStateDatabase::productData(name, kBusiness);
        data.insert("min_stock_level", minimum);
        data.insert("barcode", barcode);
        data.insert("sale_price", 30.0);
        fixture.database.download("products", id, data);
    }
    // The row id comes from the product, so one product has one summary. The opened and bought
    // amounts decide whether a product can count as low at all. Passing nullopt leaves the update
    // time out of the row, which the list then gives as no value.
    void summary(const QString& productId, double stock, double opened, double bought,
                 std::optional<qint64> lastUpdate = 1700000000000) {
        QJsonObject data{{"product_id", productId}, {"current_stock", stock}, {"total_op_qty", opened},
                         {"total_purchase_qty", bought}, {"business_id", kBusiness}, {"created_by", "u"},
                         {"created_at", 1}};
        // A double holds 1700000000000 exactly, being far below 2^53, so a test can compare the
        // time it reads back for equality.
        if (lastUpdate) data.insert("last_updated_at", double(*lastUpdate));
        fixture.database.download("product_stock_summary", "ss-" + productId, data);
    }
    // The redirect chooses the list: kFromLowStock opens the low stock list, "from_stock" the
    // plain one.
    std::unique_ptr<StockListCubit> open(const QString& redirect) {
        auto cubit = std::make_unique<StockListCubit>(
            StockListDeps{.stock = stockList, .brands = brands, .categories = categories, .businessId = kBusiness,
                          .permission = {}},
            redirect);
        // Status initial is what the cubit reaches once its first read has ended, not a sign that
        // loading is still to come.
        EXPECT_TRUE(waitUntil([&] { return cubit->state().status == StockListStatus::initial; }));
        return cubit;
    }
    // Another search or filter, until the new list has answered (its count is read beside the window).
    static void filter(StockListCubit& cubit, const StockListFilters& filters) {
        // Read before the filters are applied, so that the wait compares with the list they
        // replace.
        const quint64 generation = cubit.state().generation;
        cubit.applyStockListFilters(filters);
        EXPECT_TRUE(waitUntil([&] { return cubit.state().generation > generation; }));
    }
    // The rows the list shows, read as the table reads them.
    static QList<StockListItem> rowsOf(const StockListCubit& cubit) { return cubit.readRows(0, 1000); }
    // Use this only once the list has settled. During a change the count and the rows, read at
    // different moments, may disagree; waits therefore call rowsOf.
    static QList<StockListItem> shown(const StockListCubit& cubit) {
        const QList<StockListItem> rows = rowsOf(cubit);
        EXPECT_EQ(rows.size(), cubit.state().count) << "the count is the listed rows'";
        return rows;
    }
    // Whole stocks print without a decimal point, so 5 gives "AtMinimum=5".
    static QStringList names(const QList<StockListItem>& items) {
        QStringList out;
        for (const auto& i : items) out << i.productName + "=" + QString::number(i.currentStock);
        return out;
    }

    // Declared first because the repositories take its client when they are built; it is also
    // destroyed after them.
    stock_testing::StockStateDatabase fixture;
    StockListRepository stockList{*fixture.database.client};
    catalogue::ProductBrandRepository brands{*fixture.database.client};
    catalogue::ProductCategoryRepository categories{*fixture.database.client};
};

// With a minimum of 5 throughout, stock 5 opened with 10 is low, and stock 3 bought as 4 is low.
// Stock 5 never opened or bought is not, nor is stock 9. The lowest comes first, so 3 stands
// before 5.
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
    // The plain list asks neither for a minimum nor for an opening, so NeverOpened and Plenty
    // appear here too.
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
    // Taken before the sale is written, so that only an answer given after it can end the wait.
    const quint64 answered = plain->state().revision;
    fixture.writeLocally("s1", "sale", "p1", 4);
    // The list answers again (the screen re-reads its rows), with the waiting sale counted.
    EXPECT_TRUE(waitUntil([&] {
        // Rice goes from 10 to 6 by the waiting sale of 4. The rows alone would not prove that the
        // list announced the change, so the revision must have moved as well.
        return plain->state().revision > answered && names(rowsOf(*plain)) == QStringList{"Negative=-2", "Rice=6"};
    })) << names(rowsOf(*plain)).join(",").toStdString();
    EXPECT_EQ(plain->state().count, 2);
}

// The filters build on one another: a field left out keeps its earlier value, and an empty one
// clears it.
TEST_F(StockListTest, SearchAndFiltersRunAgainOnEveryList) {
    product("a", "Apple", 0, "ABC-9");
    product("b", "Banana", 0, "X-1");
    summary("a", 3, 3, 0);
    summary("b", -1, 3, 0);
    summary("p1", 2, 2, 0);
    auto list = open("from_stock");
    filter(*list, {.searchText = "abc"});
    EXPECT_EQ(names(shown(*list)), (QStringList{"Apple=3"})) << "found by its barcode";
    // The empty text clears "abc"; otherwise Banana, whose barcode is X-1, would not be found.
    filter(*list, {.searchText = "", .stockFilter = uikit::OptionKey::outOfStock});
    EXPECT_EQ(names(shown(*list)), (QStringList{"Banana=-1"}));
    filter(*list, {.stockFilter = uikit::OptionKey::inStock, .category = catalogue::ProductCategory{.id = "cat-1"}});
    EXPECT_EQ(names(shown(*list)), (QStringList{"Rice=2", "Apple=3"}));
    filter(*list, {.brand = catalogue::ProductBrand{{.id = "none-such"}}});
    EXPECT_TRUE(shown(*list).isEmpty());
    // A brand without an id lifts the brand filter, while in stock and cat-1 stay on. That is why
    // Banana, at -1, is still missing from the rows awaited below.
    filter(*list, {.brand = catalogue::ProductBrand{}});
    // A row that leaves the database leaves the filtered rows too.
    fixture.database.sql("DELETE FROM product_stock_summary WHERE product_id = 'a'");
    EXPECT_TRUE(waitUntil([&] { return list->state().count == 1 && names(rowsOf(*list)) == QStringList{"Rice=2"}; }))
        << names(rowsOf(*list)).join(",").toStdString();
    // With the last two filters lifted nothing is filtered any more, and Banana returns.
    filter(*list, {.stockFilter = uikit::OptionKey::all, .category = catalogue::ProductCategory{}});
    EXPECT_FALSE(list->state().isFiltering);
    EXPECT_EQ(names(shown(*list)), (QStringList{"Banana=-1", "Rice=2"}));
}

// Starts from three listed products, lowest first: Banana at -1, Rice at 2 and Apple at 3. The
// counts expected in the tests below follow from these.
class StockListSearchTest : public StockListTest {
protected:
    void SetUp() override {
        product("a", "Apple", 0, "ABC-9");
        product("b", "Banana", 0, "X-1");
        summary("a", 3, 3, 0);
        summary("b", -1, 3, 0);
        summary("p1", 2, 2, 0);
    }
};

TEST_F(StockListSearchTest, ASearchIsReadOnTheWorkersAndAnsweredOnTheWindowsThread) {
    auto list = open("from_stock");
    ASSERT_EQ(list->state().count, 3);
    const quint64 generation = list->state().generation;
    std::vector<QThread*> changedOn;
    QObject::connect(list.get(), &core::CubitBase::stateChanged, list.get(),
                     [&] { changedOn.push_back(QThread::currentThread()); });
    {
        testing_support::BusyWorkers busy(*fixture.database.client);
        // Without the workers held the search could be answered at once, and the checks in this
        // block would prove nothing.
        ASSERT_TRUE(busy.held());
        list->applyStockListFilters({.searchText = "abc"});
        // The call is back while its read waits for a worker: the search is shown, the count is
        // still the shown list's, and the window keeps turning.
        EXPECT_EQ(list->state().searchText, "abc");
        EXPECT_TRUE(list->state().isSearching);
        EXPECT_EQ(list->state().count, 3);
        bool turned = false;
        // A zero timer fires only when the event loop turns, so it shows that the thread is not
        // blocked by the waiting read.
        QTimer::singleShot(0, list.get(), [&] { turned = true; });
        ASSERT_TRUE(waitUntil([&] { return turned; }));
        EXPECT_EQ(list->state().generation, generation) << "answered without a worker";
        EXPECT_EQ(list->state().count, 3);
    }
    // Leaving the block lets the workers go on. One search moves the generation by exactly one.
    ASSERT_TRUE(waitUntil([&] { return list->state().generation == generation + 1; }));
    EXPECT_EQ(list->state().count, 1);
    EXPECT_EQ(names(shown(*list)), QStringList{"Apple=3"});
    ASSERT_FALSE(changedOn.empty());
    for (QThread* thread : changedOn) EXPECT_EQ(thread, QThread::currentThread());
}

// The three searches would give different counts: out of stock finds Banana (1), adding "r" finds
// none (0), and "a" over all stock finds Banana and Apple (2). An answer from an older search
// would thus show itself as a 1 or a 0.
TEST_F(StockListSearchTest, QuickSearchesEndWithTheNewestOnesCountAndRows) {
    auto list = open("from_stock");
    ASSERT_EQ(list->state().count, 3);
    // Every count the list answered after the searches, in order.
    std::vector<int> answered;
    quint64 revision = list->state().revision;
    QObject::connect(list.get(), &core::CubitBase::stateChanged, list.get(), [&] {
        // The state also changes when a search merely begins; only a moved revision brings an
        // answer whose count belongs in the record.
        if (list->state().revision == revision) return;
        revision = list->state().revision;
        answered.push_back(list->state().count);
    });
    for (const bool olderAnswerMade : {false, true}) {
        SCOPED_TRACE(olderAnswerMade ? "the oldest answer made before the newer searches" : "the older reads waiting");
        // Opening the list again at the end of the previous round was recorded too, and must not
        // count in this one.
        answered.clear();
        const quint64 before = list->state().generation;
        {
            testing_support::BusyWorkers busy(*fixture.database.client);
            ASSERT_TRUE(busy.held());
            list->applyStockListFilters({.stockFilter = uikit::OptionKey::outOfStock});  // 1 product
            if (olderAnswerMade) {
                // Its read is handed to the workers; they make its answer while the window does
                // not turn, so that it arrives after the newer searches.
                bool turned = false;
                QTimer::singleShot(0, list.get(), [&] { turned = true; });
                ASSERT_TRUE(waitUntil([&] { return turned; }));
                busy.release();
                // This blocks the window's thread without turning its event loop, so the finished
                // answer stays undelivered while the two newer searches are made.
                fixture.database.client->waitForWorkers();
            }
            list->applyStockListFilters({.searchText = "r"});                                // none
            list->applyStockListFilters({.searchText = "a", .stockFilter = uikit::OptionKey::all});  // 2 products
        }
        ASSERT_TRUE(waitUntil([&] { return list->state().generation > before; }));
        // Whatever the older searches would still deliver is delivered now.
        fixture.database.client->waitForWorkers();
        QCoreApplication::processEvents();
        EXPECT_EQ(answered, std::vector<int>{2}) << "an older search's answer was shown";
        // Three searches, but a single new list: the replaced ones do not move the generation.
        EXPECT_EQ(list->state().generation, before + 1);
        EXPECT_EQ(list->state().searchText, "a");
        EXPECT_EQ(list->state().stockFilter, uikit::OptionKey::all);
        EXPECT_EQ(names(shown(*list)), (QStringList{"Banana=-1", "Apple=3"}));
        // Back to the whole list for the next case.
        filter(*list, {.searchText = ""});
        // Clearing the text is enough, as the last search had already set the stock filter to all.
        ASSERT_EQ(list->state().count, 3);
    }
}

// The page has no failure state: a list that cannot be read ends its loading with no rows.
TEST_F(StockListSearchTest, AListThatCannotBeReadShowsNoRows) {
    auto list = open("from_stock");
    const quint64 generation = list->state().generation;
    // The list was read well before this, so the failure falls on the next search alone. The
    // generation still moves, with a count of 0 and the search text kept.
    fixture.database.sql("DROP TABLE product_stock_summary");
    list->applyStockListFilters({.searchText = "a"});
    ASSERT_TRUE(waitUntil([&] { return list->state().generation == generation + 1; }));
    EXPECT_EQ(list->state().status, StockListStatus::initial);
    EXPECT_EQ(list->state().count, 0);
    EXPECT_EQ(list->state().searchText, "a");

    // Opened on a database that cannot be read at all: no endless loading either.
    const auto broken = testing_support::brokenClient(fixture.database);
    // The cubit is built by hand here because open() uses the fixture's working repositories.
    // These are declared before it and so outlive it.
    StockListRepository brokenStock{*broken};
    catalogue::ProductBrandRepository brokenBrands{*broken};
    catalogue::ProductCategoryRepository brokenCategories{*broken};
    StockListCubit unread(StockListDeps{.stock = brokenStock, .brands = brokenBrands, .categories = brokenCategories,
                                        .businessId = kBusiness, .permission = {}},
                          "from_stock");
    ASSERT_TRUE(waitUntil([&] { return unread.state().status == StockListStatus::initial; }));
    EXPECT_EQ(unread.state().count, 0);
}

}  // namespace
