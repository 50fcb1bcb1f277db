/*
 * Tests the desktop shell: the hand-over from the splash page to the application view, the names
 * given to Qt's application states, and the log console laid over a page. The widgets run on the
 * Qt event loop, so changes that may arrive later are awaited with waitUntil, while the rest is
 * checked directly. Startup settings are shared by the whole process, so the root view test clears
 * them before and after, and the console tests look for their own message texts.
 */
#include "core/foundation/logger.h"
#include "app/app_lifecycle_handler.h"
#include "app/root_view.h"
#include "core/startup/startup_settings.h"
#include "core/startup/ui/splash_page.h"
#include "fake_boot_services.h"

#include "testing/event_loop.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using namespace core;
using namespace app;
using core::testing_fakes::FakeBootServices;

TEST(RootView, ReplacesTheSplashPageOnceTheBundleIsPublished) {
    clearStartupSettingsForTests();
    setServerMode(ServerMode::remote);
    setRouteTableBuilder([] { return RouteTable{}; });
    // Declared before root, as built is, so both outlive it: locals are destroyed in reverse
    // order, and root is given the services and a callback that captures built by reference.
    FakeBootServices services;
    int built = 0;
    RootView root(services, [&](DependencyBundlePtr bundle) {
        ++built;
        EXPECT_TRUE(bundle);
        return new QLabel("application");
    });
    // Set before show() so that the 20 ms already hold for this start. The splash check below
    // relies on the hand-over not happening inside show() itself.
    root.bootState().setHandOverDelayMs(20);
    root.resize(800, 600);
    root.show();
    EXPECT_TRUE(root.splashPage());
    ASSERT_TRUE(testing_support::waitUntil([&] { return root.applicationView() != nullptr; }));
    // Waited for separately, so the test does not assume that the splash page goes in the same
    // step in which the application view appears.
    ASSERT_TRUE(testing_support::waitUntil([&] { return root.splashPage() == nullptr; }));
    EXPECT_EQ(built, 1);
    clearStartupSettingsForTests();
}

TEST(AppLifecycleHandler, NamesEachLifecycleState) {
    const struct {
        Qt::ApplicationState state;
        const char* name;
    } cases[] = {{Qt::ApplicationActive, "resumed"},
                 {Qt::ApplicationInactive, "inactive"},
                 {Qt::ApplicationHidden, "hidden"},
                 {Qt::ApplicationSuspended, "paused"}};
    for (const auto& c : cases) EXPECT_EQ(AppLifecycleHandler::lifecycleStateName(c.state), c.name);
}

#include "core/foundation/app_log.h"
#include "app/log_console_overlay.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TEST(LogConsoleOverlay, ShowsTheBufferWithoutColoursAndFollowsIt) {
    QLabel* page = new QLabel("page");
    LogConsoleOverlay overlay(page);
    overlay.resize(1000, 700);
    overlay.show();
    appLog("before opening", "[Test] ", 2);
    EXPECT_FALSE(overlay.isConsoleShown());
    QTest::mouseClick(overlay.findChild<QToolButton*>("logConsoleButton"), Qt::LeftButton);
    ASSERT_TRUE(overlay.isConsoleShown());
    EXPECT_TRUE(overlay.consoleText().contains("[Test] before opening"));
    EXPECT_FALSE(overlay.consoleText().contains("\x1b[")) << "colour escapes are stripped";
    appLog("while open", "[Test] ");
    // A new line need not be in the text as soon as appLog returns, so it is awaited; the earlier
    // line was already there when the console opened.
    ASSERT_TRUE(testing_support::waitUntil([&] { return overlay.consoleText().contains("[Test] while open"); }));
    overlay.toggleConsole();
    EXPECT_FALSE(overlay.isConsoleShown());
}

// The corner button is never a stop of the keyboard: Tab walks the page's own controls, so the
// Return that presses a focused control never opens the console.
TEST(LogConsoleOverlay, TheCornerButtonTakesNoKeyboardFocus) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* field = new QLineEdit(page);
    auto* next = new QPushButton(QStringLiteral("Next"), page);
    layout->addWidget(field);
    layout->addWidget(next);
    LogConsoleOverlay overlay(page);
    overlay.resize(1000, 700);
    overlay.show();
    // The keys below go to QApplication::focusWidget(), which is null while no window of the
    // application is active, hence the wait before the first focus call.
    QApplication::setActiveWindow(&overlay);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&overlay));
    auto* corner = overlay.findChild<QToolButton*>("logConsoleButton");
    ASSERT_TRUE(corner->isVisible());
    field->setFocus();
    // Six Tabs on a page with two controls go round the focus chain more than once, so a corner
    // button in that chain would be reached.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), corner) << "after " << i + 1 << " Tabs";
    }
    // The page's focused control going away (a page replaced) leaves the focus on none of the overlay's own.
    next->setFocus();
    delete next;
    EXPECT_NE(QApplication::focusWidget(), corner);
    EXPECT_FALSE(overlay.isConsoleShown());
}

// A shop's build: nothing over the page's corner, the console still opens from the keyboard.
TEST(LogConsoleOverlay, WithoutTheCornerButtonTheShortcutOpensIt) {
    auto* field = new QLineEdit;
    LogConsoleOverlay overlay(field, nullptr, false);
    overlay.resize(1000, 700);
    overlay.show();
    QApplication::setActiveWindow(&overlay);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&overlay));
    // The button still exists and is found by its object name; the third constructor argument just
    // keeps it hidden.
    EXPECT_FALSE(overlay.findChild<QToolButton*>("logConsoleButton")->isVisible());
    appLog("before the shortcut", "[Test] ");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(testing_support::waitUntil([&] { return overlay.isConsoleShown(); }));
    EXPECT_TRUE(overlay.consoleText().contains("[Test] before the shortcut"));
    QTest::keyClick(field, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(overlay.isConsoleShown());
}
