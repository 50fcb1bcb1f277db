/*
 * Tests the drop-downs from the bottom up: first the plain functions that rank entries, place the
 * scroll bar and cut labels, then the widgets in a shown window, driven by keys and clicks.
 * Ranking answers with indices into the entries, and the same indices come back from the widget's
 * matches and its chosen signal. Two fixtures share one set-up of a drop-down followed by a line
 * edit: one hands over its entries in advance, the other answers searches when the test decides.
 * Focus, popups and layout settle through the event loop, so a step that depends on them is
 * preceded by a wait.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "uikit/choice_fields.h"
#include "uikit/dropdowns.h"
#include "uikit/theme.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

// Turns ranked indices into names, in the order of the ranking, so that the expectations read as
// lists of names. The indices must belong to the same entries.
std::vector<QString> displayed(const std::vector<DropdownEntry>& entries, const std::vector<int>& matches) {
    std::vector<QString> texts;
    for (int i : matches) texts.push_back(entries[i].displayText);
    return texts;
}

TEST(DropdownRanking, PrefixMatchesComeBeforeContainsMatches) {
    const std::vector<DropdownEntry> entries{
        {"Rice", "", true}, {"Brown Rice", "", true}, {"Rice Flour", "", true}, {"Salt", "", true}};
    // The typed text loses its trailing space and its case. "Rice" and "Rice Flour" start with it
    // and keep their own order; "Brown Rice" merely contains it and comes last, though it stands
    // second in the entries.
    EXPECT_EQ(displayed(entries, rankDropdownMatches(entries, QStringLiteral("RICE "))),
              (std::vector<QString>{"Rice", "Rice Flour", "Brown Rice"}));
    // An empty text filters nothing and leaves the entries in their given order.
    EXPECT_EQ(displayed(entries, rankDropdownMatches(entries, QString())),
              (std::vector<QString>{"Rice", "Brown Rice", "Rice Flour", "Salt"}));
}

TEST(DropdownRanking, SecondTextMatchesOnlyWhenNoNameMatches) {
    const std::vector<DropdownEntry> entries{
        {"Napa", "paracetamol", true}, {"Ace", "paracetamol", true}, {"Para Plus", "caffeine", true}};
    // "para" matches a name, so generic names are not consulted.
    EXPECT_EQ(displayed(entries, rankDropdownMatches(entries, QStringLiteral("para"))),
              (std::vector<QString>{"Para Plus"}));
    // "cetam" is in none of the names, so the second texts are searched. It sits in the middle of
    // "paracetamol", so a match there need not be at the start.
    EXPECT_EQ(displayed(entries, rankDropdownMatches(entries, QStringLiteral("cetam"))),
              (std::vector<QString>{"Napa", "Ace"}));
    EXPECT_EQ(displayed(entries, rankDropdownMatches(entries, QStringLiteral("caff"))),
              (std::vector<QString>{"Para Plus"}));
}

// An out-of-stock product hidden by the filter brings up the stocked products that share
// its generic name.
TEST(DropdownRanking, HiddenItemBringsInItsGenericSiblings) {
    // The false flag hides Napa. "nap" matches that name alone, so its second text, "paracetamol",
    // is used to bring in Ace; Fexo has another second text and stays out, and Napa itself is not
    // listed.
    const std::vector<DropdownEntry> entries{
        {"Napa", "paracetamol", false}, {"Ace", "paracetamol", true}, {"Fexo", "fexofenadine", true}};
    EXPECT_EQ(displayed(entries, rankDropdownMatches(entries, QStringLiteral("nap"))), (std::vector<QString>{"Ace"}));
    // A text that matches neither a shown nor a hidden entry brings in nothing.
    EXPECT_TRUE(rankDropdownMatches(entries, QStringLiteral("zzz")).empty());
}

TEST(DropdownScroll, HighlightStaysTwoRowsBelowTheTop) {
    // Row 4 with two rows kept above it puts row 2 at the top: 2 x 48 = 96.
    EXPECT_EQ(dropdownScrollTarget(4, 1000), 96);
    // Rows 0 to 2 have no more than two rows above them, so the target stops at 0 and does not go
    // negative.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dropdownScrollTarget(i, 1000), 0);
    // Far down the list the target is held at the scroll bar's maximum, given as the second
    // argument.
    EXPECT_EQ(dropdownScrollTarget(100, 500), 500);
}

TEST(DropdownRow, LongLabelIsCutToTheWindowWidth) {
    const QString label(40, QLatin1Char('a'));
    // At a window width of 600, 40 letters are cut to 30 and three dots are added. A label that
    // fits is not cut but gets a space after it.
    EXPECT_EQ(dropdownRowLabel(label, 600), QString(30, QLatin1Char('a')) + "...");
    EXPECT_EQ(dropdownRowLabel(QStringLiteral("Size"), 600), "Size ");
}

// Each test runs in a process of its own: the row is shown with the application's theme.
class DropdownRowTest : public ViewTest {
protected:
    // The theme is applied before the window is set up, so widgets are made and measured with the
    // fonts and margins the application uses.
    void SetUp() override {
        applyAppTheme(*qApp);
        ViewTest::SetUp();
    }
};

// A row in a cell narrower than its label and longest choice: the choice gives way and the label
// stays whole.
TEST_F(DropdownRowTest, ANarrowRowKeepsItsLabelWhole) {
    const QString label = QStringLiteral("Date Format");
    // The last argument picks the current choice, here the long one, so that the combo box has
    // every reason to ask for more room.
    auto* row = add(new LabeledDropdownRow(label, {"01/01/1999", "Monday, 01 January 1999 12:00 AM"}, 1));
    showWindow();
    auto* shown = row->findChild<QLabel*>();
    ASSERT_TRUE(shown);
    const int labelWidth = shown->fontMetrics().horizontalAdvance(shown->text());
    const int longest = row->comboBox()->fontMetrics().horizontalAdvance("Monday, 01 January 1999 12:00 AM");
    // The row's minimum must be less than the label and the longest choice together, or the window
    // could not be made narrow enough for the rest of the test.
    EXPECT_LT(row->minimumSizeHint().width(), labelWidth + longest) << "the longest choice sets no minimum";
    // Room for the label and a ten-character choice, not for the longest one.
    const int room = labelWidth + row->comboBox()->minimumSizeHint().width() + 40;
    // Guards the test itself: with a width that held both texts, the checks below would prove
    // nothing.
    ASSERT_LT(room, labelWidth + longest);
    window->resize(room, 200);
    ASSERT_TRUE(waitUntil([&] { return row->width() <= room; }));
    EXPECT_GE(shown->width(), labelWidth) << "the label is whole";
    EXPECT_GE(row->comboBox()->width(), row->comboBox()->fontMetrics().horizontalAdvance("01/01/1999"))
        << "a short choice is whole";
    // The combo box has to shrink inside the row, not run past its right edge.
    EXPECT_LE(row->comboBox()->geometry().right(), row->width());
}

// A choice list (the settings' rows, a bare one as the pay mode's): the open list shows every choice
// whole, the current one too.
TEST_F(DropdownRowTest, TheOpenListShowsEveryChoice) {
    // Four rounds over two kinds of list. 0 and 1 are the current choice of a labelled row with
    // two choices; 2 and 3 stand for a bare combo box, where one is taken off, so "Due" and then
    // "Bkash" is current.
    for (const int current : {0, 1, 2, 3}) {
        QWidget* row = nullptr;
        QComboBox* combo = nullptr;
        if (current < 2) {
            auto* labelled = add(new LabeledDropdownRow(QStringLiteral("App Language"), {"Bengali", "English"}, current));
            row = labelled;
            combo = labelled->comboBox();
        } else {
            combo = add(new QComboBox);
            combo->addItems({"Cash", "Due", "Bkash"});
            combo->setCurrentIndex(current - 1);
            row = combo;
        }
        showWindow();
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
        // Whole: inside the popup and under none of its other parts (the scroll arrows).
        QWidget* popup = view->window();
        for (int r = 0; r < combo->count(); ++r) {
            // The item's rectangle is in the viewport's coordinates. It goes through global ones
            // into the popup's, where the popup's other children have their geometry.
            const QRect item = view->visualRect(view->model()->index(r, 0));
            // One pixel wide is enough, as the question is whether the row is hidden from above or
            // below.
            const QRect shown(popup->mapFromGlobal(view->viewport()->mapToGlobal(item.topLeft())),
                              QSize(1, item.height()));
            // A row counts as covered when it reaches outside the popup, or when a visible part
            // beside the view lies over it.
            bool covered = !popup->rect().contains(shown);
            for (QObject* child : popup->children())
                if (auto* part = qobject_cast<QWidget*>(child); part && part != view && part->isVisible())
                    covered = covered || part->geometry().intersects(shown);
            EXPECT_FALSE(covered) << "choice " << r << " with choice " << current << " current, at " << shown.y()
                                  << "+" << shown.height() << " in a popup " << popup->height() << " high";
        }
        combo->hidePopup();
        // Removes this round's widget, so the next one lays out its own alone in the window. For
        // the bare combo box, row and combo are the same object.
        delete row;
    }
}

// A "Product" drop-down and a line edit after it, shown with the focus in the drop-down's text;
// `chosen` collects the drop-down's choices.
class ProductDropdownTest : public ViewTest {
protected:
    // `configure` gives the drop-down its entries or its search before the window shows.
    void setUpDropdown(const std::function<void()>& configure) {
        ViewTest::SetUp();
        dropdown = add(new SearchableDropdown(txSame("Product")));
        next = add(new QLineEdit);
        configure();
        // Connected after the callback, so nothing emitted during set-up ends up in the list.
        QObject::connect(dropdown, &SearchableDropdown::chosen, [this](int index) { chosen.push_back(index); });
        showWindow();
        // Giving the text the focus also opens the list, which is why tests on this fixture may
        // begin with it already shown.
        dropdown->lineEdit()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return dropdown->lineEdit()->hasFocus(); }));
    }
    SearchableDropdown* dropdown = nullptr;
    QLineEdit* next = nullptr;
    // Indices into the entries, one for each signal, so a choice reported twice would show up as
    // an extra element.
    std::vector<int> chosen;
};

class SearchableDropdownTest : public ProductDropdownTest {
protected:
    void SetUp() override {
        setUpDropdown([this] {
            next->setObjectName("nextField");
            std::vector<DropdownEntry> entries;
            // Twelve names from "Item 00" to "Item 11". The two digits matter: "item 1" fits 10
            // and 11 but not "Item 01", and "item 0" fits the first ten.
            for (int i = 0; i < 12; ++i)
                entries.push_back({QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')), {}, true});
            dropdown->setEntries(entries);
            dropdown->setEmptyText(txSame("No Product Found!"));
        });
    }
    QListView* list() const { return dropdown->listView(); }
};

// A form of several pickers is built without their lists: each is made when it first opens, with
// the entries and the empty text given before.
TEST_F(ViewTest, ADropdownMakesItsListWhenItFirstOpens) {
    // Counts list panels by object name over all widgets of the process. The test therefore
    // compares with the count taken at its start and does not expect an absolute number.
    auto panels = [] {
        int made = 0;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("dropdownPanel")) ++made;
        return made;
    };
    const int before = panels();
    // The line edit first, so the window gives it the focus.
    auto* first = add(new QLineEdit);
    auto* dropdown = add(new SearchableDropdown(txSame("Product")));
    dropdown->setEntries({{QStringLiteral("Rice"), {}, true}, {QStringLiteral("Salt"), {}, true}});
    dropdown->setEmptyText(txSame("No Product Found!"));
    showWindow();
    first->setFocus();
    ASSERT_TRUE(waitUntil([&] { return first->hasFocus(); }));
    // The window is shown and the focus is elsewhere, so a panel found at this point would have
    // been made too early.
    ASSERT_FALSE(dropdown->isListShown());
    EXPECT_EQ(panels(), before) << "the list was made before it opened";

    dropdown->lineEdit()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return dropdown->isListShown(); }));
    EXPECT_EQ(panels(), before + 1);
    // Both entries were given before there was a list to hold them, so they must have been kept
    // until it was made.
    EXPECT_EQ(dropdown->listView()->model()->rowCount(), 2);
    // "zz" is in neither name, which brings up the empty text, also given before the list existed.
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("zz"));
    ASSERT_TRUE(dropdown->showsEmptyText());
    auto* empty = dropdown->listView()->parentWidget()->findChild<QLabel*>(QStringLiteral("dropdownEmptyText"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No Product Found!"));
}

TEST_F(SearchableDropdownTest, TypingShowsTheRankedListAndNoMatchShowsTheEmptyText) {
    EXPECT_TRUE(dropdown->isListShown());
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("item 1"));
    EXPECT_EQ(dropdown->matches(), (std::vector<int>{10, 11}));
    EXPECT_EQ(list()->model()->rowCount(), 2);
    // The text is now "item 19", which no entry contains.
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("9"));
    EXPECT_TRUE(dropdown->showsEmptyText());
    EXPECT_EQ(dropdown->emptyText(), "No Product Found!");
}

TEST_F(SearchableDropdownTest, ArrowKeysWalkTheListAndUpOnTheFirstRowReturnsToTheField) {
    // The first Down moves the focus from the field to the list and highlights row 0. The
    // following keys are sent to the list, as that is where the focus now is.
    QTest::keyClick(dropdown->lineEdit(), Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return list()->hasFocus(); }));
    EXPECT_EQ(dropdown->highlightedIndex(), 0);
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(dropdown->highlightedIndex(), 2);
    QTest::keyClick(list(), Qt::Key_Up);
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(dropdown->highlightedIndex(), 0);
    // On the first row Up has nowhere to go in the list, so it hands the focus back to the field;
    // the highlight stays on row 0.
    QTest::keyClick(list(), Qt::Key_Up);
    ASSERT_TRUE(waitUntil([&] { return dropdown->lineEdit()->hasFocus(); }));
    EXPECT_EQ(dropdown->highlightedIndex(), 0);
}

TEST_F(SearchableDropdownTest, HighlightIsClampedToTheLastRowAndScrolledIntoView) {
    QTest::keyClick(dropdown->lineEdit(), Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return list()->hasFocus(); }));
    // From row 0, twenty presses would lead to row 20. The highlight has to stop at 11, the last
    // of twelve, and not wrap round.
    for (int i = 0; i < 20; ++i) QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(dropdown->highlightedIndex(), 11);
    QScrollBar* bar = list()->verticalScrollBar();
    // Without something to scroll, the target would be 0 and the check below would pass by itself.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(waitUntil([&] { return bar->value() == dropdownScrollTarget(11, bar->maximum()); }));
}

TEST_F(SearchableDropdownTest, EnterChoosesPutsTheTextWithCursorAtTheEndAndMovesOn) {
    // All twelve names start with "item", so row numbers and entry indices are the same here: the
    // first Down gives row 0, the second row 1, and Enter reports 1.
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("item"));
    QTest::keyClick(dropdown->lineEdit(), Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return list()->hasFocus(); }));
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(dropdown->lineEdit()->text(), "Item 01");
    // "Item 01" has seven characters, so 7 is the position after the last one.
    EXPECT_EQ(dropdown->lineEdit()->cursorPosition(), 7);
    EXPECT_TRUE(waitUntil([&] { return next->hasFocus(); }));
    EXPECT_TRUE(waitUntil([&] { return !dropdown->isListShown(); }));
}

// The highlighted row is drawn in the highlight colour: the list's own item style painted over it.
TEST_F(SearchableDropdownTest, TheHighlightedRowIsDrawnInTheHighlightColour) {
    QTest::keyClick(dropdown->lineEdit(), Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return list()->hasFocus(); }));
    QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_EQ(dropdown->highlightedIndex(), 1);
    // Samples four pixels in from the row's top right corner, where a short name does not reach.
    // The viewport is grabbed anew on each call, so the colour is the one drawn at that moment.
    const auto colourAt = [&](int row) {
        const QRect rect = list()->visualRect(list()->model()->index(row, 0));
        return list()->viewport()->grab().toImage().pixelColor(rect.right() - 4, rect.top() + 4);
    };
    EXPECT_EQ(colourAt(1), colors::selectedFill);
    // Row 0 is compared as well, since a list filled throughout with that colour would pass the
    // first check.
    EXPECT_NE(colourAt(0), colors::selectedFill);
}

// Enter in the field takes the only match with nothing highlighted; with several it submits the text.
TEST_F(SearchableDropdownTest, EnterInTheFieldTakesTheOnlyMatch) {
    std::vector<QString> submitted;
    QObject::connect(dropdown, &SearchableDropdown::submitted, [&](const QString& text) { submitted.push_back(text); });
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("item 1"));
    ASSERT_EQ(dropdown->matches().size(), 2u);
    QTest::keyClick(dropdown->lineEdit(), Qt::Key_Return);
    // Two matches and no highlight leave nothing definite to choose, so the typed text is
    // submitted and no choice is reported.
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(submitted, std::vector<QString>{QStringLiteral("item 1")});
    // Submitting leaves the text in the field, so this one digit makes it "item 11", which fits
    // entry 11 alone.
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("1"));
    ASSERT_EQ(dropdown->matches(), std::vector<int>{11});
    // Makes sure that the choice below comes from there being a single match, not from a
    // highlighted row.
    ASSERT_EQ(dropdown->highlightedIndex(), -1);
    QTest::keyClick(dropdown->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(chosen, std::vector<int>{11});
    EXPECT_EQ(dropdown->lineEdit()->text(), "Item 11");
    EXPECT_TRUE(waitUntil([&] { return next->hasFocus(); }));
}

TEST_F(SearchableDropdownTest, EscapeHidesAndClickOutsideClosesKeepingTheText) {
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("item 0"));
    ASSERT_TRUE(dropdown->isListShown());
    // The click falls on the line edit after the drop-down. It closes the list but neither clears
    // the typed text nor takes a match for it.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !dropdown->isListShown(); }));
    EXPECT_EQ(dropdown->lineEdit()->text(), "item 0");
    EXPECT_TRUE(chosen.empty());

    // Coming back to the field opens the list again, which the Escape part needs. Escape is then
    // sent to the list, which has the focus after Down.
    dropdown->lineEdit()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return dropdown->isListShown(); }));
    QTest::keyClick(dropdown->lineEdit(), Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return list()->hasFocus(); }));
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_FALSE(dropdown->isListShown());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(SearchableDropdownTest, ClickingARowChoosesIt) {
    ASSERT_TRUE(dropdown->isListShown());
    const QRect row = list()->visualRect(list()->model()->index(3, 0));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // list view around it.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(chosen, std::vector<int>{3});
    EXPECT_EQ(dropdown->lineEdit()->text(), "Item 03");
}

TEST_F(SearchableDropdownTest, ListLiesUnderTheField) {
    ASSERT_TRUE(dropdown->isListShown());
    QWidget* panel = list()->parentWidget();
    // The panel lies in the window, not in the drop-down, so the field's lower left corner is put
    // into window coordinates before the two are compared.
    const QPoint fieldBottom = dropdown->field()->mapTo(window.get(), QPoint(0, dropdown->field()->height()));
    EXPECT_EQ(panel->geometry().left(), fieldBottom.x());
    EXPECT_EQ(panel->geometry().top(), fieldBottom.y());
    // The list may take up to three eighths of the window's height; in a window 800 high that is
    // 300.
    EXPECT_LE(panel->height(), int(window->height() * 0.375));
}

// A row longer than the field widens the list, so a price at its end is not cut.
TEST_F(SearchableDropdownTest, ARowLongerThanTheFieldShowsWhole) {
    // Holds the field narrower than the row's text, so the list cannot fit the text by merely
    // taking the field's width.
    dropdown->setFixedWidth(180);
    const QString longest = QStringLiteral("Item 01  ·  25 pcs  ·  ৳ 1,500");
    // The row's text is made from the entry's index and is apart from its name, which is still
    // what the typed text is matched against.
    dropdown->setRowText([](int entry) {
        return QStringLiteral("Item %1  ·  25 pcs  ·  ৳ 1,500").arg(entry, 2, 10, QLatin1Char('0'));
    });
    dropdown->lineEdit()->selectAll();
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("item 0"));
    ASSERT_TRUE(waitUntil([&] { return dropdown->isListShown() && list()->model()->rowCount() > 0; }));
    const QFontMetrics metrics(list()->font());
    const QRect row = list()->visualRect(list()->model()->index(0, 0));
    // The row must hold the measured text and 24 pixels more, so the text does not end right at
    // the edge.
    EXPECT_GE(row.width(), metrics.horizontalAdvance(longest) + 24) << "row of " << row.width();
    const QPoint fieldLeft = dropdown->field()->mapTo(window.get(), QPoint(0, 0));
    EXPECT_EQ(list()->parentWidget()->geometry().left(), fieldLeft.x()) << "it still starts under the field";
}

// A list of a few rows fits its panel: every row in sight and nothing to scroll.
TEST_F(SearchableDropdownTest, AShortListShowsEveryRowWithoutScrolling) {
    // "item 1" leaves two rows and "item 11" one, so the panel is tried at two small heights.
    for (const char* typed : {"item 1", "item 11"}) {
        SCOPED_TRACE(typed);
        // Selected so that the second text replaces the first; otherwise it would be added after
        // it and match nothing.
        dropdown->lineEdit()->selectAll();
        QTest::keyClicks(dropdown->lineEdit(), QString::fromLatin1(typed));
        const int rows = list()->model()->rowCount();
        ASSERT_GE(rows, 1);
        ASSERT_TRUE(waitUntil([&] { return list()->isVisible() && list()->viewport()->height() > 0; }));
        // Waited for, as the scroll range follows the panel's new height only once the layout has
        // settled.
        EXPECT_TRUE(waitUntil([&] { return list()->verticalScrollBar()->maximum() == 0; }))
            << list()->verticalScrollBar()->maximum();
        const QRect last = list()->visualRect(list()->model()->index(rows - 1, 0));
        EXPECT_LE(last.bottom(), list()->viewport()->rect().bottom());
    }
}

// A search mode whose answers come later, as a database's do: every typed text is asked for, the
// list waits with "Searching..." and shows an answer only for the text in the field.
class SearchingDropdownTest : public ProductDropdownTest {
protected:
    // Gives a search in place of entries. The search just records what it is asked, so the
    // drop-down stays waiting until the test hands over an answer.
    void SetUp() override {
        setUpDropdown([this] {
            for (int i = 0; i < 12; ++i) catalogue.push_back(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')));
            dropdown->setSearch([this](const QString& text) { asked.push_back(text); });
        });
    }
    // The catalogue ranked for the text, as a search answers it.
    std::vector<DropdownEntry> answerFor(const QString& text) const {
        std::vector<DropdownEntry> all;
        for (const QString& name : catalogue) all.push_back({name, {}, true});
        std::vector<DropdownEntry> out;
        for (int i : rankDropdownMatches(all, text)) out.push_back(all[size_t(i)]);
        return out;
    }
    // Answers a little later from the event loop, as a real search would. The drop-down is the
    // timer's context object, so the answer is dropped if the drop-down is gone by then.
    void answer(const QString& text) {
        QTimer::singleShot(5, dropdown, [this, text] { dropdown->setSearchResults(text, answerFor(text)); });
    }
    // Reads the rows from the list's model, so it tells what the list holds and not what was
    // handed to setSearchResults().
    QStringList shownRows() const {
        QStringList rows;
        for (int r = 0; r < dropdown->listView()->model()->rowCount(); ++r)
            rows << dropdown->listView()->model()->index(r, 0).data().toString();
        return rows;
    }
    QStringList catalogue;
    // The texts asked for, in order, with the one asked during set-up first.
    QStringList asked;
};

TEST_F(SearchingDropdownTest, EveryKeystrokeAsksAndTheAnswerForTheTypedTextIsShown) {
    // Before anything is typed there has been one question, for the empty text.
    EXPECT_EQ(asked, QStringList{QString()});
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("m 1"));
    EXPECT_EQ(asked, QStringList({"", "m", "m ", "m 1"}));
    EXPECT_TRUE(dropdown->isSearching());
    // The band that says nothing was found is also used while waiting, with other words in it.
    EXPECT_TRUE(dropdown->showsEmptyText());
    const auto* band = dropdown->window()->findChild<QLabel*>("dropdownEmptyText");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->text(), "Searching...");
    answer("m 1");
    ASSERT_TRUE(waitUntil([&] { return !dropdown->isSearching(); }));
    // "m 1" occurs inside "Item 10" and "Item 11"; "Item 01" has "m 0" at that place and is left
    // out.
    EXPECT_EQ(shownRows(), QStringList({"Item 10", "Item 11"}));
}

TEST_F(SearchingDropdownTest, ALateAnswerForAnEarlierTextIsDropped) {
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("item 0"));
    // Handed over directly and at once, for a text the field held two keystrokes ago. It must
    // neither end the wait nor put rows in the list, even though its rows would include the right
    // ones.
    dropdown->setSearchResults("item", answerFor("item"));
    EXPECT_TRUE(dropdown->isSearching());
    EXPECT_EQ(shownRows(), QStringList());
    answer("item 0");
    ASSERT_TRUE(waitUntil([&] { return !dropdown->isSearching(); }));
    // "item 0" fits "Item 00" to "Item 09", ten rows.
    EXPECT_EQ(shownRows().size(), 10);
    EXPECT_EQ(shownRows().front(), "Item 00");
}

TEST_F(SearchingDropdownTest, TheKeyboardWalksAndChoosesTheAnsweredRows) {
    QTest::keyClicks(dropdown->lineEdit(), QStringLiteral("item"));
    answer("item");
    // The keys below need rows to walk on, so the test waits until all twelve have arrived.
    ASSERT_TRUE(waitUntil([&] { return shownRows().size() == 12; }));
    QTest::keyClick(dropdown->lineEdit(), Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return dropdown->listView()->hasFocus(); }));
    QTest::keyClick(dropdown->listView(), Qt::Key_Down);
    QTest::keyClick(dropdown->listView(), Qt::Key_Down);
    QTest::keyClick(dropdown->listView(), Qt::Key_Return);
    // Down enters the list on row 0 and two more lead to row 2, which here is also the index in
    // the answer.
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(dropdown->lineEdit()->text(), "Item 02");
    EXPECT_TRUE(waitUntil([&] { return next->hasFocus(); }));
    // The chosen text is asked for, so that the list answers for it next time.
    EXPECT_EQ(asked.back(), "Item 02");
}

TEST_F(ViewTest, AddButtonRunsTheAddAction) {
    int added = 0;
    auto* row = add(new DropdownWithAddButton(new SearchableDropdown(txSame("Unit")), [&] { ++added; }));
    showWindow();
    QTest::mouseClick(row->addButton(), Qt::LeftButton);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(qobject_cast<QToolButton*>(row->addButton())->text(), "Add");
}

}  // namespace

namespace {
// The floating list lives in the window; the window may go first.
TEST(SearchableDropdownLifetime, WindowDeletesTheListBeforeTheField) {
    auto window = std::make_unique<QWidget>();
    window->resize(400, 300);
    // The field sits in a holder of its own, so the holder and the floating list are siblings in
    // the window and their order can be changed.
    auto* holder = new QWidget(window.get());
    auto* layout = new QVBoxLayout(holder);
    auto* dropdown = new SearchableDropdown(txSame("Unit"));
    dropdown->setEntries({{"kg", "", true}});
    layout->addWidget(dropdown);
    window->show();
    // Opened by a direct call, so the test does not depend on the window getting the focus.
    dropdown->showList();
    ASSERT_TRUE(dropdown->isListShown());
    holder->raise();  // now the window deletes the list first, then the field
    window.reset();   // must not delete the list twice
    // There is nothing left to compare: reaching this line without a crash is the result.
    SUCCEED();
}
}  // namespace

// A long page's scroll bar: its handle stands out from the page, and a press on the track below it
// pages down.
TEST_F(DropdownRowTest, TheScrollBarHandleIsSeenAndThePressedTrackPages) {
    auto* area = add(new QScrollArea());
    auto* page = new QWidget();
    // Far taller than the window, so the scroll bar has a range and a handle shorter than its
    // track.
    page->setMinimumHeight(3000);
    area->setWidget(page);
    area->setWidgetResizable(true);
    showWindow();
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar->isVisible() && bar->maximum() > 0; }));
    const QImage shot = bar->grab().toImage();
    // The bar is still at 0, so its handle lies at the top: a point near the bottom shows bare
    // track, and one 12 pixels down shows the handle.
    const QColor track = shot.pixelColor(bar->width() / 2, bar->height() - 4);
    const QColor handle = shot.pixelColor(bar->width() / 2, 12);
    const QColor ground = page->grab().toImage().pixelColor(10, 10);
    // Lightness runs from 0 to 255. The handle may be lighter or darker than its surroundings, but
    // by more than 60.
    EXPECT_GT(std::abs(handle.lightness() - ground.lightness()), 60)
        << "handle " << handle.name().toStdString() << " on page " << ground.name().toStdString();
    EXPECT_GT(std::abs(handle.lightness() - track.lightness()), 60)
        << "handle " << handle.name().toStdString() << " on track " << track.name().toStdString();
    // Pressed close to the bottom, well below the handle. A single click has to move the bar by
    // one page step from 0, and not jump to the place pressed.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 10));
    EXPECT_TRUE(testing_support::waitUntil([&] { return bar->value() == bar->pageStep(); })) << bar->value();
}

// With no text of its caller, a drop-down that finds nothing says so in the current language; a
// caller's own text stays as given.
TEST(SearchableDropdownEmptyText, TheKitsTextFollowsTheLanguageUntilACallerGivesItsOwn) {
    setCurrentLanguage(Language::english);
    SearchableDropdown dropdown(QStringLiteral("Unit"));
    EXPECT_EQ(dropdown.emptyText(), "Match Not Found!");
    setCurrentLanguage(Language::bengali);
    // The same object now answers in Bengali, so the default text is looked up when asked for and
    // not fixed when the drop-down is made.
    EXPECT_EQ(dropdown.emptyText(), "কোনো মিল পাওয়া যায়নি!");
    dropdown.setEmptyText(QStringLiteral("No existing batches"));
    // The language changes once more after the caller's text was set, to show that this text no
    // longer follows it.
    setCurrentLanguage(Language::english);
    EXPECT_EQ(dropdown.emptyText(), "No existing batches");
}
