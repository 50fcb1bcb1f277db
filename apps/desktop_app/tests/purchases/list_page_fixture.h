#pragma once
// A purchase list page under test in an English window of its own, over the test's world (its
// database first, so the page goes before it): what the page opened, its banners, a row's action
// tapped, and the first row's Edit and confirmed Delete.
#include "testing/event_loop.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "testing/test_window.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QLayout>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace purchases_test {

template <class World>
class ListPageTest : public ::testing::Test, protected World {
protected:
    void SetUp() override { testing_support::layOutEnglishWindow(window, {1200, 700}); }
    void TearDown() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // The page, shown in the window.
    template <class Page>
    Page* show(Page* page) {
        window.layout()->addWidget(page);
        window.show();
        return page;
    }
    QStringList banners() { return testing_support::shownBannerTexts(window); }
    void tap(uikit::FlexTable* table, int row, const QString& action) {
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(row, action).center());
    }
    // The first row's Edit opens `editRoute`; its Delete asks about supplier su-1 and, confirmed,
    // empties the list and toasts that. Fails the test (fatally) where a step does not come.
    void editThenDeleteFirstRow(uikit::FlexTable* table, const QAbstractItemModel* model, const QString& editRoute) {
        tap(table, 0, "Edit");
        ASSERT_TRUE(testing_support::waitUntil([&] { return opened == QStringList{editRoute}; }));
        tap(table, 0, "Delete");
        ASSERT_TRUE(driver.waitForText("Do you want to delete Supplier su-1"));
        driver.click(driver.find<QWidget>("confirmationYes"));
        ASSERT_TRUE(testing_support::waitUntil([&] { return model->rowCount() == 0; }));
        const QStringList toasts = testing_support::toastMessages(&window);
        EXPECT_TRUE(toasts.contains("Supplier su-1 Delete Successfully")) << toasts.join('|').toStdString();
    }

    QWidget window;
    QStringList opened;
    testing_support::ScreenDriver driver{[this] { return &window; }, "purchases"};
};

}  // namespace purchases_test
