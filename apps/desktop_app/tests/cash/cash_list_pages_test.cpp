// The total owner cash list on an offscreen window: its card shows all time until the date-wise box
// is ticked, then the period's total, with the box's tip following; the table lists the rows shown.
#include "cash/ui/cash_entry_pages.h"
#include "cash/ui/cash_list_pages.h"

#include "cash_book_fixture.h"
#include "testing/event_loop.h"
#include "testing/test_window.h"
#include "uikit/filters.h"
#include "uikit/form_views.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/tables.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace cash;
using namespace cash_book_test;
using testing_support::waitUntil;

namespace {

// The time is in the machine's local zone, as a day picked on screen would be. Without an hour it
// is midnight, the start of the day.
QDateTime local(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CashListPagesTest : public CashBookDatabaseTest {};

// Two records on two past days, 100 and 40, give 140 for all time. Ticking the box narrows to a
// period that holds neither, so both the table and the card must drop to nothing, and unticking
// must bring both rows back.
TEST_F(CashListPagesTest, TheTotalOwnerCashCardIsAllTimeUntilTickedThenThePeriod) {
    // The tips are compared as English texts below, so the language is fixed before the page is
    // built.
    uikit::setCurrentLanguage(uikit::Language::english);
    ownerCashIn("oc-1", 100.0, local(2026, 3, 9, 9).toMSecsSinceEpoch());
    ownerCashIn("oc-2", 40.0, local(2026, 3, 10, 9).toMSecsSinceEpoch());
    QWidget window;
    window.resize(1280, 800);
    new QVBoxLayout(&window);
    // The layout hands the page to the window, which deletes it; that is why a bare new is enough
    // here.
    auto* page = new TotalOwnerCashInOutListPage(
        std::make_unique<TotalOwnerCashInOutListCubit>(true, *cashIn, *cashOut, kBusiness, std::nullopt), {}, {});
    window.layout()->addWidget(page);
    window.show();
    auto* card = page->findChild<uikit::PeriodSummaryCard*>();
    ASSERT_TRUE(card);
    // Asks for the model again on each call, so a wait sees the rows as they are at that moment.
    const auto rows = [&] { return page->table()->view()->model()->rowCount(); };
    // The rows arrive through the event loop, so the card is read only after both are in the
    // table.
    ASSERT_TRUE(waitUntil([&] { return rows() == 2; }));
    EXPECT_TRUE(card->amountLabel()->text().contains(uikit::formatTakaAmount(140.0, uikit::currentLocale())));
    EXPECT_FALSE(card->checkBox()->isChecked());
    EXPECT_EQ(card->checkBox()->toolTip(), "Enable Date wise Filter");

    // The click goes 8 pixels in from the left at half height, on the tick mark. A check box
    // reacts only on its mark and text, so the centre of a stretched one could miss.
    QTest::mouseClick(card->checkBox(), Qt::LeftButton, {}, QPoint(8, card->checkBox()->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return card->checkBox()->isChecked(); }));
    EXPECT_EQ(card->checkBox()->toolTip(), "Disable Date wise Filter");
    // Ticked, the card's own period applies (today at first): neither record is of today.
    ASSERT_TRUE(waitUntil([&] { return rows() == 0; }));
    EXPECT_TRUE(card->amountLabel()->text().contains(uikit::formatTakaAmount(0.0, uikit::currentLocale())));

    QTest::mouseClick(card->checkBox(), Qt::LeftButton, {}, QPoint(8, card->checkBox()->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return rows() == 2 && !card->checkBox()->isChecked(); }));
    EXPECT_EQ(card->checkBox()->toolTip(), "Enable Date wise Filter");
}

// One click on a cash list's date chip opens its periods: the owner cash and transfer lists.
TEST_F(CashListPagesTest, OneClickOnAListsDateChipOffersItsPeriods) {
    QWidget window;
    testing_support::layOutEnglishWindow(window, {1280, 800});
    auto* owner = new OwnerCashInOutListPage(
        std::make_unique<OwnerCashInOutListCubit>(true, *cashIn, *cashOut, *repository, kBusiness, true), {}, {});
    auto* transfersPage = new FundTransferListPage(
        std::make_unique<FundTransferListCubit>(*transfers, *repository, kBusiness, true), {}, {});
    window.layout()->addWidget(owner);
    window.layout()->addWidget(transfersPage);
    window.show();
    // The window must be on screen before the clicks, as a menu is opened from it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The two pages are of different types; the casts give the list one element type to loop over.
    for (QWidget* page : {static_cast<QWidget*>(owner), static_cast<QWidget*>(transfersPage)}) {
        auto* chip = page->findChild<uikit::DateScopeFilter*>();
        ASSERT_TRUE(chip);
        QTest::mouseClick(chip, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return chip->menu()->isVisible(); }));
        QStringList shown;
        for (QAction* action : chip->menu()->actions()) shown << action->text();
        // The whole list is compared, so a missing, added or reordered period fails. The page's
        // object name tells which of the two it was.
        EXPECT_EQ(shown, (QStringList{"Today", "Last 7 Days", "Last 15 Days", "This Month", "Custom"}))
            << page->objectName().toStdString();
        // An open popup takes the mouse, so it is closed before the next page's chip is clicked.
        chip->menu()->close();
    }
}

// A day picked on the owner cash entry's chip is the day the chip shows, as the record is saved.
TEST_F(CashListPagesTest, TheOwnerCashEntrysDateChipShowsThePickedDay) {
    QWidget window;
    testing_support::layOutEnglishWindow(window, {1280, 800});
    auto* page = new OwnerCashInOutEntryPage(
        std::make_unique<OwnerCashInOutEntryCubit>(*cashIn, *cashOut, *repository, *payModes, CashBookFiles{},
                                                   CashBookSession{kBusiness, kUser, true}, std::nullopt, true),
        {});
    window.layout()->addWidget(page);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* chip = page->findChild<uikit::EntryDateChip*>();
    ASSERT_TRUE(chip);
    // Three days back, so a chip that still shows today cannot pass.
    const QDate picked = uikit::nowDateTime().date().addDays(-3);
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(chip->openPicker());
    // Selecting the day in the calendar is not the end of the pick; the OK button is clicked after
    // it.
    chip->openPicker()->findChild<QCalendarWidget*>()->setSelectedDate(picked);
    QTest::mouseClick(chip->openPicker()->findChild<QPushButton*>("calendarOk"), Qt::LeftButton);
    // The page's state is awaited first, then the chip's text is checked against the same day.
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().date.date() == picked; }));
    EXPECT_EQ(chip->shownText(),
              uikit::formatDateByType(uikit::currentLocale(), QDateTime(picked, QTime(0, 0)), uikit::DateType::simpleDate));
}

}  // namespace
