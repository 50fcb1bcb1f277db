#pragma once
// What a person does on a page under test that several pages share: a row's action icon clicked,
// the confirmation overlay answered "Yes", the banner read, and the menu rights a page is given.
#include "testing/event_loop.h"
#include "testing/menu_rights.h"
#include "testing/screen_driver.h"
#include "uikit/dialogs.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace testing_support {

// Clicks the action's icon on the row; fails the test (fatally) when the row draws no such icon.
inline void pressRowAction(uikit::FlexTable* table, int row, const QString& action) {
    const QRect icon = table->rowActionRect(row, action);
    ASSERT_FALSE(icon.isEmpty()) << action.toStdString();
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, icon.center());
    QCoreApplication::processEvents();
}

// Waits for an overlay over `window` and clicks its "Yes" (the confirmation's).
inline void confirmOverlay(const ScreenDriver& screen, const QWidget* window) {
    ASSERT_TRUE(waitUntil([&] { return !uikit::ModalOverlay::openOverlays(window).isEmpty(); }));
    auto* yes = uikit::ModalOverlay::openOverlays(window).last()->findChild<QPushButton*>("confirmationYes");
    ASSERT_TRUE(yes);
    screen.click(yes);
}

// The message of the banner shown over `window` now; empty when none.
inline QString currentBannerText(QWidget* window) {
    auto* current = uikit::BannerMessenger::of(window)->currentBanner();
    return current ? current->message() : QString();
}

// The messages of every banner that shows in `window` now.
inline QStringList shownBannerTexts(const QWidget& window) {
    QStringList out;
    for (auto* b : window.findChildren<uikit::WarningBanner*>())
        if (b->isVisible()) out << b->message();
    return out;
}

}  // namespace testing_support
