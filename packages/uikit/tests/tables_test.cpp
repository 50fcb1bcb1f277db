#include "qstring_printer.h"
#include "view_fixture.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "uikit/tables.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

TEST(TableWidths, NarrowTablesTakeTheirMinimumWidth) {
    EXPECT_EQ(flexTableWidth(850), 1200);
    EXPECT_EQ(flexTableWidth(950), 950);
    EXPECT_EQ(appDataTableWidth(1099, LayoutType::desktop), 1200);
    EXPECT_EQ(appDataTableWidth(1100, LayoutType::desktop), 1100);
    EXPECT_EQ(appDataTableWidth(2000, LayoutType::tablet), 750);
    EXPECT_EQ(appDataTableWidth(300, LayoutType::mobile), 750);
}

TEST(TableWidths, MissingFlexesCountOne) {
    // Five columns with flexes [1, 5, 5]: the fourth and fifth take flex 1 (13 shares).
    const std::vector<int> widths = flexColumnWidths(1300, 5, {1, 5, 5});
    EXPECT_EQ(widths, (std::vector<int>{100, 500, 500, 100, 100}));
    const std::vector<int> uneven = flexColumnWidths(1000, 3, {});
    EXPECT_EQ(uneven[0] + uneven[1] + uneven[2], 1000);
    EXPECT_LE(std::abs(uneven[0] - uneven[2]), 1);
}

TEST(PaymentStatus, ToneFollowsDueAndReturn) {
    EXPECT_EQ(paymentStatusTone(true, false), ConditionTextType::negative);
    EXPECT_EQ(paymentStatusTone(false, false), ConditionTextType::positive);
    EXPECT_EQ(paymentStatusTone(true, true), ConditionTextType::caution);
    EXPECT_EQ(paymentStatusTone(false, true), ConditionTextType::negative);
}

TEST(KeyboardNavigation, HighlightRulesWithoutAView) {
    ListKeyboardNavigation nav;
    nav.onFocusGained();
    EXPECT_FALSE(nav.highlighted());  // no rows: nothing
    nav.setRowCount(5);
    nav.move(+1);  // a missing highlight counts as row 0
    EXPECT_EQ(nav.highlighted(), 1);
    nav.move(-1);
    nav.move(-1);
    EXPECT_EQ(nav.highlighted(), 0);
    nav.highlight(4);
    nav.setRowCount(3);  // the list shrank: the highlight moves to the new last row
    EXPECT_EQ(nav.highlighted(), 2);
    nav.setRowCount(0);
    EXPECT_FALSE(nav.highlighted());
}

class FlexTableTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        table = add(new FlexTable({"No", "Name", "Amount"}));
        table->setAvailableWidth(850);
    }
    FlexTable* table = nullptr;
};

TEST_F(FlexTableTest, EmptySourceShowsTheHeaderOnly) {
    showWindow();
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_TRUE(table->view()->horizontalHeader()->isVisible());
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    EXPECT_EQ(table->tableWidth(), 1200);
    EXPECT_EQ(table->columnWidths(), (std::vector<int>{400, 400, 400}));
}

// Thousands of rows: only the rows on screen are ever asked for their cells.
TEST_F(FlexTableTest, CellsAreBuiltOnlyForVisibleRows) {
    auto asked = std::make_shared<std::set<int>>();
    table->setSource(TableRowSource{20000, [asked](int row, int column) {
                                        asked->insert(row);
                                        return TableCell{QString::number(row * 10 + column)};
                                    }});
    showWindow();
    table->view()->viewport()->repaint();
    EXPECT_EQ(table->model()->rowCount(), 20000);
    EXPECT_FALSE(asked->empty());
    EXPECT_LT(asked->size(), 200u);
    EXPECT_EQ(table->model()->data(table->model()->index(19999, 2), Qt::DisplayRole).toString(), "199992");
}

TEST_F(FlexTableTest, ClickingAnywhereOnARowReportsIt) {
    std::vector<int> taps;
    table->setSource(TableRowSource{10, [](int row, int) { return TableCell{QString::number(row)}; }});
    table->setOnRowTap([&](int row) { taps.push_back(row); });
    showWindow();
    QTableView* view = table->view();
    const QRect cell = view->visualRect(table->model()->index(3, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(taps, std::vector<int>{3});
}

TEST_F(FlexTableTest, ArrowKeysMoveTheYellowHighlight) {
    table->setSource(TableRowSource{200, [](int row, int) { return TableCell{QString::number(row)}; }});
    table->enableKeyboardNavigation();
    std::vector<int> highlighted;
    QObject::connect(table, &FlexTable::rowHighlighted, [&](int row) { highlighted.push_back(row); });
    showWindow();
    table->view()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return table->view()->hasFocus(); }));
    EXPECT_EQ(table->navigation().highlighted(), 0);
    for (int i = 0; i < 120; ++i) QTest::keyClick(table->view(), Qt::Key_Down);
    EXPECT_EQ(table->navigation().highlighted(), 120);
    EXPECT_EQ(table->model()->data(table->model()->index(120, 0), Qt::BackgroundRole).value<QColor>(),
              ListKeyboardNavigation::highlightColor());
    EXPECT_FALSE(table->model()->data(table->model()->index(119, 0), Qt::BackgroundRole).isValid());
    // Scrolled so that the row is on screen.
    const QRect rect = table->view()->visualRect(table->model()->index(120, 0));
    EXPECT_TRUE(table->view()->viewport()->rect().intersects(rect));
    QTest::keyClick(table->view(), Qt::Key_Up);
    EXPECT_EQ(table->navigation().highlighted(), 119);
    // The list shrinks below the highlight.
    table->setSource(TableRowSource{50, [](int row, int) { return TableCell{QString::number(row)}; }});
    EXPECT_EQ(table->navigation().highlighted(), 49);
    EXPECT_EQ(highlighted.back(), 49);
}

TEST_F(FlexTableTest, KeyHandlerAndRowColour) {
    std::vector<int> keys;
    int selected = 0;
    table->setSource(TableRowSource{5, [](int row, int) { return TableCell{QString::number(row)}; }});
    table->setRowColor([&](int row) -> std::optional<QColor> {
        if (row == selected) return QColor(Qt::cyan);
        return std::nullopt;
    });
    table->setKeyHandler([&](QKeyEvent* event) {
        keys.push_back(event->key());
        return true;
    });
    showWindow();
    table->view()->setFocus();
    QTest::keyClick(table->view(), Qt::Key_Down);
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_Down});
    EXPECT_EQ(table->model()->data(table->model()->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
    EXPECT_FALSE(table->model()->data(table->model()->index(1, 1), Qt::BackgroundRole).isValid());
}

TEST_F(FlexTableTest, DraggingScrollsTheOtherWayWithinTheEnd) {
    showWindow();
    DragScrollArea* area = table->scrollArea();
    QScrollBar* bar = area->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    area->dragStart(500);
    area->dragUpdate(400);  // 100 px to the left
    EXPECT_EQ(bar->value(), 100);
    area->dragUpdate(-5000);
    EXPECT_EQ(bar->value(), bar->maximum());
    area->dragEnd();
    area->dragUpdate(0);  // no drag: nothing
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ViewTest, PaymentStatusLineShowsTheBadge) {
    auto* line = add(paymentStatusLine("Karim", "01711000000", true, false));
    showWindow();
    auto* model = line->model();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Customer Name");
    EXPECT_EQ(model->data(model->index(0, 2), Qt::DisplayRole).toString(), "Due");
    EXPECT_EQ(model->data(model->index(0, 2), RowSourceModel::BadgeToneRole).toInt(), int(ConditionTextType::negative));
}

}  // namespace
