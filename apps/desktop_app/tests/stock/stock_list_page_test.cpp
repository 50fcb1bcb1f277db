/*
 * Checks the stock list page and the expiring-product list page, from rows in a test database to
 * the text and pixels on screen. The base fixture prepares two products with stock summaries and
 * gives the page callbacks that note each opened target in a string list. The derived fixture adds
 * dated batches and a fixed clock for the second page. Rows arrive after a page opens, so the
 * tests wait for a text or a row count before they read cells. Language and clock are global, and
 * the fixtures' destructors reset them.
 */
#include "stock/ui/expiring_product_list_page.h"
#include "stock/ui/stock_list_page.h"

#include "stock_state_fixture.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "uikit/cards.h"
#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/dates.h"
#include "uikit/tables.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QAbstractItemView>
#include <QTest>

#include "uikit/windowed_list.h"
#include <gtest/gtest.h>

using namespace stock;
using stock_testing::kBusiness;
using testing_support::waitUntil;

namespace {

class StockListPageTest : public ::testing::Test {
protected:
    // Sugar (p2) has 4 against a minimum of 5 and is the low-stock case, while Rice (p1) has 10
    // and is not low. Only Sugar gets a last update.
    StockListPageTest() {
        window.resize(1400, 700);
        new QHBoxLayout(&window);
        QJsonObject data = stock_testing::StockStateDatabase::productData("Sugar", kBusiness);
        data.insert("min_stock_level", 5.0);
        data.insert("sale_price", 30.0);
        fixture.database.download("products", "p2", data);
        summary("p1", 10, std::nullopt);
        summary("p2", 4, 1700000000000);
    }
    ~StockListPageTest() override { uikit::setCurrentLanguage(uikit::Language::english); }
    // The row id is built from the product id, as in ss-p1, so each product has one summary row.
    // Without a lastUpdate the field is left out altogether, and the list then shows N/A.
    void summary(const QString& productId, double stock, std::optional<qint64> lastUpdate) {
        QJsonObject data{{"product_id", productId}, {"current_stock", stock}, {"total_op_qty", stock},
                         {"business_id", kBusiness}, {"created_by", "u"}, {"created_at", 1}};
        // A JSON number is a double. A time in milliseconds such as 1700000000000 lies far below
        // 2^53, so the conversion keeps it exact.
        if (lastUpdate) data.insert("last_updated_at", double(*lastUpdate));
        fixture.database.download("product_stock_summary", "ss-" + productId, data);
    }
    // The three recording callbacks replace whatever the caller put in those places. Other
    // actions, such as addToDraftPurchaseOrder, pass through from more unchanged.
    StockListPage* open(const QString& redirect, core::MenuPermission permission,
                        StockListPage::Actions more = {}) {
        StockListPage::Actions actions = std::move(more);
        actions.openBulkAdjustment = [this](const core::MenuPermission& p) { opened << "bulk:" + QString::number(p.isWrite); };
        actions.openAdjustmentHistory = [this] { opened << "history"; };
        actions.openStockDetails = [this](const QString& id) { opened << "details:" + id; };
        auto* page = new StockListPage(
            std::make_unique<StockListCubit>(StockListDeps{.stock = stockList,
                                                           .brands = brands,
                                                           .categories = categories,
                                                           .businessId = kBusiness,
                                                           .permission = permission,
                                                           .watchDraftQuantities =
                                                               [this](auto onData) {
                                                                   // Keeps the page's callback so that a test can push
                                                                   // draft quantities by hand. There is no real watch
                                                                   // behind it, hence the empty subscription. Opening
                                                                   // another page replaces the callback with the newer
                                                                   // one.
                                                                   draftsChanged = std::move(onData);
                                                                   return database::engine::WatchSubscription();
                                                               }},
                                             redirect),
            std::move(actions));
        window.layout()->addWidget(page);
        window.show();
        return page;
    }

    // The database comes before the repositories that use its client, and the window after them.
    // Destruction runs the other way, so a page still in the window is deleted while these
    // repositories and the database exist.
    stock_testing::StockStateDatabase fixture;
    StockListRepository stockList{*fixture.database.client};
    catalogue::ProductBrandRepository brands{*fixture.database.client};
    catalogue::ProductCategoryRepository categories{*fixture.database.client};
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("stock_list")};
    QStringList opened;
    std::function<void(const QHash<QString, double>&)> draftsChanged;
};

TEST_F(StockListPageTest, TheLowStockListInBanglaShowsItsTitleBadgesAndNoEnglish) {
    uikit::setCurrentLanguage(uikit::Language::bengali);
    auto* page = open(kFromLowStock, core::MenuPermission{.isRead = true});
    ASSERT_TRUE(screen.waitForText("৪ pc"));  // the quantity in Bangla digits
    EXPECT_EQ(page->header()->titleLabel()->text(), "মোট লো স্টক পণ্য: ");
    // This is checked only after Sugar's quantity has appeared. On a list that had not loaded yet,
    // the absence of Rice would prove nothing.
    EXPECT_FALSE(screen.shownText("Rice")) << "stock above its minimum is not low";
    EXPECT_FALSE(page->bulkAdjustmentButton()->isEnabled()) << "no write right";
    // The history opens for a user with the read right alone, unlike the bulk adjustment, whose
    // button is disabled.
    screen.click(page->historyButton());
    EXPECT_EQ(opened, QStringList{"history"});
    screen.shot("low_stock_list_bangla");
}

// A draft order of a product already shown changes no field of its row: the row is drawn again
// anyway. What is on screen is read from the window's painted pixels, not by drawing the table anew.
TEST_F(StockListPageTest, ADraftOrderOfAShownProductIsDrawnInItsRow) {
    StockListPage::Actions actions;
    actions.addToDraftPurchaseOrder = [](QWidget*, const StockListItem&, const QList<catalogue::ProductBrand>&) {};
    auto* page = open(kFromLowStock, core::MenuPermission{.isRead = true}, std::move(actions));
    ASSERT_TRUE(screen.waitForText("4 pc"));
    ASSERT_TRUE(draftsChanged);
    QAbstractItemView* view = page->findChild<uikit::FlexTable*>("stockListTable")->view();
    auto painted = [&] {
        // Row 0 is Sugar, the only product in the low-stock list, and column 7 is the one with the
        // draft order button.
        const QRect cell = view->visualRect(view->model()->index(0, 7));
        // visualRect is relative to the viewport while the grab is relative to the window, so the
        // corner is mapped from one to the other.
        const QPoint at = view->viewport()->mapTo(&window, cell.topLeft());
        return window.screen()->grabWindow(window.winId(), at.x(), at.y(), cell.width(), cell.height()).toImage();
    };
    // The rows' other reads arrive on their own: the cell is read once it stays the same.
    QImage empty;
    // Settled means that two polls in a row give the same picture. The first poll compares with a
    // null image and cannot succeed, and each later one compares with the poll before. When the
    // wait ends, empty holds the settled cell without a draft, the picture that the steps below
    // compare with.
    ASSERT_TRUE(waitUntil([&] {
        QImage now = painted();
        const bool settled = !now.isNull() && now == empty;
        empty = std::move(now);
        return settled;
    }));
    draftsChanged({{"p2", 20.0}});
    EXPECT_TRUE(screen.waitForText("PO Draft: 20"));
    EXPECT_TRUE(waitUntil([&] { return painted() != empty; })) << "the row was not drawn again";
    // The change from 20 to 25 needs a picture of its own to compare with: the cell showing 20
    // already differs from empty, so that comparison would pass with no new drawing.
    const QImage twenty = painted();
    draftsChanged({{"p2", 25.0}});
    EXPECT_TRUE(waitUntil([&] { return painted() != twenty; })) << "the row was not drawn again";
    // With no drafts left the cell must match the first picture pixel for pixel, so nothing of the
    // old figure may remain.
    draftsChanged({});
    EXPECT_TRUE(waitUntil([&] { return painted() == empty; }));
}

// Every row of either list has its "Add to Draft PO" button in the "Add PO" column, beside the
// action column's single View; it opens the dialog for its own row only with the write right.
TEST_F(StockListPageTest, EveryRowsAddPoButtonOpensTheDraftOrderDialogWithTheWriteRight) {
    for (const bool write : {true, false}) {
        SCOPED_TRACE(write ? "write" : "read only");
        StockListPage::Actions actions;
        actions.addToDraftPurchaseOrder = [this](QWidget*, const StockListItem& item,
                                                 const QList<catalogue::ProductBrand>&) {
            opened << "draft:" + item.productId;
        };
        opened.clear();
        auto* page = open("from_stock", core::MenuPermission{.isRead = true, .isWrite = write}, std::move(actions));
        ASSERT_TRUE(screen.waitForText("Rice"));
        // A click acts according to the right held in the cubit's state, so the test waits until
        // the state carries the right of this round.
        ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().permission.isWrite == write; }));
        uikit::FlexTable* table = page->table();
        QAbstractItemView* view = table->view();
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(table->rowActionNames(row), QStringList{"View"});
            // The button is there in both rounds. Without the write right it is the click that
            // must do nothing, so opened stays empty.
            ASSERT_EQ(table->rowActionNames(row, 7), QStringList{"Add to Draft PO"});
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              table->rowActionRect(row, "Add to Draft PO", 7).center());
        }
        // Lowest stock first: Sugar (p2), then Rice (p1).
        EXPECT_EQ(opened, write ? (QStringList{"draft:p2", "draft:p1"}) : QStringList{});
        // Leaves the window empty for the next round. Otherwise the old page would still be in it,
        // and the wait for Rice could be met by the old page's text.
        delete page;
    }
}

TEST_F(StockListPageTest, ThePlainListShowsNAWithoutAnUpdateAndOpensTheGrid) {
    uikit::setCurrentLanguage(uikit::Language::english);
    auto* page = open("from_stock", core::MenuPermission{.isRead = true, .isWrite = true});
    ASSERT_TRUE(screen.waitForText("Rice"));
    EXPECT_EQ(page->header()->titleLabel()->text(), "Total  Stock Products: ");
    ASSERT_EQ(page->table()->model()->rowCount(), 2);
    // Lowest stock first: Sugar 4, then Rice 10 without a last update.
    EXPECT_EQ(page->table()->model()->data(page->table()->model()->index(1, 5), Qt::DisplayRole).toString(), "N/A");
    EXPECT_NE(page->table()->model()->data(page->table()->model()->index(0, 5), Qt::DisplayRole).toString(), "N/A");
    screen.click(page->bulkAdjustmentButton());
    // Row 1 is Rice, which gives details:p1. The 1 in bulk:1 is the write right printed as a
    // number.
    page->viewRow(1);
    EXPECT_EQ(opened, (QStringList{"bulk:1", "details:p1"}));
    screen.shot("stock_list");
}

// A commit re-shows its changed row through the list's own re-read, the rows and the count read
// together (not after the state's count); a new product is counted.
TEST_F(StockListPageTest, ACommitReShowsItsChangedRowWithTheListsOwnCountAndTheCountFollows) {
    auto* page = open("from_stock", core::MenuPermission{.isRead = true});
    ASSERT_TRUE(screen.waitForText("Rice"));
    QAbstractItemModel* model = page->table()->model();
    // Joins all cells of a row into one string, so the checks below find a product name without
    // relying on its column.
    auto name = [&](int r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) cells << model->data(model->index(r, c), Qt::DisplayRole).toString();
        return cells.join('|');
    };
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 2 && name(1).contains("Rice"); })) << name(1).toStdString();
    // Taken before the change, so that the wait below can ask for a higher number and thus for a
    // count read after the commit.
    const int counted = page->model()->countsRead();
    fixture.database.download("products", "p1", stock_testing::StockStateDatabase::productData("Rice Premium", kBusiness));
    ASSERT_TRUE(waitUntil([&] { return name(1).contains("Rice Premium") && page->model()->countsRead() > counted; }))
        << name(1).toStdString() << " counts read " << page->model()->countsRead();
    // The product comes first and its stock second. With 20 it sorts after Sugar's 4 and Rice's
    // 10, which puts Salt in row 2.
    fixture.database.download("products", "p3", stock_testing::StockStateDatabase::productData("Salt", kBusiness));
    summary("p3", 20, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 3 && name(2).contains("Salt"); })) << model->rowCount();
    // The state's count is a watch of its own: it follows the rows, maybe a turn later.
    EXPECT_TRUE(waitUntil([&] { return page->cubit()->state().count == 3; })) << page->cubit()->state().count;
}

qint64 at(int month, int day, int hour = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

class ExpiringProductPageTest : public StockListPageTest {
protected:
    ExpiringProductPageTest() {
        // The clock stands at 17 December 2026, 12:00, and every expiry date below is meant
        // relative to that day.
        uikit::setKitClock([] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(at(12, 17, 12))); });
        // Sugar: batches of 4 and 6 expiring on the 20th and the 25th; Rice: one expiring today.
        fixture.openingBatch("p2", "S1", at(12, 25));
        fixture.openingBatch("p2", "S2", at(12, 20));
        // This batch ends at 18:00, six hours after the fixed clock. It is the case for counting
        // by day: the time is still ahead, yet the batch belongs in the expired list.
        fixture.openingBatch("p1", "R1", at(12, 17, 18));
        // S1 with 4 ends on the 25th and S2 with 6 on the 20th. The quantities differ so that a
        // filtered total tells which batch was kept.
        fixture.writeLocally("v1", "product_opening_entry", "p2", 4, QString("S1"));
        fixture.writeLocally("v2", "product_opening_entry", "p2", 6, QString("S2"));
        fixture.writeLocally("v3", "product_opening_entry", "p1", 3, QString("R1"));
    }
    ~ExpiringProductPageTest() override { uikit::setKitClock({}); }
    // Returns once the cubit's status is initial. The rows of the table may come later, so the
    // tests wait for the row count themselves.
    ExpiringProductListPage* openList(const QString& redirect) {
        auto* page = new ExpiringProductListPage(std::make_unique<ExpiringProductListCubit>(kBusiness, redirect, stock),
                                                 redirect, [this](const QString& id) { opened << "details:" + id; });
        window.layout()->addWidget(page);
        window.show();
        EXPECT_TRUE(waitUntil([&] { return page->cubit()->state().status == ExpiringProductListStatus::initial; }));
        return page;
    }
    QString cell(ExpiringProductListPage* page, int row, int column) {
        return page->table()->model()->data(page->table()->model()->index(row, column), Qt::DisplayRole).toString();
    }
    StockRepository stock{*fixture.database.client};
};

TEST_F(ExpiringProductPageTest, TwoBatchesMakeOneRowAndABatchEndingTodayIsOnlyExpired) {
    uikit::setCurrentLanguage(uikit::Language::english);
    auto* expiring = openList("from_expiring_products");
    ASSERT_TRUE(waitUntil([&] { return expiring->table()->model()->rowCount() == 1; }));
    EXPECT_EQ(cell(expiring, 0, 1), "Sugar");
    // Both batches of Sugar fall in the default period and are added up in one row: 4 + 6 = 10.
    EXPECT_EQ(cell(expiring, 0, 2), "10 pc");
    // The sale price of 30 times the 10 pieces gives 300.
    EXPECT_EQ(cell(expiring, 0, 4), uikit::formatTakaAmount(300, uikit::currentLocale())) << "sale price × quantity";
    // Of the two expiry dates the row shows the earlier one, the 20th and not the 25th.
    EXPECT_EQ(cell(expiring, 0, 5), uikit::formatEpochMillisAsDate(uikit::currentLocale(), at(12, 20)));
    EXPECT_EQ(expiring->header()->titleLabel()->text(), "Total Expiring Products:");
    expiring->viewRow(0);
    EXPECT_EQ(opened, QStringList{"details:p2"});
    // The next page goes into the same window, so this one is hidden first.
    expiring->hide();

    auto* expired = openList("from_expired_products");
    ASSERT_TRUE(waitUntil([&] { return expired->table()->model()->rowCount() == 1; }));
    EXPECT_EQ(cell(expired, 0, 1), "Rice");
    EXPECT_EQ(cell(expired, 0, 2), "3 pc");
}

TEST_F(ExpiringProductPageTest, ACustomPeriodIsWhatTheFilterShowsAndWhatTheListHolds) {
    uikit::setCurrentLanguage(uikit::Language::english);
    auto* page = openList("from_expiring_products");
    ASSERT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == 1; }));
    uikit::DateScopeFilter* filter = page->header()->dateFilter();
    ASSERT_NE(filter, nullptr);
    // Choosing this entry opens the date picker, and the list keeps its old period until the
    // picker is confirmed.
    filter->choose(4);  // "Custom"
    ASSERT_NE(filter->openPicker(), nullptr);
    auto* calendar = filter->openPicker()->findChild<uikit::DateRangeCalendar*>();
    ASSERT_NE(calendar, nullptr);
    // The first chosen day starts the range and the second ends it. Both are only taken over with
    // the OK button.
    calendar->chooseDay(QDate(2026, 12, 18));
    calendar->chooseDay(QDate(2026, 12, 22));
    screen.click(filter->openPicker()->findChild<QPushButton*>("calendarOk"));
    // Only the batch of the 20th expires between the 18th and the 22nd.
    ASSERT_TRUE(waitUntil([&] { return cell(page, 0, 2) == "6 pc"; }));
    const QStringList shown = filter->face()->shownTexts();
    // The closed filter shows exactly two texts, the start and the end of the range. The size is
    // asserted first because both are read by index.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], uikit::formatEpochMillisAsDate(uikit::currentLocale(), at(12, 18)));
    EXPECT_EQ(shown[1], uikit::formatEpochMillisAsDate(uikit::currentLocale(), at(12, 22)));
}

TEST_F(ExpiringProductPageTest, TheExpiringListInBangla) {
    uikit::setCurrentLanguage(uikit::Language::bengali);
    auto* page = openList("from_expiring_products");
    // Waiting for the row makes sure that the screenshot below holds a filled list.
    ASSERT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == 1; }));
    EXPECT_EQ(page->header()->titleLabel()->text(), "মোট মেয়াদ শেষ হচ্ছে পণ্য সমূহ:");
    screen.shot("expiring_list_bangla");
}

}  // namespace
