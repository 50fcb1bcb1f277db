/*
 * Drives the purchase entry page with key presses and clicks in a test window, then checks what
 * the fields show, what the cubit's state holds and what reaches the purchases table. The fixture
 * opens the page with the actions a test asks for and waits for the product search to take the
 * focus, so the tests start from the same place. Lines and header values mostly go straight in
 * through the page's cubit, which keeps the keyboard for the behaviour under test. Effects that
 * come through the event loop are waited for before they are checked.
 */
#include "purchases/ui/purchase_entry_page.h"
#include "purchases/ui/purchase_line_panel.h"
#include "purchases/ui/purchase_ui_texts.h"

#include "purchase_state_fixture.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"

#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/file_picking.h"
#include "uikit/form_views.h"
#include "uikit/number_format.h"
#include "uikit/plain_texts.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace purchases;
using testing_support::focusIs;
using namespace purchases_test;

class PurchaseEntryPageTest : public PurchaseEntryTest {
protected:
    // The window gets its layout here, and openPage adds the page to that layout, so this has to
    // run before a page is opened.
    void SetUp() override {
        PurchaseEntryTest::SetUp();
        testing_support::layOutEnglishWindow(window, {1280, 800});
    }
    // The language is shared by the whole process and one test switches it to Bangla. Resetting it
    // here works even when that test stops at a fatal assertion, so later tests still compare
    // English texts.
    void TearDown() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // Builds a page in the window and shows it. The defaults for the actions are set first and
    // `more` runs after them, so a test can replace one as well as add a hook; both happen before
    // the page receives the actions. The checks are EXPECT and not ASSERT because a function that
    // returns a value cannot hold a fatal assertion.
    PurchaseEntryPage* openPage(std::optional<Purchase> entry = std::nullopt, bool pop = false,
                                const std::function<void(PurchaseEntryActions&)>& more = {}) {
        PurchaseEntryActions actions;
        actions.close = [this] { ++closed; };
        actions.smsAllowed = true;
        if (more) more(actions);
        // The page is given a way to make its state, not a ready state, so it can ask for a fresh
        // one when it starts over after a save. creditLimitOn is read when that function runs, so
        // a test has to set it before opening the page.
        auto* page = new PurchaseEntryPage([this](const std::optional<Purchase>& e) { return open(e, creditLimitOn); },
                                           std::move(entry), pop, actions);
        window.layout()->addWidget(page);
        window.show();
        EXPECT_TRUE(testing_support::waitUntil([&] { return window.isVisible(); }));
        // The product search takes the focus once the page shows.
        EXPECT_TRUE(focusIs(page->body()->linePanel()->productField()->lineEdit()));
        return page;
    }
    static PurchaseSummaryPanel* summary(PurchaseEntryPage* page) { return page->body()->summary(); }
    static PurchaseEntryCubit& cubitOf(PurchaseEntryPage* page) { return page->body()->cubit(); }
    // Puts the keyboard in `w` with nothing selected.
    void focusOn(QLineEdit* w) {
        w->setFocus();
        // A failure here ends this helper but not the test that called it.
        ASSERT_TRUE(focusIs(w));
        // Whatever the focus change has queued, such as selecting the field's text, has to run
        // before the deselect, or the selection would come back after it.
        QCoreApplication::processEvents();
        w->deselect();
    }
    // Empties the field with keys, as a user would, and not with setText, so the field's handling
    // of typed edits runs too. The field is left empty and focused, ready for driver.type.
    void retype(QLineEdit* edit) {
        focusOn(edit);
        driver.press(Qt::Key_A, Qt::ControlModifier);
        driver.press(Qt::Key_Backspace);
    }
    // Fails when the window still shows English text that is not in `allowed`, and lists what it
    // found. `where` names the screen in the failure message.
    void expectBangla(const char* where, const QStringList& allowed = {}) {
        const QStringList left = testing_support::englishLeftovers(&window, allowed);
        EXPECT_TRUE(left.isEmpty()) << where << ": " << left.join(" | ").toStdString();
    }

    // Owns the pages put into it. As a member of this class it is destroyed before the base
    // fixture's members, so a page left open at the end of a test goes before the database it
    // works on.
    QWidget window;
    // How many times a page has called its close action. The action does nothing else, so the page
    // stays open and can still be examined afterwards.
    int closed = 0;
    // Handed to open() as the credit limit setting; off unless a test turns it on before openPage.
    bool creditLimitOn = false;
    testing_support::ScreenDriver driver{[this] { return &window; }, "purchases"};
};

// Runs the focus shortcuts from a table, then the ones that act: Ctrl+F, Ctrl+D and Ctrl+S. Those
// that depend on where the focus is are pressed both outside and inside the summary, as a shortcut
// that works everywhere would otherwise pass.
TEST_F(PurchaseEntryPageTest, EachShortcutFocusesOrActsAsStated) {
    PurchaseEntryPage* page = openPage();
    PurchaseLinePanel* lines = page->body()->linePanel();
    PurchaseSummaryPanel* s = summary(page);
    ASSERT_TRUE(focusIs(lines->productField()->lineEdit())) << "the product search has the focus at first";
    EXPECT_FALSE(lines->productField()->isListShown()) << "its list waits for the typing";
    // Subtotal 1,250.5 less a discount of 50.5.
    addLine(cubitOf(page), "pr-1", 1, 1250.5);
    // This leaves 1,200 to pay, the amount Ctrl+F has to put into the paid field further down.
    cubitOf(page).updatePurchaseHeader({.discountAmount = 50.5});
    QLineEdit* bill = s->numberDateBar()->numberField();
    QLineEdit* paid = s->paidField()->lineEdit();

    // In the rows for real shortcuts `from` and `to` differ, so a key that does nothing fails. The
    // last row has the bill number as both, which shows that the extra Shift keeps Ctrl+P from
    // moving the focus.
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QLineEdit* from;
        QLineEdit* to;
    } moves[] = {
        {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, bill, lines->productField()->lineEdit()},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, bill, lines->quantityField()->lineEdit()},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, bill, lines->priceField()->lineEdit()},
        {"Ctrl+M", Qt::Key_M, Qt::ControlModifier, bill, lines->mrpField()->lineEdit()},
        {"Ctrl+C without a selection", Qt::Key_C, Qt::ControlModifier, bill, s->supplierField()->lineEdit()},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, lines->productField()->lineEdit(), s->supplierField()->lineEdit()},
        {"Ctrl+Shift+P is not a shortcut", Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, bill, bill},
    };
    for (const auto& m : moves) {
        // focusOn also clears the selection, which the Ctrl+C row relies on: with text selected
        // the same keys copy and the focus does not move.
        focusOn(m.from);
        driver.press(m.key, m.mods);
        EXPECT_TRUE(focusIs(m.to)) << m.what << ": focus on "
                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }

    // Escape leaves the supplier's list closed until the user types or presses Down.
    focusOn(lines->productField()->lineEdit());
    driver.press(Qt::Key_Escape);
    ASSERT_TRUE(focusIs(s->supplierField()->lineEdit()));
    EXPECT_FALSE(s->supplierField()->isListShown());
    driver.press(Qt::Key_Down);
    EXPECT_TRUE(testing_support::waitUntil([&] { return s->supplierField()->isListShown(); }));
    driver.press(Qt::Key_Escape);

    // Ctrl+C with selected text copies: the focus stays.
    focusOn(bill);
    bill->selectAll();
    driver.press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), bill);

    // Ctrl+F only inside the summary.
    focusOn(lines->quantityField()->lineEdit());
    // The quantity belongs to the line editor, not the summary, so the paid amount has to stay at
    // 0.
    driver.press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(cubitOf(page).state().paidAmount, 0);
    focusOn(paid);
    driver.press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubitOf(page).state().paidAmount == 1200; }));
    EXPECT_EQ(paid->text(), "1200");
    EXPECT_EQ(s->statusLabel()->text(), uikit::tr2(texts::status) + ": " + uikit::tr2(texts::paid))
        << "settled: no second part";

    // Ctrl+D opens the discount and charges dialog.
    focusOn(lines->quantityField()->lineEdit());
    driver.press(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(driver.find<QWidget>("purchaseDiscountChargesDialog"));
    // The dialog lies over the page as a modal overlay, so it has to be gone before the next step
    // puts the focus into a field beneath it.
    uikit::ModalOverlay::closeTopOverlay(&window);
    ASSERT_TRUE(testing_support::waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));

    // Ctrl+S saves only from the summary: outside it the form is not even checked.
    focusOn(lines->quantityField()->lineEdit());
    driver.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(cubitOf(page).state().submitted);
    // Without a bill number the save stops at the form check. That lets the test see that Ctrl+S
    // reached the check, as submitted turns true, while the purchases table stays empty.
    cubitOf(page).updatePurchaseHeader({.billNo = QString()});
    focusOn(paid);
    driver.press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(driver.waitForText(uikit::tr2(texts::billNoRequired)));
    EXPECT_TRUE(cubitOf(page).state().submitted);
    EXPECT_EQ(db.database.count("purchases"), 0);
}

// Ctrl+Enter from a field of the line editor adds the line, as its button does.
TEST_F(PurchaseEntryPageTest, ControlEnterInTheLineEditorAddsTheLine) {
    PurchaseEntryPage* page = openPage();
    PurchaseLinePanel* lines = page->body()->linePanel();
    // The key goes to the product search, which openPage left focused. Down opens its list and
    // moves the keyboard into it, so that Return can pick the current product.
    driver.press(Qt::Key_Down);
    ASSERT_TRUE(testing_support::waitUntil([&] { return lines->productField()->listView()->hasFocus(); }));
    driver.press(Qt::Key_Return);
    // The prices come in after the choice, not with it. Adding the line before they are there
    // would test an unfinished line.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !lines->priceField()->text().isEmpty(); }))
        << "the chosen product's prices arrive";
    focusOn(lines->quantityField()->lineEdit());
    driver.press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(testing_support::waitUntil([&] { return cubitOf(page).state().lines.size() == 1; }));
}

// A click into one of the amounts or the supplier selects what it holds, so typing replaces
// it; an empty one selects nothing.
TEST_F(PurchaseEntryPageTest, AClickIntoAFilledAmountOrTheSupplierSelectsItsWholeText) {
    // A stored purchase is needed first, because the page opens for editing when it is given one,
    // and its save button then reads as an update.
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase("pu-1", "Old-7"), {line("l1", "pr-1", 1, 100)}).ok());
    const Purchase stored = *db.repository.getPurchaseById(kShop, "pu-1").value();
    PurchaseEntryPage* edited = openPage(stored);
    EXPECT_TRUE(cubitOf(edited).state().editing);
    EXPECT_EQ(driver.find<QPushButton>("purchaseSave")->text(), uikit::tr2(texts::update));
    // The first page has to go before the second opens; otherwise the window would hold two pages
    // with the same object names.
    delete edited;

    // The discount amount is shown when the item-wise discount is on, and a hidden field could not
    // be clicked, so this test turns the setting on.
    PurchaseEntryPage* page = openPage(std::nullopt, false, [](PurchaseEntryActions& a) { a.itemWiseDiscount = true; });
    EXPECT_FALSE(cubitOf(page).state().editing);
    PurchaseLinePanel* lines = page->body()->linePanel();
    QLineEdit* bill = summary(page)->numberDateBar()->numberField();
    const struct {
        const char* what;
        QLineEdit* edit;
        bool canBeEmpty;  // the quantity shows 0 when cleared
    } fields[] = {
        {"quantity", lines->quantityField()->lineEdit(), false},
        {"purchase price", lines->priceField()->lineEdit(), true},
        {"mrp", lines->mrpField()->lineEdit(), true},
        {"sale price", lines->salePriceField()->lineEdit(), true},
        {"discount amount", lines->discountAmountField()->lineEdit(), true},
        {"supplier", summary(page)->supplierField()->lineEdit(), true},
    };
    for (const auto& f : fields) {
        if (f.canBeEmpty) {
            f.edit->setText(QString());
            // The focus is moved to the bill number first, so that the click is what brings it
            // into the field under test.
            focusOn(bill);
            driver.click(f.edit);
            ASSERT_TRUE(focusIs(f.edit)) << f.what;
            // A selection could still be waiting in the event queue. Letting the queue run first
            // makes the check for no selection mean something.
            QCoreApplication::processEvents();
            EXPECT_EQ(f.edit->text(), "") << f.what;
            EXPECT_FALSE(f.edit->hasSelectedText()) << f.what << ": empty, nothing selected";
        }
        f.edit->setText(QStringLiteral("125"));
        focusOn(bill);
        driver.click(f.edit);
        ASSERT_TRUE(focusIs(f.edit)) << f.what;
        // The selection may follow the click by a turn of the event loop, so it is waited for
        // before typing.
        EXPECT_TRUE(testing_support::waitUntil([&] { return f.edit->selectedText() == "125"; }))
            << f.what << ": [" << f.edit->selectedText().toStdString() << "]";
        driver.type("7");
        // Had the click just placed the caret, the 7 would have joined the old digits, giving for
        // example 1257.
        EXPECT_EQ(f.edit->text(), "7") << f.what << ": typing replaces the amount";
    }
    // A field outside the six keeps the caret where the click put it.
    bill->setText(QStringLiteral("NB-1"));
    focusOn(lines->priceField()->lineEdit());
    driver.click(bill);
    ASSERT_TRUE(focusIs(bill));
    QCoreApplication::processEvents();
    EXPECT_FALSE(bill->hasSelectedText());
}

// Saves three bills through the keyboard and checks which way the page goes afterwards. A new bill
// starts over once and does not close, a new bill opened with pop closes without starting over,
// and an update closes too.
TEST_F(PurchaseEntryPageTest, AfterASaveANewBillStartsOverUnlessPoppedAndAnUpdateCloses) {
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase("pu-1", "Old-7"), {line("l1", "pr-1", 1, 100)}).ok());
    const Purchase stored = *db.repository.getPurchaseById(kShop, "pu-1").value();
    const struct {
        const char* what;
        bool edit;
        bool pop;
        int startedOver;
        int closes;
    } cases[] = {
        {"new", false, false, 1, 0},
        {"new with pop", false, true, 0, 1},
        {"update", true, false, 0, 1},
    };
    // Gives the new bills numbers of their own. It goes up after a new bill but not after an
    // update, so the three cases type NB-1, NB-2 and NB-3.
    int n = 1;
    // The number of purchases expected in the table, beginning with the one stored above. The two
    // new bills take it to 2 and 3, and the update leaves it at 3 because it rewrites a row that
    // is already there.
    int expected = 1;
    for (const auto& c : cases) {
        // The counter belongs to the fixture and still holds the closes of the case before.
        closed = 0;
        PurchaseEntryPage* page = openPage(c.edit ? std::optional(stored) : std::nullopt, c.pop);
        // Good for filling in the form before the save. Once the page has started over it works on
        // another state object, so the checks after the save ask cubitOf again.
        PurchaseEntryCubit* first = &cubitOf(page);
        // In the update case the stored purchase already brings its line.
        if (!c.edit) addLine(*first, "pr-1", 2, 100);
        first->updatePurchaseHeader({.supplier = supplier("su-1"), .payMode = cashMode(1000)});
        QLineEdit* bill = summary(page)->numberDateBar()->numberField();
        retype(bill);
        driver.type(QString("NB-%1").arg(n));
        QLineEdit* paid = summary(page)->paidField()->lineEdit();
        retype(paid);
        driver.type("50");
        // Return in the paid amount saves the bill. The new bills come to 2 × 100 = 200, so paying
        // 50 also shows that a bill with a due can be saved this way.
        driver.press(Qt::Key_Return);
        if (!c.edit) ++expected;
        // All the conditions are needed together. In the first case closed is 0 from the
        // beginning, so it is startedOver that shows the save is through, and isSaving has to be
        // false before the page may be deleted.
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return closed == c.closes && page->startedOver() == c.startedOver && !cubitOf(page).isSaving(); }))
            << c.what << ": " << cubitOf(page).state().message.toStdString() << " / "
            << cubitOf(page).state().warning.text.toStdString() << " / "
            << cubitOf(page).purchaseFormProblem().value_or("").toStdString() << " status "
            << int(cubitOf(page).state().status) << " lines " << cubitOf(page).state().lines.size() << " submitted "
            << cubitOf(page).state().submitted << " saving " << cubitOf(page).isSaving() << " paid "
            << cubitOf(page).state().paidAmount;
        EXPECT_EQ(db.database.count("purchases"), expected) << c.what;
        if (c.startedOver) {
            // A fresh state object: an empty form with the product search focused.
            EXPECT_TRUE(cubitOf(page).state().lines.empty()) << c.what;
            EXPECT_FALSE(summary(page)->bottomBar()->isVisible()) << c.what;
            EXPECT_TRUE(focusIs(page->body()->linePanel()->productField()->lineEdit())) << c.what;
        }
        if (!c.edit) ++n;
        delete page;
    }
}

// Follows the two checks through the life of a form: silent before the first save, then kept up to
// date while the user types, and last an edited bill that must not clash with itself.
TEST_F(PurchaseEntryPageTest, TheBillNumberAndPaidAmountAreCheckedOnceSaveWasPressed) {
    PurchaseEntryPage* page = openPage();
    addLine(cubitOf(page), "pr-1", 1, 100);
    cubitOf(page).updatePurchaseHeader({.supplier = supplier("su-1"), .payMode = cashMode(1000)});
    PurchaseSummaryPanel* s = summary(page);
    QLineEdit* bill = s->numberDateBar()->numberField();

    // Nothing is shown before the first save.
    retype(bill);
    driver.type("   ");
    EXPECT_FALSE(s->billNoProblemLabel()->isVisible());

    // Blanks alone count as no number. A trailing space, on the other hand, is enough to make
    // "old-7 " differ from the number that is taken.
    const struct {
        const char* typed;
        std::optional<uikit::Tx> problem;
    } cases[] = {
        {"   ", texts::billNoRequired},
        {"OLD-7", texts::billNoExists},
        {"old-7 ", std::nullopt},  // compared untrimmed
    };
    // The bill number is still blank here, so this press saves nothing. It makes the form start
    // showing its problems, which the cases below depend on.
    driver.click(s->saveButton());
    for (const auto& c : cases) {
        retype(bill);
        driver.type(c.typed);
        if (c.problem) {
            ASSERT_TRUE(testing_support::waitUntil([&] { return s->billNoProblemLabel()->isVisible(); })) << c.typed;
            EXPECT_EQ(s->billNoProblemLabel()->text(), uikit::tr2(*c.problem)) << c.typed;
        } else {
            EXPECT_TRUE(testing_support::waitUntil([&] { return !s->billNoProblemLabel()->isVisible(); })) << c.typed;
        }
    }
    EXPECT_EQ(db.database.count("purchases"), 0);

    // At most one decimal point; an empty field is not an amount.
    QLineEdit* paid = s->paidField()->lineEdit();
    retype(paid);
    // The second point is dropped and the digit after it is kept, so 12.5.3 becomes 12.53.
    driver.type("12.5.3");
    EXPECT_EQ(paid->text(), "12.53");
    retype(paid);
    // The bill number left by the last case is accepted, so the empty paid amount is what stops
    // this save.
    driver.click(s->saveButton());
    ASSERT_TRUE(driver.waitForText(uikit::tr2(texts::invalidAmount)))
        << "paid '" << paid->text().toStdString() << "' error " << s->paidField()->errorText().value_or("-").toStdString();

    // The edited bill keeps its own number.
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase("pu-9", "Old-7"), {line("l9", "pr-1", 1, 100)}).ok());
    const Purchase stored = *db.repository.getPurchaseById(kShop, "pu-9").value();
    delete page;
    page = openPage(stored);
    cubitOf(page).updatePurchaseHeader({.supplier = supplier("su-1"), .payMode = cashMode(1000)});
    driver.click(summary(page)->saveButton());
    // The close shows that the update went through, although the number it was saved under is
    // already in the table, on its own row.
    ASSERT_TRUE(testing_support::waitUntil([&] { return closed == 1; })) << cubitOf(page).state().message.toStdString();
    EXPECT_FALSE(summary(page)->billNoProblemLabel()->isVisible());
}

// A purchase is the general supplier's until another is chosen, never the walk-in customer's; with
// the credit limit setting on, a supplier whose limit is 0 (none set) takes a bill left due, saved
// with Ctrl+S from the paid amount. The paid amount takes what the bill can keep and says why not.
TEST_F(PurchaseEntryPageTest, TheGeneralSupplierStartsTheBillAndALimitOfNoneTakesADue) {
    // Has to come before openPage, which makes the page's state with this setting.
    creditLimitOn = true;
    PurchaseEntryPage* page = openPage();
    PurchaseSummaryPanel* s = summary(page);
    // The walk-in customer shares the phone "N/A" with the general supplier and stands first in
    // the list. A choice made by phone or by position would take the wrong party, so the party
    // type has to decide.
    parties::Party walkIn = supplier("cu-gen", "N/A");
    walkIn.partyName = "General Customer";
    walkIn.partyType = parties::PartyType::customer;
    feeds.suppliers({walkIn, supplier("su-1"), supplier("su-gen", "N/A")});
    ASSERT_TRUE(testing_support::waitUntil([&] { return s->supplierField()->lineEdit()->text() == "Supplier su-gen"; }))
        << s->supplierField()->lineEdit()->text().toStdString();

    addLine(cubitOf(page), "pr-1", 1, 100);
    cubitOf(page).updatePurchaseHeader({.supplier = supplier("su-1"), .payMode = cashMode(1000)});
    QLineEdit* paid = s->paidField()->lineEdit();
    // The paid amount: thirty digits keep twelve, a minus is refused with its word, a Bangla digit is the digit.
    retype(paid);
    driver.type("123456789012345678901234567890");
    EXPECT_EQ(paid->text(), "123456789012");
    EXPECT_EQ(s->paidField()->errorText(), QStringLiteral("At most 12 digits before the decimal point"));
    retype(paid);
    // The minus is left out and the two Bangla digits are read as 4 and 0, so the field holds 40.
    driver.type(QString::fromUtf8("-৪০"));
    EXPECT_EQ(paid->text(), "40");
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubitOf(page).state().paidAmount == 40; }));
    // Paying 40 of 100 leaves 60 due. If a limit of 0 were taken as a real limit, this due would
    // already cross it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return s->statusLabel()->text().contains(uikit::tr2(texts::due)); }));
    // The focus is still in the paid amount, which is part of the summary, so Ctrl+S saves from
    // here.
    driver.press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(testing_support::waitUntil([&] { return db.database.count("purchases") == 1; }))
        << cubitOf(page).state().warning.text.toStdString() << " | " << cubitOf(page).state().message.toStdString();
    EXPECT_NE(cubitOf(page).state().warning.text, uikit::tr2(texts::crossCreditLimit));
}

// Takes one form through its states in English, then switches the language while the page is open.
// The switch has to reach texts that are already on the screen, not just those of a page opened
// later.
TEST_F(PurchaseEntryPageTest, TheSummaryShowsTotalsStatusBalanceAndTheSmsTickInBothLanguages) {
    PurchaseEntryPage* page = openPage();
    PurchaseSummaryPanel* s = summary(page);
    EXPECT_FALSE(s->bottomBar()->isVisible()) << "hidden while the cart is empty";
    EXPECT_FALSE(s->savePrintButton()->isVisibleTo(&window)) << "no printing hook";
    // Two at 500 make the total of 1,000 that the amounts below are measured against.
    addLine(cubitOf(page), "pr-1", 2, 500);
    parties::Party owed = supplier("su-1");
    owed.totalAdvance = 100;  // we owe it 100: payable kind
    cubitOf(page).updatePurchaseHeader({.supplier = owed, .payMode = cashMode(1000)});
    ASSERT_TRUE(testing_support::waitUntil([&] { return s->bottomBar()->isVisible(); }));
    const QLocale locale = uikit::currentLocale();
    // The expected amount goes through the formatter with the current locale, so the check does
    // not depend on how that locale groups or writes digits.
    EXPECT_TRUE(s->itemTotalLabel()->text().contains(uikit::formatTakaAmount(1000, locale, 2)))
        << s->itemTotalLabel()->text().toStdString();
    EXPECT_TRUE(s->smsTick()->isEnabled());

    retype(s->paidField()->lineEdit());
    // 1,200 paid on a bill of 1,000 leaves an advance of 200, so the status has to name both the
    // paid bill and the advance.
    driver.type("1200");
    ASSERT_TRUE(testing_support::waitUntil([&] { return s->statusLabel()->text().contains(uikit::tr2(texts::advance)); }));
    EXPECT_TRUE(s->statusLabel()->text().contains(uikit::tr2(texts::paid)));
    EXPECT_TRUE(s->statusLabel()->text().contains("200")) << s->statusLabel()->text().toStdString();
    // Payable 100, advance 200: receivable 100.
    EXPECT_TRUE(s->balanceLabel()->text().contains(uikit::tr2(texts::totalReceivable) + ": " +
                                                   uikit::formatTakaAmount(100, locale, 2)))
        << s->balanceLabel()->text().toStdString();
    driver.shot("purchase_entry_en");

    // The general supplier never gets the SMS.
    cubitOf(page).updatePurchaseHeader({.supplier = supplier("su-gen", "N/A")});
    EXPECT_TRUE(testing_support::waitUntil([&] { return !s->smsTick()->isEnabled(); }));

    uikit::setCurrentLanguage(uikit::Language::bengali);
    // tr2 already answers in Bangla here, so finding this text shows that the open page has been
    // translated. Looking for English leftovers sooner could catch it halfway.
    ASSERT_TRUE(driver.waitForText(uikit::tr2(texts::invoiceAmount)));
    driver.shot("purchase_entry_bn");
    // Data may be Latin: names, codes and the generated bill number.
    QStringList allowed{"Product", "pr", "un", "box", "Supplier", "su", "gen", "Cash", "cash", "due", "bank", "Serial", "Numbers",
                      "Batch", "Details", "SN"};
    // The bill number is generated, so its Latin parts are taken from the state and not written
    // out; a number such as AB-12 would add "AB".
    for (auto it = QRegularExpression("[A-Za-z]{2,}").globalMatch(cubitOf(page).state().billNo); it.hasNext();)
        allowed << it.next().captured();
    expectBangla("purchase entry", allowed);

    // The server's general supplier reads in Bangla in its field.
    parties::Party general = supplier("su-general", "N/A");
    general.partyName = "General Supplier";
    cubitOf(page).updatePurchaseHeader({.supplier = general});
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return s->supplierField()->lineEdit()->text() == QString::fromUtf8("সাধারণ সরবরাহকারী"); }))
        << s->supplierField()->lineEdit()->text().toStdString();
}

// As in the application, whose guard shows every label left on the automatic format as plain text:
// the coloured due and advance and the projected balance are the page's own markup.
TEST_F(PurchaseEntryPageTest, TheColouredStatusAndBalanceShowAsTextNotAsTheirMarkup) {
    // Installed before the page is built, so that the page's labels come under the guard as they
    // do in the application.
    uikit::installPlainTexts(*qApp);
    PurchaseEntryPage* page = openPage();
    PurchaseSummaryPanel* s = summary(page);
    addLine(cubitOf(page), "pr-1", 2, 500);
    cubitOf(page).updatePurchaseHeader({.supplier = supplier("su-1"), .payMode = cashMode(1000)});
    // On a bill of 1,000 the first amount leaves 700 due and the second is 200 too much, so both
    // coloured forms of the status are covered.
    for (const char* paid : {"300", "1200"}) {
        SCOPED_TRACE(paid);
        retype(s->paidField()->lineEdit());
        driver.type(paid);
        const QString left = uikit::tr2(QString(paid) == "300" ? texts::due : texts::advance) + ": " +
                             uikit::formatTakaAmount(QString(paid) == "300" ? 700 : 200, uikit::currentLocale(), 2);
        // Compares the text a reader would see. The label's own text() would include the tags and
        // could pass or fail for the wrong reason.
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return testing_support::shownLabelText(s->statusLabel()).contains(left); }))
            << testing_support::shownLabelText(s->statusLabel()).toStdString();
        // Names the labels on the page that show their tags as text, so a failure points to the
        // widget as well as to the amount.
        for (const QLabel* label : testing_support::labelsShowingMarkup(page))
            ADD_FAILURE() << label->objectName().toStdString() << ": " << label->text().toStdString();
    }
}

// Tries the tick with no SMS left, then with four, and then turns it off again. The checkbox and
// sendSms in the state have to agree at the end of both later steps.
TEST_F(PurchaseEntryPageTest, TheSmsTickTurnsOnOnlyWithSmsLeftAndSaysWhyNot) {
    sms.balance = 0;
    PurchaseEntryPage* page = openPage();
    PurchaseSummaryPanel* s = summary(page);
    addLine(cubitOf(page), "pr-1", 1, 100);
    cubitOf(page).updatePurchaseHeader({.supplier = supplier("su-1")});
    // The tick can be used because a line is in the cart and the supplier is not the general one.
    ASSERT_TRUE(testing_support::waitUntil([&] { return s->smsTick()->isVisible() && s->smsTick()->isEnabled(); }));
    // The tick takes the keyboard; Space flips it.
    s->smsTick()->setFocus();
    ASSERT_TRUE(focusIs(s->smsTick()));
    driver.press(Qt::Key_Space);
    ASSERT_TRUE(driver.waitForText(QStringLiteral("You have 0 sms left")));
    // A refused tick has to go back to unchecked, or the form would promise a message that cannot
    // be sent.
    EXPECT_FALSE(s->smsTick()->isChecked());

    // Changed while the page is open: the next press has to go by the new balance and not by the 0
    // that was there when the page opened.
    sms.balance = 4;
    driver.press(Qt::Key_Space);
    ASSERT_TRUE(testing_support::waitUntil([&] { return s->smsTick()->isChecked(); }));
    EXPECT_TRUE(cubitOf(page).state().sendSms);
    driver.press(Qt::Key_Space);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !s->smsTick()->isChecked(); }));
    EXPECT_FALSE(cubitOf(page).state().sendSms);
}

TEST_F(PurchaseEntryPageTest, TheImageTileTakesThePickedImageAndSaysWhenNoneWasPicked) {
    // The answers of the picker in order: first none, then a file. takeFirst needs an entry for
    // every pick, so another click on the picking button would need another entry here.
    QStringList picks{"", "/pictures/bill.png"};
    PurchaseEntryPage* page = openPage(std::nullopt, false, [&](PurchaseEntryActions& a) {
        a.pickImage = [&]() -> QString {
            const QString next = picks.takeFirst();
            if (next.isEmpty()) throw uikit::NoImagePickedException();
            return next;
        };
    });
    // The tile is waited for after a line is added, as the summary's bottom part is hidden while
    // the cart is empty.
    addLine(cubitOf(page), "pr-1", 1, 100);
    auto* tile = page->findChild<uikit::AttachmentPreview*>("purchaseAttachment");
    ASSERT_TRUE(tile);
    ASSERT_TRUE(testing_support::waitUntil([&] { return tile->isVisible(); }));
    driver.click(tile->firstButton());
    ASSERT_TRUE(driver.waitForText(QStringLiteral("No image is picked.")));
    // A pick that ends in the exception must leave the state as it was, with no path in it.
    EXPECT_TRUE(cubitOf(page).state().attachmentPath.isEmpty());

    driver.click(tile->firstButton());
    ASSERT_TRUE(testing_support::waitUntil([&] { return tile->path() == "/pictures/bill.png"; }));
    EXPECT_EQ(cubitOf(page).state().attachmentPath, "/pictures/bill.png");
    ASSERT_TRUE(testing_support::waitUntil([&] { return tile->removeButton()->isEnabled(); }));
    driver.click(tile->removeButton());
    ASSERT_TRUE(testing_support::waitUntil([&] { return tile->path().isEmpty(); }));
    // The tile and the state are checked separately, as a tile that was merely cleared on the
    // screen would still save the old path.
    EXPECT_TRUE(cubitOf(page).state().attachmentPath.isEmpty());
}

// The hook has to receive the purchase as it was saved, with its lines, its creator's name and its
// bill number, because it gets nothing else to print from.
TEST_F(PurchaseEntryPageTest, SaveAndPrintHandsTheSavedPurchaseToThePrintingHook) {
    std::vector<Purchase> printed;
    PurchaseEntryPage* page = openPage(std::nullopt, false, [&](PurchaseEntryActions& a) {
        a.print = [&printed](const Purchase& purchase) { printed.push_back(purchase); };
    });
    PurchaseSummaryPanel* s = summary(page);
    addLine(cubitOf(page), "pr-1", 2, 50);
    cubitOf(page).updatePurchaseHeader({.supplier = supplier("su-1"), .payMode = cashMode(1000)});
    // The button needs both the printing hook and a line in the cart before it shows.
    ASSERT_TRUE(testing_support::waitUntil([&] { return s->savePrintButton()->isVisible(); }));
    driver.click(s->savePrintButton());
    ASSERT_TRUE(testing_support::waitUntil([&] { return printed.size() == 1; }))
        << cubitOf(page).state().warning.text.toStdString();
    EXPECT_EQ(db.database.count("purchases"), 1);
    // The lines are optional in a purchase, so their presence is checked before they are read. Two
    // at 50 make the total bill of 100.
    ASSERT_TRUE(printed[0].lines.has_value());
    ASSERT_EQ(printed[0].lines->size(), 1u);
    EXPECT_EQ(printed[0].totalBill, 100);
    EXPECT_EQ(printed[0].creatorName.value_or(QString()), QStringLiteral("Clerk"));
    EXPECT_FALSE(printed[0].billNo.isEmpty());
}
