/*
 * Drives the bulk adjustment grid and the adjustment history through keys and clicks, over the
 * repositories of the shared fixture. A count goes from its cell to the cubit when the cell is
 * left; the counters and Save All follow the cubit's state, and saving writes the adjustments that
 * the history then lists and deletes. The tests therefore move the focus before they read the
 * state, and wait wherever a result arrives later. The page reports leaving through a callback
 * that only counts, so the grid stays usable afterwards.
 */
#include "stock/ui/bulk_stock_adjustment_page.h"
#include "stock/ui/stock_adjustment_history_page.h"

#include "bulk_stock_adjustment_fixture.h"
#include "testing/screen_driver.h"
#include "testing/test_window.h"
#include "uikit/grid_cells.h"
#include "uikit/l10n.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/headers.h"
#include "uikit/tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace stock;
using stock_testing::kBusiness;
using testing_support::waitUntil;

namespace {

class BulkStockAdjustmentPageTest : public stock_testing::BulkStockAdjustmentWorld {
protected:
    // Sugar is added without any stock, so the grid has three rows: Atta's batch and Rice at 10,
    // Sugar at 0. The window is laid out here because open() adds the page to its layout.
    BulkStockAdjustmentPageTest() : BulkStockAdjustmentWorld({{"p3", "Sugar"}}) {
        testing_support::layOutEnglishRow(window, {1400, 700});
    }
    BulkStockAdjustmentPage* open() {
        page = new BulkStockAdjustmentPage(
            std::make_unique<BulkStockAdjustmentCubit>(deps(), core::MenuPermission{.isRead = true, .isWrite = true}),
            [this] { ++left; });
        window.layout()->addWidget(page);
        window.show();
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return page->gridRows().size() == 3; }));
        return page;
    }
    QString countersText() const { return page->countersLabel()->text(); }

    // The window owns the pages added to its layout. As a member of the derived class it is
    // destroyed before the base's repositories, which the pages' cubits work on.
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("stock_adjustment")};
    BulkStockAdjustmentPage* page = nullptr;
    int left = 0;
};

TEST_F(BulkStockAdjustmentPageTest, CountsTypedWithTheArrowsAreSavedWithCtrlS) {
    open();
    // Rows by name: Atta B-7, Rice, Sugar.
    auto* atta = page->gridRows()[0]->countCell();
    screen.typeInto(atta, "7");
    EXPECT_TRUE(page->cubit()->state().modifiedRows().isEmpty()) << "a typed count is handed on only when left";
    // The arrow does two things: it moves to the next row's count, and by leaving the cell it
    // hands the 7 on, so the difference becomes 7 - 10 = -3.
    screen.press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return page->gridRows()[1]->countCell()->hasFocus(); }));
    EXPECT_EQ(page->gridRows()[0]->differenceLabel()->text(), "-3");
    EXPECT_EQ(page->selectedRow(), 1);
    screen.type("12");
    screen.press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return page->gridRows()[2]->countCell()->hasFocus(); }));
    EXPECT_EQ(page->gridRows()[1]->differenceLabel()->text(), "2");
    screen.press(Qt::Key_Up);
    ASSERT_TRUE(waitUntil([&] { return page->gridRows()[1]->countCell()->hasFocus(); }));
    // A sign cannot be typed into a count.
    screen.type("-");
    EXPECT_EQ(page->gridRows()[1]->countCell()->text(), "12");
    // Sugar's cell was entered and left empty, which makes it neither modified nor an error. Only
    // Atta and Rice count.
    EXPECT_EQ(countersText(), "Total: 3   Modified: 2   Errors: 0");
    EXPECT_EQ(page->saveAllButton()->text(), "Save All (2)");
    ASSERT_TRUE(page->saveAllButton()->isEnabled());

    screen.press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(screen.waitForText("2 adjustment(s) saved successfully"));
    // The cells are emptied by a successful save, so the same counts cannot be saved a second
    // time.
    ASSERT_TRUE(waitUntil([&] { return page->gridRows()[0]->countCell()->text().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return countersText() == "Total: 3   Modified: 0   Errors: 0"; }));
    // One adjustment is stored for each modified row, none for Sugar.
    EXPECT_EQ(fixture.database.count("product_stock_adjustments"), 2);
    screen.shot("saved");
}

TEST_F(BulkStockAdjustmentPageTest, FiltersRenumberTheRowsAndABadCountBlocksSaveAll) {
    open();
    screen.typeInto(page->gridRows()[1]->countCell(), "abc");
    EXPECT_EQ(page->gridRows()[1]->countCell()->text(), "") << "letters are not taken";
    // The refused letters left the cell empty and focused, so this text goes into the same cell
    // and stands alone there.
    screen.type("4.5");
    screen.typeInto(page->gridRows()[1]->noteCell(), "shelf 3");
    // The click takes the focus out of the row, which hands the count on before the search changes
    // what the grid shows.
    screen.click(page->searchField());
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().modifiedRows().size() == 1; }));
    screen.type("sug");
    ASSERT_TRUE(waitUntil([&] { return page->gridRows().size() == 1; }));
    auto* onlyRow = page->gridRows()[0];
    // The labels are told apart by their order in the row: the number first, then the name. Sugar
    // was third and is numbered 1 once the filter leaves it alone.
    EXPECT_EQ(onlyRow->findChildren<QLabel*>().at(0)->text(), "1");
    EXPECT_EQ(onlyRow->findChildren<QLabel*>().at(1)->text(), "Sugar");
    EXPECT_TRUE(onlyRow->countCell()->text().isEmpty()) << "the cell shows the row now at its place";
    // The counters cover the whole grid and not just the filtered rows: Rice's count is out of
    // sight and still included.
    EXPECT_EQ(countersText(), "Total: 3   Modified: 1   Errors: 0");
    page->searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return page->gridRows().size() == 3; }));
    EXPECT_EQ(page->gridRows()[1]->countCell()->text(), "4.5");
    EXPECT_EQ(page->gridRows()[1]->noteCell()->text(), "shelf 3");

    // Emptying a touched count asks for one, and Save All waits for it.
    screen.click(page->gridRows()[1]->countCell());
    page->gridRows()[1]->countCell()->selectAll();
    screen.press(Qt::Key_Backspace);
    // Return hands the emptied cell on. Unlike a cell that never held a count, this one now
    // reports an error.
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return countersText().endsWith("Errors: 1"); }));
    EXPECT_EQ(page->gridRows()[1]->countCell()->errorText(), QString("Physical stock is required!"));
    EXPECT_FALSE(page->saveAllButton()->isEnabled());
}

TEST_F(BulkStockAdjustmentPageTest, LeavingWithCountsAsksAndCancelKeepsThem) {
    open();
    screen.press(Qt::Key_Escape);
    EXPECT_EQ(left, 1) << "nothing counted: the grid closes at once";
    screen.typeInto(page->gridRows()[2]->countCell(), "3");
    // The 3 is still in the focused cell at this point, so the page has to notice it before
    // deciding whether it may close.
    screen.press(Qt::Key_Escape);
    ASSERT_TRUE(screen.waitForText("You have unsaved stock adjustments. Leave without saving?"));
    screen.click("unsavedChangesCancel");
    EXPECT_EQ(left, 1);
    EXPECT_EQ(page->gridRows()[2]->countCell()->text(), "3");
    // Back in the grid after Cancel, a second Escape has to ask again, as the count is still
    // unsaved.
    screen.click(page->gridRows()[2]->noteCell());
    screen.press(Qt::Key_Escape);
    screen.click("unsavedChangesLeave");
    EXPECT_TRUE(waitUntil([&] { return left == 2; }));
}

TEST_F(BulkStockAdjustmentPageTest, TheHistoryListsAdjustmentsAndADeleteLeavesASearchToo) {
    open();
    screen.typeInto(page->gridRows()[0]->countCell(), "7");
    // Entering this cell hands on the first count, and the click on Save All hands on this one, so
    // both are in the save.
    screen.typeInto(page->gridRows()[1]->countCell(), "12");
    screen.click(page->saveAllButton());
    ASSERT_TRUE(screen.waitForText("2 adjustment(s) saved successfully"));
    // The grid shows Rice as well. Hiding it leaves the history to satisfy the wait for that name.
    page->hide();

    auto* history = new StockAdjustmentHistoryPage(std::make_unique<StockAdjustmentHistoryCubit>(
        adjustments, kBusiness, core::MenuPermission{.isRead = true, .isDelete = true}));
    window.layout()->addWidget(history);
    history->show();
    ASSERT_TRUE(waitUntil([&] { return history->cubit()->state().adjustments.size() == 2; }));
    ASSERT_TRUE(screen.waitForText("Rice"));
    EXPECT_TRUE(screen.shownText("৳ 40"));
    // Capitals are typed on purpose: the search has to find "Rice" whatever the case.
    screen.typeInto(history->header()->searchField(), "RIC");
    ASSERT_TRUE(waitUntil([&] { return history->table()->model()->rowCount() == 1; }));
    screen.shot("adjustment_history");
    // The index is that of the filtered table, so 0 means Rice, as the question that follows
    // confirms by name.
    history->deleteRow(0);
    ASSERT_TRUE(screen.waitForText("Delete this stock adjustment for Rice? This also reverses its stock effect."));
    screen.click("confirmationYes");
    ASSERT_TRUE(screen.waitForText("Rice adjustment deleted successfully!"));
    // The search runs again on the new list: the deleted adjustment is gone from it.
    EXPECT_TRUE(waitUntil([&] { return history->table()->model()->rowCount() == 0; }));
    // The state still holds Atta's adjustment, which the search keeps out of the table.
    EXPECT_EQ(history->cubit()->state().adjustments.size(), 1);
    EXPECT_EQ(fixture.database.count("product_opening_entry"), 0);
    // Atta's shortfall of 3 keeps its damage entry: deleting Rice's adjustment reverses that one's
    // stock effect alone.
    EXPECT_EQ(fixture.database.count("product_damages"), 1);
}

TEST_F(BulkStockAdjustmentPageTest, WithoutTheDeleteRightNothingIsDeleted) {
    // The cubit is used without a page, so the refusal is shown to come from it and not from a
    // hidden button. It exists before the insert, so the wait below also shows that it picks up
    // new adjustments.
    StockAdjustmentHistoryCubit history(adjustments, kBusiness, core::MenuPermission{.isRead = true});
    const StockAdjustment lone = stock_testing::loneAdjustment();
    ASSERT_TRUE(adjustments.insertStockAdjustment(lone).ok());
    ASSERT_TRUE(waitUntil([&] { return history.state().adjustments.size() == 1; }));
    history.deleteAdjustmentEntry(history.state().adjustments.front());
    EXPECT_EQ(history.state().message, "You don't have delete access!");
    EXPECT_EQ(fixture.database.count("product_stock_adjustments"), 1);
}

}  // namespace
