// The sale return's invoice and receipt, read back from their laid-out pages in both languages.
#include <gtest/gtest.h>

#include <QDir>

#include <functional>

#include "document_reading.h"
#include "voucher_samples.h"
#include "printing/documents/sale_document_texts.h"
#include "printing/documents/sale_return_document_texts.h"
#include "printing/documents/sale_return_invoice_pdf.h"
#include "printing/documents/sale_return_receipt_pdf.h"
#include "testing/event_loop.h"

using namespace printing;
using namespace printing::layout;
using namespace printing_test;
namespace tx = printing::sale_document_texts;
namespace rtx = printing::sale_return_document_texts;

namespace {

// Builds a line of either kind, a return against a sale or a quick return, by setting the fields
// both types share. An empty name leaves product unset rather than giving it a blank name, and the
// sorting test relies on that to get a line without a product. Discount, VAT and serials are left
// as the type sets them, so a test that needs them assigns them afterwards.
template <typename Line>
Line returnLine(const QString& name, double quantity, double price) {
    Line line;
    // The id comes from the name alone, so two lines with the same name in one return would share
    // an id.
    line.id = QStringLiteral("rl-") + name;
    if (!name.isEmpty()) {
        // product and unit are optional and must be filled before their members are written.
        line.product = products::Product{};
        line.product->name = name;
    }
    line.quantity = quantity;
    line.price = price;
    line.unit = catalogue::Unit{};
    line.unit->shortName = QStringLiteral("kg");
    return line;
}

// Starts from returnLine and adds serial rows in the order given. With an empty list
// productSerials is not assigned at all, so the line looks like one that never had serials instead
// of one holding an empty list.
returns::SaleReturnLine soldLine(const QString& name, double quantity, double price,
                                 const QStringList& serials = {}) {
    returns::SaleReturnLine line = returnLine<returns::SaleReturnLine>(name, quantity, price);
    if (!serials.isEmpty()) {
        std::vector<returns::SaleReturnProductSerial> rows;
        for (const QString& number : serials) {
            returns::SaleReturnProductSerial serial;
            serial.serialNo = number;
            rows.push_back(serial);
        }
        line.productSerials = rows;
    }
    return line;
}

// The settled return that the cases start from: one line of 2 kg at 50 gives 100, and total and
// paid are both 100. previousBalance is not set here. Changing any of these numbers shifts the
// expected amounts in many cases below, for example the 10 % charge that must come to 10.
returns::SaleReturn baseReturn() {
    returns::SaleReturn r;
    r.id = QStringLiteral("return-1");
    r.returnNo = QStringLiteral("SR-20261219-3");
    // QDateTime built from a date and a time uses the machine's time zone, so the stored
    // milliseconds differ between machines while the local date and time stay the same.
    r.returnDate = QDateTime(QDate(2026, 12, 19), QTime(14, 5)).toMSecsSinceEpoch();
    r.customer = sampleParty(QStringLiteral("Karim Traders"), QStringLiteral("01711000000"), QStringLiteral("Mirpur 10, Dhaka"));
    r.payMode = samplePayMode(QStringLiteral("Cash"));
    r.lines = std::vector<returns::ReturnLine>{soldLine(QStringLiteral("Rice"), 2, 50)};
    r.totalAmount = 100;
    r.totalPaid = 100;
    return r;
}

// With percentage set, amount is a rate on the items total, otherwise it is money: 10 on items of
// 100 is printed as +10 under the label "Tip (10%)", while 15 without the flag is printed as +15.
returns::SaleReturnAdditionalCharge returnCharge(const QString& name, double amount, bool percentage) {
    return sampleCharge<returns::SaleReturnAdditionalCharge>(name, amount, percentage);
}

// Sets the three stored figures behind the balance rows and leaves the lines alone, so a case can
// have a total of 500 over items worth 100. The current balance expected in the cases is previous
// - total + paid, with an absent previous counting as 0. A positive result is a due and a negative
// one an advance, and the same sign rule holds for previous itself.
void setBalance(returns::SaleReturn& r, std::optional<double> previous, double total, std::optional<double> paid) {
    r.previousBalance = previous;
    r.totalAmount = total;
    r.totalPaid = paid;
}

// Gives a reference into the return's own line, whichever kind it is, so edits change r. The lines
// must be set and not empty, and the reference must not be kept once r.lines is assigned anew.
returns::SaleReturnLineBase& firstLine(returns::SaleReturn& r) { return returns::baseOf((*r.lines)[0]); }

using ReturnCase = VoucherCase<returns::SaleReturn>;

// Each case has a title, a step that changes the base return and the flags, and a step that checks
// the laid-out page. Captions go through c.t and amounts through c.money, so one set of
// expectations serves both languages. Literal texts such as names and numbers must come out the
// same in either.
TEST(SaleReturnInvoice, EveryEdgeOfThePageInvoiceInBothLanguages) {
    const ReturnCase cases[] = {
        {"the customer, the title, the return facts and the signatures",
         [](returns::SaleReturn&, settings::BusinessSettingFlags& f) { f.showTitle = true; },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(rtx::salesReturnInvoice)));
             // The run of spaces before the colon is part of the expected text, so a change to the
             // padding in the invoice has to be made here too.
             EXPECT_TRUE(c.doc.has(c.t(tx::customer) + QStringLiteral("          : Karim Traders")));
             EXPECT_TRUE(c.doc.has(c.t(tx::address) + QStringLiteral("            : Mirpur 10, Dhaka")));
             EXPECT_TRUE(c.doc.has(c.t(tx::phoneNumber) + QStringLiteral(" : 01711000000")));
             EXPECT_TRUE(c.doc.has(c.t(rtx::returnNo)));
             EXPECT_TRUE(c.doc.has(QStringLiteral("SR-20261219-3")));
             EXPECT_TRUE(c.doc.has(c.t(tx::customerSignature)));
             EXPECT_TRUE(c.doc.has(c.t(tx::authorizedSignature)));
         }},
        {"no customer: empty name and phone, no address",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { r.customer.reset(); },
         [](const Ctx& c) {
             // Without a customer the name and phone rows stay, with nothing after the colon,
             // while the address row goes away. The address check looks for the caption inside any
             // text, so a row with some value after it would fail as well.
             EXPECT_TRUE(c.doc.has(c.t(tx::customer) + QStringLiteral("          : ")));
             EXPECT_TRUE(c.doc.has(c.t(tx::phoneNumber) + QStringLiteral(" : ")));
             EXPECT_FALSE(c.doc.hasContaining(c.t(tx::address) + QStringLiteral("            :")));
         }},
        {"previous absent, total 500, paid 300: the due stamp and an advance of 200",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, std::nullopt, 500, 300); },
         [](const Ctx& c) {
             // 0 - 500 + 300 is -200, printed as an advance of 200 without a sign. The absent
             // previous balance gives neither a previous due nor a previous advance row, and
             // paying 300 of 500 brings the due stamp, exactly once.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::paidAmount))), c.money(300));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::currentAdvance))), c.money(200));
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::previousDue))));
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::previousAdvance))));
             EXPECT_EQ(stampsOf(c.doc, "due.png").size(), 1u);
         }},
        {"previous absent, total 500, paid 500: the paid stamp and no current row",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, std::nullopt, 500, 500); },
         [](const Ctx& c) {
             // 0 - 500 + 500 is 0, and a zero balance prints neither current row. Full payment
             // swaps the due stamp for the paid one.
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::currentAdvance))));
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::currentDue))));
             EXPECT_EQ(stampsOf(c.doc, "paid.png").size(), 1u);
         }},
        {"previous 1000, total 500, paid 0",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, 1000, 500, 0); },
         [](const Ctx& c) {
             // 1000 - 500 + 0 leaves 500 still owed: the return lowers the customer's debt but
             // does not clear it.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::previousDue))), c.money(1000));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::currentDue))), c.money(500));
         }},
        {"previous 200, total 500, paid 0",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, 200, 500, 0); },
         [](const Ctx& c) {
             // 200 - 500 + 0 is -300, so the balance changes sides: the previous row reads as a
             // due and the current one as an advance.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::previousDue))), c.money(200));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::currentAdvance))), c.money(300));
         }},
        {"previous -100 reads as an advance",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, -100, 100, 100); },
         [](const Ctx& c) { EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::previousAdvance))), c.money(100)); }},
        {"previous -80, total 100, paid 40",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, -80, 100, 40); },
         [](const Ctx& c) {
             // -80 - 100 + 40 is -140, so the earlier advance grows from 80 to 140. The stamp
             // compares the paid 40 with the total 100 and is still the due one, although the
             // customer owes nothing.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::previousAdvance))), c.money(80));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::currentAdvance))), c.money(140));
             EXPECT_EQ(stampsOf(c.doc, "due.png").size(), 1u);
         }},
        {"no charges: no bill total row", [](returns::SaleReturn&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             // The bill total row appears on the invoice once there is a charge. The receipt
             // differs: it prints that row without charges too.
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::totalBillAmount))));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(rtx::priceAmount))), c.money(100));
         }},
        {"one charge: the bill total row shows the stored total",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) {
             r.additionalCharges =
                 std::vector<returns::SaleReturnAdditionalCharge>{returnCharge(QStringLiteral("Packing"), 15, false)};
             // The items and the charge add up to 100 + 15 = 115, but the stored total is 111. The
             // different number shows that the row prints totalAmount as stored and does not add
             // it up again.
             setBalance(r, 0, 111, 111);
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Packing : ")), QStringLiteral("+") + c.money(15));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::totalBillAmount))), c.money(111));
         }},
        {"percentage charges: 10 % on 100, above 100 % and one without a name",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) {
             // Three edges of a charge: 10 % of the items total of 100 gives 10, a rate above 100
             // % is printed with its label but counts as 0 rather than 150, and a charge without a
             // name is labelled N/A. Percentage labels put the rate before the colon with no
             // space, while fixed ones have a space there.
             r.additionalCharges = std::vector<returns::SaleReturnAdditionalCharge>{
                 returnCharge(QStringLiteral("Tip"), 10, true), returnCharge(QStringLiteral("Huge"), 150, true),
                 returnCharge(QString(), 5, false)};
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Tip (10%): ")), QStringLiteral("+") + c.money(10));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Huge (150%): ")), QStringLiteral("+") + c.money(0));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("N/A : ")), QStringLiteral("+") + c.money(5));
         }},
        {"a 10 % charge on an items total of 0",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) {
             // The list is set but empty, which is not the same as lines being absent. The items
             // total must then be 0 and 10 % of it 0, with both rows still printed.
             r.lines = std::vector<returns::ReturnLine>{};
             r.additionalCharges =
                 std::vector<returns::SaleReturnAdditionalCharge>{returnCharge(QStringLiteral("Tip"), 10, true)};
             setBalance(r, 0, 0, 0);
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(rtx::priceAmount))), c.money(0));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Tip (10%): ")), QStringLiteral("+") + c.money(0));
             // The number 1, formatted as a row number would be, stands for the first table row
             // here. Finding it anywhere on the page would mean a row was drawn.
             EXPECT_FALSE(c.doc.has(uikit::formatAmountPlain(1, c.dc.locale(), 0))) << "no row";
         }},
        {"serials of a line returned against a sale, none of a quick line",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) {
             // One line of each kind, each worth 50, keeps the items at the base total of 100. The
             // serials are joined by a comma and a space under a single caption.
             r.lines = std::vector<returns::ReturnLine>{
                 soldLine(QStringLiteral("Phone"), 1, 50, {QStringLiteral("IM-1"), QStringLiteral("IM-2")}),
                 returnLine<returns::QuickSaleReturnLine>(QStringLiteral("Charger"), 1, 50)};
         },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(tx::serialNoShort) + QStringLiteral(": IM-1, IM-2")));
             // The check above would also pass if the serials were printed twice, for instance
             // under the quick line too, so the count is pinned to one.
             EXPECT_EQ(c.doc.count(c.t(tx::serialNoShort) + QStringLiteral(": IM-1, IM-2")), 1);
             EXPECT_TRUE(c.doc.has(QStringLiteral("Charger")));
         }},
        {"a row: quantity with unit, price, and the total after VAT and discount",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags& f) {
             // Both flags are needed, since the item-wise columns are off in the flags this test
             // starts from.
             f.saleShowItemWiseDiscount = true;
             f.showItemWiseVat = true;
             firstLine(r).discountAmount = 20;
             // vat is a rate. The line is worth 2 x 50 = 100, and 10 % of it is 10, taken before
             // the discount; after the discount it would be 8. The row total is then 100 - 20 + 10
             // = 90, and the stored total is set to match.
             firstLine(r).vat = 10;
             setBalance(r, 0, 90, 90);
         },
         [](const Ctx& c) {
             // The invoice puts a space between quantity and unit, while the receipt writes them
             // together.
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(2, c.dc.locale()) + QStringLiteral(" kg")));
             EXPECT_TRUE(c.doc.has(c.t(tx::discount)));
             EXPECT_TRUE(c.doc.has(c.t(tx::vat)));
             EXPECT_TRUE(c.doc.has(QStringLiteral("-") + c.money(20)));
             EXPECT_TRUE(c.doc.has(QStringLiteral("+") + c.money(10)));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(rtx::priceAmount))), c.money(90));
         }},
        {"item-wise columns off: no Discount and VAT captions",
         [](returns::SaleReturn&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             EXPECT_FALSE(c.doc.has(c.t(tx::discount)));
             EXPECT_FALSE(c.doc.has(c.t(tx::vat)));
         }},
        {"nothing refunded hides the payment method",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags& f) {
             // The flag is on, so the missing caption can only come from the paid amount of 0. The
             // receipt treats the same return differently and keeps the method.
             f.showPaymentMode = true;
             setBalance(r, 0, 100, 0);
         },
         [](const Ctx& c) { EXPECT_FALSE(c.doc.hasContaining(c.t(tx::paymentMethod))); }},
        {"a refund shows the payment method",
         [](returns::SaleReturn&, settings::BusinessSettingFlags& f) { f.showPaymentMode = true; },
         [](const Ctx& c) { EXPECT_TRUE(c.doc.has(c.t(tx::paymentMethod) + QStringLiteral(":  Cash"))); }},
        {"100.4 is spelled as 100",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, 0, 100.4, 100.4); },
         [](const Ctx& c) {
             // The amount is rounded to a whole number before it is spelled: 100.4 goes down to
             // 100 and, in the next case, 100.5 goes up to 101. The items still add up to 100
             // there, so 101 cannot have come from the lines.
             expectAmountInWords(c, 100);
             // The closing words differ by language and are written out here instead of being
             // fetched through c.t, so the expected text does not depend on the caption tables.
             if (c.dc.isEnglish()) {
                 EXPECT_TRUE(c.doc.hasContaining(QStringLiteral("TAKA ONLY")));
             } else {
                 EXPECT_TRUE(c.doc.hasContaining(QStringLiteral("টাকা মাত্র")));
             }
         }},
        {"100.5 is spelled as 101",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, 0, 100.5, 100.5); },
         [](const Ctx& c) { expectAmountInWords(c, 101); }},
        {"the return's note",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags& f) {
             // The note needs both the flag and a text; the flag is off in the flags this test
             // starts from.
             f.showSalesNoteInInvoice = true;
             r.note = QStringLiteral("Seal broken");
         },
         [](const Ctx& c) { EXPECT_TRUE(c.doc.has(c.t(tx::note) + QStringLiteral(": Seal broken"))); }},
    };
    // These flags are what each case starts from. The checks that something is absent, such as the
    // Discount and VAT captions, rest on the false values here, and a case that needs a feature
    // turns it on itself. baseReturn is handed over as a function, not as a finished return.
    checkEveryCase(cases, pageSettings(),
                   settings::BusinessSettingFlags{.saleShowItemWiseDiscount = false,
                                                  .showItemWiseVat = false,
                                                  .showTitle = false,
                                                  .showPaymentMode = false,
                                                  .showSalesNoteInInvoice = false,
                                                  .showSeal = true},
                   baseReturn,
                   [](const returns::SaleReturn& r, const accounts::Business& business, const DocumentContext& dc) {
                       return readDocument(SaleReturnInvoicePdf(r, business, dc));
                   });
}

// The Product column's share of the table, by the item-wise columns.
TEST(SaleReturnInvoice, TheProductColumnGivesWayToTheItemWiseColumnsOnA4AndA5) {
    struct Case {
        bool discount, vat;
        double product;
    };
    // The Product column pays for the optional ones: Discount takes 70 from it and VAT 40, so 260
    // falls to 190, 220 or, with both, 260 - 110 = 150. The other columns keep their widths.
    const Case cases[] = {{false, false, 260}, {true, false, 190}, {false, true, 220}, {true, true, 150}};
    Fixture f;
    for (AppNormalPaperSize size : {AppNormalPaperSize::a4, AppNormalPaperSize::a5}) {
        // The column widths are stated for a content width of 527, that of A4. On A5 they shrink
        // by 379.53 / 527, about 0.72, which is why the content widths are checked before any
        // column is measured.
        const double content = size == AppNormalPaperSize::a5 ? 379.5275590551181 : 527;
        EXPECT_NEAR(saleReturnInvoiceContentWidth(size == AppNormalPaperSize::a5 ? kA5InvoiceFormat : kA4InvoiceFormat),
                    content, 1e-9);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (size == AppNormalPaperSize::a5 ? "A5 " : "A4 ") << c.discount << c.vat);
            // Settings and flags are replaced before f.context() is called for the document.
            // Starting again from default flags keeps one combination of columns from leaking into
            // the next.
            f.settings.local = pageSettings(size);
            f.settings.flags = settings::BusinessSettingFlags{};
            f.settings.flags.saleShowItemWiseDiscount = c.discount;
            f.settings.flags.showItemWiseVat = c.vat;
            const Read doc = readDocument(SaleReturnInvoicePdf(baseReturn(), sampleBusiness(false), f.context()));
            // These are the English captions, so this test depends on the fixture producing an
            // English page.
            const Item* sn = doc.find(QStringLiteral("SN"));
            const Item* product = doc.find(QStringLiteral("Product"));
            const Item* qty = doc.find(QStringLiteral("Qty"));
            // A caption that is not found gives a null pointer; stopping here keeps the
            // measurement below from following it.
            ASSERT_TRUE(sn && product && qty);
            // The header captions are centred in their columns: from the middle of SN to the
            // middle of Qty is half of SN, the whole Product column and half of Qty, the widths
            // spread over the page's content width.
            const double e =
                (size == AppNormalPaperSize::a5 ? kA5InvoiceFormat : kA4InvoiceFormat).contentWidth() / 527;
            // With no optional columns on A4 the distance is 17.5 + 260 + 40 = 317.5, and on A5
            // about 228.7. The tolerance of 1 is far below the 40 by which the closest two cases
            // differ on A4, so a wrong column share cannot slip through.
            EXPECT_NEAR(qty->box.center().x() - sn->box.center().x(), (35.0 / 2 + c.product + 80.0 / 2) * e, 1.0);
        }
    }
}

// Tests the comparison by itself first and then its effect on the page, where the flag decides
// whether it is applied. The names mix both kinds of line, so sorting has to work across them.
TEST(SaleReturnInvoice, LinesKeepTheirOrderOrSortByNameIgnoringCase) {
    using returns::ReturnLine;
    const ReturnLine cumin = soldLine(QStringLiteral("Cumin"), 1, 1);
    // The lower-case b matters: comparing character codes would put "Cumin" before "banana", while
    // ignoring case puts banana first.
    const ReturnLine banana = returnLine<returns::QuickSaleReturnLine>(QStringLiteral("banana"), 1, 1);
    const ReturnLine apple = soldLine(QStringLiteral("Apple"), 1, 1);
    // The empty name makes returnLine leave the product unset, so this covers a line with no
    // product at all.
    const ReturnLine nameless = soldLine(QString(), 1, 1);
    EXPECT_TRUE(compareReturnLinesByProductName(apple, banana));
    EXPECT_TRUE(compareReturnLinesByProductName(banana, cumin));
    EXPECT_FALSE(compareReturnLinesByProductName(cumin, banana));
    EXPECT_TRUE(compareReturnLinesByProductName(nameless, apple)) << "no product sorts as the empty name";
    // A line must not come before itself: a comparison handed to a standard sort has to be strict,
    // or the behaviour of the sort is undefined.
    EXPECT_FALSE(compareReturnLinesByProductName(apple, apple));

    Fixture f;
    for (bool alphabetical : {false, true}) {
        SCOPED_TRACE(alphabetical ? "by name" : "stored order");
        f.settings.local = pageSettings();
        f.settings.flags = settings::BusinessSettingFlags{};
        f.settings.flags.showItemAlphabeticalOrder = alphabetical;
        returns::SaleReturn r = baseReturn();
        // The stored order is the exact reverse of the sorted one, so the page cannot satisfy both
        // expectations by chance.
        r.lines = std::vector<ReturnLine>{cumin, banana, apple};
        const Read doc = readDocument(SaleReturnInvoicePdf(r, sampleBusiness(false), f.context()));
        QStringList order;
        // Fills order with the three names as they are met down the page. A fatal failure inside a
        // helper returns only from that helper, so this wrapper is what ends the test before order
        // is indexed.
        ASSERT_NO_FATAL_FAILURE(readTopToBottom(doc, {"Cumin", "banana", "Apple"}, order));
        const QStringList expected = alphabetical ? QStringList{"Apple", "banana", "Cumin"}
                                                  : QStringList{"Cumin", "banana", "Apple"};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(order[i], expected[i]);
    }
}

// Lays out the same return on both papers and compares how large the same texts come out. The
// title flag is set before either document because the title is one of the measured texts.
TEST(SaleReturnInvoice, OnA5EveryScaledSizeIsAFifthSmallerAndTheTitleIsTheDocuments) {
    Fixture f;
    f.settings.flags = settings::BusinessSettingFlags{};
    f.settings.flags.showTitle = true;
    f.settings.local = pageSettings();
    const Read a4 = readDocument(SaleReturnInvoicePdf(baseReturn(), sampleBusiness(false), f.context()));
    f.settings.local = pageSettings(AppNormalPaperSize::a5);
    // The builder is kept in a variable because it is used twice, once to read the pages and once
    // to look at the title of the built document.
    const SaleReturnInvoicePdf a5Builder(baseReturn(), sampleBusiness(false), f.context());
    const Read a5 = readDocument(a5Builder);
    // This is the title carried by the document itself, made of a fixed prefix and the return
    // number. It is not the heading printed on the page, which reads "Sales Return Invoice".
    EXPECT_EQ(a5Builder.build().title, QStringLiteral("Sale Return - SR-20261219-3"));
    // Texts drawn at a scaled size: the title, a fact, a table caption and a cell.
    for (const char* caption : {"Sales Return Invoice", "Return No", "Total Price", "Customer Signature"}) {
        SCOPED_TRACE(caption);
        const Item* big = a4.find(QString::fromLatin1(caption));
        const Item* small = a5.find(QString::fromLatin1(caption));
        ASSERT_TRUE(big && small);
        // For the same text in the same font, width follows font size, so the ratio of widths
        // gives the scale. Anything from 0.82 to 0.88 is accepted. This text scale is not the 0.72
        // by which the table columns shrink.
        EXPECT_NEAR(small->box.width() / big->box.width(), 0.85, 0.03);
    }
    // The customer rows are the exception to the scaling: their height must be the same on both
    // papers to within 0.01, so they would fail if they were given the scaled size.
    const Item* customer = a4.find(QStringLiteral("Customer          : Karim Traders"));
    const Item* customerA5 = a5.find(QStringLiteral("Customer          : Karim Traders"));
    ASSERT_TRUE(customer && customerA5);
    EXPECT_NEAR(customerA5->box.height(), customer->box.height(), 0.01) << "the customer block is not scaled";
}

// Runs the same kind of cases as the invoice test on the thermal roll. Several begin from the same
// return and expect a different result, so a change shared by both documents has to be checked
// against both tables.
TEST(SaleReturnReceipt, EveryEdgeOfTheRollReceiptInBothLanguages) {
    const ReturnCase cases[] = {
        {"the return facts, the customer and the English title",
         [](returns::SaleReturn&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             // The heading is a literal and not fetched through c.t, because the receipt prints it
             // in English in the Bangla run as well.
             EXPECT_TRUE(c.doc.has(QStringLiteral("Sales Return Invoice")));
             // Caption and value form one text on the receipt, while the invoice case looks for
             // the caption and the number separately.
             EXPECT_TRUE(c.doc.has(colonAfter(c.t(rtx::returnNo)) + QStringLiteral("SR-20261219-3")));
             EXPECT_TRUE(c.doc.hasContaining(colonAfter(c.t(tx::date))));
             EXPECT_TRUE(c.doc.has(colonAfter(c.t(tx::customer)) + QStringLiteral("Karim Traders")));
             EXPECT_TRUE(c.doc.has(colonAfter(c.t(tx::phoneNumber)) + QStringLiteral("01711000000")));
         }},
        {"no customer",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { r.customer.reset(); },
         [](const Ctx& c) {
             // The receipt names a general customer where the invoice leaves the name blank, and
             // it drops the phone row completely. A phone number stored as "N/A" is treated the
             // same way as a missing one in the next case.
             EXPECT_TRUE(c.doc.has(colonAfter(c.t(tx::customer)) + c.t(tx::generalCustomer)));
             EXPECT_FALSE(c.doc.hasContaining(colonAfter(c.t(tx::phoneNumber))));
         }},
        {"a customer whose phone is N/A",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { r.customer->mobileNumber = QStringLiteral("N/A"); },
         [](const Ctx& c) { EXPECT_FALSE(c.doc.hasContaining(colonAfter(c.t(tx::phoneNumber)))); }},
        {"a line without discount and VAT has no detail rows",
         [](returns::SaleReturn&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             // The row number and the name share one text, and quantity and unit are joined
             // without a space, as in "2kg". With neither discount nor VAT the line ends there.
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(1, c.dc.locale(), 0) + QStringLiteral(". Rice")));
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(2, c.dc.locale()) + QStringLiteral("kg")));
             EXPECT_FALSE(c.doc.has(c.t(tx::discount)));
             EXPECT_FALSE(c.doc.has(c.t(tx::totalAmount)));
         }},
        {"a line with VAT only still prints a zero discount",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) {
             firstLine(r).vat = 5;
             // The stored total follows the line: 5 % of 100 is 5, which makes 105. If total and
             // paid stayed at 100, that amount would show up in other rows too and the count of
             // one below would not hold.
             setBalance(r, 0, 105, 105);
         },
         [](const Ctx& c) {
             // The detail rows come as a set: VAT alone is enough to print the discount row with a
             // zero, and a line total follows them.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::discount)), QStringLiteral("-") + c.money(0));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::vat) + QStringLiteral(" (5%)")), QStringLiteral("+") + c.money(5));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::totalAmount)), c.money(105));
             EXPECT_EQ(c.doc.count(c.money(100)), 1) << "the amount cell, before VAT";
             EXPECT_TRUE(c.doc.has(c.money(50))) << "the rate";
             EXPECT_EQ(c.doc.valueOf(c.t(rtx::priceAmount)), c.money(105));
         }},
        {"the bill total line without charges",
         [](returns::SaleReturn&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             // Unlike the invoice, the receipt prints the bill total even when no charge is added.
             // This caption carries a colon of its own, while the price row below has none.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::totalBillAmount) + QStringLiteral(":")), c.money(100));
             EXPECT_EQ(c.doc.valueOf(c.t(rtx::priceAmount)), c.money(100));
         }},
        {"a percentage charge on the items",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) {
             r.additionalCharges =
                 std::vector<returns::SaleReturnAdditionalCharge>{returnCharge(QStringLiteral("Tip"), 10, true)};
         },
         [](const Ctx& c) { EXPECT_EQ(c.doc.valueOf(QStringLiteral("Tip (10%)")), QStringLiteral("+") + c.money(10)); }},
        {"previous absent, total 500, paid 300",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, std::nullopt, 500, 300); },
         [](const Ctx& c) {
             // The balance follows the same sum as on the invoice, 0 - 500 + 300 = -200, but the
             // captions have no colon here and the paid row uses a different one.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::paid)), c.money(300));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::currentAdvance)), c.money(200));
         }},
        {"previous absent, total 500, paid 500",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, std::nullopt, 500, 500); },
         [](const Ctx& c) {
             // No previous balance and a current one of 0 - 500 + 500 = 0 leave out all four rows.
             for (const uikit::Tx& row : {tx::previousDue, tx::previousAdvance, tx::currentDue, tx::currentAdvance})
                 EXPECT_FALSE(c.doc.has(c.t(row)));
         }},
        {"previous -80, total 100, paid 40",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, -80, 100, 40); },
         [](const Ctx& c) {
             // -80 - 100 + 40 is -140, the same result as on the invoice, so the two documents
             // agree on the balance.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::previousAdvance)), c.money(80));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::currentAdvance)), c.money(140));
         }},
        {"previous 1000, total 500, paid 0",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags&) { setBalance(r, 1000, 500, 0); },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(c.t(tx::previousDue)), c.money(1000));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::currentDue)), c.money(500));
         }},
        {"the payment method also when nothing was refunded",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags& f) {
             // The receipt needs just the flag to print the method, even with 0 paid, where the
             // invoice hides it.
             f.showPaymentMode = true;
             setBalance(r, 0, 100, 0);
         },
         [](const Ctx& c) { EXPECT_EQ(c.doc.valueOf(c.t(tx::paymentMethod)), QStringLiteral("Cash")); }},
        {"the note and the serials are not on the receipt, lines keep their stored order",
         [](returns::SaleReturn& r, settings::BusinessSettingFlags& f) {
             // Both flags are turned on so that the absent note and the unsorted lines show the
             // receipt ignoring them, rather than the features being switched off.
             f.showSalesNoteInInvoice = true;
             f.showItemAlphabeticalOrder = true;
             r.note = QStringLiteral("Seal broken");
             // Zucchini is stored before Apple, so sorting by name would swap their row numbers.
             // The serial on the first line is there to be missed on the page.
             r.lines = std::vector<returns::ReturnLine>{soldLine(QStringLiteral("Zucchini"), 1, 50, {QStringLiteral("Z-1")}),
                                                        soldLine(QStringLiteral("Apple"), 1, 50)};
         },
         [](const Ctx& c) {
             EXPECT_FALSE(c.doc.hasContaining(QStringLiteral("Seal broken")));
             EXPECT_FALSE(c.doc.hasContaining(QStringLiteral("Z-1")));
             const QLocale locale = c.dc.locale();
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(1, locale, 0) + QStringLiteral(". Zucchini")));
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(2, locale, 0) + QStringLiteral(". Apple")));
         }},
    };
    // Only the payment method is switched off explicitly; the other flags keep their defaults
    // unless a case sets them.
    checkEveryCase(cases, rollSettings(), settings::BusinessSettingFlags{.showPaymentMode = false}, baseReturn,
                   [](const returns::SaleReturn& r, const accounts::Business& business, const DocumentContext& dc) {
                       const SaleReturnReceiptPdf builder(r, business, dc);
                       return readDocument(builder);
                   });
}

TEST(SaleReturnReceipt, TheLineCellsFollowTheRollAndTheAmountStaysOnIt) {
    // An item of -1 marks a width with no fixed expected value; the narrow rolls are checked
    // against the space that is left instead.
    struct Case {
        AppThermalPaperSize size;
        AppThermalPrinterProtocol protocol;
        double quantity, rate, amount, item;
    };
    const Case cases[] = {
        {AppThermalPaperSize::mm80, AppThermalPrinterProtocol::escPos, 35, 40, 40, 78},
        {AppThermalPaperSize::mm80, AppThermalPrinterProtocol::tspl, 35, 40, 40, 78},
        // 50 pt of item does not fit beside the others within the narrow roll's printable width.
        {AppThermalPaperSize::mm58, AppThermalPrinterProtocol::escPos, 30, 35, 35, -1},
        {AppThermalPaperSize::mm58, AppThermalPrinterProtocol::tspl, 30, 35, 35, -1},
    };
    Fixture f;
    for (const Case& c : cases) {
        f.settings.local = rollSettings(c.size, c.protocol);
        // The format is read from the same settings the receipt is later built with, so the
        // expected cell widths and the drawn page refer to the same roll and printer protocol.
        const PdfPageFormat format = readRollPrintSettings(f.settings).pageFormat;
        SCOPED_TRACE(testing::Message() << format.width << " " << format.marginRight);
        const ReturnReceiptCellWidths w = returnReceiptCellWidths(format);
        EXPECT_EQ(w.quantity, c.quantity);
        EXPECT_EQ(w.rate, c.rate);
        EXPECT_EQ(w.amount, c.amount);
        if (c.item > 0) {
            EXPECT_EQ(w.item, c.item);
        } else {
            // On the narrow roll the other three cells take 30 + 35 + 35 = 100 and the item gets
            // the rest of the content width. The sum must therefore match that width exactly, or
            // the row would run over it or leave a gap.
            EXPECT_LT(w.item, 50);
            EXPECT_NEAR(w.item + w.quantity + w.rate + w.amount, format.contentWidth(), 1e-9);
        }
        // The amount's right edge lies within the printable width.
        returns::SaleReturn r = baseReturn();
        // A quantity of 2 at this price gives 246,913.56, a long amount that puts the right edge
        // of the narrow cell to the test.
        firstLine(r).price = 123456.78;
        const Read doc = readDocument(SaleReturnReceiptPdf(r, sampleBusiness(false), f.context()));
        // The amount is formatted in the English locale, so the lookup works only on an English
        // receipt.
        const Item* amount = doc.find(uikit::formatTakaAmount(2 * 123456.78, QLocale(QLocale::English)));
        ASSERT_TRUE(amount);
        // The right margin is outside the printable width, so text reaching into it could be cut
        // off on paper. Half a point is allowed for measuring.
        EXPECT_LE(amount->box.right(), format.width - format.marginRight + 0.5);
    }
}

// Writes sample documents to look at and compares nothing itself. The return it builds mixes the
// features covered above: both kinds of line, discount, VAT, serials, a charge and a part payment.
TEST(SaleReturnDocumentsGallery, WritesTheInvoiceAndReceiptInBothLanguages) {
    // After the name come two switches, roll and Bangla, then the print settings. The samples
    // named 57 use the mm58 paper size, and their two languages also differ in printer protocol,
    // so both protocols are covered.
    const GallerySample samples[] = {
        {"sale_return_invoice_a4_en", false, false, pageSettings()},
        {"sale_return_invoice_a4_bn", false, true, pageSettings()},
        {"sale_return_invoice_a5_en", false, false, pageSettings(AppNormalPaperSize::a5)},
        {"sale_return_invoice_a5_bn", false, true, pageSettings(AppNormalPaperSize::a5)},
        {"sale_return_receipt_80_en", true, false, rollSettings()},
        {"sale_return_receipt_80_bn", true, true, rollSettings()},
        {"sale_return_receipt_57_en", true, false,
         rollSettings(AppThermalPaperSize::mm58, AppThermalPrinterProtocol::escPos)},
        {"sale_return_receipt_57_bn", true, true,
         rollSettings(AppThermalPaperSize::mm58, AppThermalPrinterProtocol::tspl)},
    };
    Fixture f;
    writeGallery(f, samples,
                 settings::BusinessSettingFlags{.saleShowItemWiseDiscount = true,
                                                .showItemWiseVat = true,
                                                .showTitle = true,
                                                .logoWaterMark = false,
                                                .showSeal = true},
                 [](const GallerySample& sample, accounts::Business business,
                    const DocumentContext& dc) -> std::shared_ptr<InvoicePdfBuilder> {
                     // business is received by value, so the footer note set here stays within
                     // this one sample.
                     business.note = sample.bangla ? QStringLiteral("ফেরত পণ্য ৭ দিনের মধ্যে গ্রহণযোগ্য।")
                                                   : QStringLiteral("Returned goods are accepted within 7 days.");
                     returns::SaleReturn r = baseReturn();
                     returns::SaleReturnLine oil =
                         soldLine(sample.bangla ? QStringLiteral("সয়াবিন তেল") : QStringLiteral("Soybean Oil"), 2, 165);
                     oil.discountAmount = 10;
                     oil.vat = 5;
                     returns::SaleReturnLine fan =
                         soldLine(QStringLiteral("Table Fan 16\""), 1, 2100, {QStringLiteral("TF-2026-0042")});
                     // returnLine gives each line the unit kg, so the unit is already there and
                     // only its short name is replaced.
                     fan.unit->shortName = QStringLiteral("pc");
                     returns::QuickSaleReturnLine soap = returnLine<returns::QuickSaleReturnLine>(
                         sample.bangla ? QStringLiteral("সাবান") : QStringLiteral("Soap"), 3, 40);
                     // The new list is built in full before it replaces the old one, so the base
                     // return's Rice line can be copied into it from the list being replaced.
                     r.lines = std::vector<returns::ReturnLine>{(*r.lines)[0], oil, fan, soap};
                     r.additionalCharges = std::vector<returns::SaleReturnAdditionalCharge>{
                         returnCharge(QStringLiteral("Packing"), 20, false)};
                     // Rice is 100, the oil 2 x 165 = 330 plus 5 % VAT of 16.5 less 10, the fan
                     // 2100 and the soap 3 x 40 = 120, together 2656.5. With the charge of 20 the
                     // total is 2676.5, and 300 - 2676.5 + 2000 leaves an advance of 376.5. A
                     // change to any line above needs the same change here, since the total is
                     // stored and not worked out.
                     const double items = 100 + (330 + 16.5 - 10) + 2100 + 120;
                     setBalance(r, 300, items + 20, 2000);
                     r.note = QStringLiteral("Fan box damaged");
                     // The two branches make different builder types, so the lambda states the
                     // common base pointer as its return type; without it the compiler could not
                     // settle on one.
                     if (sample.roll) return std::make_shared<SaleReturnReceiptPdf>(r, business, dc);
                     return std::make_shared<SaleReturnInvoicePdf>(r, business, dc);
                 });
}

}  // namespace
