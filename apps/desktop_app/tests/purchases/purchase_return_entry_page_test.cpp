// The purchase return entry page as a person works it: a bill and one of its lines chosen in the
// editor, part of it sent back with its serials, a charge and a refund typed in the panel, Save;
// the rows, the stock that leaves and the closed page are checked.
#include "purchases/ui/purchase_return_entry_page.h"

#include "discount_typing.h"
#include "purchase_return_fixture.h"
#include "testing/page_actions.h"
#include "testing/return_entry_page_test.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/l10n.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/text_fields.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QToolButton>

using namespace purchases;
using namespace purchases_test;
using testing_support::waitUntil;

namespace {

// Each test gets a fresh database and a page already open on it. editor() and panel() ask the
// current page each time, so they stay right after openPage() has replaced it, whereas a pointer
// kept from before a reopening would dangle.
class PurchaseReturnEntryPageTest
    : public testing_support::ReturnEntryPageTest<PurchaseReturnDatabase, PurchaseReturnEntryPage> {
protected:
    PurchaseReturnEntryPageTest() : ReturnEntryPageTest(kShop, QStringLiteral("purchases")) {}
    // The language is set before the page is built because the tests compare English text, and the
    // pay mode is changed before it too, so the page's first load already meets the row in its
    // final form.
    void SetUp() override {
        uikit::setCurrentLanguage(uikit::Language::english);
        db.database.sql("UPDATE mst_tbl_payment_mode SET is_global = 1 WHERE id = 'pm-cash'");
        window.resize(1366, 800);
        openPage();
    }
    // The language is set through a free function and outlives the fixture, so the Bangla test
    // would otherwise pass it on to whichever test runs next in the same process.
    void TearDown() override { uikit::setCurrentLanguage(uikit::Language::english); }
    // Serves the first opening and every reopening. The old page goes first, then a new cubit
    // starts with an empty editor and no lines, while the database keeps what it holds.
    void openPage() {
        delete page;
        // The parties, stock and units repositories are handed over by address, so they must
        // outlive the page and its cubit.
        PurchaseReturnEntryServices services{.returns = db.returns,
                                             .purchases = db.repository,
                                             .payModes = payModes,
                                             .charges = charges,
                                             .parties = &parties,
                                             .stock = &stock,
                                             .units = &units};
        // The write right is given here; without it savePurchaseReturn only sets a refusal message
        // and the page would never close.
        auto cubit = std::make_unique<PurchaseReturnEntryCubit>(
            services, PurchaseReturnEntrySetup{.businessId = kShop, .userId = kClerk, .canWrite = true});
        showPage<PurchaseReturnEntryActions>(std::move(cubit));
    }
    PurchaseReturnLineEditor* editor() const { return page->lineEditor(); }
    PurchaseReturnPaymentPanel* panel() const { return page->panel(); }
};

}  // namespace

// Follows one return through to the database: 3 boxes of pr-1 were bought at 100, two serials
// bring the quantity down to 2, the lines come to 200, and the charge of 10 stays out of both the
// amount paid and the stored total.
TEST_F(PurchaseReturnEntryPageTest, PartOfABillLineWithItsSerialsAChargeAndARefundAreSavedAndThePageCloses) {
    // Read before anything is saved, so the last check compares a difference and does not depend
    // on how much stock the fixture starts with.
    const double stockBefore = stockOf(QStringLiteral("pr-1"));
    // The bills arrive through the event loop after the page is shown, so a pick made before this
    // wait could find an empty list.
    ASSERT_TRUE(waitUntil([&] { return !editor()->billField()->entries().empty(); }));
    // A serial of the bill finds it.
    pick(editor()->billField(), QStringLiteral("SN-2"));
    ASSERT_TRUE(waitUntil([&] { return editor()->productField()->entries().size() == 2; }));
    pick(editor()->productField(), QStringLiteral("Product pr-1"));
    // Choosing a product fills in the whole purchased quantity, here 3. Waiting for it also makes
    // sure the line has reached the editor before the price, unit and serial button are read.
    ASSERT_TRUE(waitUntil([&] { return editor()->quantityField()->text() == "3"; }))
        << editor()->quantityField()->text().toStdString();
    EXPECT_EQ(editor()->priceField()->text(), "100");
    EXPECT_EQ(editor()->unitField()->comboBox()->currentText(), "Box");
    ASSERT_TRUE(editor()->serialButton()->isEnabled());
    screen.shot(QStringLiteral("purchase_return_editor"));

    // Both serials are entered in one visit to the picker, which stays open until its own close
    // button is pressed.
    typeSerials(editor()->serialButton(), QStringLiteral("purchaseReturnSerialField"),
                {QStringLiteral("SN-1"), QStringLiteral("SN-2")});
    ASSERT_TRUE(waitUntil([&] { return editor()->serialCountLabel()->text() == "2"; }));
    screen.shot(QStringLiteral("purchase_return_serial_picker"));
    screen.click(QStringLiteral("purchaseReturnSerialClose"));
    // The picker must be gone before the next press, as the submit button belongs to the page
    // beneath it.
    ASSERT_TRUE(
        waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("purchaseReturnSerialPicker")) == nullptr; }));
    // The quantity has followed the number of serials from 3 down to 2. A line whose quantity and
    // serial count differ is refused on submit.
    ASSERT_TRUE(waitUntil([&] { return editor()->quantityField()->text() == "2"; }));
    screen.click(editor()->submitButton());
    auto* model = page->linesTable()->table()->model();
    // A refused line leaves its reason in the state's message, so that is printed when the row
    // does not appear.
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 1; })) << page->cubit().state().message.toStdString();
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), "Product pr-1");
    // Nobody has typed a supplier: it comes from the chosen bill once the first line is taken.
    ASSERT_TRUE(waitUntil([&] { return panel()->supplierField()->text() == "Supplier su-1"; }));

    screen.click(panel()->chargesTile());
    // A charge with paisa is typed as it reads; it ends at 10.
    auto* charge = screen.find<uikit::LabeledTextField>(QStringLiteral("purchaseReturnCharge_0"));
    retype(charge, QStringLiteral("10.75"));
    EXPECT_EQ(charge->text(), QStringLiteral("10.75"));
    retype(charge, QStringLiteral("10"));
    screen.shot(QStringLiteral("purchase_return_charges"));
    screen.click(QStringLiteral("purchaseReturnChargesDone"));
    // The invoice amount is the lines total; the charge stands apart.
    EXPECT_TRUE(panel()->invoiceAmountLabel()->text().endsWith(QStringLiteral("৳ 200")))
        << panel()->invoiceAmountLabel()->text().toStdString();
    // Fill writes the lines total of 200, not 210 with the charge, and moves the pay mode to cash
    // because something is now paid.
    screen.click(panel()->fillButton());
    ASSERT_TRUE(waitUntil([&] { return panel()->payModeField()->comboBox()->currentText() == "cash"; }));
    // The paid field shows three decimals, unlike the invoice label, which ends in a plain 200.
    EXPECT_EQ(panel()->paidField()->text(), "200.000");
    screen.shot(QStringLiteral("purchase_return_entry"));
    screen.click(panel()->saveButton());
    ASSERT_TRUE(waitUntil([&] { return closed == 1; })) << page->cubit().state().message.toStdString();

    // The counts are compared as one list, so a missing or extra row in any counted table fails
    // the test.
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{1, 1, 1, 2, 1, 1}));
    // 2 boxes at 100 give 200 for both total and paid; the charge of 10 is in neither column.
    EXPECT_EQ(db.row("SELECT total_amount, total_paid, supplier_id, payment_mode_id FROM purchase_returns"),
              (QVariantList{200.0, 200.0, "su-1", "pm-cash"}));
    EXPECT_DOUBLE_EQ(stockOf(QStringLiteral("pr-1")), stockBefore - 2) << "two boxes left the stock";
}

// Two boxes of pr-2 were bought and none returned before, so 3 is over the limit and 1 is within
// it. The refused press must leave the lines empty, and the same editor must then accept the
// corrected quantity.
TEST_F(PurchaseReturnEntryPageTest, TheQuantityFieldRefusesMoreThanTheBillLineAndASecondPressSavesOnce) {
    ASSERT_TRUE(waitUntil([&] { return !editor()->billField()->entries().empty(); }));
    pick(editor()->billField(), QStringLiteral("B-1"));
    ASSERT_TRUE(waitUntil([&] { return editor()->productField()->entries().size() == 2; }));
    pick(editor()->productField(), QStringLiteral("Product pr-2"));
    ASSERT_TRUE(waitUntil([&] { return editor()->quantityField()->text() == "2"; }));
    retype(editor()->quantityField(), QStringLiteral("3"));
    screen.click(editor()->submitButton());
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Return quantity can not greater than purchase quantity")));
    EXPECT_EQ(page->cubit().state().lines.size(), 0u);
    retype(editor()->quantityField(), QStringLiteral("1"));
    screen.click(editor()->submitButton());
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().lines.size() == 1; }));
    // The supplier owes the return and the credit check is off: the save goes through once.
    screen.click(panel()->saveButton());
    // No wait stands between the two presses, so the second does not depend on the page having
    // closed. The row count below shows that only one return was written.
    screen.click(panel()->saveButton());
    ASSERT_TRUE(waitUntil([&] { return closed == 1; })) << page->cubit().state().message.toStdString();
    EXPECT_EQ(db.database.count("purchase_returns"), 1);
    // One box at 50 with nothing paid leaves the supplier owing 50. The table name is quoted
    // because transaction is an SQL keyword.
    EXPECT_EQ(db.row("SELECT receivable FROM \"transaction\" WHERE transaction_type_id = 'tt-purchase_return'"), QVariantList{50.0});
}

// The line discount typed key by key, or pasted, into the editor's pair, before or after the
// quantity: the line taken keeps the figures worked out by hand (two boxes of pr-2 at 50).
TEST_F(PurchaseReturnEntryPageTest, TheLineDiscountTypedInAnyWayGivesTheFiguresWorkedOutByHand) {
    using F = DiscountField;
    using Step = DiscountStep;
    // The steps run in the order given, which matters: an amount typed before the quantity is
    // worked out on a different gross from one typed after it.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        double discount, percent;
    };
    // Two boxes are a gross of 100, so 30 is 30 %. One box is 50, so 12.5 % is 6.25. An amount of
    // 10 typed on the default 2 boxes is 10 %; cutting the quantity to 1 keeps the percent and the
    // amount falls to 5. On 1.5 boxes the gross is 75, so 10 is 13.33… %.
    const std::vector<Case> cases{
        {"amount 30 on 2", {{F::quantity, "2"}, {F::amount, "30"}}, 30, 30},
        {"amount 7.5 pasted", {{F::quantity, "2"}, {F::amount, "7.5", true}}, 7.5, 7.5},
        {"percent 12.5 on 1", {{F::quantity, "1"}, {F::percent, "12.5"}}, 6.25, 12.5},
        {"amount then quantity", {{F::amount, "10"}, {F::quantity, "1"}}, 5, 10},
        {"amount 10 on 1.5", {{F::quantity, "1.5"}, {F::amount, "10"}}, 10, 10.0 / 75 * 100},
    };
    for (const Case& c : cases) {
        // A new page for each case keeps the last case's discount out of the editor, and lets the
        // check for exactly one line hold every time round.
        openPage();
        ASSERT_TRUE(waitUntil([&] { return !editor()->billField()->entries().empty(); })) << c.name;
        pick(editor()->billField(), QStringLiteral("B-1"));
        ASSERT_TRUE(waitUntil([&] { return editor()->productField()->entries().size() == 2; })) << c.name;
        pick(editor()->productField(), QStringLiteral("Product pr-2"));
        // The default quantity has to be in place before the typing starts, or its late arrival
        // could overwrite what a step typed.
        ASSERT_TRUE(waitUntil([&] { return editor()->quantityField()->text() == "2"; })) << c.name;
        uikit::LineEditorFields* pair = editor()->discountFields();
        for (const Step& step : c.steps) {
            uikit::LabeledTextField* field = step.field == F::quantity  ? editor()->quantityField()
                                             : step.field == F::percent ? pair->percentField()
                                                                        : pair->amountField();
            screen.click(field->lineEdit());
            // With the old text selected, the first key or the paste replaces it; otherwise the
            // new figure would join the one already shown.
            field->lineEdit()->selectAll();
            if (step.paste)
                screen.paste(step.text);
            else
                screen.type(step.text);
        }
        // The pair shows the state's figures: its late writes have come.
        ASSERT_TRUE(waitUntil([&] {
            // Both fields are compared through the display formatter because a percent such as
            // 13.33… has no exact text. The full figures are compared on the submitted line
            // instead.
            return pair->amountField()->text() == uikit::formatNumberForDisplay(c.discount) &&
                   pair->percentField()->text() == uikit::formatNumberForDisplay(c.percent);
        })) << c.name << ": " << pair->amountField()->text().toStdString() << " / "
            << pair->percentField()->text().toStdString();
        screen.click(editor()->submitButton());
        ASSERT_TRUE(waitUntil([&] { return page->cubit().state().lines.size() == 1; })) << c.name;
        const PurchaseReturnLine& line = page->cubit().state().lines[0];
        // A missing discount reads as -1, which no case expects, so it fails the comparison for
        // its named case.
        EXPECT_DOUBLE_EQ(line.discountAmount.value_or(-1), c.discount) << c.name;
        EXPECT_DOUBLE_EQ(line.discountPercent.value_or(-1), c.percent) << c.name;
    }
}

// SetUp has already built an English page, so the language is switched first and the page opened
// again. One serial of pr-1 is then taken through to a line, with Bangla text checked on the way.
TEST_F(PurchaseReturnEntryPageTest, TheEntryReadsInBangla) {
    uikit::setCurrentLanguage(uikit::Language::bengali);
    openPage();
    ASSERT_TRUE(waitUntil([&] { return !editor()->billField()->entries().empty(); }));
    pick(editor()->billField(), QStringLiteral("B-1"));
    ASSERT_TRUE(waitUntil([&] { return editor()->productField()->entries().size() == 2; }));
    pick(editor()->productField(), QStringLiteral("Product pr-1"));
    // The quantity field keeps the digits 0 to 9 in Bangla too, while the serial count further
    // down is shown as a Bangla digit.
    ASSERT_TRUE(waitUntil([&] { return editor()->quantityField()->text() == "3"; }));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("পণ্য যোগ করুন")));
    screen.shot(QStringLiteral("purchase_return_editor_bn"));
    typeSerials(editor()->serialButton(), QStringLiteral("purchaseReturnSerialField"), {QStringLiteral("SN-3")});
    ASSERT_TRUE(waitUntil([&] { return editor()->serialCountLabel()->text() == "১"; }));
    screen.shot(QStringLiteral("purchase_return_serial_picker_bn"));
    screen.click(QStringLiteral("purchaseReturnSerialClose"));
    ASSERT_TRUE(waitUntil([&] { return editor()->quantityField()->text() == "1"; }));
    screen.click(editor()->submitButton());
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().lines.size() == 1; }));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("পণ্যের মোট")));
    screen.shot(QStringLiteral("purchase_return_entry_bn"));
}

// The line is built by hand and passed straight to the dialog, so no bill or stored return is
// involved. Its figures are 2 × 50 less 10, which is 90.
TEST_F(PurchaseReturnEntryPageTest, TheLineDetailsDialogShowsTheLineAndDoneClosesIt) {
    PurchaseReturnLine line;
    line.id = QStringLiteral("rl-details");
    line.billNo = QStringLiteral("B-77");
    line.quantity = 2;
    line.price = 50;
    line.discountAmount = 10;
    PurchaseReturnSerial serial;
    serial.serialNo = QStringLiteral("SN-77");
    line.returnsProductSerials = std::vector<PurchaseReturnSerial>{serial};
    showPurchaseReturnLineDetailsDialog(line, page);
    // QPointer turns null when the overlay is destroyed, which is what the last check waits for; a
    // plain pointer could not show it.
    QPointer<uikit::ModalOverlay> overlay =
        window.findChild<uikit::ModalOverlay*>(QStringLiteral("purchaseReturnLineDetailsOverlay"));
    ASSERT_TRUE(overlay);
    auto* dialog = overlay->findChild<PurchaseReturnLineDetailsDialog*>();
    ASSERT_TRUE(dialog);
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    // The filter matches part of a label's text, and the count must be exactly 1, so a value that
    // is missing or shown twice fails.
    EXPECT_TRUE(texts.filter(QStringLiteral("B-77")).size() == 1) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("SN-77")).size() == 1) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(texts.filter(uikit::formatTakaAmount(90, uikit::currentLocale())).size() == 1)
        << texts.join(QStringLiteral(" | ")).toStdString();
    auto* done = dialog->findChild<uikit::PrimaryButton*>();
    ASSERT_TRUE(done);
    screen.click(done);
    // The overlay has to be destroyed, not merely hidden, and that may take a turn of the event
    // loop, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return overlay.isNull(); }));
}
