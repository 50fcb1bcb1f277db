// The payment, purchase order and cash counter documents, read back from their laid-out pages in
// both languages, and their gallery.
#include <gtest/gtest.h>

#include <QDir>

#include <functional>

#include "document_reading.h"
#include "voucher_samples.h"
#include "printing/documents/cash_counter_documents.h"
#include "printing/documents/payment_document_texts.h"
#include "printing/documents/payment_invoice_pdf.h"
#include "printing/documents/payment_receipt_pdf.h"
#include "printing/documents/purchase_order_pdf.h"
#include "printing/documents/sale_document_texts.h"
#include "testing/event_loop.h"
#include "uikit/dates.h"

using namespace printing;
using namespace printing::layout;
using namespace printing_test;
namespace tx = printing::sale_document_texts;
namespace pay = printing::payment_document_texts;

namespace {

const uikit::Tx kAllBalanceCaptions[] = {tx::previousDue, tx::previousAdvance, tx::currentDue, pay::currentBalance,
                                         tx::currentAdvance, tx::discount};

// Gives a received payment with a party, a pay mode and a creator, but sets no previous balance,
// discount, note or installment. Cases start from a new copy and change just what they test, and
// many checks use these literals (500, Karim Traders, Salma, bKash), so changing one here means
// changing those checks too.
parties::PartyPayment basePayment(parties::PaymentType type = parties::PaymentType::received) {
    parties::PartyPayment p;
    p.id = QStringLiteral("payment-1");
    p.invoiceNo = QStringLiteral("PR-20261219-3");
    p.invoiceDate = QDateTime(QDate(2026, 12, 19), QTime(9, 15)).toMSecsSinceEpoch();
    p.amount = 500;
    p.paymentType = type;
    p.party = sampleParty(QStringLiteral("Karim Traders"), QStringLiteral("01711000000"), QStringLiteral("Agrabad, Chattogram"));
    p.payMode = samplePayMode(QStringLiteral("bKash"));
    p.createdByName = QStringLiteral("Salma");
    return p;
}

// Ties a payment to a sale's installment. The serial varies between cases, while the invoice
// number stays fixed because the page and roll checks look for that exact text.
books::SaleInstallment installment(qint64 serial) {
    books::SaleInstallment i;
    i.serialNo = serial;
    i.invoiceNo = QStringLiteral("S-20261101-12");
    return i;
}

// Replaces all three figures at once, so the 500 from basePayment doesn't survive a call. The
// previous balance is signed: above zero prints as a due, below zero as an advance. A discount may
// be nullopt or 0, and both are expected to give no discount line.
void setFigures(parties::PartyPayment& p, double previous, double amount, std::optional<double> discount) {
    p.previousBalance = previous;
    p.amount = amount;
    p.discount = discount;
}

using PaymentCase = VoucherCase<parties::PartyPayment>;

// Pins the arithmetic behind the balance rows. For received money the current balance is previous
// minus amount minus discount, so 800 - 300 - 100 leaves a due of 400. For money paid to a party
// it is previous plus amount plus discount, so -1000 + 400 + 100 leaves -500, shown as an advance
// of 500. With a previous balance of 0, neither the previous nor the current line is expected.
TEST(PaymentBalanceLines, FollowTheKindOfPaymentAndTheSignOfTheBalances) {
    using Kind = PaymentBalanceLine::Kind;
    // One expected line. The value is written without a sign, because the caption tells a due from
    // an advance; a balance of exactly 0 has its own caption, Current Balance.
    struct Row {
        Kind kind;
        const char* caption;
        double value;
    };
    // The figures as passed to setFigures, with the expected lines in print order: previous, paid,
    // discount, current, leaving out those that don't apply.
    struct Case {
        const char* name;
        parties::PaymentType type;
        double previous, amount;
        std::optional<double> discount;
        std::vector<Row> expected;
    };
    const auto received = parties::PaymentType::received;
    const auto paid = parties::PaymentType::party;
    const Case cases[] = {
        {"no previous balance", received, 0, 500, std::nullopt, {{Kind::paid, "Paid", 500}}},
        {"no previous balance, a discount", received, 0, 500, 20,
         {{Kind::paid, "Paid", 500}, {Kind::discount, "Discount", 20}}},
        {"due cleared", received, 500, 500, 0,
         {{Kind::previous, "Previous Due", 500}, {Kind::paid, "Paid", 500}, {Kind::current, "Current Balance", 0}}},
        {"overpaid", received, 300, 500, std::nullopt,
         {{Kind::previous, "Previous Due", 300}, {Kind::paid, "Paid", 500},
          {Kind::current, "Current Advance Amount", 200}}},
        {"part paid", received, 800, 300, 100,
         {{Kind::previous, "Previous Due", 800}, {Kind::paid, "Paid", 300}, {Kind::discount, "Discount", 100},
          {Kind::current, "Current Due", 400}}},
        {"paid to a party in advance", paid, -1000, 400, 100,
         {{Kind::previous, "Previous Advance", 1000}, {Kind::paid, "Paid", 400}, {Kind::discount, "Discount", 100},
          {Kind::current, "Current Advance Amount", 500}}},
        {"paid to a party we owe", paid, 200, 100, std::nullopt,
         {{Kind::previous, "Previous Due", 200}, {Kind::paid, "Paid", 100}, {Kind::current, "Current Due", 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parties::PartyPayment p = basePayment(c.type);
        setFigures(p, c.previous, c.amount, c.discount);
        // Calls the line builder directly, without laying out a document, so a wrong sign or
        // caption shows up here apart from any layout problem.
        const std::vector<PaymentBalanceLine> lines = paymentBalanceLines(p);
        // Must stop the test on a mismatch, since the loop below indexes the expected rows by the
        // size of the actual ones.
        ASSERT_EQ(lines.size(), c.expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].kind, c.expected[i].kind) << i;
            EXPECT_STREQ(lines[i].caption.en, c.expected[i].caption) << i;
            EXPECT_DOUBLE_EQ(lines[i].value, c.expected[i].value) << i;
        }
    }
}

// Each case holds a change to the payment and the settings, then a check on the laid-out text.
// Together they cover how the title, labels, table, balance rows and amount in words follow from
// the payment's type, installment, party and figures.
TEST(PaymentInvoice, EveryEdgeOfThePageDocumentInBothLanguages) {
    const PaymentCase cases[] = {
        {"a received payment: title, info, party and table",
         [](parties::PartyPayment&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(pay::paymentReceiveInvoice)));
             EXPECT_FALSE(c.doc.has(c.t(pay::installmentsPaymentReceipt)));
             // On the page the colon is a text of its own beside the caption, so the value found
             // here is the colon and the number needs its own check below. The roll receipt
             // instead joins the colon to the caption.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::invoiceNo)), QStringLiteral(":"));
             EXPECT_TRUE(c.doc.has(QStringLiteral("PR-20261219-3")));
             EXPECT_TRUE(c.doc.has(c.t(pay::receivedBy)));
             EXPECT_FALSE(c.doc.has(c.t(pay::paidBy)));
             EXPECT_TRUE(c.doc.has(QStringLiteral("Salma")));
             EXPECT_TRUE(c.doc.has(c.t(pay::receivedFrom)));
             // The spaces after the colon belong to the expected text, because caption and value
             // are laid out as one string and has compares the whole of it.
             EXPECT_TRUE(c.doc.has(c.t(tx::customer) + QStringLiteral(":  Karim Traders")));
             EXPECT_TRUE(c.doc.has(c.t(pay::mobile) + QStringLiteral(":     01711000000")));
             EXPECT_TRUE(c.doc.has(c.t(tx::address) + QStringLiteral(":   Agrabad, Chattogram")));
             EXPECT_TRUE(c.doc.has(QStringLiteral("SN")));
             EXPECT_TRUE(c.doc.has(c.t(pay::type)));
             // Follows the single table row from cell to cell: the serial number 1 leads to the
             // type, Paid, and Paid leads to the amount.
             EXPECT_EQ(c.doc.valueOf(uikit::formatAmountPlain(1, c.dc.locale())), c.t(tx::paid));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::paid)), c.money(500)) << "the table's amount";
             // The same caption appears twice on the page. The form with a colon picks the balance
             // row, the bare form picks the table cell, so both amounts are checked separately.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::paid))), c.money(500)) << "the balance row";
             EXPECT_TRUE(c.doc.has(colonAfter(c.t(pay::payMode)) + QStringLiteral("bKash")));
             // Searches for part of a text, since the installment caption is printed in one string
             // with its number and a whole-text search for the caption would miss it.
             EXPECT_FALSE(c.doc.hasContaining(c.t(pay::installmentNo)));
             EXPECT_TRUE(c.doc.has(c.t(tx::customerSignature)));
             EXPECT_TRUE(c.doc.has(c.t(tx::authorizedSignature)));
         }},
        {"money paid to a party",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags&) { p.paymentType = parties::PaymentType::party; },
         [](const Ctx& c) {
             // The payment type alone switches the title, the creator's label and the party's
             // label; the figures stay those of basePayment.
             EXPECT_TRUE(c.doc.has(c.t(pay::paymentInvoice)));
             EXPECT_TRUE(c.doc.has(c.t(pay::paidBy)));
             EXPECT_TRUE(c.doc.has(c.t(pay::paidTo)));
             EXPECT_FALSE(c.doc.has(c.t(pay::receivedFrom)));
         }},
        {"an installment collection",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags&) { p.saleInstallment = installment(3); },
         [](const Ctx& c) {
             // An installment takes over the page's title even though the payment is still of the
             // received type. The roll receipt behaves differently and keeps its usual title.
             EXPECT_TRUE(c.doc.has(c.t(pay::installmentsPaymentReceipt)));
             EXPECT_FALSE(c.doc.has(c.t(pay::paymentReceiveInvoice)));
             EXPECT_TRUE(c.doc.has(colonAfter(c.t(tx::salesInvoice)) + QStringLiteral("S-20261101-12")));
             // The serial is formatted with no decimals and in the document's locale, so the
             // expected text is built the same way and not written as a literal 3.
             EXPECT_TRUE(c.doc.has(colonAfter(c.t(pay::installmentNo)) + uikit::formatAmountPlain(3, c.dc.locale(), 0)));
         }},
        {"previous -1000, paid 400, discount 100",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags&) {
             p.paymentType = parties::PaymentType::party;
             // Paying 400 with a discount of 100 uses up 500 of the 1000 advance, which leaves
             // -500 and so the current advance row with 500.
             setFigures(p, -1000, 400, 100);
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::previousAdvance))), c.money(1000));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::discount))), c.money(100));
             // This row has a space between the caption and its colon, unlike the previous advance
             // and discount rows, so the space is added before colonAfter.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::currentAdvance) + QStringLiteral(" "))), c.money(500));
         }},
        {"previous 0: only paid and discount",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags&) { setFigures(p, 0, 500, 30); },
         [](const Ctx& c) {
             // With no earlier balance there is nothing to carry forward, so none of the five
             // balance captions may appear, not even as part of a longer text. Paid 500 and
             // discount 30 remain.
             for (const uikit::Tx& caption : {tx::previousDue, tx::previousAdvance, tx::currentDue, tx::currentAdvance})
                 EXPECT_FALSE(c.doc.hasContaining(c.t(caption))) << caption.en;
             EXPECT_FALSE(c.doc.hasContaining(c.t(pay::currentBalance)));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::discount))), c.money(30));
         }},
        {"an amount of 1234.5 in words as 1235",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags&) { setFigures(p, 0, 1234.5, std::nullopt); },
         [](const Ctx& c) {
             // The words are for whole taka with the half rounded up, so 1234.5 reads as 1235.
             expectAmountInWords(c, 1235, pay::takaOnly);
             // The literal wording is checked for English alone; it also shows that the closing
             // words are printed in capitals.
             if (c.dc.isEnglish()) {
                 EXPECT_TRUE(c.doc.hasContaining(QStringLiteral("TAKA ONLY")));
             }
         }},
        {"no party, a note, the title off",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags& f) {
             // Drops the party as a whole, so the name, phone and address are all missing at once.
             p.party.reset();
             p.note = QStringLiteral("Cleared the old due");
             f.showTitle = false;
         },
         [](const Ctx& c) {
             // Without a party the customer and mobile captions still print with nothing after
             // them, as the exact match shows, while the address row is left out altogether.
             EXPECT_TRUE(c.doc.has(c.t(tx::customer) + QStringLiteral(":  ")));
             EXPECT_TRUE(c.doc.has(c.t(pay::mobile) + QStringLiteral(":     ")));
             EXPECT_FALSE(c.doc.hasContaining(c.t(tx::address) + QStringLiteral(":   ")));
             // The Note prefix is literal English in both languages, so it isn't looked up through
             // c.t as the captions are.
             EXPECT_TRUE(c.doc.has(QStringLiteral("Note: Cleared the old due")));
             EXPECT_FALSE(c.doc.has(c.t(pay::paymentReceiveInvoice)));
             EXPECT_TRUE(c.doc.has(QStringLiteral("PR-20261219-3"))) << "the info block stays";
         }},
        {"the business note under the invoice note setting",
         [](parties::PartyPayment&, settings::BusinessSettingFlags& f) { f.showInvoiceNote = true; },
         [](const Ctx& c) { EXPECT_TRUE(c.doc.has(QStringLiteral("* Thank you for your payment."))); }},
    };
    // Supplies what the cases share: page settings, flags with the title on and the invoice note
    // off, a new payment for each run, and the function that builds and reads the document. A case
    // that needs other flags changes them in its own setup.
    checkEveryCase(
        cases, pageSettings(), settings::BusinessSettingFlags{.showTitle = true, .showInvoiceNote = false},
        [] { return basePayment(); },
        [](const parties::PartyPayment& payment, accounts::Business business, const DocumentContext& dc) {
            // The business arrives by value, so the note can be set on this copy. It is set for
            // all the cases, which lets the invoice note case do nothing but turn the flag on.
            business.note = QStringLiteral("Thank you for your payment.");
            return readDocument(PaymentInvoicePdf(payment, business, dc));
        });
}

// Turns the watermark flag off and on, with the shop logo off both times, and expects the same
// result: a background on the page flow and an equal number of pictures.
TEST(PaymentInvoice, AlwaysCarriesTheLogoBehindWhateverTheWatermarkSetting) {
    Fixture f;
    f.settings.local = pageSettings();
    std::vector<std::size_t> pictures;
    for (bool watermark : {false, true}) {
        SCOPED_TRACE(watermark);
        // Starts from default flags in each round, so nothing but the watermark value differs
        // between the two.
        f.settings.flags = settings::BusinessSettingFlags{};
        f.settings.flags.logoWaterMark = watermark;
        f.settings.flags.shopLogo = false;
        // Looks at the document before pagination, because the background is a property of the
        // flow and can't be told apart from other pictures once the pages are laid out.
        const PdfDocument document =
            PaymentInvoicePdf(basePayment(), sampleBusiness(false), f.context(uikit::Language::english)).build();
        ASSERT_EQ(document.parts.size(), 1u);
        const auto* flow = std::get_if<MultiPageFlow>(&document.parts.front());
        // Has to stop the test when the part is of another kind, since get_if then gives null and
        // the next line reads through the pointer.
        ASSERT_TRUE(flow);
        EXPECT_TRUE(bool(flow->background));
        EXPECT_EQ(document.title, QStringLiteral("Payment Receipt"));
        // Reads the laid-out pages as well, which proves that the background really draws a
        // picture and isn't just set.
        pictures.push_back(readDocument(PaymentInvoicePdf(basePayment(), sampleBusiness(false), f.context())).pictures.size());
        EXPECT_GE(pictures.back(), 1u);
    }
    // An equal count means the flag neither adds a second logo nor removes the one behind the
    // text.
    EXPECT_EQ(pictures[0], pictures[1]);
}

// The roll receipt uses the same balance rules as the page but other layouts: captions and values
// form pairs, and some captions carry a colon while others don't. The checks therefore spell each
// caption exactly as the roll prints it.
TEST(PaymentReceipt, EveryEdgeOfTheRollReceiptInBothLanguages) {
    const PaymentCase cases[] = {
        {"a received payment",
         [](parties::PartyPayment&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(pay::paymentReceiveInvoice)));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::invoiceNo))), QStringLiteral("PR-20261219-3"));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(pay::partyName))), QStringLiteral("Karim Traders"));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(tx::phoneNumber))), QStringLiteral("01711000000"));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::paid)), c.money(500));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::receivedBy)), QStringLiteral("Salma"));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::paymentMethod)), QStringLiteral("bKash"));
             EXPECT_FALSE(c.doc.hasContaining(c.t(pay::installmentNo)));
         }},
        {"no party",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags&) { p.party.reset(); },
         [](const Ctx& c) {
             // The roll names the general customer when there is no party, where the page leaves
             // the name blank, and it drops the phone row instead of printing an empty one.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(pay::partyName))), c.t(tx::generalCustomer));
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::phoneNumber))));
         }},
        {"a party whose phone is N/A",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags&) { p.party->mobileNumber = QStringLiteral("N/A"); },
         [](const Ctx& c) {
             // A phone number of N/A counts as no phone: the row disappears while the party's name
             // stays.
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(pay::partyName))), QStringLiteral("Karim Traders"));
             EXPECT_FALSE(c.doc.has(colonAfter(c.t(tx::phoneNumber))));
         }},
        {"previous 200, received 150, discount 50",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags&) { setFigures(p, 200, 150, 50); },
         [](const Ctx& c) {
             // 200 due less 150 received less 50 discount is exactly 0, so the last row is neither
             // a due nor an advance and takes the current balance caption.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::previousDue)), c.money(200));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::paid)), c.money(150));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::discount)), c.money(50));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::currentBalance)), c.money(0));
         }},
        {"previous -300, paid 100 to the party",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags&) {
             p.paymentType = parties::PaymentType::party;
             setFigures(p, -300, 100, std::nullopt);
         },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(pay::paymentInvoice)));
             // Paying 100 out against an advance of 300 gives -300 + 100 = -200, printed as an
             // advance of 200. The discount is nullopt, so its row must be missing.
             EXPECT_EQ(c.doc.valueOf(c.t(tx::previousAdvance)), c.money(300));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::currentAdvance)), c.money(200));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::paidBy)), QStringLiteral("Salma"));
             EXPECT_FALSE(c.doc.has(c.t(tx::discount)));
         }},
        {"an installment collection keeps the received title and adds its rows",
         [](parties::PartyPayment& p, settings::BusinessSettingFlags&) { p.saleInstallment = installment(2); },
         [](const Ctx& c) {
             // Unlike the page document, the roll doesn't change its title for an installment; the
             // sales invoice and the serial show up as extra rows instead.
             EXPECT_TRUE(c.doc.has(c.t(pay::paymentReceiveInvoice)));
             EXPECT_FALSE(c.doc.has(c.t(pay::installmentsPaymentReceipt)));
             EXPECT_EQ(c.doc.valueOf(c.t(tx::salesInvoice) + QStringLiteral(" :")), QStringLiteral("S-20261101-12"));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::installmentNo) + QStringLiteral(" :")),
                       uikit::formatAmountPlain(2, c.dc.locale(), 0));
         }},
        {"the payment mode off",
         [](parties::PartyPayment&, settings::BusinessSettingFlags& f) { f.showPaymentMode = false; },
         [](const Ctx& c) {
             // Turning the flag off removes the payment method row and leaves the row for the
             // receiver in place.
             EXPECT_FALSE(c.doc.has(c.t(tx::paymentMethod)));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::receivedBy)), QStringLiteral("Salma"));
         }},
    };
    // Runs all the cases on both roll widths, because the narrower one could wrap or move a value
    // away from its caption.
    for (const auto size : {AppThermalPaperSize::mm80, AppThermalPaperSize::mm58}) {
        // The trace calls the mm58 roll 57, as the gallery's file names do.
        SCOPED_TRACE(size == AppThermalPaperSize::mm80 ? "80" : "57");
        checkEveryCase(
            cases, rollSettings(size), settings::BusinessSettingFlags{.showPaymentMode = true},
            [] { return basePayment(); },
            [](const parties::PartyPayment& payment, const accounts::Business& business, const DocumentContext& dc) {
                // One builder gives both the title check and the text that is read, so the two
                // describe the same payment.
                const PaymentReceiptPdf builder(payment, business, dc);
                EXPECT_EQ(builder.build().title, QStringLiteral("Payment - PR-20261219-3"));
                return readDocument(builder);
            });
    }
}

// An empty name leaves the line without a product. A null unit leaves it without a unit, while an
// empty but non-null one gives a unit with an empty short name. The tests need that difference, so
// isNull and isEmpty aren't interchangeable here.
purchase_orders::PurchaseOrderLine orderLine(const QString& name, double quantity, const QString& unit,
                                             double price = 0) {
    purchase_orders::PurchaseOrderLine line;
    if (!name.isEmpty()) {
        line.product = products::Product{};
        line.product->name = name;
    }
    line.quantity = quantity;
    if (!unit.isNull()) {
        line.unit = catalogue::Unit{};
        line.unit->shortName = unit;
    }
    line.unitPrice = price;
    line.vatPercentage = 5;
    // The 1.05 matches the 5 percent VAT set above, so both must change together. Two at 50 give
    // 105; a line without a price gives 0.
    line.lineTotal = quantity * price * 1.05;
    return line;
}

// The units run pcs, kg, pcs, so the two pcs lines aren't neighbours and the grouped quantity has
// to gather them: 2 + 1.5 gives 3.5 pcs, then 3 kg.
purchase_orders::PurchaseOrder baseOrder() {
    purchase_orders::PurchaseOrder o;
    o.poNumber = QStringLiteral("PO-20261219-1");
    o.poDate = QDateTime(QDate(2026, 12, 19), QTime(10, 0)).toMSecsSinceEpoch();
    o.deliveryDate = QDateTime(QDate(2026, 12, 24), QTime(10, 0)).toMSecsSinceEpoch();
    o.supplier = sampleParty(QStringLiteral("Meghna Wholesale"), QStringLiteral("01822000000"), QStringLiteral("Karwan Bazar, Dhaka"));
    o.lines = std::vector<purchase_orders::PurchaseOrderLine>{orderLine(QStringLiteral("Rice"), 2, QStringLiteral("pcs"), 50),
                                                              orderLine(QStringLiteral("Sugar"), 3, QStringLiteral("kg"), 120),
                                                              orderLine(QStringLiteral("Soap"), 1.5, QStringLiteral("pcs"), 40)};
    // The totals are written by hand and must fit the lines: 2 x 50 + 3 x 120 + 1.5 x 40 = 520,
    // VAT at 5 percent is 26, and the sum is 546. The document test looks for these stored
    // figures.
    o.subTotal = 520;
    o.vatTotal = 26;
    o.grandTotal = 546;
    return o;
}

// Tests the quantity text by itself: lines with the same unit are summed, and the groups keep the
// order in which their units first appear.
TEST(PurchaseOrderQuantities, GroupByUnitInFirstAppearanceOrder) {
    struct Case {
        const char* name;
        std::vector<purchase_orders::PurchaseOrderLine> lines;
        const char* english;
    };
    // Stays a null QString, which orderLine takes as a line with no unit. The empty literal in the
    // fourth case is not null and takes the other path, yet both must end in one group: 1 + 1
    // gives 2.
    const QString none;  // a line without a unit
    const Case cases[] = {
        {"2 pcs, 3 kg, 1.5 pcs",
         {orderLine("a", 2, "pcs"), orderLine("b", 3, "kg"), orderLine("c", 1.5, "pcs")}, "3.5 pcs, 3 kg"},
        {"no lines", {}, ""},
        {"lines without a unit form one bare group", {orderLine("a", 2, none), orderLine("b", 0.25, none)}, "2.25"},
        {"an empty short name counts as no unit", {orderLine("a", 1, ""), orderLine("b", 1, none)}, "2"},
        {"sums round to two places", {orderLine("a", 1.004, "kg"), orderLine("b", 1.002, "kg")}, "2.01 kg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixed English locale keeps the expected texts literal. The last case tells rounding
        // the sum from rounding its parts: 1.004 + 1.002 = 2.006 becomes 2.01, while rounding each
        // part first would give 2.
        EXPECT_EQ(purchaseOrderTotalQuantityText(c.lines, QLocale(QLocale::English, QLocale::UnitedStates)),
                  QString::fromUtf8(c.english));
    }
    const QLocale bangla = uikit::localeOf(uikit::Language::bengali);
    // The number follows the Bengali locale, but the unit's short name is printed as stored.
    EXPECT_EQ(quantityWithUnitText(3.5, QStringLiteral("pcs"), bangla),
              uikit::formatAmountPlain(3.5, bangla) + QStringLiteral(" pcs"));
    // Without a unit the text is the bare number, with no space left behind it.
    EXPECT_EQ(quantityWithUnitText(3, QString(), bangla), uikit::formatAmountPlain(3, bangla));
}

// Purchase orders need their own case type because showing prices is a constructor argument of the
// document, not one of the settings that a setup function can change.
struct OrderCase {
    const char* name;
    bool withPrice;
    std::function<void(purchase_orders::PurchaseOrder&, settings::BusinessSettingFlags&)> setup;
    std::function<void(const Ctx&)> check;
};

// Compares the two forms of the order. The plain one replaces all money with a grouped quantity,
// the priced one shows totals and the amount in words. Later cases cover optional texts and an
// order with no supplier or lines.
TEST(PurchaseOrderDocument, WithAndWithoutPricesInBothLanguages) {
    const OrderCase cases[] = {
        {"without prices: three columns and the grouped quantity", false,
         [](purchase_orders::PurchaseOrder&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             // The title, column captions and total captions are English literals in either
             // language. The supplier block, the grand total and the signatures go through c.t
             // instead, which is why the checks below mix both styles.
             EXPECT_TRUE(c.doc.has(QStringLiteral("PURCHASE ORDER")));
             for (const char* caption : {"SN", "Product", "Qty"}) EXPECT_TRUE(c.doc.has(QString::fromLatin1(caption)));
             for (const char* caption : {"Unit Price", "VAT %", "Line Total"})
                 EXPECT_FALSE(c.doc.has(QString::fromLatin1(caption)));
             const QLocale l = c.dc.locale();
             // Although the caption is fixed, its numbers follow the document's locale, so they
             // are formatted here and joined with the units.
             EXPECT_TRUE(c.doc.has(QStringLiteral("Total Qty: ") + uikit::formatAmountPlain(3.5, l) +
                                   QStringLiteral(" pcs, ") + uikit::formatAmountPlain(3, l) + QStringLiteral(" kg")));
             EXPECT_TRUE(c.doc.has(uikit::formatAmountPlain(1.5, l) + QStringLiteral(" pcs")));
             EXPECT_FALSE(c.doc.has(QStringLiteral("Sub Total: ")));
             EXPECT_FALSE(c.doc.hasContaining(c.t(tx::amountInWords).toUpper()));
             // The order does hold a grand total of 546, so this shows that the plain form keeps a
             // stored amount off the page as well as its captions.
             EXPECT_FALSE(c.doc.has(c.money(546)));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("PO Number: ")), QStringLiteral("PO-20261219-1"));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Delivery Date: ")),
                       uikit::formatEpochMillisAsDate(l, QDateTime(QDate(2026, 12, 24), QTime(10, 0)).toMSecsSinceEpoch()));
             EXPECT_FALSE(c.doc.has(QStringLiteral("Supplier Ref No: ")));
             // The run of spaces lines up the colons of the supplier block and is part of the
             // text, so a changed padding in the document breaks these checks.
             EXPECT_TRUE(c.doc.has(c.t(pay::supplier) + QStringLiteral("            : Meghna Wholesale")));
             EXPECT_TRUE(c.doc.has(c.t(tx::address) + QStringLiteral("           : Karwan Bazar, Dhaka")));
             EXPECT_TRUE(c.doc.has(c.t(tx::phoneNumber) + QStringLiteral(" : 01822000000")));
             EXPECT_TRUE(c.doc.has(c.t(pay::supplierSignature)));
             EXPECT_TRUE(c.doc.has(c.t(tx::authorizedSignature)));
         }},
        {"with prices: six columns, the stored totals and the words", true,
         [](purchase_orders::PurchaseOrder&, settings::BusinessSettingFlags&) {},
         [](const Ctx& c) {
             for (const char* caption : {"SN", "Product", "Qty", "Unit Price", "VAT %", "Line Total"})
                 EXPECT_TRUE(c.doc.has(QString::fromLatin1(caption))) << caption;
             EXPECT_FALSE(c.doc.hasContaining(QStringLiteral("Total Qty: ")));
             // These are the figures stored in baseOrder, expected as they stand.
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Sub Total: ")), c.money(520));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("VAT Total: ")), c.money(26));
             EXPECT_EQ(c.doc.valueOf(colonAfter(c.t(pay::grandTotal))), c.money(546));
             expectAmountInWords(c, 546, pay::takaOnly);
             // 120 is the unit price of the sugar; no line total equals it, as those are 105, 378
             // and 63, so the match can't come from another money column.
             EXPECT_TRUE(c.doc.has(c.money(120)));
             // The order has three lines at 5 percent, so the plain number must occur at least
             // three times. More would be acceptable, since the count covers the whole document.
             EXPECT_GE(c.doc.count(uikit::formatAmountPlain(5, c.dc.locale())), 3) << "the VAT % of each line";
         }},
        {"a reference, notes, a line without product, no title", false,
         [](purchase_orders::PurchaseOrder& o, settings::BusinessSettingFlags& f) {
             o.supplierReferenceNo = QStringLiteral("MW-88");
             o.notes = QStringLiteral("Deliver before noon");
             // A line with neither product nor unit. Its description has to stand in for the
             // product name, and its quantity goes into the group without a unit.
             purchase_orders::PurchaseOrderLine loose = orderLine(QString(), 4, QString());
             loose.description = QStringLiteral("Jute bags");
             // Adding to the list relies on baseOrder having filled the optional lines. Coming
             // last, the new line also puts its group last: 3.5 pcs, 3 kg, 4.
             o.lines->push_back(loose);
             f.showTitle = false;
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Supplier Ref No: ")), QStringLiteral("MW-88"));
             EXPECT_TRUE(c.doc.has(QStringLiteral("Notes: Deliver before noon")));
             EXPECT_TRUE(c.doc.has(QStringLiteral("Jute bags")));
             EXPECT_FALSE(c.doc.has(QStringLiteral("PURCHASE ORDER")));
             EXPECT_TRUE(c.doc.hasContaining(QStringLiteral(" kg, ") + uikit::formatAmountPlain(4, c.dc.locale())));
         }},
        {"no supplier and no lines", false,
         [](purchase_orders::PurchaseOrder& o, settings::BusinessSettingFlags&) {
             o.supplier.reset();
             // Removes the list itself, which differs from an empty list; the document must cope
             // with an order that has no lines value.
             o.lines.reset();
         },
         [](const Ctx& c) {
             // The supplier caption remains with nothing after it, while the address row goes
             // away, as on the payment page without a party.
             EXPECT_TRUE(c.doc.has(c.t(pay::supplier) + QStringLiteral("            : ")));
             EXPECT_FALSE(c.doc.hasContaining(c.t(tx::address) + QStringLiteral("           :")));
             // The exact match shows that nothing follows the caption when there are no quantities
             // to sum.
             EXPECT_TRUE(c.doc.has(QStringLiteral("Total Qty: ")));
             // A first table row would bring the serial number 1, so its absence stands for an
             // empty table.
             EXPECT_FALSE(c.doc.has(uikit::formatAmountPlain(1, c.dc.locale(), 0))) << "no row";
         }},
    };
    checkCasesInBothLanguages(cases, pageSettings(), settings::BusinessSettingFlags{.showTitle = true},
                              [](const OrderCase& testCase, settings::BusinessSettingFlags& flags,
                                 const accounts::Business& business, const DocumentContext& dc) {
                                  purchase_orders::PurchaseOrder order = baseOrder();
                                  // The setup runs before the builder is made, because the builder
                                  // is given the changed order. The price flag is passed along
                                  // from the case.
                                  testCase.setup(order, flags);
                                  const PurchaseOrderPdf builder(order, testCase.withPrice, business, dc);
                                  EXPECT_EQ(builder.build().title, QStringLiteral("Purchase Order"));
                                  return readDocument(builder);
                              });
}

// An open register has neither a closing time nor a counted amount, as in a day still running. A
// closed one gets both, with 10000 counted against 10250 expected.
CashCounterPeriod basePeriod(bool open) {
    CashCounterPeriod p;
    p.counter.counterNo = 2;
    p.cashRegister.status = open;
    p.cashRegister.openAt = QDateTime(QDate(2026, 12, 19), QTime(8, 0)).toMSecsSinceEpoch();
    if (!open) {
        p.cashRegister.closeAt = QDateTime(QDate(2026, 12, 19), QTime(20, 0)).toMSecsSinceEpoch();
        p.cashRegister.closingBalance = 10000;
    }
    // Each figure here differs from the others, so a value printed beside the wrong caption fails
    // its check. Keep them distinct when changing one.
    p.totals.openingBalance = 2000;
    p.totals.calculatedClosingAmount = 10250;
    p.totals.paymentMethodTotals = {{QStringLiteral("Cash"), 1500}, {QStringLiteral("bKash"), 700}};
    p.totals.changeReturned = 50;
    p.totals.salesReturnTotal = 120;
    p.totals.cashInTotal = 300;
    p.totals.cashOutTotal = 80;
    p.totals.netPaymentTotal = 2150;
    p.totals.totalOrders = 4;
    p.totals.totalSales = 2300;
    p.totals.totalNetSales = 2200;
    p.counterUserName = QStringLiteral("Nasrin");
    return p;
}

// One period with two checks, because the slip and the report are made from the same data but show
// different rows of it.
struct PeriodCase {
    const char* name;
    bool open;
    std::function<void(CashCounterPeriod&)> setup;
    std::function<void(const Ctx&)> slip;
    std::function<void(const Ctx&)> report;
};

// Builds both documents for each language, roll width and case. The main rule is that rows about
// closing depend on the register's status, and that a missing or zero figure prints as a defined
// value instead of breaking the sum.
TEST(CashCounterDocuments, TheDrawerSlipAndTheDayClosingReportInBothLanguagesAndRolls) {
    const PeriodCase cases[] = {
        {"an open register hides the closing rows", true, [](CashCounterPeriod&) {},
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(pay::cashDrawer)));
             // The counter number is expected as a plain 2 in either language, unlike the amounts,
             // which c.money formats for the document. The order count on the report is plain too.
             EXPECT_EQ(c.doc.valueOf(c.t(pay::counterNumber)), QStringLiteral("2"));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::counterUser)), QStringLiteral("Nasrin"));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::dayOpening)), c.money(2000));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::expectedDayClosing)), c.money(10250));
             // While the register is open there is no counted amount, so a difference would have
             // no meaning; the expected closing is still shown.
             EXPECT_FALSE(c.doc.has(c.t(pay::physicalDayClosing)));
             EXPECT_FALSE(c.doc.has(c.t(pay::difference)));
             // The date is taken from the context's own clock, so the check doesn't depend on the
             // day the test runs.
             EXPECT_TRUE(c.doc.has(c.t(pay::printDate) + QStringLiteral(" : ") +
                                   uikit::formatEpochMillisAsDate(c.dc.locale(), c.dc.now().toMSecsSinceEpoch())));
             // Caption and signature form one text with a line break inside, so they are looked up
             // together.
             EXPECT_TRUE(c.doc.has(c.t(pay::counterUser) + QStringLiteral("\n") + c.t(pay::signature)));
             EXPECT_TRUE(c.doc.has(c.t(tx::authorizedSignature)));
         },
         [](const Ctx& c) {
             EXPECT_TRUE(c.doc.has(c.t(pay::dayClosingReport)));
             EXPECT_TRUE(c.doc.has(c.t(pay::openingTime)));
             EXPECT_FALSE(c.doc.has(c.t(pay::closingTime)));
             EXPECT_FALSE(c.doc.has(c.t(pay::physicalClosingBalance)));
             EXPECT_FALSE(c.doc.has(c.t(pay::difference)));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::calculatedClosingAmount)), c.money(10250));
         }},
        {"physical 10,000 against expected 10,250", false, [](CashCounterPeriod&) {},
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(c.t(pay::physicalDayClosing)), c.money(10000));
             // The difference is counted minus expected and keeps its sign: 10000 - 10250 = -250,
             // so a shortage is negative.
             EXPECT_EQ(c.doc.valueOf(c.t(pay::difference)), c.money(-250));
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(c.t(pay::openingTime)),
                       uikit::formatEpochMillisAsDate(c.dc.locale(), QDateTime(QDate(2026, 12, 19), QTime(8, 0)).toMSecsSinceEpoch()));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::closingTime)),
                       uikit::formatEpochMillisAsDate(c.dc.locale(), QDateTime(QDate(2026, 12, 19), QTime(20, 0)).toMSecsSinceEpoch()));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::physicalClosingBalance)), c.money(10000));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::difference)), c.money(-250));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::totalNetSales)), c.money(2200));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::totalOrders)), QStringLiteral("4"));
             // The average divides total sales by orders: 2300 / 4 = 575. Dividing the net sales
             // of 2200 would give 550, so this also fixes which of the two is used.
             EXPECT_EQ(c.doc.valueOf(c.t(pay::averageBillValue)), c.money(575));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::salesReturnRefund)), c.money(120));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("Cash")), c.money(1500));
             EXPECT_EQ(c.doc.valueOf(QStringLiteral("bKash")), c.money(700));
             // Compares positions on the page, since finding both captions wouldn't show that the
             // payment methods keep the order of the list.
             EXPECT_LT(c.doc.find(QStringLiteral("Cash"))->box.top(), c.doc.find(QStringLiteral("bKash"))->box.top());
             EXPECT_EQ(c.doc.valueOf(c.t(pay::changeReturned)), c.money(50));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::cashIn)), c.money(300));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::cashOut)), c.money(80));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::netPaymentTotal)), c.money(2150));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::openingBalance)), c.money(2000));
             EXPECT_FALSE(c.doc.hasContaining(c.t(pay::printDate))) << "no print date on the report";
         }},
        {"closed without a counted amount, no sales, no payments, no counter number", false,
         [](CashCounterPeriod& p) {
             // The register stays closed but has no counted amount. This separates the status from
             // the amount: the closing rows must still print.
             p.cashRegister.closingBalance.reset();
             // Zero orders would make the average a division by zero; the report is expected to
             // print 0 for it.
             p.totals.totalOrders = 0;
             p.totals.totalSales = 0;
             p.totals.paymentMethodTotals.clear();
             p.counter.counterNo.reset();
         },
         [](const Ctx& c) {
             // A missing count is taken as 0, so the difference is 0 - 10250 = -10250.
             EXPECT_EQ(c.doc.valueOf(c.t(pay::physicalDayClosing)), c.money(0));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::difference)), c.money(-10250));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::counterNumber)), QStringLiteral("-"));
         },
         [](const Ctx& c) {
             EXPECT_EQ(c.doc.valueOf(c.t(pay::totalOrders)), QStringLiteral("0"));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::averageBillValue)), c.money(0));
             EXPECT_FALSE(c.doc.has(QStringLiteral("Cash")));
             EXPECT_EQ(c.doc.valueOf(c.t(pay::counterNumber)), QStringLiteral("-"));
             const Item* details = c.doc.find(c.t(pay::paymentDetails));
             const Item* change = c.doc.find(c.t(pay::changeReturned));
             ASSERT_TRUE(details && change);
             // With no payment methods, the change row must come right under the heading. The
             // distance limit catches an empty row left between them, which a search for texts
             // would not notice.
             EXPECT_LT(change->box.top() - details->box.bottom(), 12) << "only the rule between them";
         }},
    };
    // The fixture is shared by all rounds, so its paper size and flags are set again in each one
    // before the context is made.
    Fixture f;
    for (const Language& language : kLanguages) {
        for (const auto size : {AppThermalPaperSize::mm80, AppThermalPaperSize::mm58}) {
            for (const PeriodCase& testCase : cases) {
                SCOPED_TRACE(std::string(language.name) + (size == AppThermalPaperSize::mm80 ? " 80: " : " 57: ") +
                             testCase.name);
                f.settings.local = rollSettings(size);
                f.settings.flags = settings::BusinessSettingFlags{};
                CashCounterPeriod period = basePeriod(testCase.open);
                testCase.setup(period);
                const DocumentContext dc = f.context(language.language);
                const accounts::Business business = sampleBusiness(language.language == uikit::Language::bengali);
                const CashDrawerSlipPdf slip(period, business, dc);
                // The title uses the period's own number text, which also covers the case where
                // the counter has no number.
                EXPECT_EQ(slip.build().title, QStringLiteral("Cash Drawer - Counter ") + period.counterNumberText());
                const Read slipDoc = readDocument(slip);
                ASSERT_EQ(slipDoc.pages, 1);
                {
                    // The inner block ends this trace before the report is checked; otherwise
                    // failures in the report would be labelled as the slip's too.
                    SCOPED_TRACE("slip");
                    testCase.slip(Ctx{slipDoc, dc});
                }
                const DayClosingReportPdf report(period, business, dc);
                EXPECT_EQ(report.build().title, QStringLiteral("Day Closing - Counter ") + period.counterNumberText());
                const Read reportDoc = readDocument(report);
                ASSERT_EQ(reportDoc.pages, 1);
                {
                    SCOPED_TRACE("report");
                    testCase.report(Ctx{reportDoc, dc});
                }
            }
        }
    }
}

// Writes one picture per sample for looking at by eye. What it checks itself is small: that a
// sample fits on one page and that its file could be saved.
TEST(PaymentDocumentsGallery, WritesEveryDocumentInBothLanguages) {
    // The document is made through a function, because the business and the context exist only
    // once the loop has applied the sample's settings. The shared base type lets one loop handle
    // all the kinds of document.
    struct Sample {
        const char* name;
        bool bangla;
        settings::LocalSettings settings;
        std::function<std::shared_ptr<InvoicePdfBuilder>(const accounts::Business&, const DocumentContext&)> make;
    };
    // Fills as many optional parts as possible in one payment: balance, discount, installment and
    // note. The remaining due is 1800 - 500 - 50 = 1250.
    auto collection = [] {
        parties::PartyPayment p = basePayment();
        setFigures(p, 1800, 500, 50);
        p.saleInstallment = installment(3);
        p.note = QStringLiteral("Third installment of the fridge");
        return p;
    };
    // Shows the opposite direction, a payment out against an advance: -1000 + 400 + 100 leaves an
    // advance of 500.
    auto paidOut = [] {
        parties::PartyPayment p = basePayment(parties::PaymentType::party);
        setFigures(p, -1000, 400, 100);
        return p;
    };
    auto order = [] {
        purchase_orders::PurchaseOrder o = baseOrder();
        o.supplierReferenceNo = QStringLiteral("MW-88");
        o.notes = QStringLiteral("Deliver before noon, unload at the back door.");
        return o;
    };
    // The payment and order entries capture the helper functions above by reference, which works
    // because the array is used up within this test. The day closing report appears once for a
    // closed period and once for an open one, so the pictures show it with and without the closing
    // rows.
    const Sample samples[] = {
        {"payment_invoice_a4_en", false, pageSettings(),
         [&](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<PaymentInvoicePdf>(collection(), b, dc); }},
        {"payment_invoice_a4_bn", true, pageSettings(),
         [&](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<PaymentInvoicePdf>(paidOut(), b, dc); }},
        {"payment_invoice_a5_bn", true, pageSettings(AppNormalPaperSize::a5),
         [&](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<PaymentInvoicePdf>(collection(), b, dc); }},
        {"payment_receipt_80_en", false, rollSettings(),
         [&](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<PaymentReceiptPdf>(collection(), b, dc); }},
        {"payment_receipt_57_bn", true, rollSettings(AppThermalPaperSize::mm58),
         [&](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<PaymentReceiptPdf>(paidOut(), b, dc); }},
        {"purchase_order_priced_a4_en", false, pageSettings(),
         [&](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<PurchaseOrderPdf>(order(), true, b, dc); }},
        {"purchase_order_plain_a4_bn", true, pageSettings(),
         [&](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<PurchaseOrderPdf>(order(), false, b, dc); }},
        {"purchase_order_priced_a5_bn", true, pageSettings(AppNormalPaperSize::a5),
         [&](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<PurchaseOrderPdf>(order(), true, b, dc); }},
        {"cash_drawer_80_en", false, rollSettings(),
         [](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<CashDrawerSlipPdf>(basePeriod(false), b, dc); }},
        {"cash_drawer_57_bn", true, rollSettings(AppThermalPaperSize::mm58),
         [](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<CashDrawerSlipPdf>(basePeriod(false), b, dc); }},
        {"day_closing_80_en", false, rollSettings(),
         [](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<DayClosingReportPdf>(basePeriod(false), b, dc); }},
        {"day_closing_80_bn", true, rollSettings(),
         [](const accounts::Business& b, const DocumentContext& dc) { return std::make_shared<DayClosingReportPdf>(basePeriod(true), b, dc); }},
    };
    const QDir out(testing_support::testOutputDir(QStringLiteral("printing")));
    Fixture f;
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        // The sample's settings and new flags go in before the context is made, so nothing carries
        // over from the sample before.
        f.settings.local = sample.settings;
        f.settings.flags = settings::BusinessSettingFlags{};
        f.settings.flags.showTitle = true;
        f.settings.flags.showInvoiceNote = true;
        accounts::Business business = sampleBusiness(sample.bangla);
        business.note = QStringLiteral("Keep this receipt for your records.");
        // One flag picks both the language of the context and the sample business, so a picture
        // doesn't mix the two.
        const DocumentContext dc = f.context(sample.bangla ? uikit::Language::bengali : uikit::Language::english);
        const std::shared_ptr<InvoicePdfBuilder> builder = sample.make(business, dc);
        const LaidOutDocument laid = paginate(builder->build());
        // Guards the use of the first page below and fails if a sample grows beyond one page,
        // since just that page would be written.
        ASSERT_EQ(laid.pages.size(), 1u);
        const QImage raster = rasterizePage(laid.pages.front(), builder->isRollReceipt() ? 203 : 110);
        // The sample's name becomes the file name, so names must be unique or a later picture
        // replaces an earlier one. Saving reports failure by returning false, which ends the test.
        ASSERT_TRUE(raster.save(out.filePath(QString::fromLatin1(sample.name) + QStringLiteral(".png")), "PNG"));
    }
}

}  // namespace
