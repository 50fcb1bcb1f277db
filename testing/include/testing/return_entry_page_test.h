#pragma once
// What the return entry page tests share: the fixture's database and the repositories the page's
// state object reads over it, the window the page opens in, how often the page closed, a driver
// over the window, and the picking, typing and stock reading of their roads.
#include "catalogue/data/unit_repository.h"
#include "parties/data/party_repository.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/stock_repository.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <utility>

namespace testing_support {

template <class Database, class Page>
class ReturnEntryPageTest : public ::testing::Test {
protected:
    // The business whose stock `stockOf` reads, and the folder the screenshots go to.
    ReturnEntryPageTest(QString business, const QString& shots)
        : screen{[this] { return &window; }, shots}, business_(std::move(business)) {}

    // Opens the page over `cubit` in the window, filling it, each close of the page counted.
    template <class Actions, class Cubit>
    void showPage(std::unique_ptr<Cubit> cubit) {
        Actions actions;
        actions.close = [this] { ++closed; };
        page = new Page(std::move(cubit), false, std::move(actions), &window);
        page->resize(window.size());
        page->show();
        window.show();
        window.activateWindow();
    }
    // Opens the serial sheet with `button` and types each of `serials` into its field named `field`,
    // each ended by Return.
    void typeSerials(QWidget* button, const QString& field, std::initializer_list<QString> serials) {
        screen.click(button);
        for (const QString& serial : serials) {
            screen.typeInto(field, serial);
            screen.press(Qt::Key_Return);
        }
    }
    // Types into the drop-down, walks into its list and chooses the first match.
    void pick(uikit::SearchableDropdown* field, const QString& text) { pickFirstMatch(screen, field, text); }
    // Replaces the field's text as a person does: all selected, then typed over.
    void retype(uikit::LabeledTextField* field, const QString& text) {
        retypeLine(screen, field->lineEdit(), text);
    }
    // The product's current stock in the business (-1 where it cannot be read).
    double stockOf(const QString& productId) {
        const auto read = stock.getCurrentStock(business_, productId);
        EXPECT_TRUE(read.ok());
        return read.ok() ? read.value().currentStock.value_or(0) : -1;
    }

    Database db;
    settings::PayModeRepository payModes{*db.database.client};
    settings::AdditionalChargeRepository charges{*db.database.client};
    parties::PartyRepository parties{*db.database.client};
    stock::StockRepository stock{*db.database.client};
    catalogue::UnitRepository units{*db.database.client};
    QWidget window;
    Page* page = nullptr;
    int closed = 0;
    ScreenDriver screen;

private:
    QString business_;
};

}  // namespace testing_support
