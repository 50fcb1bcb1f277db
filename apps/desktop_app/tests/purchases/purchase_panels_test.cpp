/*
 * Drives the purchase line panel, its batch section and the discount and charges dialog with
 * simulated keys and clicks, then compares what the fields show with the state of the cubit behind
 * them. A window test opens a cubit, shows a widget bound to it and works on it as a user would.
 * Figures travel from a field to the cubit and back into other fields, so the steps wait for a
 * visible result before the next key is sent. The panel tests begin with a scan, and the price
 * appearing is the sign that the product has been loaded. The last test needs no window and calls
 * the message functions directly.
 */
#include "purchases/ui/purchase_discount_charges_dialog.h"
#include "purchases/ui/purchase_line_panel.h"
#include "purchases/ui/purchase_batch_details_section.h"
#include "purchases/state/purchase_cart_texts.h"

#include "discount_typing.h"
#include "purchase_window_fixture.h"
#include "testing/figure_field_typing.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"

#include "purchases/ui/purchase_ui_texts.h"

#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/number_format.h"
#include "uikit/text_fields.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace purchases;
using namespace purchases_test;

// The helpers act on whatever holds the keyboard focus after a click, so a test has to let one
// finish before it starts another.
class PurchasePanelsTest : public PurchaseWindowTest {
protected:
    PurchasePanelsTest() : PurchaseWindowTest({900, 640}) {}
    // Replaces the field's text as a person does: select all, then type.
    void retype(uikit::LabeledTextField* field, const QString& text) {
        // The click moves the focus to the field and Ctrl+A selects its content. Without the
        // selection, typing 3 into a field that holds 10 would leave a mix of both.
        driver.click(field->lineEdit());
        driver.press(Qt::Key_A, Qt::ControlModifier);
        driver.type(text);
    }
    // Types a barcode into the product field and presses Enter. The first key opens the match
    // list, which selects the field's text again: the code is typed over it once the list shows.
    void scan(PurchaseLinePanel* panel, const QString& code) {
        driver.typeInto(panel->productField()->lineEdit(), code.left(1));
        // A fatal assertion ends this helper but not the test that called it. The callers notice a
        // failed scan when the price they wait for next does not come.
        ASSERT_TRUE(testing_support::waitUntil([&] { return panel->productField()->isListShown(); }));
        driver.press(Qt::Key_A, Qt::ControlModifier);
        driver.type(code);
        driver.press(Qt::Key_Return);
    }
    // Compares the exact text, so "10" does not match "10.0". It returns the outcome instead of
    // asserting, which lets the caller stop the test and add its own message.
    bool fieldShows(uikit::LabeledTextField* field, const QString& text) {
        return testing_support::waitUntil([&] { return field->text() == text; });
    }
    // The allowed words are those that may stay in Latin letters, such as names that come from
    // data and are not translated. Whatever else is found is listed in the failure.
    void expectBangla(const char* where, const QStringList& allowed = {}) {
        const QStringList left = testing_support::englishLeftovers(&window, allowed);
        EXPECT_TRUE(left.isEmpty()) << where << ": " << left.join(" | ").toStdString();
    }
};

// The panel is built without options, which leaves the discount per item off. Enter then leads
// from quantity to sale price in three presses, and a fourth adds the line.
TEST_F(PurchasePanelsTest, WithoutItemWiseDiscountTheFieldsAreHiddenAndEnterInTheSalePriceAdds) {
    auto cubit = open();
    auto* panel = new PurchaseLinePanel(*cubit);
    show(panel);
    // Asks whether the field would show if the window did, so the answer reflects the field being
    // hidden and not the state of the window.
    EXPECT_FALSE(panel->discountPercentField()->isVisibleTo(&window));
    EXPECT_FALSE(panel->discountAmountField()->isVisibleTo(&window));
    scan(panel, "bc-pr-1");
    ASSERT_TRUE(fieldShows(panel->priceField(), "10"));
    retype(panel->quantityField(), "2");
    driver.press(Qt::Key_Return);
    driver.press(Qt::Key_Return);
    driver.press(Qt::Key_Return);
    // The last Enter must land in the sale price. Sent before the focus has arrived there, it
    // would merely move on from another field.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return QApplication::focusWidget() == panel->salePriceField()->lineEdit(); }));
    driver.press(Qt::Key_Return);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().lines.size() == 1; }));
    EXPECT_EQ(cubit->state().lines[0].quantity, 2);
    // Accepts a line without a discount as well as one with a discount of 0.
    EXPECT_EQ(cubit->state().lines[0].discount.value_or(0), 0);
}

// After a line goes in, the caret is back in the product search with its list closed, so the list
// does not cover the fields before anything is typed; typing opens it.
TEST_F(PurchasePanelsTest, AfterAnAddTheProductSearchWaitsWithItsListClosed) {
    auto cubit = open();
    auto* panel = new PurchaseLinePanel(*cubit);
    show(panel);
    scan(panel, "bc-pr-1");
    ASSERT_TRUE(fieldShows(panel->priceField(), "10"));
    retype(panel->quantityField(), "2");
    driver.click(panel->submitButton());
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().lines.size() == 1; }));
    QLineEdit* product = panel->productField()->lineEdit();
    // The focus is awaited before the list is checked, because a check made earlier could pass
    // while the caret was still on its way and the list yet to open.
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::focusWidget() == product; }));
    EXPECT_FALSE(panel->productField()->isListShown());
    driver.type("P");
    EXPECT_TRUE(testing_support::waitUntil([&] { return panel->productField()->isListShown(); }));
}

// Follows one line from scan to add, and each block starts from what the previous one left. The
// quantity 3 typed near the start is still in force when the discount is entered, so reordering
// the blocks changes the expected figures.
TEST_F(PurchasePanelsTest, ALineIsKeyedInScannedConvertedAndAdded) {
    auto cubit = open();
    auto* panel = new PurchaseLinePanel(*cubit, {.itemWiseDiscount = true});
    show(panel);

    scan(panel, "bc-pr-1");
    // On failure the message tells apart a product that was never found (empty id) from a price
    // that reached the state but not the field.
    ASSERT_TRUE(fieldShows(panel->priceField(), "10"))
        << panel->priceField()->text().toStdString() << " product " << cubit->state().editorProduct.id.toStdString()
        << " msg " << cubit->state().message.toStdString() << " price " << cubit->state().editorPrice;
    EXPECT_EQ(panel->mrpField()->text(), "15");
    EXPECT_EQ(panel->salePriceField()->text(), "12");
    EXPECT_EQ(panel->productField()->lineEdit()->text(), "Product pr-1");

    retype(panel->quantityField(), "3");
    // Three boxes at 10 give 30. The label also carries the quantity, which the next check looks
    // for.
    ASSERT_TRUE(driver.waitForText("৳ 30")) << panel->subTotalLabel()->text().toStdString() << " q "
                                             << panel->quantityField()->text().toStdString();
    EXPECT_TRUE(panel->subTotalLabel()->text().contains("(3 ")) << panel->subTotalLabel()->text().toStdString();
    driver.shot("purchase_line_panel_en");

    // A piece is a twelfth of a box: the shown prices follow the unit.
    panel->unitField()->comboBox()->setFocus();
    // With the focus on the combo box, Down selects the next unit and Up returns to the box.
    driver.press(Qt::Key_Down);
    // 10 / 12 = 0.8333, shown as 0.833, and the MRP is 15 / 12 = 1.25.
    ASSERT_TRUE(fieldShows(panel->priceField(), "0.833")) << panel->priceField()->text().toStdString();
    EXPECT_EQ(panel->mrpField()->text(), "1.25");
    panel->unitField()->comboBox()->setFocus();
    driver.press(Qt::Key_Up);
    // Going back must give 10 again. Converting the rounded text would give 0.833 × 12 = 9.996, so
    // this guards against prices being recalculated from what the field shows.
    ASSERT_TRUE(fieldShows(panel->priceField(), "10"));

    // A minimum sale price below the price is shown under the panel and nothing is added.
    retype(panel->salePriceField(), "9");
    driver.click(panel->submitButton());
    ASSERT_TRUE(driver.waitForText(uikit::tr2(texts::minSaleBelowPrice)));
    EXPECT_TRUE(cubit->state().lines.empty());

    // Puts back a sale price above the purchase price of 10, since otherwise the next submit would
    // be refused for the same reason.
    retype(panel->salePriceField(), "12");
    retype(panel->discountPercentField(), "10");
    // Ten percent of 3 × 10 is 3; the percentage typed in one field fills in the amount in the
    // other.
    ASSERT_TRUE(fieldShows(panel->discountAmountField(), "3"));
    driver.click(panel->submitButton());
    // The product field is cleared once the line has gone in, so its being empty tells that the
    // add is done.
    ASSERT_TRUE(testing_support::waitUntil([&] { return panel->productField()->lineEdit()->text().isEmpty(); }));
    ASSERT_EQ(cubit->state().lines.size(), 1u);
    EXPECT_EQ(cubit->state().lines[0].quantity, 3);
    EXPECT_EQ(cubit->state().lines[0].discount, 3);
    // The message about the sale price has to go away with the successful add.
    EXPECT_FALSE(panel->problemLabel()->isVisible());

    // The same product again is refused with a warning; the panel stays empty.
    scan(panel, "bc-pr-1");
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return cubit->state().warning.text == uikit::tr2(texts::productAlreadyAdded); }));
    // A refused product is not loaded into the editor, so no price appears.
    EXPECT_TRUE(panel->priceField()->text().isEmpty());

    uikit::setCurrentLanguage(uikit::Language::bengali);
    // Scans another product, because pr-1 is already on the purchase and would be refused again.
    scan(panel, "bc-pr-2");
    ASSERT_TRUE(fieldShows(panel->priceField(), "10"));
    ASSERT_TRUE(driver.waitForText(uikit::tr2(texts::subTotal)));
    driver.shot("purchase_line_panel_bn");
    expectBangla("line panel", {"Product", "pr", "un", "box", "Serial", "Numbers", "Batch", "Details"});
}

// The line discount typed key by key (or pasted) in any order: the added line keeps the figures
// worked out by hand (a box at 10); a quantity keeps the percentage, an amount sets it.
TEST_F(PurchasePanelsTest, TheLineDiscountTypedInAnyWayGivesTheFiguresWorkedOutByHand) {
    using F = DiscountField;
    using Step = DiscountStep;
    // The steps run in the given order, and the three numbers are what the added line must hold
    // afterwards.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        double quantity, discount, percentage;
    };
    // In the fourth case the amount 2 is taken against a single box at 10, which makes 20 %; with
    // 1000 boxes that is 20 % of 10,000 = 2000. In the last, 8.333 % of 25 × 10 is 20.8325. Where
    // the amount is typed after the quantity, 2.5 of 30 sets the percentage to about 8.33.
    const std::vector<Case> cases{
        {"amount 2.5 on 3", {{F::quantity, "3"}, {F::amount, "2.5"}}, 3, 2.5, 2.5 / 30 * 100},
        {"amount pasted", {{F::quantity, "3"}, {F::amount, "2.5", true}}, 3, 2.5, 2.5 / 30 * 100},
        {"percent 12.5 on 3", {{F::quantity, "3"}, {F::percent, "12.5"}}, 3, 3.75, 12.5},
        {"amount then 1000", {{F::amount, "2"}, {F::quantity, "1000"}}, 1000, 2000, 20},
        {"percent then 1.75", {{F::percent, "10"}, {F::quantity, "1.75"}}, 1.75, 1.75, 10},
        {"quantity pasted", {{F::percent, "8.333"}, {F::quantity, "25", true}}, 25, 20.8325, 8.333},
    };
    for (const Case& c : cases) {
        // A new cubit and panel for each case, so no quantity or percentage carries over from the
        // one before.
        auto cubit = open();
        auto* panel = new PurchaseLinePanel(*cubit, {.itemWiseDiscount = true});
        show(panel);
        scan(panel, "bc-pr-1");
        ASSERT_TRUE(fieldShows(panel->priceField(), "10")) << c.name;
        for (const Step& step : c.steps) {
            uikit::LabeledTextField* field = step.field == F::quantity  ? panel->quantityField()
                                             : step.field == F::percent ? panel->discountPercentField()
                                                                        : panel->discountAmountField();
            driver.click(field->lineEdit());
            driver.press(Qt::Key_A, Qt::ControlModifier);
            if (step.paste)
                driver.paste(step.text);
            else
                driver.type(step.text);
            // Lets the panel handle what this step has posted before the next field is touched,
            // because the next figure is worked out from this one.
            QCoreApplication::processEvents();
        }
        // The field is compared with the figure as formatted for display, while the line below is
        // checked against the unformatted number. A rounded text in the field therefore must not
        // end up in the line.
        ASSERT_TRUE(fieldShows(panel->discountAmountField(), uikit::formatNumberForDisplay(c.discount))) << c.name;
        driver.click(panel->submitButton());
        ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().lines.size() == 1; })) << c.name;
        const PurchaseLine& line = cubit->state().lines[0];
        EXPECT_DOUBLE_EQ(line.quantity, c.quantity) << c.name;
        // A missing discount reads as -1, which no case expects, so it fails here. The tolerance
        // is for figures such as 2.5 / 30 * 100 that binary fractions cannot hold exactly.
        EXPECT_NEAR(line.discount.value_or(-1), c.discount, 1e-9) << c.name;
        EXPECT_NEAR(line.discountPercentage.value_or(-1), c.percentage, 1e-9) << c.name;
        // Removes the panel while its cubit is still alive; the cubit goes at the end of this
        // pass, and the next case shows its own panel.
        delete panel;
    }
}

// Every figure field of the line, typed into: a Bangla digit counts as its Latin digit, a minus, a
// letter and a thirteenth whole digit are refused with a word under the field, and the figure a
// field holds is selected when it is clicked, so the first key replaces it. What the field keeps
// is what the line reads, never a number the database cannot hold exactly.
TEST_F(PurchasePanelsTest, EachFigureFieldTakesWhatTheLineCanKeepAndSaysWhyItRefusesAKey) {
    auto cubit = open();
    auto* panel = new PurchaseLinePanel(*cubit);
    show(panel);
    scan(panel, "bc-pr-1");
    ASSERT_TRUE(fieldShows(panel->priceField(), "10"));
    // A reference, so the getters below read the figure that is current when they are called and
    // not one copied here.
    const PurchaseEntryState& s = cubit->state();
    // A fatal failure inside the shared helper would end just the helper; the wrapper makes it end
    // this test too. Each entry pairs a field with the figure the cubit keeps for it, so the text
    // and the stored number are checked together.
    ASSERT_NO_FATAL_FAILURE(testing_support::expectEachFigureFieldKeepsWhatTheEntryCan(
        driver, panel->productField()->lineEdit(),
        {
            {"quantity", panel->quantityField(), [&] { return s.editorQuantity; }},
            {"price", panel->priceField(), [&] { return s.editorPrice; }},
            {"MRP", panel->mrpField(), [&] { return s.editorMrp; }},
            {"sale price", panel->salePriceField(), [&] { return s.editorSalePrice; }},
        },
        [this](uikit::LabeledTextField* field, const QString& text) { retype(field, text); }));
    uikit::setCurrentLanguage(uikit::Language::bengali);
    // Thirteen digits are one more than a field takes before the decimal point, so the last one is
    // refused and the reason must appear in Bangla.
    retype(panel->mrpField(), "1234567890123");
    EXPECT_EQ(panel->mrpField()->errorText(), QString::fromUtf8("দশমিকের আগে সর্বোচ্চ ১২টি অঙ্ক"));
}

// Dates typed into the batch section go with the line: a whole date is kept (also in Bangla
// digits), a text that is no date is refused under its field and stops the line, and the
// editor starts the next line with empty date fields.
TEST_F(PurchasePanelsTest, TypedBatchDatesAreKeptOnTheLineAndAWrongOneIsRefused) {
    // Both products start with an empty list of batches, so the batch number typed below is a new
    // one.
    feeds.batches["pr-1"] = {};
    feeds.batches["pr-2"] = {};
    auto cubit = open();
    auto* panel = new PurchaseLinePanel(*cubit);
    show(panel);
    PurchaseBatchDetailsSection* section = panel->batchSection();

    scan(panel, "bc-pr-1");
    ASSERT_TRUE(fieldShows(panel->priceField(), "10"));
    driver.click(section->card()->switchRow()->toggle());
    // Switching the section on moves the focus to the batch field. The next text is typed without
    // a click, so it would go elsewhere if this wait were left out.
    ASSERT_TRUE(testing_support::waitUntil([&] { return section->batchField()->lineEdit()->hasFocus(); }));
    driver.type("B-7");
    // Read as day, month, year: this is 1 February 2026, as the check on the stored date confirms.
    driver.typeInto(section->mfgField()->lineEdit(), "1/2/2026");
    // A well-formed text for a day that does not exist, since February 2027 has 28 days. It must
    // be refused and not moved on to March.
    driver.typeInto(section->expField()->lineEdit(), "31/02/2027");
    driver.click(panel->submitButton());
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return section->expField()->errorText() == uikit::tr2(texts::invalidTypedDate); }));
    EXPECT_TRUE(cubit->state().lines.empty()) << "a date that does not read stops the line";

    // The same field now gets 31/12/2027 in Bangla digits. The batch number and the first date are
    // not typed again, so the refused submit must have left them in place.
    retype(section->expField(), QString::fromUtf8("৩১/১২/২০২৭"));
    driver.click(panel->submitButton());
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().lines.size() == 1u; }));
    const PurchaseLine& line = cubit->state().lines[0];
    EXPECT_EQ(line.batchNo, "B-7");
    // Dates are kept as milliseconds at the start of the day in local time, so the expected value
    // is built the same way and holds in any time zone.
    EXPECT_EQ(line.mfgDate, QDate(2026, 2, 1).startOfDay().toMSecsSinceEpoch());
    EXPECT_EQ(line.expDate, QDate(2027, 12, 31).startOfDay().toMSecsSinceEpoch());

    // The next line starts with empty dates, in English or Bangla.
    ASSERT_TRUE(testing_support::waitUntil([&] { return section->mfgField()->text().isEmpty(); }));
    // Checked after the wait above, when the editor has been reset for the next line.
    EXPECT_TRUE(section->expField()->text().isEmpty());
    uikit::setCurrentLanguage(uikit::Language::bengali);
    scan(panel, "bc-pr-2");
    ASSERT_TRUE(fieldShows(panel->priceField(), "10"));
    // Clicks the switch when the section is closed; clicking it while open would hide the fields
    // that are needed next.
    if (!section->batchField()->isVisible()) driver.click(section->card()->switchRow()->toggle());
    ASSERT_TRUE(testing_support::waitUntil([&] { return section->mfgField()->isVisible(); }));
    // Loading another product must not bring back the dates of the line before.
    EXPECT_TRUE(section->mfgField()->text().isEmpty());
    EXPECT_TRUE(section->expField()->text().isEmpty());
    // A year alone is not a whole date, so it is refused just like an impossible one.
    driver.typeInto(section->mfgField()->lineEdit(), "2026");
    driver.click(panel->submitButton());
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return section->mfgField()->errorText() == QString::fromUtf8("তারিখ সঠিক নয়! দিন/মাস/বছর (dd/mm/yyyy) আকারে লিখুন");
    }));
    // The count is still that of the first line: the second was stopped by its date.
    EXPECT_EQ(cubit->state().lines.size(), 1u);
}

// All figures refer to a subtotal of 10 × 100 = 1,000, which stays the same throughout. The
// discount is overwritten several times and ends at 50, the value that the later totals and the
// check after Done depend on.
TEST_F(PurchasePanelsTest, TheDiscountDialogRecomputesPercentAndAmountAndSetsCharges) {
    auto cubit = open();
    // Subtotal 1,000.
    addLine(*cubit, "pr-1", 10, 100);
    // Counts how often the dialog asks for the form of a new charge; the callback opens nothing.
    int chargeEntries = 0;
    // An empty page that gives the window some content under the dialog.
    show(new QWidget);
    uikit::ModalOverlay* overlay =
        showPurchaseDiscountChargesDialog(*cubit, [&](QWidget*) { ++chargeEntries; }, &window);
    auto* dialog = driver.find<PurchaseDiscountChargesDialog>("purchaseDiscountChargesDialog");
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->chargeFields().size(), 2);

    // Ten percent of 1,000 is 100, and in the other direction 250 is 25 %. Whichever field is
    // typed into sets the other.
    retype(dialog->percentField(), "10");
    ASSERT_TRUE(fieldShows(dialog->amountField(), "100"));
    retype(dialog->amountField(), "250");
    ASSERT_TRUE(fieldShows(dialog->percentField(), "25"));
    retype(dialog->amountField(), "1200");
    // An amount above the subtotal has no valid percentage, so that field falls to 0 while the
    // amount stays as typed.
    ASSERT_TRUE(fieldShows(dialog->percentField(), "0"));
    EXPECT_EQ(cubit->state().discountAmount, 1200) << "stored as typed; the save refuses it";
    // Asks the field for its check directly, so the message does not depend on the focus leaving
    // it.
    dialog->amountField()->validate();
    ASSERT_TRUE(driver.waitForText(uikit::tr2(texts::discountAboveSubtotal)));
    // Back to an allowed discount before the totals are compared.
    retype(dialog->amountField(), "50");

    // The first field is the fixed charge and the second the percentage, so 20 is money and 5 is a
    // rate.
    retype(dialog->chargeFields().at(0), "20");
    retype(dialog->chargeFields().at(1), "5");
    // 20 + 50 = 70. The rate applies to the subtotal before the discount; taken from 950 it would
    // give 67.5.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().chargesTotal() == 70; }))
        << "carriage 20 and 5 % of 1,000";
    // 1,000 less the discount of 50 plus charges of 70.
    EXPECT_EQ(cubit->state().payableTotal(), 1020);

    driver.click(dialog->addChargeButton());
    EXPECT_EQ(chargeEntries, 1);
    driver.shot("purchase_discount_dialog_en");

    // A charge enabled meanwhile shows up as a new row at 0.
    feeds.charges({masterCharge("ac-fixed", false), masterCharge("ac-pct", true), masterCharge("ac-new", false)});
    ASSERT_TRUE(testing_support::waitUntil([&] { return dialog->chargeFields().size() == 3; }));

    uikit::setCurrentLanguage(uikit::Language::bengali);
    ASSERT_TRUE(driver.waitForText(uikit::tr2(texts::discountChargesTitle)));
    driver.shot("purchase_discount_dialog_bn");
    // The names of the charges are data and stay as they were entered in either language.
    expectBangla("discount dialog", {"Carriage", "Tax"});

    driver.click(dialog->doneButton());
    // The dialog is closed when the window has no overlay left; the state is read after that.
    ASSERT_TRUE(testing_support::waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    EXPECT_EQ(cubit->state().discountAmount, 50) << "Done keeps what was typed";
    (void)overlay;
}

// Gives the same text to both checks, with a subtotal of 100 for the amount. The limit itself
// passes and 101 does not, an empty field is no problem, and text that is not a number is reported
// as invalid.
TEST(PurchaseDiscountChecks, TheFieldsMessagesInOrder) {
    const struct {
        const char* text;
        std::optional<uikit::Tx> percent;
        std::optional<uikit::Tx> amount;
    } cases[] = {
        {"", std::nullopt, std::nullopt},
        {"abc", texts::invalidValue, texts::invalidValue},
        {"101", texts::discountAbove100, texts::discountAboveSubtotal},
        {"-1", texts::discountBelow0Percent, texts::discountBelow0},
        {"100", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Translates an expected message into the current language, as the checks do, and keeps
        // "no problem" as an empty optional.
        auto expected = [](const std::optional<uikit::Tx>& t) {
            return t ? std::optional(uikit::tr2(*t)) : std::nullopt;
        };
        EXPECT_EQ(discountPercentProblem(c.text), expected(c.percent)) << c.text;
        EXPECT_EQ(discountAmountProblem(c.text, 100), expected(c.amount)) << c.text;
    }
}
