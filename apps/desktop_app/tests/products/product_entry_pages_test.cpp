// The product entry page as a person uses it: typed into the real widgets over a real database,
// with the catalogue's own quick-add dialogs; batches with their serials entered in the batch
// dialog and the serial sheet; the save, the page starting over, the edit of a batch closing the
// page; an unknown product with a way back; and both tabs and the batch dialog in Bangla.
#include "catalogue/ui/catalogue_entry_dialogs.h"
#include "catalogue/ui/unit_pages.h"
#include "products/ui/batch_entry_dialog.h"
#include "products/ui/product_entry_page.h"
#include "products/ui/serial_number_sheet.h"

#include "product_entry_fixture.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace products;
using namespace entry_test;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

// Shows the real page in a window and works it through clicks and keys. Tests look at three
// places: the widgets for what the user sees, the cubit for the state behind them, and the
// database for what was saved. Many answers arrive through the event loop, so most steps wait for
// a condition before the next one relies on it.
class ProductEntryPagesTest : public ::testing::Test {
protected:
    ProductEntryPagesTest() {
        testing_support::layOutEnglishWindow(window, {1400, 900});
        window.show();
    }
    ~ProductEntryPagesTest() override {
        // Open dialogs are closed while the page they belong to still exists, which matters when a
        // test stops at a failed assertion with a dialog open.
        for (auto* o : uikit::ModalOverlay::openOverlays(&window)) o->closeOverlay();
        // A child deleted by hand leaves its parent's list, so the window does not delete it a
        // second time. The cubit goes with the page, while the database and files it uses are
        // still there.
        delete page;
        uikit::setCurrentLanguage(uikit::Language::english);
    }

    // Connects the page's "+" buttons to the catalogue's dialogs. What is added there is written
    // to the same database the entry reads, and that is how it comes back into the pickers.
    ProductEntryHooks hooks() {
        ProductEntryHooks h;
        // Captured by value below, since the hook is called long after this function has returned.
        const catalogue::CatalogueAuthor author{kUser, kBusiness, true};
        h.addCategory = [this, author](QWidget* over, const QStringList& names) {
            catalogue::showCategoryEntryDialog(*db.categories, author, names, std::nullopt, std::nullopt, over);
        };
        h.addUnit = [this](QWidget* over) {
            catalogue::showUnitEntryDialog(*db.units, {kUser, kBusiness, true}, std::nullopt, over);
        };
        return h;
    }

    // Shows the page for a new product, or for a stored one when an id is given. It can be called
    // again within a test: the earlier page is deleted first, and on the first call the pointer is
    // null, which delete accepts.
    void open(std::optional<QString> productId = {}) {
        delete page;
        ProductEntryPage::Setup setup;
        setup.productId = productId;
        setup.close = [this](const QString& id) { closedWith = id; };
        setup.back = [this] { ++backs; };
        // The page gets a function that makes cubits instead of a finished one, so it can make one
        // itself when it needs it.
        page = new ProductEntryPage(
            [this](const std::optional<QString>& id) {
                return std::make_unique<ProductEntryCubit>(db.repositories(), files.files(),
                                                           ProductEntrySession{kUser, kBusiness, true}, id);
            },
            setup, hooks(), &window);
        window.layout()->addWidget(page);
        page->show();
    }
    // Looked up at each use and not kept, because open() replaces the page and its cubit; a
    // reference held across that call would dangle.
    ProductEntryCubit& cubit() { return page->form()->cubit(); }
    // The Details tab, once the Basic tab's pickers show their chosen items.
    bool toDetails() {
        ProductBasicTab* basic = page->form()->basicTab();
        // The result of this wait is not used: if a picker stays empty, the tab does not change
        // and the wait at the end returns false.
        waitUntil([&] {
            return !basic->categoryPicker()->dropdown()->lineEdit()->text().isEmpty() &&
                   !basic->unitPicker()->dropdown()->lineEdit()->text().isEmpty();
        });
        // Asks for the tab, which may change later or not at all. The Basic tab has to be valid
        // first, and the name has to be checked against the database.
        page->form()->showTab(1);
        // Once the database has answered about the typed name.
        return waitUntil([&] { return page->form()->tabs()->currentIndex() == 1; });
    }
    // Switches a card of the Details tab on or off by clicking its switch. It is a toggle, so a
    // second call undoes the first.
    void flip(const QString& card) {
        auto* section = screen.find<uikit::SectionCard>(card);
        // A fatal assertion in a helper leaves the helper and not the test; this is why callers of
        // longer helpers ask HasFatalFailure afterwards.
        ASSERT_TRUE(section);
        screen.click(section->switchRow()->toggle());
    }
    QLineEdit* line(const QString& name) { return screen.find<uikit::LabeledTextField>(name)->lineEdit(); }

    // Types part of a name into a picker and takes the highlighted match with Enter.
    void choose(uikit::DropdownWithAddButton* picker, const QString& typed) {
        screen.typeInto(picker->dropdown()->lineEdit(), typed);
        // The arrow and Enter act on the open list, so they are held back until it has a match to
        // offer.
        ASSERT_TRUE(waitUntil([&] { return picker->dropdown()->isListShown() && !picker->dropdown()->matches().empty(); }));
        screen.press(Qt::Key_Down);
        screen.press(Qt::Key_Return);
    }

    // A batch through the dialog: its number, then serials typed into the sheet (the quantity follows them).
    void addBatch(const QString& number, const QStringList& serials) {
        screen.click("addNewBatch");
        ASSERT_TRUE(screen.waitForText("Batch Entry"));
        screen.typeInto(line("batchNoField"), number);
        // The switch belongs to the product's state and stays on after the first batch. For the
        // second batch a click would turn the serials off, so it is clicked only while they are
        // off.
        if (!cubit().state().hasBatchSerials) {
            auto* toggle = screen.find<uikit::LabeledSwitchRow>("batchSerialSwitch");
            ASSERT_TRUE(toggle);
            screen.click(toggle->toggle());
        }
        screen.click("batchSerialAdd");
        for (const QString& serial : serials) {
            screen.typeInto(line("serialNumberField"), serial);
            screen.press(Qt::Key_Return);
        }
        // A typed number may still be waiting for its check against the database. Closing the
        // sheet before the count is complete could leave a serial out.
        ASSERT_TRUE(waitUntil([&] { return cubit().state().batchEntrySerials.size() == serials.size(); }));
        screen.click("serialSheetClose");
        ASSERT_TRUE(waitUntil([&] { return line("batchQuantityField")->text() == QString::number(serials.size()); }))
            << "the quantity follows the serials";
        screen.click("batchSubmit");
        // The dialog has to be gone before the next click, which would otherwise land on it
        // instead of the page.
        ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("batchEntryDialog"); }));
    }

    // Declared before the window, so the database and the files are destroyed after it and
    // whatever it still contains.
    EntryDatabase db;
    FakeFiles files;
    QWidget window;
    ScreenDriver screen{[this] { return &window; }, "product_entry_pages"};
    ProductEntryPage* page = nullptr;
    // Empty until the page asks to be closed; then it holds the product id it closed with.
    std::optional<QString> closedWith;
    int backs = 0;
};

// Follows one product through its life with figures that can be added up. Batch A has two serials
// and batch B one, so the stock is 3 and the opening voucher comes to 3 x 5 = 15. On the edit B
// gets one more, which makes the stock 4 and the voucher 20.
TEST_F(ProductEntryPagesTest, ANewProductWithBatchesAndSerialsIsSavedThenItsBatchIsChangedOnEdit) {
    open();
    ProductBasicTab* basic = page->form()->basicTab();
    ASSERT_TRUE(screen.waitForText("Product Barcode: "));

    // The Details tab waits for a valid Basic tab.
    screen.click(page->form()->tabs());
    // Calling showTab directly must be held back just like the click: without a name the first tab
    // stays and the missing name is pointed out.
    page->form()->showTab(1);
    EXPECT_EQ(page->form()->tabs()->currentIndex(), 0);
    ASSERT_TRUE(screen.waitForText("Product name is required!"));

    screen.typeInto(line("productNameField"), "Phone");
    // Quick-add a category and a unit through the catalogue's own dialogs, then choose them. The page
    // tells the added item by the ones listed when "+" was pressed: the shop's lists are in by then.
    ASSERT_TRUE(waitUntil([&] { return cubit().state().categories.size() == 1 && cubit().state().units.size() == 1; }));
    screen.click(basic->categoryPicker()->addButton());
    screen.typeInto(line("catalogueNameField"), "Mobiles");
    screen.click("catalogueEntrySave");
    ASSERT_TRUE(waitUntil([&] { return cubit().state().categories.size() == 2; }));
    // The category just added is the one chosen, without looking for it again.
    EXPECT_TRUE(waitUntil([&] { return cubit().state().category && cubit().state().category->name == "Mobiles"; }));
    // The field shows it once the page has drawn that state.
    EXPECT_TRUE(waitUntil([&] { return basic->categoryPicker()->dropdown()->lineEdit()->text() == "Mobiles"; }))
        << basic->categoryPicker()->dropdown()->lineEdit()->text().toStdString();
    EXPECT_TRUE(basic->unitPicker()->dropdown()->field()->labelText().endsWith("*")) << "the unit is required";
    // The new category is already chosen, so this takes the other way to it: a search by part of
    // the name has to find the added row too.
    choose(basic->categoryPicker(), "Mob");
    ASSERT_TRUE(waitUntil([&] { return cubit().state().category && cubit().state().category->name == "Mobiles"; }));
    screen.click(basic->unitPicker()->addButton());
    screen.typeInto(line("unitNameField"), "Box");
    screen.typeInto(line("unitShortNameField"), "bx");
    screen.click("unitEntrySave");
    ASSERT_TRUE(waitUntil([&] { return cubit().state().units.size() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return cubit().state().unit && cubit().state().unit->name == "Box"; }));
    choose(basic->unitPicker(), "Box");
    ASSERT_TRUE(waitUntil([&] { return cubit().state().unit && cubit().state().unit->name == "Box"; }));

    screen.typeInto(line("purchasePriceField"), "5");
    screen.typeInto(line("mrpField"), "120");
    // The field was not touched. The MRP's 120 was carried into it and, as the next line checks,
    // into the state.
    EXPECT_EQ(line("minSalePriceField")->text(), "120") << "the minimum sale price starts as the MRP";
    EXPECT_DOUBLE_EQ(cubit().state().salePrice, 120);
    ASSERT_TRUE(screen.waitForText("Profit: "));
    screen.shot("basic_tab");
    screen.click("basicNext");
    ASSERT_EQ(page->form()->tabs()->currentIndex(), 1);

    // Stock: batch-wise, each batch with its serials.
    flip("manageStockCard");
    ASSERT_TRUE(waitUntil([&] { return cubit().state().isManageStock; }));
    auto* opening = screen.find<uikit::LabeledTextField>("openingStockField");
    ASSERT_TRUE(opening);
    EXPECT_FALSE(opening->errorText().has_value()) << "no error before a key is typed";
    flip("batchWiseCard");
    ASSERT_TRUE(waitUntil([&] { return cubit().state().isBatchWise; }));
    addBatch("A", {"SN-1", "SN-2"});
    if (HasFatalFailure()) return;
    screen.click("addNewBatch");
    screen.typeInto(line("batchNoField"), "A");
    screen.click("batchSubmit");
    // A batch number can be used once within the product. The dialog stays open with the message
    // and is then closed without adding anything, so the totals below count A once.
    ASSERT_TRUE(screen.waitForText("Batch No. already existed!"));
    screen.shot("batch_dialog");
    screen.click("batchEntryClose");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("batchEntryDialog"); }));
    addBatch("B", {"SN-3"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(screen.waitForText("Batch No.: B"));
    // This is batch A, with its two serials; the stock of 3 below is A's 2 and B's 1.
    EXPECT_TRUE(screen.shownText("Quantity: 2.0"));
    EXPECT_DOUBLE_EQ(cubit().state().openingStock, 3);
    ASSERT_TRUE(waitUntil([&] { return line("openingStockField")->text() == "3"; })) << "the field follows the batches";
    screen.shot("details_tab");

    screen.click("productSave");
    ASSERT_TRUE(waitUntil([&] { return db.count("SELECT COUNT(*) FROM products") == 1; }));
    // Three signs together: the state has no product, its name is empty, and the name field is
    // visible, which means that the page is back on the Basic tab.
    ASSERT_TRUE(waitUntil([&] { return !page->form()->cubit().state().product && page->form()->cubit().state().name.isEmpty() &&
                                       screen.visible<QWidget>("productNameField"); }))
        << "a new product's page starts over on an empty form";
    // Saving a new product leaves the page open for the next one; the close call is kept for an
    // edit.
    EXPECT_FALSE(closedWith.has_value());
    // One opening entry for each batch, while the serials are counted one by one: two of A and one
    // of B.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM product_opening_entry"), 2);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM product_serial WHERE batch_no IN ('A', 'B')"), 3);
    EXPECT_DOUBLE_EQ(db.rows("SELECT total_amount FROM \"transaction\"")[0][0].toDouble(), 15);

    // Reopened: batch B gets a second serial; the update closes the page with the product's id.
    const QString id = db.rows("SELECT id FROM products")[0][0].toString();
    open(id);
    ASSERT_TRUE(waitUntil([&] { return cubit().state().product.has_value(); }));
    EXPECT_EQ(line("productNameField")->text(), "Phone");
    ASSERT_TRUE(toDetails());
    ASSERT_TRUE(screen.waitForText("Batch No.: B"));
    BatchCard* b = nullptr;
    // The cards may not be there yet when the tab appears. The search is repeated until a visible
    // one shows batch B, and the pointer stays null until then.
    ASSERT_TRUE(waitUntil([&] {
        for (BatchCard* card : window.findChildren<BatchCard*>())
            if (card->isVisible() && card->shownText().contains("Batch No.: B")) b = card;
        return b != nullptr;
    }));
    ASSERT_TRUE(b);
    auto* editButton = b->findChild<QToolButton*>("batchEdit");
    ASSERT_TRUE(editButton);
    // Asks the window which widget lies at the button's centre. Until the layout has settled that
    // can be another one, and a click would go there.
    ASSERT_TRUE(waitUntil([&] { return window.childAt(editButton->mapTo(&window, editButton->rect().center())) == editButton; }))
        << "the card is laid out";
    screen.click(editButton);
    ASSERT_TRUE(screen.waitForText("Update Batch Entry"))
;
    // Editing a batch brings its stored serials into the dialog's list, so the count starts at 1
    // and the quantity will include SN-3.
    ASSERT_TRUE(waitUntil([&] { return cubit().state().batchEntrySerials.size() == 1; })) << "its serial moved in";
    screen.click("batchSerialAdd");
    screen.typeInto(line("serialNumberField"), "SN-1");
    screen.press(Qt::Key_Return);
    // SN-1 is in batch A of this same product: a serial has to be unique across the product's
    // batches, not just within the one being edited.
    ASSERT_TRUE(screen.waitForText("This serial no already existed!")) << "a number of another batch is taken";
    line("serialNumberField")->clear();
    // A number another product has stored since the entry opened is found in the database.
    ASSERT_TRUE(db.products
                    ->insertProduct({.product = {.id = "p-other",
                                                 .barcode = "P2",
                                                 .name = "Tablet",
                                                 .categoryId = "cat-1",
                                                 .unitId = "unit-1",
                                                 .businessId = kBusiness,
                                                 .stamp = {.createdBy = kUser, .createdAt = 1}},
                                     .serials = {{.id = "s-other",
                                                  .businessId = kBusiness,
                                                  .stamp = {.createdBy = kUser},
                                                  .serialNo = "OTHER-1",
                                                  .productId = "p-other"}}})
                    .ok());
    screen.typeInto(line("serialNumberField"), "OTHER-1");
    screen.press(Qt::Key_Return);
    auto* serialField = screen.find<uikit::LabeledTextField>("serialNumberField");
    // The answer comes from the database, hence the wait. The refused number stays in the field so
    // it can be corrected, and the list still has its one serial.
    ASSERT_TRUE(waitUntil([&] {
        return serialField->errorText() == std::optional<QString>("This serial no already existed!") &&
               line("serialNumberField")->text() == "OTHER-1";
    })) << "a stored number is refused";
    EXPECT_EQ(cubit().state().batchEntrySerials.size(), 1);
    line("serialNumberField")->clear();
    screen.typeInto(line("serialNumberField"), "SN-4");
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cubit().state().batchEntrySerials.size() == 2; }));
    screen.click("serialSheetClose");
    screen.click("batchSubmit");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("batchEntryDialog"); }));
    EXPECT_DOUBLE_EQ(cubit().state().openingStock, 4);
    screen.click("productSave");
    ASSERT_TRUE(waitUntil([&] { return closedWith.has_value(); }));
    EXPECT_EQ(*closedWith, id);
    // Sorted by batch, so the first line is A and the second B. There are still two after the
    // update: B's line now says 2 and no third line was added.
    const auto lines = db.rows("SELECT batch_no, quantity FROM transaction_detail ORDER BY batch_no");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[1][1].toDouble(), 2);
    EXPECT_DOUBLE_EQ(db.rows("SELECT total_amount FROM \"transaction\"")[0][0].toDouble(), 20);
    // SN-1 to SN-4. The filter on the product keeps OTHER-1, which belongs to the tablet, out of
    // the count.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM product_serial WHERE product_id = ?", {id}), 4);
}

TEST_F(ProductEntryPagesTest, TheWarningsStopTheSaveInTheirOrder) {
    open();
    screen.typeInto(line("productNameField"), "Rice");
    // Given straight to the state, as the pickers are not what is tested here; toDetails then
    // waits until they show the two names.
    cubit().updateEntryBasics({.category = category(), .unit = unit()});
    ASSERT_TRUE(toDetails());
    flip("manageStockCard");
    // With warranty switched on and nothing entered for it, the save has more than the missing
    // price to look at. The purchase price is the warning waited for, and no product is stored.
    screen.click(screen.find<uikit::LabeledSwitchRow>("warrantySwitch")->toggle());
    screen.click("productSave");
    ASSERT_TRUE(screen.waitForText("Purchase Price is required to manage stock!"));
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products"), 0);
}

// The prices are checked against each other as they are typed: a warning on the MRP and the
// minimum sale price goes as soon as the purchase price that caused it is lowered, and comes when
// it is raised again; Next then goes on.
TEST_F(ProductEntryPagesTest, APriceWarningGoesWhenThePriceItComparesWithChanges) {
    open();
    ASSERT_TRUE(screen.waitForText("Product Barcode: "));
    ASSERT_TRUE(waitUntil([&] { return cubit().state().categories.size() == 1 && cubit().state().units.size() == 1; }));
    auto* mrp = screen.find<uikit::LabeledTextField>("mrpField");
    auto* minSale = screen.find<uikit::LabeledTextField>("minSalePriceField");
    ASSERT_TRUE(mrp && minSale);
    // A thirteenth digit is refused with its word, which stays when the cashier moves on (the digit
    // typed is not in the figure) and goes with the figure typed again.
    auto* purchase = screen.find<uikit::LabeledTextField>("purchasePriceField");
    // The figure typed below has thirteen digits in Bangla, a 2 and twelve zeros, so the first
    // twelve pass and the last one is refused. It also shows that the field takes Bangla digits as
    // numbers.
    const QString tooLarge = QStringLiteral("At most 12 digits before the decimal point");
    screen.typeInto(purchase->lineEdit(), QString::fromUtf8("২০০০০০০০০০০০০"));
    EXPECT_EQ(purchase->errorText(), tooLarge);
    screen.click(line("mrpField"));
    ASSERT_TRUE(waitUntil([&] { return line("mrpField")->hasFocus(); }));
    EXPECT_EQ(purchase->errorText(), tooLarge);
    screen.click(purchase->lineEdit());
    // Selecting the old figure makes the typed one replace it; otherwise the new digits would be
    // added to those already there.
    purchase->lineEdit()->selectAll();
    screen.type("2000");
    EXPECT_NE(purchase->errorText(), tooLarge);
    // 1500.50 in Bangla digits, against a purchase price of 2000. The minimum sale price follows
    // the MRP, so both fields get the warning from one entry.
    screen.typeInto(line("mrpField"), QString::fromUtf8("১৫০০.৫০"));
    const QString below = QStringLiteral("Shouldn't be less than purchase price!");
    ASSERT_TRUE(waitUntil([&] { return mrp->errorText() == below && minSale->errorText() == below; }))
        << line("purchasePriceField")->text().toStdString() << " / " << mrp->text().toStdString() << " / "
        << minSale->text().toStdString() << ": " << mrp->errorText().value_or("-").toStdString() << " | " << minSale->errorText().value_or("-").toStdString();
    screen.click(line("purchasePriceField"));
    line("purchasePriceField")->selectAll();
    screen.type("1200");
    // 1200 is below 1500.50, so both warnings go although neither of the two fields was touched.
    EXPECT_TRUE(waitUntil([&] { return !mrp->errorText() && !minSale->errorText(); }))
        << mrp->errorText().value_or("-").toStdString() << " | " << minSale->errorText().value_or("-").toStdString();
    // One more key turns 1200 into 12000, above the MRP; the Backspace below brings 1200 back. The
    // comparison therefore runs at each key and does not wait for the field to be left.
    screen.type("0");
    EXPECT_TRUE(waitUntil([&] { return mrp->errorText() == below; })) << "12000 is above the MRP again";
    screen.press(Qt::Key_Backspace);
    EXPECT_TRUE(waitUntil([&] { return !mrp->errorText() && !minSale->errorText(); }));
    cubit().updateEntryBasics({.category = category(), .unit = unit()});
    screen.typeInto(line("productNameField"), "Rice");
    EXPECT_TRUE(toDetails());
}

TEST_F(ProductEntryPagesTest, AnUnknownProductShowsItsFailureWithAWayBack) {
    open(QStringLiteral("no-such-product"));
    ASSERT_TRUE(screen.waitForText("Product not found"));
    screen.click("productEntryBack");
    // The page reports the wish to go back once and leaves the going to its owner.
    EXPECT_EQ(backs, 1);
}

// The paired fields of the Details tab stand apart; the discount fields carry their % and ৳ boxes.
TEST_F(ProductEntryPagesTest, TheDetailsTabsPairedFieldsStandApart) {
    open();
    cubit().updateEntryBasics({.name = QStringLiteral("Rice"), .category = category(), .unit = unit()});
    // The name is given to the field as well as to the state, so the two agree when the next tab
    // is asked for.
    line("productNameField")->setText(QStringLiteral("Rice"));
    ASSERT_TRUE(toDetails());
    auto* discount = screen.visible<uikit::LabeledTextField>("discountField");
    auto* amount = screen.visible<uikit::LabeledTextField>("discountAmountField");
    auto* minStock = screen.visible<uikit::LabeledTextField>("minStockField");
    auto* barcode = screen.visible<uikit::LabeledTextField>("barcodeField");
    ASSERT_TRUE(discount && amount && minStock && barcode);
    // The distance from the left field's right edge to the right field's left edge. Both are
    // measured from the same window, so the fields may have different parents. A left field at 100
    // that is 200 wide and a right one at 312 give 12; overlapping fields give a negative number.
    auto gap = [](QWidget* left, QWidget* right) {
        const QWidget* top = left->window();
        return right->mapTo(top, QPoint(0, 0)).x() - left->mapTo(top, QPoint(left->width(), 0)).x();
    };
    EXPECT_GE(gap(discount, amount), 12);
    EXPECT_GE(gap(minStock, barcode), 12);
    for (uikit::LabeledTextField* field : {discount, amount}) {
        // The signs are drawn as pictures, so the test looks for a visible label of the box's size
        // that has a pixmap; searching for the text would not find them.
        const auto boxes = field->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](QLabel* l) {
            return l->isVisible() && l->size() == QSize(30, 32) && !l->pixmap().isNull();
        })) << field->objectName().toStdString();
    }
}

// MRP 60: a discount amount typed above it keeps its figure with the MRP's message, the percentage
// goes to 0, and the next key goes on from the typed figure (never "09"); a percentage typed
// gives its amount and keeps itself.
TEST_F(ProductEntryPagesTest, ADiscountAboveTheMrpSaysSoAndKeepsWhatWasTyped) {
    open();
    cubit().updateEntryBasics({.name = QStringLiteral("Rice"), .category = category(), .unit = unit()});
    line("productNameField")->setText(QStringLiteral("Rice"));
    line("mrpField")->setText(QStringLiteral("60"));
    ASSERT_TRUE(toDetails());
    auto* percent = screen.visible<uikit::LabeledTextField>("discountField");
    auto* amount = screen.visible<uikit::LabeledTextField>("discountAmountField");
    ASSERT_TRUE(percent && amount);
    screen.click(amount->lineEdit());
    amount->lineEdit()->selectAll();
    // Typed key by key, the figure is first 7, which is under the MRP and has a percentage of its
    // own. At 70 that percentage must go back to 0 and not stay at the value for 7.
    screen.type("70");
    ASSERT_TRUE(waitUntil([&] { return percent->text() == "0"; })) << percent->text().toStdString();
    EXPECT_EQ(amount->text(), "70");
    EXPECT_EQ(amount->errorText(), QStringLiteral("Discount price can not be greater than MRP"));
    // The state takes the figure although it is too high, so the field and the state stay equal
    // while the message is shown.
    EXPECT_DOUBLE_EQ(cubit().state().discountAmount, 70);
    // No click or selection comes before this key. If the field had been rewritten after the 70,
    // the 9 could land elsewhere or replace the figure.
    screen.type("9");
    EXPECT_EQ(amount->text(), "709");
    EXPECT_DOUBLE_EQ(cubit().state().discountAmount, 709);
    // Back under the MRP: the percentage follows, the message goes.
    amount->lineEdit()->selectAll();
    screen.type("15");
    // 15 of 60 is a quarter, hence 25.
    ASSERT_TRUE(waitUntil([&] { return percent->text() == "25"; })) << percent->text().toStdString();
    EXPECT_EQ(amount->text(), "15");
    EXPECT_EQ(amount->errorText(), std::nullopt);
    screen.click(percent->lineEdit());
    percent->lineEdit()->selectAll();
    screen.type("12.5");
    // 12.5 percent of 60 is 7.5. The amount follows the percentage now, and the percentage is not
    // worked out again from it, so the typed decimals remain.
    ASSERT_TRUE(waitUntil([&] { return amount->text() == "7.5"; })) << amount->text().toStdString();
    EXPECT_EQ(percent->text(), "12.5");
    EXPECT_DOUBLE_EQ(cubit().state().discountPercentage, 12.5);
}

TEST_F(ProductEntryPagesTest, BanglaTabsAndBatchDialog) {
    // Set before the page is built, so its texts are made in Bangla from the start.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    open();
    ASSERT_TRUE(screen.waitForText("পণ্যের বারকোড"));
    screen.shot("basic_tab_bangla");
    // Names of units and categories are the shop's own data and are shown as stored in any
    // language.
    const QStringList allowed{"Box", "pc", "Piece", "Grocery"};
    QStringList left = testing_support::englishLeftovers(page, allowed);
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    // The profit reads in the screen's digits; what the cashier typed stays as typed.
    screen.typeInto(line("purchasePriceField"), "5");
    screen.typeInto(line("mrpField"), "120");
    auto* profit = screen.find<QLabel>("profitLine");
    ASSERT_TRUE(profit);
    ASSERT_TRUE(waitUntil([&] { return profit->text().startsWith(QString::fromUtf8("মুনাফা: ")); }))
        << profit->text().toStdString();
    // 120 less 5 is 115, here in Bangla digits; the next check makes sure that no Western digit is
    // mixed in.
    EXPECT_TRUE(profit->text().contains(QString::fromUtf8("১১৫"))) << profit->text().toStdString();
    EXPECT_FALSE(profit->text().contains(QRegularExpression("[0-9]"))) << profit->text().toStdString();
    cubit().updateEntryBasics({.name = QStringLiteral("চাল"), .category = category(), .unit = unit()});
    line("productNameField")->setText(QStringLiteral("চাল"));
    ASSERT_TRUE(toDetails());
    flip("manageStockCard");
    flip("batchWiseCard");
    ASSERT_TRUE(screen.waitForText("নতুন ব্যাচ যোগ করুন"));
    screen.shot("details_tab_bangla");
    // Checked a second time because the switches have brought up fields that were not showing at
    // the first check.
    left = testing_support::englishLeftovers(page, allowed);
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    screen.click("addNewBatch");
    ASSERT_TRUE(screen.waitForText("ব্যাচ এন্ট্রি"));
    screen.shot("batch_dialog_bangla");
    // The dialog opened after the last check of the page, so its texts are looked at separately.
    left = testing_support::englishLeftovers(screen.find<QWidget>("batchEntryDialog"), allowed);
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
}

}  // namespace
