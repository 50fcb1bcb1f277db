// The warranty screens driven through their widgets: a case opened by typing the sold serial, the
// list's rows, filter and guarded delete, the details' step cards and dialogs, the page of a
// deleted case, and the Bangla screens.
#include "stock/ui/warranty_details_page.h"
#include "stock/ui/warranty_dialogs.h"
#include "stock/ui/warranty_entry_page.h"
#include "stock/ui/warranty_list_page.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "warranty_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace stock;
using namespace warranty_test;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

// Drives the pages as a user would, with real cubits and repositories over a temporary database
// seeded with one sold serial. A test puts a page into the shared window, clicks and types through
// the screen driver, then checks widgets, cubit state or table rows. Navigation goes no further
// than the callbacks, which raise a counter or note an id. Loaded and changed rows reach a page
// some event-loop turns later, so tests wait with waitUntil or waitForText before they read or
// press on. The checks inside a test build on each other, so the order of its steps matters.
class WarrantyPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        seedSoldSerial(*database.client);
        testing_support::layOutEnglishWindow(window, {1400, 900});
    }
    // The language is global to the process, and the Bangla test changes it. Resetting it here
    // also covers a test that an ASSERT ended early, so the next one still compares English texts.
    void TearDown() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // Returns the concrete page type so that callers can reach its own accessors. Adding the page
    // to the layout makes the window its parent, so the window deletes it in the end; a test that
    // shows several pages one after another has to delete the earlier ones itself.
    template <typename Page>
    Page* show(Page* page) {
        window.layout()->addWidget(page);
        window.show();
        // Keyboard focus needs an active window, and the tests type and press keys as well as
        // click.
        window.activateWindow();
        EXPECT_TRUE(waitUntil([&] { return window.isVisible(); }));
        return page;
    }
    WarrantyEntryPage* entryPage(bool canWrite = true) {
        return show(new WarrantyEntryPage(
            std::make_unique<WarrantyEntryCubit>(salesSource, repository, kUser, kBusiness, canWrite),
            [this] { ++saved; }));
    }
    // The rights are write first, then delete: {true, false} may add a case but not delete one.
    WarrantyListPage* listPage(WarrantyRights rights) {
        WarrantyListPage::Actions actions;
        actions.openEntry = [this] { ++entries; };
        actions.openDetails = [this](const QString& id) { opened << id; };
        return show(new WarrantyListPage(std::make_unique<WarrantyListCubit>(repository, kBusiness, rights),
                                         std::move(actions)));
    }
    WarrantyDetailsPage* detailsPage(const QString& id) {
        return show(new WarrantyDetailsPage(
            std::make_unique<WarrantyDetailsCubit>(repository, kBusiness, id, kUser, true), [this] { ++backs; }));
    }
    // The ASSERT leaves this helper only, not the calling test, so a null field is reported as a
    // failure while the test goes on.
    void typeInto(QLineEdit* line, const QString& text) {
        ASSERT_TRUE(line);
        screen.click(line);
        screen.type(text);
    }
    // The press lands ten pixels in from the card's top left corner, and the events it queued are
    // handled before the caller goes on.
    void clickCard(QWidget* card) {
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
    }
    // Opens the calendar of the open dialog's date field and accepts the day it shows (today).
    void pickToday() {
        screen.click(screen.find<QLineEdit>("warrantyDialogDate"));
        screen.click(screen.find("calendarOk"));
    }
    // Climbs from the named line edit through its parents to the first OutlinedField and gives
    // that field's error. No such line edit, no such parent and no error all give an empty string,
    // so comparing with a real message fails in each of these cases.
    QString fieldError(const char* objectName) {
        auto* line = screen.find<QLineEdit>(objectName);
        for (QWidget* w = line; w; w = w->parentWidget())
            if (auto* field = qobject_cast<uikit::OutlinedField*>(w)) return field->errorText().value_or(QString());
        return {};
    }
    // A claim is a second write on the inserted row, so the insert has to succeed first. Without
    // the claim the case stays at its first step.
    void addCase(const QString& id, bool claim = false) {
        ASSERT_TRUE(repository.insertWarrantyDetails(newCase(id)).ok());
        if (claim) { ASSERT_TRUE(repository.claimWarrantyDetails(id, 10, 1, kUser).ok()); }
    }

    // Members are destroyed in reverse order, so the window, with its pages and their cubits, goes
    // before the repositories and the database those cubits use. Keep the database first and the
    // window after the repositories.
    testing_support::TempAppDatabase database;
    sales::SaleRepository salesRepository{*database.client};
    sales::SaleWarrantySource salesSource{salesRepository};
    WarrantyRepository repository{*database.client};
    QWidget window;
    ScreenDriver screen{[this] { return &window; }, "warranty_pages"};
    int saved = 0;
    int entries = 0;
    int backs = 0;
    QStringList opened;
};

TEST_F(WarrantyPagesTest, TypingTheSoldSerialChoosesSaleProductAndSerialAndSaveOpensTheCase) {
    WarrantyEntryPage* page = entryPage();
    WarrantyEntryForm* form = page->form();
    // The sales are loaded after the page is built; text typed earlier would have no sale to
    // match.
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().sales.size() == 1; }));
    EXPECT_FALSE(form->productField()->isVisible()) << "no sale chosen yet";
    // The stored serial is SN-ABC, so the lower-case text also shows that letter case is ignored.
    // The match replaces the typed serial with the sale's invoice number, INV-1, and fills product
    // and serial without a further choice.
    typeInto(form->saleField()->lineEdit(), "sn-abc");
    ASSERT_TRUE(waitUntil([&] { return form->saleField()->lineEdit()->text() == "INV-1"; }));
    EXPECT_EQ(form->productField()->lineEdit()->text(), "Phone X");
    EXPECT_EQ(form->serialField()->lineEdit()->text(), "SN-ABC");
    EXPECT_FALSE(form->saleField()->isListShown()) << "an exact serial shows no suggestions";
    ASSERT_TRUE(form->summary()->isVisible());
    EXPECT_TRUE(form->summary()->value(0)->text().contains("SN-ABC"));
    EXPECT_TRUE(form->summary()->value(1)->text().contains("365 Days"));
    screen.shot("entry_en");

    // The instant replacement's serial is required while the switch is on.
    screen.click(form->instant()->switchRow()->toggle());
    ASSERT_TRUE(waitUntil([&] { return form->instant()->serialField()->isVisible(); }));
    // The first save runs with the replacement's serial still empty: the error appears at the
    // field and the table stays empty. The second, after NEW-9 is typed, writes the row and runs
    // the saved callback once.
    screen.click(form->saveButton());
    EXPECT_EQ(fieldError("instantReplacementSerial"), "Delivered Product Serial No date is required!");
    EXPECT_EQ(database.count("product_warranty_details"), 0);
    typeInto(form->instant()->serialField()->lineEdit(), "NEW-9");
    screen.click(form->saveButton());
    ASSERT_TRUE(waitUntil([&] { return saved == 1; }));
    // The query needs no WHERE, because the refused save wrote nothing and this case is the only
    // row.
    const auto row = database.client->getFirstOrNull(
        "SELECT is_delivery, delivery_product_serial_no, warranty_voucher_no FROM product_warranty_details");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).toInt(), 1);
    EXPECT_EQ(row->at(1).toString(), "NEW-9");
    EXPECT_EQ(row->at(2).toString(), "w-1");
}

// Gives the seeded sale a second line with its own product, serial and warranty, so that changing
// the product leaves a serial behind that belongs to the other line.
TEST_F(WarrantyPagesTest, AnotherProductOfTheSaleClearsTheChosenSerial) {
    testing_support::seedRows(*database.client, product("p-2", "Charger", 30),
                              line("sd-2", "sale-1", QString("p-2"), std::nullopt, 2),
                              warrantyRow("w-2", "p-2", "INV-1", "CH-1", 400 * kDay),
                              soldSerial("ss-2", "sale-1", "p-2", "CH-1"));
    WarrantyEntryPage* page = entryPage();
    WarrantyEntryForm* form = page->form();
    // One sale with a single line would already satisfy the first condition, so the wait also asks
    // for both lines.
    ASSERT_TRUE(waitUntil([&] {
        return page->cubit()->state().sales.size() == 1 && page->cubit()->state().sales.front().lines->size() == 2;
    }));
    typeInto(form->saleField()->lineEdit(), "SN-ABC");
    ASSERT_TRUE(waitUntil([&] { return form->serialField()->lineEdit()->text() == "SN-ABC"; }));

    typeInto(form->productField()->lineEdit(), "Charger");
    ASSERT_TRUE(waitUntil([&] { return form->productField()->isListShown(); }));
    // Down moves the focus from the text to the suggestion list, and Return then takes the
    // highlighted row. The wait between them matters, since a Return sent too early would still go
    // to the line edit.
    screen.press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return form->productField()->listView()->hasFocus(); }));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return form->productField()->lineEdit()->text() == "Charger"; }));
    EXPECT_EQ(page->cubit()->state().selectedLine.id, "sd-2");
    EXPECT_EQ(form->serialField()->lineEdit()->text(), "") << "F13: the other line's serial is dropped";
    // The summary needs a chosen warranty. With the serial dropped it hides, and the save below is
    // refused although sale and product are both set.
    EXPECT_FALSE(form->summary()->isVisible());
    screen.click(form->saveButton());
    EXPECT_EQ(fieldError("warrantySerialField"), "Select Product is required");
    EXPECT_EQ(database.count("product_warranty_details"), 0);
    EXPECT_EQ(saved, 0);
}

// Two cases at different steps make the filter visible in the row count, and the rights allow
// writing but not deleting.
TEST_F(WarrantyPagesTest, TheListFiltersByStepAndADeleteWithoutTheRightShowsTheWarning) {
    addCase("c-requested");
    addCase("c-claimed", true);
    WarrantyListPage* page = listPage({true, false});
    uikit::FlexTable* table = page->table();
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 2; }));
    EXPECT_EQ(table->model()->cellAt(0, 1).text, "Phone X");
    EXPECT_EQ(table->model()->cellAt(0, 2).text, "Karim");
    screen.shot("list_en");

    page->header()->choiceFilter()->choose(2);  // Claimed
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 1; }));
    EXPECT_EQ(table->model()->cellAt(0, 3).text, "Claimed");
    EXPECT_EQ(table->model()->cellAt(0, 3).badge, uikit::ConditionTextType::caution);

    // The action is reached through a rectangle inside the table's viewport, not through a button
    // widget, so the mouse event goes to the viewport at the centre of that rectangle. Row 0 is
    // counted after filtering.
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(0, "Delete").center());
    ASSERT_TRUE(screen.waitForText("You don't have delete access!"));
    EXPECT_FALSE(screen.visible<QWidget>("deleteOverlay")) << "no question without the right";
    EXPECT_EQ(database.count("product_warranty_details"), 2);

    // Row 0 of the filtered table must lead to the claimed case, which shows that a row action
    // uses the rows on screen and not the unfiltered list.
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(0, "View").center());
    EXPECT_EQ(opened, QStringList{"c-claimed"});
    screen.click(page->header()->addButton());
    EXPECT_EQ(entries, 1);
}

TEST_F(WarrantyPagesTest, WithTheDeleteRightTheCaseGoesAfterTheQuestion) {
    addCase("c-1");
    WarrantyListPage* page = listPage({false, true});
    // Without the write right the add button may be absent or merely hidden; the check accepts
    // both.
    EXPECT_FALSE(page->header()->addButton() && page->header()->addButton()->isVisible()) << "no write right";
    uikit::FlexTable* table = page->table();
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 1; }));
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(0, "Delete").center());
    // Pressing Delete only opens the question; the row goes once deleteYes is pressed. The
    // database and the table are waited for separately, because the page follows after the new
    // list has arrived.
    screen.click(screen.find("deleteYes"));
    ASSERT_TRUE(waitUntil([&] { return database.count("product_warranty_details") == 0; }));
    ASSERT_TRUE(waitUntil([&] { return !table->isVisible(); })) << "the empty view replaces the table";
}

// Walks one case through claim, receive and delivery in that order, because a step's card opens
// only after the step before it is stored. At each dialog a save with missing or wrong input comes
// first, to show that it is refused.
TEST_F(WarrantyPagesTest, TheStepCardsOpenTheirDialogsAndTheDialogsCheckDatesAndSerials) {
    addCase("c-1");
    WarrantyDetailsPage* page = detailsPage("c-1");
    ASSERT_TRUE(screen.waitForText("Karim"));
    EXPECT_TRUE(page->claimCard()->isTappable());
    EXPECT_FALSE(page->receiveCard()->isTappable());
    EXPECT_FALSE(page->deliveryCard()->isTappable());
    screen.shot("details_en");

    clickCard(page->claimCard());
    ASSERT_TRUE(screen.waitForText("Add Warranty Claim"));
    screen.click(screen.find("warrantyDialogSave"));
    EXPECT_EQ(fieldError("warrantyDialogDate"), "Claim date is required!");
    pickToday();
    screen.click(screen.find("warrantyDialogSave"));
    // The dialogs share the object names of their date, serial and save widgets, so the claim
    // dialog must be gone before those names are looked up for the next one.
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("warrantyClaimDialog"); }));
    ASSERT_TRUE(screen.waitForText("Add claimed successfully"));
    // The tick and the tappable cards come from the stored case, so they change after the write
    // has been read back, not when save is pressed.
    ASSERT_TRUE(waitUntil([&] { return page->claimCard()->tick()->isChecked(); }));
    EXPECT_FALSE(page->claimCard()->isTappable());
    EXPECT_TRUE(page->receiveCard()->isTappable());
    EXPECT_TRUE(screen.waitForText("Rafi Traders")) << "the supplier under the claim";

    clickCard(page->receiveCard());
    ASSERT_TRUE(screen.waitForText("Add Warranty Receive"));
    pickToday();
    // The date is already picked here, so the missing serial is what stops this save.
    screen.click(screen.find("warrantyDialogSave"));
    EXPECT_EQ(fieldError("warrantyDialogSerial"), "Replaced Serial No date is required!");
    typeInto(screen.find<QLineEdit>("warrantyDialogSerial"), "NEW-1");
    screen.click(screen.find("warrantyDialogSave"));
    ASSERT_TRUE(waitUntil([&] { return page->deliveryCard()->isTappable(); }));

    clickCard(page->deliveryCard());
    ASSERT_TRUE(screen.waitForText("Add Warranty Delivery"));
    pickToday();
    // The delivered serial must equal the received one letter for letter: new-1 is refused against
    // NEW-1, unlike the sale search, which ignores case.
    typeInto(screen.find<QLineEdit>("warrantyDialogSerial"), "new-1");
    screen.click(screen.find("warrantyDialogSave"));
    EXPECT_EQ(fieldError("warrantyDialogSerial"), "Delivered Serial No is not matched to Received Serial No");
    EXPECT_TRUE(screen.visible<QWidget>("warrantyDeliveryDialog")) << "a refused check keeps the dialog";
    screen.click(screen.find<QLineEdit>("warrantyDialogSerial"));
    // Selecting everything first makes the new text replace the refused serial; otherwise it could
    // be added to it.
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type("NEW-1");
    screen.click(screen.find("warrantyDialogSave"));
    ASSERT_TRUE(waitUntil([&] { return page->deliveryCard()->tick()->isChecked(); }));
    EXPECT_EQ(page->cubit()->state().detail.deliveryProductSerialNo, std::optional<QString>("NEW-1"));
    ASSERT_TRUE(screen.waitForText("Delivered"));

    // The receive card stays open for a correction, which the dialog offers as an update.
    clickCard(page->receiveCard());
    ASSERT_TRUE(screen.waitForText("Update Warranty Receive"));
    // The update starts from the stored serial, so a correction does not begin with an empty
    // field.
    EXPECT_EQ(screen.find<QLineEdit>("warrantyDialogSerial")->text(), "NEW-1");
    screen.click(screen.find("warrantyDialogClose"));
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("warrantyReceiveDialog"); }));
}

TEST_F(WarrantyPagesTest, ADeletedCaseShowsNotFoundWithAWayBack) {
    addCase("c-1");
    WarrantyDetailsPage* page = detailsPage("c-1");
    ASSERT_TRUE(screen.waitForText("Karim"));
    // The delete goes straight to the repository, past the page, as if it came from elsewhere. The
    // page has to notice it by following the stored case.
    ASSERT_TRUE(repository.deleteWarrantyDetails("c-1").ok());
    ASSERT_TRUE(screen.waitForText("Warranty not found!"));
    screen.click(screen.find("warrantyNotFoundBack"));
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(page->cubit()->state().notFound);
}

TEST_F(WarrantyPagesTest, TheBanglaScreensShowNoEnglishLeftovers) {
    addCase("c-1", true);
    // Set before any page is built, so the pages create their texts in Bangla from the start.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    // These Latin-letter words come from the seeded data or are fixed marks, not from the
    // interface, so the search for leftovers lets them pass.
    const QStringList data{"Phone", "Karim", "Rafi", "Traders", "SN", "ABC", "INV", "N/A", "NA"};

    WarrantyListPage* list = listPage({true, true});
    ASSERT_TRUE(waitUntil([&] { return list->table()->model()->rowCount() == 1; }));
    EXPECT_EQ(list->table()->model()->cellAt(0, 3).text, "দাবি করেছি");
    EXPECT_EQ(testing_support::englishLeftovers(&window, data), QStringList{});
    screen.shot("list_bn");
    // The search covers the whole window, so the old page has to go before the next is shown, or
    // its texts would be scanned and photographed again.
    delete list;

    WarrantyDetailsPage* details = detailsPage("c-1");
    ASSERT_TRUE(screen.waitForText("Karim"));
    EXPECT_EQ(testing_support::englishLeftovers(&window, data), QStringList{});
    screen.shot("details_bn");
    delete details;

    WarrantyEntryPage* entry = entryPage();
    ASSERT_TRUE(waitUntil([&] { return entry->cubit()->state().sales.size() == 1; }));
    typeInto(entry->form()->saleField()->lineEdit(), "SN-ABC");
    ASSERT_TRUE(waitUntil([&] { return entry->form()->summary()->isVisible(); }));
    EXPECT_EQ(testing_support::englishLeftovers(&window, data), QStringList{});
    screen.shot("entry_bn");
}

}  // namespace
