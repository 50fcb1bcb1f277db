// The Variations tab typed into: attributes chosen and created, values ticked and created in the
// catalogue's dialogs, variant cards edited, refused for their barcodes and saved; both languages.
#include "catalogue/ui/attribute_entry_dialogs.h"
#include "products/ui/product_entry_page.h"

#include "product_entry_fixture.h"
#include "testing/attribute_rows.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"
#include "testing/test_window.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace products;
using namespace entry_test;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

// Works the Variations tab of a product entry form in a test window through clicks and keys, then
// compares the cards with the form's cubit and the database. The fixture stores one attribute with
// two values and gives the form hooks that open the catalogue's dialogs, so whatever a dialog
// saves comes back to the tab through a callback. Input reaches the cubit and the cards follow its
// state, so the tests wait for an expected condition before the next step instead of reading at
// once. Closing open dialogs and restoring English in the destructor keeps one test from affecting
// the next.
class ProductVariationsPage : public ::testing::Test {
protected:
    ProductVariationsPage() {
        // Only Colour exists beforehand; the Size attribute is made through the dialog by the test
        // that needs it.
        testing_support::downloadAttribute(db.database, kBusiness, kUser, "a-colour", "Colour", 1);
        for (const auto& [id, text] : {std::pair{"v-red", "Red"}, std::pair{"v-blue", "Blue"}})
            testing_support::downloadAttributeValue(db.database, kBusiness, kUser, id, "a-colour", text);
        // The width matters: at 1400 the two date fields of a card stand side by side, and a later
        // test narrows the window to see them stack.
        testing_support::layOutEnglishWindow(window, {1400, 900});
        ProductEntryHooks hooks;
        // The form supplies the widget to open over and a callback for the saved attribute; the
        // hook adds the store and the user and business ids.
        hooks.variations.addAttribute = [this](QWidget* over, std::function<void(const Attribute&)> onSaved) {
            catalogue::showAttributeEntryDialog(*db.attributes, {kUser, kBusiness}, std::move(onSaved), over);
        };
        // The attribute's id is passed on so that the new value is created under the row whose
        // button was clicked.
        hooks.variations.addAttributeValue = [this](QWidget* over, const QString& id,
                                                    std::function<void(const AttributeValue&)> onSaved) {
            catalogue::showAttributeValueEntryDialog(*db.attributeValues, id, {kUser, kBusiness}, std::move(onSaved),
                                                     over);
        };
        // The window is the form's parent and deletes it, so the fixture keeps a plain pointer and
        // never deletes it itself.
        form = new ProductEntryForm(db.entry(files), false, hooks, &window);
        window.layout()->addWidget(form);
        window.show();
    }
    ~ProductVariationsPage() override {
        // A failed ASSERT leaves a test early, possibly with a dialog still open; the destructor
        // runs even then.
        for (auto* o : uikit::ModalOverlay::openOverlays(&window)) o->closeOverlay();
        // The language is a setting shared by the whole process, so the Bangla test would
        // otherwise pass it on to tests that look for English texts.
        uikit::setCurrentLanguage(uikit::Language::english);
    }
    // Returns null while no visible chip has the text, which lets the tests use it as a wait
    // condition. They look a chip up afresh after a click instead of keeping the pointer.
    QPushButton* chip(const QString& text) {
        for (auto* b : window.findChildren<QPushButton*>("attributeValueChip"))
            if (b->text() == text && b->isVisible()) return b;
        return nullptr;
    }
    // Titles come in card order, so comparing the list checks the order of the variants as well as
    // their names.
    QStringList cardTitles() {
        QStringList titles;
        for (ProductVariantCard* card : form->variationsTab()->cards())
            titles << card->findChild<QLabel*>("variantTitle")->text();
        return titles;
    }
    void shoot(const QString& name) { testing_support::saveWindowShot(window, "products", name); }

    EntryDatabase db;
    FakeFiles files;
    // Members are destroyed in reverse order: the window, and the form inside it, goes before the
    // files and the database that the form works on.
    QWidget window;
    ScreenDriver screen{[this] { return &window; }, "products"};
    ProductEntryForm* form = nullptr;
};

TEST_F(ProductVariationsPage, ChooseAndCreateAttributesTickValuesEditCardsAndSave) {
    ASSERT_TRUE(screen.waitForText("Product Barcode: "));
    // Card titles begin with the product name, so it is typed before any variant exists.
    screen.typeInto(screen.find<uikit::LabeledTextField>("productNameField")->lineEdit(), "Shirt");
    form->showTab(2);
    ASSERT_TRUE(screen.waitForText("Product Attributes"));

    // An existing attribute, picked by typing.
    uikit::SearchableDropdown* picker = form->variationsTab()->attributePicker();
    screen.typeInto(picker->lineEdit(), "Col");
    // Down and Return act on the open list, so the keys must wait until it is shown and has a
    // match.
    ASSERT_TRUE(waitUntil([&] { return picker->isListShown() && !picker->matches().empty(); }));
    screen.press(Qt::Key_Down);
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return chip("Red") && chip("Blue"); }));
    screen.click(chip("Red"));
    ASSERT_TRUE(waitUntil([&] { return chip("Blue"); }));
    screen.click(chip("Blue"));
    ASSERT_TRUE(waitUntil([&] { return cardTitles() == QStringList{"Shirt - Red", "Shirt - Blue"}; }))
        << cardTitles().join(", ").toStdString();
    EXPECT_TRUE(screen.waitForText("2 variants"));

    // A new attribute and a new value, each from its dialog.
    screen.click("attributeAdd");
    auto* name = screen.find<uikit::LabeledTextField>("catalogueNameField");
    ASSERT_TRUE(name);
    screen.typeInto(name->lineEdit(), "Size");
    screen.click("catalogueEntrySave");
    // Saving the new attribute also chooses it, so a second row of values appears without a visit
    // to the picker.
    ASSERT_TRUE(waitUntil([&] { return window.findChildren<QFrame*>("attributeValueRow").size() == 2; }));
    // The dialog has to be gone before the button on the tab beneath it can be clicked.
    ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    QToolButton* addValue = nullptr;
    // The new attribute's id is not known to the test, so its row is found as the one that is not
    // Colour.
    for (auto* row : window.findChildren<QFrame*>("attributeValueRow"))
        if (row->property("attributeId").toString() != "a-colour") addValue = row->findChild<QToolButton*>("attributeValueAdd");
    ASSERT_TRUE(addValue);
    screen.click(addValue);
    name = screen.find<uikit::LabeledTextField>("catalogueNameField");
    ASSERT_TRUE(name);
    screen.typeInto(name->lineEdit(), "XL");
    screen.press(Qt::Key_Return);
    // The created value is ticked as well, with no click on its chip. Two colours by one size
    // still make two cards, now with XL in their titles.
    ASSERT_TRUE(waitUntil([&] { return cardTitles() == QStringList{"Shirt - Red / XL", "Shirt - Blue / XL"}; }))
        << cardTitles().join(", ").toStdString();
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM attribute_values WHERE value = 'XL'"), 1);
    shoot("variations_en");

    // Two cards with one barcode: the save is refused and both cards say why.
    QList<ProductVariantCard*> cards = form->variationsTab()->cards();
    ASSERT_EQ(cards.size(), 2);
    const QString second = cards[1]->field("barcode")->text();
    QLineEdit* firstBarcode = cards[0]->field("barcode")->lineEdit();
    screen.click(firstBarcode);
    // Selecting the whole text first makes the typing replace the generated barcode instead of
    // adding to it.
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(second);
    screen.typeInto(cards[0]->field("salePrice")->lineEdit(), "450");
    // The price is the last thing typed, so once it is in the state the barcode typed before it
    // can be expected there too, and the save sees both.
    ASSERT_TRUE(waitUntil([&] { return form->cubit().state().variants[0].variant.salePrice == 450.0; }));
    form->cubit().saveProductEntry(false);
    ASSERT_TRUE(waitUntil([&] {
        return cards[0]->field("barcode")->errorText() == QString("Barcode is used by another variant");
    }));
    EXPECT_EQ(cards[1]->field("barcode")->errorText(), QString("Barcode is used by another variant"));
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM product_variant"), 0);

    screen.click(firstBarcode);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type("VAR-RED-XL");
    // Typing a different barcode clears the message on its own, without a second save.
    ASSERT_TRUE(waitUntil([&] { return !cards[0]->field("barcode")->errorText(); }));
    // The default switch of the second card makes it the only default.
    screen.click(cards[1]->findChild<uikit::LabeledSwitchRow*>("variantDefaultSwitch")->toggle());
    ASSERT_TRUE(waitUntil([&] { return form->cubit().state().variants[1].variant.isDefault; }));
    EXPECT_FALSE(form->cubit().state().variants[0].variant.isDefault);
}

TEST_F(ProductVariationsPage, VariantDatesComeFromTheCalendarAndAChosenBatchFillsOnlyTheMissingDate) {
    ASSERT_TRUE(screen.waitForText("Product Barcode: "));
    const QDate lotMfg(2026, 1, 5), lotExp(2027, 3, 9);
    // The variant's dates are held as milliseconds at local midnight, so the expected values are
    // computed the same way.
    const auto millis = [](QDate d) { return QDateTime(d, QTime(0, 0)).toMSecsSinceEpoch(); };
    ProductEntryCubit& cubit = form->cubit();
    // The calls flip a switch rather than set it, so the current state is checked first; the same
    // goes for batch-wise below.
    if (!cubit.state().isManageStock) cubit.toggleManageStock();
    // LOT-A has both dates, so a card that already has one of them shows which are copied and
    // which are kept. LOT-B makes a second match for the typed "LOT".
    cubit.setOpeningBatches({{.id = "ob-1", .batchNo = QString("LOT-A"), .mfgDate = millis(lotMfg),
                              .expDate = millis(lotExp), .quantity = 4.0},
                             {.id = "ob-2", .batchNo = QString("LOT-B"), .quantity = 2.0}});
    if (!cubit.state().isBatchWise) cubit.toggleBatchWise();
    cubit.chooseAttribute("a-colour");
    form->showTab(2);
    ASSERT_TRUE(waitUntil([&] { return chip("Red") && chip("Blue"); }));
    screen.click(chip("Red"));
    ASSERT_TRUE(waitUntil([&] { return chip("Blue"); }));
    screen.click(chip("Blue"));
    ASSERT_TRUE(waitUntil([&] { return form->variationsTab()->cards().size() == 2; }));
    // The cards follow the order in which the values were ticked, Red and then Blue.
    ProductVariantCard* red = form->variationsTab()->cards()[0];
    ProductVariantCard* blue = form->variationsTab()->cards()[1];
    ASSERT_TRUE(waitUntil([&] { return red->batchPicker()->isVisible(); }));
    EXPECT_TRUE(screen.shownText("Batch / Serial Details"));
    // Wide enough: the two dates side by side.
    EXPECT_EQ(red->dateField(true)->y(), red->dateField(false)->y());

    // The manufacturing date picked a day before today in the calendar, by keyboard.
    screen.click(red->dateField(true)->lineEdit());
    auto* calendar = screen.find<QCalendarWidget>("dateCalendar");
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate()) << "no date yet: the calendar opens on today";
    // The day grid is a table view inside the calendar widget; it needs the focus for the arrow
    // key to move the selected day.
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_TRUE(days);
    days->setFocus();
    screen.press(Qt::Key_Left);
    const QDate yesterday = QDate::currentDate().addDays(-1);
    ASSERT_TRUE(waitUntil([&] { return calendar->selectedDate() == yesterday; }));
    screen.click("calendarOk");
    // The expected text comes from the same formatter and locale as the application uses, so the
    // test does not fix a date format.
    const QString yesterdayText = uikit::formatDateByType(uikit::currentLocale(), QDateTime(yesterday, QTime(0, 0)));
    ASSERT_TRUE(waitUntil([&] { return red->dateField(true)->text() == yesterdayText; }))
        << red->dateField(true)->text().toStdString();
    EXPECT_EQ(cubit.state().variants[0].variant.mfgDate, millis(yesterday));
    // The expiry must still be empty here, because it is the missing date that the batch is to
    // fill.
    EXPECT_FALSE(cubit.state().variants[0].variant.expDate.has_value());

    // Choosing LOT-A keeps the picked manufacturing date and takes only the lot's expiry.
    screen.typeInto(red->batchPicker()->lineEdit(), "LOT");
    // "LOT" matches both opening batches; Down and Return then take the first, LOT-A.
    ASSERT_TRUE(waitUntil([&] { return red->batchPicker()->isListShown() && red->batchPicker()->matches().size() == 2; }));
    screen.press(Qt::Key_Down);
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().variants[0].variant.batchNo == QString("LOT-A"); }))
        << cubit.state().variants[0].variant.batchNo.value_or("none").toStdString();
    // Yesterday stays, not the lot's 5 January 2026, while the empty expiry takes the lot's 9
    // March 2027.
    EXPECT_EQ(cubit.state().variants[0].variant.mfgDate, millis(yesterday));
    EXPECT_EQ(cubit.state().variants[0].variant.expDate, millis(lotExp));
    EXPECT_EQ(red->dateField(true)->text(), yesterdayText);
    EXPECT_EQ(red->dateField(false)->text(),
              uikit::formatDateByType(uikit::currentLocale(), QDateTime(lotExp, QTime(0, 0))));
    screen.shot("variant_card_dates_batch_en");

    // A batch number typed but not chosen is taken as typed; the other card is untouched.
    screen.typeInto(blue->batchPicker()->lineEdit(), "NEW-9");
    // NEW-9 is not among the opening batches, so there are no dates to copy and the manufacturing
    // date stays empty.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().variants[1].variant.batchNo == QString("NEW-9"); }));
    EXPECT_FALSE(cubit.state().variants[1].variant.mfgDate.has_value());
    EXPECT_EQ(cubit.state().variants[0].variant.batchNo, QString("LOT-A"));

    // Narrow: the dates stack; not batch-wise and not serialised: no batch section.
    window.resize(700, 900);
    // The new width takes effect through a later layout pass, so the positions are awaited;
    // stacked, the manufacturing date is the upper one.
    ASSERT_TRUE(waitUntil([&] { return red->dateField(true)->y() < red->dateField(false)->y(); }));
    // Serials were never switched on, so turning batch-wise off removes the last reason to show
    // the section.
    cubit.toggleBatchWise();
    ASSERT_TRUE(waitUntil([&] { return !red->batchPicker()->isVisible(); }));
    EXPECT_FALSE(screen.shownText("Batch / Serial Details"));
}

TEST_F(ProductVariationsPage, BanglaTabShowsNoEnglishLeftovers) {
    ASSERT_TRUE(screen.waitForText("Product Barcode: "));
    form->cubit().chooseAttribute("a-colour");
    form->showTab(2);
    ASSERT_TRUE(waitUntil([&] { return chip("Red"); }));
    screen.click(chip("Red"));
    ASSERT_TRUE(waitUntil([&] { return form->variationsTab()->cards().size() == 1; }));
    // The card already exists when the language changes, so this checks that texts on screen are
    // translated again, not just those of newly built widgets.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    // Lets the event loop run, so that updates queued by the language change are done before the
    // texts are read.
    QTest::qWait(50);
    QWidget* tab = form->variationsTab();
    const QStringList leftovers =
        testing_support::englishLeftovers(tab, {"Colour", "Red", "Blue", "Variant"});
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(" | ").toStdString();
    shoot("variations_bn");
}

}  // namespace
