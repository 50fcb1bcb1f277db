// The variant editor's quick-add dialogs, typed into through the event loop.
#include "catalogue/ui/attribute_entry_dialogs.h"

#include "testing/app_database.h"
#include "testing/attribute_rows.h"
#include "testing/event_loop.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "testing/test_window.h"
#include "testing/shop_database_test.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace catalogue;
using testing_support::waitUntil;

namespace {

// Opens the two quick-add dialogs over a real window and a local database, then drives them with
// simulated clicks and keys. Two attributes are stored before the window shows, one active and one
// inactive, so the duplicate check has something to refuse and something to let through. Results
// come back through callbacks and the stored rows change asynchronously, so the tests wait on
// conditions before they check.
class AttributeDialogsTest : public testing_support::ShopDatabaseTest {
protected:
    AttributeDialogsTest() {
        testing_support::layOutEnglishRow(window, {1200, 700});
        testing_support::downloadAttribute(database, kBusiness, kUser, "a-size", "Size", 1);
        testing_support::downloadAttribute(database, kBusiness, kUser, "a-old", "Colour", 2, false);
        window.show();
    }
    QStringList toasts() { return testing_support::toastMessages(&window); }
    bool noOverlay() { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }

    // Both repositories borrow the client of the base fixture's database, which is already built
    // when these members are initialised.
    AttributeRepository attributes{*database.client};
    AttributeValueRepository values{*database.client};
    // Declared last so that it is destroyed first: dialogs still open over the window go before
    // the repositories declared above it.
    QWidget window;
};

TEST_F(AttributeDialogsTest, TheAttributeDialogRefusesAnActiveNameAndReturnsTheSavedOne) {
    std::optional<Attribute> result;
    showAttributeEntryDialog(attributes, {kUser, kBusiness}, [&](const Attribute& a) { result = a; }, &window);
    testing_support::ScreenDriver screen([this] { return &window; }, "products");
    auto* field = screen.find<uikit::LabeledTextField>("catalogueNameField");
    ASSERT_TRUE(field);
    ASSERT_TRUE(screen.waitForText("Add New Attribute"));
    auto* dialog = window.findChild<AttributeEntryDialog*>();
    // The duplicate check needs the stored names, which arrive after the dialog is shown. One
    // entry is expected, Size, because the inactive Colour is left out; typing before it arrives
    // could let a duplicate through.
    ASSERT_TRUE(waitUntil([&] { return dialog->cubit().state().attributes.size() == 1; }));

    screen.click("catalogueEntrySave");
    EXPECT_EQ(field->errorText(), QString("Attribute name is required"));
    // The typed text is trimmed and compared without case, so " SIZE " clashes with the stored
    // "Size", while the message repeats the typed form "SIZE".
    screen.typeInto(field->lineEdit(), " SIZE ");
    EXPECT_EQ(field->errorText(), QString("SIZE already exists!"));
    screen.click("catalogueEntrySave");
    // Gives the event loop a moment in which a wrongly accepted save would close the dialog or add
    // a row; the count stays at the two downloaded rows.
    QTest::qWait(20);
    EXPECT_FALSE(noOverlay());
    EXPECT_EQ(database.count("attributes"), 2);

    // An inactive attribute's name is free.
    field->setText(QString());
    screen.typeInto(field->lineEdit(), " Colour");
    EXPECT_EQ(field->errorText(), std::nullopt);
    screen.click("catalogueEntrySave");
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->name, "Colour");
    EXPECT_TRUE(waitUntil([&] { return noOverlay(); }));
    EXPECT_TRUE(waitUntil([&] { return toasts().contains("Attribute added successfully"); }));
    // The inactive Colour row is kept and a second Colour is added beside it: two downloaded rows
    // plus one.
    EXPECT_EQ(database.count("attributes"), 3);
}

TEST_F(AttributeDialogsTest, TheValueDialogSavesUnderItsAttributeAndClosingReturnsNothing) {
    bool called = false;
    showAttributeValueEntryDialog(values, "a-size", {kUser, kBusiness}, [&](const AttributeValue&) { called = true; },
                                  &window);
    testing_support::ScreenDriver screen([this] { return &window; }, "products");
    ASSERT_TRUE(screen.waitForText("Add New Value"));
    screen.click("catalogueEntryClose");
    // The first dialog must be gone before the second opens, so that the later search for the name
    // field finds the new dialog's field.
    EXPECT_TRUE(waitUntil([&] { return noOverlay(); }));
    EXPECT_FALSE(called);

    std::optional<AttributeValue> saved;
    showAttributeValueEntryDialog(values, "a-size", {kUser, kBusiness}, [&](const AttributeValue& v) { saved = v; },
                                  &window);
    auto* field = screen.find<uikit::LabeledTextField>("catalogueNameField");
    ASSERT_TRUE(field);
    screen.typeInto(field->lineEdit(), "M");
    // Return in the field saves, with no click on the save button.
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
    // The attribute comes from the id passed when the dialog was opened, not from anything typed.
    EXPECT_EQ(saved->attributeId, "a-size");
    EXPECT_EQ(saved->value, "M");
    EXPECT_EQ(database.count("attribute_values"), 1);
}

}  // namespace
