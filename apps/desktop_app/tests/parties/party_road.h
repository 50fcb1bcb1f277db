#pragma once
// What the party screens' roads share on the whole application, after the sign-up: the opening
// balance setting and the party menus on the panel, a customer owing from the start added from the
// party list, and the readers of the list's fields and cells. A step that does not arrive in time
// fails the test fatally (the caller checks HasFatalFailure()).
#include "app/application_view.h"
#include "parties/ui/party_list_page.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/headers.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableView>

#include <functional>

namespace parties_road {

class PartiesOnTheApplication : public testing_support::ApplicationOnStandIn {
protected:
    QLineEdit* line(testing_support::ScreenDriver& screen, const QString& name) {
        auto* field = screen.find<uikit::LabeledTextField>(name);
        return field ? field->lineEdit() : nullptr;
    }
    static QString cell(uikit::FlexTable* table, int row, int column) {
        auto* model = table->view()->model();
        return model->data(model->index(row, column)).toString();
    }
    static int rowOf(uikit::FlexTable* table, int column, const QString& text) {
        for (int r = 0; r < table->view()->model()->rowCount(); ++r)
            if (cell(table, r, column) == text) return r;
        return -1;
    }

    // The business's opening-balance setting from the server, and the user's menus on the panel.
    void awaitPartyMenu(testing_support::ScreenDriver& screen) {
        using testing_support::waitUntil;
        ASSERT_TRUE(waitUntil([&] { return view()->appState()->state().businessSettingFlags.openingBalance; }, 30000));
        ASSERT_TRUE(waitUntil(
            [&] { return screen.visible<QWidget>("menuGroup_party") || screen.visible<QWidget>("menuIcon_party"); },
            20000));
    }

    // Opens the party list from the panel (`list`) and fills the entry of a customer owing
    // `openingDue` from the start; `beforeSave` sees the filled entry, then it is saved.
    void addCustomerOwing(testing_support::ScreenDriver& screen, parties::PartyListPage*& list, const QString& name,
                          const QString& mobile, const QString& openingDue,
                          const std::function<void()>& beforeSave = {}) {
        using testing_support::waitUntil;
        testing_support::openFromPanel(screen, "party", "party_list");
        if (HasFatalFailure()) return;
        list = screen.find<parties::PartyListPage>("partyListPage");
        ASSERT_TRUE(list);
        ASSERT_TRUE(screen.waitForText("General Customer"));
        screen.click(list->header()->findChild<QWidget*>("headerAdd"));
        ASSERT_TRUE(screen.waitForText("Select Party Type"));
        screen.typeInto(line(screen, "partyNameField"), name);
        screen.typeInto(line(screen, "partyMobileField"), mobile);
        screen.click("openingBalanceSwitch");
        ASSERT_TRUE(waitUntil([&] { return screen.visible("openingAmountField") != nullptr; }));
        screen.typeInto(line(screen, "openingAmountField"), openingDue);
        if (beforeSave) beforeSave();
        screen.click("partySaveButton");
    }
};

}  // namespace parties_road
