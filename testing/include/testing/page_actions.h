#pragma once
// What a person does on a page under test that several pages share: a row's action icon clicked,
// the confirmation overlay answered "Yes", the banner, toasts and overlay labels read, a picker's
// first match, a drop-down's only match or a drop-down's choice chosen and a field's text typed over.
#include "testing/event_loop.h"
#include "testing/menu_rights.h"
#include "testing/screen_driver.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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

// Types into the picker, walks into its list once it offers a match, and takes the first one.
inline void pickFirstMatch(const ScreenDriver& screen, uikit::SearchableDropdown* field, const QString& text) {
    screen.typeInto(field->lineEdit(), text);
    ASSERT_TRUE(waitUntil([&] { return !field->matches().empty(); })) << text.toStdString();
    screen.press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return field->listView()->hasFocus(); })) << text.toStdString();
    screen.press(Qt::Key_Return);
}

// In the focused drop-down: its text typed over and, once its list offers that one match, the
// list walked into and the match taken with Enter, the list then gone. Fails the test (fatally)
// at the step that does not come.
inline void chooseOnlyMatchInFocused(const ScreenDriver& screen, uikit::SearchableDropdown* dropdown,
                                     const QString& text) {
    ASSERT_TRUE(focusIs(dropdown->lineEdit()));
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(text);
    ASSERT_TRUE(waitUntil([&] { return dropdown->isListShown() && dropdown->matches().size() == 1; }))
        << text.toStdString();
    screen.press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == dropdown->listView(); }));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !dropdown->isListShown(); }));
}

// The same after a click into the drop-down.
inline void chooseOnlyMatch(const ScreenDriver& screen, uikit::SearchableDropdown* dropdown, const QString& text) {
    screen.click(dropdown->lineEdit());
    chooseOnlyMatchInFocused(screen, dropdown, text);
}

// The line editor of the labeled text field of that name, shown now; null where none shows.
inline QLineEdit* shownLine(const ScreenDriver& screen, const QString& name) {
    auto* field = screen.visible<uikit::LabeledTextField>(name);
    return field ? field->lineEdit() : nullptr;
}

// Types the choice into the labeled drop-down field `picker` and confirms it with Enter, as a
// person picks from it; Enter again where the completer's popup took the first one.
inline void chooseInField(const ScreenDriver& screen, const QString& picker, const QString& text) {
    auto* field = screen.visible<uikit::LabeledDropdownField>(picker);
    ASSERT_TRUE(field) << picker.toStdString();
    QComboBox* combo = field->comboBox();
    ASSERT_TRUE(waitUntil([&] { return combo->findText(text) >= 0; }));
    screen.typeInto(combo->lineEdit(), text);
    screen.press(Qt::Key_Return);
    if (combo->currentText() != text) screen.press(Qt::Key_Return);
}

// Clicks into the line, selects its text, erases it with Backspace and types the new text.
inline void retypeLine(const ScreenDriver& screen, QLineEdit* line, const QString& text) {
    screen.click(line);
    line->selectAll();
    screen.press(Qt::Key_Backspace);
    screen.type(text);
}

// The texts of the labels named `labelName` on every overlay open over `window`.
inline QStringList overlayLabelTexts(const QWidget* window, const QString& labelName) {
    QStringList texts;
    for (auto* o : uikit::ModalOverlay::openOverlays(window))
        for (auto* label : o->findChildren<QLabel*>(labelName)) texts << label->text();
    return texts;
}

// The messages of the status toasts that show over `window` now.
inline QStringList toastMessages(const QWidget* window) {
    QStringList out;
    for (auto* toast : uikit::visibleStatusToasts(window)) out << toast->message();
    return out;
}

// The messages of every banner that shows in `window` now.
inline QStringList shownBannerTexts(const QWidget& window) {
    QStringList out;
    for (auto* b : window.findChildren<uikit::WarningBanner*>())
        if (b->isVisible()) out << b->message();
    return out;
}

}  // namespace testing_support
