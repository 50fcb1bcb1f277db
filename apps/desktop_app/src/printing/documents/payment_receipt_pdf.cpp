/*
 * Builds the roll receipt of one payment as a flat list of blocks from top to bottom: header,
 * facts, balance lines, the installment if there is one, the payment mode, the person who handled
 * it and the footer. The balance lines come from paymentBalanceLines, which the page document also
 * uses, so both papers show the same figures. rollDocument turns the finished list into one page.
 */
#include "printing/documents/payment_receipt_pdf.h"

#include "printing/documents/payment_document_texts.h"
#include "printing/documents/payment_invoice_pdf.h"
#include "printing/documents/sale_document_texts.h"
#include "printing/documents/voucher_page_blocks.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;
namespace pay = payment_document_texts;

template <>
PdfDocument PaymentReceiptPdf::build() const {
    const ReceiptBuild b(*this);
    const bool received = record().paymentType == parties::PaymentType::received;
    auto view = [](const QString& text, double size, int weight, std::optional<double> width = std::nullopt) {
        return receiptTextView(text, size, weight, width);
    };

    std::vector<BoxPtr> blocks;
    // An installment collection has no title of its own on the roll.
    blocks.push_back(receiptHeader(b.t(received ? pay::paymentReceiveInvoice : pay::paymentInvoice), b.format.width));
    appendReceiptFacts(blocks, context(),
                       {b.t(tx::invoiceNo), record().invoiceNo,
                        uikit::formatEpochMillisAsDate(b.locale, record().invoiceDate, b.st.dateType), b.t(pay::partyName),
                        record().party});
    // With a previous balance the blocks run previous, gap, paid, discount if there is one, gap,
    // current. Without one, both balance rows and both gaps drop out together. Balance rows are
    // regular at size 8 with widths of 0.65 and 0.3 of b.w, leaving 0.05 unclaimed; paid and
    // discount are bold at size 7 with no width given.
    for (const PaymentBalanceLine& line : paymentBalanceLines(record())) {
        using Kind = PaymentBalanceLine::Kind;
        if (line.kind == Kind::current) blocks.push_back(gap(2));
        if (line.kind == Kind::previous || line.kind == Kind::current)
            blocks.push_back(ReceiptSummaryRow{view(b.t(line.caption), 8, 400, 0.65 * b.w),
                                               view(b.money(line.value), 8, 400, 0.3 * b.w)}
                                 .box());
        else
            blocks.push_back(
                ReceiptSummaryRow{view(b.t(line.caption), 7, 700), view(b.money(line.value), 7, 700)}.box());
        if (line.kind == Kind::previous) blocks.push_back(gap(2));
    }
    // The installment brings its own dashed rule, so a payment without one does not print two
    // rules in a row.
    if (record().saleInstallment) {
        blocks.push_back(receiptDashedRule());
        blocks.push_back(ReceiptSummaryRow{view(b.t(tx::salesInvoice) + QStringLiteral(" :"), 7, 400),
                                           view(record().saleInstallment->invoiceNo.value_or(QString()), 7, 400)}
                             .box());
        blocks.push_back(ReceiptSummaryRow{
            view(b.t(pay::installmentNo) + QStringLiteral(" :"), 7, 400),
            view(uikit::formatAmountPlain(double(record().saleInstallment->serialNo), b.locale, 0), 7, 400)}
                             .box());
    }
    blocks.push_back(receiptDashedRule());
    // The setting alone decides whether the row appears. A payment with no mode still prints the
    // caption, with an empty value.
    if (b.st.showPaymentMode)
        blocks.push_back(
            ReceiptSummaryRow{view(b.t(tx::paymentMethod), 8, 400, 0.45 * b.w),
                              view(record().payMode ? record().payMode->name : QString(), 8, 400, 0.5 * b.w)}
                .box());
    blocks.push_back(ReceiptSummaryRow{view(b.t(received ? pay::receivedBy : pay::paidBy), 8, 400, 0.45 * b.w),
                                       view(record().createdByName.value_or(QString()), 8, 400, 0.5 * b.w)}
                         .box());
    blocks.push_back(receiptFooter());
    // The document title carries the invoice number, so it differs from payment to payment, unlike
    // the constant title of the page document.
    return rollDocument(QStringLiteral("Payment - ") + record().invoiceNo, std::move(blocks));
}

}  // namespace printing
