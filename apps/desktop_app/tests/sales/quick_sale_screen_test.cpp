// The quick sale screen offscreen, typed into through its calculator pad and fields: the total,
// the customer's due, the change to return, the form options and the save paths.
#include <gtest/gtest.h>

#include "quick_sale_fixture.h"

#include "sales/ui/quick_sale_screen.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"
#include "uikit/buttons.h"
#include "uikit/calculator.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/search_dropdown_field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace sales;
using namespace quick_sale_test;

namespace {

// Hosts the real screen in a window and works it by keys and clicks. A test calls open() first,
// since screenWidget is null until then; saves then show up in the database and in saved.
class QuickSaleScreenTest : public QuickSaleFixture {
protected:
    // Runs before open(), which adds the screen to this window's layout. English is set here
    // because the expected texts are English.
    QuickSaleScreenTest() {
        testing_support::layOutEnglishWindow(window, {1100, 800});
    }
    // Closes open overlays one by one, giving the event loop a turn after each. The language
    // outlives a single test, so it is put back for the next one after the Bangla case.
    ~QuickSaleScreenTest() override {
        while (uikit::ModalOverlay::closeTopOverlay(&window)) QTest::qWait(1);
        uikit::setCurrentLanguage(uikit::Language::english);
    }

    void open(bool canWrite = true, bool sendSmsFlag = true) {
        // The window is the parent and owns the widget, hence the raw pointer. The screen takes
        // over the cubit, which tests then reach through cubit().
        screenWidget = new QuickSaleScreen(quickSale(), {.canWrite = canWrite, .sendSmsFlag = sendSmsFlag},
                                           [this](bool saveAndNew) { saved.push_back(saveAndNew); }, &window);
        window.layout()->addWidget(screenWidget);
        window.show();
        // Focus can only settle once the window is shown, and the keys typed by the tests depend
        // on the calculator having it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return QApplication::focusWidget() == screenWidget->calculator(); }));
    }
    QuickSaleEntryCubit& cubit() { return screenWidget->cubit(); }

    // The pad has the focus: the keys go to the total.
    void typeTotal(const QString& expression) {
        screen.click(screenWidget->totalField()->lineEdit());
        screen.type(expression);
    }
    void chooseKarim() {
        // Types a prefix and waits for the matches, since a key sent before the menu opens would
        // not choose anything.
        retype(screenWidget->customerField()->lineEdit(), QStringLiteral("Kar"));
        ASSERT_TRUE(testing_support::waitUntil([&] { return screenWidget->customerField()->isMenuShown(); }));
        // The open menu takes the arrow keys and Enter.
        QAbstractItemView* menu = screenWidget->customerField()->menu();
        QTest::keyClick(menu, Qt::Key_Down);
        // A second Down is sent only if the first left no row current; sent in every case it could
        // move past the first match.
        if (!menu->currentIndex().isValid()) QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return cubit().state().party && cubit().state().party->id == QStringLiteral("cu-1"); }));
    }
    void retype(uikit::LabeledTextField* field, const QString& text) { retype(field->lineEdit(), text); }
    void retype(QLineEdit* line, const QString& text) { testing_support::retypeLine(screen, line, text); }

    // Destroyed before the base fixture's members, so the screen and its cubit are gone while the
    // repositories, connectivity and sms they use still exist.
    QWidget window;
    QuickSaleScreen* screenWidget = nullptr;
    // One entry for each time the screen reports a save: true for save and new, false for a plain
    // save.
    std::vector<bool> saved;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("sales")};
};

TEST_F(QuickSaleScreenTest, AnExpressionForARealCustomerPayingLessLeavesTheDueAndSaves) {
    open();
    typeTotal(QStringLiteral("1200+300"));
    // The cubit has the value 1500 already while the field still holds the expression.
    EXPECT_EQ(cubit().state().totalAmount, 1500);
    chooseKarim();
    // A tap on the paid field settles the expression.
    retype(screenWidget->paidField(), QStringLiteral("1000"));
    EXPECT_EQ(screenWidget->totalField()->text(), QStringLiteral("1,500"));
    EXPECT_EQ(screenWidget->dueField()->text(), QStringLiteral("500"));
    EXPECT_EQ(screenWidget->dueField()->label(), QStringLiteral("Cash due"));
    screen.typeInto(screenWidget->cashField()->lineEdit(), QStringLiteral("1200"));
    // Change is cash minus paid, 1200 - 1000 = 200; the 500 still due plays no part in it.
    EXPECT_EQ(screenWidget->returnableField()->text(), QStringLiteral("200"));
    screen.shot(QStringLiteral("quick_sale_en"));

    screen.click(screenWidget->saveButton());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !saved.empty(); })) << cubit().state().message.toStdString();
    EXPECT_EQ(saved, std::vector<bool>{false});
    // No WHERE clause is needed, as this is the only sale in the database.
    EXPECT_EQ(data->row("SELECT total_invoice_amount, total_paid, due_collection, customer_id FROM sales"),
              (QVariantList{1500.0, 1000.0, 500.0, "cu-1"}));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Sale successfully")));
}

TEST_F(QuickSaleScreenTest, PaidAboveTheTotalShowsAnAdvanceAndTheChangeNeverGoesBelowZero) {
    open();
    typeTotal(QStringLiteral("1000"));
    chooseKarim();
    struct Case {
        QString paid, cash;
        QString label, due, returnable;
    };
    // Unlike the state's amount, the field shows an advance with a minus sign: 1000 - 1200 gives
    // -200 under "Cash Advanced". Paid 600 leaves 400 due and 400 change from 1000. At exactly
    // 1000 the label is "Cash due" with 0, and cash of 500 gives 0 change, not -500.
    for (const Case& c : {Case{"1200", "1000", "Cash Advanced", "-200", "0"}, Case{"600", "1000", "Cash due", "400", "400"},
                          Case{"1000", "500", "Cash due", "0", "0"}}) {
        // One screen serves the three cases in turn, so the label also has to change back from
        // advance to due.
        retype(screenWidget->paidField(), c.paid);
        retype(screenWidget->cashField(), c.cash);
        EXPECT_EQ(screenWidget->dueField()->label(), c.label) << c.paid.toStdString();
        EXPECT_EQ(screenWidget->dueField()->text(), c.due) << c.paid.toStdString();
        EXPECT_EQ(screenWidget->returnableField()->text(), c.returnable) << c.paid.toStdString();
    }
    // A lone dot is not a number. Saving puts the error on the field and writes no sale.
    retype(screenWidget->paidField(), QStringLiteral("."));
    screen.click(screenWidget->saveButton());
    EXPECT_EQ(screenWidget->paidField()->errorText(), QStringLiteral("Invalid amount!"));
    EXPECT_EQ(db().count("sales"), 0);
}

TEST_F(QuickSaleScreenTest, TheWalkInCustomerPaysTheTotalAndHidingTheCustomerReturnsToIt) {
    open();
    // The walk-in customer pays the total, so there is no amount to type and no due to send an SMS
    // about; both controls are disabled until a real customer is chosen.
    EXPECT_FALSE(screenWidget->paidField()->isEnabled());
    EXPECT_EQ(screenWidget->dueSmsBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(screenWidget->dueSmsBox()->isEnabled());
    typeTotal(QStringLiteral("750"));
    EXPECT_EQ(screenWidget->paidField()->text(), QStringLiteral("750"));
    chooseKarim();
    // Leaves 650 due, so that the return to 750 paid and 0 due below can only come from hiding the
    // customer.
    retype(screenWidget->paidField(), QStringLiteral("100"));
    EXPECT_TRUE(screenWidget->dueSmsBox()->isEnabled());

    // The menu runs its own loop while open: its first item is clicked from inside it.
    QMenu* menu = screenWidget->formSetting()->popup();
    bool clicked = false;
    // Tries again every 10 ms until the menu is visible, as its actions can only be clicked once
    // it is shown.
    std::function<void()> clickFirst = [&] {
        if (!menu->isVisible()) {
            QTimer::singleShot(10, menu, clickFirst);
            return;
        }
        QAction* customerItem = menu->actions().value(0);
        // Menu items are not widgets, so the click goes to the menu at the centre of the first
        // item's rectangle.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(customerItem).center());
        clicked = true;
    };
    // Has to be scheduled before the click below, which does not return while the menu is open.
    QTimer::singleShot(10, menu, clickFirst);
    screen.click(screenWidget->formSetting());
    // The callback holds references to clicked and to itself, so the test must not go on before it
    // has run to its end.
    ASSERT_TRUE(testing_support::waitUntil([&] { return clicked; }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !screenWidget->customerField()->isVisible(); }));
    EXPECT_EQ(cubit().state().party->id, kWalkInId);
    EXPECT_EQ(screenWidget->paidField()->text(), QStringLiteral("750"));
    EXPECT_EQ(screenWidget->dueField()->text(), QStringLiteral("0"));
}

// The walk-in customer's paid field is filled with the total as the screen writes amounts
// ("1,250.5"); that text is a valid amount: a sale of a thousand or more once could not be saved.
TEST_F(QuickSaleScreenTest, ATotalOfAThousandOrMoreIsPaidAndSavedAsShown) {
    open();
    typeTotal(QStringLiteral("1250.5"));
    screen.typeInto(screenWidget->cashField()->lineEdit(), QStringLiteral("1300"));
    EXPECT_EQ(screenWidget->paidField()->text(), QStringLiteral("1,250.5"));
    // 1300 - 1250.5 = 49.5: the separator in the paid text does not disturb the subtraction.
    EXPECT_EQ(screenWidget->returnableField()->text(), QStringLiteral("49.5"));
    screen.click(screenWidget->saveButton());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !saved.empty(); }))
        << screenWidget->paidField()->errorText().value_or(QString()).toStdString();
    EXPECT_EQ(screenWidget->paidField()->errorText(), std::nullopt);
    // The separator exists only on screen; the row holds the plain number 1250.5 for both total
    // and paid.
    EXPECT_EQ(data->row("SELECT total_invoice_amount, total_paid, due_collection FROM sales"),
              (QVariantList{1250.5, 1250.5, 0.0}));
}

TEST_F(QuickSaleScreenTest, WithoutTheWriteRightNeitherButtonSaves) {
    // Only canWrite is off; the amount typed next is valid, so the refusal is due to the right
    // alone.
    open(false);
    typeTotal(QStringLiteral("300"));
    screen.click(screenWidget->saveButton());
    EXPECT_TRUE(screen.waitForText(QStringLiteral("You don't have permission to do this")));
    screen.click(screenWidget->saveAndNewButton());
    // Nothing signals that a save did not happen, so a short wait lets a late one show up before
    // the counts.
    QTest::qWait(20);
    EXPECT_EQ(db().count("sales"), 0);
    EXPECT_TRUE(saved.empty());
}

TEST_F(QuickSaleScreenTest, ADoublePressOfSaveAndNewWritesOneSale) {
    open();
    typeTotal(QStringLiteral("300"));
    screen.click(screenWidget->saveAndNewButton());
    // Called directly, not by a click, so it is the method itself that has to refuse the second
    // save and not a disabled button.
    screenWidget->submitQuickSale(true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !saved.empty(); }));
    // A call after the success must be ignored as well, which is why the count and the single
    // callback are checked after another short wait.
    screenWidget->submitQuickSale(true);
    QTest::qWait(20);
    EXPECT_EQ(db().count("sales"), 1);
    EXPECT_EQ(saved, std::vector<bool>{true});
}

TEST_F(QuickSaleScreenTest, TheScreenInBangla) {
    open();
    typeTotal(QStringLiteral("500"));
    // The language changes while the screen is open, so its existing texts have to be rewritten.
    // processEvents() then delivers what the change has queued.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.waitForText(QStringLiteral("দ্রুত বিক্রয়")));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("সংরক্ষণ এবং নতুন")));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("ডিউ এসএমএস পাঠান")));
    // The cash rows read as the sale panel's do, switched with the language.
    EXPECT_EQ(screenWidget->paidField()->label(), QStringLiteral("মোট ক্যাশ রিসিভ"));
    EXPECT_EQ(screenWidget->dueField()->label(), QStringLiteral("বাকি"));
    EXPECT_EQ(screenWidget->cashField()->label(), QStringLiteral("গ্রহণকৃত নগদ"));
    EXPECT_EQ(screenWidget->returnableField()->label(), QStringLiteral("ফেরত দিতে হবে"));
    // The old words must be gone too; a leftover English label beside a Bangla one would pass the
    // checks above.
    for (const char* text : {"Quick Sale", "Save And New", "Send Due SMS"})
        EXPECT_FALSE(screen.shownText(QString::fromLatin1(text))) << text;
    screen.shot(QStringLiteral("quick_sale_bn"));
}

}  // namespace
