// The purchase's invoice and receipt, read back from their laid-out pages in both languages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

#include "document_reading.h"
#include "voucher_samples.h"
#include "printing/documents/purchase_document_texts.h"
#include "printing/documents/purchase_invoice_pdf.h"
#include "printing/documents/purchase_receipt_pdf.h"
#include "printing/documents/sale_document_texts.h"
#include "testing/event_loop.h"

using namespace printing;
using namespace printing::layout;
using namespace printing_test;
namespace tx = printing::sale_document_texts;
namespace ptx = printing::purchase_document_texts;

namespace {

// A product line in kilograms. The creation time is a plain small number here, because only its
// order matters: it decides which line is newest.
purchases::PurchaseLine purchaseLine(const QString& name, double quantity, double price, qint64 createdAt) {
    return sampleProductLine<purchases::PurchaseLine>(QStringLiteral("pl-") + name, name, quantity, price, createdAt,
                                                      QStringLiteral("kg"));
}

// The purchase the cases start from: one line of 2 x 50 = 100, paid in full, without discount,
// charges or previous balance. A case changes only what it is about, so what it does not mention
// can be read from here.
purchases::Purchase basePurchase() {
    purchases::Purchase p;
    p.id = QStringLiteral("purchase-1");
    p.billNo = QStringLiteral("P-20261219-7");
    p.billDate = QDateTime(QDate(2026, 12, 19), QTime(11, 0)).toMSecsSinceEpoch();
    p.supplier = sampleParty(QStringLiteral("Meghna Wholesale"), QStringLiteral("01822000000"), QStringLiteral("Karwan Bazar, Dhaka"));
    p.paymentMode = samplePayMode(QStringLiteral("Cash"));
    p.lines = std::vector<purchases::PurchaseLine>{purchaseLine(QStringLiteral("Rice"), 2, 50, 1)};
    p.totalBill = 100;
    p.totalPaid = 100;
    p.creatorName = QStringLiteral("Rahim");
    return p;
}

// The flag decides how the amount is read: 10 is ten percent of the lines' sum when it is true and
// a sum of 10 when it is false.
purchases::PurchaseAdditionalCharge purchaseCharge(const QString& name, double amount, bool percentage) {
    return sampleCharge<purchases::PurchaseAdditionalCharge>(name, amount, percentage);
}

// Sets the three figures behind the balance rows. They are stored as given and not worked out from
// lines, discounts or charges, so a case that changes those sets a matching bill itself where it
// matters. The documents' current balance is previous + bill - paid: above zero it is a due, below
// zero an advance, printed without its sign.
void setBalance(purchases::Purchase& p, double previous, double bill, double paid) {
    p.previousBalance = previous;
    p.totalBill = bill;
    p.totalPaid = paid;
}

using PurchaseCase = VoucherCase<purchases::Purchase>;

// Each case has a name, a change to the base purchase and its settings, and the checks on the
// document read back. Captions are looked up through the case's context, so the same checks serve
// both languages, and amounts are formatted for the document's locale before they are compared.
TEST(PurchaseInvoice, EveryEdgeOfThePageInvoiceInBothLanguages) {
    const PurchaseCase cases[] = {
        {"the supplier, the title and the bill facts",
         [](purchases::Purchase&, settings::BusinessSettingFlags& f) { f.showTitle = true; },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(ptx::purchaseInvoice)));
             // The spaces between caption and colon are part of the text looked for, so a change
             // of the padding in the document shows up here.
             EXPECT_TRUE(c.doc.has(c.t(ptx::supplier) + QStringLiteral("            : Meghna Wholesale")));
             EXPECT_TRUE(c.doc.has(c.t(tx::address) + QStringLiteral("           : Karwan Bazar, Dhaka")));
             EXPECT_TRUE(c.doc.has(c.t(tx::phoneNumber) + QStringLiteral(" : 01822000000")));
             EXPECT_TRUE(c.doc.has(c.t(ptx::receivedBy)));
             EXPECT_TRUE(c.doc.has(QStringLiteral("P-20261219-7")));
             EXPECT_TRUE(c.doc.has(QStringLiteral("Rahim")));
             EXPECT_TRUE(c.doc.has(c.t(ptx::supplierSignature)));
             EXPECT_TRUE(c.doc.has(c.t(tx::authorizedSignature)));
         }},
        {"no supplier and no recorder",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) {
             p.supplier.reset();
             p.creatorName.reset();
         },
         [](const Ctx& c) {
             // The supplier's caption stays with nothing after it, while the address line
             // disappears altogether. The missing recorder is replaced by N/A.
             EXPECT_TRUE(c.doc.has(c.t(ptx::supplier) + QStringLiteral("            : ")));
             EXPECT_FALSE(c.doc.hasContaining(c.t(tx::address) + QStringLiteral("           :")));
             EXPECT_TRUE(c.doc.has(QStringLiteral("N/A")));
         }},
        {"no lines",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) {
             p.lines = std::vector<purchases::PurchaseLine>{};
             setBalance(p, 0, 0, 0);
         },
         [](const Ctx& c) {
             // The table's heading is printed even when no row follows it.
             for (const uikit::Tx& caption : {tx::product, tx::qty, tx::unitPrice, tx::discount, tx::totalPrice})
                 EXPECT_TRUE(c.doc.has(c.t(caption)));
             EXPECT_TRUE(c.doc.has(QStringLiteral("SN")));
             // A first row would begin with its serial number 1, so the absence of that text shows
             // that no row was drawn.
             EXPECT_FALSE(c.doc.has(uikit::formatAmountPlain(1, c.dc.locale(), 0))) << "no row";
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(ptx::invoiceAmount))), c.money(0));
         }},
        {"without discount and charges no bill total row, the words still of the bill",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) { setBalance(p, 0, 1234.5, 1234.5); },
         [](const Ctx& c) {
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::totalBillAmount))));
             // 1234.5 is rounded to 1235 for the words. The line still adds up to 100, so the
             // figure can only have come from the purchase's stored bill.
             expectAmountInWords(c, 1235);
             if (c.dc.isEnglish()) {
                 EXPECT_TRUE(c.doc.hasContaining(QStringLiteral("TAKA ONLY")));
             }
         }},
        {"a line's row: quantity with unit, price, discount and subtotal",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) { (*p.lines)[0].discount = 20; },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(2, c.dc.locale()) + QStringLiteral(" kg")));
             EXPECT_TRUE(c.doc.has(QStringLiteral("-") + c.money(20)));
             // The line gives 2 x 50 - 20 = 80. The stored bill is left at 100, which shows that
             // this row is summed from the lines.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(ptx::invoiceAmount))), c.money(80));
         }},
        {"previous 0, bill 100, paid 0",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) { setBalance(p, 0, 100, 0); },
         [](const Ctx& c) {
             // A previous balance of zero gets neither row; the current due is then just the
             // unpaid bill, 0 + 100 - 0 = 100.
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::previousDue))));
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::previousAdvance))));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::currentDue))), c.money(100));
         }},
        {"previous -80, bill 100, paid 40",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) { setBalance(p, -80, 100, 40); },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::previousAdvance))), c.money(80));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::paidAmount))), c.money(40));
             // -80 + 100 - 40 = -20, so 20 of the advance is left and the row for a due must not
             // appear.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::currentAdvance))), c.money(20));
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::currentDue))));
         }},
        {"previous 50, bill 100, paid 100",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) { setBalance(p, 50, 100, 100); },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::previousDue))), c.money(50));
             // The bill itself is paid, so the old 50 remains: 50 + 100 - 100 = 50.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::currentDue))), c.money(50));
         }},
        {"a discount with its percentage and charges of 150, 0 and 10 percent on 500",
         [](purchases::Purchase& p, settings::BusinessSettingFlags& f) {
             f.showDiscount = true;
             (*p.lines)[0].quantity = 10;
             p.discountAmount = 25;
             p.discountPercentage = 5;
             // The percentages are taken from the lines' sum of 10 x 50 = 500: ten percent gives
             // 50. The 150 percent is above a whole and counts as 0, like the zero one. The last
             // charge is a fixed 5 with an empty name. The bill is therefore 500 - 25 + 0 + 0 + 50
             // + 5 = 530.
             p.charges = std::vector<purchases::PurchaseAdditionalCharge>{
                 purchaseCharge(QStringLiteral("Huge"), 150, true), purchaseCharge(QStringLiteral("Zero"), 0, true),
                 purchaseCharge(QStringLiteral("Tip"), 10, true), purchaseCharge(QString(), 5, false)};
             setBalance(p, 0, 530, 530);
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(ptx::invoiceAmount))), c.money(500));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::discount) + QStringLiteral(" (") +
                                     uikit::formatAmountPlain(5, c.dc.locale()) + QStringLiteral("%) : ")),
                       QStringLiteral("-") + c.money(25));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Huge (150%): ")), QStringLiteral("+") + c.money(0));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Zero (0%): ")), QStringLiteral("+") + c.money(0));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Tip (10%): ")), QStringLiteral("+") + c.money(50));
             // A charge without a name is still listed, under N/A.
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("N/A : ")), QStringLiteral("+") + c.money(5));
             // The total row appears here because a discount and charges stand between the lines'
             // sum and the bill; without them it is left out, as an earlier case checks.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::totalBillAmount))), c.money(530));
         }},
        {"nothing paid hides the payment method",
         [](purchases::Purchase& p, settings::BusinessSettingFlags& f) {
             // The setting is on, so it is the paid amount of 0 that hides the method. The roll
             // receipt behaves differently and shows it in the same situation.
             f.showPaymentMode = true;
             setBalance(p, 0, 100, 0);
         },
         [](const Ctx& c) { EXPECT_FALSE(c.doc.hasContaining(c.t(tx::paymentMethod))); }},
        {"something paid shows the payment method",
         [](purchases::Purchase&, settings::BusinessSettingFlags& f) { f.showPaymentMode = true; },
         [](const Ctx& c) { EXPECT_TRUE(c.doc.has(c.t(tx::paymentMethod) + QStringLiteral(":  Cash"))); }},
        {"serial numbers under the name, a line without a unit",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) {
             purchases::PurchaseLine& line = (*p.lines)[0];
             // Taking the unit away must leave the bare number, with no trailing space or unit
             // text.
             line.unit.reset();
             products::ProductSerial a, b;
             a.serialNo = QStringLiteral("SN-1");
             b.serialNo = QStringLiteral("SN-2");
             line.productSerials = QList<products::ProductSerial>{a, b};
         },
         [](const Ctx& c) {
             // Several serials share one line, joined by a comma and a space.
             EXPECT_TRUE(c.doc.has(c.t(tx::serialNoShort) + QStringLiteral(": SN-1, SN-2")));
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(2, c.dc.locale())));
             EXPECT_FALSE(c.doc.hasContaining(QStringLiteral(" kg")));
         }},
        {"the purchase note",
         [](purchases::Purchase& p, settings::BusinessSettingFlags& f) {
             // The purchase's note has no setting of its own and follows the one for sales notes.
             // Its caption is expected in English in both languages.
             f.showSalesNoteInInvoice = true;
             p.note = QStringLiteral("Check the seals");
         },
         [](const Ctx& c) { EXPECT_TRUE(c.doc.has(QStringLiteral("Purchase Note: Check the seals"))); }},
    };
    // The optional parts start switched off, so a case that looks for one has to turn it on, and a
    // part that ignores its setting is noticed. The base purchase is passed as a function and not
    // as an object, so changes need not carry over from one case to another.
    checkEveryCase(
        cases, pageSettings(),
        settings::BusinessSettingFlags{.showTitle = false, .showPaymentMode = false, .showSalesNoteInInvoice = false},
        basePurchase,
        [](const purchases::Purchase& purchase, const accounts::Business& business, const DocumentContext& dc) {
            return readDocument(PurchaseInvoicePdf(purchase, business, dc));
        });
}

TEST(PurchaseInvoice, TheContentWidthIsTheA5WidthLess40ElseThatOfA4) {
    // The A5 sheet is 148 mm wide, which is 419.53 points at 72 to the inch; less 40 that leaves
    // 379.53. The comparison allows for rounding because the value is the result of a subtraction.
    EXPECT_DOUBLE_EQ(purchaseInvoicePdfContentWidth(kA5InvoiceFormat), 379.5275590551181);
    EXPECT_EQ(purchaseInvoicePdfContentWidth({595.275590551181, 841.8897637795275, 24, 24, 24, 24}), 527);
    PdfPageFormat a5OtherMargins = kA5InvoiceFormat;
    // One margin is enough to make the format count as something other than A5, although the
    // sheet's size is unchanged; the width then falls back to 527.
    a5OtherMargins.marginLeft = 0;
    EXPECT_EQ(purchaseInvoicePdfContentWidth(a5OtherMargins), 527) << "all six measures must match";
}

TEST(PurchaseInvoice, LinesPrintNewestFirstOrByNameIgnoringCase) {
    Fixture f;
    for (bool alphabetical : {false, true}) {
        SCOPED_TRACE(alphabetical ? "by name" : "newest first");
        f.settings.local = pageSettings();
        f.settings.flags = settings::BusinessSettingFlags{};
        f.settings.flags.showItemAlphabeticalOrder = alphabetical;
        purchases::Purchase p = basePurchase();
        // The names and times are chosen so that the stored order, the newest first (3, 2, 1) and
        // the order by name all differ. The small b matters as well: an order that respects case
        // would put banana after Cumin.
        p.lines = std::vector<purchases::PurchaseLine>{purchaseLine(QStringLiteral("Cumin"), 1, 1, 1),
                                                       purchaseLine(QStringLiteral("banana"), 1, 1, 3),
                                                       purchaseLine(QStringLiteral("Apple"), 1, 1, 2)};
        const Read doc = readDocument(PurchaseInvoicePdf(p, sampleBusiness(false), f.context(uikit::Language::english)));
        QStringList order;
        // The order is taken from where the names lie on the page. The macro stops the test if one
        // could not be read, so the loop below does not index a list that is too short.
        ASSERT_NO_FATAL_FAILURE(readTopToBottom(doc, {"Cumin", "banana", "Apple"}, order));
        const QStringList expected = alphabetical ? QStringList{"Apple", "banana", "Cumin"}
                                                  : QStringList{"banana", "Apple", "Cumin"};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(order[i], expected[i]);
    }
}

// The stamp says paid when the bill was paid in full, whatever was owed before, or when the
// current balance is not a due. Otherwise it says due.
TEST(PurchaseInvoice, TheStampFollowsPaidAndTheCurrentBalance) {
    struct Case {
        const char* name;
        double previous, bill, paid;
        bool seal;
        const char* stamp;  // nullptr: none drawn
    };
    // With 50, 100 and 100 a due of 50 remains, yet the bill is settled, so the stamp says paid.
    // With -80, 100 and 40 the balance is -20 and the advance covers the rest. With -20, 100 and
    // 40 it is 40, so the stamp says due.
    const Case cases[] = {
        {"paid equal to the bill", 0, 100, 100, true, "paid.png"},
        {"paid equal to the bill with a previous due", 50, 100, 100, true, "paid.png"},
        {"unpaid", 0, 100, 0, true, "due.png"},
        {"partly paid, the advance covers the rest", -80, 100, 40, true, "paid.png"},
        {"partly paid, the advance covers part", -20, 100, 40, true, "due.png"},
        {"the seal off", 0, 100, 0, false, nullptr},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.settings.local = pageSettings();
        f.settings.flags = settings::BusinessSettingFlags{};
        f.settings.flags.showSeal = c.seal;
        // On in every case, including the one without the seal, so the note's absence there is due
        // to the seal and not to its own setting.
        f.settings.flags.showInvoiceNote = true;
        purchases::Purchase p = basePurchase();
        setBalance(p, c.previous, c.bill, c.paid);
        accounts::Business business = sampleBusiness(false);
        business.note = QStringLiteral("Goods are checked on arrival.");
        const Read doc = readDocument(PurchaseInvoicePdf(p, business, f.context(uikit::Language::english)));
        const std::vector<const RecordedImage*> stamps = stampsOf(doc, c.stamp);
        for (const RecordedImage* stamp : stamps) EXPECT_NEAR(stamp->box.width(), 90, 0.01);
        // Exactly one stamp is expected, or none when the case names no image; the width check in
        // the loop alone would also pass with nothing drawn.
        EXPECT_EQ(stamps.size(), c.stamp ? 1u : 0u);
        EXPECT_EQ(doc.has(QStringLiteral("Goods are checked on arrival.")), c.seal) << "the note goes with the stamp";
    }
}

// The same purchase and the same kind of table as for the page invoice, but on the roll. The two
// documents differ in places, among them the unit's spacing, the payment method and the
// replacement for a missing supplier, so an expectation cannot simply be carried over from one to
// the other.
TEST(PurchaseReceipt, EveryEdgeOfTheRollReceiptInBothLanguages) {
    const PurchaseCase cases[] = {
        {"the bill facts, the supplier and the receiver",
         [](purchases::Purchase&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(ptx::purchaseInvoice)));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(ptx::billNo))), QStringLiteral("P-20261219-7"));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(ptx::partyName))), QStringLiteral("Meghna Wholesale"));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::phoneNumber))), QStringLiteral("01822000000"));
             EXPECT_EQ(c.doc.valueOf(c.t(ptx::receivedBy)), QStringLiteral("Rahim"));
         }},
        {"no lines",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) {
             p.lines = std::vector<purchases::PurchaseLine>{};
             setBalance(p, 0, 0, 0);
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(c.t(tx::subTotal)), c.money(0));
             // The row for the summed discounts is left out when there is nothing to sum.
             EXPECT_FALSE(c.doc.hasContaining(c.t(tx::total) + QStringLiteral(" ") + c.t(tx::discount)));
             // The roll numbers its lines with a full stop, so "1." would be the sign of a first
             // line.
             EXPECT_FALSE(c.doc.has(uikit::formatAmountPlain(1, c.dc.locale(), 0) + QStringLiteral(".")));
         }},
        {"quantity 2, price 50, discount 20",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) {
             (*p.lines)[0].discount = 20;
             setBalance(p, 0, 80, 80);
         },
         [](const Ctx& c) {
             // On the roll the unit follows the quantity without a space, unlike on the page
             // invoice.
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(2, c.dc.locale()) + QStringLiteral("kg")));
             // The amount before the discount is 2 x 50 = 100, and it may appear only in the
             // line's own cell. The totals are 80, so a second 100 would mean that a total ignores
             // the discount.
             EXPECT_EQ(c.doc.count(c.money(100)), 1) << "the amount cell before the discount";
             EXPECT_EQ(c.doc.valueOf(c.t(tx::discount)), QStringLiteral("-") + c.money(20));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::totalAmount)), c.money(80));
         }},
        {"a purchase discount of 10 and line discounts of 20",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) {
             (*p.lines)[0].discount = 20;
             p.discountAmount = 10;
             // 100 less 20 on the line and 10 on the purchase leaves 70.
             setBalance(p, 0, 70, 70);
         },
         [](const Ctx& c) {
             // The purchase has a discount amount but no percentage, and the caption then shows 0%
             // instead of leaving the brackets out.
             EXPECT_TRUE(c.doc.has(c.t(tx::discount) + QStringLiteral(" (") +
                                   uikit::formatAmountPlain(0, c.dc.locale()) + QStringLiteral("%) ")));
             EXPECT_TRUE(c.doc.has(QStringLiteral("-") + c.money(10)));
             // The row adds both kinds of discount, 20 from the line and 10 from the purchase.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::total) + QStringLiteral(" ") + c.t(tx::discount) + QStringLiteral(" ") +
                                     c.t(tx::amount) + QStringLiteral(" ")),
                       c.money(30));
         }},
        {"a purchase discount without line discounts",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) {
             p.discountAmount = 10;
             setBalance(p, 0, 90, 90);
         },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(QStringLiteral("-") + c.money(10)));
             // With no line discount the purchase's 10 is already shown by its own row, and the
             // summed row does not appear.
             EXPECT_FALSE(c.doc.hasContaining(c.t(tx::total) + QStringLiteral(" ") + c.t(tx::discount)));
         }},
        {"previous 0, bill 100, paid 100",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) { setBalance(p, 0, 100, 100); },
         [](const Ctx& c) {
             // Everything is settled, 0 + 100 - 100 = 0, and a zero balance prints neither a due
             // nor an advance, before or after.
             for (const uikit::Tx& row : {tx::previousDue, tx::previousAdvance, tx::currentDue, tx::currentAdvance})
                 EXPECT_FALSE(c.doc.has(c.t(row)));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::totalBillAmount) + QStringLiteral(":")), c.money(100));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::paid)), c.money(100));
         }},
        {"previous 50, bill 100, paid 30",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) { setBalance(p, 50, 100, 30); },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(c.t(tx::previousDue)), c.money(50));
             // 50 + 100 - 30 = 120: the old due and the unpaid part of the bill together.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::currentDue)), c.money(120));
         }},
        {"previous -80, bill 100, paid 40",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) { setBalance(p, -80, 100, 40); },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(c.t(tx::previousAdvance)), c.money(80));
             // -80 + 100 - 40 = -20, shown as an advance of 20 without the sign.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::currentAdvance)), c.money(20));
         }},
        {"the payment method follows the setting alone, also when nothing was paid",
         [](purchases::Purchase& p, settings::BusinessSettingFlags& f) {
             f.showPaymentMode = true;
             // Nothing is paid, which on the page invoice would hide the method; here it has to
             // stay.
             setBalance(p, 0, 100, 0);
         },
         [](const Ctx& c) { EXPECT_EQ(c.doc.valueOf(c.t(tx::paymentMethod)), QStringLiteral("Cash")); }},
        {"a supplier whose phone is N/A",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) { p.supplier->mobileNumber = QStringLiteral("N/A"); },
         [](const Ctx& c) { EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::phoneNumber)))); }},
        {"no supplier",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) { p.supplier.reset(); },
         [](const Ctx& c) {
             // The receipt falls back to the caption used for a general customer, where the page
             // invoice leaves the name empty.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(ptx::partyName))), c.t(tx::generalCustomer));
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::phoneNumber))));
         }},
        {"a unit with an empty short name, a batch and serials",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) {
             purchases::PurchaseLine& line = (*p.lines)[0];
             // The unit is still there but has no short name, which prints N/A after the quantity.
             // A line whose unit is missing altogether is a different case, tried on the page
             // invoice.
             line.unit->shortName.clear();
             line.batchNo = QStringLiteral("B-7");
             products::ProductSerial a;
             a.serialNo = QStringLiteral("SN-1");
             line.productSerials = QList<products::ProductSerial>{a};
         },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(2, c.dc.locale()) + QStringLiteral("N/A")));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::batchNumber))), QStringLiteral("B-7"));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::serialNumber))), QStringLiteral("SN-1"));
         }},
        {"a percentage charge",
         [](purchases::Purchase& p, settings::BusinessSettingFlags&) {
             // Ten percent of the line's 100 is 10. The stored bill stays at 100, since only the
             // charge's own row is read here.
             p.charges = std::vector<purchases::PurchaseAdditionalCharge>{
                 purchaseCharge(QStringLiteral("Tip"), 10, true)};
         },
         [](const Ctx& c) { EXPECT_EQ(c.doc.valueOf(QStringLiteral("Tip (10%)  ")), QStringLiteral("+") + c.money(10)); }},
    };
    // The discount rows are switched on for the whole table because several cases read them, while
    // the payment method starts off so that its case has to turn it on.
    checkEveryCase(cases, rollSettings(),
                   settings::BusinessSettingFlags{.showDiscount = true, .showPaymentMode = false}, basePurchase,
                   [](const purchases::Purchase& purchase, const accounts::Business& business,
                      const DocumentContext& dc) { return readDocument(PurchaseReceiptPdf(purchase, business, dc)); });
}

TEST(PurchaseReceipt, OnTheNarrowRollALongNameWrapsToTwoLinesInItsBox) {
    Fixture f;
    f.settings.local = rollSettings(AppThermalPaperSize::mm58, AppThermalPrinterProtocol::escPos);
    purchases::Purchase p = basePurchase();
    const QString name = QStringLiteral("Basmati rice premium long grain aged two years export quality");
    (*p.lines)[0].product->name = name;
    const Read doc = readDocument(PurchaseReceiptPdf(p, sampleBusiness(false), f.context(uikit::Language::english)));
    // The cell is found by its whole name, although only two lines of it are given room; the cut
    // shows in the height of the box.
    const Item* cell = doc.find(name);
    ASSERT_TRUE(cell);
    // The name column is 38 points wide on this roll; the extra hundredth allows for rounding.
    EXPECT_LE(cell->box.width(), 38.01);
    // The same document with a short name supplies the height of a single line, so the limits
    // below need no fixed font measure.
    const Read one = readDocument(PurchaseReceiptPdf(basePurchase(), sampleBusiness(false), f.context(uikit::Language::english)));
    const Item* shortCell = one.find(QStringLiteral("Rice"));
    ASSERT_TRUE(shortCell);
    // Two lines should be about twice the single height. Anything above 1.5 times rules out one
    // line, and anything below 2.5 times rules out three.
    EXPECT_GT(cell->box.height(), 1.5 * shortCell->box.height()) << "two lines";
    EXPECT_LT(cell->box.height(), 2.5 * shortCell->box.height()) << "cut after the second";
}

// Writes sample documents to be looked at by eye. The content is therefore fuller than in the
// tests above, with a Bangla product name, a batch, a serial, a discount, a charge and a previous
// advance on one document.
TEST(PurchaseDocumentsGallery, WritesTheInvoiceAndReceiptInBothLanguages) {
    // The first flag chooses the roll receipt over the page invoice and the second the Bangla
    // version; the settings give the paper and, for the rolls, the printer's protocol.
    const GallerySample samples[] = {
        {"purchase_invoice_a4_en", false, false, pageSettings()},
        {"purchase_invoice_a4_bn", false, true, pageSettings()},
        {"purchase_invoice_a5_bn", false, true, pageSettings(AppNormalPaperSize::a5)},
        {"purchase_receipt_80_en", true, false, rollSettings()},
        {"purchase_receipt_80_bn", true, true, rollSettings()},
        {"purchase_receipt_57_bn", true, true,
         rollSettings(AppThermalPaperSize::mm58, AppThermalPrinterProtocol::tspl)},
    };
    Fixture f;
    writeGallery(
        f, samples, settings::BusinessSettingFlags{.showTitle = true, .logoWaterMark = false, .showSeal = true},
        [](const GallerySample& sample, accounts::Business business,
           const DocumentContext& dc) -> std::shared_ptr<InvoicePdfBuilder> {
            business.note = QStringLiteral("Goods are checked on arrival.");
            purchases::Purchase p = basePurchase();
            purchases::PurchaseLine oil =
                purchaseLine(sample.bangla ? QStringLiteral("সয়াবিন তেল") : QStringLiteral("Soybean Oil"), 5, 165, 2);
            // 5 x 165 = 825, less 25 leaves the 800 used in the bill below.
            oil.discount = 25;
            oil.batchNo = QStringLiteral("B-2026-12");
            purchases::PurchaseLine fan = purchaseLine(QStringLiteral("Table Fan 16\""), 1, 2100, 3);
            fan.unit->shortName = QStringLiteral("pc");
            products::ProductSerial serial;
            serial.serialNo = QStringLiteral("TF-2026-0042");
            fan.productSerials = QList<products::ProductSerial>{serial};
            // The base line of rice is kept as the first, so it has to be copied out of the old
            // list while the new one is being built.
            p.lines = std::vector<purchases::PurchaseLine>{(*p.lines)[0], oil, fan};
            p.charges = std::vector<purchases::PurchaseAdditionalCharge>{
                purchaseCharge(QStringLiteral("Transport"), 80, false)};
            p.discountAmount = 30;
            p.discountPercentage = 1;
            // The lines give 100 + 800 + 2100 = 3000, the transport adds 80 and the discount of
            // one percent takes 30, so the bill is 3050. With the advance of 80 and 2500 paid, the
            // current due is -80 + 3050 - 2500 = 470.
            setBalance(p, -80, 100 + 800 + 2100 + 80 - 30, 2500);
            if (sample.roll) return std::make_shared<PurchaseReceiptPdf>(p, business, dc);
            return std::make_shared<PurchaseInvoicePdf>(p, business, dc);
        });
}

}  // namespace
