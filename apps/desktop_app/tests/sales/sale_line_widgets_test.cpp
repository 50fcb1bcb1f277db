// The line editor's widgets offscreen: the serial sheet, the cart table, the line dialog and a
// barcode scanned into the editor; with screenshots in English and Bangla.
#include <gtest/gtest.h>

#include "sale_line_fixture.h"

#include "sales/state/sale_line_rules.h"
#include "sales/ui/line_details_dialog.h"
#include "sales/ui/sale_cart_table.h"
#include "sales/ui/barcode_reader_input.h"
#include "sales/ui/labeled_field_row.h"
#include "sales/ui/sale_line_editor.h"
#include "sales/ui/serial_number_picker.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace sales;
using namespace sale_line_test;
using testing_support::waitUntil;

namespace {

// Puts a window, a driver for keys and clicks, and a filled source behind each test. GoogleTest
// makes a new instance per test, so what one test changes in the source does not reach the next.
class SaleLineWidgets : public ::testing::Test, public LineTab {
protected:
    SaleLineWidgets() {
        // Has to come before any test body, as the tests add their widgets through
        // window.layout().
        testing_support::layOutEnglishWindow(window, {1280, 800});
        products::Product s = product("pr-s", 100);
        source.products[s.id] = s;
        // All five pieces lie under the empty batch number, which decides which serials the sheet
        // lists.
        source.batchLists[s.id] = {batch(s.id, "", 5)};
        source.units[s.unitId] = {*s.unit};
        // A1, A12 and A123 start alike, so that a search can narrow the list in steps: "A12"
        // leaves two rows and "A123" one. C7 belongs to a numbered batch and so stays out of the
        // list, which makes four rows from five serials.
        source.serials[s.id] = {serial(s.id, "A1"), serial(s.id, "A12"), serial(s.id, "A123"), serial(s.id, "B9"),
                                serial(s.id, "C7", "OTHER")};
        // Three plain products at 50 with 20 in stock each. They share one unit, so the units map
        // keeps a single entry that is written again on each pass.
        for (const char* id : {"pr-a", "pr-b", "pr-c"}) {
            products::Product p = product(id, 50);
            source.products[p.id] = p;
            source.batchLists[p.id] = {batch(p.id, "", 20)};
            source.units[p.unitId] = {*p.unit};
            // Only these three can be scanned; the product with serials has no entry among the
            // codes.
            source.codes[p.barcode] = ProductCodeMatch{.product = p, .isSerial = false};
        }
    }
    // The language is set for the whole process and some tests end in Bangla, so it is put back
    // here for the tests that run later.
    ~SaleLineWidgets() override {
        while (uikit::ModalOverlay::closeTopOverlay(&window)) QTest::qWait(1);
        uikit::setCurrentLanguage(uikit::Language::english);
    }
    // Waits for the window to be exposed, since focus, clicks and keys sent to a window not yet on
    // screen may be lost.
    void show() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Adds the products to the cart through the state object (these tests look at the cart).
    void fillCart(SaleEntryCubit& cubit, std::initializer_list<const char*> ids) {
        for (const char* id : ids) {
            // Choosing, adding and clearing follow each other without a wait, because the source
            // does not hold picks here. New lines go to the front, so "pr-a", "pr-b", "pr-c" ends
            // up as pr-c, pr-b, pr-a.
            cubit.selectLineProduct(pick(source.products[id]));
            ASSERT_TRUE(cubit.addSaleLine());
            cubit.selectLineProduct(std::nullopt);
        }
    }
    uikit::LabeledTextField* serialField() { return screen.find<uikit::LabeledTextField>("serialNumberField"); }
    QListWidget* serialList() { return screen.find<QListWidget>("serialList"); }
    QString selectedText() { return screen.find<QLabel>("serialSelectedCount")->text(); }
    void shoot(const QString& name) { testing_support::saveWindowShot(window, "sales", "line_" + name); }
    void clickAction(uikit::FlexTable* table, int row, const char* action) {
        testing_support::pressRowAction(table, row, QString::fromUtf8(action));
    }

    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("sales_line")};
};

// Checks the messages for an empty, an unknown and a repeated serial, and that a refused text
// leaves the count of chosen serials as it was.
TEST_F(SaleLineWidgets, TheSerialSheetChecksTheTextAsTyped) {
    auto cubit = tab();
    cubit->selectLineProduct(pick(source.products["pr-s"]));
    show();
    showLineSerialPicker(*cubit, &window, {});
    struct Case {
        QString typed;
        std::optional<QString> error;
        int chosenAfter;
    };
    // The order matters: the cases share one sheet, and the last one is a repeat only because the
    // one before it has put A1 into the list.
    const Case cases[] = {
        {"", "Please give serial no!", 0},
        {" A1", "This serial Number dose not exist!", 0},  // the blank is part of the text
        {"C7", "This serial Number dose not exist!", 0},   // a serial of another batch
        {"A1", std::nullopt, 1},
        {"A1", "This serial Number already existed in your Sale list!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A refused text may still stand in the field, so it is selected and deleted first. For
        // the empty case this leaves nothing to type, and Enter checks the empty field.
        screen.click(serialField()->lineEdit());
        serialField()->lineEdit()->selectAll();
        screen.press(Qt::Key_Backspace);
        screen.type(c.typed);
        screen.press(Qt::Key_Return);
        EXPECT_EQ(serialField()->errorText(), c.error);
        EXPECT_EQ(selectedText(), QStringLiteral("Selected : %1").arg(c.chosenAfter));
    }
    // Five entries were tried and one was taken, so the line's quantity is 1, the number of chosen
    // serials.
    EXPECT_EQ(cubit->state().lineQuantity, 1);
    shoot("serial_sheet_en");
}

// Both ways of adding empty the field, but they differ in the list: after the plus button the two
// matches for "A12" stay, after Enter all four serials are back.
TEST_F(SaleLineWidgets, EnterShowsTheWholeListAgainThePlusButtonKeepsTheSearch) {
    auto cubit = tab();
    cubit->selectLineProduct(pick(source.products["pr-s"]));
    show();
    showLineSerialPicker(*cubit, &window, {});
    EXPECT_EQ(serialList()->count(), 4);  // the serials without batch number
    screen.typeInto(serialField()->lineEdit(), "A12");
    // The list follows the typed text with a delay, so the test waits for it. A12 and A123 match
    // and A1 does not. On a timeout the message shows the list, the field and the state side by
    // side, which tells where the search got stuck.
    ASSERT_TRUE(waitUntil([&] { return serialList()->count() == 2; }))
        << serialList()->count() << " " << cubit->state().serialSearchActive << " "
        << serialField()->text().toStdString() << " "
        << listedLineSerialNumbers(cubit->state()).join(",").toStdString();
    screen.click("serialAddButton");
    EXPECT_EQ(selectedText(), QStringLiteral("Selected : 1"));
    // The field is already empty here, so these two rows come from the search that is still in
    // force and not from the text.
    EXPECT_EQ(serialList()->count(), 2);
    EXPECT_TRUE(serialField()->text().isEmpty());

    screen.typeInto(serialField()->lineEdit(), "A123");
    ASSERT_TRUE(waitUntil([&] { return serialList()->count() == 1; }));
    screen.press(Qt::Key_Return);
    EXPECT_EQ(selectedText(), QStringLiteral("Selected : 2"));
    // Two serials are chosen by now, and chosen rows stay in the list, so it counts four again and
    // not two.
    EXPECT_TRUE(waitUntil([&] { return serialList()->count() == 4; }));

    // A chosen row's close button takes it out again.
    screen.click("serialRemove_A12");
    EXPECT_EQ(selectedText(), QStringLiteral("Selected : 1"));
    // The quantity follows a removal as well: A12 is gone, A123 is left, and two becomes one.
    EXPECT_EQ(cubit->state().lineQuantity, 1);
    // A tap on a row not chosen adds it.
    QListWidgetItem* b9 = serialList()->item(3);
    // The click goes to the viewport because the item's rectangle is given in the viewport's
    // coordinates. Row 3 is B9, the last of A1, A12, A123 and B9.
    QTest::mouseClick(serialList()->viewport(), Qt::LeftButton, {}, serialList()->visualItemRect(b9).center());
    EXPECT_EQ(selectedText(), QStringLiteral("Selected : 2"));
}

// The callback tells the two ways out apart: Escape closes without calling it, Ctrl+Enter calls it
// once and closes.
TEST_F(SaleLineWidgets, EscapeClosesTheSheetAndControlEnterSubmits) {
    auto cubit = tab();
    cubit->selectLineProduct(pick(source.products["pr-s"]));
    show();
    int done = 0;
    // A guarded pointer, since a closed sheet may be deleted while the test waits. The wait
    // therefore accepts either a null pointer or a sheet that reports itself closed.
    QPointer<uikit::ModalOverlay> sheet = showLineSerialPicker(*cubit, &window, [&] { ++done; });
    screen.click(serialField()->lineEdit());
    screen.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheet || sheet->isClosed(); }));
    EXPECT_EQ(done, 0);
    // A second sheet over the same tab and the same counter, so a late call from the first one
    // would show up in the final count.
    sheet = showLineSerialPicker(*cubit, &window, [&] { ++done; });
    screen.click(serialField()->lineEdit());
    screen.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !sheet || sheet->isClosed(); }));
    EXPECT_EQ(done, 1);
}

// Follows one row through the editor: while it is being edited, Edit and Remove are dead for it,
// View works, and the other rows can still be removed.
TEST_F(SaleLineWidgets, TheLineInTheEditorCanBeViewedButNotEditedOrRemoved) {
    auto cubit = tab();
    fillCart(*cubit, {"pr-a", "pr-b", "pr-c"});
    // One plain field stands in for both focus targets, which in the scanning test are the
    // editor's scan field and its quantity field.
    auto* focusTarget = new QLineEdit(&window);
    auto* cart = new SaleCartTable(*cubit, focusTarget, focusTarget, &window);
    window.layout()->addWidget(focusTarget);
    window.layout()->addWidget(cart);
    show();
    ASSERT_EQ(cart->table()->model()->rowCount(), 3);
    // Newest first: row 0 is pr-c.
    EXPECT_TRUE(screen.shownText("Product pr-c"));
    // A copy taken before the edit starts. Table rows and state lines have the same order, so row
    // 1 and lines[1] are both pr-b.
    const SaleLine middle = cubit->state().lines[1];
    clickAction(cart->table(), 1, "Edit");
    ASSERT_TRUE(cubit->state().isEditingLine);
    EXPECT_EQ(cubit->state().editingLine.id, middle.id);
    EXPECT_TRUE(cart->isInEditor(1));

    // Edit and remove do nothing for the row in the editor.
    clickAction(cart->table(), 1, "Remove");
    // Remove asks for a confirmation in an overlay, so no open overlay means that the click was
    // ignored.
    EXPECT_TRUE(uikit::ModalOverlay::openOverlays(&window).isEmpty());
    // Changes the editor so that a second Edit would be noticed: loading the line again would put
    // the quantity back from 7 to 1.
    cubit->updateLineFields({.quantity = 7});
    clickAction(cart->table(), 1, "Edit");
    EXPECT_EQ(cubit->state().lineQuantity, 7);
    // View still opens the line's dialog.
    clickAction(cart->table(), 1, "View");
    ASSERT_TRUE(waitUntil([&] { return !uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    EXPECT_TRUE(screen.waitForText("Product Line Details"));
    screen.click("lineDetailsOkay");
    ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    // The edited line stays in the cart while it is in the editor, so there are still three.
    EXPECT_EQ(cubit->state().lines.size(), 3u);

    // Another row is removed after "Yes".
    clickAction(cart->table(), 0, "Remove");
    EXPECT_TRUE(screen.waitForText("Remove Product pr-c from the list!"));
    screen.click(screen.shownText("Yes"));
    // The row goes only after the answer, so the test waits for the count to fall from three to
    // two.
    ASSERT_TRUE(waitUntil([&] { return cart->table()->model()->rowCount() == 2; }));
    EXPECT_FALSE(screen.shownText("Product pr-c"));
}

// Covers the keyboard highlight in a cart of three rows: where it starts, that a held key moves it
// once, and that it stops at both ends.
TEST_F(SaleLineWidgets, ArrowKeysMoveOnKeyDownOnlyAndStayInRange) {
    auto cubit = tab();
    fillCart(*cubit, {"pr-a", "pr-b", "pr-c"});
    // A field before the cart takes the window's first focus.
    window.layout()->addWidget(new QLineEdit(&window));
    auto* cart = new SaleCartTable(*cubit, nullptr, nullptr, &window);
    window.layout()->addWidget(cart);
    show();
    QTableView* view = cart->table()->view();
    // No row is marked until the table has the focus, which is why another field is put in front
    // of it.
    EXPECT_FALSE(cart->highlightedRow());
    view->setFocus();
    screen.press(Qt::Key_Down);
    // One press ends on the second row, so the first row counts as the starting point once the
    // table has the focus.
    EXPECT_EQ(cart->highlightedRow(), 1);
    // A held key sends repeated presses: only the first moved.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an automatic repeat, as a held key sends it. It is
        // built by hand because the driver's press is a fresh one each time, and sendEvent handles
        // it before returning, so the check after the loop needs no wait.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(view, &repeat);
    }
    EXPECT_EQ(cart->highlightedRow(), 1);
    screen.press(Qt::Key_Down);
    screen.press(Qt::Key_Down);
    // Two more presses from row 1 would reach row 3, but the last row is 2.
    EXPECT_EQ(cart->highlightedRow(), 2);
    // Four presses from row 2 are two more than needed, which tests the upper end.
    for (int i = 0; i < 4; ++i) screen.press(Qt::Key_Up);
    EXPECT_EQ(cart->highlightedRow(), 0);
}

// Shows one hand-made line without a tab or a cart, so what the dialog displays comes from the
// line and the product inside it.
TEST_F(SaleLineWidgets, TheLineDialogCountsAVatAbove100AsNothing) {
    SaleLine line;
    line.id = "ln-1";
    line.quantity = 2;
    line.price = 50;
    // At this rate 2 x 50 = 100 would gain 150 of VAT. The dialog is expected to show a VAT of 0
    // and a total equal to the sub total.
    line.vat = 150;
    line.batchNo = "B1";
    products::Product p = product("pr-w", 50);
    p.warrantyDays = 30;
    line.product = p;
    line.unit = *p.unit;
    // The line's own list of warranties is present but empty, while the product has 30 days, and
    // the dialog is expected to show "30 Days".
    line.warranties = std::vector<ProductWarranty>{};
    show();
    int removed = 0;
    showSaleLineDetailsDialog(line, 2, &window, [&] { ++removed; });
    ASSERT_TRUE(screen.waitForText("Product Line Details"));
    auto* dialog = window.findChild<SaleLineDetailsDialog*>();
    ASSERT_TRUE(dialog);
    QStringList labels;
    QString vat, sub, total;
    for (const LineDetailRow& r : dialog->rows()) {
        // Separators are left out, so the labels can be compared as one list that fixes both the
        // rows and their order.
        if (r.separator) continue;
        labels << r.label;
        if (r.label == "VAT: ") vat = r.value;
        if (r.label == "Sub Total") sub = r.value;
        if (r.label == "Total Price") total = r.value;
    }
    // The serial row stays although the line has no serials; its value is then the text "No
    // Product Serial".
    EXPECT_EQ(labels, (QStringList{"Product Name", "Quantity", "Unit", "Unit Price", "Batch No.", "Serial No",
                                   "Warranty", "Sub Total", "VAT: ", "Total Price"}));
    // The expected text is made by the app's own formatter, so the check does not depend on how
    // the locale writes a zero.
    EXPECT_EQ(vat, uikit::formatAmountUpTo6(uikit::currentLocale(), 0));
    EXPECT_EQ(total, sub);
    EXPECT_TRUE(screen.shownText("No Product Serial"));
    EXPECT_TRUE(screen.shownText("30 Days"));
    shoot("dialog_en");
    screen.click("lineDetailsRemove");
    ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    // Removing is left to the caller: the dialog closes and calls the callback once.
    EXPECT_EQ(removed, 1);
}

// Walks a whole sale by scanner: the first scan chooses the product, the same code again raises
// the quantity, and Enter on the empty field puts the line into the cart.
TEST_F(SaleLineWidgets, ABarcodeScannedIntoTheCodeFieldThenEnterPutsTheLineIntoTheCart) {
    auto cubit = tab();
    SaleLineEditor* editor = new SaleLineEditor(*cubit, {.barcodeReader = true, .itemWiseVat = true}, &window);
    // The cart gets the editor's own fields as its focus targets, so the editor has to be built
    // first.
    auto* cart = new SaleCartTable(*cubit, editor->scanTarget(), editor->quantityField()->lineEdit(), &window);
    window.layout()->addWidget(editor);
    window.layout()->addWidget(cart);
    show();
    EXPECT_TRUE(screen.waitForText("No Product Added!"));
    EXPECT_FALSE(cart->table()->isVisible()) << "an empty cart shows its text, not an empty table";
    screen.typeInto(editor->codeField()->lineEdit(), "bc-pr-a");
    screen.press(Qt::Key_Return);
    // The field hands a code on after the key press has returned, so everything a scan causes has
    // to be waited for.
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->field()->text() == "Product pr-a"; }));
    // The price is the product's 50 from the source, not something typed.
    EXPECT_TRUE(waitUntil([&] { return editor->priceField()->text() == "50"; }));
    // The same code again: one more.
    screen.type("bc-pr-a");
    // No click comes before the second scan: the focus has stayed in the code field, as it must
    // for a scanner that just sends keys.
    screen.press(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return editor->quantityField()->text() == "2"; }));
    // Two pieces at 50 make 100, formatted with the same two decimals as the tab's setup.
    EXPECT_TRUE(screen.waitForText(uikit::formatTakaAmount(100, uikit::currentLocale(), 2)));
    shoot("editor_en");
    // Enter on the empty code field adds the line.
    ASSERT_EQ(QApplication::focusWidget(), editor->codeField()->lineEdit());
    // The key goes to whatever has the focus, hence the check just before it. With text in the
    // field this would be a scan and not an add.
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cart->table()->isVisible() && cart->table()->model()->rowCount() == 1; }));
    EXPECT_TRUE(screen.shownText("Product pr-a"));
    // The editor starts again, at the code field.
    EXPECT_TRUE(waitUntil([&] { return editor->productPicker()->field()->text().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == editor->codeField()->lineEdit(); }));
    // The quantity is back at 1, so the 2 of the finished line does not pass to the next product.
    EXPECT_EQ(editor->quantityField()->text(), "1");
    shoot("cart_en");
}

// Three codes and Enter come faster than the codes' reads: each code is taken in its turn (a
// second product carts the first), and Enter adds the last once every code is in.
TEST_F(SaleLineWidgets, CodesScannedFasterThanTheirReadsAreEachCartedAndEnterAddsTheLast) {
    // Set before the first scan, so that not one code is answered until the test says so.
    source.holdCodes = true;
    auto cubit = tab();
    SaleLineEditor* editor = new SaleLineEditor(*cubit, {.barcodeReader = true, .itemWiseVat = true}, &window);
    window.layout()->addWidget(editor);
    show();
    screen.typeInto(editor->codeField()->lineEdit(), "bc-pr-a");
    screen.press(Qt::Key_Return);
    // The codes are typed straight on, as the field empties itself on each Enter and keeps the
    // focus.
    for (const char* code : {"bc-pr-b", "bc-pr-c"}) {
        screen.type(code);
        screen.press(Qt::Key_Return);
    }
    // The fourth Enter finds an empty field and so asks for an add, while none of the three codes
    // has been answered yet.
    screen.press(Qt::Key_Return);
    // Three reads are waiting although none has been answered, so a code does not wait for the one
    // before it to be read; only the results are taken in turn.
    ASSERT_TRUE(waitUntil([&] { return source.heldCodes.size() == 3; }));
    EXPECT_FALSE(editor->submitButton()->isVisible()) << "the add waits for the codes";

    // With pr-a and pr-b answered, pr-b pushes pr-a into the cart and takes its place in the
    // editor. The waiting Enter must not add pr-b yet, as pr-c is still to come.
    source.answerHeldCodes({0, 1});
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->field()->text() == "Product pr-b"; }))
        << editor->productPicker()->field()->text().toStdString();
    ASSERT_EQ(cubit->state().lines.size(), 1u);
    EXPECT_EQ(cubit->state().lines.front().productId, QStringLiteral("pr-a"));
    // The editor still counts as loading because of the third code, although pr-b is already
    // shown.
    EXPECT_TRUE(cubit->state().isLoadingLineStock);

    // Answered entries keep their places in the list, so the third code is still index 2.
    source.answerHeldCodes({2});
    // Two lines come from this one answer: pr-c sends pr-b to the cart, and then the waiting Enter
    // adds pr-c itself.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().lines.size() == 3; })) << cubit->state().message.toStdString();
    // Newest first, so the order pr-c, pr-b, pr-a proves that the codes were taken in the order
    // they were scanned.
    EXPECT_EQ(cubit->state().lines[0].productId, QStringLiteral("pr-c"));
    EXPECT_EQ(cubit->state().lines[1].productId, QStringLiteral("pr-b"));
    EXPECT_TRUE(waitUntil([&] { return editor->productPicker()->field()->text().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == editor->codeField()->lineEdit(); }));
}

// The keyboard's way through the editor: search, Down into the list, Enter to choose, type the
// quantity, Ctrl+Enter to add.
TEST_F(SaleLineWidgets, AProductChosenFromThePickerByKeysPutsTheCaretInQuantity) {
    // What the product picker's search finds.
    source.pickItems = {pick(source.products["pr-a"]), pick(source.products["pr-b"])};
    auto cubit = tab();
    SaleLineEditor* editor = new SaleLineEditor(*cubit, {.itemWiseVat = true}, &window);
    window.layout()->addWidget(editor);
    show();
    screen.typeInto(editor->productPicker()->lineEdit(), "pr-b");
    // The search answers on a later turn of the event loop. Of "Product pr-a" and "Product pr-b"
    // only the second contains the text.
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->matches().size() == 1; }));
    screen.press(Qt::Key_Down);
    // Enter has to reach the list and not the search field, so the test waits until the focus has
    // moved.
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->listView()->hasFocus(); }));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return editor->priceField()->text() == "50"; }));
    // Typed digits go to the quantity, never to the price.
    ASSERT_TRUE(waitUntil([&] {
        // The focus alone is not enough: the 1 has to be selected, so that typing 3 replaces it.
        // Otherwise the quantity would become 13 or 31.
        return QApplication::focusWidget() == editor->quantityField()->lineEdit() &&
               editor->quantityField()->lineEdit()->selectedText() == "1";
    }));
    screen.type("3");
    EXPECT_TRUE(waitUntil([&] { return cubit->state().lineQuantity == 3; }));
    EXPECT_EQ(editor->priceField()->text(), "50");
    // Ctrl+Enter adds it; the emptied editor shows no field errors.
    screen.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().lines.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->field()->text().isEmpty(); }));
    EXPECT_EQ(cubit->state().lines.front().quantity, 3);
    // The three fields have different types, so they are cast to their common base to share one
    // check. Emptying the editor changes required fields, and none of them may report that as an
    // error.
    for (uikit::OutlinedField* f : {static_cast<uikit::OutlinedField*>(editor->priceField()),
                                    static_cast<uikit::OutlinedField*>(editor->quantityField()),
                                    static_cast<uikit::OutlinedField*>(editor->productPicker()->field())})
        EXPECT_EQ(f->errorText(), std::nullopt) << f->label().toStdString();
    // The next add of an empty editor is checked again.
    screen.click(editor->submitButton());
    // The quiet after an add does not last: a click on the empty editor reports the missing price
    // and adds nothing, so the cart keeps its single line.
    EXPECT_EQ(editor->priceField()->errorText(), QStringLiteral("Price is Required!"));
    EXPECT_EQ(cubit->state().lines.size(), 1u);
}

// Fixes the order a fast scanner depends on: the field empties within the key press, and the
// callback runs later, once per Enter and in the order typed.
TEST_F(SaleLineWidgets, TheBarcodeReaderInputEmptiesAtOnceAndHandsEachCodeOnLater) {
    QStringList codes;
    auto* input = new BarcodeReaderInput([&](const QString& code) { codes << code; }, &window);
    window.layout()->addWidget(input);
    show();
    // The blank at the end is dropped before the code is handed on, as the later check for "8801"
    // shows. The serial sheet, by contrast, counts a leading blank as part of the text.
    screen.typeInto(input->lineEdit(), "8801 ");
    // Two codes sent back to back: the second lands in the emptied field before the first is acted on.
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(input->text().isEmpty());
    // Typed right after the first Enter with no wait, so these letters would join or lose text if
    // the field were emptied late.
    QTest::keyClicks(input->lineEdit(), "A12");
    EXPECT_EQ(input->text(), "A12");
    EXPECT_TRUE(codes.isEmpty()) << "the action is not waited for";
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(input->text().isEmpty());
    // Both codes wait in line; the second does not replace the first.
    ASSERT_TRUE(waitUntil([&] { return codes.size() == 2; }));
    EXPECT_EQ(codes, (QStringList{"8801", "A12"}));
    // Enter on the empty field hands on the empty text (the editor adds its line with it).
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return codes.size() == 3; }));
    // QString() equals any empty text, so this holds for a null and for an empty string alike.
    EXPECT_EQ(codes.back(), QString());
}

// The row takes its text in two languages and calls back with the field's text on each change.
TEST_F(SaleLineWidgets, ALabeledFieldRowShowsItsLabelBesideTheFieldAndReportsEveryText) {
    QStringList texts;
    auto* row = new LabeledFieldRow(
        uikit::Tx{"Guarantor Name", "জামিনদারের নাম"}, [&](const QString& text) { texts << text; }, &window);
    // A fixed width makes the shares measurable: of 600, two sixths are 200 and four sixths 400, a
    // ratio of 2. The tolerance leaves room for spacing and rounding.
    row->setFixedWidth(600);
    window.layout()->addWidget(row);
    show();
    EXPECT_EQ(row->label()->text(), "Guarantor Name :");
    EXPECT_EQ(row->field()->label(), "Guarantor Name");
    EXPECT_EQ(row->label()->font().weight(), QFont::Medium);
    // Two sixths for the label, four for the field.
    ASSERT_TRUE(waitUntil([&] { return row->field()->width() > 0; }));
    EXPECT_NEAR(double(row->field()->width()) / row->label()->width(), 2.0, 0.1);
    screen.typeInto(row->field()->lineEdit(), "Ab");
    // One report per key, each with the full text so far and not just the new letter.
    EXPECT_EQ(texts, (QStringList{"A", "Ab"}));
    // The row is not built again: the same label changes its text in place, and the field keeps
    // what was typed.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(row->label()->text(), "জামিনদারের নাম :");
    EXPECT_EQ(row->field()->text(), "Ab") << "typed text survives a language switch";
}

// First a VAT over the limit stops the add, then a quantity over the stock is reported while
// typing, without another click on the button.
TEST_F(SaleLineWidgets, AFieldThatFailsKeepsTheLineOutOfTheCart) {
    // Stock has to be managed here, as the test also expects the message about a quantity above
    // the stock.
    auto cubit = tab(true);
    SaleLineEditor* editor = new SaleLineEditor(*cubit, {.itemWiseVat = true}, &window);
    window.layout()->addWidget(editor);
    show();
    cubit->selectLineProduct(pick(source.products["pr-a"]));
    // Just over the limit, so a check that dropped the decimals would let it pass.
    screen.typeInto(editor->vatField()->lineEdit(), "100.5");
    screen.click(editor->submitButton());
    EXPECT_EQ(editor->vatField()->errorText(), QStringLiteral("VAT can not be greater than 100%"));
    EXPECT_TRUE(cubit->state().lines.empty());
    // From now on the fields check every change.
    screen.click(editor->quantityField()->lineEdit());
    // Whether the digits replace the 1 or join it, the quantity is above the product's stock of
    // 20.
    screen.type("99");
    EXPECT_TRUE(waitUntil([&] {
        return editor->quantityField()->errorText() == QStringLiteral("Quantity exceeds stock!");
    })) << editor->quantityField()->text().toStdString();
}

// Screens for a person to look at, in both languages; the Bangla cart and dialog show no English
// beyond the data and the texts the screens keep in English.
TEST_F(SaleLineWidgets, ScreensInBothLanguages) {
    // The language is set before the widgets are made, and each pass builds its own window, tab,
    // editor and cart, so nothing carries over from English to Bangla.
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        const QString tag = language == uikit::Language::english ? "en" : "bn";
        QWidget screenWindow;
        screenWindow.resize(1280, 800);
        auto* layout = new QVBoxLayout(&screenWindow);
        auto cubit = tab();
        // Two lines for the cart; the third product goes into the editor below, so one picture
        // shows both filled.
        fillCart(*cubit, {"pr-a", "pr-b"});
        auto* editor = new SaleLineEditor(
            *cubit, {.barcodeReader = true, .itemWiseNote = true, .itemWiseDiscount = true, .itemWiseVat = true},
            &screenWindow);
        auto* cart = new SaleCartTable(*cubit, nullptr, nullptr, &screenWindow);
        layout->addWidget(editor);
        layout->addWidget(cart);
        screenWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screenWindow));
        cubit->selectLineProduct(pick(source.products["pr-c"]));
        cubit->updateLineFields({.quantity = 2, .vat = 5});
        cubit->updateLineFields({.discountAmount = 10});
        // Gives pending updates and repaints time to run before the picture is taken.
        QTest::qWait(50);
        if (language == uikit::Language::bengali) {
            // The listed words may stay in English: names and units from the test data, and a few
            // texts of the table. Other English text fails the test and is printed.
            const QStringList leftovers =
                testing_support::englishLeftovers(cart, {"SN", "Product", "pr", "N/A", "Piece"});
            EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(" | ").toStdString();
        }
        screenWindow.grab().save(testing_support::testOutputDir("sales") + "/line_editor_cart_" + tag + ".png");
        // Empties the editor first, so the next choice does not start from the values of pr-c.
        editor->reset();
        cubit->selectLineProduct(pick(source.products["pr-s"]));
        // The sheet is not opened by the test: choosing a product with serials makes the editor
        // open it.
        ASSERT_TRUE(waitUntil([&] { return !uikit::ModalOverlay::openOverlays(&screenWindow).isEmpty(); }));
        QTest::qWait(50);
        screenWindow.grab().save(testing_support::testOutputDir("sales") + "/line_serial_sheet_" + tag + ".png");
        while (uikit::ModalOverlay::closeTopOverlay(&screenWindow)) QTest::qWait(1);
        // The front line is the newest, pr-b. The empty callback is enough, as nothing is removed
        // here.
        showSaleLineDetailsDialog(cubit->state().lines.front(), 2, &screenWindow, {});
        QTest::qWait(50);
        if (language == uikit::Language::bengali) {
            // Searched from the window, since the dialog is shown inside it and the call returns
            // no pointer the test keeps.
            auto* dialog = screenWindow.findChild<SaleLineDetailsDialog*>();
            ASSERT_TRUE(dialog);
            const QStringList leftovers =
                testing_support::englishLeftovers(dialog, {"Product", "pr", "N/A", "Piece", "VAT"});
            EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(" | ").toStdString();
        }
        // The tag keeps the two languages' pictures apart; each pass writes three.
        screenWindow.grab().save(testing_support::testOutputDir("sales") + "/line_dialog_" + tag + ".png");
        while (uikit::ModalOverlay::closeTopOverlay(&screenWindow)) QTest::qWait(1);
    }
}

}  // namespace
