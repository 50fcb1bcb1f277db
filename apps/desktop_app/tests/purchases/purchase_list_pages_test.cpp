/*
 * Drives the purchase list page and the details page in a test window and reads back what they
 * show. Bills are saved to the fixture database, the page is opened over it, and the tests wait on
 * the event loop until the rows appear before they read cells or tap actions. Navigation ends in a
 * recorded list of routes, so a tap is judged by the route it asked for. The summary test needs no
 * window: it calls the row-building function directly. The interface language is shared state,
 * which the tests set before they read texts.
 */
#include "purchases/ui/purchase_list_pages.h"

#include "list_page_fixture.h"
#include "purchase_fixture.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/page_actions.h"
#include "testing/test_window.h"

#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace purchases;
using namespace purchases_test;

namespace {

struct PurchaseListWorld {
    // Declared before transactions, which is built from this database's client; members are
    // initialised in this order and destroyed in reverse.
    PurchaseDatabase db;
    books::TransactionRepository transactions{*db.database.client};
};

class PurchaseListPageTest : public ListPageTest<PurchaseListWorld> {
protected:
    // Due and advance are derived so that at most one is above 0: 150 paid of 100 gives due 0 and
    // advance 50, 20 paid of 80 gives due 60 and advance 0.
    void saveBill(const QString& id, double total, double paid) {
        Purchase p = PurchaseDatabase::purchase(id, "Bill-" + id);
        p.totalBill = total;
        p.totalPaid = paid;
        p.duePay = std::max(0.0, total - paid);
        p.advancePay = std::max(0.0, paid - total);
        PurchaseLine l = line("l-" + id, "pr-1", 1, total);
        l.stamp.createdAt = 10;
        // A failed assertion here leaves this helper but not the calling test, which then goes on
        // without the bill.
        ASSERT_TRUE(db.save(p, {l}).ok());
    }

    PurchaseListPage* openList(core::MenuPermission permission) {
        PurchasePageActions actions;
        // Records the route and the bill id as one string, such as "purchase_details:pu-1"; a
        // route opened without a purchase ends in the bare colon.
        actions.open = [this](const QString& route, const std::optional<Purchase>& p) {
            opened << route + ":" + (p ? p->id : QString());
        };
        return show(new PurchaseListPage(
            std::make_unique<PurchaseListCubit>(PurchaseListServices{db.repository, transactions}, kShop), permission,
            std::move(actions)));
    }
};

}  // namespace

TEST_F(PurchaseListPageTest, RowsShowTheirBadgesAndTheHeaderSumsTheShownBills) {
    saveBill("pu-1", 100, 150);
    saveBill("pu-2", 80, 20);
    PurchaseListPage* page = openList({.isRead = true, .isWrite = true, .isDelete = true, .isPrint = true});
    auto* model = page->table()->view()->model();
    ASSERT_TRUE(testing_support::waitUntil([&] { return testing_support::rowsShown(model, 2); }));
    QStringList status;
    for (int r = 0; r < 2; ++r) status << model->index(r, 5).data().toString();
    // Sorted so that the check does not depend on which bill is listed first.
    status.sort();
    EXPECT_EQ(status, (QStringList{"Due", "Paid Advance"}));
    // 100 + 80 of billed totals; the paid amounts would give 150 + 20 = 170, so the figure tells
    // the two sums apart.
    EXPECT_TRUE(page->header()->badge()->text().contains("180"));
}

TEST_F(PurchaseListPageTest, EditAndDeleteAreRefusedWithoutTheirRightsAndViewIsAlwaysOffered) {
    saveBill("pu-1", 100, 40);
    PurchaseListPage* page = openList({.isRead = true});
    auto* model = page->table()->view()->model();
    ASSERT_TRUE(testing_support::waitUntil([&] { return testing_support::rowsShown(model, 1); }));
    QStringList names;
    // Edit and Delete are listed even with the read right alone; the refusal comes when they are
    // tapped.
    for (const auto& a : page->rowActions(0)) names << a.text;
    EXPECT_EQ(names, (QStringList{"View", "Edit", "Delete"})) << "no Print without a printing hook";

    tap(page->table(), 0, "Edit");
    // Waiting for each banner ensures that the tap has been handled before the checks that nothing
    // else happened.
    ASSERT_TRUE(testing_support::waitUntil([&] { return banners().contains("You don't have edit access!"); }));
    tap(page->table(), 0, "Delete");
    ASSERT_TRUE(testing_support::waitUntil([&] { return banners().contains("You don't have delete access!"); }));
    EXPECT_TRUE(uikit::ModalOverlay::openOverlays(&window).isEmpty()) << "no confirmation without the right";
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(db.database.count("purchases"), 1);

    tap(page->table(), 0, "View");
    // Compares the whole record, so a route left by the refused Edit or Delete would fail here
    // too.
    ASSERT_TRUE(testing_support::waitUntil([&] { return opened == QStringList{"purchase_details:pu-1"}; }));
}

TEST_F(PurchaseListPageTest, ADeleteAsksThenRemovesTheBillAndToastsTheOutcome) {
    saveBill("pu-1", 100, 40);
    PurchaseListPage* page = openList({.isRead = true, .isWrite = true, .isDelete = true});
    auto* model = page->table()->view()->model();
    ASSERT_TRUE(testing_support::waitUntil([&] { return testing_support::rowsShown(model, 1); }));
    // The wrapper stops this test when the helper fails; without it the count below would be
    // checked after a half-done sequence.
    ASSERT_NO_FATAL_FAILURE(editThenDeleteFirstRow(page->table(), model, "purchase_entry:pu-1"));
    EXPECT_EQ(db.database.count("purchases"), 0);
}

TEST(PurchaseDetails, TheSummaryShowsDiscountChargesDueAndAdvanceOnlyWhenThereAreAny) {
    uikit::setCurrentLanguage(uikit::Language::english);
    const QLocale locale = uikit::currentLocale();
    // Expected amounts go through the same formatter and locale as the page, so the test does not
    // fix digits or separators.
    auto taka = [&](double v) { return uikit::formatTakaAmount(v, locale); };
    Purchase p = PurchaseDatabase::purchase("pu-1", "B-1");
    PurchaseLine a = line("l-a", "pr-1", 10, 100);
    a.stamp.createdAt = 1;
    PurchaseLine b = line("l-b", "pr-2", 0, 0);
    b.stamp.createdAt = 2;
    p.lines = std::vector<PurchaseLine>{a, b};
    // Lines come to 10 x 100 + 0 = 1000. The 10% charge is taken on that sum before the discount,
    // giving 100 and not 95, and the bill is 1000 - 50 + 100 + 25 = 1075.
    p.charges = std::vector<PurchaseAdditionalCharge>{charge("c1", "ac-pct", 10, true), charge("c2", "ac-fixed", 25)};
    p.discountAmount = 50;
    p.discountPercentage = 5;
    p.totalBill = 1075;
    p.totalPaid = 1075;
    p.duePay = 0;
    p.advancePay = 0;
    p.paymentMode = payMode("pm-cash", "Cash");
    const auto rows = purchaseSummaryRows(p, locale);
    QStringList shown;
    for (const auto& [label, value] : rows) shown << label + "=" + value;
    // Compares the full list in order, so a Due or Advance row shown for an amount of 0 would
    // fail.
    EXPECT_EQ(shown, (QStringList{"Total Amount=" + taka(1000), "Discount (5%)=-" + taka(50),
                                  "Tax (10%)=+" + taka(100), "Carriage=+" + taka(25),
                                  "Bill Amount (discount & additional charged)=" + taka(1075),
                                  "Paid Amount=" + taka(1075), "Payment Method=Cash"}));
    EXPECT_EQ(purchaseDetailsLines(p).front().id, "l-b") << "later lines come first";

    p.lines = std::vector<PurchaseLine>{b};
    p.charges = std::vector<PurchaseAdditionalCharge>{charge("c1", "ac-pct", 10, true)};
    p.discountAmount = 0;
    // Due and advance are both set, which shows that each row depends on its own amount.
    p.duePay = 5;
    p.advancePay = 3;
    shown.clear();
    for (const auto& [label, value] : purchaseSummaryRows(p, locale)) shown << label + "=" + value;
    EXPECT_TRUE(shown.contains("Tax (10%)=+" + taka(0))) << "a percentage of nothing is 0";
    EXPECT_TRUE(shown.contains("Due=" + taka(5)));
    EXPECT_TRUE(shown.contains("Advance=" + taka(3)));
    // The match is case-sensitive, so the lower-case "discount" in the bill amount label does not
    // count. The percentage is still 5, so an amount of 0 is enough to hide the row.
    EXPECT_FALSE(shown.join('|').contains("Discount"));

    // The pay mode's name in the language, as the sale and return details show it.
    p.paymentMode = payMode("pm-cash", "cash");
    p.paymentMode->name = "Cash";
    uikit::setCurrentLanguage(uikit::Language::bengali);
    // The locale is still the one taken in English; the name follows the current language. The
    // payment method is the last row, hence back().
    EXPECT_EQ(purchaseSummaryRows(p, locale).back().second, QStringLiteral("ক্যাশ"));
    uikit::setCurrentLanguage(uikit::Language::english);
    EXPECT_EQ(purchaseSummaryRows(p, locale).back().second, "Cash");
}

TEST_F(PurchaseListPageTest, TheListAndTheDetailsReadInBangla) {
    saveBill("pu-1", 100, 40);
    uikit::setCurrentLanguage(uikit::Language::bengali);
    PurchaseListPage* page = openList({.isRead = true, .isWrite = true, .isDelete = true});
    ASSERT_TRUE(testing_support::waitUntil([&] { return testing_support::rowsShown(page->table()->view()->model(), 1); }));
    ASSERT_TRUE(driver.waitForText(QStringLiteral("বাকি")));
    driver.shot("purchase_list_bn");
    // These words come from the saved data, not from the interface, so they may stay in Latin
    // letters.
    const QStringList allowed{"Supplier", "su", "Bill", "pu", "SN"};
    QStringList left = testing_support::englishLeftovers(&window, allowed);
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    // The leftovers scan takes the whole window, so the list is removed before the details page is
    // checked.
    delete page;

    const Purchase stored = *db.repository.getPurchaseById(kShop, "pu-1").value();
    auto* details = new PurchaseDetailsPage(
        std::make_unique<PurchaseDetailsCubit>(PurchaseListServices{db.repository, transactions}, kShop), stored,
        {.isRead = true}, {});
    // Adding the page to the layout makes it a child of the window, which then owns it.
    window.layout()->addWidget(details);
    ASSERT_TRUE(driver.waitForText(QStringLiteral("বিল নম্বর: Bill-pu-1")));
    driver.shot("purchase_details_bn");
    left = testing_support::englishLeftovers(&window, allowed + QStringList{"Product", "pr", "Box", "box", "cash",
                                                                            "N/A", "discount", "additional", "charged"});
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
}
