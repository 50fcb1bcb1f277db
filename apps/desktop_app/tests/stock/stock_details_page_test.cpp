/*
 * Opens the stock details page on a seeded database and checks its prices, stock, batch rows,
 * serials and texts, and the route that leads to it. The kit clock is held at noon of one day and
 * expiry dates are counted in days from it, so the tones don't depend on when the tests run. The
 * fixture places p2 exactly on its minimum stock and p3 one above it. A page test waits until the
 * cubit holds the expected data and then reads cells from the table models.
 */
#include "stock/ui/stock_details_page.h"

#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_table.h"
#include "stock/ui/stock_declared_routes.h"
#include "stock/ui/serial_sheets.h"
#include "stock/ui/stock_details_route.h"
#include "stock_state_fixture.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/tables.h"

#include <QDateTime>
#include <QHBoxLayout>

#include <gtest/gtest.h>

using namespace stock;
using namespace stock_testing;
using products::BatchStock;
using testing_support::waitUntil;
using uikit::ConditionTextType;

namespace {

// Noon of a fixed day, local time: the kit clock of these tests.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));
// Counts calendar days first and then sets the local time, so the hour stays as asked across a
// clock change: at(30) is noon thirty days on.
qint64 at(int days, QTime time = QTime(12, 0)) {
    return QDateTime(kNow.date().addDays(days), time).toMSecsSinceEpoch();
}

// Holds the kit clock for as long as the object lives; the destructor passes an empty function so
// that the held time doesn't reach other tests.
class KitClockAtNoon {
public:
    KitClockAtNoon() {
        uikit::setKitClock(
            [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(kNow.toMSecsSinceEpoch())); });
    }
    ~KitClockAtNoon() { uikit::setKitClock({}); }
};

TEST(BatchExpiryTone, ExpiredIsNegativeWithinThirtyDaysCautionElsePositive) {
    KitClockAtNoon clock;
    struct Case {
        BatchStock batch;
        ConditionTextType tone;
        const char* why;
    };
    // The rows sit on the edges: 09:00 today lies three hours before the held noon and is
    // negative, the last moment of day 30 is still caution, and day 31 is positive. A batch
    // without a number gets caution where a numbered one, three days past its date, is negative.
    // An expiry of 0 counts like none.
    const std::vector<Case> cases{
        {{.productId = "p", .batchNo = "A", .expiryDate = at(0, QTime(9, 0))},
         ConditionTextType::negative,
         "expires today"},
        {{.productId = "p", .batchNo = "A", .expiryDate = at(-3)}, ConditionTextType::negative, "expired"},
        {{.productId = "p", .batchNo = "A", .expiryDate = at(30, QTime(23, 59, 59, 998))},
         ConditionTextType::caution,
         "the last moment of day 30"},
        {{.productId = "p", .batchNo = "A", .expiryDate = at(30)}, ConditionTextType::caution, "in 30 days"},
        {{.productId = "p", .batchNo = "A", .expiryDate = at(31)}, ConditionTextType::positive, "in 31 days"},
        {{.productId = "p", .batchNo = "", .expiryDate = at(-3)},
         ConditionTextType::caution,
         "no batch number: never expired, but expiring"},
        {{.productId = "p", .batchNo = "A", .expiryDate = 0}, ConditionTextType::positive, "expiry 0"},
        {{.productId = "p", .batchNo = "A", .entryDate = at(-9)}, ConditionTextType::positive, "no expiry"},
        {emptyBatchStock, ConditionTextType::positive, "no batch at all"},
    };
    for (const Case& c : cases) EXPECT_EQ(batchExpiryTone(c.batch), c.tone) << c.why;
}

// The database base is constructed before the members, so the repositories can take its client.
class StockDetailsPageTest : public ::testing::Test, protected StockStateDatabase {
protected:
    StockDetailsPageTest() {
        // p2: MRP 90 under its purchase price 100, minimum stock 11.
        QJsonObject p2 = productData("Saline", kBusiness);
        p2.insert("mrp_price", 90.0);
        p2.insert("purchase_price", 100.0);
        p2.insert("min_stock_level", 11.0);
        p2.insert("opening_stock", 4.0);
        database.download("products", "p2", p2);
        QJsonObject p3 = productData("Syrup", kBusiness);
        p3.insert("min_stock_level", 10.0);
        database.download("products", "p3", p3);
        // A expires today, B in 30 days and C in 31, one for each tone. D gets no opening entry,
        // only a purchase below, so it has no dates.
        for (const auto& [batch, expiry] :
             {std::pair{"A", at(0, QTime(9, 0))}, std::pair{"B", at(30)}, std::pair{"C", at(31)}})
            database.download("product_opening_entry", QStringLiteral("o-%1").arg(batch),
                              {{"product_id", "p2"},
                               {"batch_no", batch},
                               {"exp_date", expiry},
                               {"mfg_date", at(-100)},
                               {"business_id", kBusiness},
                               {"created_by", "u"},
                               {"created_at", 1}});
        // Two serials for the two pieces of A bought below; B, C and D get none here.
        serialRow("product_serial", "S1", QString("A"), 1, "p2");
        serialRow("product_serial", "S2", QString("A"), 1, "p2");
        // Local vouchers last: a download waits while local changes are queued.
        writeLocally("v-a", "purchase", "p2", 2, QString("A"), 100);
        // p2 ends with 2 + 3 + 5 + 1 = 11 pieces in its batches, equal to its minimum of 11.
        writeLocally("v-b", "purchase", "p2", 3, QString("B"), 100);
        writeLocally("v-c", "purchase", "p2", 5, QString("C"), 100);
        writeLocally("v-d", "purchase", "p2", 1, QString("D"), 100);
        // 11 pieces against a minimum of 10; the 20 is the unit price the page must show as the
        // last purchase's.
        writeLocally("v-p3", "purchase", "p3", 11, QString("X"), 20);
        testing_support::layOutEnglishRow(window, {1400, 900});
    }

    // The window takes the page over through its layout, so the test must not delete the returned
    // pointer. Opening a second page in the same test puts it next to the first.
    StockDetailsPage* open(const QString& productId) {
        auto* page = new StockDetailsPage(std::make_unique<StockDetailsCubit>(kBusiness, productId, products, stock),
                                          [](const QString&) { return QString(); });
        window.layout()->addWidget(page);
        window.show();
        return page;
    }
    // The product, batches and serials must all be in before cells are read. Four batches stand
    // for p2, whose two serials are expected; other counts expect none, so another product with
    // serials would need its own rule here.
    static bool loaded(StockDetailsPage* page, int batches) {
        const StockDetailsState& s = page->cubit()->state();
        return s.status == StockDetailsStatus::success && s.product && s.batches.size() == batches &&
               s.serials.size() == (batches == 4 ? 2 : 0);
    }
    static uikit::TableCell cell(uikit::FlexTable* table, int row, int column) {
        return table->model()->cellAt(row, column);
    }
    // Finds a batch by the number in column 0, or gives -1, so the tests don't depend on the order
    // of the rows.
    static int rowOf(uikit::FlexTable* table, const QString& batch) {
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (cell(table, r, 0).text == batch) return r;
        return -1;
    }

    // First of the members, so the time is held before the window exists and until after it is
    // gone with its pages.
    KitClockAtNoon clock;
    products::ProductRepository products{*database.client};
    StockRepository stock{*database.client};
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("stock_details")};
};

TEST_F(StockDetailsPageTest, ShowsPricesStockAndBatchesWithTheirExpiryTones) {
    StockDetailsPage* page = open("p2");
    ASSERT_TRUE(waitUntil([&] { return loaded(page, 4); }));
    BatchWiseStockPanel* panel = page->panel();
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Saline")));
    EXPECT_EQ(panel->subtitleLabel()->text(), "Grocery (Acme)");
    EXPECT_EQ(panel->barcodeLabel()->text(), "Saline-bc");

    uikit::FlexTable* product = panel->productTable();
    ASSERT_EQ(product->model()->rowCount(), 1);
    const QLocale locale = uikit::currentLocale();
    EXPECT_EQ(cell(product, 0, 0).text, "Grocery");
    EXPECT_EQ(cell(product, 0, 2).text, uikit::formatTakaAmount(90, locale));
    // 90 - 100 would be -10, but a loss is shown as 0.
    EXPECT_EQ(cell(product, 0, 3).text, uikit::formatTakaAmount(0, locale)) << "MRP under cost: no profit";
    EXPECT_EQ(cell(product, 0, 4).text, "4 pc ");
    EXPECT_EQ(cell(product, 0, 4).badge, ConditionTextType::neutral);
    EXPECT_EQ(cell(product, 0, 5).text, "11 pc");
    EXPECT_EQ(cell(product, 0, 5).badge, ConditionTextType::negative) << "11 is not above the minimum 11";
    EXPECT_EQ(cell(product, 0, 7).text, "Piece");

    uikit::FlexTable* batches = panel->batchTable();
    ASSERT_EQ(batches->model()->rowCount(), 4);
    EXPECT_FALSE(panel->noBatchView()->isVisibleTo(&window));
    // D is the undated one: its remaining stock still has a tone, while its two date cells stay
    // empty.
    struct Expect {
        const char* batch;
        ConditionTextType tone;
        bool dated;
    };
    for (const Expect& e :
         {Expect{"A", ConditionTextType::negative, true}, Expect{"B", ConditionTextType::caution, true},
          Expect{"C", ConditionTextType::positive, true}, Expect{"D", ConditionTextType::positive, false}}) {
        const int row = rowOf(batches, e.batch);
        ASSERT_GE(row, 0) << e.batch;
        EXPECT_EQ(cell(batches, row, 1).badge, e.tone) << e.batch;
        if (e.dated) { EXPECT_EQ(cell(batches, row, 3).badge, e.tone) << e.batch; }
        EXPECT_EQ(cell(batches, row, 2).text.isEmpty(), !e.dated) << e.batch;
        EXPECT_EQ(cell(batches, row, 3).text.isEmpty(), !e.dated) << e.batch;
    }
    EXPECT_EQ(cell(batches, rowOf(batches, "A"), 3).text,
              uikit::formatDateWithPattern(QDateTime::fromMSecsSinceEpoch(at(0, QTime(9, 0)))));
    screen.shot(QStringLiteral("stock_details_en"));

    // A tap on a batch's remaining stock shows its serials; a batch without serials opens nothing.
    EXPECT_EQ(panel->openBatchSerials(rowOf(batches, "B")), nullptr);
    // visualRect is measured in the viewport, so the click is sent to the viewport and not to the
    // view. Column 1 is the remaining stock.
    const QRect cellRect = batches->view()->visualRect(batches->model()->index(rowOf(batches, "A"), 1));
    QTest::mouseClick(batches->view()->viewport(), Qt::LeftButton, {}, cellRect.center());
    auto* sheet = screen.find<AvailableSerialsSheet>(QStringLiteral("availableSerialsSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->totalLabel()->text(), "Total Available Serial : 2");
    EXPECT_EQ(sheet->shownSerials(), (QStringList{"S1", "S2"}));
    screen.shot(QStringLiteral("stock_details_serials_en"));
    screen.press(Qt::Key_Escape);
    // The sheet must be gone before the language check, which looks through the texts of the whole
    // window.
    ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));

    uikit::setCurrentLanguage(uikit::Language::bengali);
    ASSERT_TRUE(screen.waitForText(QStringLiteral("পণ্যের বারকোড")));
    // Names, units and batch numbers come from the data and aren't translated, so they are let
    // through.
    const QStringList left = testing_support::englishLeftovers(
        &window, {"Saline", "Saline-bc", "bc", "Grocery", "Acme", "Piece", "pc", "A", "B", "C", "D", "N/A"});
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    screen.shot(QStringLiteral("stock_details_bn"));
    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST_F(StockDetailsPageTest, StockAboveTheMinimumIsPositiveAndNoBatchShowsItsMessage) {
    StockDetailsPage* page = open("p3");
    ASSERT_TRUE(waitUntil([&] { return loaded(page, 1); }));
    EXPECT_EQ(cell(page->panel()->productTable(), 0, 5).badge, ConditionTextType::positive) << "11 above 10";
    EXPECT_EQ(cell(page->panel()->productTable(), 0, 1).text, uikit::formatTakaAmount(20, uikit::currentLocale()))
        << "the last purchase's unit price";

    // p1 has no batches, so the message takes the table's place.
    StockDetailsPage* empty = open("p1");
    ASSERT_TRUE(waitUntil([&] { return loaded(empty, 0); }));
    EXPECT_TRUE(empty->panel()->noBatchView()->isVisibleTo(&window));
    EXPECT_FALSE(empty->panel()->batchTable()->isVisibleTo(&window));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("No Batch wise stock")));
}

TEST_F(StockDetailsPageTest, TheRouteOpensThePageAndAnEmptyIdTheErrorPage) {
    core::Providers repositories;
    core::AreaRegistry registry({}, repositories);
    registry.beginArea(stockRoutes());
    // The stock routes are declared first; this then gives stock_details its page, with functions
    // that supply the fixture's own repositories.
    attachStockDetailsRoute(registry, {.products = [this]() -> products::ProductRepository& { return products; },
                                       .stock = [this]() -> StockRepository& { return stock; },
                                       .businessId = [] { return kBusiness; },
                                       .picturePath = {}});
    core::Navigator::Options options;
    options.routes = registry.routes();
    core::Navigator navigator(std::move(options));
    // An empty id can't name a product, so the route answers with the error page instead of a
    // details page.
    navigator.go("stock_details", core::RouteExtras::value(QString()));
    EXPECT_NE(qobject_cast<core::ErrorPage*>(navigator.topPage()), nullptr);
    navigator.go("stock_details", core::RouteExtras::value(QString("p2")));
    // The cast gives null for a page of another type, and the load that follows shows that the id
    // p2 and the repositories reached the cubit.
    auto* page = qobject_cast<StockDetailsPage*>(navigator.topPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return loaded(page, 4); }));
    EXPECT_EQ(page->panel()->nameLabel()->text(), "Saline");
}

}  // namespace
