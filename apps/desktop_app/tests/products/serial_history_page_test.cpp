// The serial history page over the stock area's state object and a real database: a serial typed
// and searched, its cards and buttons, a serial that is not there, and the page in Bangla.
#include "products/ui/serial_history_page.h"
#include "stock/state/product_history_cubit.h"
#include "stock_state_fixture.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"
#include "uikit/l10n.h"
#include "uikit/toasts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace products;
using stock_testing::kBusiness;
using testing_support::waitUntil;

namespace {

using Purchase = std::optional<QString>;
using Sale = std::optional<QString>;
using HistoryCubit = stock::ProductHistoryCubit<Purchase, Sale>;

// Two serials of product p1 are seeded: SN-100 has a purchase and a sale, SN-200 has neither. One
// search therefore fills both cards, while the other shows what the page does when a serial has no
// documents behind it.
class SerialHistoryPageTest : public ::testing::Test, protected stock_testing::StockStateDatabase {
protected:
    SerialHistoryPageTest() {
        testing_support::layOutEnglishRow(window, {1300, 900});
        database.download("purchases", "pur-1", {{"bill_no", "B-1"}, {"bill_date", 5}, {"business_id", kBusiness}});
        database.download("purchase_details", "pd-1", {{"purchase_id", "pur-1"}, {"product_id", "p1"}, {"quantity", 1}});
        database.download("product_serial", "ps-1",
                          {{"product_id", "p1"}, {"serial_no", "SN-100"}, {"purchase_id", "pur-1"},
                           {"business_id", kBusiness}, {"created_by", "u"}, {"created_at", 1}});
        database.download("sales", "sale-1", {{"invoice_no", "INV-1"}, {"invoice_date", 10}, {"business_id", kBusiness}});
        database.download("sale_details", "sale-1-d", {{"sale_id", "sale-1"}, {"product_id", "p1"}, {"quantity", 1}});
        // This row repeats the product and number of ps-1 under sale-1. SN-200 has no such row,
        // and the page reads "Not Sold" for it.
        database.download("sale_product_serial", "sale-1-s",
                          {{"sale_id", "sale-1"}, {"product_id", "p1"}, {"serial_no", "SN-100"}});
        // No purchase_id here: the purchase card of this serial is headed "Opening Entry" instead
        // of "Purchases".
        database.download("product_serial", "ps-2",
                          {{"product_id", "p1"}, {"serial_no", "SN-200"}, {"business_id", kBusiness},
                           {"created_by", "u"}, {"created_at", 1}});
    }
    // The language is set for the whole process, so the Bangla test would pass it on to the next
    // test. The destructor puts English back even when an ASSERT has left the test body early.
    ~SerialHistoryPageTest() override { uikit::setCurrentLanguage(uikit::Language::english); }
    SerialHistoryView* page() {
        // Both readers give back the id they were asked for as the document itself, so a test can
        // tell from the state which purchase or sale the page looked up.
        auto cubit = std::make_unique<HistoryCubit>(
            products, menus, core::MenuViewer{"u-1", kBusiness},
            [](const QString& id) -> database::RepositoryResult<Purchase> { return Purchase(id); },
            [](const QString& id) -> database::RepositoryResult<Sale> { return Sale(id); });
        // The page names the pressed button and hands over its cubit. The entry is built from the
        // state at that moment, so the list records the order of the presses together with the
        // ids; "none" would mean the button came before its document.
        auto* view = new SerialNumberPage(std::move(cubit), [this](const QString& which, HistoryCubit& c) {
            const auto& s = c.state();
            if (which == "sale") opened << "sale " + s.sale.value_or("none");
            if (which == "purchase") opened << "purchase " + s.purchase.value_or("none");
            if (which == "product") opened << "product " + s.entry.productId.value_or("none");
        });
        // Adding the view to the window's layout makes it a child of the window, which then
        // deletes it; the returned pointer is good for as long as the fixture.
        window.layout()->addWidget(view);
        window.show();
        return view;
    }
    QStringList toasts() { return testing_support::toastMessages(&window); }

    // The repositories stand before the window because members are destroyed in reverse order: the
    // page and its cubit go with the window while the repositories they use still exist.
    products::ProductRepository products{*database.client};
    core::MenuRepository menus{*database.client};
    QWidget window;
    QStringList opened;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("products")};
};

TEST_F(SerialHistoryPageTest, ASoldSerialShowsItsPurchaseAndSaleAndTheirButtonsOpenThem) {
    auto* view = page();
    ASSERT_TRUE(screen.waitForText("No History Found"));
    // Blanks on both sides are typed on purpose: the button's search finds SN-100 all the same,
    // unlike the Enter key in the next test.
    screen.typeInto(view->serialField(), "  SN-100  ");
    screen.click("serialSeeDetails");
    ASSERT_TRUE(screen.waitForText("Item Name - Rice"));
    EXPECT_EQ(screen.find<QLabel>("serialStatusChip")->text(), "Sold");
    EXPECT_TRUE(screen.shownText("Purchases - Rice"));
    EXPECT_TRUE(screen.shownText("Sales - Rice"));
    // A sale without warranty says so, with no expiry date standing for a date never stored.
    EXPECT_TRUE(screen.shownText("No warranty"));
    EXPECT_FALSE(screen.shownText("Expires"));
    screen.shot(QStringLiteral("serial_history_en"));
    // The sale is opened before the purchase, and the list below expects the same order.
    screen.click("serialInvoiceDetails");
    screen.click("serialPurchaseDetails");
    EXPECT_EQ(opened, (QStringList{"sale sale-1", "purchase pur-1"}));
}

TEST_F(SerialHistoryPageTest, EnterSearchesAsTypedAndAMissToastsAndShowsNoHistory) {
    auto* view = page();
    // Enter keeps the blanks, so the stored number is not found.
    screen.typeInto(view->serialField(), " SN-200");
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Product not found by this serial"); }));
    EXPECT_TRUE(screen.shownText("No History Found"));
    screen.click(view->serialField());
    // Selecting everything first makes the new number replace " SN-200"; without it the text would
    // be added to the old one and miss again.
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type("SN-200");
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(screen.waitForText("Opening Entry - Rice"));
    EXPECT_EQ(screen.find<QLabel>("serialStatusChip")->text(), "Not Sold");
    EXPECT_FALSE(screen.shownText("Sales - Rice"));
    // An opening entry has no bill date: it reads as no date.
    EXPECT_TRUE(screen.shownText("No date"));
    screen.click("serialProductDetails");
    EXPECT_EQ(opened, QStringList{"product p1"});
}

TEST_F(SerialHistoryPageTest, ThePageReadsInBangla) {
    auto* view = page();
    screen.typeInto(view->serialField(), "SN-100");
    screen.click("serialSeeDetails");
    ASSERT_TRUE(screen.waitForText("Item Name - Rice"));
    // The language changes while the result is already on screen, so this covers texts that must
    // be renewed in place, not just a page built in Bangla.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    QStringList left;
    const bool bangla = waitUntil([&] {
        // Rice, SN and INV come from the seeded rows and stay as stored. The last list of
        // leftovers is kept outside the wait, so a timeout can print the words that were still
        // English.
        left = testing_support::englishLeftovers(&window, {"Rice", "SN", "INV", "N", "A", "NA"});
        return left.isEmpty();
    });
    EXPECT_TRUE(bangla) << left.join(" | ").toStdString();
    screen.shot(QStringLiteral("serial_history_bn"));
}

}  // namespace
