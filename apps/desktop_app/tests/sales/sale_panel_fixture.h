#pragma once
// A sale panel in an English window of its own over a LineTab: the tab's products on the shelf,
// Karim (cu-1) to sell to, and the panel shown over a tab that holds one line.
#include "sale_line_fixture.h"

#include "sales/ui/sale_panel.h"
#include "testing/screen_driver.h"
#include "testing/sms_customer.h"
#include "testing/test_window.h"

#include <QLayout>
#include <QSize>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace sale_line_test {

class SalePanelTest : public ::testing::Test, public LineTab {
protected:
    SalePanelTest(QSize windowSize, const QString& shots) : screen{[this] { return &window; }, shots} {
        testing_support::layOutEnglishWindow(window, windowSize);
        karim = testing_support::karim();
    }
    // The product in the tab's source, with one batch of 20 in its unit.
    void shelve(const products::Product& p) {
        source.products[p.id] = p;
        source.batchLists[p.id] = {batch(p.id, "", 20)};
        source.units[p.unitId] = {*p.unit};
    }
    // A tab of the setup holding one line of the product, sold to the customer. Fails the test
    // (fatally) where the line is not added.
    void openTabWithLine(const SaleEntryTabSetup& s, const QString& productId, const parties::Party& customer) {
        cubit = std::make_unique<SaleEntryCubit>(services(), s);
        cubit->selectLineProduct(pick(source.products[productId]));
        ASSERT_TRUE(cubit->addSaleLine());
        cubit->selectLineProduct(std::nullopt);
        cubit->updateSaleEntryFields({.customer = customer});
    }
    // The panel, given the page's state, shown in the window.
    void showPanel(SalePanel* shown, const SaleEntryPageState& page) {
        panel = shown;
        panel->setPageState(page);
        window.layout()->addWidget(panel);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    testing_support::ScreenDriver screen;
    parties::Party karim;
    std::unique_ptr<SaleEntryCubit> cubit;
    SalePanel* panel = nullptr;
};

}  // namespace sale_line_test
