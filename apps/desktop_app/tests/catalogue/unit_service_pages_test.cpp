// The unit and service screens offscreen: row menus under the route's permission (a missing right
// shows the guard's alert and changes nothing), the unit and conversion dialogs typed into, the
// picker, the service entry's checks, and screenshots in English and Bangla.
#include "catalogue/ui/service_pages.h"
#include "catalogue/ui/unit_pages.h"

#include "catalogue_page_rights.h"
#include "testing/event_loop.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"
#include "unit_service_fixture.h"
#include "testing/test_window.h"
#include "testing/both_languages.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace catalogue;
using catalogue_test::rights;
using testing_support::waitUntil;
using unit_test::conversion;
using unit_test::kAuthor;
using unit_test::kBusiness;
using unit_test::service;
using unit_test::unit;

namespace {

// Each test puts a real page into `window` over the database in `db`, clicks and types as a user
// would, then reads the result from overlays, toasts, the table model or the stored rows. The
// entry and detail callbacks count their calls, so a test can show that a refused action never got
// as far as opening anything.
class UnitServicePagesTest : public ::testing::Test {
protected:
    // Two units of the business and one global one, which is where the default of 3 rows in
    // unitPage comes from. The window is laid out first, because the pages are added to its layout
    // later.
    UnitServicePagesTest() {
        testing_support::layOutEnglishRow(window, {1280, 760});
        db.addUnit(unit("box", "Box", "bx"));
        db.addUnit(unit("pc", "Piece", "pcs"));
        db.addUnit(unit("g-kg", "Kilogram", "kg", true));
    }
    // Runs even when an ASSERT ends a test early. The language is a setting shared by the whole
    // process, so a test that stopped while in Bangla would otherwise pass it on to the next one.
    ~UnitServicePagesTest() override {
        for (auto* o : uikit::ModalOverlay::openOverlays(&window)) o->closeOverlay();
        uikit::setCurrentLanguage(uikit::Language::english);
    }

    // The permission is used in three places: the page takes all of it, the cubit takes the delete
    // right and the entry dialog the write right. `rows` is the number of units expected in the
    // table, global ones included, so a test that stores another unit first passes 4.
    UnitListPage* unitPage(core::MenuPermission permission, int rows = 3) {
        UnitListActions actions;
        // `permission` is captured by value because the callback runs long after this function has
        // returned; `this` stays valid for as long as the test does.
        actions.openEntry = [this, permission](std::optional<Unit> edited, QWidget* over) {
            ++entryOpenings;
            showUnitEntryDialog(*db.units, {kAuthor, kBusiness, permission.isWrite}, std::move(edited), over);
        };
        actions.openDetails = [this](const Unit&) { ++detailOpenings; };
        auto* page = new UnitListPage(std::make_unique<UnitListCubit>(*db.units, kBusiness, permission.isDelete),
                                      permission, actions);
        window.layout()->addWidget(page);
        window.show();
        // The list arrives through the event loop, not while the page is being built, so rows are
        // only safe to index after this wait. As an EXPECT it lets the function return the page
        // even when the count is never reached.
        EXPECT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == rows; }));
        return page;
    }
    // The page is always that of Box, built with the same values the constructor stored. `rows`
    // counts conversions here, not units.
    UnitDetailsPage* detailsPage(core::MenuPermission permission, int rows) {
        UnitDetailsActions actions;
        // The dialog gets functions that return the repositories rather than the repositories
        // themselves; they reach them through the fixture when called.
        UnitConversionServices services{[this]() -> UnitConversionRepository& { return *db.conversions; },
                                        [this]() -> UnitRepository& { return *db.units; }};
        actions.openEntry = [this, services, permission](std::optional<UnitConversion> edited, QWidget* over) {
            ++entryOpenings;
            showUnitConversionEntryDialog(services, {kAuthor, kBusiness, permission.isWrite}, unit("box", "Box", "bx"),
                                          std::move(edited), over);
        };
        auto* page = new UnitDetailsPage(
            std::make_unique<UnitDetailsCubit>(*db.conversions, unit("box", "Box", "bx"), permission.isDelete),
            permission, actions);
        window.layout()->addWidget(page);
        window.show();
        EXPECT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == rows; }));
        return page;
    }
    // The icons are found by rectangle and clicked in the table's viewport, so the click takes the
    // same path as a user's. An empty rectangle fails with the action's name instead of clicking
    // at a meaningless point.
    void clickAction(uikit::FlexTable* table, int row, const char* action) {
        const QRect icon = table->rowActionRect(row, action);
        ASSERT_FALSE(icon.isEmpty()) << action;
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, icon.center());
    }
    QStringList overlayTexts(const QString& labelName) {
        return testing_support::overlayLabelTexts(&window, labelName);
    }
    QStringList toasts() { return testing_support::toastMessages(&window); }
    // Closes from the top down until none is left, running the event loop briefly after each one.
    // Without it the next overlayTexts call could still find the labels of an earlier alert.
    void closeOverlays() {
        while (uikit::ModalOverlay::closeTopOverlay(&window)) QTest::qWait(1);
    }
    void shoot(const QString& name) { testing_support::saveWindowShot(window, "catalogue", name); }
    // The field is used as soon as it is found, so the page or dialog holding it must already be
    // on screen.
    QLineEdit* line(const QString& field) { return screen.find<uikit::LabeledTextField>(field)->lineEdit(); }

    // Declared before `window` on purpose: members are destroyed in reverse order, so the window
    // and the pages in it, whose cubits work on these repositories, go before the database does.
    unit_test::UnitDatabase db;
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("catalogue_units")};
    int entryOpenings = 0;
    int detailOpenings = 0;
};

}  // namespace

// Edit and Delete are still listed without the rights; it is the click that is stopped. The zero
// count of entry openings shows that the alert comes before the callback, not on top of an opened
// dialog.
TEST_F(UnitServicePagesTest, UnitRowsTakeTheRoutesPermissionAndAGlobalUnitOffersOnlyView) {
    auto* page = unitPage(rights(false, false));
    // By name: Box, Kilogram (global), Piece.
    EXPECT_EQ(page->table()->rowActionNames(0), (QStringList{"View", "Edit", "Delete"}));
    EXPECT_EQ(page->table()->rowActionNames(1), QStringList{"View"});
    for (const char* action : {"Edit", "Delete"}) {
        clickAction(page->table(), 0, action);
        EXPECT_EQ(overlayTexts("statusAlertTitle"), QStringList{"Permission Required!"}) << action;
        EXPECT_TRUE(overlayTexts("deleteMessage").isEmpty());
        // The alert has to go before the next round, which expects exactly one title among the
        // open overlays.
        closeOverlays();
    }
    // The adding path is checked too, called directly on the page instead of through its header
    // button.
    page->addUnit();
    EXPECT_EQ(overlayTexts("statusAlertTitle"), QStringList{"Permission Required!"});
    closeOverlays();
    EXPECT_EQ(entryOpenings, 0);
    EXPECT_EQ(db.count("mst_tbl_units"), 3);
    // View needs neither right, and it works on the global unit in row 1.
    clickAction(page->table(), 1, "View");
    EXPECT_EQ(detailOpenings, 1);
}

// Rows are ordered by name: Box, Dozen, Kilogram, Piece. Piece is therefore row 3 and Dozen row 1.
TEST_F(UnitServicePagesTest, AUnitDeleteAsksFirstAndAUnitAConversionNamesIsRefusedWithAToast) {
    db.addConversion(conversion("c-1", "box", "pc", 12));
    db.addUnit(unit("dz", "Dozen", "dz"));
    auto* page = unitPage(rights(true, true), 4);
    clickAction(page->table(), 3, "Delete");  // Piece, named by the conversion
    EXPECT_EQ(overlayTexts("deleteMessage"), QStringList{"Delete Piece?"});
    // The last overlay in the list is the question just opened, so its Yes button is the one
    // pressed.
    uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("deleteYes")->click();
    // The message is the same one a unit used by a product gets, although here it is a conversion
    // that names Piece.
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Unit is used products, cannot be deleted"); }));
    EXPECT_EQ(db.count("mst_tbl_units"), 4);
    clickAction(page->table(), 1, "Delete");  // Dozen
    uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("deleteYes")->click();
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Dozen Delete Successfully"); }));
    // 4 units less Dozen leaves 3. The test does not reload the page; the shorter list arrives by
    // itself after the delete.
    EXPECT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == 3; }));
}

// Goes through one dialog from empty fields to a saved unit, so each refusal must leave it open
// and usable for the next step.
TEST_F(UnitServicePagesTest, TheUnitDialogChecksBothFieldsAndSavesTheTypedUnit) {
    auto* page = unitPage(rights(true, true));
    screen.click(page->findChild<QWidget*>("headerAdd"));
    ASSERT_TRUE(screen.waitForText("Add New Unit"));
    // Saving with both fields empty must show both messages at once, not just the first.
    screen.click("unitEntrySave");
    ASSERT_TRUE(screen.waitForText("Unit Name is Required!"));
    ASSERT_TRUE(screen.waitForText("Unit Short Name is required!"));
    // "BOX " clashes with the stored "Box" because case and outer spaces are ignored in the
    // comparison. The message repeats the text as typed, which is why it has two spaces before
    // "already".
    screen.typeInto(line("unitNameField"), "BOX ");
    ASSERT_TRUE(screen.waitForText("BOX  already exists!"));
    line("unitNameField")->clear();
    screen.typeInto(line("unitNameField"), "Carton");
    // "cartons" has 7 characters, one more than the 6 allowed; "ctn" below passes.
    screen.typeInto(line("unitShortNameField"), "cartons");
    ASSERT_TRUE(screen.waitForText("Must between 6 character"));
    shoot("unit_entry_dialog_en");
    line("unitShortNameField")->clear();
    screen.typeInto(line("unitShortNameField"), "ctn");
    screen.click("unitEntrySave");
    // A successful save closes the dialog, so the toast that follows is looked for in the window
    // once no overlay is left.
    ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Unit add successfully"); }));
    EXPECT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == 4; }));
}

// Needs no database or window: the prefill is worked out from the optional unit alone. The last
// case guards against an empty short name being replaced by some other text.
TEST(UnitDialogPrefill, ANewUnitStartsEmptyAnEditedOneWithItsOwnTexts) {
    struct Case {
        const char* name;
        std::optional<Unit> edited;
        UnitDialogPrefill expected;
    };
    const Case cases[] = {
        {"new unit", std::nullopt, {QString(), QString()}},
        {"a unit", unit("box", "Box", "bx"), {QStringLiteral("Box"), QStringLiteral("bx")}},
        {"an empty short name stays empty", unit("dz", "Dozen", ""), {QStringLiteral("Dozen"), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unitDialogPrefill(c.edited), c.expected);
    }
}

TEST_F(UnitServicePagesTest, UpdateUnitOfAUnitWithoutShortNameShowsTheNameAndAnEmptyShortName) {
    // A unit whose short name came empty from elsewhere (the entry never saves one).
    window.show();
    // The dialog is opened directly, without a list page. Dozen is not stored in the database, so
    // the texts in the fields can only come from the unit passed in.
    showUnitEntryDialog(*db.units, {kAuthor, kBusiness, true}, unit("dz", "Dozen", ""), &window);
    ASSERT_TRUE(screen.waitForText("Update Unit"));
    EXPECT_EQ(line("unitNameField")->text(), QStringLiteral("Dozen"));
    EXPECT_EQ(line("unitShortNameField")->text(), QString());
}

// Two conversions count as the same only if the rate matches as well: Box to Piece at 12 is
// refused while one at 12 is stored, and at 10 it is saved.
TEST_F(UnitServicePagesTest, TheConversionDialogPicksTheSecondaryUnitAndRefusesTheSameConversion) {
    db.addConversion(conversion("c-1", "box", "pc", 12));
    auto* page = detailsPage(rights(true, true), 1);
    // The table writes the rate with a decimal, "12.0", while the dialog's preview further down
    // repeats it as "12". Both texts are expected as they are.
    EXPECT_EQ(page->table()->model()->index(0, 1).data().toString(), "1 Box = 12.0 Piece");
    screen.click(page->findChild<QWidget*>("headerAdd"));
    ASSERT_TRUE(screen.waitForText("Add New Unit Conversion"));
    auto* secondary = screen.find<uikit::LabeledTextField>("conversionSecondaryField");
    ASSERT_TRUE(secondary);
    screen.click(secondary->lineEdit());
    auto* sheet = screen.find<UnitPickerSheet>("unitPickerSheet");
    ASSERT_TRUE(sheet);
    // Of the three stored units Box is the primary one, which leaves Piece and Kilogram.
    ASSERT_TRUE(waitUntil([&] { return sheet->shownUnits().size() == 2; }));
    EXPECT_FALSE(sheet->shownLabels().contains("Box")) << "the primary unit is never offered";
    // The search ignores case, so "pie" leaves only Piece, and the first picker row found
    // afterwards is certain to be that one.
    screen.typeInto(sheet->searchField(), "pie");
    ASSERT_EQ(sheet->shownLabels(), QStringList{"Piece"});
    screen.click(sheet->findChild<QWidget*>("unitPickerRow"));
    ASSERT_TRUE(waitUntil([&] { return secondary->text() == "Piece"; }));
    screen.typeInto(line("conversionRateField"), "12");
    ASSERT_TRUE(screen.waitForText("1 Box = 12 Piece"));
    shoot("unit_conversion_entry_en");
    screen.click("conversionSave");
    // The refusal leaves the dialog open with its chosen unit, so only the rate has to be changed
    // for the second try.
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("This conversion already exist"); }));
    line("conversionRateField")->clear();
    screen.typeInto(line("conversionRateField"), "10");
    screen.click("conversionSave");
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Unit Conversion add successfully"); }));
    EXPECT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == 2; }));
}

// The same gate as for units, on rows that offer no View. The table must still hold its one
// conversion at the end.
TEST_F(UnitServicePagesTest, ConversionRowsTakeThePermissionToo) {
    db.addConversion(conversion("c-1", "box", "pc", 12));
    auto* page = detailsPage(rights(false, false), 1);
    EXPECT_EQ(page->table()->rowActionNames(0), (QStringList{"Edit", "Delete"}));
    for (const char* action : {"Edit", "Delete"}) {
        clickAction(page->table(), 0, action);
        EXPECT_EQ(overlayTexts("statusAlertTitle"), QStringList{"Permission Required!"}) << action;
        closeOverlays();
    }
    page->addConversion();
    EXPECT_EQ(overlayTexts("statusAlertTitle"), QStringList{"Permission Required!"});
    closeOverlays();
    EXPECT_EQ(entryOpenings, 0);
    EXPECT_EQ(db.count("mst_tbl_unit_conversions"), 1);
}

// Services differ from units here: without the write right, Add New and Edit are not shown at all,
// while Delete stays listed and raises the alert when clicked.
TEST_F(UnitServicePagesTest, TheServiceListGatesAddEditAndDelete) {
    db.addService(service("s-1", "Screen repair", 1000));
    // Builds a page for one set of rights and waits for its single row, so the test can compare
    // two permissions over the same stored service.
    auto list = [this](core::MenuPermission permission) {
        ServiceListActions actions;
        actions.openEntry = [this](std::optional<Service>) { ++entryOpenings; };
        actions.openDetails = [this](const Service&) { ++detailOpenings; };
        auto* page = new ServiceListPage(
            std::make_unique<ServiceListCubit>(*db.services, kBusiness, permission.isDelete), permission, actions);
        window.layout()->addWidget(page);
        window.show();
        EXPECT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == 1; }));
        return page;
    };
    auto* readOnly = list(rights(false, false));
    EXPECT_FALSE(readOnly->findChild<QWidget*>("headerAdd")) << "no Add New without the write right";
    EXPECT_EQ(readOnly->table()->rowActionNames(0), (QStringList{"View", "Delete"}));
    clickAction(readOnly->table(), 0, "Delete");
    EXPECT_EQ(overlayTexts("statusAlertTitle"), QStringList{"Permission Required!"});
    closeOverlays();
    EXPECT_EQ(db.count("services"), 1);
    // Deleting the page also takes it out of the window's layout; otherwise both pages would stand
    // side by side in the row, and in the screenshot.
    delete readOnly;
    auto* full = list(rights(true, true));
    EXPECT_TRUE(full->findChild<QWidget*>("headerAdd"));
    EXPECT_EQ(full->table()->rowActionNames(0), (QStringList{"View", "Edit", "Delete"}));
    // Column 1 holds the code, which the builder made from the id: "S-" and "s-1".
    EXPECT_EQ(full->table()->model()->index(0, 1).data().toString(), "S-s-1");
    shoot("service_list_en");
}

// The details page leaves the buttons out when a right is missing, so the test checks for null
// pointers instead of clicking and expecting an alert.
TEST_F(UnitServicePagesTest, TheServiceDetailsShowEditAndDeleteByTheRights) {
    Service noCode = service("s-1", "Fitting");
    // A service stored without a code must show "N/A" in its place, not an empty label.
    noCode.code.reset();
    db.addService(noCode);
    auto details = [this](core::MenuPermission permission) {
        auto* page = new ServiceDetailsPage(std::make_unique<ServiceDetailsCubit>(*db.services, "s-1", true),
                                            permission, {}, ServiceDetailsActions{});
        window.layout()->addWidget(page);
        window.show();
        return page;
    };
    auto* readOnly = details(rights(false, false));
    EXPECT_FALSE(readOnly->editButton());
    EXPECT_FALSE(readOnly->deleteButton());
    auto* code = readOnly->findChild<QLabel*>("serviceDetailsCode");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), "N/A");
    delete readOnly;
    auto* full = details(rights(true, true));
    EXPECT_TRUE(full->editButton());
    EXPECT_TRUE(full->deleteButton());
}

TEST_F(UnitServicePagesTest, TheServiceEntryChecksItsFieldsAndSaves) {
    bool done = false;
    // No service is passed, so the page starts as a new entry. The second argument runs when the
    // page has finished, and the test uses it to know that the save is done.
    auto* page = new ServiceEntryPage(std::make_unique<ServiceEntryCubit>(*db.services, ServiceFiles{}, std::nullopt,
                                                                          kAuthor, kBusiness, true),
                                      [&] { done = true; });
    window.layout()->addWidget(page);
    window.show();
    screen.click("serviceSave");
    ASSERT_TRUE(screen.waitForText("Service name is required"));
    ASSERT_TRUE(screen.waitForText("Cost is required"));
    // The amount fields take no sign and no letters (their texts are checked by the rules' table).
    screen.typeInto(line("serviceCostField"), "-3x");
    EXPECT_EQ(line("serviceCostField")->text(), "3");
    line("serviceCostField")->clear();
    screen.typeInto(line("serviceNameField"), "Screen repair");
    screen.typeInto(line("serviceCodeField"), "SR-1");
    screen.typeInto(line("serviceCostField"), "200");
    screen.typeInto(line("serviceChargeField"), "550");
    screen.click("serviceSave");
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Needs no WHERE clause because the fixture stores no services, so the saved row is the only
    // one.
    const auto row = db.client->getFirstOrNull("SELECT name, code, cost, charge, attachment FROM services");
    ASSERT_TRUE(row);
    // The order follows the SELECT: cost 200 comes before charge 550. With no file chosen the
    // attachment is stored as an empty text, not as null.
    EXPECT_EQ(*row, (QVariantList{"Screen repair", "SR-1", 200.0, 550.0, ""}));
}

TEST_F(UnitServicePagesTest, ScreenshotsOfTheUnitDetailsAndTheServiceEntryInBothLanguages) {
    db.addConversion(conversion("c-1", "box", "pc", 12));
    db.addUnit(unit("ct", "Carton", "ctn"));
    db.addConversion(conversion("c-2", "box", "ct", 0.5));
    auto* details = detailsPage(rights(true, true), 2);
    for (const auto& [language, suffix] : testing_support::kBothLanguages) {
        uikit::setCurrentLanguage(language);
        EXPECT_EQ(details->header()->titleLabel()->text(),
                  language == uikit::Language::english ? "Unit Conversion" : "ইউনিট রূপান্তর");
        shoot(QStringLiteral("unit_details_") + suffix);
    }
    delete details;
    uikit::setCurrentLanguage(uikit::Language::english);
    Service stored = service("s-1", "Screen repair");
    stored.note = "Glass and touch panel";
    auto* entry = new ServiceEntryPage(std::make_unique<ServiceEntryCubit>(*db.services, ServiceFiles{}, stored,
                                                                           kAuthor, kBusiness, true),
                                       {});
    window.layout()->addWidget(entry);
    window.show();
    for (const auto& [language, suffix] : testing_support::kBothLanguages) {
        uikit::setCurrentLanguage(language);
        shoot(QStringLiteral("service_entry_") + suffix);
    }
    EXPECT_EQ(entry->costField()->text(), "200");
}
