#pragma once
// A shown, active window in English for widget tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "testing/event_loop.h"
#include "uikit/l10n.h"

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = uikit::currentLanguage();
        uikit::setCurrentLanguage(uikit::Language::english);
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        layout = new QVBoxLayout(window.get());
    }
    void TearDown() override {
        window.reset();
        uikit::setCurrentLanguage(saved_);
    }
    // Shows the window and makes it active so that focus events arrive.
    void showWindow() {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    template <typename W>
    W* add(W* widget) {
        layout->addWidget(widget);
        return widget;
    }
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;

private:
    uikit::Language saved_ = uikit::Language::english;
};
