/*
 * Builds the roll receipt of one purchase as a list of blocks from the heading down to the footer.
 * Each purchase line becomes a row of five cells with detail rows under it, and the money summary
 * follows as label and value pairs. The sums and balances come from purchaseDocumentFigures and
 * the line order from printedPurchaseLines, both shared with the page invoice, so the two
 * documents agree. Narrow rolls get smaller cell widths, and rows whose value is zero or absent
 * are mostly left out to save paper.
 */
#include "printing/documents/purchase_receipt_pdf.h"

#include <algorithm>
#include <cmath>

#include "printing/documents/purchase_document_texts.h"
#include "printing/documents/purchase_invoice_pdf.h"
#include "printing/documents/sale_document_texts.h"
#include "printing/documents/voucher_page_blocks.h"
#include "purchases/data/purchase_print.h"
#include "purchases/data/purchase_totals.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;
namespace ptx = purchase_document_texts;

namespace {

// Text view for the summary rows. Without a width or a line count no limit is passed on, so rows
// that must share the roll with a long label give both sides a width.
uikit::PdfViewPtr purchaseReceiptView(const QString& text, double size = 8, int weight = 400,
                                      std::optional<double> width = std::nullopt,
                                      std::optional<int> lines = std::nullopt) {
    return uikit::pdfView(
        uikit::pdfStyledText(text, documentTextStyle(size, weight), width, uikit::PdfTextAlign::start, lines));
}

}  // namespace

// The order in the braces is the printed order from left to right, whatever order the cells were
// filled in; the details go below them.
BoxPtr PurchaseReceiptLineRow::box() const { return receiptLineBlock({numberCell, nameCell, quantityCell, rateCell, amountCell}, detailRows); }

BoxPtr purchaseReceiptNameCell(const purchases::PurchaseLine& line, bool narrow, std::optional<double> room) {
    // Never wider than the room the other four cells leave: the amount is not pushed off the roll.
    const double width = std::min(narrow ? 38.0 : 86.0, room.value_or(86.0));
    // The name may wrap to two lines at most. A line without a product keeps an empty cell of the
    // same width, so the other cells stay in their places.
    return receiptFixedCell(width, receiptText(line.product ? line.product->name : QString(), 8, 400, width, 2),
                            Alignment::centerLeft());
}

BoxPtr purchaseReceiptQuantityCell(const purchases::PurchaseLine& line, const QLocale& locale, bool narrow) {
    // The quantity is formatted as it is, without rounding first, and the unit follows it with no
    // blank because the cell is only 30 or 35 wide. A line without a unit prints the bare number.
    QString quantity = uikit::formatAmountPlain(line.quantity, locale);
    if (line.unit) quantity += uikit::textOrNA(line.unit->shortName);
    return receiptFixedCell(narrow ? 30 : 35, receiptText(quantity, 8, 400, std::nullopt, 1), Alignment::centerRight());
}

BoxPtr purchaseReceiptRateCell(const purchases::PurchaseLine& line, const QLocale& locale, bool narrow) {
    return receiptFixedCell(narrow ? 35 : 40,
                            receiptText(uikit::formatTakaAmount(line.price, locale), 8, 400, std::nullopt, 1),
                            Alignment::centerRight());
}

BoxPtr purchaseReceiptAmountCell(const purchases::PurchaseLine& line, const QLocale& locale, bool narrow) {
    // This is the gross amount, quantity times price: 3 at 50 gives 150 even when the line has a
    // discount. The discount and the line's subtotal appear in the detail rows instead.
    return receiptFixedCell(
        narrow ? 35 : 40,
        receiptText(uikit::formatTakaAmount(line.quantity * line.price, locale), 8, 400, std::nullopt, 1),
        Alignment::centerRight());
}

// Returns the rows under a line in a fixed order: discount with subtotal, batch, serials. A plain
// line gives an empty list and so takes no extra space.
std::vector<BoxPtr> purchaseLineReceiptDetails(const purchases::PurchaseLine& line, const QLocale& locale,
                                               const DocumentContext& context) {
    std::vector<BoxPtr> out;
    const double discount = line.discount.value_or(0.0);
    // The subtotal is printed only along with a discount, since without one it would add nothing
    // to the gross amount above. An absent discount counts as 0.
    if (discount > 0) {
        out.push_back(receiptLineDetailRow(context.text(tx::discount),
                                           QStringLiteral("-") + uikit::formatTakaAmount(discount, locale)));
        out.push_back(receiptLineDetailRow(context.text(tx::totalAmount),
                                           uikit::formatTakaAmount(purchases::purchaseLineSubtotal(line), locale)));
    }
    const QString batch = line.batchNo.value_or(QString());
    if (!batch.isEmpty())
        out.push_back(receiptLineDetailRow(context.text(tx::batchNumber) + QStringLiteral(": "), uikit::textOrNA(batch)));
    const QList<products::ProductSerial> serials = line.productSerials.value_or(QList<products::ProductSerial>{});
    if (!serials.isEmpty()) {
        // The serial numbers are gathered into one list and printed as a single row, in their
        // stored order.
        QStringList numbers;
        for (const products::ProductSerial& serial : serials) numbers << serial.serialNo;
        out.push_back(receiptLineDetailRow(context.text(tx::serialNumber) + QStringLiteral(": "),
                                           purchases::joinTextsWithComma(numbers)));
    }
    return out;
}

PurchaseReceiptLineRow buildPurchaseReceiptLine(bool narrow, const DocumentContext& context, const QLocale& locale,
                                                const purchases::PurchaseLine& line, const QString& number,
                                                std::optional<double> contentWidth) {
    PurchaseReceiptLineRow out;
    std::optional<double> room;
    // The room for the name is what remains after 12 and the quantity, rate and amount cells. A
    // content width of 200 on a wide roll leaves 200 - 12 - 115 = 73, which narrows the name from
    // 86 to 73. The numbers repeat the widths set in the cell functions, so a change there must be
    // made here too.
    if (contentWidth) room = *contentWidth - 12 - (narrow ? 30 + 35 + 35 : 35 + 40 + 40);
    out.nameCell = purchaseReceiptNameCell(line, narrow, room);
    out.numberCell = receiptLineNumberCell(number);
    out.rateCell = purchaseReceiptRateCell(line, locale, narrow);
    out.quantityCell = purchaseReceiptQuantityCell(line, locale, narrow);
    out.amountCell = purchaseReceiptAmountCell(line, locale, narrow);
    out.detailRows = purchaseLineReceiptDetails(line, locale, context);
    return out;
}

template <>
PdfDocument PurchaseReceiptPdf::build() const {
    // Holds the format, locale, settings and content width that the blocks below read.
    const ReceiptBuild b(*this);
    const bool narrow = isRollFormat57(b.format);
    const PurchaseDocumentFigures f = purchaseDocumentFigures(record());
    // A purchase with no line list is treated as one with no lines: the items header still prints,
    // with nothing under it.
    const std::vector<purchases::PurchaseLine> lines = printedPurchaseLines(
        record().lines.value_or(std::vector<purchases::PurchaseLine>{}), b.st.showItemsAlphabetically);

    std::vector<BoxPtr> blocks;
    blocks.push_back(receiptHeader(b.t(ptx::purchaseInvoice), b.format.width));
    appendReceiptFacts(blocks, context(),
                       {b.t(ptx::billNo), record().billNo,
                        uikit::formatEpochMillisAsDate(b.locale, record().billDate, b.st.dateType), b.t(ptx::partyName),
                        record().supplier});
    blocks.push_back(receiptItemsHeader());
    blocks.push_back(receiptDashedRule());
    // Numbers are given after sorting, so they count the printed rows from 1 and do not identify a
    // line's stored position.
    int position = 1;
    for (const purchases::PurchaseLine& line : lines)
        blocks.push_back(
            buildPurchaseReceiptLine(narrow, context(), b.locale, line, uikit::formatAmountPlain(position++, b.locale, 0), b.w)
                .box());
    blocks.push_back(gap(2));

    using uikit::PdfLineAlignment;
    // The subtotal is the lines' total from the figures. The bill's discount and the charges are
    // listed after it as separate steps towards the total bill.
    blocks.push_back(
        ReceiptSummaryRow{purchaseReceiptView(b.t(tx::subTotal)), purchaseReceiptView(b.money(f.linesTotal))}.box());
    // This is the discount on the whole bill, apart from those on single lines. Zero or absent
    // prints no row.
    const double discount = record().discountAmount.value_or(0.0);
    if (discount > 0) {
        const QString label =
            voucherDiscountLabel(b.t(tx::discount), b.st.showDiscount, record().discountPercentage.value_or(0.0), b.locale);
        blocks.push_back(ReceiptSummaryRow{purchaseReceiptView(label),
                                           purchaseReceiptView(QStringLiteral("-") + b.money(discount)),
                                           PdfLineAlignment::end}
                             .box());
    }
    // The combined row is needed only when lines have discounts of their own, as a bill discount
    // alone is already shown above. Line discounts of 20 and a bill discount of 30 print 50. The
    // second test drops the row if a negative bill discount cancels them out.
    if (f.linesDiscount > 0 && f.linesDiscount + discount > 0) {
        const double size = narrow ? 6 : 7;
        // This label joins three translated words, so it gets a smaller size, a width of 100 and
        // up to two lines, with 50 for the value.
        blocks.push_back(ReceiptSummaryRow{
            purchaseReceiptView(b.t(tx::total) + QStringLiteral(" ") + b.t(tx::discount) + QStringLiteral(" ") +
                                    b.t(tx::amount) + QStringLiteral(" "),
                                size, 400, 100, 2),
            purchaseReceiptView(b.money(f.linesDiscount + discount), size, 400, 50, 2), PdfLineAlignment::center}
                             .box());
    }
    for (const purchases::PurchaseAdditionalCharge& charge :
         record().charges.value_or(std::vector<purchases::PurchaseAdditionalCharge>{})) {
        // For a percentage charge the label carries the rate, so an amount of 5 shows as (5%),
        // while the value beside it is the money that printedPurchaseChargeAmount works out with
        // the lines' total. The charge's definition may be absent, so it is tested before its flag
        // is read.
        QString label = printedPurchaseChargeName(charge) + QStringLiteral(" ");
        if (charge.additionalCharge && charge.additionalCharge->isPercentage)
            label += QStringLiteral("(") + uikit::formatNumberForDisplay(charge.amount) + QStringLiteral("%)  ");
        // Charge texts are drawn through pdfTextAsImage instead of the styled text used by the
        // other summary rows, with no width or line limit given.
        auto direct = [](const QString& text) {
            return uikit::pdfView(uikit::pdfTextAsImage(std::nullopt, std::nullopt, {}, documentTextStyle(8), text,
                                                        uikit::PdfTextAlign::start));
        };
        blocks.push_back(ReceiptSummaryRow{
            direct(label), direct(QStringLiteral("+") + b.money(printedPurchaseChargeAmount(charge, f.linesTotal))),
            PdfLineAlignment::end}
                             .box());
    }
    // The total is the one stored on the purchase; it is not added up from the rows above.
    blocks.push_back(ReceiptSummaryRow{purchaseReceiptView(b.t(tx::totalBillAmount) + QStringLiteral(":"), 7, 700),
                                       purchaseReceiptView(b.money(record().totalBill), 7, 700)}
                         .box());
    // The sign is told by the label, so the amount prints without a minus: 250 is a previous due,
    // -250 a previous advance of 250. A zero balance prints no row. The shares 0.65 and 0.3 of the
    // content width keep both texts on the roll.
    if (f.previousBalance != 0)
        blocks.push_back(ReceiptSummaryRow{
            purchaseReceiptView(b.t(f.previousBalance > 0 ? tx::previousDue : tx::previousAdvance), 8, 400, 0.65 * b.w),
            purchaseReceiptView(b.money(std::abs(f.previousBalance)), 8, 400, 0.3 * b.w)}
                             .box());
    // Printed even when nothing was paid, unlike the balance rows around it.
    blocks.push_back(
        ReceiptSummaryRow{purchaseReceiptView(b.t(tx::paid), 7, 700), purchaseReceiptView(b.money(f.paid), 7, 700)}
            .box());
    // A previous balance of 100, a bill of 500 and a payment of 450 leave 150 due. Paying 600
    // brings the balance to 0 and the row is left out.
    if (f.currentBalance != 0)
        blocks.push_back(ReceiptSummaryRow{
            purchaseReceiptView(b.t(f.currentBalance > 0 ? tx::currentDue : tx::currentAdvance), 8, 400, 0.65 * b.w),
            purchaseReceiptView(b.money(std::abs(f.currentBalance)), 8, 400, 0.3 * b.w)}
                             .box());
    blocks.push_back(receiptDashedRule());
    // The setting alone decides whether this row appears. A purchase without a payment mode still
    // gets it, with the text that textOrNA gives for an empty name.
    if (b.st.showPaymentMode)
        blocks.push_back(ReceiptSummaryRow{
            purchaseReceiptView(b.t(tx::paymentMethod), 8, 400, 0.45 * b.w),
            purchaseReceiptView(uikit::textOrNA(record().paymentMode ? record().paymentMode->name : QString()), 8, 400,
                                0.5 * b.w)}
                             .box());
    blocks.push_back(ReceiptSummaryRow{purchaseReceiptView(b.t(ptx::receivedBy), 8, 400, 0.45 * b.w),
                                       purchaseReceiptView(uikit::textOrNA(record().creatorName), 8, 400, 0.5 * b.w)}
                         .box());
    blocks.push_back(receiptFooter());
    // The bill number is part of the document's title, which sets one receipt apart from another.
    return rollDocument(QStringLiteral("Purchase - ") + record().billNo, std::move(blocks));
}

}  // namespace printing
