/*
 * Checks date ranges, filters, date pickers, the page header, row action menu and calendar
 * painting with GoogleTest. The plain tests compare return values of free functions, while the
 * fixture tests put a widget in the fixture's window, drive it by clicks, keys or triggered
 * actions, and compare what it shows or what its callbacks recorded in local variables. The kit
 * clock is process-wide state, so a test whose result depends on today creates a FixedDay before
 * it asks for a range or builds a filter. Where text or layout may settle only after events have
 * run, the test polls with waitUntil before it measures.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTableView>
#include <QPushButton>

#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

// Sets the kit clock to local noon of a day for the scope of the object.
struct FixedDay {
    explicit FixedDay(QDate day) {
        const qint64 ms = QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch();
        // The lambda copies ms because the clock is read long after this constructor has returned;
        // a capture by reference would dangle.
        setKitClock([ms] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)); });
    }
    // Installs an empty function and does not put back an earlier clock, so two of these must not
    // be nested: after the inner one ends, the outer day would no longer hold. Tests that need
    // several days give each its own block.
    ~FixedDay() { setKitClock({}); }
};

QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
// The last millisecond of the day. Ranges are closed at both ends, so one whole day runs from
// at(d) to endOf(d).
QDateTime endOf(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(23, 59, 59, 999)); }

// Clicks the cell of a day of the shown month (days 14 to 22 occur once in the grid).
void clickCalendarDay(QCalendarWidget* calendar, int day) {
    auto* view = calendar->findChild<QTableView*>();
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // keeps running.
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The scan goes row by row and clicks the first cell whose text matches. A number such as 28
    // may also stand in the leading days of the previous month, and that cell would be hit first.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (index.data().toString() == QString::number(day)) {
                // visualRect is in viewport coordinates, and an item view takes its mouse events
                // through the viewport, so the click is sent there and not to the view itself.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
                return;
            }
        }
    FAIL() << "day not shown: " << day;
}

// A day's cell as the calendar paints it, and the same cell painted with the given text.
struct CalendarProbe : LocaleDigitsCalendar {
    // Size, format, starting fill and font must match those in cellWriting, because the two images
    // are compared pixel by pixel.
    QImage cell(QDate day) const {
        QImage image(40, 30, QImage::Format_ARGB32);
        // A new QImage holds uninitialised memory; without the fill, any pixel the painting leaves
        // alone would make the comparison random.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font());
        paintCell(&painter, image.rect(), day);
        return image;
    }
    QImage cellWriting(const QString& text, QColor fill, QColor pen) const {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font());
        painter.fillRect(image.rect(), fill);
        painter.setPen(pen);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
        return image;
    }
};

TEST(ScopeRanges, BackwardPresets) {
    FixedDay day(QDate(2025, 3, 10));
    EXPECT_EQ(pastScopeRange(OptionKey::today), (DateRange{at(2025, 3, 10), endOf(2025, 3, 10)}));
    // The start is today minus 7 days, 10 March to 3 March, so with today included the range
    // touches eight calendar days.
    EXPECT_EQ(pastScopeRange(OptionKey::last7Days), (DateRange{at(2025, 3, 3), endOf(2025, 3, 10)}));
    // February 2025 has 28 days: ten days back from 10 March is 28 February, five more is the
    // 23rd.
    EXPECT_EQ(pastScopeRange(OptionKey::last15Days).from, at(2025, 2, 23));
    EXPECT_EQ(pastScopeRange(OptionKey::thisMonth).from, at(2025, 3, 1));
    // A key that names no date scope falls back to today's range.
    EXPECT_EQ(pastScopeRange(OptionKey::paid), pastScopeRange(OptionKey::today));
}

TEST(ScopeRanges, LeapYearAndMonthEnds) {
    {
        FixedDay day(QDate(2024, 3, 10));
        // The same count as in the test above, but over a 29-day February: ten days back is the
        // 29th, five more is the 24th.
        EXPECT_EQ(pastScopeRange(OptionKey::last15Days).from, at(2024, 2, 24));
    }
    {
        FixedDay day(QDate(2024, 1, 31));
        EXPECT_EQ(pastScopeRange(OptionKey::thisMonth), (DateRange{at(2024, 1, 1), endOf(2024, 1, 31)}));
    }
    {
        FixedDay day(QDate(2024, 2, 10));
        // The forward month starts on the 1st, before today, and runs to the month's last day,
        // here the 29th of a leap year.
        EXPECT_EQ(futureScopeRange(OptionKey::thisMonth), (DateRange{at(2024, 2, 1), endOf(2024, 2, 29)}));
    }
    {
        FixedDay day(QDate(2024, 12, 25));
        // 25 December plus 7 days is 1 January, so the end must carry into the next year.
        EXPECT_EQ(futureScopeRange(OptionKey::next7Days), (DateRange{at(2024, 12, 25), endOf(2025, 1, 1)}));
        EXPECT_EQ(futureScopeRange(OptionKey::today), (DateRange{at(2024, 12, 25), endOf(2024, 12, 25)}));
    }
}

// A wanted date outside the limits is moved to the nearer limit, one inside is kept, and no date
// at all means today.
TEST(PickerOpening, InitialDateIsKeptInsideTheRange) {
    const QDate today(2025, 6, 1);
    EXPECT_EQ(pickerOpeningDate(QDate(1998, 5, 5), kPickerFirstDate, kPickerLastDate, today), QDate(1999, 1, 1));
    EXPECT_EQ(pickerOpeningDate(std::nullopt, kPickerFirstDate, kPickerLastDate, today), today);
    EXPECT_EQ(pickerOpeningDate(QDate(2020, 2, 2), kPickerFirstDate, kPickerLastDate, today), QDate(2020, 2, 2));
    // With today as the upper limit, 2 June is one day too late and becomes 1 June.
    EXPECT_EQ(pickerOpeningDate(QDate(2025, 6, 2), kPickerFirstDate, today, today), today);
}

TEST(RangePicker, FrameByLayout) {
    EXPECT_EQ(rangePickerFrame(LayoutType::desktop), QSize(400, 500));
    EXPECT_EQ(rangePickerFrame(LayoutType::tablet), QSize(320, 420));
}

TEST_F(ViewTest, DateRangeLabelShowsOneDateForOneDay) {
    auto* label = add(new DateRangeLabel(14));
    label->setRange({at(2025, 3, 10), endOf(2025, 3, 10)});
    // The two ends differ in time of day but fall on the same date, so a single text is enough.
    EXPECT_EQ(label->shownTexts().size(), 1);
    label->setRange({at(2025, 3, 9), endOf(2025, 3, 10)});
    EXPECT_EQ(label->shownTexts(), (QStringList{formatDateByType(currentLocale(), at(2025, 3, 9)),
                                                formatDateByType(currentLocale(), endOf(2025, 3, 10))}));
}

TEST_F(ViewTest, DateScopeFilterTurnsPresetsIntoRanges) {
    FixedDay day(QDate(2025, 3, 10));
    std::vector<DateRange> presets;
    auto* filter = add(new DateScopeFilter(option_lists::pastDateRanges, true,
                                           DateScopeCallbacks{[&](const DateRange& r) { presets.push_back(r); }, {}}));
    showWindow();
    const QList<QAction*> actions = filter->menu()->actions();
    // Stops the test before actions is indexed if the menu has another length.
    ASSERT_EQ(actions.size(), int(option_lists::pastDateRanges.size()));
    EXPECT_EQ(actions[0]->text(), "Today");
    // The second entry is the last 7 days; with the clock at 10 March it must report 3 March to
    // the end of 10 March.
    actions[1]->trigger();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0], (DateRange{at(2025, 3, 3), endOf(2025, 3, 10)}));
    // The face shows what the screen holds, not what was chosen.
    EXPECT_TRUE(filter->range().from.isNull());
}

TEST_F(ViewTest, CustomChoiceOpensTheRangePicker) {
    FixedDay day(QDate(2025, 3, 10));
    std::vector<DateRange> customs;
    auto* filter = add(new DateScopeFilter({OptionKey::today, OptionKey::custom}, true,
                                           DateScopeCallbacks{{}, [&](const DateRange& r) { customs.push_back(r); }}));
    // The held range is set before the picker opens, since the calendar starts from it, as the
    // check on calendar->range() shows.
    filter->setRange({at(2025, 3, 1), endOf(2025, 3, 10)});
    showWindow();
    // Index 1 is the custom option. Choosing it opens the overlay that openPicker() then returns,
    // and reports nothing until OK is clicked.
    filter->choose(1);
    ModalOverlay* overlay = filter->openPicker();
    ASSERT_NE(overlay, nullptr);
    auto* calendar = overlay->findChild<DateRangeCalendar*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->maximumDate(), QDate(2025, 3, 10));  // nothing after today
    EXPECT_EQ(calendar->range(), (std::pair{QDate(2025, 3, 1), QDate(2025, 3, 10)}));
    calendar->chooseDay(QDate(2025, 3, 8));
    calendar->chooseDay(QDate(2025, 3, 4));   // before the first: swapped
    calendar->chooseDay(QDate(2025, 3, 11));  // after today: not pickable
    QTest::mouseClick(overlay->findChild<QPushButton*>("calendarOk"), Qt::LeftButton);
    ASSERT_EQ(customs.size(), 1u);
    // Picked days come back with both ends at midnight, unlike the presets, whose end is the last
    // millisecond of the day.
    EXPECT_EQ(customs[0], (DateRange{at(2025, 3, 4), at(2025, 3, 8)}));

    // Opens a second picker and cancels it: the callback must not run again, so the count stays at
    // 1.
    filter->choose(1);
    QTest::mouseClick(filter->openPicker()->findChild<QPushButton*>("calendarCancel"), Qt::LeftButton);
    EXPECT_EQ(customs.size(), 1u);
}

TEST_F(ViewTest, RangeIsChosenByClickingTwoDays) {
    // Today lies after both days that are clicked, because days later than today cannot be picked
    // here.
    FixedDay day(QDate(2025, 3, 25));
    std::vector<DateRange> customs;
    auto* filter = add(new DateScopeFilter({OptionKey::custom}, true,
                                           DateScopeCallbacks{{}, [&](const DateRange& r) { customs.push_back(r); }}));
    // Brings the calendar to March 2025, the month in which the helper looks for its day numbers.
    filter->setRange({at(2025, 3, 25), endOf(2025, 3, 25)});
    showWindow();
    filter->choose(0);
    auto* calendar = filter->openPicker()->findChild<DateRangeCalendar*>();
    ASSERT_NE(calendar, nullptr);
    // Lets the newly opened overlay be laid out; the clicks are aimed at cell rectangles, which
    // must be final by then.
    QCoreApplication::processEvents();
    // The later day is clicked first, so this also covers the swap: 20 then 16 must give 16 to 20.
    clickCalendarDay(calendar, 20);
    clickCalendarDay(calendar, 16);
    QTest::mouseClick(filter->openPicker()->findChild<QPushButton*>("calendarOk"), Qt::LeftButton);
    ASSERT_EQ(customs.size(), 1u);
    EXPECT_EQ(customs[0], (DateRange{at(2025, 3, 16), at(2025, 3, 20)}));
}

TEST_F(ViewTest, ForwardPickerReachesIntoTwoThousandOneHundredAndOne) {
    // With false as the second argument the picker is not limited to today but reaches to a fixed
    // last date.
    auto* filter = add(new DateScopeFilter(option_lists::futureDateRanges, false, {}));
    showWindow();
    filter->choose(int(option_lists::futureDateRanges.size()) - 1);  // custom is last
    ASSERT_NE(filter->openPicker(), nullptr);
    EXPECT_EQ(filter->openPicker()->findChild<DateRangeCalendar*>()->maximumDate(), QDate(2101, 1, 1));
}

TEST_F(ViewTest, ChoiceFilterStartsAtAllAndShowsTheCurrentValue) {
    std::vector<OptionKey> chosen;
    // The current value is paid, yet the popup's initial action is All: the face and the starting
    // entry are independent.
    auto* menu = add(new ChoiceFilterMenu({OptionKey::all, OptionKey::paid, OptionKey::due}, OptionKey::paid,
                                          [&](OptionKey k) { chosen.push_back(k); }));
    EXPECT_TRUE(menu->text().startsWith("Paid"));
    ASSERT_NE(menu->initialAction(), nullptr);
    EXPECT_EQ(menu->initialAction()->text(), "All");
    menu->popup()->actions()[2]->trigger();
    EXPECT_EQ(chosen, std::vector<OptionKey>{OptionKey::due});
    setCurrentLanguage(Language::bengali);
    // Still the word for paid, although due was chosen above: a choice is only reported, and the
    // face keeps the value it was given while following the language.
    EXPECT_TRUE(menu->text().startsWith("পরিশোধিত"));
}

// The face: the label in dark text, then one grey arrow at the right edge and no other mark.
TEST_F(ViewTest, ChoiceFilterFaceHasOneGreyArrowAfterItsLabel) {
    auto* menu = add(new ChoiceFilterMenu({OptionKey::all, OptionKey::paid, OptionKey::due}, OptionKey::all, {}));
    showWindow();
    const QImage face = menu->grab().toImage();
    // The x position up to which dark pixels are allowed: 34 pixels of fixed allowance plus the
    // measured width of the text.
    const int labelEnd = 10 + 14 + 8 + QFontMetrics(menu->font()).horizontalAdvance(menu->text()) + 2;
    const int arrowRoom = face.width() - 30;
    // The label's area and the arrow's last 30 columns must not overlap, or label pixels could be
    // mistaken for the arrow.
    ASSERT_LT(labelEnd, arrowRoom);
    // The tolerance of 24 per channel and the alpha limit accept slightly blended pixels but not
    // faint edge ones.
    auto near = [](QColor c, QColor to) {
        return c.alpha() > 200 && std::abs(c.red() - to.red()) < 24 && std::abs(c.green() - to.green()) < 24 &&
               std::abs(c.blue() - to.blue()) < 24;
    };
    auto dark = [](QColor c) { return c.alpha() > 200 && c.red() < 120 && c.green() < 120 && c.blue() < 120; };
    bool textSeen = false, greyArrow = false;
    // Skips two pixels on each side so that the widget's border is not counted as a mark.
    for (int y = 2; y < face.height() - 2; ++y)
        for (int x = 2; x < face.width() - 2; ++x) {
            const QColor c = face.pixelColor(x, y);
            if (dark(c)) {
                textSeen = true;
                EXPECT_LT(x, labelEnd) << "a dark mark right of the label at " << x << "," << y;
                // One stray pixel is enough to fail; returning here avoids a message for each
                // further one.
                if (x >= labelEnd) return;
            }
            if (x >= arrowRoom && near(c, colors::filterIcon)) greyArrow = true;
        }
    EXPECT_TRUE(textSeen);
    EXPECT_TRUE(greyArrow);
}

// A page header with this title, an add action and a search field.
PageHeaderBar::Options addAndSearchHeader(const QString& title) {
    PageHeaderBar::Options options;
    options.title = title;
    // The callback does nothing but must be set: a header without onAdd has no add button.
    options.onAdd = [] {};
    options.onSearchChanged = [](const QString&) {};
    return options;
}

// The header row is 40 high; its count badge stays a pill around its text, round for one digit.
TEST_F(ViewTest, HeaderCountBadgeIsAPillAroundItsTextNotAnUprightOval) {
    auto* header = add(new PageHeaderBar(addAndSearchHeader("Total Party")));
    showWindow();
    for (int count : {2, 12345}) {
        SCOPED_TRACE(count);
        header->setBadgeValue(count);
        QLabel* badge = header->badge();
        ASSERT_TRUE(waitUntil([&] { return badge->text() == QString::number(count); }));
        // The text changes before the layout has widened the badge, so the width is awaited
        // separately before measuring.
        ASSERT_TRUE(waitUntil([&] { return badge->width() >= badge->sizeHint().width(); }));
        const int textHeight = QFontMetrics(badge->font()).height();
        EXPECT_LE(badge->height(), textHeight + 6);
        // A badge narrower than it is high would be an upright oval; equal sides give the circle
        // for a single digit.
        EXPECT_GE(badge->width(), badge->height());
        // Centred on the title's line.
        const int badgeMid = badge->mapTo(header, badge->rect().center()).y();
        // Both centres are mapped into the header's coordinates, as positions relative to
        // different parents could not be compared.
        const int titleMid = header->titleLabel()->mapTo(header, header->titleLabel()->rect().center()).y();
        EXPECT_LE(std::abs(badgeMid - titleMid), 2);
    }
}

// The count reads in the screen's digits, and follows a change of language.
TEST_F(ViewTest, HeaderCountFollowsTheScreensDigits) {
    PageHeaderBar::Options options;
    options.title = "Total Party";
    options.badgeValue = 120;
    auto* header = add(new PageHeaderBar(options));
    showWindow();
    EXPECT_EQ(header->badge()->text(), "120");
    setCurrentLanguage(Language::bengali);
    EXPECT_TRUE(waitUntil([&] { return header->badge()->text() == QString::fromUtf8("১২০"); }))
        << header->badge()->text().toStdString();
    // Set while Bengali is active, so a new value must be written in the current digits at once,
    // not only after a language change.
    header->setBadgeValue(7);
    EXPECT_EQ(header->badge()->text(), QString::fromUtf8("৭"));
    setCurrentLanguage(Language::english);
    EXPECT_TRUE(waitUntil([&] { return header->badge()->text() == "7"; }));
}

TEST(HeaderSizes, ByWindowWidth) {
    EXPECT_EQ(headerTitleSize(600), 12);
    EXPECT_EQ(headerTitleSize(800), 14);
    EXPECT_EQ(headerTitleSize(1024), 16);
    EXPECT_DOUBLE_EQ(headerAddButtonWidth(600), 60);
    EXPECT_DOUBLE_EQ(headerAddButtonWidth(800), 160);
    // The width does not simply grow with the window: it is 160 at 800 but 150 at 1300.
    EXPECT_DOUBLE_EQ(headerAddButtonWidth(1300), 150);
}

TEST_F(ViewTest, NarrowHeaderHasSmallTitleAndIconOnlyAdd) {
    window->resize(600, 400);
    auto* header = add(new PageHeaderBar(addAndSearchHeader("Total Product")));
    showWindow();
    ASSERT_TRUE(waitUntil([&] { return header->addButton()->width() == 60; }));
    EXPECT_EQ(header->titleLabel()->font().pixelSize(), 12);
    EXPECT_TRUE(header->addButton()->text().isEmpty());
    // No badge value was given in the options, and the badge then reads 0.
    EXPECT_EQ(header->badge()->text(), "0");
}

TEST_F(ViewTest, HeaderBadgeAsAmountAndSearchReports) {
    QStringList searches;
    PageHeaderBar::Options options;
    options.title = "Total Amount";
    options.badgeIsAmount = true;
    options.badgeValue = 1234.5;
    options.onSearchChanged = [&](const QString& t) { searches << t; };
    auto* header = add(new PageHeaderBar(options));
    showWindow();
    EXPECT_EQ(header->badge()->text(), formatTakaAmount(1234.5, currentLocale()));
    // Parts whose option is left unset are not created, and their accessors return null; callers
    // must check before use.
    EXPECT_EQ(header->addButton(), nullptr);
    EXPECT_EQ(header->dateFilter(), nullptr);
    header->searchField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return header->searchField()->hasFocus(); }));
    EXPECT_EQ(header->searchField()->iconColour(), QColor(0x38, 0x59, 0xE1));
    QTest::keyClicks(header->searchField(), "ab");
    // Each keystroke is reported at once with the whole text so far, without a delay that would
    // merge them.
    EXPECT_EQ(searches, (QStringList{"a", "ab"}));
    EXPECT_EQ(header->searchField()->placeholderText(), "Search");
}

TEST_F(ViewTest, MissingRightTurnsTheActionIntoTheRefusal) {
    int deletes = 0, unpaid = 0, refusals = 0, views = 0;
    RowActionMenu::Actions actions;
    actions.onDelete = [&] { ++deletes; };
    actions.onUnpaid = [&] { ++unpaid; };
    actions.onView = [&] { ++views; };
    // Only the read right is granted. Delete and Unpaid stay visible, but a click on them calls
    // the refusal callback, hence two refusals and one view.
    auto* menu = add(new RowActionMenu(RowPermissions{.isRead = true}, false, actions, [&] { ++refusals; }));
    showWindow();
    // The menu has its own order, independent of the order in which the callbacks were assigned
    // above.
    EXPECT_EQ(menu->shownActions(), (QStringList{"View", "Unpaid", "Delete"}));
    QTest::mouseClick(menu->button("Delete"), Qt::LeftButton);
    QTest::mouseClick(menu->button("Unpaid"), Qt::LeftButton);
    QTest::mouseClick(menu->button("View"), Qt::LeftButton);
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(unpaid, 0);
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(views, 1);
}

TEST_F(ViewTest, ActiveRowShowsOnlyTheCheckMarkAndReminder) {
    RowActionMenu::Actions actions;
    actions.onView = [] {};
    actions.onDelete = [] {};
    actions.onReminderEntry = [] {};
    // All rights are granted and view and delete have callbacks, so it is the active flag alone
    // that hides those two.
    auto* menu = add(new RowActionMenu(RowPermissions{true, true, true, true}, true, actions, {}));
    EXPECT_EQ(menu->shownActions(), (QStringList{"active", "Reminder Entry"}));
}

TEST(SummaryStrip, ToneColours) {
    EXPECT_EQ(summaryToneColour(std::nullopt), QColor(Qt::black));
    EXPECT_EQ(summaryToneColour(true), QColor(0x2E, 0xD3, 0x8C));
    EXPECT_EQ(summaryToneColour(false), QColor(0xFF, 0x5A, 0x60));
}

}  // namespace

TEST_F(ViewTest, TheCalendarsWriteTheirDaysInTheLocalesDigitsTheChosenDayToo) {
    CalendarProbe calendar;
    // Selecting the date also turns the calendar to December 2026, which makes 2 January 2027 a
    // day of the next month.
    calendar.setSelectedDate(QDate(2026, 12, 28));
    calendar.setLocale(QLocale(QLocale::Bengali, QLocale::Bangladesh));
    // The chosen day filled, a day of the month, a day of the next month grey.
    EXPECT_EQ(calendar.cell(QDate(2026, 12, 28)), calendar.cellWriting(QStringLiteral("২৮"), colors::primary, Qt::white));
    // Shows that the image comparison can tell the two digit sets apart; otherwise the equality
    // above would prove little.
    EXPECT_NE(calendar.cell(QDate(2026, 12, 28)), calendar.cellWriting(QStringLiteral("28"), colors::primary, Qt::white));
    EXPECT_EQ(calendar.cell(QDate(2026, 12, 5)), calendar.cellWriting(QStringLiteral("৫"), Qt::white, colors::onSurface));
    EXPECT_EQ(calendar.cell(QDate(2027, 1, 2)), calendar.cellWriting(QStringLiteral("২"), Qt::white, colors::secondaryText));
    calendar.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(calendar.cell(QDate(2026, 12, 28)), calendar.cellWriting(QStringLiteral("28"), colors::primary, Qt::white));
}
