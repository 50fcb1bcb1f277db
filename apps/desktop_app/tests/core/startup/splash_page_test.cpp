/*
 * Drives the real splash page and its error dialog over the fake boot sequence. The page gets the
 * shared boot state and a function that starts a run; it shows the progress the state publishes
 * and opens a dialog when the state turns to failure. The tests find widgets by object name, click
 * them, and use the runs counter to tell a new run from a mere redraw. Several tests hand the page
 * a function that starts no sequence, to hold it at a chosen state.
 */
#include "core/startup/initializer.h"
#include "core/startup/startup_settings.h"
#include "core/startup/ui/boot_error_dialog.h"
#include "core/startup/ui/splash_page.h"
#include "fake_boot_test.h"

#include "testing/event_loop.h"
#include "uikit/l10n.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace core;
using core::testing_fakes::FakeBootServices;

namespace {

class SplashPageTest : public core::testing_fakes::FakeBootTest {
protected:
    SplashPage* showPage() {
        // The page works on state from the base fixture. As a member of the derived class it is
        // destroyed first, while state and initializer still exist.
        page = std::make_unique<SplashPage>(state, [this](BootStateObject& s) {
            ++runs;
            initializer.runBootSequence(s);
        });
        page->resize(800, 600);
        page->show();
        return page.get();
    }
    // Looks through the top-level widgets of the whole application, because a dialog is a window
    // of its own. Hidden ones are left out, as a closed dialog may still exist as a widget.
    QList<BootErrorDialog*> openDialogs() const {
        QList<BootErrorDialog*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<BootErrorDialog*>(w); d && d->isVisible()) out << d;
        return out;
    }

    std::unique_ptr<SplashPage> page;
    int runs = 0;
};

}  // namespace

TEST_F(SplashPageTest, ShowsProgressAndReachesSuccess) {
    showPage();
    ASSERT_TRUE(testing_support::waitUntil([&] { return state.state().status == BootloaderStatus::success; }));
    EXPECT_EQ(page->progressText(), "100% Loading...");
    // 1000 is full progress, ten times the percent figure in the text.
    EXPECT_EQ(page->findChild<QProgressBar*>("splashProgress")->value(), 1000);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(SplashPageTest, ScreenshotWhileLoading) {
    services.online = true;
    // Sets one progress value and never finishes, so the page stays still for the picture; 0.1234
    // is shown as 12.3%.
    page = std::make_unique<SplashPage>(state, [](BootStateObject& s) { s.setBootProgress(0.1234); });
    page->resize(800, 600);
    page->show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->progressText() == "12.3% Loading..."; }));
    const QString path = testing_support::testOutputDir("screenshots") + "/splash_page.png";
    ASSERT_TRUE(page->grab().save(path));
}

// In Bangla the words under the bar are Bangla, and they follow a change of the language.
TEST_F(SplashPageTest, LoadingTextFollowsTheLanguage) {
    // The language is shared by the whole process, so the old one is kept here and set again by
    // the last statement.
    const uikit::Language saved = uikit::currentLanguage();
    uikit::setCurrentLanguage(uikit::Language::bengali);
    page = std::make_unique<SplashPage>(state, [](BootStateObject& s) { s.setBootProgress(0.1234); });
    page->resize(1366, 768);
    page->show();
    // The digits are Bangla as well as the words; only the decimal point and the percent sign stay
    // the same.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->progressText() == "১২.৩% লোড হচ্ছে..."; }))
        << page->progressText().toStdString();
    const QString path = testing_support::testOutputDir("screenshots") + "/splash_page_bn.png";
    EXPECT_TRUE(page->grab().save(path));
    uikit::setCurrentLanguage(uikit::Language::english);
    // Read straight after the switch, with no new progress published: the page builds the text
    // again from the same 0.1234.
    EXPECT_EQ(page->progressText(), "12.3% Loading...");
    uikit::setCurrentLanguage(saved);
}

TEST_F(SplashPageTest, FailedRunOpensOneDialogOkayKeepsThePageRetryRunsAgain) {
    services.failOnce = "openSyncDatabase";
    showPage();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !openDialogs().isEmpty(); }));
    // Gives a second dialog time to appear, so that the count below means something.
    QTest::qWait(50);
    ASSERT_EQ(openDialogs().size(), 1);
    BootErrorDialog* dialog = openDialogs().first();
    EXPECT_EQ(dialog->findChild<QLabel*>("bootErrorTitle")->text(), "Initialization error!");
    EXPECT_TRUE(dialog->findChild<QLabel*>("bootErrorMessage")
                    ->text()
                    .startsWith("Something went wrong during initialize the app.\nFor further assistance, go to "
                                "the following link:\n"));
    const QString failedProgress = page->progressText();

    // Escape does not close it.
    QTest::keyClick(dialog, Qt::Key_Escape);
    // A QDialog closes on Escape by default, so this holds only if the dialog handles the key
    // itself.
    EXPECT_TRUE(dialog->isVisible());
    const QString screenshot = testing_support::testOutputDir("screenshots") + "/boot_error_dialog.png";
    dialog->grab().save(screenshot);

    // "Okay" closes it and does nothing else.
    QTest::mouseClick(dialog->findChild<QPushButton*>("bootErrorOkay"), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return openDialogs().isEmpty(); }));
    // Time for a run started by mistake to show up in runs or in the progress text.
    QTest::qWait(30);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(page->progressText(), failedProgress);
    EXPECT_EQ(state.state().status, BootloaderStatus::failure);
}

TEST_F(SplashPageTest, RetryResetsProgressAndSucceeds) {
    services.failOnce = "createPowersyncClient";
    showPage();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !openDialogs().isEmpty(); }));
    std::vector<double> seen;
    // Subscribed after the failure and before the click, so the first value seen is the reset made
    // by Retry.
    const core::Subscription watch = state.subscribe([&](const BootState& s) { seen.push_back(s.progress); });
    QTest::mouseClick(openDialogs().first()->findChild<QPushButton*>("bootErrorRetry"), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return state.state().status == BootloaderStatus::success; }));
    EXPECT_EQ(runs, 2);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0.0) << "Retry shows 0.0 % first";
    EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(SplashPageTest, FailureBeforeThePageIsShownStillOpensTheDialogOnce) {
    services.failOnce = "readPackageInfo";
    // The page exists but is hidden and starts nothing itself; the test runs the sequence
    // directly. The page must therefore notice on showing that the state has already failed.
    page = std::make_unique<SplashPage>(state, [](BootStateObject&) {});
    bool done = false;
    initializer.runBootSequence(state, [&] { done = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    EXPECT_TRUE(openDialogs().isEmpty());
    page->show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !openDialogs().isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(openDialogs().size(), 1);
    // Closes what is left, as openDialogs() in a later test would find it too. The loop goes over
    // a copied list, so closing does not disturb it.
    for (auto* d : openDialogs()) d->done(0);
}
