/*
 * Drives the modal dialogs of uikit with simulated clicks and keys on a real window, and judges
 * the outcome by the overlays still open on it. The fixture pins the language to English and owns
 * the window; its helpers find a widget by object name in the topmost overlay, click beside the
 * card, and tell whether the window is free of overlays again. The tests open a dialog, answer it,
 * and check which callbacks ran and whether the dialog was still open when they did. That order
 * differs between the dialogs: a confirmation or an alert is closed before its action runs, a
 * delete dialog after it.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "testing/event_loop.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

class DialogsTest : public ::testing::Test {
protected:
    // The language is one setting shared by the whole process, so the old value is kept before
    // English is set. Tests that switch to Bengali need no clean-up of their own.
    void SetUp() override {
        saved = currentLanguage();
        setCurrentLanguage(Language::english);
        window = std::make_unique<QWidget>();
        // The size matters to tapOutside(): the card has to leave the corner point (5, 5)
        // uncovered.
        window->resize(800, 600);
        window->show();
    }
    void TearDown() override {
        // The window goes first, so its widgets are no longer alive when the language changes
        // back.
        window.reset();
        setCurrentLanguage(saved);
    }
    // Looks in the last opened overlay and nowhere else, so a widget of the page or of a lower
    // dialog is not found. Gives null both when no overlay is open and when the name or the type
    // does not match; a caller that dereferences the result at once relies on the dialog being
    // there.
    template <typename T>
    T* find(const char* name) {
        const auto open = ModalOverlay::openOverlays(window.get());
        return open.isEmpty() ? nullptr : open.last()->findChild<T*>(QString::fromLatin1(name));
    }
    // Clicks near the top left corner of the topmost overlay, in the overlay's own coordinates. An
    // overlay must be open, as last() may not be called on an empty list.
    void tapOutside() {
        QTest::mouseClick(ModalOverlay::openOverlays(window.get()).last(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Runs the waiting events before it looks, so a close that ends in a posted event counts as
    // done. True means no overlay is open at all, not merely that the top one went.
    bool overlayGone() {
        QCoreApplication::processEvents();
        return ModalOverlay::openOverlays(window.get()).isEmpty();
    }

    Language saved = Language::english;
    std::unique_ptr<QWidget> window;
};

}  // namespace

TEST_F(DialogsTest, StatusAlertShowsDefaultTitleAndOkayInBothLanguages) {
    struct Case {
        Language language;
        const char* button;
        const char* title;
    };
    // The language is set before each alert is built, so the expected words hold whether the title
    // is looked up on building the alert or on showing it.
    for (const Case& c : {Case{Language::english, "Okay", "Error"}, Case{Language::bengali, "ঠিক আছে", "ত্রুটি"}}) {
        setCurrentLanguage(c.language);
        StatusAlert alert = StatusAlert::error(QStringLiteral("Could not save"));
        showStatusAlertDialog(alert, window.get());
        // An assertion that stops the test, since the next lines dereference the same lookup.
        ASSERT_NE(find<QLabel>("statusAlertTitle"), nullptr);
        EXPECT_EQ(find<QLabel>("statusAlertTitle")->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(find<QLabel>("statusAlertMessage")->text(), "Could not save");
        EXPECT_EQ(find<QPushButton>("statusAlertAction")->text(), QString::fromUtf8(c.button));
        EXPECT_NE(find<QWidget>("statusAlertIcon"), nullptr);
        // An alert with its close type left alone has no close icon; CloseIconClosesWithoutOnClose
        // covers the type that has one.
        EXPECT_EQ(find<QToolButton>("statusAlertClose"), nullptr);
        find<QPushButton>("statusAlertAction")->click();
        EXPECT_TRUE(overlayGone());
        // One more turn for whatever the closed dialog left in the queue, before the next language
        // opens its own.
        QCoreApplication::processEvents();
    }
}

// Each callback appends to one list, so the test checks the order as well as the calls: first the
// done callback given to the show function, then the alert's own onClose, by which time no overlay
// is open.
TEST_F(DialogsTest, ActionButtonClosesFirstThenRunsOnClose) {
    std::vector<std::string> order;
    StatusAlert alert = StatusAlert::success(QStringLiteral("Saved")).withActionLabel(QStringLiteral("Go on"));
    alert.onClose = [&] {
        order.push_back(ModalOverlay::openOverlays(window.get()).isEmpty() ? "onClose after close"
                                                                           : "onClose while open");
    };
    showStatusAlertDialog(alert, window.get(), [&] { order.push_back("done"); });
    EXPECT_EQ(find<QPushButton>("statusAlertAction")->text(), "Go on");
    find<QPushButton>("statusAlertAction")->click();
    // Waits for both entries instead of reading the list straight after the click, because onClose
    // need not have run when click() returns.
    ASSERT_TRUE(waitUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"done", "onClose after close"}));
}

TEST_F(DialogsTest, OutsideTapClosesOnlyDismissibleAlertsAndNeverRunsOnClose) {
    struct Case {
        AlertCloseType closeType;
        bool closes;
    };
    // One round for each close type; the flag says whether a tap beside the card should close it.
    for (const Case& c : {Case{AlertCloseType::dismissible, true}, Case{AlertCloseType::disabled, false},
                          Case{AlertCloseType::button, false}}) {
        SCOPED_TRACE(int(c.closeType));
        bool onCloseRan = false;
        bool done = false;
        StatusAlert alert = StatusAlert::warning(QStringLiteral("Careful")).withCloseType(c.closeType);
        alert.onClose = [&] { onCloseRan = true; };
        showStatusAlertDialog(alert, window.get(), [&] { done = true; });
        tapOutside();
        // Gives a late callback time to arrive. Without the wait, a done that came too late would
        // go unnoticed for the two types that must stay open.
        QTest::qWait(5);
        EXPECT_EQ(done, c.closes);
        EXPECT_EQ(overlayGone(), c.closes);
        // The alerts that ignored the tap are closed from code, so the next round starts with no
        // overlay. This also shows that such a close leaves onClose alone.
        if (!c.closes) popTopRoute(window.get());
        EXPECT_TRUE(overlayGone());
        // The check below is for something that must not happen, so it needs this pause to mean
        // anything.
        QTest::qWait(5);
        EXPECT_FALSE(onCloseRan);
    }
}

TEST_F(DialogsTest, CloseIconClosesWithoutOnClose) {
    bool onCloseRan = false;
    // The close type is what brings the icon; pressing it closes the alert just as the action
    // button does, but skips onClose.
    StatusAlert alert = StatusAlert::info(QStringLiteral("FYI")).withCloseType(AlertCloseType::button);
    alert.onClose = [&] { onCloseRan = true; };
    showStatusAlertDialog(alert, window.get());
    ASSERT_NE(find<QToolButton>("statusAlertClose"), nullptr);
    find<QToolButton>("statusAlertClose")->click();
    EXPECT_TRUE(overlayGone());
    QTest::qWait(5);
    EXPECT_FALSE(onCloseRan);
}

// Runs the three ways out of a confirmation: yes gives true, no gives false, and a tap beside the
// card gives an empty answer. The action runs for yes alone.
TEST_F(DialogsTest, ConfirmationAnswers) {
    struct Case {
        const char* press;
        std::optional<bool> answer;
        bool confirmed;
    };
    for (const Case& c : {Case{"confirmationYes", true, true}, Case{"confirmationNo", false, false},
                          Case{nullptr, std::nullopt, false}}) {
        SCOPED_TRACE(c.press ? c.press : "outside");
        bool confirmed = false;
        bool dialogGoneWhenConfirmed = false;
        // Two levels of optional keep two facts apart: the outer one is empty until the callback
        // has run, the inner one is the answer, itself empty after a tap outside.
        std::optional<std::optional<bool>> result;
        showConfirmationDialog({QStringLiteral("Delete all?"),
                                [&] {
                                    confirmed = true;
                                    dialogGoneWhenConfirmed = ModalOverlay::openOverlays(window.get()).isEmpty();
                                }},
                               window.get(), [&](std::optional<bool> answer) { result = answer; });
        EXPECT_EQ(find<QLabel>("confirmationTitle")->text(), "Confirmation");
        if (c.press)
            find<QPushButton>(c.press)->click();
        else
            tapOutside();
        // Read without a wait: the answer has to be delivered by the time the press returns.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.answer);
        EXPECT_EQ(confirmed, c.confirmed);
        // Checked for yes alone, as the flag is set inside the action and stays false when that
        // does not run.
        if (c.confirmed) {
            EXPECT_TRUE(dialogGoneWhenConfirmed);
        }
        EXPECT_TRUE(overlayGone());
    }
}

TEST_F(DialogsTest, ConfirmationInBangla) {
    setCurrentLanguage(Language::bengali);
    // Neither an action nor an answer callback is given, so the dialog must open and close without
    // them.
    showConfirmationDialog({QStringLiteral("?"), {}}, window.get());
    EXPECT_EQ(find<QLabel>("confirmationTitle")->text(), QString::fromUtf8("নিশ্চিতকরণ"));
    EXPECT_EQ(find<QPushButton>("confirmationNo")->text(), QString::fromUtf8(" না !"));
    EXPECT_EQ(find<QPushButton>("confirmationYes")->text(), QString::fromUtf8("হ্যাঁ"));
    popTopRoute(window.get());
    EXPECT_TRUE(overlayGone());
}

TEST_F(DialogsTest, DeleteDialogCallsOnDeleteWithTheItemBeforeClosing) {
    struct Product {
        int id;
    };
    int deletedId = 0;
    bool openWhileDeleting = false;
    // With no message given, the question is built from the name: "Rice" becomes "Do you want to
    // delete Rice?". The callback also notes whether the dialog is still open, which here it must
    // be, unlike in a confirmation.
    DeleteConfirmationDialog<Product> dialog{Product{7}, QStringLiteral("Rice"), std::nullopt, [&](const Product& p) {
                                                 deletedId = p.id;
                                                 openWhileDeleting =
                                                     !ModalOverlay::openOverlays(window.get()).isEmpty();
                                             }};
    setCurrentLanguage(Language::bengali);  // English only
    showDeleteDialog(dialog, window.get());
    EXPECT_EQ(find<QLabel>("deleteTitle")->text(), "Confirm");
    EXPECT_EQ(find<QLabel>("deleteMessage")->text(), "Do you want to delete Rice?");
    EXPECT_EQ(find<QPushButton>("deleteYes")->text(), "Yes");
    find<QPushButton>("deleteYes")->click();
    EXPECT_EQ(deletedId, 7);
    EXPECT_TRUE(openWhileDeleting);
    EXPECT_TRUE(overlayGone());

    // A message of the caller's replaces the built question whole; the name no longer appears in
    // it.
    dialog.message = QStringLiteral("Remove the unit?");
    showDeleteDialog(dialog, window.get());
    EXPECT_EQ(find<QLabel>("deleteMessage")->text(), "Remove the unit?");
    // Back to 0, because the 7 left from the first round would hide whether No had called
    // onDelete.
    deletedId = 0;
    find<QPushButton>("deleteNo")->click();
    EXPECT_EQ(deletedId, 0);
    EXPECT_TRUE(overlayGone());
}

TEST_F(DialogsTest, PopTopRouteFallsBackToTheRouterHandler) {
    std::vector<const QWidget*> routed;
    // The handler is shared by the process and holds a reference to the local list, so it has to
    // be removed before this test returns.
    setPopTopRouteHandler([&](const QWidget* context) {
        routed.push_back(context);
        return true;
    });
    showConfirmationDialog({QStringLiteral("?"), {}}, window.get());
    popTopRoute(window.get());  // a kit dialog is open: it closes, the router is not asked
    EXPECT_TRUE(overlayGone());
    EXPECT_TRUE(routed.empty());
    popTopRoute(window.get());
    EXPECT_EQ(routed, (std::vector<const QWidget*>{window.get()}));
    // An empty function takes the handler out again.
    setPopTopRouteHandler({});
    popTopRoute(window.get());  // no dialog, no router: nothing happens
    EXPECT_EQ(routed.size(), 1u);
}

// A sheet whose card takes no focus of its own, opened while a field of the page has the focus:
// Escape, typed where the focus now is, closes it (it went to the page under it before).
TEST_F(DialogsTest, EscapeClosesASheetWhoseCardTakesNoFocusOpenedFromAField) {
    auto* field = new QLineEdit(window.get());
    field->show();
    field->setFocus();
    // A widget reports focus only while its window is the active one, so the wait below depends on
    // this.
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    auto* card = new QWidget;
    new QLabel(QStringLiteral("Printer Devices"), card);
    new ModalOverlay(window.get(), card, true);
    ASSERT_EQ(ModalOverlay::openOverlays(window.get()).size(), 1);
    // The key is sent to whichever widget holds the focus, as real typing would be. Sending it to
    // the overlay directly would pass even with the focus left in the page's field.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return overlayGone(); }));
}
