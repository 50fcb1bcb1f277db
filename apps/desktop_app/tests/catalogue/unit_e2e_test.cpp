// Units as a person reaches them: the whole application against the stand-in server on free
// loopback ports, signed up and into a new business, then from the navigation panel the unit
// "Box" and, on its details page, the conversion Box = 12 Piece (Piece is a seeded global unit).
#include "app/app_boot_services.h"
#include "app/root_view.h"
#include "http_server.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace core;
using namespace app;
using testing_support::ScreenDriver;
using testing_support::openFromPanel;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::units;

class UnitsFromThePanel : public testing_support::ApplicationOnStandIn {
protected:
    // The row of the table whose name column reads `name`, or -1.
    static int rowNamed(uikit::FlexTable* table, const QString& name, int column) {
        // Compares the displayed text exactly and returns the first match. Rows are counted afresh
        // on each call, so it can be polled while the table is still filling.
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->model()->index(row, column).data().toString() == name) return row;
        return -1;
    }
    void typeIntoField(ScreenDriver& screen, const QString& field, const QString& text) {
        auto* f = screen.find<uikit::LabeledTextField>(field);
        ASSERT_TRUE(f) << field.toStdString();
        // The window has to be active before typing, as keyboard focus depends on it. A failed
        // assertion here leaves only this helper, but it is recorded as fatal for the test.
        root->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return root->isActiveWindow(); }));
        screen.typeInto(f->lineEdit(), text);
    }
};

TEST_F(UnitsFromThePanel, TheUnitBoxAndTheConversionBoxEqualsTwelvePieces) {
    // The root widget is looked up through the lambda instead of being handed over as a fixed
    // pointer.
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "unit_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    // A fatal assertion inside the helper returns from the helper alone, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;

    openFromPanel(screen, "stock", "unit");
    auto* units = screen.find<uikit::FlexTable>("unitTable");
    ASSERT_TRUE(units);
    // The units arrive after the page is open, hence the longer limit. Piece must be there first,
    // because the conversion below picks it.
    ASSERT_TRUE(waitUntil([&] { return rowNamed(units, "Piece", 1) >= 0; }, 30000)) << "the global units arrive";
    // The details page has a button named "headerAdd" too, so the search starts from the page and
    // not from the whole window.
    screen.click(screen.find("unitListPage")->findChild<QWidget*>("headerAdd"));
    ASSERT_TRUE(screen.waitForText("Add New Unit"));
    typeIntoField(screen, "unitNameField", "Box");
    typeIntoField(screen, "unitShortNameField", "bx");
    screen.click("unitEntrySave");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("unitEntryDialog"); })) << "the dialog closes";
    // The dialog closing doesn't prove that the list has the new unit; the row is waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return rowNamed(units, "Box", 1) >= 0; }));
    screen.shot("unit_list");

    // The action is found as a rectangle within the row, not as a widget of its own, so the click
    // goes to the table's viewport at that point. An empty rectangle would give no usable point,
    // hence the check below.
    const QRect view = units->rowActionRect(rowNamed(units, "Box", 1), "View");
    ASSERT_FALSE(view.isEmpty());
    QTest::mouseClick(units->view()->viewport(), Qt::LeftButton, {}, view.center());
    ASSERT_TRUE(screen.waitForText("Unit Conversion"));
    // The new unit starts without conversions, so the row found at the end must be the one saved
    // here.
    ASSERT_TRUE(screen.waitForText("Currently have no records!"));
    screen.click(screen.find("unitDetailsPage")->findChild<QWidget*>("headerAdd"));
    ASSERT_TRUE(screen.waitForText("Add New Unit Conversion"));
    auto* secondary = screen.find<uikit::LabeledTextField>("conversionSecondaryField");
    ASSERT_TRUE(secondary);
    // Clicking the field opens the unit picker, whose search box is looked up next.
    screen.click(secondary->lineEdit());
    auto* search = screen.find<QLineEdit>("unitPickerSearch");
    ASSERT_TRUE(search);
    root->activateWindow();
    screen.typeInto(search, "Piece");
    ASSERT_TRUE(screen.waitForText("Piece"));
    screen.click(screen.find("unitPickerSheet")->findChild<QWidget*>("unitPickerRow"));
    // Waits for the choice to reach the field before the rate is typed and saved.
    ASSERT_TRUE(waitUntil([&] { return secondary->text() == "Piece"; }));
    typeIntoField(screen, "conversionRateField", "12");
    // The preview in the dialog shows the rate as 12, while the saved row below reads 12.0. The
    // two texts differ, so one can't stand in for the other.
    ASSERT_TRUE(screen.waitForText("1 Box = 12 Piece"));
    screen.click("conversionSave");
    auto* conversions = screen.find<uikit::FlexTable>("unitConversionTable");
    ASSERT_TRUE(conversions);
    // Row 0 is demanded, not just any row: the conversion must be the first in a table that was
    // empty before.
    ASSERT_TRUE(waitUntil([&] { return rowNamed(conversions, "1 Box = 12.0 Piece", 1) == 0; }));
    EXPECT_FALSE(screen.visible<QWidget>("unitConversionEntryDialog"));
    screen.shot("unit_details");
}

}  // namespace
