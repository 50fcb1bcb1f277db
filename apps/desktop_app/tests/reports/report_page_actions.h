#pragma once
// A step the report page tests share: choosing a searched drop-down's entry with the keyboard.
#include "testing/screen_driver.h"
#include "testing/event_loop.h"

#include "uikit/searchable_dropdown.h"

#include <gtest/gtest.h>

namespace report_test {

// Types into the drop-down and chooses the first match with the keyboard.
inline void pickDropdownEntry(testing_support::ScreenDriver& driver, uikit::SearchableDropdown* field,
                              const QString& text) {
    driver.click(field->lineEdit());
    driver.press(Qt::Key_A, Qt::ControlModifier);
    driver.type(text);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !field->matches().empty() && field->isListShown(); }))
        << text.toStdString();
    driver.press(Qt::Key_Down);
    ASSERT_TRUE(testing_support::waitUntil([&] { return field->listView()->hasFocus(); })) << text.toStdString();
    driver.press(Qt::Key_Return);
}

}  // namespace report_test
