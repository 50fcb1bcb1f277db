#include "uikit/grid_cells.h"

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
