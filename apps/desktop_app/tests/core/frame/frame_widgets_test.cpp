#include "core/frame/followed_avatar.h"
#include "core/frame/frame_texts.h"
#include "core/frame/multi_tab_host.h"
#include "core/frame/page_teardown.h"
#include "core/frame/shortcuts_button.h"

#include "testing/event_loop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <vector>

using namespace core;

TEST(MultiTabHost, PagesSurviveSwitchingAndClosingOthersAndPressesAreDebounced) {
    int built = 0;
    MultiTabHost host([&](std::function<void()>) {
        ++built;
        return new QLineEdit;
    });
    host.resize(1000, 600);
    host.show();
    auto* first = qobject_cast<QLineEdit*>(host.pageOfTab(1));
    ASSERT_TRUE(first);
    first->setText("half-entered sale");

    host.requestNewTab();
    host.requestNewTab();  // within the delay: still one pending tab
    EXPECT_TRUE(host.hasPendingTab());
    // Adds the pending tab now instead of waiting out the delay; the real delay is exercised
    // further down.
    host.addPendingTab();
    EXPECT_FALSE(host.hasPendingTab());
    EXPECT_EQ(host.tabList().numbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(host.currentPage(), host.pageOfTab(2));
    EXPECT_EQ(built, 2);

    // selectTab takes a position and closeTab a tab number: position 0 is tab 1, while closeTab(2)
    // below removes the tab numbered 2 and leaves 1 and 3.
    host.selectTab(0);
    EXPECT_EQ(qobject_cast<QLineEdit*>(host.currentPage())->text(), "half-entered sale");
    host.requestNewTab();
    ASSERT_TRUE(testing_support::waitUntil([&] { return host.tabList().tabs().size() == 3; }, 3000));
    host.closeTab(2);
    EXPECT_EQ(host.tabList().numbers(), (std::vector<int>{1, 3}));
    EXPECT_EQ(qobject_cast<QLineEdit*>(host.pageOfTab(1))->text(), "half-entered sale");
    EXPECT_EQ(built, 3) << "closing one tab rebuilds no other page";

    // Closing all tabs still leaves a tab 1, but with a newly built page, so the text typed
    // earlier is gone.
    QTest::mouseClick(host.findChild<QPushButton*>("closeAllTabsButton"), Qt::LeftButton);
    EXPECT_EQ(host.tabList().numbers(), std::vector<int>{1});
    EXPECT_TRUE(qobject_cast<QLineEdit*>(host.pageOfTab(1))->text().isEmpty()) << "tab 1 starts fresh";
}

TEST(MultiTabHost, APageBuiltAheadBecomesTheNextTabsAndClosesThatTab) {
    int built = 0;
    // One close callback for each built page, in build order: index 0 belongs to the first page,
    // index 1 to the page built ahead.
    std::vector<std::function<void()>> closers;
    MultiTabHost host([&](std::function<void()> close) {
        ++built;
        closers.push_back(std::move(close));
        return new QLabel(QString::number(built));
    });
    host.resize(1000, 600);
    host.show();
    ASSERT_EQ(built, 1);
    host.buildPagesAhead();
    EXPECT_FALSE(host.hasPageAhead()) << "built on a later turn, not at once";
    ASSERT_TRUE(testing_support::waitUntil([&] { return host.hasPageAhead(); }, 3000));
    ASSERT_EQ(built, 2);
    QWidget* ahead = nullptr;
    // Connected before the tab closes, since the page is expected to be handed over during that
    // very call.
    QObject::connect(&host, &MultiTabHost::pageTaken, [&](QWidget* page) { ahead = page; });

    // Tab 1 closes (a saved sale): its successor is the page built ahead, shown at once.
    closers.at(0)();
    EXPECT_EQ(built, 2) << "no page is built in the closing turn";
    ASSERT_TRUE(ahead);
    EXPECT_EQ(qobject_cast<QLabel*>(ahead)->text(), "2");
    EXPECT_EQ(host.currentPage(), ahead);
    EXPECT_TRUE(ahead->isVisible());
    // The successor's number is read from the list, so the test does not depend on how tabs are
    // numbered after a close.
    const int number = host.tabList().numbers().front();
    EXPECT_EQ(host.pageOfTab(number), ahead);

    // The next one is built ahead in its turn; the taken page closes its own tab.
    ASSERT_TRUE(testing_support::waitUntil([&] { return host.hasPageAhead(); }, 3000));
    EXPECT_EQ(built, 3);
    // A second tab is open, so closing the taken page's tab must leave exactly the other one.
    host.addPendingTab();
    EXPECT_EQ(host.tabList().numbers().size(), 2u);
    // This callback was handed out before its page had a tab, and it has to close the tab that
    // later took the page.
    closers.at(1)();
    EXPECT_EQ(host.pageOfTab(number), nullptr);
    EXPECT_EQ(host.tabList().numbers().size(), 1u);
}

namespace {

// A page of three parts that gives one up per teardown step, the last made first.
class PartedPage : public QLabel, public SteppedTeardown {
public:
    PartedPage() {
        for (int i = 0; i < 3; ++i) parts.push_back(new QLabel(QString::number(i), this));
    }
    bool tearDownStep() override {
        if (parts.empty()) return false;
        delete parts.back();
        parts.pop_back();
        return true;
    }
    std::vector<QLabel*> parts;
};

}  // namespace

// A closed tab's page is not torn down in the closing turn: one that can goes a part per turn of
// its own, then itself; a plain page goes whole on a later turn.
TEST(MultiTabHost, AClosedTabsPageGoesOnLaterTurnsAPartPerTurn) {
    int built = 0;
    MultiTabHost host([&](std::function<void()>) -> QWidget* {
        return ++built % 2 == 1 ? static_cast<QWidget*>(new PartedPage) : new QLabel(QStringLiteral("plain"));
    });
    host.resize(1000, 600);
    host.show();
    host.addPendingTab();
    host.addPendingTab();
    ASSERT_EQ(host.tabList().numbers(), (std::vector<int>{1, 2, 3}));
    QPointer<QWidget> parted = host.pageOfTab(1);
    QPointer<QWidget> plain = host.pageOfTab(2);
    ASSERT_TRUE(dynamic_cast<PartedPage*>(parted.data()));
    ASSERT_FALSE(dynamic_cast<PartedPage*>(plain.data()));
    // Each turn of the event loop counted, to tell on which turn each part went.
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start(0);
    std::vector<int> goneOnTurn;
    for (QLabel* part : static_cast<PartedPage*>(parted.data())->parts)
        QObject::connect(part, &QObject::destroyed, [&] { goneOnTurn.push_back(turns); });
    int pageGoneOnTurn = -1;
    QObject::connect(parted, &QObject::destroyed, [&] { pageGoneOnTurn = turns; });

    host.closeTab(1);
    host.closeTab(2);
    EXPECT_TRUE(parted && plain) << "nothing is torn down in the closing turn";
    EXPECT_EQ(static_cast<PartedPage*>(parted.data())->parts.size(), 3u);
    EXPECT_EQ(host.tabList().numbers(), std::vector<int>{3});
    EXPECT_TRUE(host.currentPage()->isVisible());

    ASSERT_TRUE(testing_support::waitUntil([&] { return !parted && !plain; }, 3000));
    ASSERT_EQ(goneOnTurn.size(), 3u);
    EXPECT_LT(goneOnTurn[0], goneOnTurn[1]) << "one part per turn";
    EXPECT_LT(goneOnTurn[1], goneOnTurn[2]) << "one part per turn";
    EXPECT_LT(goneOnTurn[2], pageGoneOnTurn) << "the page after its parts, on a turn of its own";
    EXPECT_TRUE(host.currentPage()->isVisible());
}

// A page whose parent goes while its teardown is under way goes with it; nothing is left to run.
TEST(MultiTabHost, AHostGoingWhileAPageIsTornDownTakesThePageAlong) {
    QPointer<QWidget> parted;
    {
        MultiTabHost host([&](std::function<void()>) -> QWidget* { return new PartedPage; });
        host.show();
        host.addPendingTab();
        parted = host.pageOfTab(1);
        host.closeTab(1);
        ASSERT_TRUE(parted);
    }
    EXPECT_FALSE(parted);
    // A timer started after the teardown's first (1 ms) step was due: by its turn that step is gone.
    bool later = false;
    QTimer::singleShot(5, [&] { later = true; });
    EXPECT_TRUE(testing_support::waitUntil([&] { return later; }, 3000));
}

TEST(MultiTabHost, APageClosesItsOwnTabAndNarrowWindowsShowIconTiles) {
    std::function<void()> closeSecond;
    int count = 0;
    MultiTabHost host([&](std::function<void()> close) {
        // Keeps the callback of the second page only, which is the page of the tab added below.
        if (++count == 2) closeSecond = close;
        return new QLabel("page");
    });
    host.resize(1000, 600);
    host.show();
    host.addPendingTab();
    ASSERT_TRUE(closeSecond);
    closeSecond();
    EXPECT_EQ(host.tabList().numbers(), std::vector<int>{1});
    EXPECT_EQ(host.findChild<QPushButton*>("newTabButton")->text(), "New Tab");

    QWidget window;
    window.resize(700, 500);
    // A child of window, yet on the stack: it is declared later, so it is destroyed first and
    // window does not delete it again.
    MultiTabHost narrow([](std::function<void()>) { return new QLabel("p"); }, 9, &window);
    narrow.resize(700, 500);
    window.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return narrow.isVisible(); }));
    EXPECT_TRUE(narrow.findChild<QPushButton*>("newTabButton")->text().isEmpty());
    EXPECT_FALSE(narrow.findChild<QPushButton*>("newTabButton")->icon().isNull());
}

TEST(ShortcutsButton, ListsTheSaleKeysInOrderAndClosesOnAnOutsideTap) {
    QWidget window;
    window.resize(1200, 800);
    auto* button = new ShortcutsButton(&window);
    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->isPanelShown());
    QWidget* overlay = button->overlay();
    ASSERT_TRUE(overlay && overlay->isVisible());
    EXPECT_EQ(overlay->findChild<QLabel*>("shortcutsTitle")->text(), "Point Of Sale - Keyboard Shortcuts");
    // Keys and descriptions are compared by index, so they must be found in the order in which the
    // rows are shown.
    const auto keys = overlay->findChildren<QLabel*>("shortcutKeys");
    const auto descriptions = overlay->findChildren<QLabel*>("shortcutDescription");
    ASSERT_EQ(keys.size(), 9);
    const QStringList expectedKeys{"Ctrl + P", "Ctrl + E", "Ctrl + Enter", "Ctrl + C", "Ctrl + R",
                                   "Ctrl + D", "Ctrl + A", "Ctrl + F",     "Ctrl + S"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(keys[i]->text(), expectedKeys[i]);
    EXPECT_EQ(descriptions[0]->text(), "Select Product");
    EXPECT_EQ(descriptions[8]->text(), "Sale Entry");
    // Once faded in, the rows are painted, not only the title: the first row's key text darkens
    // some of its pixels.
    QWidget* card = overlay->findChild<QWidget*>("shortcutsPanel");
    ASSERT_TRUE(card);
    // The effect is present while the card fades in; a picture taken before it is removed could
    // show text too faint to count.
    ASSERT_TRUE(testing_support::waitUntil([&] { return card->graphicsEffect() == nullptr; }, 2000));
    const QImage shot = window.grab().toImage();
    shot.save(testing_support::testOutputDir("screenshots") + "/shortcuts_panel.png");
    // The picture covers the whole window, so the label's corner is converted to window
    // coordinates.
    const QRect keyArea(keys[0]->mapTo(&window, QPoint(0, 0)), keys[0]->size());
    // Counts pixels darker than mid grey. More than ten are required, so a stray dark pixel does
    // not pass for text.
    int dark = 0;
    for (int x = keyArea.left(); x <= keyArea.right(); ++x)
        for (int y = keyArea.top(); y <= keyArea.bottom(); ++y) dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 10) << "the row's keys are drawn";

    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(20, 700));  // outside the card
    // The button reports the panel closed at once, while the overlay may take a moment longer to
    // disappear.
    EXPECT_FALSE(button->isPanelShown());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !overlay->isVisible(); }, 2000));
}

// The avatar follows its file: the picture when it appears, the shop picture when it goes,
// even when the attachments folder is made only after the avatar.
TEST(FollowedAvatar, SwitchesWithItsFileAndFallsBackToTheShopPicture) {
    QTemporaryDir root;
    const QString folder = root.filePath("attachments");
    FollowedAvatar avatar(folder, 40);
    avatar.show();
    const QPixmap shop = avatar.frame()->picture();
    ASSERT_FALSE(shop.isNull()) << "the shop picture is an asset of the kit";

    // Neither the folder nor the file exists yet, so the avatar has to notice both when they are
    // made below.
    avatar.setImageName("logo-1");
    EXPECT_TRUE(avatar.shownFile().isEmpty());
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder + "/logo-1.jpg", "JPG"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !avatar.shownFile().isEmpty(); }));
    EXPECT_EQ(avatar.shownFile(), folder + "/logo-1.jpg");

    // Renaming takes away the file the avatar follows, while the picture itself stays in the
    // folder under another name.
    ASSERT_TRUE(QFile::rename(folder + "/logo-1.jpg", folder + "/moved.jpg"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return avatar.shownFile().isEmpty(); }));
    // Equal cache keys mean the very same pixmap contents, not merely a similar picture.
    EXPECT_EQ(avatar.frame()->picture().cacheKey(), shop.cacheKey());

    // Not a picture: counts as no file.
    QFile broken(folder + "/logo-2.jpg");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a jpeg");
    broken.close();
    // The file exists under the expected name, so only its unreadable content can make the avatar
    // refuse it.
    avatar.setImageName("logo-2");
    EXPECT_TRUE(avatar.shownFile().isEmpty());
}

// A synced business image that names a file outside the attachments folder shows the shop picture.
TEST(FollowedAvatar, NeverReadsAFileOutsideTheAttachmentsFolder) {
    QTemporaryDir root;
    // Three levels below the root, so "../../../outside" from here leads exactly to the picture
    // saved in the root.
    const QString folder = root.filePath("a/b/attachments");
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A real, readable picture, so the empty result below cannot come from a missing or broken
    // file.
    ASSERT_TRUE(red.save(root.filePath("outside.jpg"), "JPG"));
    FollowedAvatar avatar(folder, 40);
    avatar.show();
    const qint64 shop = avatar.frame()->picture().cacheKey();
    // Names are given without ".jpg", which the avatar adds itself. They cover a relative path, an
    // absolute path and one with backslashes.
    for (const QString& name : {QString("../../../outside"), root.filePath("outside"), QString("..\\..\\..\\outside")}) {
        avatar.setImageName(name);
        EXPECT_TRUE(avatar.shownFile().isEmpty()) << name.toStdString();
        EXPECT_EQ(avatar.frame()->picture().cacheKey(), shop) << name.toStdString();
    }
}
