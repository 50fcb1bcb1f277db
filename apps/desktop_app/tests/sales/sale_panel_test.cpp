// The sale panel offscreen, typed into through its widgets: balances, discount, charges, paying
// in full, the change to return, and the save paths with and without the write right.
#include <gtest/gtest.h>

#include "sale_panel_fixture.h"

#include "sales/state/sale_panel_texts.h"
#include "sales/state/sale_totals.h"
#include "sales/ui/sale_cart_table.h"
#include "sales/ui/sale_line_editor.h"
#include "sales/ui/sale_charges_dialog.h"
#include "sales/ui/sale_entry_tab_frame.h"
#include "sales/ui/sale_entry_page.h"
#include "core/frame/multi_tab_host.h"
#include "parties/data/party_models.h"
#include "parties/data/party_texts.h"
#include "settings/data/additional_charge_repository.h"
#include "stock/data/stock_repository.h"
#include "sales/ui/sale_panel.h"
#include "uikit/searchable_dropdown.h"
#include "testing/page_actions.h"
#include "testing/figure_field_typing.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/pay_mode_rows.h"
#include "testing/voucher_rows.h"
#include "testing/test_window.h"
#include "testing/master_rows.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/toasts.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QKeySequence>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QTextLayout>

#include <functional>

using namespace sales;
using namespace sale_line_test;
using testing_support::waitUntil;

namespace {

// Cash (global) and due.
std::vector<settings::PayMode> payModes() { return testing_support::builtInCashAndDue(); }

SaleAdditionalCharge charge(double amount, bool isPercentage) {
    SaleAdditionalCharge c;
    c.id = QStringLiteral("charge-%1").arg(isPercentage);
    c.amount = amount;
    // One master charge per kind: a tab keeps one row per master charge.
    c.additionalChargeId = QStringLiteral("ac-%1").arg(isPercentage);
    c.businessId = sales_test::kBusiness;
    c.stamp.createdBy = QStringLiteral("user-abc");
    c.stamp.createdAt = 1;
    settings::AdditionalCharge t;
    t.id = c.additionalChargeId;
    t.name = isPercentage ? QStringLiteral("Service") : QStringLiteral("Delivery");
    t.isPercentage = isPercentage;
    c.additionalCharge = t;
    return c;
}

class SalePanelScreen : public SalePanelTest {
protected:
    SalePanelScreen() : SalePanelTest({520, 900}, QStringLiteral("sales_panel")) {
        for (double mrp : {250.0, 300.0, 400.0, 480.0}) shelve(product(QStringLiteral("pr-%1").arg(mrp), mrp));
        karim.totalDue = 500;
    }
    ~SalePanelScreen() override {
        while (uikit::ModalOverlay::closeTopOverlay(&window)) QTest::qWait(1);
        uikit::setCurrentLanguage(uikit::Language::english);
    }
    // A tab with one line of the product at `price`, Karim chosen, and its panel shown.
    void open(double price, bool canWrite = true, std::vector<SaleAdditionalCharge> charges = {}) {
        SaleEntryTabSetup s = setup();
        s.payModes = payModes();
        s.chargeTemplates = std::move(charges);
        ASSERT_NO_FATAL_FAILURE(openTabWithLine(s, QStringLiteral("pr-%1").arg(price), karim));
        SaleEntryPageState page;
        page.payModes = payModes();
        showPanel(new SalePanel(*cubit, {.canWrite = canWrite}, {}, &window), page);
    }
    // Replaces the field's text by typing, as a cashier would.
    void retype(uikit::LabeledTextField* field, const QString& text) {
        testing_support::retypeLine(screen, field->lineEdit(), text);
    }
    QString shown(QLabel* label) { return label->text(); }
    static QString taka(double amount, int digits = 2) {
        return uikit::formatTakaAmount(amount, uikit::currentLocale(), digits);
    }
};

TEST_F(SalePanelScreen, TheBalanceLineShowsWhatIsOwedAfterTheSale) {
    open(300);
    retype(panel->paidField(), QStringLiteral("100"));
    EXPECT_TRUE(waitUntil([&] { return shown(panel->receivableLabel()) == "Total Receivable: " + taka(700); }))
        << shown(panel->receivableLabel()).toStdString();
    EXPECT_EQ(shown(panel->payableLabel()), "Total Payable: " + taka(0));
    retype(panel->paidField(), QStringLiteral("1000"));
    EXPECT_TRUE(waitUntil([&] { return shown(panel->payableLabel()) == "Total Payable: " + taka(200); }))
        << shown(panel->payableLabel()).toStdString();
    EXPECT_EQ(shown(panel->receivableLabel()), "Total Receivable: " + taka(0));
}

TEST_F(SalePanelScreen, TheInvoiceDiscountFollowsTheOtherField) {
    open(250);
    retype(panel->discountPercentField(), QStringLiteral("10"));
    EXPECT_TRUE(waitUntil([&] { return panel->discountAmountField()->text() == QStringLiteral("25"); }))
        << panel->discountAmountField()->text().toStdString();
    EXPECT_EQ(cubit->state().discountAmount, 25);
    retype(panel->discountAmountField(), QStringLiteral("300"));
    EXPECT_TRUE(waitUntil([&] { return cubit->state().discountPercentage == 0; }));
    EXPECT_TRUE(panel->discountAmountField()->validate() == false);
    EXPECT_EQ(panel->discountAmountField()->errorText(), QStringLiteral("Discount price can not be greater than MRP"));
    EXPECT_TRUE(waitUntil([&] { return panel->discountPercentField()->text() == QStringLiteral("0"); }));
}

// A discount amount above the items total says so while it is typed, before any Save; a
// percentage above 100 as well; both go when the figure is mended.
TEST_F(SalePanelScreen, TheInvoiceDiscountsErrorShowsWhileItIsTyped) {
    open(400);
    const QString aboveMrp = QStringLiteral("Discount price can not be greater than MRP");
    uikit::LabeledTextField* amount = panel->discountAmountField();
    screen.click(amount->lineEdit());
    amount->lineEdit()->selectAll();
    screen.type("99999");
    EXPECT_EQ(amount->errorText(), aboveMrp);
    EXPECT_TRUE(amount->errorLabel()->isVisible());
    EXPECT_FALSE(cubit->state().saleFormSubmitted) << "no Save was pressed";
    amount->lineEdit()->selectAll();
    screen.type("40");
    EXPECT_EQ(amount->errorText(), std::nullopt);
    uikit::LabeledTextField* percent = panel->discountPercentField();
    screen.click(percent->lineEdit());
    percent->lineEdit()->selectAll();
    screen.type("101");
    EXPECT_EQ(percent->errorText(), QStringLiteral("Discount can not be greater than 100%"));
}

TEST_F(SalePanelScreen, TheTickPaysTheTotalInCashAndReturnableFollowsTheCashReceived) {
    open(480);
    EXPECT_EQ(cubit->state().paidAmount, 0);
    screen.click(panel->tickButton());
    EXPECT_EQ(cubit->state().paidAmount, 480);
    EXPECT_EQ(cubit->state().payMode.id, QStringLiteral("pm-cash"));
    EXPECT_TRUE(cubit->state().installments.empty());
    EXPECT_EQ(panel->paidField()->text(), QStringLiteral("480"));
    EXPECT_EQ(panel->payModeBox()->currentText(), QStringLiteral("Cash"));

    screen.typeInto(panel->cashReceivedField()->lineEdit(), QStringLiteral("500"));
    EXPECT_TRUE(waitUntil([&] { return shown(panel->cashReturnableLabel()) == taka(20); }))
        << shown(panel->cashReturnableLabel()).toStdString() << " want " << taka(20).toStdString();
    retype(panel->cashReceivedField(), QStringLiteral("400"));
    EXPECT_TRUE(waitUntil([&] { return shown(panel->cashReturnableLabel()) == taka(0); }))
        << shown(panel->cashReturnableLabel()).toStdString();
}

TEST_F(SalePanelScreen, TheChargesDialogTakesPercentagesUpTo100AndOwnExpensesLeaveTheTotal) {
    open(400, true, {charge(0, true), charge(0, false)});
    screen.click(panel->chargesButton());
    auto* dialog = screen.visible<SaleAdditionalChargesDialog>(QStringLiteral("saleChargesDialog"));
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->fields().size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == dialog->fields()[0]->lineEdit(); }));
    screen.press(Qt::Key_Backspace);
    screen.type(QStringLiteral("150"));
    EXPECT_EQ(saleGrandTotal(cubit->state()), 400) << "a percentage above 100 adds nothing";
    EXPECT_EQ(dialog->fields()[0]->errorText(), QStringLiteral("Percentage should be less than or equal 100!"));
    // A minus sign cannot be typed into a charge.
    retype(dialog->fields()[1], QStringLiteral("-50"));
    EXPECT_EQ(dialog->fields()[1]->text(), QStringLiteral("50"));
    EXPECT_EQ(saleGrandTotal(cubit->state()), 450);
    screen.click(dialog->expenseBoxes()[1]);
    EXPECT_EQ(saleGrandTotal(cubit->state()), 400);
    EXPECT_TRUE(cubit->state().additionalCharges[1].isMyExpense);
    screen.shot(QStringLiteral("charges_dialog"));
    retype(dialog->fields()[0], QStringLiteral("0"));
    // Enter on the last row closes the dialog and gives the focus to the paid amount.
    screen.click(dialog->fields()[1]->lineEdit());
    screen.press(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == panel->paidField()->lineEdit(); }));

    screen.click(panel->tickButton());
    screen.click(panel->saveButton());
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == SaleEntryTabStatus::success; }))
        << cubit->state().message.toStdString();
    EXPECT_EQ(data.database.count("sale_additional_charges"), 1) << "the own expense is still saved";
    EXPECT_EQ(data.row("SELECT total_invoice_amount FROM sales").value(0).toDouble(), 400);
}

TEST_F(SalePanelScreen, TheChargesDialogInBangla) {
    uikit::setCurrentLanguage(uikit::Language::bengali);
    open(400, true, {charge(10, true), charge(20, false)});
    screen.click(panel->chargesButton());
    auto* dialog = screen.visible<SaleAdditionalChargesDialog>(QStringLiteral("saleChargesDialog"));
    ASSERT_TRUE(dialog);
    for (const char* text : {"Additional Charges", "Done", "Add New Additional Charge"})
        EXPECT_FALSE(screen.shownText(QString::fromLatin1(text))) << text;
    // The charge names are the shop's data.
    const QStringList english = testing_support::englishLeftovers(dialog, {"Service", "Delivery"});
    EXPECT_TRUE(english.isEmpty()) << english.join(" | ").toStdString();
    screen.shot(QStringLiteral("charges_dialog_bn"));
}

TEST_F(SalePanelScreen, WithoutTheWriteRightNoPathSaves) {
    open(250, false);
    screen.click(panel->tickButton());
    screen.click(panel->saveButton());
    EXPECT_TRUE(screen.waitForText(QStringLiteral("You don't have permission to do this")));
    screen.click(panel->savePrintButton());
    screen.click(panel->paidField()->lineEdit());
    screen.press(Qt::Key_S, Qt::ControlModifier);
    screen.click(panel->cashReceivedField()->lineEdit());
    screen.press(Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(data.saleRowCount(), 0);
    EXPECT_NE(cubit->state().status, SaleEntryTabStatus::success);
}

TEST_F(SalePanelScreen, ADoubleEnterInCashReceivedWritesOneSale) {
    open(250);
    screen.click(panel->tickButton());
    screen.typeInto(panel->cashReceivedField()->lineEdit(), QStringLiteral("300"));
    screen.press(Qt::Key_Return);
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == SaleEntryTabStatus::success; }))
        << cubit->state().message.toStdString();
    screen.press(Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(data.database.count("sales"), 1);
    EXPECT_EQ(cubit->state().message, QStringLiteral("Sale added successfully"));
}

TEST_F(SalePanelScreen, ABlankInvoiceNumberStopsTheSaveUnderItsField) {
    open(250);
    screen.click(panel->tickButton());
    retype(panel->invoiceField(), QString());
    screen.click(panel->saveButton());
    EXPECT_EQ(panel->invoiceField()->errorText(), QStringLiteral("Sales Invoice number is Required"));
    EXPECT_EQ(data.saleRowCount(), 0);
}

// The invoice number is bold blue text in the field's one outline: no inner box of the line edit.
TEST_F(SalePanelScreen, TheInvoiceNumberShowsInOneOutlineWithoutAnInnerBox) {
    open(250);
    QLineEdit* edit = panel->invoiceField()->lineEdit();
    ASSERT_TRUE(waitUntil([&] { return edit->isVisible() && !edit->text().isEmpty(); }));
    EXPECT_TRUE(edit->font().bold());
    // A frameless, see-through edit paints nothing at its own edge.
    const QImage shot = edit->grab().toImage();
    const QColor corner = shot.pixelColor(1, 1);
    EXPECT_LT(corner.alpha(), 10) << corner.name(QColor::HexArgb).toStdString();
    QStyleOptionFrame option;
    option.initFrom(edit);
    EXPECT_EQ(edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit), 0);
}

TEST_F(SalePanelScreen, ScreensInBothLanguages) {
    open(300);
    retype(panel->paidField(), QStringLiteral("100"));
    screen.shot(QStringLiteral("panel_en"));
    uikit::setCurrentLanguage(uikit::Language::bengali);
    QCoreApplication::processEvents();
    for (const char* text : {"Total Receivable", "Paid Amount", "Item Total", "Save", "Send SMS"})
        EXPECT_FALSE(screen.shownText(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(screen.waitForText(QStringLiteral("প্রদত্ত পরিমাণ")));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("মোট পাবো")));
    screen.shot(QStringLiteral("panel_bn"));
}

// A page made in one language and shown after a switch (a parked sale, the sale page built
// ahead) names the built-in pay modes in the new one, the cashier's choice kept.
TEST_F(SalePanelScreen, TheBuiltInPayModesFollowALanguageChangeAndTheChoiceStays) {
    open(480);
    screen.click(panel->tickButton());
    QComboBox* box = panel->payModeBox();
    ASSERT_EQ(box->currentText(), QStringLiteral("Cash"));
    const int chosen = box->currentIndex();
    auto items = [&] {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        return texts;
    };
    const QStringList english = items();
    uikit::setCurrentLanguage(uikit::Language::bengali);
    QStringList wanted;
    for (const settings::PayMode& mode : payModes()) wanted << settings::shownPayModeName(mode);
    EXPECT_NE(wanted, english) << "the built-in names differ by language";
    EXPECT_EQ(items(), wanted);
    EXPECT_EQ(box->currentIndex(), chosen);
    EXPECT_EQ(cubit->state().payMode.id, QStringLiteral("pm-cash"));
}

TEST_F(SalePanelScreen, TheGeneralCustomerFollowsALanguageChangeButATypedNameStays) {
    open(300);
    parties::Party general;
    general.id = QStringLiteral("cu-general");
    general.partyName = QString::fromUtf8(parties::kGeneralCustomer.en);
    general.mobileNumber = QStringLiteral("N/A");
    cubit->updateSaleEntryFields({.customer = general});
    QLineEdit* field = panel->customerField()->lineEdit();
    ASSERT_TRUE(waitUntil([&] { return field->text() == "General Customer"; })) << field->text().toStdString();
    const QString bangla = QString::fromUtf8(parties::kGeneralCustomer.bn);
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_TRUE(waitUntil([&] { return field->text() == bangla; })) << field->text().toStdString();
    EXPECT_TRUE(field->isVisible());
    uikit::setCurrentLanguage(uikit::Language::english);
    EXPECT_TRUE(waitUntil([&] { return field->text() == "General Customer"; })) << field->text().toStdString();
    // What the cashier types in the field is not replaced by a language change.
    screen.click(field);
    field->selectAll();
    screen.press(Qt::Key_Backspace);
    screen.type(QStringLiteral("Kar"));
    ASSERT_EQ(field->text(), "Kar");
    uikit::setCurrentLanguage(uikit::Language::bengali);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), "Kar");
}

}  // namespace

namespace {

// A whole tab: the line editor and cart beside the panel, with a barcode reader.
class SaleTabScreen : public SalePanelScreen {
protected:
    void openTab(bool barcodeReader, bool manageStock = false, bool itemWiseVat = false) {
        SaleEntryTabSetup s = setup(manageStock);
        s.payModes = payModes();
        // What the product picker's search finds.
        for (const auto& [id, p] : source.products) source.pickItems.push_back(pick(p));
        // What the customer field's search finds: Karim, in the database.
        testing_support::downloadPartyTypes(data.database, {"customer"});
        data.database.download("parties", karim.id,
                               {{"name", karim.partyName}, {"company_name", ""}, {"phone", karim.mobileNumber},
                                {"address", ""}, {"party_type_id", "pt-customer"},
                                {"business_id", sales_test::kBusiness}, {"created_by", "u"}, {"created_at", 1}});
        SaleEntryServices tabServices = services();
        tabServices.parties = &partyRepository;
        auto tabCubit = std::make_unique<SaleEntryCubit>(tabServices, s);
        window.resize(1280, 800);
        frame = new SaleEntryTabFrame(std::move(tabCubit),
                                      {.editor = {.barcodeReader = barcodeReader, .itemWiseNote = true,
                                                  .itemWiseVat = itemWiseVat},
                                       .panel = {.canWrite = true}},
                                      {}, &window);
        SaleEntryPageState page;
        page.status = SaleEntryStatus::initial;
        page.payModes = payModes();
        frame->setPageState(page);
        window.layout()->addWidget(frame);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == frame->focusTarget(); }));
    }
    // The product chosen from the picker by keys: its name typed, Down into the list, Enter.
    void pickProduct(const QString& typed) {
        SaleLineEditor* editor = frame->editor();
        screen.click(editor->productPicker()->lineEdit());
        editor->productPicker()->lineEdit()->selectAll();
        screen.type(typed);
        ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->matches().size() == 1; }));
        screen.press(Qt::Key_Down);
        ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->listView()->hasFocus(); }));
        screen.press(Qt::Key_Return);
        // The caret lands in Quantity with its whole text selected, so typing replaces it.
        QLineEdit* quantity = editor->quantityField()->lineEdit();
        ASSERT_TRUE(waitUntil([&] {
            return QApplication::focusWidget() == quantity && quantity->selectedText() == quantity->text();
        }));
    }
    // A product line put into the cart from the keyboard: chosen, its quantity typed, Ctrl+Enter.
    void addByKeys(const QString& typed, const QString& quantity) {
        const size_t before = frame->cubit().state().lines.size();
        pickProduct(typed);
        if (HasFatalFailure()) return;
        screen.type(quantity);
        screen.press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().lines.size() == before + 1; }));
        ASSERT_TRUE(waitUntil([&] { return frame->editor()->productPicker()->field()->text().isEmpty(); }));
    }
    void clickRowAction(int row, const char* action) {
        testing_support::pressRowAction(frame->cartTable()->table(), row, QString::fromUtf8(action));
    }
    // Karim chosen as a cashier chooses him: his name typed into the customer field, Enter on the answer.
    void chooseKarim() {
        uikit::SearchDropdownField* field = frame->panel()->customerField();
        screen.typeInto(field->lineEdit(), QStringLiteral("Kar"));
        ASSERT_TRUE(waitUntil([&] {
            return field->isMenuShown() && field->menu()->model()->rowCount() == 1 &&
                   field->menuRowText(0).startsWith(karim.partyName);
        }));
        QTest::keyClick(field->menu(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().customer.id == karim.id; }));
        EXPECT_EQ(field->lineEdit()->text(), karim.partyName);
    }
    // Tab on from the focused field to the first control of the tab that is not a text editor.
    bool tabToAButton() {
        for (int i = 0; i < 20 && qobject_cast<QLineEdit*>(QApplication::focusWidget()); ++i) screen.press(Qt::Key_Tab);
        return QApplication::focusWidget() && !qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
               frame->isAncestorOf(QApplication::focusWidget());
    }
    SaleEntryTabFrame* frame = nullptr;
    parties::PartyRepository partyRepository{*data.database.client};
};

// A customer's entry in the picker shows the whole of its balance ("Total Receivable: ৳ …"), and
// its name and phone, in both languages, in the tab of the laptop's window and of a small one
// (the application's navigation panel takes 78 of their width).
TEST_F(SaleTabScreen, ACustomersEntryShowsItsWholeBalance) {
    karim.partyName = QStringLiteral("Mohammad Karim Uddin");
    data.database.download("party_balance_summary", "sum-" + karim.id,
                           {{"party_id", karim.id}, {"business_id", sales_test::kBusiness}, {"created_by", "u"},
                            {"created_at", 1}, {"net_receivable", 1234567.5}, {"net_payable", 0}});
    openTab(false);
    uikit::SearchDropdownField* field = frame->panel()->customerField();
    // The lines of the first entry that its row cuts, with the room the menu gives it.
    const auto cutLines = [&] {
        QAbstractItemView* menu = field->menu();
        const QModelIndex first = menu->model()->index(0, 0);
        const QFont font = first.data(Qt::FontRole).value<QFont>();
        const QFontMetrics metrics(font);
        const int margin = menu->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, menu) + 1;
        // The row as the menu shows it: no wider than the menu's viewport.
        const QRect row = menu->visualRect(first) & menu->viewport()->rect();
        QStringList cut;
        const QString text = field->menuRowText(0);
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (metrics.horizontalAdvance(line) + 2 * margin > row.width())
                cut << QStringLiteral("%1 (%2 px in %3)").arg(line).arg(metrics.horizontalAdvance(line)).arg(row.width());
        // As high as its lines laid out.
        QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
        qreal high = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(row.width());
            high += line.height();
        }
        layout.endLayout();
        if (row.height() < high) cut << QStringLiteral("%1 px of lines in %2").arg(high).arg(row.height());
        return cut;
    };
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        for (const int width : {1366 - 78, 1024 - 78}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(language == uikit::Language::english ? "en" : "bn").arg(width).toStdString());
            window.resize(width, 768);
            ASSERT_TRUE(waitUntil([&] { return window.width() == width; }));
            screen.typeInto(field->lineEdit(), QStringLiteral("Kar"));
            const QString balance = uikit::tr2(texts::totalReceivable) + QStringLiteral(": ") +
                                    uikit::formatTakaAmount(1234567.5, uikit::currentLocale());
            ASSERT_TRUE(waitUntil([&] {
                return field->isMenuShown() && field->menu()->model()->rowCount() == 1 &&
                       field->menuRowText(0).contains(balance);
            })) << (field->menu()->model()->rowCount() ? field->menuRowText(0).toStdString() : std::string("no entry"));
            EXPECT_TRUE(field->menuRowText(0).startsWith(karim.partyName + QStringLiteral("  ") + karim.mobileNumber));
            EXPECT_TRUE(cutLines().isEmpty()) << cutLines().join(" | ").toStdString();
            screen.shot(QStringLiteral("customer_entry_%1_%2").arg(language == uikit::Language::english ? "en" : "bn").arg(width));
            QTest::keyClick(field->menu(), Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return !field->isMenuShown() && frame->cubit().state().customer.id == karim.id; }));
        }
    }
}

// Stock is counted: no step of an ordinary sale within the stock shows "Quantity exceeds stock!".
TEST_F(SaleTabScreen, NoStepWithinTheStockRaisesTheStockAlarm) {
    source.batchLists[QStringLiteral("pr-300")] = {batch(QStringLiteral("pr-300"), "", 30)};
    openTab(false, true);
    SaleLineEditor* editor = frame->editor();
    auto quantityError = [&] { return editor->quantityField()->errorText(); };
    // The first add turns on checking of every later change.
    addByKeys(QStringLiteral("pr-250"), QStringLiteral("3"));
    if (HasFatalFailure()) return;
    EXPECT_EQ(quantityError(), std::nullopt) << "the emptied editor";

    chooseKarim();
    if (HasFatalFailure()) return;
    EXPECT_EQ(quantityError(), std::nullopt) << "the empty editor after a customer is chosen";

    // The cart line of 3 (20 in stock) loaded for editing.
    clickRowAction(0, "Edit");
    ASSERT_TRUE(waitUntil([&] { return editor->quantityField()->text() == QStringLiteral("3"); }))
        << editor->quantityField()->text().toStdString() << " editing " << frame->cubit().state().isEditingLine;
    EXPECT_EQ(quantityError(), std::nullopt) << "editing a line of 3 with 20 in stock";
    screen.click(editor->resetButton());

    // Quantity 1 of a batch holding 30.
    pickProduct(QStringLiteral("pr-300"));
    if (HasFatalFailure()) return;
    screen.type(QStringLiteral("1"));
    EXPECT_EQ(quantityError(), std::nullopt) << "quantity 1 of 30";
    // The alarm still rings above the stock.
    screen.type(QStringLiteral("00"));
    EXPECT_EQ(quantityError(), QStringLiteral("Quantity exceeds stock!"));
}

// Every figure field of the tab, typed into: a Bangla digit counts as its Latin digit, a minus, a
// letter and a thirteenth whole digit are refused with a word under the field, a decimal point is
// taken (a VAT of 7.5 % too), and the figure a field holds is selected when it is clicked, so the
// first key replaces it. What the field keeps is what the sale reads.
TEST_F(SaleTabScreen, EachFigureFieldTakesWhatTheSaleCanKeepAndSaysWhyItRefusesAKey) {
    openTab(false, false, true);
    pickProduct(QStringLiteral("pr-250"));
    if (HasFatalFailure()) return;
    SaleLineEditor* editor = frame->editor();
    SalePanel* panel = frame->panel();
    const SaleEntryState& s = frame->cubit().state();
    ASSERT_NO_FATAL_FAILURE(testing_support::expectEachFigureFieldKeepsWhatTheEntryCan(
        screen, editor->noteField()->lineEdit(),
        {
            {"quantity", editor->quantityField(), [&] { return s.lineQuantity; }},
            {"price", editor->priceField(), [&] { return s.lineSalePrice; }},
            {"VAT", editor->vatField(), [&] { return s.lineVat; }},
            {"paid", panel->paidField(), [&] { return s.paidAmount; }},
        },
        [this](uikit::LabeledTextField* field, const QString& text) { retype(field, text); }));
    // The refusal reads in Bangla too.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    QLineEdit* quantity = editor->quantityField()->lineEdit();
    screen.click(quantity);
    quantity->selectAll();
    screen.type(QStringLiteral("1234567890123"));
    EXPECT_EQ(editor->quantityField()->errorText(), QString::fromUtf8("দশমিকের আগে সর্বোচ্চ ১২টি অঙ্ক"));
    uikit::setCurrentLanguage(uikit::Language::english);
}

// A refused key's word stays under the field while the sale changes elsewhere (a late answer, the
// sale's note) and while keys are typed on after it (the sign typed is not in the figure): only the
// cashier's correction takes it away.
TEST_F(SaleTabScreen, ARefusedKeysWordStaysWhileTheSaleChangesElsewhere) {
    openTab(false, false, true);
    pickProduct(QStringLiteral("pr-250"));
    if (HasFatalFailure()) return;
    uikit::LabeledTextField* quantity = frame->editor()->quantityField();
    screen.type(QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().lineQuantity == 2.0; }));
    screen.press(Qt::Key_Home);
    screen.type(QStringLiteral("-"));
    ASSERT_EQ(quantity->errorText(), QStringLiteral("Amount can not be negative"));

    frame->cubit().updateSaleEntryFields({.note = QStringLiteral("deliver by noon")});
    ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().note == QStringLiteral("deliver by noon"); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(quantity->errorText(), QStringLiteral("Amount can not be negative"));
    EXPECT_TRUE(quantity->errorLabel()->isVisible());

    screen.press(Qt::Key_End);
    screen.type(QStringLiteral("5"));
    EXPECT_EQ(quantity->text(), QStringLiteral("25"));
    EXPECT_EQ(quantity->errorText(), QStringLiteral("Amount can not be negative")) << "-25 was typed, 25 stands";
    screen.press(Qt::Key_Backspace);
    EXPECT_EQ(quantity->text(), QStringLiteral("2"));
    EXPECT_EQ(quantity->errorText(), std::nullopt);
}

// A picked product's stock comes later (the database's workers read it): the line waits for it.
// Ctrl+Enter before it comes adds the line once it is here, at the stock's price; a pick that a
// later pick replaced leaves nothing of itself, even when its answer lands last.
TEST_F(SaleTabScreen, APickWaitsForItsStockAndALaterPickDropsTheEarlierAnswer) {
    // The newest cost layer of each product prices it above its list price.
    for (const char* id : {"pr-250", "pr-300"}) {
        stock::FifoStockLot lot;
        lot.quantity = 20;
        lot.mrpPrice = QString::fromLatin1(id) == QStringLiteral("pr-250") ? 260 : 320;
        lot.unitId = QStringLiteral("un-pcs");
        source.lots[QString::fromLatin1(id)] = {lot};
    }
    source.holdPicks = true;
    openTab(false);
    SaleLineEditor* editor = frame->editor();
    pickProduct(QStringLiteral("pr-250"));
    if (HasFatalFailure()) return;
    ASSERT_EQ(source.heldPicks.size(), 1u);
    EXPECT_TRUE(frame->cubit().state().isLoadingLineStock);
    EXPECT_FALSE(editor->submitButton()->isVisible()) << "the add waits for the stock";
    pickProduct(QStringLiteral("pr-300"));
    if (HasFatalFailure()) return;
    screen.type(QStringLiteral("2"));
    screen.press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(frame->cubit().state().lines.empty()) << "added before its stock came";

    // pr-300's answer, then pr-250's older one.
    source.answerHeldPicks();
    const int readsOfThePicks = source.reads;
    ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().lines.size() == 1; }))
        << frame->cubit().state().message.toStdString();
    EXPECT_EQ(source.reads, readsOfThePicks) << "the add read the stock again on the window's thread";
    const SaleLine& line = frame->cubit().state().lines.front();
    EXPECT_EQ(line.productId, QStringLiteral("pr-300"));
    EXPECT_EQ(line.price, 320) << "the stock's price";
    EXPECT_EQ(line.quantity, 2);
    // The editor starts again; the dropped answer put nothing back into it.
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->field()->text().isEmpty(); }));
    EXPECT_TRUE(frame->cubit().state().lineProduct.id.isEmpty());
    EXPECT_FALSE(frame->cubit().state().isLoadingLineStock);
    EXPECT_TRUE(editor->submitButton()->isVisible());
}

// After "Update" the editor starts again empty, and "Reset" leaves the line as it stands.
TEST_F(SaleTabScreen, AnUpdatedLineLeavesTheEditorEmptyAndResetLeavesTheUpdate) {
    openTab(false);
    SaleLineEditor* editor = frame->editor();
    addByKeys(QStringLiteral("pr-250"), QStringLiteral("3"));
    if (HasFatalFailure()) return;

    clickRowAction(0, "Edit");
    ASSERT_TRUE(waitUntil([&] { return editor->submitButton()->text() == QStringLiteral("Update"); }));
    screen.click(editor->quantityField()->lineEdit());
    screen.type(QStringLiteral("5"));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().lines.front().quantity == 5; }));
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->field()->text().isEmpty(); }));
    EXPECT_EQ(editor->quantityField()->text(), QStringLiteral("1"));
    EXPECT_EQ(editor->submitButton()->text(), QStringLiteral("Add Product"));

    clickRowAction(0, "Edit");
    ASSERT_TRUE(waitUntil([&] { return editor->submitButton()->text() == QStringLiteral("Update"); }));
    ASSERT_TRUE(frame->cartTable()->isInEditor(0));
    screen.click(editor->resetButton());
    EXPECT_EQ(editor->submitButton()->text(), QStringLiteral("Add Product"));
    EXPECT_FALSE(frame->cartTable()->isInEditor(0));
    EXPECT_EQ(editor->quantityField()->text(), QStringLiteral("1"));
    // The next product goes into the cart as a new line; the reset one is left as it was.
    addByKeys(QStringLiteral("pr-300"), QStringLiteral("2"));
    if (HasFatalFailure()) return;
    ASSERT_EQ(frame->cubit().state().lines.size(), 2u);
    EXPECT_EQ(frame->cubit().state().lines[1].quantity, 5);
}

TEST_F(SaleTabScreen, ControlRResetsTheLineButKeepsQuantityAndNote) {
    openTab(false);
    frame->cubit().selectLineProduct(pick(source.products[QStringLiteral("pr-250")]));
    retype(frame->editor()->quantityField(), QStringLiteral("3"));
    retype(frame->editor()->noteField(), QStringLiteral("gift"));
    ASSERT_EQ(frame->cubit().state().lineQuantity, 3);
    screen.press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(frame->cubit().state().lineProduct.id.isEmpty());
    EXPECT_TRUE(frame->editor()->productPicker()->field()->text().isEmpty());
    EXPECT_EQ(frame->cubit().state().lineQuantity, 3);
    EXPECT_EQ(frame->cubit().state().lineNote, QStringLiteral("gift"));
    EXPECT_EQ(frame->editor()->quantityField()->text(), QStringLiteral("3"));
    EXPECT_EQ(frame->editor()->noteField()->text(), QStringLiteral("gift"));
    EXPECT_EQ(QApplication::focusWidget(), frame->focusTarget());
}

TEST_F(SaleTabScreen, AFailureShowsARedToastAndTheFocusGoesBackToTheScanner) {
    openTab(true);
    screen.type(QStringLiteral("no-such-code"));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        for (uikit::StatusToastView* toast : uikit::visibleStatusToasts(&window))
            if (toast->message() == frame->cubit().state().message && !toast->message().isEmpty()) return true;
        return false;
    }));
    EXPECT_EQ(frame->cubit().state().status, SaleEntryTabStatus::failure);
    EXPECT_EQ(QApplication::focusWidget(), frame->focusTarget());
    // A tap on the tab (not on a field) also goes back there.
    screen.click(frame->panel()->customerField()->lineEdit());
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(QApplication::focusWidget(), frame->focusTarget());
}

TEST_F(SaleTabScreen, ShortcutsMoveTheFocus) {
    openTab(false);
    frame->cubit().selectLineProduct(pick(source.products[QStringLiteral("pr-250")]));
    screen.press(Qt::Key_E, Qt::ControlModifier);
    QLineEdit* price = frame->editor()->priceField()->lineEdit();
    ASSERT_EQ(QApplication::focusWidget(), price);
    screen.type(QStringLiteral("95"));
    EXPECT_EQ(price->text(), QStringLiteral("95")) << "the whole price was selected";
    // Ctrl+C in a field copies (below); from a control that is no text field it goes to the customer.
    ASSERT_TRUE(tabToAButton());
    screen.press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), frame->panel()->customerField()->lineEdit());
    screen.press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), frame->editor()->productPicker()->field()->lineEdit());
}

// Inside a text field the editing keys act on its text, as in every editor, except the counter's
// Ctrl+C ("Select Party") and Ctrl+A (the charges): copy is Ctrl+Insert there, select-all Shift+End.
TEST_F(SaleTabScreen, EditingKeysInAFieldActOnItsText) {
    openTab(false);
    QLineEdit* note = frame->editor()->noteField()->lineEdit();
    screen.typeInto(note, QStringLiteral("gift wrap"));
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;       // the field's text after the key
        const char* clipboard;  // the clipboard after it
        int cursor;             // the caret after it
    };
    QApplication::clipboard()->clear();
    for (const Step& step : {Step{Qt::Key_Home, Qt::NoModifier, "gift wrap", "", 0},
                             Step{Qt::Key_End, Qt::ShiftModifier, "gift wrap", "", 9},
                             Step{Qt::Key_Insert, Qt::ControlModifier, "gift wrap", "gift wrap", 9},
                             Step{Qt::Key_X, Qt::ControlModifier, "", "gift wrap", 0},
                             Step{Qt::Key_V, Qt::ControlModifier, "gift wrap", "gift wrap", 9},
                             Step{Qt::Key_V, Qt::ControlModifier, "gift wrapgift wrap", "gift wrap", 18},
                             Step{Qt::Key_Z, Qt::ControlModifier, "gift wrap", "gift wrap", 9}}) {
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        screen.press(step.key, step.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), note) << "a shortcut took the key";
        EXPECT_EQ(note->text(), QString::fromLatin1(step.text));
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(step.clipboard));
        EXPECT_EQ(note->cursorPosition(), step.cursor);
    }
    EXPECT_FALSE(screen.visible(QStringLiteral("saleChargesDialog")));
    EXPECT_EQ(frame->cubit().state().lineNote, QStringLiteral("gift wrap"));
    // Ctrl+C with the note's text selected goes to the customer all the same.
    note->selectAll();
    screen.press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), frame->panel()->customerField()->lineEdit());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("gift wrap"));
}

// Ctrl+A opens the charges from a field with its text selected as from anywhere in the tab; they
// say so when the business has none, in both languages, under a title that fits.
TEST_F(SaleTabScreen, ControlAOpensTheChargesFromAFieldToo) {
    openTab(false);
    QLineEdit* note = frame->editor()->noteField()->lineEdit();
    screen.typeInto(note, QStringLiteral("gift wrap"));
    note->selectAll();
    screen.press(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen.visible(QStringLiteral("saleChargesDialog")); }));
    EXPECT_EQ(note->text(), QStringLiteral("gift wrap"));
    screen.click(QStringLiteral("chargeDone"));
    ASSERT_TRUE(waitUntil([&] { return !screen.visible(QStringLiteral("saleChargesDialog")); }));

    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        screen.click(note);
        ASSERT_TRUE(tabToAButton()) << "a control of the tab outside the fields takes the focus";
        screen.press(Qt::Key_A, Qt::ControlModifier);
        auto* none = screen.find<QLabel>(QStringLiteral("saleChargesNone"));
        ASSERT_TRUE(none);
        EXPECT_EQ(none->text(), uikit::tr2(sales::texts::noAdditionalCharges));
        auto* title = screen.find<QLabel>(QStringLiteral("saleChargesTitle"));
        ASSERT_TRUE(title);
        EXPECT_GE(title->height(), title->heightForWidth(title->width())) << "the title is not cut";
        // The title lies on the dialog's own light card, which is as wide as the title's text.
        auto* dialog = screen.find<QWidget>(QStringLiteral("saleChargesDialog"));
        ASSERT_TRUE(dialog);
        EXPECT_GE(dialog->width(), title->fontMetrics().horizontalAdvance(title->text()));
        EXPECT_TRUE(dialog->rect().contains(title->geometry()));
        const QImage drawn = window.grab().toImage();
        const QPoint besideTitle = title->mapTo(&window, QPoint(title->width() - 3, 3));
        EXPECT_GT(QColor(drawn.pixel(besideTitle * drawn.devicePixelRatio())).lightness(), 240)
            << "the title is drawn on the card, not on the dimmed page";
        screen.shot(QStringLiteral("charges_none"));
        screen.click(QStringLiteral("chargeDone"));
        ASSERT_TRUE(waitUntil([&] { return !screen.visible(QStringLiteral("saleChargesDialog")); }));
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}

// A charge added under Settings while the tab is open is offered in it; what was typed stays.
TEST_F(SaleTabScreen, AnOpenTabFollowsTheChargesOfTheDatabase) {
    openTab(false);
    EXPECT_TRUE(frame->cubit().state().additionalCharges.empty());
    auto offered = [](const char* master, const char* name) {
        SaleAdditionalCharge c = charge(0, false);
        c.id = QStringLiteral("charge-") + QLatin1String(master);
        c.additionalChargeId = QLatin1String(master);
        c.additionalCharge->id = c.additionalChargeId;
        c.additionalCharge->name = QLatin1String(name);
        return c;
    };
    SaleEntryPageState page;
    page.status = SaleEntryStatus::initial;
    page.payModes = payModes();
    page.chargeTemplates = {offered("ac-7", "Delivery")};
    frame->setPageState(page);
    ASSERT_EQ(frame->cubit().state().additionalCharges.size(), 1u);
    frame->cubit().updateAdditionalCharge(0, false, 50);

    page.chargeTemplates.push_back(offered("ac-8", "Packing"));
    frame->setPageState(page);
    const std::vector<SaleAdditionalCharge>& charges = frame->cubit().state().additionalCharges;
    ASSERT_EQ(charges.size(), 2u);
    EXPECT_EQ(charges[0].amount, 50) << "the typed charge is kept";
    EXPECT_EQ(charges[1].additionalChargeId, QStringLiteral("ac-8"));
    frame->setPageState(page);
    EXPECT_EQ(frame->cubit().state().additionalCharges.size(), 2u) << "the same list adds nothing";

    screen.click(frame->editor()->noteField()->lineEdit());
    ASSERT_TRUE(tabToAButton());
    screen.press(Qt::Key_A, Qt::ControlModifier);
    auto* dialog = screen.visible<SaleAdditionalChargesDialog>(QStringLiteral("saleChargesDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->fields().size(), 2u) << "both are offered, not \"No additional charges yet\"";
    EXPECT_FALSE(screen.visible(QStringLiteral("saleChargesNone")));
}

}  // namespace

namespace {

TEST_F(SaleTabScreen, AFilledTabInBothLanguages) {
    openTab(false);
    frame->cubit().selectLineProduct(pick(source.products[QStringLiteral("pr-250")]));
    ASSERT_TRUE(frame->cubit().addSaleLine());
    frame->cubit().selectLineProduct(pick(source.products[QStringLiteral("pr-480")]));
    ASSERT_TRUE(frame->cubit().addSaleLine());
    screen.click(frame->panel()->tickButton());
    // The "&" is drawn as itself, not as a mnemonic underline.
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Save && Print")));
    EXPECT_TRUE(QKeySequence::mnemonic(frame->panel()->savePrintButton()->text()).isEmpty());
    screen.shot(QStringLiteral("tab_en"));
    uikit::setCurrentLanguage(uikit::Language::bengali);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.waitForText(QStringLiteral("সেভ এন্ড প্রিন্ট")));
    EXPECT_FALSE(screen.shownText(QStringLiteral("Save && Print")));
    screen.shot(QStringLiteral("tab_bn"));
}

}  // namespace

namespace {

class StaticBusiness : public accounts::BusinessProfileStore {
public:
    core::Subscription watchBusinessProfile(const QString&, std::function<void(const accounts::Business&)> onValue) override {
        accounts::Business b;
        b.id = sales_test::kBusiness;
        b.businessName = QStringLiteral("Rahim Store");
        onValue(b);
        return core::Subscription();
    }
    database::RepositoryResult<> updateBusinessProfile(const accounts::Business&) override { return {}; }
};

// The sale page over the database, in multi-tab mode, with the due pay mode and the general party.
class SalePageScreen : public SalePanelScreen {
protected:
    SaleEntryPage* openPage(const std::function<void()>& beforeOpen = {}) {
        SaleEntryPage* page = buildPage(beforeOpen);
        window.resize(1280, 800);
        window.layout()->addWidget(page);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return page;
    }
    // The page over the seeded database, not yet shown; its tabs read the fixture's clock.
    SaleEntryPage* buildPage(const std::function<void()>& beforeOpen = {}) {
        data.database.download("party_types", "pt-customer", {{"name", "Customer"}, {"key", "customer"}});
        testing_support::seedRows(*data.database.client,
                                  settings::payModeToRow(testing_support::storedBuiltInDue("u1")));
        // The party a new sale starts with: the page waits for it.
        testing_support::seedRows(*data.database.client, parties::toPartyData(testing_support::namedParty(
                                                             {sales_test::kBusiness, "u1"}, "cu-general",
                                                             "General Customer", "N/A", "pt-customer")));
        if (beforeOpen) beforeOpen();
        auto pageCubit = std::make_unique<SaleEntryPageCubit>(sales_test::kBusiness, QStringLiteral("user-abc"),
                                                              business, payModeRepository, partyRepository,
                                                              chargeRepository, [] { return qint64(1); });
        SaleEntryPage::TabFactory makeTab = [this](const SaleEntryPageState& page,
                                                   std::function<void(const Sale&)> onSaved, bool) {
            SaleEntryTabSetup s = setup();
            s.now = [this] { return clock; };
            s.generalParty = page.generalParty;
            s.payModes = page.payModes;
            SalePanelHooks hooks;
            hooks.onSaleSaved = std::move(onSaved);
            return new SaleEntryTabFrame(std::make_unique<SaleEntryCubit>(services(), s), {.panel = {.canWrite = true}},
                                         std::move(hooks));
        };
        return new SaleEntryPage(std::move(pageCubit), std::move(makeTab), {.multiTab = true}, &window);
    }
    qint64 clock = 1'700'000'000'000;
    StaticBusiness business;
    settings::PayModeRepository payModeRepository{*data.database.client};
    parties::PartyRepository partyRepository{*data.database.client};
    settings::AdditionalChargeRepository chargeRepository{*data.database.client};
};

TEST_F(SalePageScreen, TheSalePageOpensNineTabsAndNoTenth) {
    SaleEntryPage* page = openPage();
    ASSERT_TRUE(page);
    auto* newTab = screen.find<QPushButton>(QStringLiteral("newTabButton"));
    ASSERT_TRUE(newTab);
    ASSERT_TRUE(page->tabHost());
    auto count = [&] { return int(page->tabHost()->tabList().tabs().size()); };
    ASSERT_EQ(count(), 1);
    for (int expected = 2; expected <= 9; ++expected) {
        screen.click(newTab);
        ASSERT_TRUE(waitUntil([&] { return count() == expected; })) << expected;
    }
    // Every tab is open: a tenth press adds none, also after the press delay.
    if (newTab->isEnabled()) screen.click(newTab);
    QTest::qWait(core::MultiTabHost::kNewTabDelayMs + 100);
    EXPECT_EQ(count(), 9);
    EXPECT_EQ(page->tabHost()->tabList().numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// The page built hidden ahead of its use is the one the cashier gets: its tab waits without the
// stored invoice numbers, and when taken has the number and date of that moment, the
// numbers saved meanwhile, and the focus in its entry.
TEST_F(SalePageScreen, APageBuiltAheadIsTakenWithTheNumberDateAndStoredNumbersOfItsTaking) {
    SaleEntryPage* page = buildPage();
    page->hide();
    page->setAsideUntilUse();
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitUntil([&] { return page->isBuiltAhead(); }));
    SaleEntryTabFrame* tab = page->currentTab();
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->isVisible());
    ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().status != SaleEntryTabStatus::loading; }));
    EXPECT_TRUE(tab->cubit().state().existingInvoiceNumbers.isEmpty());
    const QString aheadNumber = tab->cubit().state().invoiceNo;
    EXPECT_EQ(tab->cubit().state().invoiceDate, clock);

    clock += 86'400'000;  // taken the next day, after another sale was stored
    data.database.client->customStatement(
        QStringLiteral("INSERT INTO sales (id, business_id, invoice_no) VALUES ('sale-meanwhile', '%1', 'INV-M')")
            .arg(sales_test::kBusiness));
    page->renewForUse();
    EXPECT_FALSE(page->isSetAside());
    window.layout()->addWidget(page);
    page->show();
    page->restoreFocus();
    EXPECT_EQ(page->currentTab(), tab) << "the page built ahead, not a new one";
    EXPECT_EQ(tab->cubit().state().invoiceDate, clock);
    EXPECT_NE(tab->cubit().state().invoiceNo, aheadNumber);
    EXPECT_TRUE(
        waitUntil([&] { return tab->cubit().state().existingInvoiceNumbers == QStringList{QStringLiteral("inv-m")}; }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == tab->focusTarget(); }));
}

// A saved tab's successor is the tab built ahead, shown in the save's turn; the saved tab goes a
// part per turn after it (the panel, the cart, the line editor, then the tab), and the successor
// takes and saves the next sale whole.
TEST_F(SalePageScreen, ASavedTabGoesAPartPerTurnWhileItsSuccessorTakesTheNextSale) {
    SaleEntryPage* page = openPage([&] {
        testing_support::seedRows(*data.database.client, settings::payModeToRow(testing_support::builtInPayMode(
                                                             QStringLiteral("cash"), QStringLiteral("u1"), 1)));
    });
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return page->tabHost() && page->tabHost()->hasPageAhead(); }));
    core::MultiTabHost* host = page->tabHost();
    auto sellOn = [&](SaleEntryTabFrame* tab) {
        SaleEntryCubit& c = tab->cubit();
        EXPECT_TRUE(waitUntil([&] { return c.state().status != SaleEntryTabStatus::loading; }));
        c.selectLineProduct(pick(source.products[QStringLiteral("pr-250")]));
        EXPECT_TRUE(waitUntil([&] { return !c.state().isLoadingLineStock; }));
        EXPECT_TRUE(c.addSaleLine());
        c.selectLineProduct(std::nullopt);
        c.payFullAmount();
        tab->panel()->saveButton()->click();
    };
    QPointer<SaleEntryTabFrame> saved = page->currentTab();
    const QPointer<QWidget> parts[] = {saved->panel(), saved->cartTable(), saved->editor()};
    QWidget* ahead = nullptr;
    QObject::connect(host, &core::MultiTabHost::pageTaken, host, [&](QWidget* taken) { ahead = taken; });
    // Each turn of the event loop counted, to tell on which turn each part went.
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start(0);
    std::vector<int> goneOnTurn(std::size(parts), -1);
    for (size_t i = 0; i < std::size(parts); ++i)
        QObject::connect(parts[i], &QObject::destroyed, [&, i] { goneOnTurn[i] = turns; });

    sellOn(saved);
    // The turn that shows the successor: the saved tab is still whole at its end.
    int turnOfSave = -1;
    bool wholeAtTheSave = false;
    QObject::connect(host, &core::MultiTabHost::pageTaken, host, [&](QWidget*) {
        turnOfSave = turns;
        wholeAtTheSave = saved && parts[0] && parts[1] && parts[2];
    });
    ASSERT_TRUE(waitUntil([&] { return ahead != nullptr; }, 10000));
    EXPECT_EQ(host->currentPage(), ahead) << "the tab built ahead follows the saved one";
    auto* successor = qobject_cast<SaleEntryTabFrame*>(ahead);
    ASSERT_TRUE(successor);
    sellOn(successor);
    ASSERT_TRUE(waitUntil([&] { return !saved; }, 10000));
    for (size_t i = 0; i < std::size(parts); ++i) EXPECT_FALSE(parts[i]) << i;
    EXPECT_TRUE(wholeAtTheSave);
    EXPECT_GT(goneOnTurn[0], turnOfSave) << "the panel goes on a later turn than the save's";
    EXPECT_LT(goneOnTurn[0], goneOnTurn[1]) << "the panel, then the cart";
    EXPECT_LT(goneOnTurn[1], goneOnTurn[2]) << "the cart, then the line editor";
    ASSERT_TRUE(waitUntil([&] { return data.database.count("sales") == 2; }, 10000));
    EXPECT_EQ(data.database.count("sale_details"), 2);
}

// A general party row that cannot be read ends the page's loading with the parties' failure text.
TEST_F(SalePageScreen, AGeneralPartyThatCannotBeReadSaysSoInsteadOfLoadingOnAndOn) {
    SaleEntryPage* page = openPage([&] {
        data.database.client->customStatement(
            QStringLiteral("UPDATE parties SET created_at = 'yesterday' WHERE id = 'cu-general'"));
    });
    ASSERT_TRUE(page);
    const QString failure = uikit::tr2(parties::texts::readPartiesFailed);
    uikit::StatusAlertDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window.findChild<uikit::StatusAlertDialog*>()) != nullptr; }))
        << "no alert";
    EXPECT_EQ(dialog->alert().type, uikit::StatusAlertType::error);
    EXPECT_EQ(dialog->alert().message, failure);
    auto* said = screen.find<QLabel>(QStringLiteral("saleEntryFailure"));
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text(), failure);
    EXPECT_FALSE(screen.visible(QStringLiteral("saleEntryBusy"))) << "still loading";
    EXPECT_FALSE(page->currentTab());
}

}  // namespace
