#pragma once
// The purchase entry tests that show a panel or the cart in a window: the window in English at
// the test's size, a driver over it, and English again after.
#include "purchase_state_fixture.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/test_window.h"
#include "uikit/l10n.h"

#include <QLayout>
#include <QSize>
#include <QWidget>

namespace purchases_test {

class PurchaseWindowTest : public PurchaseEntryTest {
protected:
    explicit PurchaseWindowTest(QSize size) : size_(size) {}
    void SetUp() override {
        PurchaseEntryTest::SetUp();
        testing_support::layOutEnglishWindow(window, size_);
    }
    void TearDown() override { uikit::setCurrentLanguage(uikit::Language::english); }

    void show(QWidget* content) {
        window.layout()->addWidget(content);
        window.show();
        ASSERT_TRUE(testing_support::waitUntil([&] { return window.isVisible(); }));
    }

    QWidget window;
    testing_support::ScreenDriver driver{[this] { return &window; }, "purchases"};

private:
    QSize size_;
};

}  // namespace purchases_test
