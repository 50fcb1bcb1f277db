/*
 * Puts the purchase return list, its details page and the totals page into a test window and
 * checks what a user would see and trigger. Returns are saved through the repository, reach the
 * table model through a cubit, and are then read back as cell texts, labels and banners. Row
 * actions do not navigate: the pages report a route and a return to a callback, which the tests
 * record. Tables fill asynchronously, so each test that opens a list waits for the expected row
 * count before it reads cells or taps an action.
 */
#include "purchases/ui/purchase_return_list_pages.h"

#include "list_page_fixture.h"
#include "purchase_return_fixture.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/page_actions.h"
#include "testing/test_window.h"

#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/number_format.h"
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

// The database handed to ListPageTest as its template argument; the tests below use it directly as
// db.
struct PurchaseReturnListWorld {
    PurchaseReturnDatabase db;
};

// Adds the purchase return pages to the shared list page fixture: one helper stores returns, the
// others open a page under given rights.
class PurchaseReturnListPageTest : public ListPageTest<PurchaseReturnListWorld> {
protected:
    // A return of `boxes` boxes of pr-1 at 100 with `paid` back.
    void saveReturn(const QString& number, double boxes, double paid, const QString& lineId) {
        // The line id comes from the caller because two returns saved in one test need separate
        // detail rows.
        PurchaseReturnDraft d = returnDraft({returnLine(lineId, "pl-1", boxes, 100)}, {}, paid);
        d.returnNo = number;
        ASSERT_TRUE(db.returns.saveNewPurchaseReturn(d).ok());
    }

    PurchaseReturnListPage* openList(core::MenuPermission permission) {
        PurchaseReturnPageActions actions;
        // Records a route as "route:number", or with nothing after the colon when no return is
        // passed, so one string shows both where a tap leads and for which return.
        actions.open = [this](const QString& route, const std::optional<PurchaseReturn>& r) {
            opened << route + ":" + (r ? r->returnNo : QString());
        };
        return show(new PurchaseReturnListPage(
            std::make_unique<PurchaseReturnListCubit>(PurchaseReturnListServices{db.returns}, kShop), permission,
            std::move(actions)));
    }
    // The page gets the return itself and its cubit a null first argument, so what it shows comes
    // from r. That is why the callers read the return back from the database first.
    PurchaseReturnDetailsPage* openDetails(const PurchaseReturn& r) {
        return show(new PurchaseReturnDetailsPage(std::make_unique<PurchaseReturnDetailsCubit>(nullptr, kShop), r,
                                                  {.isRead = true}));
    }
};

}  // namespace

// Opens the list with the read right alone: editing and deleting are refused with a banner, while
// viewing still works.
TEST_F(PurchaseReturnListPageTest, RowsShowItemsAndStatusTheRightsGuardEditAndDeleteAndViewIsFree) {
    saveReturn("PR-1", 1, 100, "rl-1");
    saveReturn("PR-2", 2, 0, "rl-2");
    PurchaseReturnListPage* page = openList({.isRead = true});
    auto* model = page->table()->view()->model();
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->rowCount() == 2; }));
    QStringList rows;
    // Columns 1, 5 and 6 hold the number, the items and the status. The rows are sorted before
    // comparing because their order in the table is not what is tested.
    for (int r = 0; r < 2; ++r)
        rows << model->index(r, 1).data().toString() + "|" + model->index(r, 5).data().toString() + "|" +
                    model->index(r, 6).data().toString();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"PR-1|(1 box) Product pr-1|Paid", "PR-2|(2 box) Product pr-1|Due"}));
    // One box and two boxes at 100 each make 100 + 200 = 300 for the header badge.
    EXPECT_TRUE(page->header()->badge()->text().contains("300"));
    driver.shot("purchase_return_list");

    tap(page->table(), 0, "Edit");
    ASSERT_TRUE(testing_support::waitUntil([&] { return banners().contains("You don't have edit access!"); }));
    tap(page->table(), 0, "Delete");
    ASSERT_TRUE(testing_support::waitUntil([&] { return banners().contains("You don't have delete access!"); }));
    // Neither an open dialog nor a recorded route may be left behind, which shows that the refusal
    // comes before the action starts.
    EXPECT_TRUE(uikit::ModalOverlay::openOverlays(&window).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    tap(page->table(), 0, "View");
    ASSERT_TRUE(testing_support::waitUntil([&] { return opened.size() == 1; }));
    // Only the start of the number is compared, since either return may be in the first row.
    EXPECT_TRUE(opened.front().startsWith("purchase_return_details:PR-"));
}

TEST_F(PurchaseReturnListPageTest, TheFilterAndSearchNarrowTheRowsAndADeleteToastsItsOutcome) {
    saveReturn("PR-1", 1, 100, "rl-1");
    saveReturn("PR-2", 2, 0, "rl-2");
    PurchaseReturnListPage* page = openList({.isRead = true, .isWrite = true, .isDelete = true});
    auto* model = page->table()->view()->model();
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->rowCount() == 2; }));
    // The filter is set on the cubit, bypassing the search field, so this covers the way from the
    // cubit's state to the table. PR-2 has 0 of 200 paid and is the one due.
    page->cubit()->applyPurchaseReturnFilter(uikit::OptionKey::due, "");
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->rowCount() == 1; }));
    EXPECT_EQ(model->index(0, 1).data().toString(), "PR-2");
    page->cubit()->applyPurchaseReturnFilter(uikit::OptionKey::all, "nothing like it");
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->rowCount() == 0; }));
    EXPECT_FALSE(page->emptyView()->isVisibleTo(&window)) << "a search without match shows the searching form";
    // The lower-case text finds PR-2 and leaves it as the only row, so the edit and delete that
    // follow act on a known return.
    page->cubit()->applyPurchaseReturnFilter(uikit::OptionKey::all, "pr-2");
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->rowCount() == 1; }));

    // The helper's own fatal assertions would only leave the helper; this macro ends the test with
    // them. One of the two stored returns must remain after the delete.
    ASSERT_NO_FATAL_FAILURE(editThenDeleteFirstRow(page->table(), model, "purchase_return_entry:PR-2"));
    EXPECT_EQ(db.database.count("purchase_returns"), 1);
}

TEST_F(PurchaseReturnListPageTest, TheDetailsListEveryLineWithTheSummaryBox) {
    // The lines come to 1 × 100 + 2 × 50 = 200, and 250 is paid, which leaves the advance of 50
    // expected in the summary.
    PurchaseReturnDraft d =
        returnDraft({returnLine("rl-1", "pl-1", 1, 100), returnLine("rl-2", "pl-2", 2, 50, "pr-2")}, {}, 250);
    // The builder sets a note; it is emptied here, and the page is later checked for "N/A".
    d.note.clear();
    const auto saved = db.returns.saveNewPurchaseReturn(d);
    ASSERT_TRUE(saved.ok());
    const PurchaseReturn r = db.readBack(saved.value().id);
    PurchaseReturnDetailsPage* page = openDetails(r);
    const QLocale locale = uikit::currentLocale();
    auto taka = [&](double v) { return uikit::formatTakaAmount(v, locale); };
    ASSERT_NE(page->linesTable(), nullptr);
    auto* model = page->linesTable()->view()->model();
    ASSERT_EQ(model->rowCount(), 2) << "one row per line";
    EXPECT_EQ(model->index(0, 1).data().toString(), "Product pr-1 (Bill: B-1)");
    EXPECT_EQ(model->index(1, 2).data().toString(), "2 Box");
    EXPECT_EQ(model->index(1, 4).data().toString(), taka(100));
    QStringList shown;
    for (const auto& [label, value] : page->summaryRows()) shown << label + "=" + value;
    EXPECT_EQ(shown,
              (QStringList{"Price Amount=" + taka(200), "Bill Amount (Discount & Additional charged)=" + taka(200),
                           "Paid Amount=" + taka(250), "Advance=" + taka(50), "Payment Method=cash"}))
        << shown.join('|').toStdString();
    ASSERT_TRUE(driver.waitForText("N/A"));
    driver.shot("purchase_return_details");
    // The remaining checks call purchaseReturnSummaryRows directly and need no page.
    delete page;

    // Works on a copy with exactly the total paid. At 200 of 200 the summary must have neither a
    // Due nor an Advance row.
    PurchaseReturn due = r;
    due.totalPaid = 200;
    shown.clear();
    for (const auto& [label, value] : purchaseReturnSummaryRows(due, locale)) shown << label;
    EXPECT_FALSE(shown.contains("Due"));
    // The pay mode's name in the language, as the sale and return details show it.
    due.paymentMode->name = "Cash";
    // The language is a global setting, so it is set back to English right after the check; the
    // "Due=" label compared further down depends on that.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(purchaseReturnSummaryRows(due, locale).back().second, QStringLiteral("ক্যাশ"));
    uikit::setCurrentLanguage(uikit::Language::english);
    EXPECT_FALSE(shown.contains("Advance"));
    // A paid amount that is not set counts as 0, so the whole 200 is due.
    due.totalPaid.reset();
    shown.clear();
    for (const auto& [label, value] : purchaseReturnSummaryRows(due, locale)) shown << label + "=" + value;
    EXPECT_TRUE(shown.contains("Due=" + taka(200)));
}

// Checks the totals page for the due kind: its card shows what is still open, not the value of the
// return.
TEST_F(PurchaseReturnListPageTest, TheTotalsCardSumsItsKindAndRowsOpenTheDetails) {
    saveReturn("PR-1", 1, 30, "rl-1");
    QStringList seen;
    PurchaseReturnPageActions actions;
    actions.open = [&](const QString& route, const std::optional<PurchaseReturn>& r) {
        seen << route + ":" + (r ? r->returnNo : QString());
    };
    // The period filter is passed as off, so the empty date range does not hide the stored return.
    auto* page = new TotalPurchaseReturnListPage(
        std::make_unique<TotalPurchaseReturnListCubit>(db.returns, kShop, PurchaseReturnType::due, uikit::DateRange{},
                                                       false, std::nullopt, std::nullopt),
        std::move(actions));
    window.layout()->addWidget(page);
    window.show();
    auto* model = page->table()->view()->model();
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->rowCount() == 1; }));
    EXPECT_EQ(model->index(0, 1).data().toString(), "Supplier su-1");
    EXPECT_EQ(model->index(0, 4).data().toString(), "Due");
    // One box at 100 with 30 paid leaves 70.
    EXPECT_EQ(page->card()->amountLabel()->text(), uikit::formatTakaAmount(70, uikit::currentLocale()));
    ASSERT_TRUE(driver.waitForText("Total Purchase Return In Due"));
    tap(page->table(), 0, "View");
    ASSERT_TRUE(testing_support::waitUntil([&] { return seen == QStringList{"purchase_return_details:PR-1"}; }));
}

TEST_F(PurchaseReturnListPageTest, TheListAndTheDetailsReadInBangla) {
    saveReturn("PR-1", 1, 0, "rl-1");
    // Switched before the page is built, so its texts are created in Bangla from the start.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    PurchaseReturnListPage* page = openList({.isRead = true, .isWrite = true, .isDelete = true});
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->table()->view()->model()->rowCount() == 1; }));
    ASSERT_TRUE(driver.waitForText(QStringLiteral("বাকি")));
    driver.shot("purchase_return_list_bn");
    // Words that come from the seeded data and stay in Latin script in either language. Further
    // English text found in the window counts as a missing translation.
    const QStringList allowed{"Supplier", "su", "PR", "SN", "Product", "pr", "un-box"};
    QStringList left = testing_support::englishLeftovers(&window, allowed);
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    // The list must leave the window before the details open, or its texts would be scanned again
    // with theirs.
    delete page;

    openDetails(db.readBack(
        db.returns.saveNewPurchaseReturn(returnDraft({returnLine("rl-9", "pl-2", 1, 50, "pr-2")})).value().id));
    ASSERT_TRUE(driver.waitForText(QStringLiteral("ফেরত নম্বর: PR-1")));
    driver.shot("purchase_return_details_bn");
    // The details also show the bill number, the pay mode and the builder's note "back", which are
    // data too, so the allowed words grow by these.
    left = testing_support::englishLeftovers(&window, allowed + QStringList{"Bill", "B-1", "Pay", "cash", "back"});
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
}
