// The business selection page: what "Next" does with the stored session.
#include "accounts_fixture.h"

#include "accounts/state/business_cubits.h"
#include "accounts/ui/account_texts.h"
#include "accounts/ui/select_business_page.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest/QTest>

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

const QString kStatePhone = QStringLiteral("8801811000002");

class SelectBusinessScreen : public AccountsWorld {};

// "Next" reads the stored session beside the window: only an expired session signs out; a
// store that does not answer says so and keeps the session and the list.
TEST_F(SelectBusinessScreen, NextSignsOutOnlyAnExpiredSessionAndAStoreFailureKeepsIt) {
    signUpUser(kStatePhone, "Salma", "8642");
    const QString userId = await(users->currentUser(CurrentUserMode::wait)).id;
    const BusinessTypesResult types = await(businessTypes->fetchBusinessTypes());
    // The page needs a business to select before "Next" can go on. No value in the answer means
    // that it was created.
    ASSERT_FALSE(
        await(businesses->createBusiness("Road 2", "Salma Store", types.types.first().id, userId)).has_value());
    struct Case {
        core::StoredSession session;
        QString alertMessage;  // empty: no alert, the business connects
        bool signsOut;
    };
    // The expired session has to come last: it clears the stored token, while the other two cases
    // need the token from the sign-up and check that it is still there.
    const Case cases[] = {
        {core::StoredSession::storeFailed, uikit::tr2(texts::somethingWentWrong), false},
        {core::StoredSession::valid, QString(), false},
        {core::StoredSession::expired, uikit::tr2(texts::loginAgain), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alertMessage.toStdString());
        QString wentTo;
        AccountNavigation navigation;
        navigation.go = [&](const QString& name, const core::RouteExtras&) { wentTo = name; };
        int checks = 0;
        // The counter runs on across the cases, so each one compares against its own starting
        // value.
        const int reconnectsBefore = sync->reconnects;
        // The function passed third does not call the callback it receives, and what it returns
        // does nothing. The fourth answers the session question with the case's result and counts
        // how often it is asked.
        SelectBusinessPage page(
            std::make_unique<BusinessSelectionCubit>(*auth, *businesses, *sync, userId), navigation,
            [](std::function<void(const QString&)>) { return std::function<void()>([] {}); },
            [&] {
                ++checks;
                return QtFuture::makeReadyFuture(c.session);
            },
            {});
        page.resize(1024, 768);
        page.show();
        auto* next = page.findChild<QAbstractButton*>(QStringLiteral("selectBusinessNext"));
        ASSERT_TRUE(next);
        // The button exists before the list has loaded, so finding it is not enough. The click has
        // to wait until it is shown.
        ASSERT_TRUE(waitUntil([&] { return next->isVisible(); }));
        QTest::mouseClick(next, Qt::LeftButton);
        if (c.alertMessage.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return sync->reconnects == reconnectsBefore + 1; }));
            // The business's own token is stored once the connection has its session.
            ASSERT_TRUE(waitUntil([&] {
                // The refresh record is optional, so it is checked before its business id is
                // compared with the selected one.
                const auto refresh = core::readTokenRecordOrEmpty(*storage).refreshTokenRecord;
                return refresh && refresh->businessId == page.cubit().state().selected.businessId;
            }));
            EXPECT_FALSE(page.findChild<uikit::StatusAlertDialog*>());
        } else {
            uikit::StatusAlertDialog* dialog = nullptr;
            // The assignment inside the condition is intended: it keeps the dialog that ends the
            // wait for the checks below.
            ASSERT_TRUE(waitUntil([&] { return (dialog = page.findChild<uikit::StatusAlertDialog*>()) != nullptr; }));
            EXPECT_EQ(dialog->alert().message, c.alertMessage);
            auto* action = dialog->findChild<QAbstractButton*>(QStringLiteral("statusAlertAction"));
            ASSERT_TRUE(action);
            QTest::mouseClick(action, Qt::LeftButton);
            if (c.signsOut) {
                // After the expired session's alert, the button leads to the sign-in page through
                // the navigation callback, which records the name.
                ASSERT_TRUE(waitUntil([&] { return wentTo == QStringLiteral("sign_in"); }));
            } else {
                // findChild() also finds hidden widgets, so this waits until the dialog is really
                // gone from the page and not merely closed from view.
                ASSERT_TRUE(waitUntil([&] { return !page.findChild<uikit::StatusAlertDialog*>(); }));
                EXPECT_TRUE(wentTo.isEmpty());
            }
            EXPECT_EQ(sync->reconnects, reconnectsBefore) << "nothing connects after the alert";
        }
        // One click asks for the session once, whatever the answer.
        EXPECT_EQ(checks, 1);
        // Just the expired case ends with an empty token. After a store failure the session must
        // still be usable.
        EXPECT_EQ(core::readTokenRecordOrEmpty(*storage).token.isEmpty(), c.signsOut);
    }
}

// By keyboard alone: as the list of businesses appears, "Next" has the focus and Return goes on;
// the sign-out beside the title is never where the keyboard lands.
TEST_F(SelectBusinessScreen, TheListAppearsWithNextFocusedSoReturnGoesOn) {
    // As the application: its theme makes Return press a focused button.
    uikit::applyAppTheme(*qApp, uikit::appTheme());
    signUpUser(kStatePhone, "Salma", "8642");
    const QString userId = await(users->currentUser(CurrentUserMode::wait)).id;
    const BusinessTypesResult types = await(businessTypes->fetchBusinessTypes());
    ASSERT_FALSE(
        await(businesses->createBusiness("Road 2", "Salma Store", types.types.first().id, userId)).has_value());
    AccountNavigation navigation;
    // Taken before the page exists, so that one key press must account for exactly one new
    // connection.
    const int reconnectsBefore = sync->reconnects;
    SelectBusinessPage page(
        std::make_unique<BusinessSelectionCubit>(*auth, *businesses, *sync, userId), navigation,
        [](std::function<void(const QString&)>) { return std::function<void()>([] {}); },
        [] { return QtFuture::makeReadyFuture(core::StoredSession::valid); }, {});
    page.resize(1024, 768);
    page.show();
    // A widget reports focus only while its window is active, so without this step the focus check
    // below could not succeed.
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto* next = page.findChild<QAbstractButton*>(QStringLiteral("selectBusinessNext"));
    ASSERT_TRUE(next);
    // On failure the message names the widget that holds the focus instead, which tells a wrong
    // tab order from a button that did not appear.
    ASSERT_TRUE(waitUntil([&] { return next->isVisible() && next->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
    // The key goes straight to the button, so the preceding focus check is what proves that a
    // person's Return would land there.
    QTest::keyClick(next, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return sync->reconnects == reconnectsBefore + 1; }));
    // Pressing the sign-out would have opened an overlay with a question, so an empty list shows
    // that Return did not reach it.
    EXPECT_TRUE(uikit::ModalOverlay::openOverlays(&page).empty()) << "no sign-out question";
}

}  // namespace
