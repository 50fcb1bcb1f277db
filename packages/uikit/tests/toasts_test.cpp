/*
 * Checks two kinds of on-screen notice against a real 800 by 600 widget: status toasts, which
 * stack and live independently, and warning banners, of which one is on show while others may
 * wait. The fixture builds a fresh window per test, and its helpers read back the texts visible
 * there. Expiry is simulated by emitting a timer's timeout signal, so no test waits for seconds to
 * pass. The later tests go through AppBanners and LanguageController, whose state outlives a
 * single call, so window lifetime and language have to be left in order.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "uikit/toasts.h"

using namespace uikit;

namespace {
class ToastsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
    }
    // Pending events are processed before the toasts are read, so a change still sitting in the
    // event queue is counted. The tests expect the texts oldest first.
    QStringList toastTexts() {
        QCoreApplication::processEvents();
        QStringList texts;
        for (StatusToastView* toast : visibleStatusToasts(window.get())) texts << toast->message();
        return texts;
    }
    // With no banner on show this gives a null QString, which compares equal to "". That is how
    // the tests below check for an empty banner area.
    QString bannerText() {
        BannerMessenger* messenger = BannerMessenger::of(window.get());
        return messenger->currentBanner() ? messenger->currentBanner()->message() : QString();
    }
    std::unique_ptr<QWidget> window;
};
}  // namespace

TEST_F(ToastsTest, ToastSitsAboveTheBottomAndLivesThreeSeconds) {
    StatusToastView* toast =
        showStatusToast(window.get(), QStringLiteral("Saved"), std::nullopt, ScaffoldStatus::success);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->geometry().left(), 16);
    // QRect::right() and bottom() name the last pixel inside, hence the extra 1: margins of 16
    // give right 783, and a gap of 50 below gives bottom 549.
    EXPECT_EQ(toast->geometry().right(), 800 - 16 - 1);
    EXPECT_EQ(toast->geometry().bottom(), 600 - 50 - 1);
    EXPECT_TRUE(toast->timer()->isSingleShot());
    EXPECT_TRUE(toast->timer()->isActive());
    EXPECT_EQ(toast->timer()->interval(), 3000);
    EXPECT_TRUE(
        toast->styleSheet().contains(scaffoldStatusColors(ScaffoldStatus::success).background.name(QColor::HexArgb)));
    const QColor custom(0x12, 0x34, 0x56);
    // The explicit colour comes through in the style sheet in its alpha form, #ff123456; the call
    // above passes std::nullopt there and gets the status background.
    StatusToastView* coloured = showStatusToast(window.get(), QStringLiteral("x"), custom);
    EXPECT_TRUE(coloured->styleSheet().contains(custom.name(QColor::HexArgb)));
}

// A success and a refusal shown together (a sale saved that could not print) are both seen: the
// newer sits at the bottom, the older above it; when one goes the other takes the bottom place.
TEST_F(ToastsTest, ToastsShownTogetherStackWithoutCoveringEachOther) {
    StatusToastView* saved = showStatusToast(window.get(), QStringLiteral("Sale added successfully"));
    StatusToastView* refused = showStatusToast(window.get(), QStringLiteral("No printer is selected"));
    EXPECT_EQ(refused->geometry().bottom(), 600 - 50 - 1);
    EXPECT_LT(saved->geometry().bottom(), refused->geometry().top()) << "the older one stands above";
    EXPECT_FALSE(saved->geometry().intersects(refused->geometry()));
    QTest::mouseClick(refused, Qt::LeftButton);
    EXPECT_EQ(toastTexts(), (QStringList{"Sale added successfully"}));
    // Removing the newer toast must move the survivor down, so the older one now ends at 549,
    // where the clicked one was.
    EXPECT_EQ(saved->geometry().bottom(), 600 - 50 - 1);
}

TEST_F(ToastsTest, ToastsAreIndependent) {
    StatusToastView* first = showStatusToast(window.get(), QStringLiteral("first"));
    StatusToastView* second = showStatusToast(window.get(), QStringLiteral("second"));
    EXPECT_EQ(toastTexts(), (QStringList{"first", "second"}));
    // timeout is a private signal of QTimer; the empty braces build its hidden argument, which
    // lets a test emit it and run the connected slots at once.
    emit first->timer()->timeout({});  // the first one's three seconds are over
    EXPECT_EQ(toastTexts(), (QStringList{"second"}));
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(toastTexts().isEmpty());
}

TEST_F(ToastsTest, TappedToastsTimerFiringLaterIsHarmless) {
    StatusToastView* toast = showStatusToast(window.get(), QStringLiteral("tap me"));
    QPointer<QTimer> timer = toast->timer();
    QTest::mouseClick(toast, Qt::LeftButton);
    EXPECT_FALSE(timer->isActive());
    // The raw pointer is used again after the click, so the view must still exist here. Removing
    // it a second time has to change nothing.
    toast->remove();  // as a late timer would
    EXPECT_TRUE(toastTexts().isEmpty());
}

// showWarningToast takes over the place of the banner on show instead of queuing behind it, so the
// text changes at once and the first timer must no longer be running.
TEST_F(ToastsTest, SecondBannerReplacesTheFirstAndTheFirstTimerHidesTheSecond) {
    WarningBanner* first = showWarningToast(window.get(), QStringLiteral("first"));
    EXPECT_EQ(bannerText(), "first");
    EXPECT_EQ(first->geometry().top(), 0);
    EXPECT_EQ(first->timer()->interval(), 4000);
    // QPointer turns null when the timer is deleted, so the check further down accepts either
    // outcome: the timer is gone, or it exists but is stopped.
    QPointer<QTimer> firstTimer = first->timer();
    WarningBanner* second = showWarningToast(window.get(), QStringLiteral("second"));
    EXPECT_EQ(bannerText(), "second");
    ASSERT_TRUE(second->timer()->isActive());
    // The first banner's timer would fire while the second is up and hide the current one.
    ASSERT_FALSE(firstTimer && firstTimer->isActive());
    emit second->timer()->timeout({});
    EXPECT_EQ(bannerText(), "");
}

// showBanner queues, unlike showWarningToast. Two calls leave "first" on show and one waiting; the
// shown banner is not part of waitingCount. Dismissing "first" brings up "queued", which
// showWarningToast then replaces, and the replacement's timeout leaves nothing.
TEST_F(ToastsTest, StaleTimerHidesTheNewerBanner) {
    BannerMessenger* messenger = BannerMessenger::of(window.get());
    WarningBanner* first = messenger->showBanner(QStringLiteral("first"));
    messenger->showBanner(QStringLiteral("queued"));
    EXPECT_EQ(messenger->waitingCount(), 1);
    // The button is looked up by its object name, so renaming that object in the banner makes this
    // test stop at the assertion.
    QPushButton* dismiss = first->findChild<QPushButton*>(QStringLiteral("warningBannerDismiss"));
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->text(), "DISMISS");
    dismiss->click();
    EXPECT_EQ(bannerText(), "queued");
    WarningBanner* replacement = showWarningToast(window.get(), QStringLiteral("replacement"));
    EXPECT_EQ(bannerText(), "replacement");
    emit replacement->timer()->timeout({});
    EXPECT_EQ(bannerText(), "");
}

TEST_F(ToastsTest, ClosingAScreenHidesItsBannerAndDropsTheQueued) {
    BannerMessenger* messenger = BannerMessenger::of(window.get());
    messenger->showBanner(QStringLiteral("on screen"));
    messenger->showBanner(QStringLiteral("waiting"));
    // Dismissing would promote the waiting banner; clearing must drop it together with the one on
    // show.
    messenger->clearBanners();
    EXPECT_EQ(messenger->currentBanner(), nullptr);
    EXPECT_EQ(messenger->waitingCount(), 0);
    messenger->clearBanners();  // nothing shown: nothing happens
}

// AppBanners::of keeps the context it already has while that widget lives, and takes the widget
// passed in only once the old one is destroyed. After window.reset() the helpers must not be used
// here, as they read window.
TEST_F(ToastsTest, AppBannersKeepTheirLiveContext) {
    AppBanners& banners = AppBanners::of(window.get());
    banners.toastSerialCountMismatch();
    EXPECT_EQ(bannerText(), "Product Quantity and serials Number of  must be equal!");
    auto other = std::make_unique<QWidget>();
    EXPECT_EQ(AppBanners::of(other.get()).context(), window.get());  // the older context still lives
    window.reset();
    EXPECT_EQ(AppBanners::of(other.get()).context(), other.get());
    other.reset();
}

// The entry screens' fixed warnings, English in both languages; each replaces the one on show.
TEST_F(ToastsTest, TheEntryWarningsShowTheirFixedTexts) {
    AppBanners& banners = AppBanners::of(window.get());
    // Pointers to member functions let one loop drive the eight warnings. Texts are compared
    // exactly, including the double space in the first.
    const std::vector<std::pair<WarningBanner* (AppBanners::*)(), QString>> cases{
        {&AppBanners::toastSerialCountMismatch, "Product Quantity and serials Number of  must be equal!"},
        {&AppBanners::toastSerialRequiredForWarranty, "Product serial number is required to manage warranty!"},
        {&AppBanners::toastProductAlreadyAdded, "This Product Already Added"},
        {&AppBanners::toastCrossCreditLimit, "Cross Credit Limit"},
        {&AppBanners::toastSelectParty, "Select a Party to Continue"},
        {&AppBanners::toastGeneralSupplierNoAdvance, "General Supplier can't Advance payment"},
        {&AppBanners::toastGeneralCustomerNoDue, "General Customer can't due payment"},
        {&AppBanners::toastGeneralSupplierNoDue, "General Supplier can't due payment"},
    };
    // Nothing is cleared between calls, so each warning appears only if it displaces the previous
    // one, also across the language switch.
    for (const Language language : {Language::english, Language::bengali}) {
        LanguageController::instance().setLanguage(language);
        for (const auto& [show, text] : cases) {
            (banners.*show)();
            EXPECT_EQ(bannerText(), text);
        }
    }
    // The controller is shared by the whole process, so English is put back for later tests.
    // EXPECT_EQ does not leave the function on failure, so this line is still reached.
    LanguageController::instance().setLanguage(Language::english);
}
