// The messages that a save puts in a toast: each keeps its English and has a Bangla of its own,
// except those that stay English in both languages.
#include "cash/state/cash_state_texts.h"
#include "catalogue/state/attribute_cubits.h"
#include "catalogue/state/named_catalogue_cubits.h"
#include "catalogue/state/unit_cubits.h"
#include "expenses/state/expense_state_texts.h"
#include "messages/notes/state/note_cubits.h"
#include "messages/notes/ui/note_ui_texts.h"
#include "messages/sms_templates/state/sms_template_cubits.h"
#include "messages/state/message_preview_cubit.h"
#include "parties/state/payment_entry_cubit.h"
#include "printing/documents/printed_document.h"
#include "products/state/product_entry_texts.h"
#include "purchases/state/purchase_cart_texts.h"
#include "purchases/state/purchase_entry_texts.h"
#include "returns/data/sale_return_texts.h"
#include "returns/state/installment_texts.h"
#include "sales/state/quick_sale_texts.h"
#include "sales/state/sale_entry_texts.h"
#include "settings/state/additional_charge_cubits.h"
#include "settings/state/invoice_template_cubit.h"
#include "settings/state/pay_mode_cubits.h"
#include "stock/data/damaged_product_texts.h"
#include "stock/data/warranty_texts.h"
#include "stock/state/reuse_product_cubits.h"
#include "stock/state/stock_adjustment_history_cubit.h"
#include "uikit/l10n.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

namespace {

// Pairs a constant from the application with an English literal typed out again by hand, so that
// editing the constant alone fails the test instead of changing the expectation along with it.
struct SuccessText {
    // Carries both languages, en and bn. The tests decode both with QString::fromUtf8, so their
    // bytes have to be UTF-8.
    uikit::Tx text;
    // Compared exactly: capitals, full stops, exclamation marks and leading spaces all count.
    const char* english;  // as the user has always read it
    bool englishInBoth;   // its screen keeps it English in both languages
};

// Nothing collects these constants automatically, so a new message is covered only once a row is
// added here. Some literals begin with a space, as " Delete Successfully" does, and trimming
// either side breaks the comparison. Several rows share one English text, for example "Update
// successfully", because each stands for a separate constant with its own Bangla. A failure that
// prints this text therefore does not tell on its own which row it came from.
const SuccessText kSuccessTexts[] = {
    {messages::note_state_texts::added, "Note added successfully", false},
    {messages::note_state_texts::updated, "Note updated successfully", false},
    {messages::note_state_texts::deleted, "Note Delete Successfully", false},
    {messages::sms_template_state_texts::saved, "SMS template saved successfully.", false},
    {messages::kSmsSentSuccessfully, "Sms sent successfully", false},
    {catalogue::kUnitAdded, "Unit add successfully", false},
    {catalogue::kUnitUpdated, "Update successfully", false},
    {catalogue::kConversionAdded, "Unit Conversion add successfully", false},
    {catalogue::kConversionUpdated, "Update successfully", false},
    {catalogue::kUpdateSuccessfullyText, "Update successfully", false},
    {catalogue::kBrandAddedText, "Product brand add successfully", false},
    {catalogue::kGenericNameAddedText, "Generic name add successfully", false},
    {catalogue::kCategoryAddedText, "Category add successfully", false},
    {settings::kPayModeAdded, "Pay Mode add successfully", false},
    {settings::kPayModeUpdated, "Update successfully", false},
    {settings::kAdditionalChargeAdded, "Additional charge add successfully", false},
    {settings::kAdditionalChargeUpdated, "Update successfully", false},
    {settings::kInvoiceTemplateUpdated, "Update successfully", false},
    {stock::kReuseRecordCreated, "Record created successfully", false},
    {stock::kReuseRecordUpdated, "Record updated successfully", false},
    {stock::kAdjustmentDeletedSuffix, " adjustment deleted successfully!", false},
    {stock::damage_texts::added, "Product damage add successfully", false},
    {stock::damage_texts::updated, "Product damage updated successfully", false},
    {stock::warranty_texts::added, "Add successfully", false},
    {stock::warranty_texts::claimed, "Add claimed successfully", false},
    {stock::warranty_texts::received, "Add Received successfully", false},
    {stock::warranty_texts::receiveUpdated, "Updated Received successfully", false},
    {stock::warranty_texts::delivered, "Add delivery successfully", false},
    {stock::warranty_texts::deliveryUpdated, "Updated delivery successfully", false},
    {printing::print_texts::printedSuccessfully, "Printed successfully!", false},
    {cash::texts::transferAdded, "add successfully", false},
    {cash::texts::transferUpdated, "update successfully", false},
    {cash::texts::registerStarted, "Register started successfully", false},
    {cash::texts::registerClosed, "Register closed successfully", false},
    {cash::texts::counterAdded, "Counter added successfully", true},
    {cash::texts::counterUpdated, "Counter updated successfully", true},
    {cash::texts::counterDeleted, "Counter deleted successfully", true},
    {expenses::texts::expenseAdded, "Expense add successfully", false},
    {expenses::texts::expenseUpdated, "Expense update successfully", false},
    {expenses::texts::incomeAdded, "add successfully", false},
    {expenses::texts::incomeUpdated, "update successfully", false},
    {expenses::texts::deleteSuccessfully, " Delete Successfully", false},
    {expenses::texts::expenseTypeAdded, "Expense type add successfully", false},
    {expenses::texts::incomeTypeAdded, "Income type add successfully", false},
    {expenses::texts::updateSuccessfully, "Update successfully", false},
    {returns::installment_texts::received, "Payment Received successfully!", false},
    {returns::installment_texts::updated, "Installment updated successfully", false},
    {returns::texts::saleReturnAdded, "Sale Return add successfully", false},
    {returns::texts::saleReturnUpdated, "Sale Return update successfully", false},
    {products::entry_texts::productAdded, "Product add successfully", false},
    {products::entry_texts::productUpdated, "Product update successfully", false},
    {sales::texts::saleAdded, "Sale added successfully", false},
    {sales::texts::saleUpdated, "Sale updated successfully", false},
    {sales::texts::quickSaleAdded, "Sale successfully", false},
    {sales::texts::quickSaleUpdated, "Update successfully", false},
    {purchases::texts::purchaseAdded, "Purchase add successfully", false},
    {purchases::texts::purchaseUpdated, "Purchase update successfully", false},
    {parties::payment_texts::added, "add successfully", false},
    {parties::payment_texts::updated, "update successfully", false},
    {settings::kPayModeDeletedSuffix, " Delete Successfully", false},
    {settings::kAdditionalChargeDeleted, " Delete Successfully", false},
    {catalogue::kUnitDeletedSuffix, " Delete Successfully", false},
    {catalogue::kConversionDeleted, "Delete Successfully", false},
    {purchases::texts::deletedSuffix, " Delete Successfully", true},
};

// Checks each row in two steps: first the English against the literal, then the Bangla by the rule
// that englishInBoth selects. The checks are EXPECTs, so a wrong row is reported and the loop
// still goes on to the remaining rows.
TEST(SuccessTexts, EachKeepsItsEnglishAndHasBanglaUnlessItStaysEnglish) {
    // The pattern has no anchors, so a single Latin letter anywhere in a text is a match. Digits,
    // spaces and punctuation do not match and may appear in a Bangla text. Being static, the
    // expression is built once and not for each row.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const SuccessText& row : kSuccessTexts) {
        // Both sides become QString before they are compared, so the test compares characters.
        // EXPECT_EQ on two const char pointers would compare addresses.
        const QString en = QString::fromUtf8(row.text.en);
        const QString bn = QString::fromUtf8(row.text.bn);
        EXPECT_EQ(en, QString::fromUtf8(row.english));
        if (row.englishInBoth) {
            // Equality is demanded here, not merely allowed: giving such a text a Bangla
            // translation fails until its row is switched to false.
            EXPECT_EQ(bn, en) << row.english;
        } else {
            // A text that was simply copied from the English is caught here.
            EXPECT_NE(bn, en) << row.english;
            // Catches a half translated text, which passes the check above. If only one word of
            // "Note added successfully" were translated, the result would differ from the English
            // but still contain Latin letters. The Bangla goes through toStdString because a
            // QString cannot be streamed into a test message directly.
            EXPECT_FALSE(bn.contains(latin)) << row.english << " -> " << bn.toStdString();
        }
    }
}

// These headers have no expected English literal, so rewording their English does not fail here.
// What is checked is that the Bangla differs from the English and holds no Latin letter, the same
// two conditions that a translated success text has to meet.
TEST(SuccessTexts, TheNotesScreensHaveBanglaHeaders) {
    for (const uikit::Tx& text : {messages::note_ui_texts::totalNotes, messages::note_ui_texts::noteDetails,
                                  messages::note_ui_texts::noRecords}) {
        EXPECT_NE(QString::fromUtf8(text.bn), QString::fromUtf8(text.en)) << text.en;
        EXPECT_FALSE(QString::fromUtf8(text.bn).contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << text.en;
    }
}

}  // namespace
