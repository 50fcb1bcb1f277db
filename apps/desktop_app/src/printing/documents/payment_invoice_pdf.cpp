/*
 * Lays out one party payment as a page document: shop header, title and facts, party, a table of
 * one row, the payment's note, then a summary with the amount in words, the balance lines and the
 * signatures. build() gathers the builder's settings and the payment into one PaymentInvoiceBuild,
 * which the block functions read without changing, and stacks their boxes in printing order. The
 * balance lines and the title come from two functions outside the anonymous namespace that depend
 * on the payment alone, so other documents can use them too.
 */
#include "printing/documents/payment_invoice_pdf.h"

#include <QImage>

#include <cmath>

#include "printing/documents/payment_document_texts.h"
#include "printing/documents/sale_document_texts.h"
#include "printing/documents/voucher_page_blocks.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;
namespace pay = payment_document_texts;

// A positive balance is a due and a negative one an advance; the sign picks the caption and the
// value is printed without it. Received, with P 500, A 300 and D 50: previous due 500, paid 300,
// discount 50, current due 150. With A 600 instead, 500 - 650 gives a current advance of 150. Paid
// out, with P -200 and A 150: previous advance 200, paid 150, current advance 50. The order of the
// lines is the order in which they are printed.
std::vector<PaymentBalanceLine> paymentBalanceLines(const parties::PartyPayment& payment) {
    using Kind = PaymentBalanceLine::Kind;
    const double p = payment.previousBalance;
    const double a = payment.amount;
    const double d = payment.discount.value_or(0.0);
    const bool received = payment.paymentType == parties::PaymentType::received;
    const double c = received ? p - (a + d) : p + a + d;
    std::vector<PaymentBalanceLine> out;
    if (p != 0) out.push_back({Kind::previous, p > 0 ? tx::previousDue : tx::previousAdvance, std::abs(p)});
    out.push_back({Kind::paid, tx::paid, a});
    if (d != 0) out.push_back({Kind::discount, tx::discount, d});
    // Tests the previous balance, not the current one: with P 0 and A 300 the paid line stands
    // alone, although the current balance works out at -300 or 300.
    if (p != 0) {
        // The neutral caption needs a result of exactly 0, as when 450 and a discount of 50 settle
        // a due of 500.
        const uikit::Tx caption = c > 0 ? tx::currentDue : (c == 0 ? pay::currentBalance : tx::currentAdvance);
        out.push_back({Kind::current, caption, std::abs(c)});
    }
    return out;
}

uikit::Tx paymentInvoiceTitle(const parties::PartyPayment& payment) {
    // This test comes first, so an installment affects the title only for payments of another
    // type.
    if (payment.paymentType == parties::PaymentType::party) return pay::paymentInvoice;
    return payment.saleInstallment ? pay::installmentsPaymentReceipt : pay::paymentReceiveInvoice;
}

namespace {

struct PaymentInvoiceBuild : VoucherPageBuild {
    // A reference, not a copy: the payment must outlive this object. build() binds it to the
    // record the document itself holds and uses the object only during the call.
    const parties::PartyPayment& payment;

    bool received() const { return payment.paymentType == parties::PaymentType::received; }
};

BoxPtr paymentInvoiceHeader(const PaymentInvoiceBuild& b) {
    return voucherShopHeader(b.builder, b.st, b.builder.loadShopLogoBytes());
}

BoxPtr paymentInvoiceInfo(const PaymentInvoiceBuild& b) {
    const double s = b.s;
    auto bold = [s](const QString& text) { return documentText(text, 10 * s, 700); };
    // Captions, colons and values are three separate columns, and a fact is read across them by
    // position. Each must keep the same number of entries in the same order and text size, or the
    // rows no longer line up.
    auto columnOf = [s](std::vector<BoxPtr> cells, CrossAxisAlignment cross) {
        return column(std::move(cells), ColumnOptions{cross, 2 * s});
    };
    const QString colon = QStringLiteral(":");
    BoxPtr captions = columnOf({bold(b.t(tx::invoiceNo)), bold(b.t(tx::invoiceDate)),
                                bold(b.t(b.received() ? pay::receivedBy : pay::paidBy))},
                               CrossAxisAlignment::start);
    BoxPtr colons = columnOf({bold(colon), bold(colon), bold(colon)}, CrossAxisAlignment::end);
    BoxPtr values = columnOf({bold(b.payment.invoiceNo),
                              bold(uikit::formatEpochMillisAsDate(b.locale, b.payment.invoiceDate, b.st.dateType)),
                              bold(b.payment.createdByName.value_or(QString()))},
                             CrossAxisAlignment::end);
    return row({{captions}, {colons}, {values}}, RowOptions{MainAxisAlignment::end, CrossAxisAlignment::start, 2, true});
}

BoxPtr paymentPartyBlock(const PaymentInvoiceBuild& b) {
    const double s = b.s;
    // A payment without a party prints from a default-constructed one, so the name and mobile
    // captions stay in place. The address is different: its caption and gap are left out when the
    // text is empty.
    const parties::Party party = b.payment.party.value_or(parties::Party{});
    std::vector<BoxPtr> lines;
    lines.push_back(gap(4 * s));
    lines.push_back(documentText(b.t(b.received() ? pay::receivedFrom : pay::paidTo), 16 * s));
    lines.push_back(gap(8 * s));
    lines.push_back(documentText(b.t(tx::customer) + QStringLiteral(":  ") + party.partyName, 12 * s));
    lines.push_back(gap(4 * s));
    lines.push_back(documentText(b.t(pay::mobile) + QStringLiteral(":     ") + party.mobileNumber, 10 * s));
    if (!party.address.isEmpty()) {
        lines.push_back(gap(4 * s));
        lines.push_back(documentText(b.t(tx::address) + QStringLiteral(":   ") + party.address, 10 * s));
    }
    lines.push_back(gap(8 * s));
    return column(std::move(lines));
}

BoxPtr paymentInvoiceTable(const PaymentInvoiceBuild& b) {
    const double s = b.s;
    // The column widths below add up to 45 + 252 + 250 = 547. On A5 they are multiplied by 380 /
    // 547, about 0.695, which brings the sum to 380. This ratio is separate from s, which sizes
    // the text and the header height.
    const double e = b.a5 ? 380.0 / 547.0 : 1.0;
    auto header = [s](const QString& caption) {
        TextOptions options;
        options.align = uikit::PdfTextAlign::center;
        return sized(std::nullopt, 30 * s,
                     paddingAll(5, align(Alignment::center(),
                                         styledText(caption, documentTextStyle(10 * s, 700), options))));
    };
    auto cell = [s](const QString& text, uikit::PdfTextAlign alignTo, Alignment placed) {
        TextOptions options;
        options.align = alignTo;
        return paddingAll(5, align(placed, styledText(text, documentTextStyle(10 * s), options)));
    };
    TableSpec spec;
    spec.columns = {{45 * e}, {252 * e}, {250 * e}};
    spec.header = std::vector<BoxPtr>{header(QStringLiteral("SN")), header(b.t(pay::type)), header(b.t(tx::amount))};
    // A payment has a single row, so its serial number is the constant 1. The row carries the
    // amount without the discount, which appears among the balance lines of the summary.
    spec.rows.push_back({cell(uikit::formatAmountPlain(1, b.locale), uikit::PdfTextAlign::start, Alignment::centerLeft()),
                         cell(b.t(tx::paid), uikit::PdfTextAlign::start, Alignment::centerLeft()),
                         cell(b.money(b.payment.amount), uikit::PdfTextAlign::right, Alignment::centerRight())});
    spec.border = TableBorder{1, Qt::black};
    spec.headerFill = uikit::colors::documentTableHeader;
    spec.repeatHeader = false;
    return table(std::move(spec));
}

BoxPtr paymentInvoiceSummary(const PaymentInvoiceBuild& b) {
    const double s = b.s;
    const parties::PartyPayment& payment = b.payment;
    std::vector<BoxPtr> left;
    // The words name whole units, so the amount is rounded first: 1250.50 is spelled as 1251 and
    // 1250.49 as 1250. The figures in the table and the balance lines are formatted from the
    // unrounded amount.
    const long long whole = llround(uikit::roundHalfAwayFromZero(payment.amount, 0));
    const bool bangla = b.locale.language() == QLocale::Bengali;
    // Upper case changes the English words only; the Bangla script has no letter case.
    const QString words = ((bangla ? uikit::amountInWordsBangla(whole) : uikit::amountInWordsEnglish(whole)) +
                           QStringLiteral(" ") + b.t(pay::takaOnly))
                              .toUpper();
    left.push_back(
        row({{documentText((b.t(tx::amountInWords) + QStringLiteral(" :  ")).toUpper(), 10 * s, 400, 110 * s)},
             {documentText(words, 10 * s, 400, (b.a5 ? 150 : 200) * s)}},
            RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start}));
    left.push_back(gap(40 * s));
    left.push_back(documentText(
        b.t(pay::payMode) + QStringLiteral(": ") + (payment.payMode ? payment.payMode->name : QString()), 10 * s));
    // The sale's invoice number and the installment's serial number are added only when the
    // payment collects an installment. A missing invoice number leaves its caption with nothing
    // after it.
    if (payment.saleInstallment) {
        left.push_back(documentText(b.t(tx::salesInvoice) + QStringLiteral(": ") +
                                        payment.saleInstallment->invoiceNo.value_or(QString()),
                                    10 * s));
        left.push_back(documentText(b.t(pay::installmentNo) + QStringLiteral(": ") +
                                        uikit::formatAmountPlain(double(payment.saleInstallment->serialNo), b.locale, 0),
                                    10 * s));
    }
    std::vector<BoxPtr> right;
    for (const PaymentBalanceLine& line : paymentBalanceLines(payment)) {
        QString caption = b.t(line.caption);
        if (line.kind == PaymentBalanceLine::Kind::current) caption += QStringLiteral(" ");
        right.push_back(labelValueRow(caption, b.money(line.value), s));
    }
    std::vector<BoxPtr> out;
    out.push_back(row({expanded(column(std::move(left))), expanded(padding(30 * s, 0, 0, 0, column(std::move(right))))},
                      RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start}));
    out.push_back(gap(10 * s));
    // This is the business's standing note, which the showInvoiceNote setting can hide. The
    // payment's own note is printed by build(), without looking at that setting.
    const QString note = b.builder.business().note.value_or(QString());
    if (b.st.showInvoiceNote && !note.isEmpty()) out.push_back(documentText(QStringLiteral("* ") + note, 8 * s));
    out.push_back(voucherSignatureRow(s, b.t(tx::customerSignature), b.t(tx::authorizedSignature)));
    return column(std::move(out), ColumnOptions{CrossAxisAlignment::stretch});
}

}  // namespace

template <>
PdfDocument PaymentInvoicePdf::build() const {
    // The base part is initialised first, from this builder, and the payment reference second; the
    // order follows the struct's declaration.
    PaymentInvoiceBuild b{VoucherPageBuild(*this), record()};
    const double s = b.s;

    std::vector<BoxPtr> body;
    body.push_back(paymentInvoiceHeader(b));
    std::vector<BoxPtr> right;
    // Hiding the title drops only its text. The gap after it stays, so the facts keep their
    // distance from the header.
    if (b.st.showTitle) right.push_back(documentText(b.t(paymentInvoiceTitle(record())), 20 * s));
    right.push_back(gap(10 * s));
    right.push_back(paymentInvoiceInfo(b));
    body.push_back(column(std::move(right), ColumnOptions{CrossAxisAlignment::end}));
    body.push_back(gap(5 * s));
    body.push_back(paymentPartyBlock(b));
    body.push_back(gap(2 * s));
    body.push_back(paymentInvoiceTable(b));
    body.push_back(gap(10 * s));
    // The payment's own note, left out with its prefix when absent or empty. Its width is fixed by
    // the paper, 200 on A5 and 500 otherwise, while the text size follows the scale.
    const QString note = record().note.value_or(QString());
    if (!note.isEmpty())
        body.push_back(align(Alignment::topCenter(), documentText(payment_document_texts::notePrefix + note, 10 * s,
                                                                  400, b.a5 ? 200 : 500, std::nullopt,
                                                                  uikit::PdfTextAlign::center)));
    body.push_back(gap(20 * s));
    body.push_back(paymentInvoiceSummary(b));
    // The payment's page always carries the logo behind it, whatever the watermark setting.
    return pageDocument(QStringLiteral("Payment Receipt"), std::move(body), true);
}

}  // namespace printing
