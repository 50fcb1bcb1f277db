/*
 * Drives the purchase entry's cart, line details, serial sheet and batch section through real
 * widgets over an entry cubit, and checks the line rules without a window. Most tests open a
 * cubit, show a widget on it, act by key, click or direct call, and then look at both the widget
 * and the cubit's state. The widgets keep the line being edited in that shared state, so a change
 * made on one side has to appear on the other. Steps that redraw or open something are waited for
 * before they are checked.
 */
#include "purchases/state/purchase_cart_texts.h"
#include "purchases/state/purchase_line_rules.h"
#include "purchases/ui/purchase_batch_details_section.h"
#include "purchases/ui/purchase_cart_table.h"
#include "purchases/ui/purchase_cart_ui_texts.h"
#include "purchases/ui/purchase_line_details_dialog.h"
#include "purchases/ui/purchase_line_panel.h"
#include "purchases/ui/purchase_serial_editor_sheet.h"

#include "purchase_window_fixture.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"

#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/text_fields.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace purchases;
using namespace purchases_test;

namespace {

QString tr(const uikit::Tx& t) { return uikit::tr2(t); }

// Midnight at the start of the day in local time, the form in which the editor's dates are
// compared below.
qint64 dayMillis(int y, int m, int d) { return QDate(y, m, d).startOfDay().toMSecsSinceEpoch(); }

class PurchaseCartTest : public PurchaseWindowTest {
protected:
    PurchaseCartTest() : PurchaseWindowTest({1000, 700}) {}
    // The overlay opened last, or null when none is open; the null is how a test shows that
    // nothing was asked or that a dialog has closed.
    uikit::ModalOverlay* topOverlay() {
        const auto open = uikit::ModalOverlay::openOverlays(&window);
        return open.isEmpty() ? nullptr : open.last();
    }
};

}  // namespace

TEST_F(PurchaseCartTest, TheCartShowsItsLinesMovesByArrowsAndLocksTheLineInTheEditor) {
    auto cubit = open();
    auto* cart = new PurchaseCartTable(*cubit, nullptr);
    show(cart);
    EXPECT_TRUE(cart->emptyLabel()->isVisible());
    EXPECT_EQ(cart->emptyLabel()->text(), "No Product Added!");
    EXPECT_FALSE(cart->table()->isVisible()) << "an empty cart shows no header";

    addLine(*cubit, "pr-1", 2, 10);
    addLine(*cubit, "pr-2", 3, 20);
    // The third line goes through the editor instead of the helper: the scanned product, one
    // serial, the prices, and then the same add call the dialog makes.
    cubit->loadScannedProduct(stockItem("pr-w"));
    cubit->addPurchaseSerial(QStringLiteral("W-1"));
    cubit->updatePurchaseLineEditor({.salePrice = 30, .unitPrice = 30, .mrp = 30});
    ASSERT_TRUE(cubit->addPurchaseLineFromDialog());
    ASSERT_TRUE(testing_support::waitUntil([&] { return cart->table()->isVisible(); }));
    EXPECT_FALSE(cart->emptyLabel()->isVisible());
    auto* model = cart->table()->view()->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 1).data().toString(), "Product pr-w") << "the newest line comes first";
    // With the newest line on top, row 2 is the first one added, with its quantity of 2.
    EXPECT_EQ(model->index(2, 2).data().toString(), uikit::formatAmountPlain(2, uikit::currentLocale(), 2));
    // Row 1 is pr-2: 3 × 20 = 60.
    EXPECT_TRUE(model->index(1, 5).data().toString().contains("60"));

    cart->table()->view()->setFocus();
    ASSERT_TRUE(testing_support::waitUntil([&] { return cart->selectedRow() == 0; })) << "focus selects row 0";
    // Down three times from row 0 stops at the last row; Up goes back to the middle.
    for (int i = 0; i < 3; ++i) driver.press(Qt::Key_Down);
    EXPECT_EQ(cart->selectedRow(), 2);
    driver.press(Qt::Key_Up);
    EXPECT_EQ(cart->selectedRow(), 1);

    // From here row 1 is held by the editor. Removing it has to do nothing, not even ask, because
    // the editor would be left with a line that is no longer in the cart.
    cart->editLine(1);
    ASSERT_TRUE(cubit->state().editingLine);
    EXPECT_EQ(cubit->state().editorProduct.id, "pr-2");
    EXPECT_TRUE(cart->isInEditor(1));
    cart->removeLine(1);
    EXPECT_EQ(topOverlay(), nullptr) << "the line in the editor cannot be removed";
    EXPECT_EQ(cubit->state().lines.size(), 3u);

    // Another row can still be removed while row 1 is being edited, after a confirmation. Once
    // pr-w is gone, pr-2 is the first line.
    cart->removeLine(0);
    ASSERT_TRUE(driver.waitForText("Remove Product pr-w from the list!"));
    driver.click(driver.find<QWidget>("deleteYes"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().lines.size() == 2; }));
    EXPECT_EQ(cubit->state().lines.front().productId, "pr-2");
}

TEST_F(PurchaseCartTest, TheDetailsRemoveAsksFirstAndOkayOnlyCloses) {
    auto cubit = open();
    auto* cart = new PurchaseCartTable(*cubit, nullptr);
    show(cart);
    addLine(*cubit, "pr-1", 2, 10);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cart->table()->isVisible(); }));

    // The first pass closes the details with Okay and expects the line to stay; the second removes
    // it, which has to pass a further question before the cart changes.
    cart->viewLine(0);
    ASSERT_TRUE(driver.waitForText("Product Line Details"));
    driver.click(driver.visible<QWidget>("purchaseLineDetailsOkay"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return topOverlay() == nullptr; }));
    EXPECT_EQ(cubit->state().lines.size(), 1u);

    cart->viewLine(0);
    ASSERT_TRUE(driver.waitForText("Product Line Details"));
    driver.click(driver.visible<QWidget>("purchaseLineDetailsRemove"));
    ASSERT_TRUE(driver.waitForText("Do you want to delete Product pr-1?"));
    driver.click(driver.visible<QWidget>("deleteYes"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().lines.empty(); }));
}

TEST(PurchaseLineDetails, RowsShowBatchDatesAndDiscountOnlyWhenTheLineHasThem) {
    uikit::setCurrentLanguage(uikit::Language::english);
    const QLocale locale = uikit::currentLocale();
    // A line with a discount and no batch or dates; the next two cases are copies that each change
    // a little, so a difference in the rows comes from that change.
    PurchaseLine plain = line("l1", "pr-1", 2, 50);
    plain.product = product("pr-1", "un-box");
    plain.discount = 10;
    PurchaseLine dated = plain;
    dated.discount = 0;
    dated.mfgDate = dayMillis(2026, 1, 5);
    // An expiry of 0 means no date, so no expiry row appears in the cases below.
    dated.expDate = 0;
    PurchaseLine batched = dated;
    batched.batchNo = "B-7";
    // Turns the rows into one text, with "---" for a divider, so that their order and grouping are
    // compared along with the labels. Labels are trimmed because some carry padding.
    auto labels = [](const std::vector<PurchaseLineDetailRow>& rows) {
        QStringList out;
        for (const auto& r : rows) out << (r.divider ? QStringLiteral("---") : r.label.trimmed());
        return out.join('|');
    };
    // Dates alone share a block with the subtotal, while a batch number gives batch and dates a
    // block of their own, closed by a further divider. The discount row appears only in the first
    // case, which has a discount of 10.
    const struct {
        const char* name;
        PurchaseLine line;
        QString labels;
    } cases[] = {
        {"plain", plain,
         "Product Name:|Quantity:|Unit:|Unit Price:|MRP Price :|---|Sub Total:|Discount:|---|Total Price:"},
        {"dates only", dated, "Product Name:|Quantity:|Unit:|Unit Price:|MRP Price :|---|Mfg. Date:|Sub Total:|---|Total Price:"},
        {"batch", batched,
         "Product Name:|Quantity:|Unit:|Unit Price:|MRP Price :|---|Batch No.:|Mfg. Date:|---|Sub Total:|---|Total Price:"},
    };
    for (const auto& c : cases) EXPECT_EQ(labels(purchaseLineDetailRows(c.line, locale)), c.labels) << c.name;

    const auto rows = purchaseLineDetailRows(plain, locale);
    // Gives the first row with the label, or a blank row when there is none, so a missing row
    // fails the comparison instead of crashing the test.
    const auto at = [&](const QString& label) {
        for (const auto& r : rows)
            if (r.label.trimmed() == label) return r;
        return PurchaseLineDetailRow{};
    };
    // 2 × 50 = 100 for the subtotal, less the discount of 10, leaves 90.
    EXPECT_EQ(at("Sub Total:").caption, "(2 un-box * " + uikit::formatTakaAmount(50, locale, 2) + ")");
    EXPECT_EQ(at("Sub Total:").value, uikit::formatTakaAmount(100, locale, 2));
    EXPECT_EQ(at("Discount:").value, "-" + uikit::formatTakaAmount(10, locale, 2));
    EXPECT_EQ(at("Total Price:").value, uikit::formatTakaAmount(90, locale, 2));
}

TEST_F(PurchaseCartTest, SerialsAreTypedCheckedGeneratedWithoutDuplicatesAndSetTheQuantity) {
    feeds.serialNumbers({"STORED-1"});
    auto cubit = open();
    // A second list, delivered while the cubit is open, adds A9. The generated range below skips
    // A9, which shows that the newer list is the one in use.
    feeds.serialNumbers({"STORED-1", "A9"});
    cubit->loadScannedProduct(stockItem("pr-w"));
    auto* panel = new PurchaseLinePanel(*cubit);
    show(panel);
    ASSERT_TRUE(testing_support::waitUntil([&] { return panel->serialSection()->countLabel()->isVisible(); }));
    panel->serialSection()->openSheet();
    PurchaseSerialEditorSheet* sheet = nullptr;
    // The sheet is created on opening, so it is looked up again at each try until it is visible
    // and its field has the focus.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        sheet = window.findChild<PurchaseSerialEditorSheet*>();
        return sheet && sheet->isVisible() && sheet->field()->lineEdit()->hasFocus();
    }));

    // The order counts: "S-1" is accepted the first time and refused the second, because by then
    // it is in the editor's own list. "STORED-1" is refused because it is already stored.
    const struct {
        QString typed;
        std::optional<QString> problem;
    } typed[] = {{"   ", "Please give serial no!"},
                 {"STORED-1", "This serial no already existed!"},
                 {"S-1", std::nullopt},
                 {"S-1", "This serial no already existed!"}};
    for (const auto& t : typed) {
        driver.typeInto(sheet->field()->lineEdit(), t.typed);
        driver.press(Qt::Key_Return);
        EXPECT_EQ(sheet->field()->errorText(), t.problem) << t.typed.toStdString();
        // A refused text is cleared so that the next case starts from an empty field.
        if (t.problem) sheet->field()->setText(QString());
    }
    EXPECT_EQ(cubit->state().editorSerials.size(), 1);
    EXPECT_EQ(cubit->state().editorSerials.front().stamp.createdBy, kClerk);
    EXPECT_EQ(cubit->state().editorSerials.front().productId, "pr-w");

    // A8…A11, with A9 stored already: three are added and the quantity follows.
    sheet->addGenerated({"A8", "A9", "A10", "A11"});
    QStringList numbers;
    for (const auto& s : cubit->state().editorSerials) numbers << s.serialNo;
    EXPECT_EQ(numbers, QStringList({"S-1", "A8", "A10", "A11"}));
    EXPECT_EQ(cubit->state().editorQuantity, 4);
    // All four are now either stored or in the list, so both the serials and the totals stay at 4.
    sheet->addGenerated({"A8", "A9", "A10", "A11"});
    EXPECT_EQ(cubit->state().editorSerials.size(), 4) << "the same range again adds nothing";
    EXPECT_EQ(sheet->totalLabel()->text(), "Total: 4");
    EXPECT_EQ(panel->serialSection()->countLabel()->text(), "Total Item: 4");

    // The remove buttons share one object name; the serial each belongs to is in its "serialNo"
    // property.
    QToolButton* remove = nullptr;
    for (auto* b : sheet->findChildren<QToolButton*>("purchaseSerialRemove"))
        if (b->property("serialNo").toString() == "A10") remove = b;
    ASSERT_TRUE(remove);
    driver.click(remove);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().editorSerials.size() == 3; }));
    // The quantity follows the serials downwards too: 4 less the removed A10 is 3.
    EXPECT_EQ(cubit->state().editorQuantity, 3);
    EXPECT_EQ(sheet->totalLabel()->text(), "Total: 3");
}

TEST_F(PurchaseCartTest, AnEditedLineComesBackWithItsUnitPricesAndOnlyRealDates) {
    // The line is stored in pieces at 10 each, with 12 pieces to the base unit. The editor keeps
    // the piece price of 10 and works out the base price as 10 × 12 = 120.
    PurchaseLine stored = line("l-pcs", "pr-1", 24, 10, unit("un-pcs", 12));
    stored.product = feeds.stocked["pr-1"];
    stored.mrpPrice = 12;
    stored.minSalePrice = 11;
    stored.batchNo = "B-1";
    stored.mfgDate = 0;
    stored.expDate = dayMillis(2027, 3, 1);
    stored.productSerials = QList<products::ProductSerial>{serial("se-1", "pr-1", "X1")};
    Purchase entry = PurchaseDatabase::purchase("pu-1", "b-1");
    entry.lines = std::vector<PurchaseLine>{stored};
    auto cubit = open(entry);
    ASSERT_EQ(cubit->state().lines.size(), 1u);
    // Loading the line into the editor also switches the batch and serial sections on, since it
    // has a batch number and a serial.
    cubit->editPurchaseLine(cubit->state().lines.front());
    const PurchaseEntryState& s = cubit->state();
    EXPECT_EQ(s.editorUnit.id, "un-pcs");
    EXPECT_EQ(s.editorPrice, 10);
    EXPECT_EQ(s.editorBasePrice, 120);
    EXPECT_EQ(s.editorMrp, 12);
    EXPECT_EQ(s.editorQuantity, 24);
    EXPECT_FALSE(s.editorMfgDate.has_value()) << "a stored 0 is no date";
    EXPECT_EQ(s.editorExpDate, dayMillis(2027, 3, 1));
    EXPECT_TRUE(s.editorBatchOn);
    EXPECT_TRUE(s.editorSerialsOn);
    EXPECT_EQ(s.editorSerials.size(), 1);
}

TEST(PurchaseLineRules, BatchNumbersAndDatesAreChecked) {
    uikit::setCurrentLanguage(uikit::Language::english);
    // The second batch has no number. An empty or blank text still has to be reported as missing,
    // not as a duplicate of that batch.
    const QList<products::BatchStock> batches{{.productId = "pr-1", .batchNo = "B-1"}, {.productId = "pr-1"}};
    const struct {
        QString text;
        std::optional<QString> problem;
    } batchCases[] = {{"", "Batch number is required!"},
                      {"  ", "Batch number is required!"},
                      {"B-1", "Batch No. already existed!"},
                      {"B-2", std::nullopt}};
    for (const auto& c : batchCases)
        EXPECT_EQ(purchaseBatchNoProblem(c.text, batches), c.problem) << c.text.toStdString();

    // The same day is allowed, and only an expiry before the manufacturing date is refused. When
    // either date is empty or blank there is nothing to compare, so it passes.
    const struct {
        QString mfg, exp;
        bool refused;
    } dateCases[] = {{"05/01/2026", "05/01/2026", false},
                     {"05/01/2026", "04/01/2026", true},
                     {"05/01/2026", "06/01/2026", false},
                     {"", "04/01/2026", false},
                     {"05/01/2026", " ", false}};
    for (const auto& c : dateCases)
        EXPECT_EQ(purchaseExpiryProblem(c.mfg, c.exp).has_value(), c.refused)
            << c.mfg.toStdString() << " " << c.exp.toStdString();
    EXPECT_EQ(purchaseExpiryProblem("05/01/2026", "04/01/2026"), "Exp date can not before mfg date");
}

TEST_F(PurchaseCartTest, TheBatchSectionSwitchesKeepsTheTypedNumberAndTakesDatesFromTheCalendar) {
    // The product already has a batch "OLD", which gives the duplicate check something to find.
    feeds.batches["pr-1"] = {{.productId = "pr-1", .batchNo = "OLD"}};
    auto cubit = open();
    cubit->loadScannedProduct(stockItem("pr-1"));
    auto* section = new PurchaseBatchDetailsSection(*cubit);
    show(section);
    EXPECT_FALSE(section->batchField()->isVisible()) << "only the header shows while off";

    // Switching the section on moves the focus to the batch field, so the text typed next lands
    // there without a click.
    driver.click(section->card()->switchRow()->toggle());
    ASSERT_TRUE(testing_support::waitUntil([&] { return section->batchField()->lineEdit()->hasFocus(); }));
    EXPECT_TRUE(cubit->state().editorBatchOn);
    driver.type("OLD");
    EXPECT_FALSE(section->validate());
    EXPECT_EQ(section->batchField()->errorText(), "Batch No. already existed!");
    section->batchField()->setText(QString());
    driver.typeInto(section->batchField()->lineEdit(), "NEW-1");
    EXPECT_EQ(cubit->state().editorBatchNo, "NEW-1");

    // Switching off only hides the field; the number typed before is back when the section is
    // switched on again.
    driver.click(section->card()->switchRow()->toggle());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !section->batchField()->isVisible(); }));
    driver.click(section->card()->switchRow()->toggle());
    ASSERT_TRUE(testing_support::waitUntil([&] { return section->batchField()->isVisible(); }));
    EXPECT_EQ(section->batchField()->text(), "NEW-1");

    // A typed date counts once it reads as a whole date; the calendar sets one too.
    driver.typeInto(section->mfgField()->lineEdit(), "01/01/202");
    EXPECT_FALSE(cubit->state().editorMfgDate.has_value());
    driver.type("0");
    EXPECT_EQ(cubit->state().editorMfgDate, dayMillis(2020, 1, 1));
    EXPECT_EQ(section->mfgField()->text(), "01/01/2020") << "the typed text stays as typed";
    // Set through the cubit, the dates have to travel the other way, from the state into the
    // fields, which show them day first. The expiry of 9 February is one day before the
    // manufacturing date, so validate() refuses it.
    cubit->updatePurchaseLineEditor({.mfgDate = dayMillis(2026, 2, 10)});
    cubit->updatePurchaseLineEditor({.expDate = dayMillis(2026, 2, 9)});
    ASSERT_TRUE(testing_support::waitUntil([&] { return section->expField()->text() == "09/02/2026"; }));
    EXPECT_EQ(section->mfgField()->text(), "10/02/2026");
    EXPECT_FALSE(section->validate());
    EXPECT_EQ(section->expField()->errorText(), "Exp date can not before mfg date");
    EXPECT_TRUE(section->pickMfgDate() != nullptr) << "the calendar opens";
}

TEST_F(PurchaseCartTest, TheCartTheSerialSheetAndTheBatchSectionReadInBangla) {
    feeds.batches["pr-w"] = {};
    auto cubit = open();
    addLine(*cubit, "pr-1", 2, 10);
    cubit->loadScannedProduct(stockItem("pr-w"));
    cubit->addPurchaseSerial(QStringLiteral("W-1"));
    cubit->setBatchSection(true);
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    auto* panel = new PurchaseLinePanel(*cubit, {}, host);
    column->addWidget(panel);
    column->addWidget(new PurchaseCartTable(*cubit, nullptr, host));
    show(host);
    // Switched after the widgets are built and shown, so their texts have to change while on
    // screen and not just when they are created.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    ASSERT_TRUE(driver.waitForText(tr(texts::cartTotalPrice)));
    driver.shot("purchase_cart_batch_bn");
    // Data only: the section titles read in Bangla too.
    const QStringList allowed{"Product", "pr", "un", "box", "SN", "W"};
    QStringList left = testing_support::englishLeftovers(&window, allowed);
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();

    panel->serialSection()->openSheet();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        auto* sheet = window.findChild<PurchaseSerialEditorSheet*>();
        return sheet && sheet->isVisible() && sheet->totalLabel()->text() == "Total: 1";
    }));
    driver.shot("purchase_serial_sheet_bn");
    // "Generate" and "Total" are allowed for the sheet on top of the data words: its total reads
    // "Total: 1" in Bangla as well, as the wait above expects.
    left = testing_support::englishLeftovers(&window, allowed + QStringList{"Generate", "Total"});
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    uikit::ModalOverlay::closeTopOverlay(&window);
}
