#pragma once
// What the product screens' roads share on the whole application: the sign-up into a new business
// with the opening voucher's kind from the server, batch-wise stock turned on as the settings
// screen writes it (where asked) and the stock menus on the panel; and the entry's field helpers.
// A step that does not arrive in time fails the test fatally (the caller checks HasFatalFailure()).
#include "app/application_view.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/buttons.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace products_road {

class ProductsOnTheApplication : public testing_support::ApplicationOnStandIn {
protected:
    qint64 count(const QString& sql, const QVariantList& params = {}) {
        return local().select(sql, params).rows.at(0).at(0).toLongLong();
    }

    void signUpWithStockMenus(testing_support::ScreenDriver& screen, const testing_support::NewAccount& account,
                              bool batchWiseStock) {
        testing_support::signUpIntoANewBusiness(screen, *launcher, account);
        if (HasFatalFailure()) return;
        awaitOpeningVoucherKind();
        if (HasFatalFailure()) return;
        if (batchWiseStock) turnOnBatchWiseStock();
        if (HasFatalFailure()) return;
        awaitStockMenu(screen);
    }

    QLineEdit* line(testing_support::ScreenDriver& screen, const QString& name) {
        auto* field = screen.find<uikit::LabeledTextField>(name);
        return field ? field->lineEdit() : nullptr;
    }
    void choose(testing_support::ScreenDriver& screen, uikit::DropdownWithAddButton* picker, const QString& typed) {
        screen.typeInto(picker->dropdown()->lineEdit(), typed);
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return picker->dropdown()->isListShown() && !picker->dropdown()->matches().empty(); }));
        screen.press(Qt::Key_Down);
        screen.press(Qt::Key_Return);
    }
    void flip(testing_support::ScreenDriver& screen, const QString& card) {
        auto* section = screen.find<uikit::SectionCard>(card);
        ASSERT_TRUE(section);
        screen.click(section->switchRow()->toggle());
    }
    // From the entry's first tab: the category "Accessories" added through its picker's add button,
    // in the entry's categories and chosen by itself, then the unit "Carton" (ctn) added through its
    // picker's, in the entry's units.
    template <class EntryPage>
    void addAccessoriesAndCarton(testing_support::ScreenDriver& screen, EntryPage* entry) {
        auto* basic = entry->form()->basicTab();
        auto state = [entry]() -> const auto& { return entry->form()->cubit().state(); };
        const auto named = [](const auto& rows, const QString& name) {
            return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.name == name; });
        };
        screen.click(basic->categoryPicker()->addButton());
        screen.typeInto(line(screen, "catalogueNameField"), "Accessories");
        screen.click("catalogueEntrySave");
        ASSERT_TRUE(testing_support::waitUntil([&] { return !screen.visible<QWidget>("catalogueEntryDialog"); }));
        ASSERT_TRUE(testing_support::waitUntil([&] { return named(state().categories, "Accessories"); }));
        ASSERT_TRUE(testing_support::waitUntil([&] {
            const auto& c = state().category;
            return c && c->name == "Accessories";
        }));
        screen.click(basic->unitPicker()->addButton());
        screen.typeInto(line(screen, "unitNameField"), "Carton");
        screen.typeInto(line(screen, "unitShortNameField"), "ctn");
        screen.click("unitEntrySave");
        ASSERT_TRUE(testing_support::waitUntil([&] { return named(state().units, "Carton"); }));
    }
    // Once the unit "Carton" is saved from the entry's first tab: it is chosen by itself, the
    // purchase price 400 and the MRP 550 typed, Next to the stock tab, and stock kept batch-wise.
    template <class EntryPage>
    void cartonPricedToBatchWiseStock(testing_support::ScreenDriver& screen, EntryPage* entry) {
        ASSERT_TRUE(testing_support::waitUntil([&] {
            const auto& u = entry->form()->cubit().state().unit;
            return u && u->name == "Carton";
        }));
        ASSERT_TRUE(testing_support::waitUntil([&] { return entry->form()->cubit().state().unit.has_value(); }));
        screen.typeInto(line(screen, "purchasePriceField"), "400");
        screen.typeInto(line(screen, "mrpField"), "550");
        screen.click("basicNext");
        ASSERT_TRUE(testing_support::waitUntil([&] { return entry->form()->tabs()->currentIndex() == 1; }));
        flip(screen, "manageStockCard");
        flip(screen, "batchWiseCard");
    }

private:
    // The voucher kinds come from the server; the opening voucher needs its own.
    void awaitOpeningVoucherKind() {
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                return count("SELECT COUNT(*) FROM transaction_type WHERE content_key = 'product_opening_entry'") == 1;
            },
            30000));
    }

    // The business keeps batch-wise stock (its setting, as the settings screen writes it).
    void turnOnBatchWiseStock() {
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return count("SELECT COUNT(*) FROM settings_details WHERE content_key = 'batch_wise_stock'") == 1; },
            30000));
        local().batch([](database::engine::Batch& b) {
            b.update(QStringLiteral("settings_details"), {{QStringLiteral("value"), 1}},
                     QStringLiteral("content_key = 'batch_wise_stock'"), {});
        });
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return view()->appState()->state().businessSettingFlags.batchWiseStock; }, 20000));
    }

    // The user's menus are on the panel, open or folded.
    void awaitStockMenu(testing_support::ScreenDriver& screen) {
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return screen.visible<QWidget>("menuGroup_stock") || screen.visible<QWidget>("menuIcon_stock"); },
            20000));
    }
};

}  // namespace products_road
