// The sale return entry page as a person works it: an invoice and one of its sold lines chosen in
// the editor, a serial taken back, a charge and a refund typed in the panel, Save; the rows, the
// stock that comes back and the closed page are checked. Also the editor's amounts, its field
// checks, the refund's pay-mode switch and a quick line without the general customer.
#include "returns_fixture.h"

#include "catalogue/data/unit_repository.h"
#include "returns/ui/return_lines_table.h"
#include "returns/ui/sale_return_entry_page.h"
#include "returns/ui/sale_return_line_editor.h"
#include "stock/data/stock_repository.h"
#include "testing/page_actions.h"
#include "testing/return_entry_page_test.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QAbstractItemView>
#include <QListView>

using namespace returns;
using namespace returns_test;
using testing_support::waitUntil;

namespace {

class SaleReturnEntryPageTest : public testing_support::ReturnEntryPageTest<ReturnDatabase, SaleReturnEntryPage> {
protected:
    SaleReturnEntryPageTest() : ReturnEntryPageTest(kBusiness, QStringLiteral("returns")) {}
    void SetUp() override {
        // A bank pay mode: one with an account number is never short of funds.
        settings::PayMode bank = payMode("pm-bank", "bank");
        bank.bankAccountNo = QStringLiteral("0011223344");
        testing_support::seedRows(*db.database.client, settings::payModeToRow(bank));
        // Cash is the shop's global cash, the one a refund moves to.
        db.database.sql("UPDATE mst_tbl_payment_mode SET is_global = 1 WHERE id = 'pm-cash'");
        window.resize(1366, 800);
        SaleReturnEntryServices services{.returns = db.repository,
                                         .payModes = payModes,
                                         .charges = charges,
                                         .parties = parties};
        services.stock = &stock;
        services.units = &units;
        auto cubit = std::make_unique<SaleReturnEntryCubit>(
            services, SaleReturnEntrySetup{.businessId = kBusiness, .userId = kUser, .canWrite = true});
        showPage<SaleReturnEntryActions>(std::move(cubit));
    }

    SaleReturnLineEditor* editor() const { return page->lineEditor(); }
    SaleReturnPaymentPanel* panel() const { return page->panel(); }
    QString payModeShown() const { return panel()->payModeField()->comboBox()->currentText(); }
    // The invoice and one of its sold lines chosen in the editor.
    void chooseSoldLine(const QString& product) {
        ASSERT_TRUE(waitUntil([&] { return !editor()->invoiceField()->entries().empty(); }));
        pick(editor()->invoiceField(), QStringLiteral("INV-1"));
        ASSERT_TRUE(waitUntil([&] { return editor()->soldLineField()->entries().size() == 3; }));
        pick(editor()->soldLineField(), product);
        ASSERT_TRUE(waitUntil([&] { return !editor()->priceField()->text().isEmpty(); }));
    }
};

}  // namespace

TEST_F(SaleReturnEntryPageTest, ASoldLineWithItsSerialAChargeAndARefundAreSavedAndThePageCloses) {
    const double stockBefore = stockOf(QStringLiteral("pr-box"));
    // No line yet: the panel has no Save.
    EXPECT_EQ(screen.visible<QWidget>(QStringLiteral("saleReturnSave")), nullptr);
    chooseSoldLine(QStringLiteral("Product pr-box"));
    // The sold line fills the editor: what is still returnable, at its price, in its unit.
    EXPECT_EQ(editor()->quantityField()->text(), "2");
    EXPECT_EQ(editor()->priceField()->text(), "600");
    EXPECT_EQ(editor()->unitField()->comboBox()->currentText(), "Box");
    ASSERT_TRUE(waitUntil([&] { return editor()->serialButton()->isEnabled(); }));
    screen.shot(QStringLiteral("entry_invoice_mode"));

    retype(editor()->quantityField(), QStringLiteral("1"));
    typeSerials(editor()->serialButton(), QStringLiteral("returnSerialField"), {QStringLiteral("SN-1")});
    ASSERT_TRUE(waitUntil([&] { return editor()->serialCountLabel()->text() == "1"; }));
    screen.shot(QStringLiteral("serial_sheet"));
    screen.click(QStringLiteral("returnSerialClose"));
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("returnSerialSheet")) == nullptr; }));

    EXPECT_TRUE(editor()->subTotalLabel()->text().endsWith(QStringLiteral("৳ 600")))
        << editor()->subTotalLabel()->text().toStdString();
    screen.click(editor()->submitButton());
    auto* model = page->linesTable()->table()->model();
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 1; }));
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), "Product pr-box");
    // The sale's customer became the return's; the editor is empty again.
    ASSERT_TRUE(waitUntil([&] { return panel()->customerField()->text() == "Karim"; }));
    EXPECT_EQ(editor()->priceField()->text(), "");
    EXPECT_FALSE(editor()->modeSwitch()->isEnabled()) << "the mode is fixed by the first line";

    screen.click(panel()->chargesTile());
    retype(screen.find<uikit::LabeledTextField>(QStringLiteral("saleReturnCharge_0")), QStringLiteral("20"));
    screen.shot(QStringLiteral("charges_dialog"));
    screen.click(QStringLiteral("saleReturnChargesDone"));
    ASSERT_TRUE(waitUntil([&] { return panel()->invoiceAmountLabel()->text().endsWith(QStringLiteral("৳ 620")); }))
        << panel()->invoiceAmountLabel()->text().toStdString();

    // A refund above 0 moves the return from "due" to cash.
    ASSERT_TRUE(waitUntil([&] { return payModeShown() == "due"; })) << payModeShown().toStdString();
    retype(panel()->paidField(), QStringLiteral("100"));
    ASSERT_TRUE(waitUntil([&] { return payModeShown() == "cash"; })) << payModeShown().toStdString();
    EXPECT_TRUE(panel()->countersLabel()->text().contains(QStringLiteral("Total Product: 1")));
    // Cash holds nothing yet: the refund cannot come from it.
    screen.click(panel()->saveButton());
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Your account has insufficient funds")));
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    // The arrow keys walk the pay modes to the bank.
    QComboBox* modes = panel()->payModeField()->comboBox();
    const int bankRow = modes->findText(QStringLiteral("bank"));
    ASSERT_GE(bankRow, 0);
    modes->setFocus();
    for (int i = 0; i < 4 && modes->currentIndex() != bankRow; ++i)
        screen.press(modes->currentIndex() < bankRow ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_TRUE(waitUntil([&] { return payModeShown() == "bank"; })) << payModeShown().toStdString();
    screen.click(panel()->saveButton());
    ASSERT_TRUE(waitUntil([&] { return closed == 1; })) << page->cubit().state().message.toStdString();

    // Header, line, the charge, the serial, the money row and one stock row.
    EXPECT_EQ(db.returnRowCounts(), (std::vector<int>{1, 1, 0, 1, 1, 1, 1}));
    const QVariantList header = db.row(QStringLiteral("SELECT total_amount, total_paid, customer_id, payment_mode_id FROM sale_returns"));
    EXPECT_EQ(header, (QVariantList{620.0, 100.0, "cu-1", "pm-bank"}));
    EXPECT_EQ(db.row(QStringLiteral("SELECT serial_no FROM sale_return_product_serial")).value(0).toString(), "SN-1");
    EXPECT_DOUBLE_EQ(stockOf(QStringLiteral("pr-box")), stockBefore + 1) << "the returned box is back in stock";
}

TEST_F(SaleReturnEntryPageTest, ASoldLineReturnedAlreadyIsRefusedWithAToastAndTheLinesWalkByArrows) {
    // Both pieces lines of the invoice sell "Product pr-pcs": the first match is returned first.
    chooseSoldLine(QStringLiteral("Product pr-pcs"));
    const QString firstSold = page->cubit().state().selectedSaleLine->id;
    screen.click(editor()->submitButton());
    auto* model = page->linesTable()->table()->model();
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 1; })) << page->cubit().state().message.toStdString();

    pick(editor()->soldLineField(), QStringLiteral("Product pr-pcs"));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("This Product Already Added")));
    ASSERT_TRUE(waitUntil([&] { return editor()->soldLineField()->lineEdit()->text().isEmpty(); }));
    EXPECT_FALSE(page->cubit().state().selectedSaleLine.has_value());
    EXPECT_EQ(editor()->priceField()->text(), "");

    // The other sold line of the same product may come back.
    screen.typeInto(editor()->soldLineField()->lineEdit(), QStringLiteral("Product pr-pcs"));
    ASSERT_TRUE(waitUntil([&] { return editor()->soldLineField()->matches().size() == 2; }));
    screen.press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return editor()->soldLineField()->listView()->hasFocus(); }));
    screen.press(Qt::Key_Down);
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        const auto& chosen = page->cubit().state().selectedSaleLine;
        return chosen && chosen->id != firstSold && !editor()->priceField()->text().isEmpty();
    }));
    screen.click(editor()->submitButton());
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 2; })) << page->cubit().state().message.toStdString();

    // Arrow keys walk the lines, clamped to the first and the last.
    uikit::FlexTable* table = page->linesTable()->table();
    table->view()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return table->view()->hasFocus(); }));
    for (int i = 0; i < 3; ++i) screen.press(Qt::Key_Down);
    EXPECT_EQ(table->navigation().highlighted(), std::optional<int>(1));
    for (int i = 0; i < 3; ++i) screen.press(Qt::Key_Up);
    EXPECT_EQ(table->navigation().highlighted(), std::optional<int>(0));
}

TEST_F(SaleReturnEntryPageTest, TheEditorRefusesEmptyOrWrongFieldsAndTheRefundSwitchesThePayMode) {
    chooseSoldLine(QStringLiteral("Product pr-box"));
    struct Case {
        QString quantity, price, vat;
        QString field, message;
    };
    const Case cases[] = {
        {"", "600", "", "saleReturnLineQuantity", "Quantity is Required!"},
        {"0", "600", "", "saleReturnLineQuantity", "Quantity should be greater than 0!"},
        {"1", "", "", "saleReturnLinePrice", "Price is Required!"},
        {"1", "0", "", "saleReturnLinePrice", "Price should be greater than 0!"},
        {"1", "5", "6", "saleReturnLineVat", "VAT can not greater than price"},
    };
    for (const Case& c : cases) {
        retype(editor()->quantityField(), c.quantity);
        retype(editor()->priceField(), c.price);
        retype(editor()->vatField(), c.vat);
        screen.click(editor()->submitButton());
        auto* field = screen.find<uikit::LabeledTextField>(c.field);
        ASSERT_TRUE(field);
        ASSERT_TRUE(waitUntil([&] { return field->errorText() == c.message; }))
            << c.message.toStdString() << " / " << field->errorText().value_or("none").toStdString();
    }
    EXPECT_TRUE(page->cubit().state().invoiceLines.empty());
    // A sold line with serials needs them: the state's refusal shows as a toast.
    retype(editor()->quantityField(), QStringLiteral("1"));
    retype(editor()->priceField(), QStringLiteral("600"));
    retype(editor()->vatField(), QString());
    screen.click(editor()->submitButton());
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Product serial number is required!")));
    EXPECT_TRUE(page->cubit().state().invoiceLines.empty());

    // The refund: 0 goes back to "due".
    ASSERT_TRUE(waitUntil([&] { return payModeShown() == "due"; }));
    retype(panel()->paidField(), QStringLiteral("50"));
    ASSERT_TRUE(waitUntil([&] { return payModeShown() == "cash"; }));
    retype(panel()->paidField(), QStringLiteral("0"));
    ASSERT_TRUE(waitUntil([&] { return payModeShown() == "due"; }));
}

TEST_F(SaleReturnEntryPageTest, AQuickLineIsRefusedWithoutTheGeneralCustomer) {
    ASSERT_TRUE(waitUntil([&] { return editor()->modeSwitch()->isChecked(); }));
    screen.click(editor()->modeSwitch());
    ASSERT_TRUE(waitUntil([&] { return editor()->productField()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return !editor()->productField()->entries().empty(); }));
    // Each product is labelled with its name.
    const auto& items = page->cubit().state().pickerProducts;
    ASSERT_TRUE(waitUntil([&] { return editor()->productField()->entries().size() == items.size(); }));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(editor()->productField()->entries()[i].displayText, items[i].item.name);
        EXPECT_EQ(returnPickerProductLabel(items[i]), items[i].item.name);
    }
    pick(editor()->productField(), QStringLiteral("Product pr-box"));
    ASSERT_TRUE(waitUntil([&] { return editor()->unitField()->comboBox()->currentText() == "Box"; }));
    screen.shot(QStringLiteral("entry_quick_mode"));
    retype(editor()->quantityField(), QStringLiteral("1"));
    retype(editor()->priceField(), QStringLiteral("10"));
    screen.click(editor()->submitButton());
    EXPECT_TRUE(screen.waitForText(QStringLiteral("General customer not found!")));
    EXPECT_TRUE(page->cubit().state().quickLines.empty());
}

TEST_F(SaleReturnEntryPageTest, TheEntryInBanglaShowsNoEnglishButTheTextsKeptEnglish) {
    chooseSoldLine(QStringLiteral("Product pr-box"));
    uikit::LanguageController::instance().setLanguage(uikit::Language::bengali);
    ASSERT_TRUE(screen.waitForText(QStringLiteral("পণ্য যোগ করুন")));
    screen.shot(QStringLiteral("entry_invoice_mode_bn"));
    // The shown data, and the texts that read English in both languages.
    QStringList allowed = QStringLiteral(
        "Product pr box Box Piece INV Karim due cash bank SR Select sale invoice number Sale Invoice Unit VAT Item "
        "Total Incl Invoice Amount discount and additional charges Price Total Discount Percent")
                                    .split(QLatin1Char(' ')) +
                                QStringList(page->cubit().state().returnNo.split(QRegularExpression(QStringLiteral("[^A-Za-z]+"))));
    const QStringList left = testing_support::englishLeftovers(&window, allowed);
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    screen.click(editor()->serialButton());
    ASSERT_TRUE(screen.find(QStringLiteral("returnSerialSheet")));
    screen.shot(QStringLiteral("serial_sheet_bn"));
    screen.click(QStringLiteral("returnSerialClose"));
    screen.click(panel()->chargesTile());
    ASSERT_TRUE(screen.find(QStringLiteral("saleReturnChargesDialog")));
    screen.shot(QStringLiteral("charges_dialog_bn"));
    screen.click(QStringLiteral("saleReturnChargesDone"));
    screen.click(editor()->modeSwitch());
    ASSERT_TRUE(waitUntil([&] { return editor()->productField()->isVisible(); }));
    screen.shot(QStringLiteral("entry_quick_mode_bn"));
    uikit::LanguageController::instance().setLanguage(uikit::Language::english);
}

// The line discount typed key by key, or pasted, into the editor's pair: the line taken keeps the
// figures worked out by hand (boxes at 600), whichever field was typed last and in which way.
TEST_F(SaleReturnEntryPageTest, TheLineDiscountTypedInAnyWayGivesTheFiguresWorkedOutByHand) {
    struct Case {
        const char* name;
        QString quantity;
        QString amount;  // typed after the quantity, when not empty
        QString percent;
        bool paste;
        double discount, percentage;
    };
    const std::vector<Case> cases{
        {"amount 30 on 2", "2", "30", "", false, 30, 2.5},
        {"amount 30 pasted", "2", "30", "", true, 30, 2.5},
        {"amount 25.5 on 1", "1", "25.5", "", false, 25.5, 4.25},
        {"percent 12.5 on 2", "2", "", "12.5", false, 150, 12.5},
        {"percent 8.333 on 1", "1", "", "8.333", false, 49.998, 8.333},
    };
    chooseSoldLine(QStringLiteral("Product pr-pcs"));
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        if (!page->cubit().state().selectedSaleLine) {
            // The invoice stays chosen: its sold line again.
            pick(editor()->soldLineField(), QStringLiteral("Product pr-pcs"));
            ASSERT_TRUE(waitUntil([&] { return !editor()->priceField()->text().isEmpty(); })) << c.name;
        }
        retype(editor()->quantityField(), c.quantity);
        uikit::LineEditorFields* pair = editor()->discountFields();
        QLineEdit* field = (c.amount.isEmpty() ? pair->percentField() : pair->amountField())->lineEdit();
        const QString text = c.amount.isEmpty() ? c.percent : c.amount;
        screen.click(field);
        field->selectAll();
        if (c.paste)
            screen.paste(text);
        else
            screen.type(text);
        // The other field shows the state's figure: the pair's late write has come.
        const QString other = uikit::formatNumberForDisplay(c.amount.isEmpty() ? c.discount : c.percentage);
        ASSERT_TRUE(waitUntil([&] {
            return (c.amount.isEmpty() ? pair->amountField() : pair->percentField())->text() == other;
        })) << c.name;
        const size_t before = page->cubit().state().currentLines().size();
        screen.click(editor()->submitButton());
        ASSERT_TRUE(waitUntil([&] { return page->cubit().state().currentLines().size() == before + 1; })) << c.name;
        const SaleReturnLineBase& line = baseOf(page->cubit().state().currentLines().back());
        EXPECT_DOUBLE_EQ(line.discountAmount.value_or(-1), c.discount) << c.name;
        EXPECT_DOUBLE_EQ(line.discountPercentage.value_or(-1), c.percentage) << c.name;
        // The next case takes the same sold line again.
        const ReturnLine added = page->cubit().state().currentLines().back();
        page->cubit().removeSaleReturnLine(added);
    }
}
