#include "printing/documents/payment_receipt_pdf.h"

#include "printing/documents/payment_document_texts.h"
#include "printing/documents/payment_invoice_pdf.h"
#include "printing/documents/sale_document_texts.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;
namespace pay = payment_document_texts;

PdfDocument PaymentReceiptPdf::build() const {
    const ThermalInvoicePrintSettings st = settings();
    const QLocale locale = context().locale();
    const PdfPageFormat& format = st.pageFormat;
    const double w = format.contentWidth();
    const bool received = payment().paymentType == parties::PaymentType::received;
    auto t = [this](const uikit::Tx& text) { return context().text(text); };
    auto money = [&locale](double amount) { return uikit::formatTakaAmount(amount, locale); };
    auto view = [](const QString& text, double size, int weight, std::optional<double> width = std::nullopt) {
        return receiptTextView(text, size, weight, width);
    };
    const QString colon = QStringLiteral(": ");

    std::vector<BoxPtr> blocks;
    // An installment collection has no title of its own on the roll.
    blocks.push_back(receiptHeader(t(received ? pay::paymentReceiveInvoice : pay::paymentInvoice), format.width));
    blocks.push_back(gap(4));
    std::vector<BoxPtr> captions{receiptText(t(tx::invoiceNo) + colon), receiptText(t(tx::date) + colon), gap(2),
                                 receiptText(t(pay::partyName) + colon)};
    std::vector<BoxPtr> values{receiptText(payment().invoiceNo),
                               receiptText(uikit::formatEpochMillisAsDate(locale, payment().invoiceDate, st.dateType)),
                               gap(2),
                               receiptText(payment().party ? payment().party->partyName : t(tx::generalCustomer))};
    if (payment().party && payment().party->mobileNumber != QStringLiteral("N/A")) {
        captions.push_back(receiptText(t(tx::phoneNumber) + colon));
        values.push_back(receiptText(payment().party->mobileNumber));
    }
    blocks.push_back(row({{column(std::move(captions))}, {gap(2)}, expanded(column(std::move(values)))},
                         RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center}));
    blocks.push_back(gap(4));
    blocks.push_back(receiptDashedRule());
    for (const PaymentBalanceLine& line : paymentBalanceLines(payment())) {
        using Kind = PaymentBalanceLine::Kind;
        if (line.kind == Kind::current) blocks.push_back(gap(2));
        if (line.kind == Kind::previous || line.kind == Kind::current)
            blocks.push_back(receiptSummaryRow(view(t(line.caption), 8, 400, 0.65 * w),
                                               view(money(line.value), 8, 400, 0.3 * w)));
        else
            blocks.push_back(receiptSummaryRow(view(t(line.caption), 7, 700), view(money(line.value), 7, 700)));
        if (line.kind == Kind::previous) blocks.push_back(gap(2));
    }
    if (payment().saleInstallment) {
        blocks.push_back(receiptDashedRule());
        blocks.push_back(receiptSummaryRow(view(t(tx::salesInvoice) + QStringLiteral(" :"), 7, 400),
                                           view(payment().saleInstallment->invoiceNo.value_or(QString()), 7, 400)));
        blocks.push_back(receiptSummaryRow(
            view(t(pay::installmentNo) + QStringLiteral(" :"), 7, 400),
            view(uikit::formatAmountPlain(double(payment().saleInstallment->serialNo), locale, 0), 7, 400)));
    }
    blocks.push_back(receiptDashedRule());
    if (st.showPaymentMode)
        blocks.push_back(receiptSummaryRow(view(t(tx::paymentMethod), 8, 400, 0.45 * w),
                                           view(payment().payMode ? payment().payMode->name : QString(), 8, 400, 0.5 * w)));
    blocks.push_back(receiptSummaryRow(view(t(received ? pay::receivedBy : pay::paidBy), 8, 400, 0.45 * w),
                                       view(payment().createdByName.value_or(QString()), 8, 400, 0.5 * w)));
    blocks.push_back(receiptFooter());
    return rollDocument(QStringLiteral("Payment - ") + payment().invoiceNo, std::move(blocks));
}

}  // namespace printing
