/*
 * Drives the form widgets through real clicks and checks both what they show and what they hand to
 * their callbacks. The date and time tests share one path: open the picker, find its named child
 * widgets, choose or cancel, then compare the recorded values. Cancelling counts as an answer too
 * and arrives as nullopt. Other tests cover serial generation with its dialog, and the attachment,
 * note, voucher and period widgets, whose labels follow the state set on them. The last test
 * checks the marked calendar cell in both languages.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/form_views.h"
#include "uikit/toasts.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

// Left-out time parts are zero, so dateAt(2024, 5, 1) is midnight of that day.
QDateTime dateAt(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// The ASSERT macros need a function returning void, and a failure leaves just this helper: the
// caller carries on with its own checks.
void chooseInCalendar(ModalOverlay* overlay, QDate day) {
    ASSERT_NE(overlay, nullptr);
    auto* calendar = overlay->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(day);
    QTest::mouseClick(overlay->findChild<QPushButton*>("calendarOk"), Qt::LeftButton);
}

TEST_F(ViewTest, DateFieldKeepsTheTimeOfDay) {
    std::vector<QDateTime> changes;
    auto* field = add(new DateInputField(dateAt(2024, 3, 15, 14, 30, 45)));
    QObject::connect(field, &DateInputField::changed, [&](const QDateTime& d) { changes.push_back(d); });
    showWindow();
    const QString before = field->text();
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    ASSERT_NE(field->openPicker(), nullptr);
    EXPECT_EQ(field->openPicker()->findChild<QCalendarWidget*>()->selectedDate(), QDate(2024, 3, 15));
    chooseInCalendar(field->openPicker(), QDate(2024, 3, 20));
    ASSERT_EQ(changes.size(), 1u);
    // Picking a day keeps the hour and minute but zeroes the seconds: 14:30:45 on the 15th becomes
    // 14:30:00 on the 20th.
    EXPECT_EQ(changes[0], dateAt(2024, 3, 20, 14, 30, 0));
    EXPECT_NE(field->text(), before);
    // The expected text is built from midnight of the 20th, so the time of day must not show in
    // the field.
    EXPECT_EQ(field->text(), formatDateByType(currentLocale(), dateAt(2024, 3, 20)));
}

TEST_F(ViewTest, TimeFieldKeepsDateAndSeconds) {
    std::vector<QDateTime> changes;
    auto* field = add(new TimeInputField(dateAt(2024, 3, 20, 14, 30, 45)));
    QObject::connect(field, &TimeInputField::changed, [&](const QDateTime& d) { changes.push_back(d); });
    showWindow();
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    ModalOverlay* overlay = field->openPicker();
    ASSERT_NE(overlay, nullptr);
    overlay->findChild<QTimeEdit*>("timeEdit")->setTime(QTime(9, 5));
    QTest::mouseClick(overlay->findChild<QPushButton*>("timeOk"), Qt::LeftButton);
    ASSERT_EQ(changes.size(), 1u);
    // Here the seconds survive, unlike in the date field: 14:30:45 with 9:05 chosen gives 9:05:45
    // on the same date.
    EXPECT_EQ(changes[0], dateAt(2024, 3, 20, 9, 5, 45));
}

TEST_F(ViewTest, EntryDateChipCancelReportsNothingAndKeepsItsDate) {
    std::vector<std::optional<QDateTime>> changes;
    auto* chip = add(new EntryDateChip(dateAt(2024, 5, 1), DateType::simpleDate,
                                       [&](std::optional<QDateTime> d) { changes.push_back(d); }));
    showWindow();
    const QString before = chip->shownText();
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_NE(chip->openPicker(), nullptr);
    // The chip's calendar must not offer a day after today. The limit was set before this check
    // reads the clock, so passing midnight in between cannot break it.
    EXPECT_LE(chip->openPicker()->findChild<QCalendarWidget*>()->maximumDate(), nowDateTime().date());
    QTest::mouseClick(chip->openPicker()->findChild<QPushButton*>("calendarCancel"), Qt::LeftButton);
    // Cancel does call the callback, once and with nullopt, so a receiver must tell that apart
    // from a chosen date.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].has_value());
    EXPECT_EQ(chip->shownText(), before);
}

TEST(Serials, RunsFromStartToEnd) {
    // The prefix is trimmed and both ends count, so 8 to 11 gives four serials.
    EXPECT_EQ(std::get<QStringList>(generateSerials(" INV ", 8, 11)), (QStringList{"INV8", "INV9", "INV10", "INV11"}));
    EXPECT_EQ(std::get<QStringList>(generateSerials("A", 5, 5)), QStringList{"A5"});
    // A start past the end yields the message alternative of the variant. Equal ends are accepted,
    // as the single A5 above shows.
    EXPECT_EQ(std::get<QString>(generateSerials("A", 9, 3)), "Start number must be less than end number");
    EXPECT_TRUE(std::holds_alternative<QString>(generateSerials("A", 1, 1000000000)));
    // The limit is inclusive: a run of exactly kMaxSerialsPerRun numbers still returns a list,
    // while the far longer run above returns a message.
    EXPECT_EQ(std::get<QStringList>(generateSerials("A", 1, kMaxSerialsPerRun)).size(), kMaxSerialsPerRun);
}

TEST_F(ViewTest, SerialsDialogValidatesThenReturnsTheList) {
    showWindow();
    std::vector<std::optional<QStringList>> results;
    ModalOverlay* overlay =
        showGenerateSerialsDialog(window.get(), [&](std::optional<QStringList> r) { results.push_back(r); });
    auto* prefix = overlay->findChild<LabeledTextField*>("serialPrefix");
    auto* start = overlay->findChild<LabeledTextField*>("serialStart");
    auto* end = overlay->findChild<LabeledTextField*>("serialEnd");
    auto* confirm = overlay->findChild<QPushButton*>("serialsConfirm");
    // A prefix of spaces counts as missing. One click marks both the prefix and the empty start,
    // so the user sees the errors together.
    prefix->setText("   ");
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(prefix->errorText(), QStringLiteral("Enter a prefix"));
    EXPECT_EQ(start->errorText(), QStringLiteral("Enter start"));
    EXPECT_TRUE(results.empty());

    prefix->setText("INV");
    // 9 to 3 passes the field checks but fails generation. That message comes as a toast, and the
    // dialog stays open with no result so the numbers can be corrected.
    start->setText("9");
    end->setText("3");
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_TRUE(results.empty());
    ASSERT_FALSE(visibleStatusToasts(window.get()).isEmpty());
    EXPECT_FALSE(overlay->isClosed());

    end->setText("11");
    start->setText("8");
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (QStringList{"INV8", "INV9", "INV10", "INV11"}));
}

TEST_F(ViewTest, AttachmentControlFollowsThePath) {
    int gallery = 0, removed = 0, document = 0;
    AttachmentPreview::Callbacks callbacks;
    callbacks.onGallery = [&] { ++gallery; };
    callbacks.onRemove = [&] { ++removed; };
    auto* plain = add(new AttachmentPreview(callbacks));
    // The same callbacks object is extended between the two constructions, so the order matters:
    // the first control is built without onDocument and the second with it. That difference
    // decides whether the first button acts directly or opens a menu.
    callbacks.onDocument = [&] { ++document; };
    auto* withMenu = add(new AttachmentPreview(callbacks));
    plain->setPath(QString());
    withMenu->setPath(QString());
    showWindow();
    EXPECT_EQ(plain->firstButton()->text(), "Add Attachment");
    EXPECT_FALSE(plain->removeButton()->isEnabled());
    // With no document callback, a click on the first button goes straight to onGallery.
    QTest::mouseClick(plain->firstButton(), Qt::LeftButton);
    EXPECT_EQ(gallery, 1);
    plain->setPath("/a/b.png");
    EXPECT_EQ(plain->firstButton()->text(), "Preview Attachment");
    EXPECT_TRUE(plain->removeButton()->isEnabled());

    QMenu* menu = withMenu->firstButton()->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_FALSE(menu->actions()[1]->isEnabled());  // Camera
    // Actions are reached by position, so reordering the menu breaks this test: index 2 must be
    // the one that fires onDocument.
    menu->actions()[2]->trigger();
    EXPECT_EQ(document, 1);
}

TEST_F(ViewTest, NoteButtonFollowsTheNote) {
    QStringList opened;
    auto* button = add(new EntryNoteButton([&](const QString& note) { opened << note; }));
    button->setNote(QString());
    EXPECT_EQ(button->text(), "Add Note");
    button->setNote("fragile");
    EXPECT_EQ(button->text(), "Change Note");
    // The click hands over the note set last, not one captured when the button was built.
    button->click();
    EXPECT_EQ(opened, QStringList{"fragile"});
    button->setNote(QString());
    EXPECT_EQ(button->text(), "Add Note");
}

TEST_F(ViewTest, VoucherBarLabelsAndCancel) {
    std::vector<std::optional<QDateTime>> dates;
    auto* bar = add(new VoucherNumberDateBar("S-1", dateAt(2024, 5, 1), BillOrInvoiceType::invoice, false,
                                             [&](std::optional<QDateTime> d) { dates.push_back(d); }));
    // The flag before the callback selects the return wording, which wins over the bill type: the
    // label reads "Return No: ". The empty callback is allowed because this bar's date is never
    // picked.
    auto* ret = add(new VoucherNumberDateBar("R-1", dateAt(2024, 5, 1), BillOrInvoiceType::bill, true, {}));
    showWindow();
    EXPECT_EQ(bar->numberLabel(), "Invoice No: ");
    EXPECT_EQ(ret->numberLabel(), "Return No: ");
    EXPECT_TRUE(ret->dateText().startsWith("Return Date: "));
    EXPECT_TRUE(bar->numberField()->isReadOnly());
    const QString before = bar->dateText();
    // Opens the picker directly, without a click on the bar, so the overlay can be fetched on the
    // next line.
    bar->pickDateNow();
    chooseInCalendar(bar->openPicker(), QDate(2024, 5, 3));
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0], dateAt(2024, 5, 3));
    EXPECT_NE(bar->dateText(), before);
    bar->pickDateNow();
    QTest::mouseClick(bar->openPicker()->findChild<QPushButton*>("calendarCancel"), Qt::LeftButton);
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_FALSE(dates[1].has_value());
    // Cancelling the second picker does more than close it: the text goes from the picked 3 May
    // back to the 1 May the bar was built with.
    EXPECT_EQ(bar->dateText(), before);
}

TEST_F(ViewTest, PeriodCardCheckBoxAsksAndTheScreenDecides) {
    std::vector<bool> toggles;
    PeriodSummaryCard::Options options;
    options.title = "Total Purchase";
    options.amount = 1500;
    options.hasRangeFilter = true;
    options.dateWiseFilterOn = true;
    options.onDateWiseToggle = [&](bool on) { toggles.push_back(on); };
    auto* card = add(new PeriodSummaryCard(options));
    // With just a title set, the card builds neither check box nor date filter, and both accessors
    // return null. Callers must check before using them.
    PeriodSummaryCard::Options plainOptions;
    plainOptions.title = "Total Payable";
    auto* plain = add(new PeriodSummaryCard(plainOptions));
    showWindow();
    EXPECT_EQ(card->checkBox()->toolTip(), "Disable Date wise Filter");
    EXPECT_TRUE(card->dateFilter()->isVisible());
    QTest::mouseClick(card->checkBox(), Qt::LeftButton);
    // The click reports the wanted state, false, through onDateWiseToggle. The test then plays the
    // screen's part by calling setDateWiseFilterOn, after which the filter is hidden and the
    // tooltip offers to enable it.
    EXPECT_EQ(toggles, std::vector<bool>{false});
    card->setDateWiseFilterOn(false);
    EXPECT_FALSE(card->dateFilter()->isVisible());
    EXPECT_EQ(card->checkBox()->toolTip(), "Enable Date wise Filter");
    EXPECT_EQ(plain->checkBox(), nullptr);
    EXPECT_EQ(plain->dateFilter(), nullptr);
}

}  // namespace

// Opens the picker on awkward days in both languages and compares the marked cell with the chosen
// date. Checking selectedDate alone would not do, since the calendar can hold the right date while
// its table highlights a neighbouring cell.
TEST_F(ViewTest, TheDatePickerMarksTheChosenDayInEitherLanguage) {
    showWindow();
    for (const Language language : {Language::english, Language::bengali}) {
        setCurrentLanguage(language);
        // 13 December and 1 November 2026 are Sundays, which move between the first and last
        // column when the week starts on Monday instead of Sunday. 1 November also opens its
        // month, and 29 February exists in leap years alone.
        for (const QDate day : {QDate(2026, 12, 17), QDate(2026, 12, 13), QDate(2026, 11, 1), QDate(2024, 2, 29)}) {
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString() + (language == Language::bengali ? " bn" : " en"));
            // The wide bounds keep the listed days selectable whatever day the test runs on.
            ModalOverlay* overlay = pickDate(
                window.get(), day, [](std::optional<QDate>) {}, QDate(1900, 1, 1), QDate(2100, 1, 1));
            auto* calendar = overlay->findChild<QCalendarWidget*>("dateCalendar");
            ASSERT_TRUE(calendar);
            EXPECT_EQ(calendar->selectedDate(), day);
            auto* view = calendar->findChild<QTableView*>();
            ASSERT_TRUE(view);
            // The marked cell shows the chosen day's number (it showed the day before once the
            // locale moved the first day of the week).
            const QModelIndexList marked = view->selectionModel()->selectedIndexes();
            ASSERT_EQ(marked.size(), 1);
            EXPECT_EQ(view->model()->data(marked.front()).toInt(), day.day());
            QTest::mouseClick(overlay->findChild<QPushButton*>("calendarCancel"), Qt::LeftButton);
        }
    }
}
