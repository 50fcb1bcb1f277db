// The bulk product grid's page over a real database: keys, the deletion warning, the serial
// dialog (a sold serial stays) and the summary card.
#include "product_entry_fixture.h"
#include "products/ui/product_bulk_update_page.h"
#include "testing/menu_rights.h"
#include "testing/screen_driver.h"
#include "uikit/grid_cells.h"
#include "uikit/searchable_dropdown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace products;
using namespace entry_test;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

// The page is handed the window as its parent, so page is a plain pointer that is not deleted
// here. The window is declared after db and files and is therefore destroyed before them, while
// the cubit inside the page still has its repositories.
class BulkPageTest : public ::testing::Test {
protected:
    // The prices satisfy the grid's own rules (purchase 5, sale 6, mrp 8), so a stored row is
    // valid until a test changes it.
    void stored(const QString& id, int at) {
        db.download("products", id,
                    {{"name", "Item " + id}, {"barcode", "B-" + id},   {"category_id", "cat-1"},
                     {"unit_id", "unit-1"},  {"business_id", kBusiness}, {"created_by", kUser},
                     {"created_at", at},     {"purchase_price", 5},      {"mrp_price", 8},
                     {"sale_price", 6},      {"is_batch_wise", 0},       {"is_serialized", 0},
                     {"is_manage_stock", 0}});
    }
    // Needs exactly two stored products beforehand, because it waits for two grid rows. A failed
    // wait ends this helper only, not the test that called it.
    void open(bool canWrite, bool canDelete) {
        const core::MenuPermission rights = testing_support::readRights(canWrite, canDelete);
        auto cubit = std::make_unique<BulkProductUpdateCubit>(
            BulkProductUpdateDeps{*db.products, *db.transactions, *db.categories, *db.brands, *db.genericNames,
                                  *db.units, files.files(), [](const QStringList&) { return ready(QStringList()); },
                                  kBusiness, kUser},
            rights);
        BulkGridActions actions;
        actions.leave = [this] { ++left; };
        page = new ProductBulkUpdatePage(std::move(cubit), std::move(actions), &window);
        window.resize(1400, 700);
        page->resize(1400, 700);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return page->gridRows().size() == 2; }));
    }
    EntryDatabase db;
    FakeFiles files;
    QWidget window;
    ProductBulkUpdatePage* page = nullptr;
    int left = 0;
    ScreenDriver screen{[this] { return &window; }, "bulk_product_update_page"};
};

TEST_F(BulkPageTest, ArrowsMoveBetweenRowsAndEscapeTakesTheTypingBack) {
    stored("p-1", 1);
    stored("p-2", 2);
    open(true, true);
    // Cells are looked up by column key, and both come from the name column, so Up and Down can be
    // checked as moves between rows within one column.
    auto* first = qobject_cast<uikit::GridTextCell*>(page->gridRows()[0]->cellOf("name"));
    auto* second = qobject_cast<uikit::GridTextCell*>(page->gridRows()[1]->cellOf("name"));
    screen.click(first);
    screen.press(Qt::Key_Down);
    EXPECT_TRUE(second->hasFocus());
    screen.press(Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());
    screen.press(Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus()) << "nothing above the first row";

    const QString before = first->text();
    // The focus is still in the first name cell, so the typing lands there. Escape has to be used
    // up by the cell: if it also reached the page, left would become 1.
    screen.type("x");
    screen.press(Qt::Key_Escape);
    EXPECT_EQ(first->text(), before);
    EXPECT_EQ(left, 0) << "Escape took the typing back and did not leave";
    EXPECT_FALSE(page->cubit()->state().hasUnsavedChanges());

    screen.type("y");
    // Back is clicked only once the edit has reached the state, since the question it should raise
    // is about unsaved changes.
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().hasUnsavedChanges(); }));
    screen.click("bulkGridBack");
    ASSERT_TRUE(screen.waitForText("You have unsaved product changes. What would you like to do before leaving this page?"));
    screen.click("bulkUnsavedCancel");
    EXPECT_EQ(left, 0);
}

// Opened with the delete right but without the write right, so the two shortcuts must behave
// differently on the same page.
TEST_F(BulkPageTest, DeleteAndCtrlSFollowTheRights) {
    stored("p-1", 1);
    stored("p-2", 2);
    open(false, true);
    page->setFocus();
    screen.press(Qt::Key_Delete);
    EXPECT_FALSE(screen.visible<QWidget>("bulkDeleteConfirmDialog")) << "nothing selected";
    // The edit goes straight to the cubit, past the cells. There is now something to save, so a
    // refusal of Ctrl+S can be put down to the missing right.
    page->cubit()->updateRowProduct("p-1", [](Product& p) { p.name = "Changed"; });
    screen.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(page->cubit()->state().isSaving) << "Ctrl+S needs the write right";
    EXPECT_FALSE(screen.find<QPushButton>("bulkSaveAll")->isEnabled());

    page->cubit()->toggleRowSelection("p-2");
    // The focus goes to the page itself, so that Delete is not taken by a text cell as an editing
    // key.
    page->setFocus();
    screen.press(Qt::Key_Delete);
    ASSERT_TRUE(screen.waitForText("Warning: you are about to delete 1 selected product. New/duplicated rows"));
    screen.click("bulkDeleteConfirm");
    // Confirming just marks the row. findRow still returns it, and the summary counts it as
    // marked.
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->findRow("p-2")->markedForDeletion; }));
    ASSERT_TRUE(screen.waitForText("Marked for deletion: 1"));
}

// The last callback answers whether a serial is sold; here that is true for S1 alone. The first
// one receives the full list after a change, not the difference.
TEST(BulkSerialDialogTest, ASoldSerialStaysAndAddingIgnoresRepeats) {
    QStringList reported;
    QStringList asked;
    BulkSerialDialog dialog(
        "Phone", {"S1", "S2"}, [&](const QStringList& list) { reported = list; },
        [&](const QString& serial) -> database::RepositoryResult<bool> {
            asked << serial;
            return serial == "S1";
        });
    // A refused removal leaves the list as it was, shows the notice and reports nothing.
    dialog.removeSerial("S1");
    EXPECT_EQ(dialog.serials(), (QStringList{"S1", "S2"}));
    EXPECT_EQ(dialog.notice()->text(), "You cannot remove sales product serials");
    EXPECT_TRUE(reported.isEmpty());
    dialog.removeSerial("S2");
    EXPECT_EQ(reported, (QStringList{"S1"}));
    EXPECT_EQ(asked, (QStringList{"S1", "S2"})) << "each removal asks first";

    // The blanks are ignored in the comparison, so "  S1 " counts as the S1 already listed.
    dialog.field()->setText("  S1 ");
    dialog.addFromField();
    EXPECT_EQ(dialog.serials(), (QStringList{"S1"}));
    EXPECT_EQ(dialog.field()->text(), "  S1 ") << "a repeat keeps the field";
    // Generated serials are added one by one past the repeats: S1 is skipped, while A1 and A2
    // still go in, in their given order.
    dialog.appendGenerated({"A1", "S1", "A2"});
    EXPECT_EQ(reported, (QStringList{"S1", "A1", "A2"}));
}

// A zero count of deletions leaves its label out altogether, and a failure with an empty name is
// shown as "(unnamed)".
TEST(BulkSummaryCard, LinesNoteAndUnnamedFailures) {
    BulkSaveSummary summary{.saved = 2, .failed = 1, .deleted = 0,
                            .failures = {{"k", "", "Product name is required!"}}, .serverCheckFailed = true};
    std::unique_ptr<QFrame> card(makeBulkSaveSummaryCard(summary, {}));
    EXPECT_EQ(card->findChild<QLabel*>("bulkSummarySaved")->text(), "2");
    EXPECT_EQ(card->findChild<QLabel*>("bulkSummaryDeleted"), nullptr) << "no Deleted line without deletions";
    EXPECT_EQ(card->findChild<QLabel*>("bulkSummaryFailed")->text(), "1");
    ASSERT_TRUE(card->findChild<QLabel*>("bulkSummaryServerNote"));
    EXPECT_EQ(card->findChild<QLabel*>("bulkSummaryFailure")->text(), "(unnamed): Product name is required!");
}

}  // namespace

namespace {

TEST_F(BulkPageTest, AUnitChosenInItsCellGoesIntoTheRow) {
    db.download("mst_tbl_units", "unit-2",
                {{"name", "Dozen"}, {"short_name", "dz"}, {"is_global", 1}, {"created_by", kUser}, {"created_at", 1}});
    db.download("mst_tbl_units", "unit-3",
                {{"name", "Kilogram"}, {"short_name", "kg"}, {"is_global", 1}, {"created_by", kUser}, {"created_at", 1}});
    stored("p-1", 1);
    stored("p-2", 2);
    open(true, true);
    // Typing has to wait for the unit list. Before all three units are there, "Kilo" might match
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().units.size() == 3; }));
    auto* drop = qobject_cast<uikit::GridCellDropdown*>(page->gridRows()[0]->cellOf("unit"));
    ASSERT_TRUE(drop);
    // The row is looked up by key on each poll, so the check does not depend on a row object that
    // a new delivery could replace.
    const QString key = page->gridRows()[0]->key();
    drop->dropdown()->lineEdit()->clear();
    screen.typeInto(drop->dropdown()->lineEdit(), "Kilo");
    // With a single match left, Down and Return can land on nothing but Kilogram.
    ASSERT_TRUE(waitUntil([&] { return drop->dropdown()->isListShown() && drop->dropdown()->matches().size() == 1; }));
    screen.press(Qt::Key_Down);
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->findRow(key)->product.unitId == "unit-3"; }))
        << page->cubit()->findRow(key)->product.unitId.toStdString();
    // The row carries the unit's record as well as its id, and both have to change together.
    EXPECT_EQ(page->cubit()->findRow(key)->product.unit->name, "Kilogram");
}

}  // namespace
