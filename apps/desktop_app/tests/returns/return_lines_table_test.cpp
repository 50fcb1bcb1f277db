/*
 * Drives the lines table of a sale return entry through its row actions and checks the cells it
 * shows against the cubit behind it. The fixture chooses the seeded sale before each test, so a
 * test starts with sold lines to pick from and an empty table. Lines are added through the cubit,
 * while editing, viewing and deleting start from the table. The tests wait for a row count, colour
 * or dialog before they read it, because the widgets may follow the state later.
 */
#include "return_entry_widget_fixture.h"

#include "returns/ui/return_lines_table.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "uikit/cards.h"
#include "uikit/number_format.h"
#include "uikit/tables.h"
#include "vouchers/entry/ui/product_line_details_dialog.h"

#include <QTableView>

using namespace returns;
using namespace returns_test;
using testing_support::waitUntil;

namespace {

class ReturnLinesTableTest : public ReturnEntryWidgetTest {
protected:
    void SetUp() override {
        window.resize(1280, 800);
        makeEntry();
        // The table holds on to the cubit, so makeEntry() has to come first. The base fixture
        // declares window after cubit, so at the end the window goes first and takes its child
        // table with it while the cubit still exists.
        table = new ReturnLinesTable(*cubit, &window);
        table->resize(1200, 600);
        window.show();
        // A failed assertion in there returns only from chooseTheSale(), but the fatal failure it
        // records makes GoogleTest skip the test body.
        chooseTheSale();
        if (HasFatalFailure()) return;
    }
    // Chooses the sold line with this id, then enters quantity, unit and price for it. An id that
    // matches no sold line chooses nothing. The price may differ from the 600 the line was sold
    // at.
    void add(const QString& soldId, double quantity, const catalogue::Unit& u, double price) {
        // A copy: choosing a line replaces the state the loop would walk.
        const std::vector<sales::SaleLine> lines = cubit->state().saleLines;
        for (const sales::SaleLine& l : lines)
            if (l.id == soldId) cubit->chooseSoldLine(l);
        ASSERT_TRUE(cubit->addInvoiceLine({.quantity = quantity, .price = price}, u)) << cubit->state().message.toStdString();
    }
    QString cell(int row, int column) {
        auto* model = table->table()->model();
        return model->data(model->index(row, column), Qt::DisplayRole).toString();
    }
    void clickAction(int row, const QString& action) { testing_support::pressRowAction(table->table(), row, action); }

    ReturnLinesTable* table = nullptr;
};

}  // namespace

TEST_F(ReturnLinesTableTest, RowsShowTheLinesAndTheirActionsEditOrDelete) {
    // A chosen sale alone puts no row in the table; the empty view stays until a line is added.
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("returnLinesEmpty")) != nullptr; }));
    EXPECT_EQ(table->emptyView()->shownText(), "No Product Added!");
    add("sd-pcs", 2, unit("un-pcs", 1), 40);
    add("sd-box", 1, unit("un-box", 1.0 / 12), 600);
    ASSERT_TRUE(waitUntil([&] { return table->table()->model()->rowCount() == 2; }))
        << table->table()->model()->rowCount() << " rows for " << cubit->state().invoiceLines.size() << " lines";
    // Two pieces at 40.00 make the 80.00 in the last column.
    EXPECT_EQ((QStringList{cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5)}),
              (QStringList{"1", "Product pr-pcs", "2.00", "un-pcs", "40.00", "80.00"}));
    EXPECT_EQ(table->table()->rowActionNames(0), (QStringList{"View", "Edit", "Delete"}));

    clickAction(1, QStringLiteral("Edit"));
    ASSERT_TRUE(waitUntil([&] { return cubit->state().editingLine.has_value(); }));
    // Table row 1 has to map to invoiceLines[1], so rows keep the order in which the lines were
    // added.
    EXPECT_EQ(lineId(*cubit->state().editingLine), cubit->state().invoiceLines[1].id);
    auto* model = table->table()->model();
    ASSERT_TRUE(waitUntil([&] {
        return model->data(model->index(1, 1), Qt::BackgroundRole).value<QColor>() == uikit::colors::editingRow;
    }));
    // The edited row's actions do nothing; the other row's delete asks first.
    clickAction(1, QStringLiteral("Delete"));
    // A dialog that must not appear cannot be waited for, so the event loop runs for 50 ms before
    // the check.
    QTest::qWait(50);
    EXPECT_EQ(screen.visible<QWidget>(QStringLiteral("deleteYes")), nullptr);
    clickAction(0, QStringLiteral("Delete"));
    screen.click(QStringLiteral("deleteYes"));
    ASSERT_TRUE(waitUntil([&] { return table->table()->model()->rowCount() == 1; }));
    EXPECT_EQ(cubit->state().invoiceLines.size(), 1u);
    EXPECT_EQ(cell(0, 1), "Product pr-pcs");
    // Both lines are of the same product, so only the unit tells which one is left.
    EXPECT_EQ(cell(0, 3), "un-box");
}

// View opens the line's "Product Line Details" (its invoice first, amounts not rounded), also on
// the line open in the editor; its Remove asks as Delete does and removes the line.
TEST_F(ReturnLinesTableTest, ViewShowsTheLineDetailsAndItsRemoveAsksFirst) {
    // A half in the price makes rounding visible: 2 x 40.5 is 81, while a price rounded to 40 or
    // 41 would give 80 or 82.
    add("sd-pcs", 2, unit("un-pcs", 1), 40.5);
    add("sd-box", 1, unit("un-box", 1.0 / 12), 600);
    ASSERT_TRUE(waitUntil([&] { return table->table()->model()->rowCount() == 2; }));
    clickAction(1, QStringLiteral("Edit"));
    ASSERT_TRUE(waitUntil([&] { return cubit->state().editingLine.has_value(); }));
    ASSERT_EQ(table->table()->rowActionNames(1), (QStringList{"View", "Edit", "Delete"}));
    clickAction(1, QStringLiteral("View"));
    ASSERT_TRUE(screen.waitForText("Product Line Details"));
    auto* dialog = screen.visible<returns::ReturnLineDetailsDialog>(QStringLiteral("lineDetailsDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->rows().front().label, "Invoice No");
    EXPECT_EQ(dialog->rows().front().value, "INV-1");
    screen.click("lineDetailsOkay");
    // The first dialog must be gone before the next View, or the lookup by the same object name
    // could return the old one.
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>(QStringLiteral("lineDetailsDialog")); }));

    clickAction(0, QStringLiteral("View"));
    ASSERT_TRUE(screen.waitForText("Product Line Details"));
    dialog = screen.visible<returns::ReturnLineDetailsDialog>(QStringLiteral("lineDetailsDialog"));
    ASSERT_TRUE(dialog);
    QStringList labels;
    QString sub, total;
    for (const auto& r : dialog->rows()) {
        if (r.separator) continue;
        labels << r.label;
        if (r.label == "Sub Total") sub = r.value;
        if (r.label == "Total Price") total = r.value;
    }
    // The whole list is compared, so an added, absent or reordered row fails here.
    EXPECT_EQ(labels, (QStringList{"Invoice No", "Product Name", "Quantity", "Unit", "Unit Price", "Sub Total",
                                   "Total Price"}));
    EXPECT_EQ(sub, uikit::formatTakaAmount(81, uikit::currentLocale()));
    EXPECT_EQ(total, sub);
    screen.click("lineDetailsRemove");
    ASSERT_TRUE(screen.waitForText("Do you want to delete Product pr-pcs?"));
    screen.click(QStringLiteral("deleteYes"));
    ASSERT_TRUE(waitUntil([&] { return table->table()->model()->rowCount() == 1; }));
    // The box line moved up from row 1 to row 0, although it was open in the editor during the
    // removal.
    EXPECT_EQ(cell(0, 3), "un-box");
}
