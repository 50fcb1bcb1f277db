/*
 * Prints one sale as a narrow roll strip, a list of blocks added in the order they appear on
 * paper. build() computes the sale's figures once, then appends the header, the facts, the item
 * lines, the sums, the payment details and the footer before rollDocument makes the document. An
 * item line is put together from cells whose widths come from one table per roll format, with any
 * discount, VAT and warranty rows beneath it. The summary rows print the shared figures and leave
 * out those that do not apply to the sale.
 */
#include "printing/documents/sale_receipt_pdf.h"

#include "printing/documents/sale_document_texts.h"
#include "printing/documents/voucher_page_blocks.h"
#include "sales/state/sale_totals.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"

#include <cmath>

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;

namespace {

// Makes the text views that the summary rows take, where the item lines use receiptText boxes.
// Size 8 at weight 400 is the normal text; a caller passes a width when label and value have to
// share the line in fixed parts.
uikit::PdfViewPtr view(const QString& text, double size = 8, int weight = 400, std::optional<double> width = std::nullopt,
                       std::optional<int> lines = std::nullopt) {
    return uikit::pdfView(uikit::pdfStyledText(text, documentTextStyle(size, weight), width,
                                               uikit::PdfTextAlign::start, lines));
}

}  // namespace

// The cells are listed here in printing order, so this is the place that decides which column
// comes first.
BoxPtr ReceiptLineRow::box() const { return receiptLineBlock({numberCell, nameCell, quantityCell, rateCell, totalCell}, detailRows); }

// Widths in points, chosen by roll format, with the number cell not counted. The 57 mm ESC/POS
// roll gets 30 + 30 + 35.5 + 29 = 124.5 and the 80 mm TSPL roll 77.5 + 35 + 40 + 40 = 192.5.
// Widening one cell means taking the room from another, since the roll does not grow.
ReceiptLineCellWidths receiptLineCellWidths(const PdfPageFormat& format) {
    const bool narrow = isRollFormat57(format);
    ReceiptLineCellWidths w;
    w.name = narrow ? 30 : (format == kRoll80TsplFormat ? 77.5 : 74);
    w.quantity = narrow ? 30 : 35;
    w.rate = narrow ? 35.5 : 40;
    // Chosen by exact format, not by narrow: the two named 57 mm formats differ by 6 pt here, and
    // any other format gets 40.
    w.total = format == kRoll57TsplFormat ? 35 : (format == kRoll57EscPosFormat ? 29 : 40);
    return w;
}

namespace {

// The text gets the same width as its cell and at most two lines, so a long name cannot push into
// the quantity beside it.
BoxPtr lineNameCell(const sales::SaleLine& line, const PdfPageFormat& format) {
    const double width = receiptLineCellWidths(format).name;
    return receiptFixedCell(width, receiptText(printedSaleLineName(line), 8, 400, width, 2), Alignment::centerLeft());
}

// The unit follows the number without a space, as in 5pcs, which saves room in a cell of 30 or 35
// pt held to one line.
BoxPtr lineQuantityCell(const sales::SaleLine& line, const QLocale& locale, const PdfPageFormat& format) {
    QString quantity = uikit::formatAmountPlain(line.quantity, locale);
    if (line.unit) quantity += line.unit->shortName;
    return receiptFixedCell(receiptLineCellWidths(format).quantity, receiptText(quantity, 8, 400, std::nullopt, 1),
                            Alignment::centerRight());
}

// With the free strip at the right, a rate on 57 mm has 35.5 - 2 = 33.5 pt for its text.
BoxPtr lineRateCell(const sales::SaleLine& line, const QLocale& locale, const PdfPageFormat& format, int d) {
    // 2 pt kept free at the rate's right: a wide rate and a wide total never touch on 57 mm.
    return receiptFixedCell(
        receiptLineCellWidths(format).rate,
        padding(0, 0, 2, 0,
                receiptText(uikit::formatTakaAmount(printedUnitPrice(line), locale, d), 8, 400, std::nullopt, 1)),
        Alignment::centerRight());
}

// Shows the over-price total unless the line's amount is larger: an amount of 100 against 120
// prints 120, and equal values also take the over price. The amount comes from saleLineAmount,
// whereas the total among the detail rows comes from saleLineTotal, so the two can differ on a
// line with details.
BoxPtr lineTotalCell(const sales::SaleLine& line, const QLocale& locale, const PdfPageFormat& format, int d) {
    const std::optional<double> overPrice = sales::saleLineOverPriceTotal(line, 2);
    const double amount = sales::saleLineAmount(line, d);
    const QString total = overPrice && !(amount > *overPrice) ? uikit::formatTakaAmount(*overPrice, locale, d)
                                                              : uikit::formatAmountUpTo6(locale, amount);
    return receiptFixedCell(receiptLineCellWidths(format).total, receiptText(total, 8, 400, std::nullopt, 1),
                            Alignment::centerRight());
}

// Returns the rows under an item line, or none for a line without discount, VAT or warranty. Two
// independent groups are added: the price details first, then the warranty details.
std::vector<BoxPtr> buildLineDetailRows(const sales::SaleLine& line, const DocumentContext& context, int d) {
    const QLocale locale = context.locale();
    auto t = [&context](const uikit::Tx& text) { return context.text(text); };
    std::vector<BoxPtr> rows;
    const double discount = line.discount.value_or(0.0);
    const double vat = sales::saleLineVatAmount(line, d);
    // Either value opens the group, and the discount row and the closing total then print
    // together. A line with VAT alone gets three rows, the first with a zero discount; a line with
    // a discount alone gets two, as the VAT row has its own test.
    if (discount > 0 || vat > 0) {
        rows.push_back(
            receiptLineDetailRow(t(tx::discount), QStringLiteral("-") + uikit::formatTakaAmount(discount, locale, d)));
        if (vat > 0)
            rows.push_back(receiptLineDetailRow(t(tx::vat) + QStringLiteral(" (") +
                                                    uikit::formatNumberForDisplay(line.vat.value_or(0.0)) +
                                                    QStringLiteral("%)"),
                                                QStringLiteral("+") + uikit::formatAmountUpTo6(locale, vat)));
        rows.push_back(receiptLineDetailRow(
            t(tx::totalAmount),
            uikit::formatAmountUpTo6(locale, uikit::roundHalfAwayFromZero(sales::saleLineTotal(line, d), d))));
    }
    // Batch, serials and warranty days stand or fall together with the warranties list, so serials
    // on a line without a warranty are not printed here. A missing batch number leaves an empty
    // value, and a line without a product shows 0 days.
    if (line.warranties && !line.warranties->empty()) {
        QStringList numbers;
        for (const sales::SaleProductSerial& serial :
             line.productSerials.value_or(std::vector<sales::SaleProductSerial>{}))
            numbers << serial.serialNo;
        rows.push_back(
            receiptLineDetailRow(t(tx::batchNumber) + QStringLiteral(": "), line.batchNo.value_or(QString())));
        rows.push_back(
            receiptLineDetailRow(t(tx::serialNumber) + QStringLiteral(": "), numbers.join(QStringLiteral(", "))));
        rows.push_back(receiptLineDetailRow(
            t(tx::warranty) + QStringLiteral(": "),
            uikit::formatAmountPlain(double(line.product ? line.product->warrantyDays : 0), locale, 0) +
                QStringLiteral(" ") + t(tx::days)));
    }
    return rows;
}

// One printed line of the receipt in the captions' language.
ReceiptLineRow buildReceiptLine(const DocumentContext& context, int d, const PdfPageFormat& format,
                                const sales::SaleLine& line, const QString& position) {
    const QLocale locale = context.locale();
    // Values are matched to the fields of ReceiptLineRow by position. The first five share one
    // type, so swapping two of them, or reordering the struct, would still compile and print
    // amounts in the wrong column.
    return ReceiptLineRow{receiptLineNumberCell(position),        lineNameCell(line, format),
                          lineQuantityCell(line, locale, format), lineRateCell(line, locale, format, d),
                          lineTotalCell(line, locale, format, d), buildLineDetailRows(line, context, d)};
}

}  // namespace

template <>
PdfDocument SaleReceiptPdf::build() const {
    const ReceiptBuild b(*this);
    const int d = b.st.decimalPlaces;
    const bool narrow = isRollFormat57(b.format);
    const SaleDocumentFigures f = saleDocumentFigures(record(), d);
    const std::vector<sales::SaleLine> allLines = record().lines.value_or(std::vector<sales::SaleLine>{});
    // Sorting yields a separate list for printing; allLines stays as stored and serves the
    // discount sum further down, where order does not matter.
    const std::vector<sales::SaleLine> lines = printedSaleLines(allLines, b.st.showItemsAlphabetically);

    std::vector<BoxPtr> blocks;
    blocks.push_back(receiptHeader(b.t(tx::salesInvoice), b.format.width));
    appendReceiptFacts(blocks, context(),
                       {b.t(tx::invoiceNo), record().invoiceNo,
                        uikit::formatEpochMillisAsDate(b.locale, record().invoiceDate, b.st.dateType), b.t(tx::customer),
                        record().customer},
                       0.5);
    blocks.push_back(receiptItemsHeader());
    blocks.push_back(receiptDashedRule());
    int position = 1;
    for (const sales::SaleLine& line : lines)
        blocks.push_back(
            buildReceiptLine(context(), d, b.format, line, uikit::formatAmountPlain(position++, b.locale, 0)).box());
    blocks.push_back(gap(2));

    using uikit::PdfLineAlignment;
    // Starts from the larger of the two items totals, so an over-priced sale shows its over-price
    // sum here.
    blocks.push_back(ReceiptSummaryRow{view(b.t(tx::subTotal)), view(b.money(f.salesAmount))}.box());
    const double discount = record().discountAmount.value_or(0.0);
    if (discount > 0) {
        const QString label =
            voucherDiscountLabel(b.t(tx::discount), b.st.showDiscount, record().discountPercentage.value_or(0.0), b.locale);
        blocks.push_back(
            ReceiptSummaryRow{view(label), view(QStringLiteral("-") + b.money(discount)), PdfLineAlignment::end}.box());
    }
    // Adds the discounts given on single lines to the one on the whole bill: 30 on lines and 20 on
    // the bill print as 50. A bill discount alone has its own row above and does not bring up this
    // one. The sum carries no minus sign, as it is for information and not a further deduction.
    const double lineDiscounts = saleLinesDiscountTotal(allLines);
    if (lineDiscounts > 0) {
        const double size = narrow ? 6 : 7;
        blocks.push_back(ReceiptSummaryRow{view(b.t(tx::total) + QStringLiteral(" ") + b.t(tx::discount) +
                                                    QStringLiteral(" ") + b.t(tx::amount) + QStringLiteral(" "),
                                                size, 400, 80, 2),
                                           view(b.money(lineDiscounts + discount), size, 400, 40, 2),
                                           PdfLineAlignment::center}
                             .box());
    }
    for (const sales::SaleAdditionalCharge& charge :
         record().additionalCharges.value_or(std::vector<sales::SaleAdditionalCharge>{})) {
        // The shop's own expenses are kept off the customer's receipt.
        if (charge.isMyExpense) continue;
        QString label = printedChargeName(charge);
        if (isPercentageCharge(charge))
            label += QStringLiteral(" (") + uikit::formatNumberForDisplay(charge.amount) + QStringLiteral("%)   ");
        auto direct = [](const QString& text) {
            return uikit::pdfView(uikit::pdfTextAsImage(std::nullopt, std::nullopt, {}, documentTextStyle(8), text,
                                                        uikit::PdfTextAlign::start));
        };
        // Percentages apply to itemsTotal, as on the page invoice, so 10% on 500 prints +50
        // whatever the over-price total is.
        blocks.push_back(ReceiptSummaryRow{
            direct(label), direct(QStringLiteral("+") + b.money(printedChargeAmount(charge, f.itemsTotal))),
            PdfLineAlignment::end}
                             .box());
    }
    // Printed for every sale, also without a discount or charges, unlike the same row on the page
    // invoice.
    blocks.push_back(ReceiptSummaryRow{view(b.t(tx::totalBillAmount) + QStringLiteral(":"), 7, 700),
                                       view(b.money(f.grandTotal), 7, 700)}
                         .box());
    // The caption carries the sign and the amount is printed without it: a balance of -250 reads
    // as an advance of 250. A zero balance prints nothing. Label and value take 0.65 and 0.3 of
    // b.w, which leaves 0.05 unused between or beside them.
    if (f.previousBalance != 0) {
        blocks.push_back(ReceiptSummaryRow{
            view(b.t(f.previousBalance > 0 ? tx::previousDue : tx::previousAdvance), 8, 400, 0.65 * b.w),
            view(b.money(std::abs(f.previousBalance)), 8, 400, 0.3 * b.w)}
                             .box());
        blocks.push_back(gap(2));
    }
    blocks.push_back(gap(2));
    blocks.push_back(ReceiptSummaryRow{view(b.t(tx::paid), 7, 700), view(b.money(f.paid), 7, 700)}.box());
    // Needs a received sum that is set, not zero and different from the paid amount; 500 received
    // for 460 paid prints 500 and a change of 40.
    if (record().receiveAmount && *record().receiveAmount != 0 && *record().receiveAmount != f.paid) {
        blocks.push_back(gap(1));
        blocks.push_back(
            ReceiptSummaryRow{view(b.t(tx::receivedAmount), 7, 700), view(b.money(*record().receiveAmount), 7, 700)}
                .box());
        blocks.push_back(gap(1));
        blocks.push_back(ReceiptSummaryRow{view(b.t(tx::changeAmount), 7, 700),
                                           view(b.money(*record().receiveAmount - f.paid), 7, 700)}
                             .box());
    }
    // What remains after this sale: 200 owed before, a bill of 1,000 and 900 paid leave 300 due.
    // When the sum comes to zero, the receipt goes on to the dashed rule.
    if (f.currentBalance != 0) {
        blocks.push_back(gap(2));
        blocks.push_back(
            ReceiptSummaryRow{view(b.t(f.currentBalance > 0 ? tx::currentDue : tx::currentAdvance), 8, 400, 0.65 * b.w),
                              view(b.money(std::abs(f.currentBalance)), 8, 400, 0.3 * b.w)}
                .box());
    }
    blocks.push_back(receiptDashedRule());
    // The setting alone decides on this row; a sale without a payment mode still prints the
    // caption, with an empty value.
    if (b.st.showPaymentMode)
        blocks.push_back(
            ReceiptSummaryRow{view(b.t(tx::paymentMethod), 8, 400, 0.45 * b.w),
                              view(record().paymentMode ? record().paymentMode->name : QString(), 8, 400, 0.5 * b.w)}
                .box());
    // No setting governs the seller row, and a missing name leaves the value empty.
    blocks.push_back(ReceiptSummaryRow{view(tx::soldByReceipt, 8, 400, 0.45 * b.w),
                                       view(record().soldByName.value_or(QString()), 8, 400, 0.5 * b.w)}
                         .box());
    const QString note = record().note.value_or(QString());
    if (b.st.showSalesNote && !note.isEmpty()) {
        blocks.push_back(gap(2));
        blocks.push_back(receiptNoteText(tx::salesNotePrefix + note));
    }
    // Has to be the last block added, because the strip prints in list order.
    blocks.push_back(receiptFooter());
    // The invoice number in the title tells one receipt document from another.
    return rollDocument(QStringLiteral("Sale - ") + record().invoiceNo, std::move(blocks));
}

}  // namespace printing
