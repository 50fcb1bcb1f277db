/*
 * Lays out the roll receipt of a sale return as one list of blocks, added from top to bottom and
 * handed to rollDocument at the end. The amounts come from saleReturnDocumentFigures and the
 * charge functions of the invoice, so both documents print the same figures. Each returned line
 * goes through buildReturnReceiptLine, which sizes four cells for the roll and adds detail rows
 * where there is a discount or VAT. The line's box() then joins them into one block.
 */
#include "printing/documents/sale_return_receipt_pdf.h"

#include <algorithm>
#include <cmath>

#include "printing/documents/sale_document_texts.h"
#include "printing/documents/sale_return_document_texts.h"
#include "printing/documents/sale_return_invoice_pdf.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;
namespace rtx = sale_return_document_texts;

BoxPtr ReturnReceiptLineRow::box() const {
    return receiptLineBlock({itemCell, quantityCell, rateCell, amountCell}, detailRows);
}

// The three number columns are fixed and the item takes the rest up to its limit. On a 57 mm roll
// they use 30 + 35 + 35 = 100, so a content width of 140 leaves the item 40 instead of 50. On the
// wider roll they use 115, and the item reaches its 78 from a content width of 193.
ReturnReceiptCellWidths returnReceiptCellWidths(const PdfPageFormat& format) {
    const bool narrow = isRollFormat57(format);
    ReturnReceiptCellWidths w;
    w.quantity = narrow ? 30 : 35;
    w.rate = narrow ? 35 : 40;
    w.amount = narrow ? 35 : 40;
    // 50 pt of item on 57 mm would push the amount past the printable width.
    w.item = std::min(narrow ? 50.0 : 78.0, format.contentWidth() - w.quantity - w.rate - w.amount);
    return w;
}

// The rows lead from the gross amount in the line's amount cell to its net total. A line with VAT
// but no discount still gets the discount row, showing a zero amount, so it has three rows; a line
// with only a discount has two.
std::vector<BoxPtr> returnReceiptDetailRows(const returns::SaleReturnLineBase& line, const DocumentContext& context) {
    const QLocale locale = context.locale();
    const double discount = line.discountAmount.value_or(0.0);
    // Computed from the line by the same function as the invoice's VAT column, so the two
    // documents agree.
    const double vat = returns::returnLineVatAmount(line);
    std::vector<BoxPtr> out;
    // Without a discount or VAT the total would only repeat the amount cell, so the list stays
    // empty.
    if (!(discount > 0) && !(vat > 0)) return out;
    out.push_back(receiptLineDetailRow(context.text(tx::discount),
                                       QStringLiteral("-") + uikit::formatTakaAmount(discount, locale), 6));
    if (vat > 0)
        out.push_back(receiptLineDetailRow(context.text(tx::vat) + QStringLiteral(" (") +
                                               uikit::formatNumberForDisplay(line.vat.value_or(0.0)) +
                                               QStringLiteral("%)"),
                                           QStringLiteral("+") + uikit::formatTakaAmount(vat, locale), 6));
    out.push_back(receiptLineDetailRow(context.text(tx::totalAmount),
                                       uikit::formatTakaAmount(returns::returnLineTotal(line), locale), 6));
    return out;
}

ReturnReceiptLineRow buildReturnReceiptLine(const PdfPageFormat& format, const DocumentContext& context,
                                            const returns::SaleReturnLineBase& line, int position) {
    const QLocale locale = context.locale();
    const ReturnReceiptCellWidths w = returnReceiptCellWidths(format);
    // The width serves both the cell and the text inside it, so text wraps or is cut at the cell's
    // edge rather than running into its neighbour.
    auto cell = [](double width, const QString& text, double size, int lines, uikit::PdfTextAlign align,
                   Alignment placed) {
        return receiptFixedCell(width, receiptText(text, size, 400, width, lines, align), placed);
    };
    ReturnReceiptLineRow out;
    // The number and the name share one cell, as the roll has no column for the number. The name
    // may run to 5 lines; the other cells get one.
    out.itemCell = cell(w.item,
                        uikit::formatAmountPlain(position, locale, 0) + QStringLiteral(". ") +
                            (line.product ? line.product->name : QString()),
                        7, 5, uikit::PdfTextAlign::start, Alignment::centerLeft());
    // The unit follows the number without a blank, unlike on the invoice, which saves room in a
    // cell of 30 or 35 pt.
    out.quantityCell = cell(w.quantity,
                            uikit::formatAmountPlain(line.quantity, locale) + (line.unit ? line.unit->shortName : QString()),
                            6, 1, uikit::PdfTextAlign::center, Alignment::center());
    out.rateCell = cell(w.rate, uikit::formatTakaAmount(line.price, locale), 6, 1, uikit::PdfTextAlign::center,
                        Alignment::center());
    // Quantity times price, before discount and VAT: 2 at 50 shows 100 here, and any deduction
    // appears in the detail rows. The invoice's last column prints the line's net total instead.
    out.amountCell = cell(w.amount, uikit::formatTakaAmount(line.quantity * line.price, locale), 6, 1,
                          uikit::PdfTextAlign::right, Alignment::centerRight());
    out.detailRows = returnReceiptDetailRows(line, context);
    return out;
}

template <>
PdfDocument SaleReturnReceiptPdf::build() const {
    const ReceiptBuild b(*this);
    const SaleReturnDocumentFigures f = saleReturnDocumentFigures(record());
    // Without a width the text is not bound to one. The balance rows below pass widths because
    // their captions are longer and set larger.
    auto view = [](const QString& text, double size, std::optional<double> width = std::nullopt) {
        return receiptTextView(text, size, 400, width);
    };
    const QString colon = QStringLiteral(": ");

    std::vector<BoxPtr> blocks;
    // The title is English in both languages.
    blocks.push_back(receiptHeader(QString::fromUtf8(rtx::salesReturnInvoice.en), b.format.width));
    blocks.push_back(gap(4));
    // The facts at the roll's left edge, each wrapping within the content width.
    std::vector<BoxPtr> facts;
    // Caption and value form a single text, so a long return number wraps under its caption
    // instead of being pushed off the roll.
    facts.push_back(receiptText(b.t(rtx::returnNo) + colon + record().returnNo, 8, 400, b.w));
    // Converted once, so the date and the time of day come from the same moment. The date follows
    // the date type setting, the time the locale's short format.
    const QDateTime when = uikit::epochMillisToDateTime(record().returnDate);
    facts.push_back(receiptText(b.t(tx::date) + colon + uikit::formatDateByType(b.locale, when, b.st.dateType) +
                                    QStringLiteral(" ") + b.locale.toString(when.time(), QLocale::ShortFormat),
                                8, 400, b.w));
    facts.push_back(gap(2));
    const std::optional<parties::Party>& customer = record().customer;
    facts.push_back(
        receiptText(b.t(tx::customer) + colon + (customer ? customer->partyName : b.t(tx::generalCustomer)), 8, 400, b.w));
    // "N/A" is the stored mark for a missing number, and the row is dropped for exactly that text.
    // The customer is tested first because the optional may be empty.
    if (customer && customer->mobileNumber != QStringLiteral("N/A"))
        facts.push_back(receiptText(b.t(tx::phoneNumber) + colon + customer->mobileNumber, 8, 400, b.w));
    blocks.push_back(row({expanded(column(std::move(facts), ColumnOptions{CrossAxisAlignment::start}))},
                         RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start}));
    blocks.push_back(padding(0, 8, 0, 0.5, pdfDashedLine()));
    blocks.push_back(receiptItemsHeader());
    blocks.push_back(receiptDashedRule());
    // Numbering starts at 1 and follows the stored order, so a line's number can differ from the
    // one on an invoice sorted by name.
    int position = 1;
    // Stored order: the receipt does not sort.
    for (const returns::ReturnLine& line : record().lines.value_or(std::vector<returns::ReturnLine>{}))
        blocks.push_back(buildReturnReceiptLine(b.format, context(), returns::baseOf(line), position++).box());
    blocks.push_back(gap(2));

    blocks.push_back(ReceiptSummaryRow{view(b.t(rtx::priceAmount), 7), view(b.money(f.itemsTotal), 7)}.box());
    for (const returns::SaleReturnAdditionalCharge& charge :
         record().additionalCharges.value_or(std::vector<returns::SaleReturnAdditionalCharge>{}))
        blocks.push_back(
            ReceiptSummaryRow{view(printedReturnChargeCaption(charge), 7),
                              view(QStringLiteral("+") + b.money(printedReturnChargeAmount(charge, f.itemsTotal)), 7)}
                .box());
    // Printed even without charges, whereas the invoice shows this row only when there are some.
    blocks.push_back(ReceiptSummaryRow{view(b.t(tx::totalBillAmount) + QStringLiteral(":"), 7),
                                       view(b.money(record().totalAmount), 7)}
                         .box());
    // The sign chooses the caption and the amount is printed without it: -50 reads as an advance
    // of 50. The widths take 0.65 and 0.3 of the content width, so on 200 pt they are 130 and 60,
    // with 10 left between them.
    if (f.previousBalance != 0)
        blocks.push_back(
            ReceiptSummaryRow{view(b.t(f.previousBalance > 0 ? tx::previousDue : tx::previousAdvance), 8, 0.65 * b.w),
                              view(b.money(std::abs(f.previousBalance)), 8, 0.3 * b.w)}
                .box());
    blocks.push_back(ReceiptSummaryRow{view(b.t(tx::paid), 7), view(b.money(f.paid), 7)}.box());
    // The same rule as for the previous balance. A return that settles the account exactly prints
    // no row here.
    if (f.currentBalance != 0)
        blocks.push_back(
            ReceiptSummaryRow{view(b.t(f.currentBalance > 0 ? tx::currentDue : tx::currentAdvance), 8, 0.65 * b.w),
                              view(b.money(std::abs(f.currentBalance)), 8, 0.3 * b.w)}
                .box());
    blocks.push_back(padding(0, 4, 0, 4, pdfDashedLine()));
    // Depends on the setting alone, so the row appears even when nothing was paid, and its value
    // is empty when the return has no payment mode.
    if (b.st.showPaymentMode)
        blocks.push_back(ReceiptSummaryRow{view(b.t(tx::paymentMethod), 7),
                                           view(record().payMode ? record().payMode->name : QString(), 7)}
                             .box());
    blocks.push_back(receiptFooter());
    return rollDocument(QStringLiteral("Sale Return - ") + record().returnNo, std::move(blocks));
}

}  // namespace printing
