// The product details' state object over a real database: the product, its activity (only the
// five stock kinds, one entry per voucher with this product's lines) and the opening of the
// voucher behind a row, including a voucher that cannot be read.
#include "product_entry_fixture.h"
#include "products/state/product_details_cubit.h"
#include "products/ui/product_details_page.h"
#include "stock/data/stock_repository.h"
#include "testing/master_rows.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"
#include "testing/voucher_details.h"
#include "uikit/cards.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"

#include <QHBoxLayout>
#include <QTabBar>
#include <QTest>

using namespace products;
using namespace entry_test;
using testing_support::waitUntil;

namespace {

// Seeds a product with a known history before each test. The constructor body runs after the
// members below are built, so the database and repositories are ready when it writes. The dates
// are out of insertion order on purpose of the ordering check: opening 10, purchase 30, sales 20
// and 25, damage 40. The damage has the latest date, so it would head the list if its kind were
// let through.
class ProductDetails : public ::testing::Test {
protected:
    ProductDetails() {
        // The fourth type the vouchers need, the opening entry's, comes from EntryDatabase's own
        // constructor, whose default argument adds it.
        testing_support::downloadTransactionTypes(*db.database.db, {"purchase", "sale", "product_damage"});
        QJsonObject product{{"name", "Soap"},         {"barcode", "BC-1"},       {"category_id", "cat-1"},
                            {"unit_id", "unit-1"},     {"business_id", kBusiness}, {"created_by", kUser},
                            {"created_at", 1},         {"is_batch_wise", 1},      {"is_serialized", 0},
                            {"is_manage_stock", 1},    {"purchase_price", 10},     {"mrp_price", 15}};
        // The same object is stored twice. Tea differs from Soap in its id, name and barcode, so a
        // line that slips into the wrong product's activity can come from nothing but the product
        // id.
        db.download("products", "p-soap", product);
        product["name"] = "Tea";
        product["barcode"] = "BC-2";
        db.download("products", "p-tea", product);
        voucher("t-open", "tt-product_opening_entry", "open-1", 10, {{"p-soap", "B1", 4}});
        // Soap has two lines here, 2 of B1 and 3 of B2, which the page adds up to 5. Tea's 9 is
        // there to be left out; with it the sum would be 14.
        voucher("t-buy", "tt-purchase", "purchase-1", 30, {{"p-soap", "B1", 2}, {"p-soap", "B2", 3}, {"p-tea", "", 9}});
        voucher("t-sell", "tt-sale", "sale-1", 20, {{"p-soap", "", 1}});
        voucher("t-sell-2", "tt-sale", "sale-2", 25, {{"p-soap", "", 1}});
        voucher("t-damage", "tt-product_damage", "damage-1", 40, {{"p-soap", "B1", 1}});
    }
    // One line of a voucher to store. An empty batch stands for a line without a batch number.
    struct Line {
        QString product, batch;
        double quantity;
    };
    // Writes the voucher's row first and its lines after it. The date goes into both the
    // transaction date and the creation time, so the expected order is the same whichever of the
    // two is sorted by.
    void voucher(const QString& id, const QString& type, const QString& reference, qint64 date,
                 const QList<Line>& lines) {
        db.download("transaction", id,
                    {{"transaction_type_id", type}, {"transaction_date", date}, {"reference_no", reference},
                     {"business_id", kBusiness}, {"created_by", kUser}, {"created_at", date}});
        int n = 0;
        for (const Line& l : lines) {
            QJsonObject row{{"transaction_id", id},      {"product_id", l.product},     {"quantity", l.quantity},
                            {"unit_price", 10},          {"total_amount", 10 * l.quantity}, {"business_id", kBusiness},
                            {"created_by", kUser},       {"created_at", date}};
            // The key is left out for an empty batch instead of being stored as an empty text; the
            // activity table shows such a line as "No Batch".
            if (!l.batch.isEmpty()) row.insert("batch_no", l.batch);
            // The counter rises before it is used, so the lines of t-buy are t-buy-1, t-buy-2 and
            // t-buy-3. A second call with the same voucher id would reuse these ids.
            db.download("transaction_detail", QStringLiteral("%1-%2").arg(id).arg(++n), row);
        }
    }
    // Builds the state object under test for one product. It works on this fixture's repositories
    // and its reader captures the fixture, so it must be gone before the fixture is.
    std::unique_ptr<ProductDetailsCubit> details(const QString& productId) {
        ProductVoucherReaders readers;
        // Sales are known by their ids; purchases have no reader, as when their area is not built.
        readers.byKind.insert("sale", [this](const QString& id) -> database::RepositoryResult<std::optional<std::any>> {
            // Counts the calls that find nothing too, which lets a test tell a repeated read from
            // an opening that needed none.
            ++saleReads;
            if (id == "sale-1") return std::optional<std::any>(std::any(QStringLiteral("the first sale")));
            // A successful read with no value, which is different from a read that failed. This is
            // how t-sell-2 comes to be listed in the activity while its voucher is gone.
            return std::optional<std::any>();
        });
        return std::make_unique<ProductDetailsCubit>(ProductDetailsRepositories{*db.products, stock, activity, menus},
                                                     std::move(readers), core::MenuViewer{kUser, kBusiness}, productId);
    }
    static QStringList ids(const std::vector<books::VoucherTransaction>& activity) {
        QStringList out;
        for (const auto& t : activity) out << t.id;
        return out;
    }
    // Finds an activity entry by voucher id and returns a reference into the state's own list. A
    // missing id is recorded as a failure without stopping the test, because the fatal assertions
    // of GoogleTest need a function that returns void; the static empty entry gives the reference
    // something to point to.
    const books::VoucherTransaction& row(const ProductDetailsState& s, const QString& id) {
        for (const auto& t : s.activity)
            if (t.id == id) return t;
        static const books::VoucherTransaction none;
        ADD_FAILURE() << "no row " << id.toStdString();
        return none;
    }

    // Declared first because the repositories below are built from its client; it is also
    // destroyed after them.
    EntryDatabase db;
    stock::StockRepository stock{*db.client};
    ProductActivityRepository activity{*db.client};
    core::MenuRepository menus{*db.client};
    int saleReads = 0;
};

TEST_F(ProductDetails, TheActivityHoldsTheFiveStockKindsOneEntryPerVoucherWithThisProductsLines) {
    auto cubit = details("p-soap");
    // A reference to the state, not a copy, so the waits below see what arrives later without
    // asking the cubit again.
    const ProductDetailsState& s = cubit->state();
    EXPECT_EQ(s.status, ProductDetailsStatus::loading);
    // Both conditions are in one wait, so the checks below do not depend on whether the product or
    // its activity arrives first.
    ASSERT_TRUE(waitUntil([&] { return s.status == ProductDetailsStatus::success && s.activity.size() == 4; }));
    EXPECT_EQ(s.product->name, "Soap");
    EXPECT_EQ(ids(s.activity), (QStringList{"t-buy", "t-sell-2", "t-sell", "t-open"})) << "newest first, no damage";
    const auto& purchase = row(s, "t-buy");
    ASSERT_EQ(purchase.details.size(), 2u) << "both batches, not the other product's line";
    EXPECT_EQ(purchase.details[0].batchNo.value_or(""), "B1");
    EXPECT_EQ(purchase.details[1].batchNo.value_or(""), "B2");
    ASSERT_TRUE(row(s, "t-open").transactionType.has_value());
    EXPECT_EQ(row(s, "t-open").transactionType->contentKey, "product_opening_entry");

    // A new voucher reaches the open page.
    voucher("t-sell-3", "tt-sale", "sale-3", 50, {{"p-soap", "", 2}});
    // Nothing was called on the cubit in between: writing the rows is enough. Date 50 is later
    // than the purchase's 30, so the new sale goes to the front.
    ASSERT_TRUE(waitUntil([&] { return s.activity.size() == 5; }));
    EXPECT_EQ(s.activity.front().id, "t-sell-3");
}

TEST_F(ProductDetails, AnUnknownProductFailsWithNothingListed) {
    auto cubit = details("p-none");
    const ProductDetailsState& s = cubit->state();
    ASSERT_TRUE(waitUntil([&] { return s.status == ProductDetailsStatus::failure; }));
    // The failure can come before other answers do. The short extra wait gives a late one the time
    // to fill a list it should leave empty.
    QTest::qWait(20);
    EXPECT_FALSE(s.product.has_value());
    EXPECT_TRUE(s.activity.empty());
    EXPECT_TRUE(s.batches.isEmpty());
}

TEST_F(ProductDetails, AVoucherThatCannotBeReadOpensNothingAndThePreviousOneIsNotOpenedAgain) {
    auto cubit = details("p-soap");
    const ProductDetailsState& s = cubit->state();
    ASSERT_TRUE(waitUntil([&] { return s.activity.size() == 4; }));
    std::vector<ProductDetailsState> seen;
    auto watch = cubit->subscribe([&](const ProductDetailsState& next) { seen.push_back(next); });

    cubit->openActivityEntry(row(s, "t-sell"));
    ASSERT_TRUE(s.navigate);
    EXPECT_EQ(s.selectedTransaction->id, "t-sell");
    // The cast must name the exact type the reader put in, a QString here; any other type would
    // throw.
    EXPECT_EQ(std::any_cast<QString>(s.openedVoucher), "the first sale");
    EXPECT_TRUE(s.message.isEmpty());

    // The second sale is gone: the selection clears, nothing navigates, "Not found" shows.
    seen.clear();
    cubit->openActivityEntry(row(s, "t-sell-2"));
    EXPECT_FALSE(s.navigate);
    EXPECT_FALSE(s.selectedTransaction.has_value());
    EXPECT_FALSE(s.openedVoucher.has_value());
    EXPECT_EQ(s.message, "Not found");
    // Looking at the last state alone would miss a passing one that still carried the first sale's
    // request to navigate, and a page acting on states would have opened it.
    for (const auto& state : seen) EXPECT_FALSE(state.navigate) << "no state asked to open a voucher";

    // A kind without a reader (the purchase) is not found either; the opening entry the same.
    for (const char* id : {"t-buy", "t-open"}) {
        cubit->openActivityEntry(row(s, id));
        EXPECT_FALSE(s.navigate) << id;
        EXPECT_EQ(s.message, "Not found") << id;
    }

    // The same row twice reads its voucher once and opens it each time.
    cubit->openActivityEntry(row(s, "t-sell"));
    // Taken after the first of the two openings, since the selections in between may have made
    // that one read again. What counts is that the second adds no read and still navigates.
    const int reads = saleReads;
    cubit->openActivityEntry(row(s, "t-sell"));
    EXPECT_EQ(saleReads, reads);
    EXPECT_TRUE(s.navigate);
    EXPECT_EQ(s.selectedTransaction->id, "t-sell");
    EXPECT_EQ(ProductDetailsCubit::routeOf(testing_support::detailsOnlyOpeners(), "sale"), "sale_details");
    EXPECT_TRUE(ProductDetailsCubit::routeOf(testing_support::detailsOnlyOpeners(), "expense").isEmpty())
        << "not a product's kind";
    // The menu key is not simply the kind: here the word before the underscore turns plural.
    EXPECT_EQ(ProductDetailsCubit::menuKeyOf("sale_return"), "sales_return");
}

TEST(ProductExpiryTone, SevenDaysOrFewerNegativeMoreThanFifteenPositiveCautionBetween) {
    // A fixed time in place of the clock keeps the edges exact.
    const qint64 day = 24LL * 60 * 60 * 1000, now = 1'000'000'000'000;
    // Whole days decide. At 7 days the tone is negative and at 8 it is caution; one millisecond
    // short of 16 days still counts as 15 and stays caution, and the full 16 days are positive.
    const std::pair<qint64, uikit::ConditionTextType> cases[] = {
        {now - day, uikit::ConditionTextType::negative},      {now + 7 * day, uikit::ConditionTextType::negative},
        {now + 8 * day, uikit::ConditionTextType::caution},   {now + 15 * day, uikit::ConditionTextType::caution},
        {now + 16 * day - 1, uikit::ConditionTextType::caution}, {now + 16 * day, uikit::ConditionTextType::positive}};
    for (const auto& [expiry, tone] : cases) EXPECT_EQ(expiryTone(expiry, now), tone) << (expiry - now) / day;
}

// Puts the same seeded data behind the real page in a window. Openings and stock adjustments are
// written down as texts in one list, so a test can check both what was opened and how often.
class ProductDetailsPageTest : public ProductDetails {
protected:
    ProductDetailsPageTest() {
        testing_support::layOutEnglishRow(window, {1400, 900});
        // The opening entry behind batch B1, with the quantity of the voucher t-open. Its expiry
        // is counted from the real clock, so the batch is ten days from expiring whenever the test
        // runs.
        db.download("product_opening_entry", "o-B1",
                    {{"product_id", "p-soap"}, {"batch_no", "B1"}, {"quantity", 4}, {"exp_date", QDateTime::currentMSecsSinceEpoch() + 10LL * 86400000},
                     {"business_id", kBusiness}, {"created_by", kUser}, {"created_at", 10}});
    }
    // The language is shared by the whole program. Restoring it in the destructor also covers a
    // test that stops early at a failed assertion.
    ~ProductDetailsPageTest() override { uikit::setCurrentLanguage(uikit::Language::english); }
    ProductDetailsPage* page(const QString& productId = "p-soap") {
        ProductDetailsPage::Actions actions;
        actions.openVoucher = [this](const QString& route, const std::any& voucher, const core::MenuPermission&) {
            opened << route + " " + std::any_cast<QString>(voucher);
        };
        actions.stockAdjust = [this](const Product& p) { opened << "adjust " + p.id; };
        actions.vouchers = &testing_support::detailsOnlyOpeners();
        auto* p = new ProductDetailsPage(details(productId), actions);
        // The layout makes the window the page's parent, so the window deletes it. The window
        // belongs to this derived class and is therefore destroyed, page and cubit included,
        // before the database in the base class.
        window.layout()->addWidget(p);
        window.show();
        return p;
    }
    // Turns a voucher id into a table row by its place in the state's list, which holds as long as
    // the table shows the activity in that order. Returns -1 for an id that is not there.
    int rowOf(ProductDetailsPage* p, const QString& id) {
        const auto& activity = p->cubit()->state().activity;
        for (size_t i = 0; i < activity.size(); ++i)
            if (activity[i].id == id) return int(i);
        return -1;
    }
    QString cell(uikit::FlexTable* table, int row, int column) {
        return table->model()->index(row, column).data().toString();
    }
    // Clicks the row's Print icon where it is drawn. The icon is an area of the table and not a
    // widget, so the click goes to the view's viewport at the centre of that area; a row without
    // the action has an empty area.
    void print(ProductDetailsPage* p, int row) {
        const QRect icon = p->activityTable()->rowActionRect(row, "Print");
        ASSERT_FALSE(icon.isEmpty());
        QTest::mouseClick(p->activityTable()->view()->viewport(), Qt::LeftButton, {}, icon.center());
    }
    QStringList toasts() { return testing_support::toastMessages(&window); }

    QWidget window;
    QStringList opened;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("products")};
};

TEST_F(ProductDetailsPageTest, InfoShowsTheProductAndItsBatchesAndActivityOpensTheSaleOnly) {
    auto* p = page();
    ASSERT_TRUE(screen.waitForText("Soap"));
    ASSERT_TRUE(waitUntil([&] { return p->batchTable()->isVisible() && p->batchTable()->model()->rowCount() >= 1; }));
    EXPECT_EQ(cell(p->productTable(), 0, 1), "Grocery");
    EXPECT_EQ(cell(p->productTable(), 0, 7), "Piece");
    EXPECT_EQ(cell(p->batchTable(), 0, 0), "B1");
    EXPECT_TRUE(screen.shownText("VAT Included"));
    screen.shot(QStringLiteral("product_details_info_en"));
    screen.click("productStockAdjust");
    EXPECT_EQ(opened, QStringList{"adjust p-soap"});
    // Emptied so that the counts of opened vouchers below start from zero.
    opened.clear();

    QTest::mouseClick(p->tabs(), Qt::LeftButton, {}, p->tabs()->tabRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return p->activityTable()->isVisible() && p->activityTable()->model()->rowCount() == 4; }));
    const int purchase = rowOf(p, "t-buy");
    EXPECT_EQ(cell(p->activityTable(), purchase, 2), "5 Piece");
    EXPECT_EQ(cell(p->activityTable(), purchase, 3), "B1, B2");
    EXPECT_EQ(cell(p->activityTable(), rowOf(p, "t-sell"), 3), "No Batch");
    EXPECT_TRUE(p->activityTable()->rowActionRect(rowOf(p, "t-open"), "Print").isEmpty()) << "no action on the opening";
    screen.shot(QStringLiteral("product_details_activity_en"));

    print(p, rowOf(p, "t-sell"));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened, QStringList{"sale_details the first sale"});
    // A sale that is gone: "Not found", and the first sale does not open again.
    print(p, rowOf(p, "t-sell-2"));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Not found"); }));
    // Gives a wrong second opening the time to show itself before the count is checked; the toast
    // alone does not prove that nothing follows it.
    QTest::qWait(20);
    EXPECT_EQ(opened.size(), 1) << opened.join(", ").toStdString();
    // The sale that was opened last must open again after the failed one, even though its voucher
    // is the same as before.
    print(p, rowOf(p, "t-sell"));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
}

TEST_F(ProductDetailsPageTest, BothTabsReadInBangla) {
    auto* p = page();
    ASSERT_TRUE(screen.waitForText("Soap"));
    ASSERT_TRUE(waitUntil([&] { return p->cubit()->state().activity.size() == 4; }));
    // Switched while the page is already showing, so texts that were set once and not renewed
    // would be found as leftovers.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    const QStringList allowed{"Soap", "BC", "SN", "B1", "B2", "Grocery", "PURCHASE", "SALE", "Opening"};
    for (int tab : {0, 1}) {
        QTest::mouseClick(p->tabs(), Qt::LeftButton, {}, p->tabs()->tabRect(tab).center());
        QStringList left;
        // The list is filled anew at each try, so when the wait runs out the message names the
        // texts that were still English at the end.
        const bool bangla = waitUntil([&] {
            left = testing_support::englishLeftovers(&window, allowed);
            return left.isEmpty();
        });
        EXPECT_TRUE(bangla) << tab << ": " << left.join(" | ").toStdString();
        screen.shot(tab == 0 ? QStringLiteral("product_details_info_bn") : QStringLiteral("product_details_activity_bn"));
    }
}

}  // namespace
