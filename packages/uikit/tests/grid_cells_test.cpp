#include "uikit/grid_cells.h"
#include "uikit/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace uikit;

namespace {

// A cell between two fields, shown, with a record of what it handed on.
class GridTextCellTest : public ::testing::Test {
protected:
    GridTextCell* make(GridTextCell::Callbacks callbacks) {
        callbacks.onChanged = [this](const QString& text) { events << "changed:" + text; };
        cell = new GridTextCell("5", std::move(callbacks), &window);
        window.layout()->addWidget(cell);
        window.layout()->addWidget(next);
        window.show();
        QApplication::setActiveWindow(&window);
        cell->setFocus();
        return cell;
    }
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QLineEdit* next = new QLineEdit(&window);
    GridTextCell* cell = nullptr;
    QStringList events;
};

TEST_F(GridTextCellTest, LeavingUnchangedHandsNothingOnAndAChangeComesBeforeTheArrow) {
    make({.onArrowDown = [this] { events << "down"; }, .onArrowUp = [this] { events << "up"; }});
    next->setFocus();
    EXPECT_TRUE(events.isEmpty()) << "left without a change";
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, "7");
    QTest::keyClick(cell, Qt::Key_Down);
    EXPECT_EQ(events, (QStringList{"changed:7", "down"}));
    QTest::keyClick(cell, Qt::Key_Up);
    EXPECT_EQ(events, (QStringList{"changed:7", "down", "up"})) << "committed once: 7 is now the cell's text";
    QTest::keyClicks(cell, "0");
    next->setFocus();
    EXPECT_EQ(events.last(), "changed:70") << "losing focus commits";
}

TEST_F(GridTextCellTest, EnterCommitsThenSubmitsOrMovesTheFocusOn) {
    make({.onSubmit = [this] { events << "submit"; }});
    cell->selectAll();
    QTest::keyClicks(cell, "9");
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(events, (QStringList{"changed:9", "submit"}));

    events.clear();
    GridTextCell plain("1", {.onChanged = [this](const QString& t) { events << "changed:" + t; }}, &window);
    window.layout()->addWidget(&plain);
    plain.show();
    plain.setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&plain, &down);
    EXPECT_FALSE(down.isAccepted()) << "without an arrow callback the key is passed on";
    plain.selectAll();
    QTest::keyClicks(&plain, "2");
    QTest::keyClick(&plain, Qt::Key_Return);
    EXPECT_EQ(events, (QStringList{"changed:2"}));
    EXPECT_FALSE(plain.hasFocus()) << "without a submit callback the focus moves on";
}

}  // namespace

namespace {

TEST_F(GridTextCellTest, ANumberCellTakesDigitsWithOnePointOnlyAndShowsItsError) {
    window.show();
    GridNumberCell number("", {.onChanged = [this](const QString& t) { events << "changed:" + t; }}, &window);
    window.layout()->addWidget(&number);
    number.show();
    number.setFocus();
    QTest::keyClicks(&number, "-1,2.5.3a");
    EXPECT_EQ(number.text(), "12.53");
    EXPECT_TRUE(number.alignment() & Qt::AlignRight);
    number.setErrorText(QString("Invalid quantity format"));
    EXPECT_EQ(number.toolTip(), "Invalid quantity format");
    EXPECT_TRUE(number.styleSheet().contains(colors::errorRed.name()));
    number.setErrorText(std::nullopt);
    EXPECT_TRUE(number.toolTip().isEmpty());
    EXPECT_TRUE(number.styleSheet().contains(colors::primary.name()));
}

TEST(GridArrowKey, MovesOneRowAndStopsAtEitherEnd) {
    EXPECT_EQ(onGridArrowKey(Qt::Key_Down, 0, 3), 1);
    EXPECT_EQ(onGridArrowKey(Qt::Key_Up, 2, 3), 1);
    EXPECT_EQ(onGridArrowKey(Qt::Key_Down, 2, 3), std::nullopt);
    EXPECT_EQ(onGridArrowKey(Qt::Key_Up, 0, 3), std::nullopt);
    EXPECT_EQ(onGridArrowKey(Qt::Key_Left, 1, 3), std::nullopt);
}

}  // namespace
