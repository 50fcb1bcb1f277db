/*
 * Drives the dialog for a return's additional charges with simulated clicks and keys, and checks
 * that what is typed lands in the cubit's state. The fixture shows a window, makes the entry and
 * waits for its two charges; a test then opens the dialog over that window and finds its fields by
 * object name and index. State changes are awaited rather than read at once. The last test stands
 * apart from the fixture and checks the tile that shows an invoice with its customer. The language
 * is shared by the whole process, and both kinds of test switch it while the widgets are on
 * screen.
 */
#include "return_entry_widget_fixture.h"

#include "returns/ui/sale_invoice_tile.h"
#include "returns/ui/sale_return_charges_dialog.h"
#include "settings/ui/additional_charge_pages.h"
#include "testing/screen_driver.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/text_fields.h"

#include <QLabel>
#include <QLineEdit>

using namespace returns;
using namespace returns_test;
using testing_support::waitUntil;

namespace {

class SaleReturnChargesDialogTest : public ReturnEntryWidgetTest {
protected:
    // The wait matters: the tests address charges 0 and 1 by index and expect a new one at 2. A
    // failed assertion in SetUp keeps the test body from running.
    void SetUp() override {
        window.resize(1280, 800);
        window.show();
        makeEntry();
        ASSERT_TRUE(waitUntil([&] { return cubit->state().additionalCharges.size() == 2; }));
    }
    // The dialog does not create charges itself; it calls back with the widget to open over, and
    // the settings' own entry dialog does the work.
    uikit::ModalOverlay* open() {
        return showSaleReturnChargesDialog(
            *cubit,
            [this](QWidget* over) { settings::showAdditionalChargeEntryDialog(charges, kBusiness, kUser, std::nullopt, over); },
            &window);
    }
    // The text a charge's field shows.
    QString fieldText(int index) {
        auto* field = screen.visible<uikit::LabeledTextField>(QStringLiteral("saleReturnCharge_%1").arg(index));
        return field ? field->text() : QStringLiteral("<none>");
    }
};

}  // namespace

// Each keystroke reaches the entry; a charge created from the dialog joins the list at 0.
TEST_F(SaleReturnChargesDialogTest, TypedAmountsReachTheEntryAndANewChargeJoinsAtZero) {
    uikit::ModalOverlay* overlay = open();
    screen.find(QStringLiteral("saleReturnChargesDialog"));
    EXPECT_EQ(fieldText(0), "0");
    auto* first = screen.find<uikit::LabeledTextField>(QStringLiteral("saleReturnCharge_0"));
    screen.click(first->lineEdit());
    // Selecting the shown 0 first makes the typed 15 replace it.
    first->lineEdit()->selectAll();
    screen.type(QStringLiteral("15"));
    ASSERT_TRUE(waitUntil([&] { return cubit->state().additionalCharges[0].amount == 15; }));
    // Paisa and a Bangla digit are taken; a letter is refused with its word.
    screen.type(QString::fromUtf8(".৫x"));
    // The Bangla five is turned into a Latin one and the x is dropped, so "15" becomes "15.5"
    // while the error about the x stays.
    EXPECT_EQ(first->text(), QStringLiteral("15.5"));
    EXPECT_EQ(first->errorText(), QStringLiteral("Only digits and one decimal point are allowed"));
    ASSERT_TRUE(waitUntil([&] { return cubit->state().additionalCharges[0].amount == 15.5; }));
    // Two presses take off the 5 and then the point: "15.5", "15.", "15".
    screen.press(Qt::Key_Backspace);
    screen.press(Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().additionalCharges[0].amount == 15; }));
    screen.shot(QStringLiteral("sale_return_charges_en"));

    screen.click(QStringLiteral("saleReturnAddNewCharge"));
    screen.typeInto(screen.find<uikit::LabeledTextField>(QStringLiteral("additionalChargeNameField"))->lineEdit(),
                    QStringLiteral("Service"));
    screen.click(QStringLiteral("additionalChargeSave"));
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("saleReturnCharge_2")) != nullptr; }));
    EXPECT_EQ(fieldText(2), "0");
    // The list grew while the dialog was open, and the amount typed before must survive that.
    EXPECT_EQ(fieldText(0), "15");
    EXPECT_EQ(cubit->state().additionalCharges[2].additionalCharge->name, "Service");

    uikit::LanguageController::instance().setLanguage(uikit::Language::bengali);
    ASSERT_TRUE(screen.waitForText(QStringLiteral("সম্পন্ন")));
    screen.shot(QStringLiteral("sale_return_charges_bn"));
    screen.click(QStringLiteral("saleReturnChargesDone"));
    EXPECT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("saleReturnChargesDialog")) == nullptr; }));
    // The amount was stored while typing, so closing the dialog must neither reset nor change it.
    EXPECT_EQ(cubit->state().additionalCharges[0].amount, 15);
    (void)overlay;
}

TEST_F(SaleReturnChargesDialogTest, ABadAmountStoresZeroAndSaysWhy) {
    open();
    auto* first = screen.find<uikit::LabeledTextField>(QStringLiteral("saleReturnCharge_0"));
    screen.click(first->lineEdit());
    first->lineEdit()->selectAll();
    screen.type(QStringLiteral("7"));
    // Waiting for the 7 first proves that the 0 below comes from emptying the field and is not the
    // starting value.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().additionalCharges[0].amount == 7; }));
    screen.press(Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().additionalCharges[0].amount == 0; }));
    EXPECT_TRUE(waitUntil([&] { return first->errorText() == std::optional<QString>("Invalid Amount!"); }));
}

TEST(SaleInvoiceTile, ShowsTheInvoiceAndItsCustomerInTheLanguage) {
    sales::Sale sale;
    sale.invoiceNo = QStringLiteral("INV-2026-000123456789");
    sale.customer = karim();
    QWidget holder;
    // The holder is the tile's Qt parent and deletes it, so the test must not.
    auto* tile = new SaleInvoiceTile(sale, &holder);
    tile->resize(400, 60);
    holder.show();
    EXPECT_EQ(tile->invoiceLabel()->text(), "INV-2026-000123456789");
    EXPECT_EQ(tile->customerLabel()->text(), "Customer: Karim");
    uikit::LanguageController::instance().setLanguage(uikit::Language::bengali);
    EXPECT_EQ(tile->customerLabel()->text(), "কাস্টমার: Karim");
    uikit::LanguageController::instance().setLanguage(uikit::Language::english);
    tile->resize(60, 60);
    // At 60 pixels the 21 characters no longer fit, and the label's own text ends in an ellipsis.
    // The wait allows for the text being shortened after the resize call returns.
    ASSERT_TRUE(waitUntil([&] { return tile->invoiceLabel()->text().endsWith(QChar(0x2026)); }));
}
