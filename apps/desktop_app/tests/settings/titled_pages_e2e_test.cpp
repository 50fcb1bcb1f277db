// Pages opened inside the window from the settings name themselves once: the window's bar above
// them has the one back arrow and shows the page's title, in the language chosen; the page draws
// no second arrow and no second heading. The pay mode entry and details, the PIN change and the
// damaged product entry, as a person reaches them from the navigation panel.
#include "accounts/ui/profile_pages.h"
#include "app/root_view.h"
#include "settings/ui/pay_mode_pages.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::titledPages;

class TitledPagesOnTheApplication : public testing_support::ApplicationOnStandIn {
protected:
    // The language is set through a free function and so outlives the fixture. Setting English
    // back here keeps Bengali from reaching a later test, however the body ends.
    ~TitledPagesOnTheApplication() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // With no visible title this gives an empty string, so the polls below simply try again
    // instead of reading through null. An empty title would make every visible blank label count
    // as a second heading, which is why each page's title is waited for before secondHeadings is
    // asked.
    QString barTitle(ScreenDriver& screen) const {
        auto* title = screen.visible<QLabel>(QStringLiteral("appBarTitle"));
        return title ? title->text() : QString();
    }
    // The page shows no title bar of its own and no label repeating the window bar's title.
    static QStringList secondHeadings(QWidget* page, const QString& title) {
        // Findings are collected as words rather than counted, so a failed comparison with an
        // empty list prints what was drawn twice. Hidden widgets are passed over, and a label
        // counts only when its whole text equals the title: under "Cash Details" a label reading
        // "Cash" is no second heading.
        QStringList found;
        for (auto* bar : page->findChildren<uikit::BackTitleBar*>())
            if (bar->isVisible()) found << QStringLiteral("a title bar");
        for (auto* label : page->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == title) found << QStringLiteral("the heading ") + title;
        return found;
    }
};

// One run walks through all four pages in the same window, so each part starts from where the one
// before it left the application.
TEST_F(TitledPagesOnTheApplication, ThePayModePinAndDamagePagesHaveOneBackArrowAndOneHeading) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "titled_pages_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    // An ASSERT that fails inside the sign-up helper returns only from the helper. Without this
    // check the test would go on without a signed-in business.
    if (HasFatalFailure()) return;
    // This one pointer is used for the whole walk, first to leave the pay mode entry and later the
    // PIN page, so the bar has to keep the same button while the pages under it change.
    auto* leading = screen.visible<QToolButton>(QStringLiteral("appBarLeading"));
    ASSERT_TRUE(leading);

    // The pay mode entry, from the list's add button.
    testing_support::openFromPanel(screen, "settings", "pay_mode");
    settings::PayModeListPage* list = nullptr;
    // The lambda assigns and tests in one go: the wait ends with the first non-null page, and the
    // pointer is then ready for use.
    ASSERT_TRUE(waitUntil([&] { return (list = screen.visible<settings::PayModeListPage>(QStringLiteral("payModeListPage"))); }));
    screen.click(list->header()->addButton());
    QWidget* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (entry = screen.visible<QWidget>(QStringLiteral("payModeEntryPage"))); }));
    EXPECT_TRUE(waitUntil([&] { return barTitle(screen) == QStringLiteral("Add Pay Mode"); })) << barTitle(screen).toStdString();
    EXPECT_TRUE(leading->isEnabled()) << "the bar's arrow goes back";
    EXPECT_EQ(secondHeadings(entry, barTitle(screen)), QStringList());
    // The language changes while the entry is open, so the bar has to translate a title it already
    // shows. English comes back right after, because the later titles are compared in English.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_TRUE(waitUntil([&] { return barTitle(screen) == QString::fromUtf8("পে মোড যোগ করুন"); }))
        << barTitle(screen).toStdString();
    uikit::setCurrentLanguage(uikit::Language::english);
    screen.shot(QStringLiteral("pay_mode_entry"));
    screen.click(leading);
    // The list is looked up afresh instead of relying on the pointer taken before the entry was
    // opened.
    ASSERT_TRUE(waitUntil([&] { return (list = screen.visible<settings::PayModeListPage>(QStringLiteral("payModeListPage"))); }));

    // A pay mode's details, from its row.
    uikit::FlexTable* table = list->table();
    // The row stays at -1 until a cell reads exactly "Cash". The rows may arrive after the page
    // does, so the whole model is searched again at each poll, in every column, and nothing here
    // depends on the column order.
    int cash = -1;
    ASSERT_TRUE(waitUntil([&] {
        for (int r = 0; r < table->model()->rowCount(); ++r)
            for (int c = 0; c < table->model()->columnCount(); ++c)
                if (table->model()->index(r, c).data().toString() == QStringLiteral("Cash")) cash = r;
        return cash >= 0;
    }));
    // The row's action is found by its rectangle and not as a widget, so the click goes to the
    // table's viewport, at the middle of "View" in the row just found.
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(cash, "View").center());
    QWidget* details = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (details = screen.visible<QWidget>(QStringLiteral("payModeDetailsPage"))); }));
    EXPECT_TRUE(waitUntil([&] { return barTitle(screen) == QStringLiteral("Cash Details"); })) << barTitle(screen).toStdString();
    EXPECT_EQ(secondHeadings(details, barTitle(screen)), QStringList());
    screen.shot(QStringLiteral("pay_mode_details"));

    // The PIN change, from the settings' row.
    testing_support::openFromPanel(screen, "settings", "settings");
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("settingTile")) != nullptr; }));
    screen.click(screen.visible<QWidget>(QStringLiteral("settingTile")));
    QWidget* row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = screen.visible<QWidget>(QStringLiteral("settingNavigationTile_change_pin_code"))); }));
    screen.click(row);
    accounts::PinChangePage* pin = nullptr;
    // This page is found by its type, and findChild returns hidden widgets too, so its visibility
    // is asked separately.
    ASSERT_TRUE(waitUntil([&] { return (pin = screen.window()->findChild<accounts::PinChangePage*>()) && pin->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return barTitle(screen) == QStringLiteral("Change Pin Code"); })) << barTitle(screen).toStdString();
    EXPECT_EQ(secondHeadings(pin, barTitle(screen)), QStringList());
    // secondHeadings sees title bars and labels only. A lone back button on the page would escape
    // it, so those are counted here.
    int arrows = 0;
    for (auto* button : pin->findChildren<QToolButton*>(QStringLiteral("backButton")))
        if (button->isVisible()) ++arrows;
    EXPECT_EQ(arrows, 0) << "the page draws a back arrow under the bar's";
    screen.shot(QStringLiteral("change_pin"));
    screen.click(leading);
    EXPECT_TRUE(waitUntil([&] { return !pin || !pin->isVisible(); })) << "the bar's arrow closes it";

    // The damaged product entry, from its list.
    testing_support::openFromPanel(screen, "stock", "damaged_product");
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("damagedProductListPage")) != nullptr; }));
    QTest::mouseMove(root.get(), QPoint(root->width() - 20, root->height() / 2));
    screen.click(QStringLiteral("headerAdd"));
    QWidget* damage = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (damage = screen.visible<QWidget>(QStringLiteral("damagedProductEntryPage"))); }));
    EXPECT_TRUE(waitUntil([&] { return barTitle(screen) == QStringLiteral("Damaged Product Entry"); }))
        << barTitle(screen).toStdString();
    EXPECT_EQ(secondHeadings(damage, barTitle(screen)), QStringList());
    // The counter starts again for this page, and the net is wider than for the PIN page: any kind
    // of button counts, whether it is known by its name or only by an arrow as its text.
    arrows = 0;
    for (auto* button : damage->findChildren<QAbstractButton*>())
        if (button->isVisible() && (button->text() == QStringLiteral("←") || button->objectName() == QStringLiteral("backButton")))
            ++arrows;
    EXPECT_EQ(arrows, 0) << "the entry draws a back arrow under the bar's";
}

}  // namespace
