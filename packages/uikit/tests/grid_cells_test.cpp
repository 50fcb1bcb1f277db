/*
 * Exercises the editable cells of a grid: when typed text is handed on, how keys move between
 * rows, and how errors and hints are shown. The fixture puts a text cell next to a plain field and
 * records callbacks in order, so the tests can prove that a commit comes before the arrow or
 * submit that caused it. The remaining tests build number, date and dropdown cells directly, and
 * the last one measures whether hints fit.
 */
#include "uikit/grid_cells.h"
#include "uikit/grid_toolbar.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/theme.h"
#include "testing/event_loop.h"
#include "testing/screen_fit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace uikit;

namespace {

// A cell between two fields, shown, with a record of what it handed on.
class GridTextCellTest : public ::testing::Test {
protected:
    // Replaces any onChanged the caller passes with the recorder, so callers supply just the other
    // callbacks. The window must be active before setFocus, or the cell would not gain real focus
    // and the focus-loss commits could not be seen.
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
    // Must stay the first member: the initializers of the layout and the next field below take its
    // address.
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
    // The typed 7 replaces the selected 5. Down then commits before it reports the arrow, so a
    // handler that changes rows finds the new value already handed on.
    QTest::keyClicks(cell, "7");
    QTest::keyClick(cell, Qt::Key_Down);
    EXPECT_EQ(events, (QStringList{"changed:7", "down"}));
    QTest::keyClick(cell, Qt::Key_Up);
    EXPECT_EQ(events, (QStringList{"changed:7", "down", "up"})) << "committed once: 7 is now the cell's text";
    // The 0 lands after the 7, so the cell holds 70 when the focus leaves.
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
    // Built directly, as make() is tied to the one fixture cell. It has neither arrow nor submit
    // callbacks, which is the case under test.
    GridTextCell plain("1", {.onChanged = [this](const QString& t) { events << "changed:" + t; }}, &window);
    window.layout()->addWidget(&plain);
    plain.show();
    plain.setFocus();
    // The event is made by hand because its accepted flag has to be read afterwards, which
    // QTest::keyClick does not give access to.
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
    // Traced by character: the minus, the comma, the second point and the letter are dropped,
    // leaving 1, 2, point, 5, 3, so 12.53. The keys are refused one at a time, and the valid ones
    // around them still count.
    QTest::keyClicks(&number, "-1,2.5.3a");
    EXPECT_EQ(number.text(), "12.53");
    EXPECT_TRUE(number.alignment() & Qt::AlignRight);
    number.setErrorText(QString("Invalid quantity format"));
    EXPECT_EQ(number.toolTip(), "Invalid quantity format");
    EXPECT_TRUE(number.styleSheet().contains(colors::errorRed.name()));
    // nullopt means no error: it clears the tooltip and brings the primary colour back into the
    // style.
    number.setErrorText(std::nullopt);
    EXPECT_TRUE(number.toolTip().isEmpty());
    EXPECT_TRUE(number.styleSheet().contains(colors::primary.name()));
}

// The arguments are the key, the current row and the row count, and the result is the row to go
// to. With 3 rows the valid ones are 0 to 2, so Down from 2 and Up from 0 give nullopt instead of
// wrapping round. Left is not a row move and gives nullopt as well.
TEST(GridArrowKey, MovesOneRowAndStopsAtEitherEnd) {
    EXPECT_EQ(onGridArrowKey(Qt::Key_Down, 0, 3), 1);
    EXPECT_EQ(onGridArrowKey(Qt::Key_Up, 2, 3), 1);
    EXPECT_EQ(onGridArrowKey(Qt::Key_Down, 2, 3), std::nullopt);
    EXPECT_EQ(onGridArrowKey(Qt::Key_Up, 0, 3), std::nullopt);
    EXPECT_EQ(onGridArrowKey(Qt::Key_Left, 1, 3), std::nullopt);
}

}  // namespace

namespace {

TEST_F(GridTextCellTest, ADelayedCellCommitsOnceTypingStopsAndEscapeTakesTheTypingBack) {
    make({.commitDelayMs = 300});
    cell->selectAll();
    QTest::keyClicks(cell, "8");
    EXPECT_TRUE(events.isEmpty()) << "nothing before the pause";
    EXPECT_TRUE(cell->hasPendingCommit());
    // waitUntil runs the event loop, without which the delayed commit could not fire.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, (QStringList{"changed:8"})) << "the pause hands the text on, the focus stays";
    EXPECT_TRUE(cell->hasFocus());

    // The cell now reads 81 with a commit pending. Escape restores 8, the text last handed on and
    // not the original 5, and drops the pending commit, so leaving the cell afterwards sends
    // nothing.
    QTest::keyClicks(cell, "1");
    QTest::keyClick(cell, Qt::Key_Escape);
    EXPECT_EQ(cell->text(), "8") << "Escape puts the handed-on text back";
    EXPECT_FALSE(cell->hasPendingCommit());
    next->setFocus();
    EXPECT_EQ(events, (QStringList{"changed:8"})) << "nothing typed was sent";

    cell->setFocus();
    QTest::keyClicks(cell, "5");
    // Enter sends 85 at once and clears the pending commit, so the delay cannot send the same text
    // a second time.
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(events.last(), "changed:85") << "Enter does not wait";
    EXPECT_FALSE(cell->hasPendingCommit());
}

TEST(GridDateCellTest, ShowsTheDateOrItsHintAndTheError) {
    GridDateCell cell(std::nullopt, {}, 140);
    EXPECT_EQ(cell.shownText(), "Select date");
    cell.setDate(QDate(2026, 3, 4));
    // The expected text comes from the default QLocale, so the check holds whatever locale the
    // machine uses.
    EXPECT_EQ(cell.shownText(), QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat));
    EXPECT_EQ(cell.width(), 140);
    cell.setErrorText(QString("Manufacturing date cannot be after expiry date"));
    EXPECT_EQ(cell.toolTip(), "Manufacturing date cannot be after expiry date");
    EXPECT_TRUE(cell.styleSheet().contains(colors::errorRed.name()));
}

TEST(GridCellDropdownTest, ShowsTheCurrentItemAndOffersAddNew) {
    int added = 0;
    int chosen = -1;
    GridCellDropdown cell("Category*", 140, [&](int i) { chosen = i; }, [&] { ++added; });
    cell.setItems({"Grocery", "Drinks"}, QString("Drinks"));
    EXPECT_EQ(cell.dropdown()->lineEdit()->text(), "Drinks");
    EXPECT_EQ(cell.dropdown()->lineEdit()->placeholderText(), "Category*");
    EXPECT_EQ(cell.dropdown()->emptyText(), "No Product Found!");
    ASSERT_NE(cell.addButton(), nullptr);
    EXPECT_EQ(cell.addButton()->toolTip(), "Add new");
    QTest::mouseClick(qobject_cast<QToolButton*>(cell.addButton()), Qt::LeftButton);
    EXPECT_EQ(added, 1);
    // Emits the dropdown's signal directly, so the index passed on is tested without opening the
    // list; 1 is Drinks.
    emit cell.dropdown()->chosen(1);
    EXPECT_EQ(chosen, 1);
    // Without an add callback no button is built and addButton() returns null.
    GridCellDropdown plain("Unit*", 120, {});
    EXPECT_EQ(plain.addButton(), nullptr);
}

}  // namespace

// The bulk grid's hints read whole: the toolbar's search field fits its long hint in its fixed
// width with a smaller face, and a lookup cell narrower than its hint shows it under the pointer.
TEST(GridHints, TheSearchHintFitsItsFieldAndANarrowLookupCellShowsItsHintUnderThePointer) {
    ASSERT_TRUE(loadKitFonts());
    QWidget window;
    window.setFont(appFont(14, 400));  // the application's face, as the theme sets it
    auto* column = new QVBoxLayout(&window);
    const QString hint = QStringLiteral("Search Product, Barcode, Generic, Brand, Batch...");
    QLineEdit* search = gridSearchField(QStringLiteral("bulkSearch"), hint, [](const QString&) {}, &window);
    column->addWidget(search);
    auto* cell = new GridCellDropdown(QStringLiteral("Generic name"), 140, [](int) {}, [] {}, &window);
    column->addWidget(cell);
    window.show();
    // Forces the layout and handles pending events, so the widths and tooltips read below are
    // final.
    column->activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(search->width(), 320);
    // An empty list means that no text in the window is cut off, the long search hint in its 320
    // pixels included.
    EXPECT_EQ(testing_support::cutTexts(&window), QStringList());
    EXPECT_EQ(cell->findChild<QLineEdit*>()->toolTip(), QStringLiteral("Generic name"));
}
