// The sale's invoice, receipt and delivery challan, read back from their laid-out pages: every
// text picture names what it shows, so the cases check the texts a customer would read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "printing/data/invoice_page_formats.h"
#include "printing/documents/delivery_challan_pdf.h"
#include "printing/documents/sale_document_texts.h"
#include "printing/documents/sale_invoice_pdf.h"
#include "printing/documents/sale_receipt_pdf.h"
#include "document_reading.h"
#include "voucher_samples.h"
#include "recording_device.h"
#include "sample_documents.h"
#include "testing/event_loop.h"
#include "uikit/number_format.h"

using namespace printing;
using namespace printing::layout;
using namespace printing_test;
namespace tx = printing::sale_document_texts;

namespace {

// Builds a product line whose line id and product id both come from the name, so two lines in one
// sale need different names to stay distinct. The created time is a small whole number rather than
// a real date: it only has to order the lines among themselves, as the challan case does when it
// expects the newest line on top.
sales::SaleLine productLine(const QString& name, double quantity, double price, qint64 createdAt) {
    sales::SaleLine line = sampleProductLine<sales::SaleLine>(QStringLiteral("line-") + name, name, quantity, price,
                                                              createdAt, QStringLiteral("pc"));
    line.productId = QStringLiteral("p-") + name;
    return line;
}

// A service line carries a service and leaves the product fields unset, and that is what the
// challan case relies on when it expects such lines to be left out. The quantity is fixed at 1, so
// the price is also the line's total.
sales::SaleLine serviceLine(const QString& name, double price, qint64 createdAt) {
    sales::SaleLine line;
    line.id = QStringLiteral("svc-") + name;
    line.serviceId = QStringLiteral("s-") + name;
    line.service = catalogue::Service{};
    line.service->name = name;
    line.quantity = 1;
    line.price = price;
    line.stamp.createdAt = createdAt;
    return line;
}

// The starting point each case changes: 2 x 100 of one product gives 200, paid in full, with no
// previous balance, received amount, discount or charge set here. The totals are plain stored
// numbers that nothing in this builder ties to the lines, so a case that changes the lines must
// set the totals too when it checks them. Changing a number here shifts the expected amounts in
// nearly every test below.
sales::Sale baseSale() {
    sales::Sale sale;
    sale.id = QStringLiteral("sale-1");
    sale.invoiceNo = QStringLiteral("S-20261219-1A");
    sale.invoiceDate = QDateTime(QDate(2026, 12, 19), QTime(11, 0)).toMSecsSinceEpoch();
    sale.customer = sampleParty(QStringLiteral("Karim Traders"), QStringLiteral("01711000000"), QStringLiteral("Mirpur 10, Dhaka"));
    sale.paymentMode = samplePayMode(QStringLiteral("Cash"));
    sale.lines = std::vector<sales::SaleLine>{productLine(QStringLiteral("Rice"), 2, 100, 1)};
    sale.totalInvoiceAmount = 200;
    sale.totalPaid = 200;
    sale.soldByName = QStringLiteral("Rahim");
    return sale;
}

// With percentage set, the amount is a rate and not money: 10 means 10% of the items total. The
// last argument marks the charge as the shop's own expense, which keeps it off the customer's
// papers.
sales::SaleAdditionalCharge charge(const QString& name, double amount, bool percentage, bool mine = false) {
    sales::SaleAdditionalCharge c = sampleCharge<sales::SaleAdditionalCharge>(name, amount, percentage);
    c.isMyExpense = mine;
    return c;
}

using InvoiceCase = VoucherCase<sales::Sale>;

// Each entry holds a name, a step that alters a fresh base sale or the settings flags, and a check
// of the page that results. Amounts that a case leaves alone keep the base sale's values, so an
// expected 200 that the case doesn't set comes from there.
TEST(SaleInvoice, EveryEdgeOfThePageInvoiceInBothLanguages) {
    const InvoiceCase cases[] = {
        {"no customer", [](sales::Sale& s, settings::BusinessSettingFlags&) { s.customer.reset(); },
         [](const Ctx& c) {
             // The run of spaces lines the colons up and belongs to the text, so a change of
             // padding in the invoice must be repeated here. Without a customer the name and phone
             // labels stay, with nothing after the colon, while the address row goes away
             // altogether.
             EXPECT_TRUE(c.doc.has(c.t(tx::customer) + QStringLiteral("          : ")));
             EXPECT_TRUE(c.doc.has(c.t(tx::phoneNumber) + QStringLiteral(" : ")));
             EXPECT_FALSE(c.doc.hasContaining(c.t(tx::address) + QStringLiteral("            :")));
         }},
        {"a customer with an address", [](sales::Sale&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(tx::customer) + QStringLiteral("          : Karim Traders")));
             EXPECT_TRUE(c.doc.has(c.t(tx::address) + QStringLiteral("            : Mirpur 10, Dhaka")));
             EXPECT_TRUE(c.doc.has(c.t(tx::phoneNumber) + QStringLiteral(" : 01711000000")));
             // Unlike the customer rows, the invoice number is laid out in three texts: label,
             // colon and number. The text that follows the label is therefore the bare colon, and
             // the number has to be looked up by itself.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::invoiceNo)), QStringLiteral(":"));
             EXPECT_TRUE(c.doc.has(QStringLiteral("S-20261219-1A")));
             EXPECT_TRUE(c.doc.has(QStringLiteral("Rahim")));
         }},
        {"no lines",
         [](sales::Sale& s, settings::BusinessSettingFlags&) {
             // The list is present but empty, which is a different state from an unset one. The
             // totals are stored apart from the lines, so they must be set to 0 by hand for the
             // sale to agree with itself.
             s.lines = std::vector<sales::SaleLine>{};
             s.totalInvoiceAmount = 0;
             s.totalPaid = 0;
         },
         [](const Ctx& c) {
             // The table's header is still drawn when there are no rows under it.
             for (const uikit::Tx& caption : {tx::product, tx::qty, tx::unitPrice, tx::totalPrice})
                 EXPECT_TRUE(c.doc.has(c.t(caption)));
             EXPECT_TRUE(c.doc.has(QStringLiteral("SN")));
             // The first row would carry the serial number 1 as a text of its own. This works
             // because a whole text has to match: the invoice number on the same page also
             // contains a 1 and must not count.
             EXPECT_FALSE(c.doc.has(uikit::formatAmountPlain(1, c.dc.locale(), 0))) << "no row";
             EXPECT_EQ(c.doc.valueOf(c.t(tx::salesAmount) + QStringLiteral(": ")), c.money(0));
         }},
        {"a quick sale",
         [](sales::Sale& s, settings::BusinessSettingFlags&) {
             // A quick sale has an amount but no lines. Adding up the lines would give 0, so the
             // expected 350 can only come from the stored invoice total.
             s.lines = std::vector<sales::SaleLine>{};
             s.isQuickSale = true;
             s.totalInvoiceAmount = 350;
             s.totalPaid = 350;
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(c.t(tx::salesAmount) + QStringLiteral(": ")), c.money(350))
                 << "the quick sale's amount is its bill";
         }},
        {"discount 0 and no charges", [](sales::Sale&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             // With no discount and no charge the bill total would just repeat the sales amount,
             // so the row is left out. The receipt differs here: it prints its bill total even
             // then.
             EXPECT_FALSE(c.doc.has(c.t(tx::totalBillAmount) + QStringLiteral(": ")));
             const Item* sales = c.doc.find(c.t(tx::salesAmount) + QStringLiteral(": "));
             const Item* paid = c.doc.find(c.t(tx::paidAmount) + QStringLiteral(": "));
             // Both pointers are read right below, so the check has to stop here if either row is
             // missing.
             ASSERT_TRUE(sales && paid);
             EXPECT_GT(paid->box.top(), sales->box.top());
             // With the bill total gone, its row must not leave a gap behind: the paid row has to
             // start less than 8 units below the end of the sales row.
             EXPECT_LT(paid->box.top() - sales->box.bottom(), 8) << "Paid Amount follows Sales Amount";
             EXPECT_EQ(paid->weight, 700);
             EXPECT_FALSE(c.doc.hasContaining(c.t(tx::discount)));
         }},
        {"an invoice discount with its percentage",
         [](sales::Sale& s, settings::BusinessSettingFlags&) {
             // The numbers agree with each other: 10% of 200 is 20, and 200 - 20 leaves 180. All
             // four are set by hand because amount, percentage and totals are separate fields of
             // the sale.
             s.discountAmount = 20;
             s.discountPercentage = 10;
             s.totalInvoiceAmount = 180;
             s.totalPaid = 180;
         },
         [](const Ctx& c) {
             // The percentage in this label is formatted for the document's language, so the
             // expected label has to be built with the same locale. The amount is expected with a
             // minus sign in front.
             const QString label = c.t(tx::discount) + QStringLiteral(" (") +
                                   uikit::formatAmountPlain(10, c.dc.locale()) + QStringLiteral("%) : ");
             EXPECT_EQ(c.doc.valueOf(label), QStringLiteral("-") + c.money(20));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::totalBillAmount) + QStringLiteral(": ")), c.money(180));
         }},
        {"an isMyExpense charge is not listed but shows the bill total",
         [](sales::Sale& s, settings::BusinessSettingFlags&) {
             // The total stays at 200, not 230, because the customer doesn't pay a charge that the
             // shop bears. Having the charge in the list is still enough to bring out the bill
             // total row, which the plain base sale doesn't have.
             s.additionalCharges = std::vector<sales::SaleAdditionalCharge>{
                 charge(QStringLiteral("Shop Delivery"), 30, false, true)};
         },
         [](const Ctx& c) {
             EXPECT_FALSE(c.doc.hasContaining(QStringLiteral("Shop Delivery")));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::totalBillAmount) + QStringLiteral(": ")), c.money(200));
         }},
        {"a fixed and percentage charges of 0, over 100 and 10 percent",
         [](sales::Sale& s, settings::BusinessSettingFlags&) {
             // Five charges on an items total of 200, one for each way a charge can be read: a
             // fixed one, rates at 0, above 100 and in the normal range, and one without a name.
             s.additionalCharges = std::vector<sales::SaleAdditionalCharge>{
                 charge(QStringLiteral("Delivery"), 50, false), charge(QStringLiteral("Zero"), 0, true),
                 charge(QStringLiteral("Huge"), 150, true), charge(QStringLiteral("Tip"), 10, true),
                 charge(QString(), 5, false)};
         },
         [](const Ctx& c) {
             // A fixed charge has a space before its colon, while a percentage one has its rate in
             // brackets and the colon right after. The rates are written as plain literals here,
             // with no formatting by locale as the discount label has.
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Delivery : ")), QStringLiteral("+") + c.money(50));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Zero (0%): ")), QStringLiteral("+") + c.money(0));
             // A rate above 100 counts as 0 instead of being capped or applied: 150% of 200 would
             // be 300, yet the row shows +0. The row itself is kept, with the rate as it was
             // entered.
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Huge (150%): ")), QStringLiteral("+") + c.money(0));
             // 10% of the items total: 200 x 10 / 100 = 20.
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Tip (10%): ")), QStringLiteral("+") + c.money(20));
             // An empty name falls back to N/A, so that the amount never stands without a label.
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("N/A : ")), QStringLiteral("+") + c.money(5));
         }},
        {"a percentage charge on an items total of 0",
         [](sales::Sale& s, settings::BusinessSettingFlags&) {
             // The stored invoice total is left at 200 on purpose of the case: the charge must
             // still come to 0, which shows that the rate applies to the sum of the lines and not
             // to the stored total.
             s.lines = std::vector<sales::SaleLine>{};
             s.additionalCharges =
                 std::vector<sales::SaleAdditionalCharge>{charge(QStringLiteral("Tip"), 10, true)};
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Tip (10%): ")), QStringLiteral("+") + c.money(0));
         }},
        {"previous -50 is an advance of 50",
         [](sales::Sale& s, settings::BusinessSettingFlags&) { s.previousBalance = -50; },
         [](const Ctx& c) {
             // The sign of the balance picks the label, and the amount is printed without it:
             // below 0 is an advance, above 0 is a due. The sale itself is paid in full, so the
             // balance moves from -50 by 200 - 200 and stays at -50, an advance of 50 both before
             // and after.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::previousAdvance) + QStringLiteral(": ")), c.money(50));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::currentAdvance) + QStringLiteral(": ")), c.money(50));
             EXPECT_FALSE(c.doc.has(c.t(tx::previousDue) + QStringLiteral(": ")));
         }},
        {"previous 0 prints no previous row",
         [](sales::Sale& s, settings::BusinessSettingFlags&) { s.previousBalance = 0; },
         [](const Ctx& c) {
             // A balance of exactly 0 is neither a due nor an advance, so both labels are checked.
             // The current due is missing as well, since 0 + 200 - 200 leaves nothing to pay.
             EXPECT_FALSE(c.doc.has(c.t(tx::previousAdvance) + QStringLiteral(": ")));
             EXPECT_FALSE(c.doc.has(c.t(tx::previousDue) + QStringLiteral(": ")));
             EXPECT_FALSE(c.doc.has(c.t(tx::currentDue) + QStringLiteral(": ")));
         }},
        {"a partly paid sale with a previous due",
         [](sales::Sale& s, settings::BusinessSettingFlags&) {
             // The new balance is the previous one plus the bill less the payment: 40 + 200 - 150
             // = 90. The 50 left open on this sale and the older 40 appear together as one current
             // due.
             s.previousBalance = 40;
             s.totalPaid = 150;
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(c.t(tx::previousDue) + QStringLiteral(": ")), c.money(40));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::paidAmount) + QStringLiteral(": ")), c.money(150));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::currentDue) + QStringLiteral(": ")), c.money(90));
         }},
        {"received equal to paid prints no change",
         [](sales::Sale& s, settings::BusinessSettingFlags&) { s.receiveAmount = 200; },
         [](const Ctx& c) {
             // Handing over exactly the paid amount leaves no change, so the received row would
             // only repeat the paid one and is left out too.
             EXPECT_FALSE(c.doc.has(c.t(tx::receivedAmount) + QStringLiteral(": ")));
             EXPECT_FALSE(c.doc.has(c.t(tx::changeAmount) + QStringLiteral(": ")));
         }},
        {"received 0 prints no change", [](sales::Sale& s, settings::BusinessSettingFlags&) { s.receiveAmount = 0; },
         [](const Ctx& c) { EXPECT_FALSE(c.doc.has(c.t(tx::receivedAmount) + QStringLiteral(": "))); }},
        {"received above paid prints the change",
         [](sales::Sale& s, settings::BusinessSettingFlags&) { s.receiveAmount = 500; },
         [](const Ctx& c) {
             // The change is the received amount less the paid amount, here 500 - 200 = 300. The
             // label is looked up as a fixed English text, so it reads the same in both languages.
             // When less is received than paid, as in the next case, the same subtraction goes
             // below zero and is printed so: 180 - 200 = -20.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::receivedAmount) + QStringLiteral(": ")), c.money(500));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Change Amount: ")), c.money(300));
         }},
        {"received below paid prints a negative change",
         [](sales::Sale& s, settings::BusinessSettingFlags&) { s.receiveAmount = 180; },
         [](const Ctx& c) { EXPECT_EQ(c.doc.valueOf(QStringLiteral("Change Amount: ")), c.money(-20)); }},
        {"1234.5 in words is 1235",
         [](sales::Sale& s, settings::BusinessSettingFlags&) {
             // The half sits right on the rounding edge: rounding up gives 1235, while cutting the
             // fraction off would give 1234.
             s.totalInvoiceAmount = 1234.5;
             s.totalPaid = 1234.5;
         },
         [](const Ctx& c) {
             expectAmountInWords(c, 1235);
             // The expected wording comes from a helper, so the English run also looks into the
             // helper's own result. The words THIRTY and FIVE tie it to 1235, as 1234 would end in
             // FOUR.
             if (c.dc.isEnglish()) {
                 EXPECT_TRUE(amountInWords(c, 1235).toUpper().contains(QStringLiteral("THIRTY")));
                 EXPECT_TRUE(amountInWords(c, 1235).toUpper().contains(QStringLiteral("FIVE")));
             }
         }},
        {"a line whose over price is below its price",
         [](sales::Sale& s, settings::BusinessSettingFlags&) { (*s.lines)[0].overPrice = 90; },
         [](const Ctx& c) {
             // An over price counts only when it is above the normal price. Here 90 is below 100,
             // so the unit price stays 100 and the line comes to 2 x 100 = 200, not 180.
             EXPECT_EQ(c.doc.count(c.money(100)), 1) << "the unit price is the price";
             EXPECT_TRUE(c.doc.has(uikit::formatAmountUpTo6(c.dc.locale(), 200))) << "the normal total";
         }},
        {"an over-priced sale",
         [](sales::Sale& s, settings::BusinessSettingFlags&) {
             (*s.lines)[0].overPrice = 120;
             // The over-price total is a field of its own and has to match the line: 2 x 120 =
             // 240. The normal invoice total and the paid amount both stay at 200.
             s.overPriceTotal = 240;
             s.previousBalance = 30;
         },
         [](const Ctx& c) {
             // The customer's copy shows the higher figure all the way through: the sales amount,
             // the paid amount and the words all say 240, although 200 is stored as paid. The
             // extra 40 doesn't reach the balance: the current due is the previous 30 and nothing
             // more.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::salesAmount) + QStringLiteral(": ")), c.money(240));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::paidAmount) + QStringLiteral(": ")), c.money(240));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::currentDue) + QStringLiteral(": ")), c.money(30));
             EXPECT_TRUE(c.doc.has(c.money(120))) << "the over price as unit price";
             EXPECT_TRUE(c.doc.hasContaining(amountInWords(c, 240).toUpper()));
         }},
        {"three installments",
         [](sales::Sale& s, settings::BusinessSettingFlags&) {
             // Three records of 100, 200 and 300, due on the first day of January, February and
             // March 2027. Their different amounts let each row be found by its money text.
             std::vector<sales::SaleInstallment> plan;
             for (int i = 1; i <= 3; ++i) {
                 sales::SaleInstallment record;
                 record.serialNo = i;
                 record.amount = 100 * i;
                 // Only the second record is marked as credited. That flag decides the status
                 // word, so one row reads as paid and the other two as pending.
                 record.isCredit = i == 2;
                 record.dueDate = QDateTime(QDate(2027, i, 1), QTime(0, 0)).toMSecsSinceEpoch();
                 // The same guarantor is stored on each record, and the invoice shows the name
                 // under a label of its own.
                 record.name = QStringLiteral("Jamal");
                 record.phone = QStringLiteral("01800000000");
                 plan.push_back(record);
             }
             s.installments = plan;
         },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(tx::installmentInformation)));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::guarantorName) + QStringLiteral(": ")), QStringLiteral("Jamal"));
             EXPECT_EQ(c.doc.count(c.t(tx::status)), 1) << "one header";
             EXPECT_EQ(c.doc.count(c.t(tx::paid)), 1);
             EXPECT_EQ(c.doc.count(c.t(tx::pending)), 2);
             for (double amount : {100.0, 200.0, 300.0}) EXPECT_TRUE(c.doc.has(c.money(amount)));
         }},
        {"brand, serials, warranty and note under the item",
         [](sales::Sale& s, settings::BusinessSettingFlags& f) {
             // The note under an item depends on this flag, so the case has to switch it on as
             // well as fill in the line's note.
             f.itemWiseNote = true;
             sales::SaleLine& line = (*s.lines)[0];
             line.brand = catalogue::ProductBrand{};
             line.brand->name = QStringLiteral("Acme");
             // The number of days is taken from the product. The entry added to the line's
             // warranties is left at its defaults and just marks the line as sold with a warranty.
             line.product->warrantyDays = 365;
             line.warranties = std::vector<sales::ProductWarranty>{sales::ProductWarranty{}};
             sales::SaleProductSerial a, b;
             a.serialNo = QStringLiteral("SN-1");
             b.serialNo = QStringLiteral("SN-2");
             line.productSerials = std::vector<sales::SaleProductSerial>{a, b};
             line.note = QStringLiteral("gift wrap");
         },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(QStringLiteral("Acme")));
             // The serials are joined with a comma into one text after the label, so they can't be
             // looked up one by one.
             EXPECT_TRUE(c.doc.has(c.t(tx::serialNoShort) + QStringLiteral(": SN-1, SN-2")));
             EXPECT_TRUE(c.doc.has(c.t(tx::warranty) + QStringLiteral(": ") + uikit::formatAmountPlain(365, c.dc.locale(), 0) +
                                   QStringLiteral(" ") + c.t(tx::days)));
             EXPECT_TRUE(c.doc.has(QStringLiteral("gift wrap")));
         }},
        {"item-wise discount and VAT columns",
         [](sales::Sale& s, settings::BusinessSettingFlags& f) {
             // The two columns are switched by separate flags. The values are of different kinds:
             // the discount of 5 is an amount for the whole line, while the VAT of 10 is a
             // percentage.
             f.saleShowItemWiseDiscount = true;
             f.showItemWiseVat = true;
             (*s.lines)[0].discount = 5;
             (*s.lines)[0].vat = 10;
         },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(tx::discount)));
             EXPECT_TRUE(c.doc.has(c.t(tx::vat)));
             EXPECT_TRUE(c.doc.has(QStringLiteral("-") + c.money(5)));
             // VAT is taken on the line before its discount: 10% of 200 is 20, where 10% of 195
             // would be 19.5. The row's total is then 200 - 5 + 20 = 215.
             EXPECT_TRUE(c.doc.has(QStringLiteral("+") + c.money(20)));
             EXPECT_TRUE(c.doc.has(uikit::formatAmountUpTo6(c.dc.locale(), 215)));
         }},
    };
    // The page settings, default flags and base sale given here are the common start of the whole
    // table. The lambda just turns the prepared sale into an invoice and reads it back, so the
    // cases never touch the layout code themselves.
    checkEveryCase(cases, pageSettings(), settings::BusinessSettingFlags{}, baseSale,
                   [](const sales::Sale& sale, const accounts::Business& business, const DocumentContext& dc) {
                       const SaleInvoicePdf invoice(sale, business, dc);
                       return readDocument(invoice);
                   });
}

// Two things can earn the paid stamp: this sale being paid in full, or a current balance with
// nothing left to pay. The balance is previous + 200 - paid. With 200 paid and 80 owed from
// before, the stamp is still paid, as the older due doesn't count against this sale. With 150
// paid, an advance of 50 brings the balance to 0 and gives paid, while an advance of 20 leaves 30
// open and gives due.
TEST(SaleInvoice, TheStampFollowsPaidAndTheCurrentBalance) {
    struct Case {
        const char* name;
        double paid, previous;
        bool seal;
        const char* stamp;  // nullptr: none drawn
    };
    const Case cases[] = {
        {"paid in full with a previous due", 200, 80, true, "paid.png"},
        {"partly paid, the advance covers the rest", 150, -50, true, "paid.png"},
        {"partly paid, the advance covers part", 150, -20, true, "due.png"},
        {"unpaid", 0, 0, true, "due.png"},
        {"overpaid", 250, 0, true, "paid.png"},
        {"the seal off", 0, 0, false, nullptr},
    };
    // One fixture serves all the cases, so settings and flags are set anew in each round.
    // Otherwise a seal switched off in one case would carry over to the next.
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.settings.local = pageSettings();
        f.settings.flags = settings::BusinessSettingFlags{};
        f.settings.flags.showSeal = c.seal;
        sales::Sale sale = baseSale();
        sale.totalPaid = c.paid;
        sale.previousBalance = c.previous;
        const Read doc = readDocument(SaleInvoicePdf(sale, sampleBusiness(false), f.context(uikit::Language::english)));
        const std::vector<const RecordedImage*> stamps = stampsOf(doc, c.stamp);
        for (const RecordedImage* stamp : stamps) EXPECT_NEAR(stamp->box.width(), 90, 0.01);
        // The count is checked and not just the presence, so a stamp drawn twice fails as well.
        // With the seal off, not even an unpaid sale gets one.
        EXPECT_EQ(stamps.size(), c.stamp ? 1u : 0u);
    }
}

TEST(SaleInvoice, A5ScalesTheSizesAndNarrowsTheTable) {
    Fixture f;
    f.settings.local = pageSettings(AppNormalPaperSize::a5);
    // The context is taken after the paper size has been set, and again after the change to A4, so
    // each document is laid out with its own size.
    const Read a5 = readDocument(SaleInvoicePdf(baseSale(), sampleBusiness(false), f.context(uikit::Language::english)));
    f.settings.local = pageSettings(AppNormalPaperSize::a4);
    const Read a4 = readDocument(SaleInvoicePdf(baseSale(), sampleBusiness(false), f.context(uikit::Language::english)));
    const Item* totalA5 = a5.find(QStringLiteral("Total Price"));
    const Item* totalA4 = a4.find(QStringLiteral("Total Price"));
    ASSERT_TRUE(totalA5 && totalA4);
    // The same header text is measured on both papers. Its height on A5 should be about 0.85 of
    // that on A4; the wide tolerance leaves room for the rounding of font metrics.
    EXPECT_NEAR(totalA5->box.height() / totalA4->box.height(), 0.85, 0.08);
    // The table ends at 527 × e from the left margin: on A4 at the content's right edge, where the
    // totals column ends too.
    EXPECT_LT(totalA5->box.right(), 17 + 379.53 + 0.5);
    const double a4Right = 24 + kA4InvoiceFormat.contentWidth();
    // The scale that stretches a table 527 units wide to the content width of A4. The last column
    // is 82 of those units, so the middle of its header lies half of 82 x e inside the right edge.
    const double e = kA4InvoiceFormat.contentWidth() / 527;
    EXPECT_NEAR(totalA4->box.center().x(), a4Right - 82 * e / 2, 1.0) << "the last column ends at the content's edge";
}

TEST(SaleInvoice, OnA5TheSignaturesNeverStandAloneOnAPage) {
    Fixture f;
    f.settings.local = pageSettings(AppNormalPaperSize::a5);
    f.settings.flags.showSeal = false;
    // From one line up to a second page: somewhere in between the signatures no longer fit
    // under the totals of the first page.
    int secondPageSignatures = 0;
    // The exact number of lines that fills the first page depends on font metrics, so the loop
    // tries each length from 1 to 14 instead of naming one.
    for (int count = 1; count <= 14; ++count) {
        sales::Sale sale = baseSale();
        std::vector<sales::SaleLine> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back(productLine(QStringLiteral("Item %1").arg(i + 1, 2, 10, QLatin1Char('0')), 1, 10, i + 1));
        sale.lines = lines;
        // Each line costs 10, so the totals must grow with the count to keep the sale paid in full
        // and the totals block the same from one length to the next.
        sale.totalInvoiceAmount = 10.0 * count;
        sale.totalPaid = 10.0 * count;
        const DocumentContext dc = f.context(uikit::Language::english);
        const Read doc = readDocument(SaleInvoicePdf(sale, sampleBusiness(false), dc));
        const Item* signature = doc.find(dc.text(tx::customerSignature));
        ASSERT_TRUE(signature) << count;
        // The block above the signatures (the business note, else the totals) is on their page.
        QStringList above;
        // Collects the texts that end above the signature on the same page. An empty list means
        // that the signatures were pushed to a new page without anything to go with them.
        for (const Item& item : doc.texts)
            if (item.page == signature->page && item.box.bottom() < signature->box.top()) above << item.text;
        EXPECT_FALSE(above.isEmpty()) << count << " lines: the signatures stand alone on page " << signature->page + 1;
        // Pages are counted from 0, so the last one is the page count less one.
        EXPECT_EQ(signature->page, doc.pages - 1) << count << " lines: nothing follows the signatures";
        if (signature->page > 0) ++secondPageSignatures;
    }
    // Keeps the loop from passing without proving anything: if all 14 lengths fitted on the first
    // page, the page break would never have been tried.
    EXPECT_GT(secondPageSignatures, 0) << "some length takes the signatures past the first page";
}

// Receipt.

struct ReceiptCase {
    const char* name;
    // A receipt case changes the sale alone. It gets no settings flags, unlike a page invoice
    // case, since all receipt cases run with the same ones.
    std::function<void(sales::Sale&)> setup;
    std::function<void(const Ctx&)> check;
};

// The receipt words its labels differently from the page invoice: some have no colon, some end in
// a space. The labels are matched as whole texts, so these small differences matter in the checks.
TEST(SaleReceipt, EveryEdgeOfTheRollReceiptInBothLanguages) {
    const ReceiptCase cases[] = {
        {"3 x 10.5 with a discount of 1.5",
         [](sales::Sale& s) {
             // 3 x 10.5 = 31.5, and less the discount of 1.5 that makes 30, which is also the
             // stored invoice total.
             sales::SaleLine line = productLine(QStringLiteral("Soap"), 3, 10.5, 1);
             line.discount = 1.5;
             s.lines = std::vector<sales::SaleLine>{line};
             s.totalInvoiceAmount = 30;
             s.totalPaid = 30;
         },
         [](const Ctx& c) {
             const QLocale l = c.dc.locale();
             // Quantity and unit are one text with no space between them, such as 3pc in English.
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(3, l) + QStringLiteral("pc")));
             EXPECT_TRUE(c.doc.has(uikit::formatAmountUpTo6(l, 31.5))) << "the line cell before the discount";
             // The steps of the line are printed one under the other: 31.5 in the line's cell,
             // then the discount with two decimals, then the 30 that remains.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::discount)), QStringLiteral("-") + uikit::formatTakaAmount(1.5, l, 2));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::totalAmount)), uikit::formatAmountUpTo6(l, 30));
             // The label of the summed line discounts is put together from three texts and ends in
             // a space. It is a different row from the line's own discount, whose label is the
             // single word.
             EXPECT_TRUE(c.doc.has(c.t(tx::total) + QStringLiteral(" ") + c.t(tx::discount) + QStringLiteral(" ") +
                                   c.t(tx::amount) + QStringLiteral(" ")));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::totalBillAmount) + QStringLiteral(":")), c.money(30));
         }},
        {"no customer",
         [](sales::Sale& s) { s.customer.reset(); },
         [](const Ctx& c) {
             // The receipt names the general customer when none is set, and drops the phone row.
             // The page invoice keeps both labels and leaves them blank.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::customer) + QStringLiteral(": ")), c.t(tx::generalCustomer));
             EXPECT_FALSE(c.doc.has(c.t(tx::phoneNumber) + QStringLiteral(": ")));
         }},
        {"the general customer's N/A phone",
         [](sales::Sale& s) { s.customer->mobileNumber = QStringLiteral("N/A"); },
         [](const Ctx& c) {
             // A stored phone of N/A is treated as no phone at all, so the row goes away while the
             // customer's name stays.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::customer) + QStringLiteral(": ")), QStringLiteral("Karim Traders"));
             EXPECT_FALSE(c.doc.has(c.t(tx::phoneNumber) + QStringLiteral(": ")));
         }},
        {"a customer's phone",
         [](sales::Sale&) {},
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(c.t(tx::phoneNumber) + QStringLiteral(": ")), QStringLiteral("01711000000"));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::invoiceNo) + QStringLiteral(": ")), QStringLiteral("S-20261219-1A"));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Sold By:")), QStringLiteral("Rahim"));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::paymentMethod)), QStringLiteral("Cash"));
         }},
        {"no discount and no charges still prints the bill total",
         [](sales::Sale&) {},
         [](const Ctx& c) {
             // The bill total is a fixed part of the receipt, even when it equals the subtotal.
             // The three rows all read 200 here because nothing is added, taken off or left
             // unpaid.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::totalBillAmount) + QStringLiteral(":")), c.money(200));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::subTotal)), c.money(200));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::paid)), c.money(200));
         }},
        {"an invoice discount without line discounts has no total discount row",
         [](sales::Sale& s) {
             s.discountAmount = 20;
             s.discountPercentage = 10;
         },
         [](const Ctx& c) {
             // The total discount row sums up the discounts of the lines, so a discount on the
             // whole invoice doesn't bring it out. That one has its own row, with its percentage
             // in the label.
             EXPECT_FALSE(c.doc.hasContaining(c.t(tx::total) + QStringLiteral(" ") + c.t(tx::discount)));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::discount) + QStringLiteral(" (") +
                                     uikit::formatAmountPlain(10, c.dc.locale()) + QStringLiteral("%) ")),
                       QStringLiteral("-") + c.money(20));
         }},
        {"a line with VAT and no discount",
         [](sales::Sale& s) { (*s.lines)[0].vat = 5; },
         [](const Ctx& c) {
             const QLocale l = c.dc.locale();
             // VAT alone is enough to bring out the line's breakdown, and the breakdown then has a
             // discount row too, with an amount of 0.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::discount)), QStringLiteral("-") + uikit::formatTakaAmount(0, l, 2));
             // 5% of the line's 200 is 10, and 200 + 10 gives the 210 checked next.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::vat) + QStringLiteral(" (5%)")),
                       QStringLiteral("+") + uikit::formatAmountUpTo6(l, 10));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::totalAmount)), uikit::formatAmountUpTo6(l, 210));
         }},
        {"a warranted line without a batch or serials",
         [](sales::Sale& s) {
             (*s.lines)[0].warranties = std::vector<sales::ProductWarranty>{sales::ProductWarranty{}};
             (*s.lines)[0].product->warrantyDays = 90;
         },
         [](const Ctx& c) {
             // One warranty entry on the line brings out the whole block. The batch and serial
             // labels are printed even when there is nothing to put after them, so the value read
             // back is an empty text.
             EXPECT_TRUE(c.doc.has(c.t(tx::batchNumber) + QStringLiteral(": ")));
             EXPECT_TRUE(c.doc.has(c.t(tx::serialNumber) + QStringLiteral(": ")));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::batchNumber) + QStringLiteral(": ")), QString());
             EXPECT_EQ(c.doc.valueOf(c.t(tx::warranty) + QStringLiteral(": ")),
                       uikit::formatAmountPlain(90, c.dc.locale(), 0) + QStringLiteral(" ") + c.t(tx::days));
         }},
        {"serials without a warranty entry are not printed",
         [](sales::Sale& s) {
             // The other half of the rule: serials are part of the warranty block, so a line that
             // has serials but no warranty entry shows neither the numbers nor their label.
             sales::SaleProductSerial serial;
             serial.serialNo = QStringLiteral("SN-9");
             (*s.lines)[0].productSerials = std::vector<sales::SaleProductSerial>{serial};
         },
         [](const Ctx& c) {
             EXPECT_FALSE(c.doc.hasContaining(QStringLiteral("SN-9")));
             EXPECT_FALSE(c.doc.has(c.t(tx::serialNumber) + QStringLiteral(": ")));
         }},
        {"received and previous advance",
         [](sales::Sale& s) {
             s.receiveAmount = 500;
             s.previousBalance = -50;
         },
         [](const Ctx& c) {
             // Paying and balance are kept apart: the change is 500 - 200 = 300, and the 300 is
             // not added to the advance, which stays at 50 because the sale is paid in full.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::receivedAmount)), c.money(500));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Change Amount")), c.money(300));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::previousAdvance)), c.money(50));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::currentAdvance)), c.money(50));
         }},
        {"received equal to paid",
         [](sales::Sale& s) { s.receiveAmount = 200; },
         [](const Ctx& c) { EXPECT_FALSE(c.doc.has(c.t(tx::receivedAmount))); }},
        {"charges: a kept, a marked and a percentage one",
         [](sales::Sale& s) {
             // The charge marked as the shop's own is the one that must not show up. The
             // percentage one comes to 10% of 200 = 20.
             s.additionalCharges = std::vector<sales::SaleAdditionalCharge>{
                 charge(QStringLiteral("Delivery"), 50, false), charge(QStringLiteral("Own"), 9, false, true),
                 charge(QStringLiteral("Tip"), 10, true)};
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Delivery")), QStringLiteral("+") + c.money(50));
             // The three spaces at the end belong to the label and are needed for the match.
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Tip (10%)   ")), QStringLiteral("+") + c.money(20));
             EXPECT_FALSE(c.doc.has(QStringLiteral("Own")));
         }},
    };
    // All receipt cases share one roll and one set of flags, with the sale's note switched on. The
    // lambda leaves its flags argument unused, starts from a new base sale each time so that no
    // case sees another's changes, and checks the title in every one of them.
    checkCasesInBothLanguages(cases, rollSettings(), settings::BusinessSettingFlags{.showSalesNoteInInvoice = true},
                              [](const ReceiptCase& testCase, settings::BusinessSettingFlags&,
                                 const accounts::Business& business, const DocumentContext& dc) {
                                  sales::Sale sale = baseSale();
                                  testCase.setup(sale);
                                  const Read doc = readDocument(SaleReceiptPdf(sale, business, dc));
                                  EXPECT_TRUE(doc.has(dc.text(tx::salesInvoice)));
                                  return doc;
                              });
}

// Checks the column widths twice: first as numbers worked out from the page format, then on a
// laid-out receipt, where the total has to end at the printable edge.
TEST(SaleReceipt, LineCellsFitEachRollAndProtocol) {
    struct Case {
        AppThermalPaperSize size;
        AppThermalPrinterProtocol protocol;
        PdfPageFormat format;
        ReceiptLineCellWidths widths;
    };
    // The widths depend on the protocol as well as on the roll. On the small roll one cell grows
    // from 29 to 35 between escPos and tspl; on the large roll a cell grows from 74 to 77.5.
    const Case cases[] = {
        {AppThermalPaperSize::mm58, AppThermalPrinterProtocol::escPos, kRoll57EscPosFormat, {30, 30, 35.5, 29}},
        {AppThermalPaperSize::mm58, AppThermalPrinterProtocol::tspl, kRoll57TsplFormat, {30, 30, 35.5, 35}},
        {AppThermalPaperSize::mm80, AppThermalPrinterProtocol::escPos, kRoll80EscPosFormat, {74, 35, 40, 40}},
        {AppThermalPaperSize::mm80, AppThermalPrinterProtocol::tspl, kRoll80TsplFormat, {77.5, 35, 40, 40}},
    };
    Fixture f;
    for (const Case& c : cases) {
        const ReceiptLineCellWidths w = receiptLineCellWidths(c.format);
        // These are exact comparisons. Whole and half numbers have an exact binary form, so they
        // hold as long as the function returns the widths without a rounding step in between.
        EXPECT_EQ(w.name, c.widths.name);
        EXPECT_EQ(w.quantity, c.widths.quantity);
        EXPECT_EQ(w.rate, c.widths.rate);
        EXPECT_EQ(w.total, c.widths.total);
        // The receipt gets its format from the settings, not from the case. The size and protocol
        // set here must therefore lead to the same format that the case names, or the edge below
        // would be measured against the wrong roll.
        f.settings.local = rollSettings(c.size, c.protocol);
        const Read doc = readDocument(SaleReceiptPdf(baseSale(), sampleBusiness(false), f.context(uikit::Language::english)));
        const Item* total = doc.find(uikit::formatAmountUpTo6(QLocale(QLocale::English), 200));
        ASSERT_TRUE(total);
        // The line's total ends at the right edge of the printable width.
        EXPECT_LE(total->box.right(), c.format.width - c.format.marginRight + 1.0);
        // Together with the check above this gives a narrow band: the total may end up to 2 units
        // before the printable edge or 1 past it. The lower bound catches cells that are too
        // narrow in all and leave the row short of the edge.
        EXPECT_GE(total->box.right(), c.format.width - c.format.marginRight - 2.0);
    }
}

// A line without a discount adds nothing, so 1.5 + 2 gives 3.5 over three lines, and an empty list
// gives 0.
TEST(SaleReceipt, LineDiscountsAddUp) {
    std::vector<sales::SaleLine> lines{productLine("a", 1, 10, 1), productLine("b", 1, 10, 2), productLine("c", 1, 10, 3)};
    EXPECT_EQ(saleLinesDiscountTotal({}), 0);
    lines[0].discount = 1.5;
    lines[2].discount = 2;
    EXPECT_DOUBLE_EQ(saleLinesDiscountTotal(lines), 3.5);
}

// Delivery challan.

TEST(DeliveryChallan, ProductLinesOnlyWithWarrantyAndSerialsInBothLanguages) {
    Fixture f;
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        f.settings.local = pageSettings();
        f.settings.flags = settings::BusinessSettingFlags{};
        f.settings.flags.showSalesNoteInInvoice = true;
        sales::Sale sale = baseSale();
        // The created times decide the order on the paper: the fan has 5 and the lamp 4. The two
        // services have 6 and 7, so they would stand at the top if they weren't left out.
        sales::SaleLine warranted = productLine(QStringLiteral("Fan"), 1, 1500, 5);
        warranted.warranties = std::vector<sales::ProductWarranty>{sales::ProductWarranty{}};
        // A warranty entry with 0 days: the entry decides whether the warranty is printed, not the
        // number, so the challan is expected to say 0 days.
        warranted.product->warrantyDays = 0;
        // The opposite of the fan: serials but no warranty entry, which keeps the serials off the
        // challan as it does on the receipt.
        sales::SaleLine serialsOnly = productLine(QStringLiteral("Lamp"), 2, 300, 4);
        sales::SaleProductSerial serial;
        serial.serialNo = QStringLiteral("L-77");
        serialsOnly.productSerials = std::vector<sales::SaleProductSerial>{serial};
        sale.lines = std::vector<sales::SaleLine>{warranted, serviceLine(QStringLiteral("Fitting"), 200, 6),
                                                  serialsOnly, serviceLine(QStringLiteral("Repair"), 100, 7)};
        sale.note = QStringLiteral("Leave at the gate");
        const DocumentContext dc = f.context(language.language);
        const accounts::Business business = sampleBusiness(language.language == uikit::Language::bengali);
        const auto challan = DeliveryChallanPdf::ofSale(sale, business, dc);
        // Four lines go in and the two product lines remain. The test stops here if the count is
        // wrong, since the checks below describe just those two.
        ASSERT_EQ(challan->lines().size(), 2u);
        const Read doc = readDocument(*challan);
        const Ctx c{doc, dc};
        EXPECT_TRUE(doc.has(c.t(tx::deliveryChallan)));
        EXPECT_FALSE(doc.hasContaining(QStringLiteral("Fitting")));
        EXPECT_FALSE(doc.hasContaining(QStringLiteral("Repair")));
        // The lamp's quantity and the second row's number can both give a 2. A 3 would need a
        // third row, so its absence shows that the services took no row number either.
        EXPECT_TRUE(doc.has(uikit::formatAmountPlain(2, dc.locale(), 0)));
        EXPECT_FALSE(doc.has(uikit::formatAmountPlain(3, dc.locale(), 0)));
        // Newest first: the fan above the lamp.
        ASSERT_TRUE(doc.find(QStringLiteral("Fan")) && doc.find(QStringLiteral("Lamp")));
        EXPECT_LT(doc.find(QStringLiteral("Fan"))->box.top(), doc.find(QStringLiteral("Lamp"))->box.top());
        // The fan has a warranty but no serials, so the label is printed with nothing after it.
        EXPECT_TRUE(doc.has(c.t(tx::serialNoShort) + QStringLiteral(": "))) << "an empty serial line";
        EXPECT_TRUE(doc.has(c.t(tx::warranty) + QStringLiteral(": ") + uikit::formatAmountPlain(0, dc.locale(), 0) +
                            QStringLiteral(" ") + c.t(tx::days)));
        EXPECT_FALSE(doc.hasContaining(QStringLiteral("L-77"))) << "no warranty: no serials";
        // The challan has no number of its own: it shows the sale's invoice number under its own
        // label.
        EXPECT_EQ(doc.valueOf(c.t(tx::challanNo) + QStringLiteral(": ")), QStringLiteral("S-20261219-1A"));
        EXPECT_TRUE(doc.has(QStringLiteral("Note: Leave at the gate")));
        EXPECT_FALSE(doc.hasContaining(QStringLiteral("1,500"))) << "no prices";
        // The word order differs: the business name follows the thanks in English and comes before
        // them in Bengali, so the two lines are put together separately and not from one pattern.
        const QString thanks = dc.isEnglish()
                                   ? QStringLiteral("-- Thank you for choosing ") + business.businessName +
                                         QStringLiteral(" --")
                                   : QStringLiteral("-- ") + business.businessName +
                                         QStringLiteral(" কে বেছে নেওয়ার জন্য আপনাকে ধন্যবাদ --");
        EXPECT_TRUE(doc.has(thanks));
        EXPECT_TRUE(doc.has(c.t(tx::customerSignature)));
        EXPECT_TRUE(doc.has(c.t(tx::authorizedSignature)));
    }
    // The fixture still holds the page settings from the last round of the loop; just the title
    // flag changes. Hiding the title must not take the challan number with it.
    f.settings.flags.showTitle = false;
    const Read untitled = readDocument(
        *DeliveryChallanPdf::ofSale(baseSale(), sampleBusiness(false), f.context(uikit::Language::english)));
    EXPECT_FALSE(untitled.has(QStringLiteral("DELIVERY CHALLAN")));
    EXPECT_TRUE(untitled.has(QStringLiteral("challan No: ")));
}

// Gallery: the documents a customer gets, for a person to look at.
TEST(SaleDocumentsGallery, WritesTheInvoiceAndReceiptInBothLanguages) {
    // The two flags after the name choose the roll layout and the Bengali texts. The names matter
    // as well: the builder below recognises the challan by how its name begins.
    const GallerySample samples[] = {
        {"sale_invoice_a4_en", false, false, pageSettings()},
        {"sale_invoice_a4_bn", false, true, pageSettings()},
        {"sale_invoice_a5_en", false, false, pageSettings(AppNormalPaperSize::a5)},
        {"sale_invoice_a5_bn", false, true, pageSettings(AppNormalPaperSize::a5)},
        {"sale_receipt_80_en", true, false, rollSettings()},
        {"sale_receipt_80_bn", true, true, rollSettings()},
        {"sale_receipt_57_en", true, false, rollSettings(AppThermalPaperSize::mm58, AppThermalPrinterProtocol::escPos)},
        {"sale_receipt_57_bn", true, true, rollSettings(AppThermalPaperSize::mm58, AppThermalPrinterProtocol::tspl)},
        {"delivery_challan_a4_bn", false, true, pageSettings()},
    };
    Fixture f;
    QImage logo(240, 120, QImage::Format_RGB32);
    logo.fill(QColor(Qt::darkCyan));
    // The picture has to be on disk before the documents are built, because the business refers to
    // it by the name shop-logo, without the extension.
    ASSERT_TRUE(logo.save(f.attachments.filePath(QStringLiteral("shop-logo.jpg")), "JPG"));
    // The last test writes documents for the eye and checks none of their texts. The lambda is run
    // for a sample and hands back the document to be written, as a shared pointer so that the
    // three kinds fit one return type.
    writeGallery(
        f, samples,
        settings::BusinessSettingFlags{.showSalesNoteInInvoice = true, .logoWaterMark = false, .showSeal = true},
        [](const GallerySample& sample, accounts::Business business,
           const DocumentContext& dc) -> std::shared_ptr<InvoicePdfBuilder> {
            business.image = QStringLiteral("shop-logo");
            business.note = QStringLiteral("Goods once sold are not taken back after 7 days.");
            sales::Sale sale = baseSale();
            sales::SaleLine soap =
                productLine(sample.bangla ? QStringLiteral("সাবান") : QStringLiteral("Soap"), 3, 10.5, 2);
            soap.discount = 1.5;
            sales::SaleLine fan = productLine(QStringLiteral("Table Fan 16\""), 1, 2450, 3);
            fan.warranties = std::vector<sales::ProductWarranty>{sales::ProductWarranty{}};
            fan.product->warrantyDays = 365;
            sales::SaleProductSerial serial;
            serial.serialNo = QStringLiteral("TF-2026-0042");
            fan.productSerials = std::vector<sales::SaleProductSerial>{serial};
            // The right side is built in full before it replaces the old list, so the base sale's
            // first line can still be read from it here. The result mixes a plain line, a
            // discounted one, one with warranty and serial, and a service.
            sale.lines = std::vector<sales::SaleLine>{(*sale.lines)[0], soap, fan,
                                                      serviceLine(QStringLiteral("Fitting"), 150, 4)};
            sale.additionalCharges =
                std::vector<sales::SaleAdditionalCharge>{charge(QStringLiteral("Delivery"), 60, false)};
            sale.discountAmount = 10;
            // 10 off the lines' total of 2830 is about 0.35 percent, so the label and the amount
            // agree.
            sale.discountPercentage = 0.35;
            // Rice 200, soap 31.5 - 1.5 = 30, fan 2450, fitting 150, then the delivery charge of
            // 60 and the discount of 10: 2880 in all. Writing it as a sum lets each part be found
            // again when a line changes.
            sale.totalInvoiceAmount = 200 + 30 + 2450 + 150 + 60 - 10;
            // Chosen to fill the payment rows: 2500 of 2880 leaves 380 open, which with the
            // previous 120 makes a current due of 500, and 3000 received gives 500 back as change.
            sale.totalPaid = 2500;
            sale.receiveAmount = 3000;
            sale.previousBalance = 120;
            sale.note = QStringLiteral("Deliver after 5 pm");
            // This must be asked before the fall-through at the end: the challan is a page
            // document like the invoice, so its roll flag can't tell the two apart.
            if (QString::fromLatin1(sample.name).startsWith(QStringLiteral("delivery")))
                return DeliveryChallanPdf::ofSale(sale, business, dc);
            if (sample.roll) return std::make_shared<SaleReceiptPdf>(sale, business, dc);
            return std::make_shared<SaleInvoicePdf>(sale, business, dc);
        },
        true);
}

}  // namespace
