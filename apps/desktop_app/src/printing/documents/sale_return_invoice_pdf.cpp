/*
 * Computes and lays out the page invoice of a sale return. saleReturnDocumentFigures reduces the
 * record to a few amounts, and build() carries them in a ReturnInvoiceBuild that the block
 * functions below read together with the print settings. build() then stacks the blocks from top
 * to bottom, taking the parts that are not specific to returns from the voucher page blocks. The
 * figures and the two charge functions are also used by the receipt, so a change to them alters
 * both documents.
 */
#include "printing/documents/sale_return_invoice_pdf.h"

#include <algorithm>
#include <cmath>

#include "printing/documents/sale_document_texts.h"
#include "printing/documents/sale_return_document_texts.h"
#include "printing/documents/voucher_page_blocks.h"
#include "returns/data/sale_return_totals.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;
namespace rtx = sale_return_document_texts;

// An absent optional counts as zero or as an empty list, so a sparse record still gives printable
// figures. With a previous balance of 500, a total of 300 and 100 paid, the current balance is 500
// - 300 + 100 = 300 and the due stamp is set, because 200 of the refund is still open.
SaleReturnDocumentFigures saleReturnDocumentFigures(const returns::SaleReturn& saleReturn) {
    SaleReturnDocumentFigures f;
    const std::vector<returns::ReturnLine> lines = saleReturn.lines.value_or(std::vector<returns::ReturnLine>{});
    // An empty list gives 0 here without a call to saleReturnLinesTotal.
    f.itemsTotal = lines.empty() ? 0 : returns::saleReturnLinesTotal(lines);
    f.paid = saleReturn.totalPaid.value_or(0.0);
    f.previousBalance = saleReturn.previousBalance.value_or(0.0);
    // Clamped at zero, so a refund equal to the total or above it leaves nothing due and dueStamp
    // stays false.
    const double due = std::max(0.0, saleReturn.totalAmount - f.paid);
    f.dueStamp = saleReturn.totalAmount > f.paid && due > 0;
    f.currentBalance = f.previousBalance - saleReturn.totalAmount + f.paid;
    return f;
}

namespace {

// Works for both kinds of line, because baseOf reaches the part they share. A line without a
// product gives an empty string, never a null access.
QString returnLineProductName(const returns::ReturnLine& line) {
    const returns::SaleReturnLineBase& base = returns::baseOf(line);
    return base.product ? base.product->name : QString();
}

}  // namespace

// The strict "less than" is what std::stable_sort requires: two equal names must compare false
// both ways. Lines without a product have the empty name and therefore come first.
bool compareReturnLinesByProductName(const returns::ReturnLine& a, const returns::ReturnLine& b) {
    return returnLineProductName(a).toLower() < returnLineProductName(b).toLower();
}

std::vector<returns::ReturnLine> printedReturnLines(const std::vector<returns::ReturnLine>& lines, bool alphabetical) {
    std::vector<returns::ReturnLine> out = lines;
    // The stable sort keeps lines with the same product name in their stored order, so the serial
    // numbers on the invoice do not shuffle between prints.
    if (alphabetical) std::stable_sort(out.begin(), out.end(), compareReturnLinesByProductName);
    return out;
}

// The A5 width is the format's own width less 20 pt on either side. The note and stamp block is
// laid out on this width, while the items table scales from the page format's contentWidth().
double saleReturnInvoiceContentWidth(const PdfPageFormat& format) {
    return isA5InvoiceFormat(format) ? kA5InvoiceFormat.width - 40 : 527;
}

QString printedReturnChargeCaption(const returns::SaleReturnAdditionalCharge& charge) {
    const QString name = charge.additionalCharge ? charge.additionalCharge->name : QString();
    QString caption = (name.isEmpty() ? QStringLiteral("N/A") : name) + QStringLiteral(" ");
    // For a percentage charge the amount field holds the rate, not money, which is why it is
    // printed here with a percent sign and passed on as a rate in printedReturnChargeAmount.
    if (charge.additionalCharge && charge.additionalCharge->isPercentage)
        caption += QStringLiteral("(") + uikit::formatNumberForDisplay(charge.amount) + QStringLiteral("%)");
    return caption;
}

// The percentage is taken of the lines' total alone, so several percentage charges do not build on
// each other. With lines of 200, a charge of 5 is worked out as 5 percent of 200, while a flat
// charge of 5 adds exactly 5.
double printedReturnChargeAmount(const returns::SaleReturnAdditionalCharge& charge, double itemsTotal) {
    if (charge.additionalCharge && charge.additionalCharge->isPercentage)
        return uikit::percentAmountOf(itemsTotal, charge.amount);
    return charge.amount;
}

namespace {

// Holds the return by reference, so it must not outlive the builder whose record it points at.
struct ReturnInvoiceBuild : VoucherPageBuild {
    const returns::SaleReturn& saleReturn;
    SaleReturnDocumentFigures figures;
};

BoxPtr returnFacts(const ReturnInvoiceBuild& b) {
    const double s = b.s;
    // The title is null when the setting hides it, and voucherFactsBlock then lays out the facts
    // alone.
    return voucherFactsBlock(
        s, b.st.showTitle ? sizedTextFourLines(b.t(rtx::salesReturnInvoice), 24 * s, 200 * s) : nullptr,
        {{b.t(rtx::returnNo), b.saleReturn.returnNo},
         {b.t(tx::date), uikit::formatEpochMillisAsDate(b.locale, b.saleReturn.returnDate, b.st.dateType)}});
}

// The cells must come in the order of the header built by voucherLineColumns: number, product,
// quantity, unit price, discount, VAT, total. The two optional cells depend on the same settings
// there and here, so a change to one side needs the same change on the other, or values land under
// the wrong caption.
std::vector<BoxPtr> returnItemRow(const ReturnInvoiceBuild& b, const returns::ReturnLine& line, int position,
                                  double productWidth) {
    const double s = b.s;
    const returns::SaleReturnLineBase& base = returns::baseOf(line);
    std::vector<BoxPtr> cells;
    cells.push_back(paddedTextCell(uikit::formatAmountPlain(position, b.locale, 0), s));
    std::vector<BoxPtr> product;
    // The text is 10 * s narrower than its column because the cell around it is padded by 5 * s on
    // both sides.
    product.push_back(documentText(base.product ? base.product->name : QString(), 8 * s, 400, productWidth - 10 * s, 3));
    // Serials belong to a line returned against a sold line; a quick line never shows any.
    if (const auto* sold = std::get_if<returns::SaleReturnLine>(&line)) {
        QStringList numbers;
        // value_or returns a temporary vector, which the range-for keeps alive for the whole loop.
        for (const returns::SaleReturnProductSerial& serial :
             sold->productSerials.value_or(std::vector<returns::SaleReturnProductSerial>{}))
            numbers << serial.serialNo;
        if (!numbers.isEmpty()) {
            product.push_back(gap(4 * s));
            product.push_back(documentText(b.t(tx::serialNoShort) + QStringLiteral(": ") + numbers.join(QStringLiteral(", ")),
                                           7 * s, 400, productWidth - 10 * s));
        }
    }
    cells.push_back(paddingAll(5 * s, column(std::move(product))));
    // Rounded to two places before formatting, with halves going away from zero: 0.125 becomes
    // 0.13.
    QString quantity = uikit::formatAmountPlain(uikit::roundHalfAwayFromZero(base.quantity, 2), b.locale);
    if (base.unit) quantity += QStringLiteral(" ") + base.unit->shortName;
    cells.push_back(paddedTextCell(quantity, s));
    cells.push_back(paddedTextCell(b.money(base.price), s, uikit::PdfTextAlign::right));
    if (b.st.showItemWiseDiscount)
        cells.push_back(paddedTextCell(QStringLiteral("-") + b.money(base.discountAmount.value_or(0.0)), s,
                                       uikit::PdfTextAlign::right));
    if (b.st.showItemWiseVat)
        cells.push_back(paddedTextCell(QStringLiteral("+") + b.money(returns::returnLineVatAmount(base)), s,
                                       uikit::PdfTextAlign::right));
    cells.push_back(paddedTextCell(b.money(returns::returnLineTotal(base)), s, uikit::PdfTextAlign::right));
    return cells;
}

BoxPtr returnItemsTable(const ReturnInvoiceBuild& b, const std::vector<returns::ReturnLine>& lines) {
    // The widths add up to 527 and are spread over the page's content width in their proportions.
    const double e = b.st.pageFormat.contentWidth() / 527;
    // The product column gives up exactly what the optional columns take, 70 for the discount and
    // 40 for VAT. With both shown it is 150, and 35 + 150 + 80 + 70 + 70 + 40 + 82 is again 527.
    int productWidth = 260;
    if (b.st.showItemWiseDiscount) productWidth -= 70;
    if (b.st.showItemWiseVat) productWidth -= 40;
    TableSpec spec;
    // The shares go in as the second member of TableColumn, with the first left at 0. The product
    // share is unscaled here, while the row text needs the real width, hence productWidth * e
    // below.
    voucherLineColumns(b, spec, {0, productWidth}, [](int share) { return TableColumn{0, share}; });
    int position = 1;
    for (const returns::ReturnLine& line : lines) spec.rows.push_back(returnItemRow(b, line, position++, productWidth * e));
    return voucherItemsTable(std::move(spec));
}

BoxPtr returnSummary(const ReturnInvoiceBuild& b) {
    const double s = b.s;
    const SaleReturnDocumentFigures& f = b.figures;
    const returns::SaleReturn& r = b.saleReturn;
    // The words spell out the return's total, not the refund paid. The payment method is left out
    // when nothing was paid.
    std::vector<BoxPtr> left =
        voucherPaymentAndWords(b, f.paid != 0, r.payMode ? r.payMode->name : QString(), r.totalAmount);

    std::vector<BoxPtr> right;
    right.push_back(labelValueRow(b.t(rtx::priceAmount), b.money(f.itemsTotal), s));
    const std::vector<returns::SaleReturnAdditionalCharge> charges =
        r.additionalCharges.value_or(std::vector<returns::SaleReturnAdditionalCharge>{});
    for (const returns::SaleReturnAdditionalCharge& charge : charges)
        right.push_back(labelValueRow(printedReturnChargeCaption(charge),
                                      QStringLiteral("+") + b.money(printedReturnChargeAmount(charge, f.itemsTotal)), s));
    // The total row appears only when charges stand between it and the price amount.
    if (!charges.empty()) right.push_back(boldLabelValueRow(b.t(tx::totalBillAmount), b.money(r.totalAmount), s));
    right.push_back(gap(2));
    addPreviousBalanceRow(right, b, f.previousBalance);
    right.push_back(gap(2));
    right.push_back(boldLabelValueRow(b.t(tx::paidAmount), b.money(f.paid), s));
    addCurrentBalanceRow(right, b, f.currentBalance);
    return row({expanded(column(std::move(left))), expanded(padding(30 * s, 0, 0, 0, column(std::move(right))))},
               RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center});
}

}  // namespace

template <>
PdfDocument SaleReturnInvoicePdf::build() const {
    // The initialiser leaves figures at its defaults. They must be filled before returnSummary and
    // voucherStampBytes read them, or the amounts would print as zero and the stamp as paid.
    ReturnInvoiceBuild b{VoucherPageBuild(*this), record()};
    b.figures = saleReturnDocumentFigures(record());
    const std::vector<returns::ReturnLine> lines = printedReturnLines(
        record().lines.value_or(std::vector<returns::ReturnLine>{}), b.st.showItemsAlphabetically);
    const double s = b.s;

    std::vector<BoxPtr> body;
    body.push_back(voucherShopHeader(*this, b.st, loadShopLogoBytes()));
    body.push_back(gap(4 * s));
    // A return without a customer passes a default party, so the left block is still laid out and
    // the facts keep to the right.
    body.push_back(
        row({expanded(voucherCustomerBlock(context(), record().customer.value_or(parties::Party{}), s, b.a5)),
             {returnFacts(b)}},
            RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start}));
    body.push_back(gap(10 * s));
    body.push_back(returnItemsTable(b, lines));
    body.push_back(gap(10 * s));
    body.push_back(returnSummary(b));
    body.push_back(gap(20 * s));
    const QString note = record().note.value_or(QString());
    // This is the note of the return itself. The note of the business follows below under its own
    // setting, showInvoiceNote.
    if (b.st.showSalesNote && !note.isEmpty())
        body.push_back(voucherCentredNote(context().text(tx::note) + QStringLiteral(": ") + note, s, b.a5));
    body.push_back(gap(5 * s));
    const double contentWidth = saleReturnInvoiceContentWidth(b.st.pageFormat);
    const QString businessNote = business().note.value_or(QString());
    // Stays null when there is no business note to show. voucherNoteAndStamp accepts that, just as
    // it takes empty bytes for a hidden seal.
    BoxPtr noteBlock;
    if (b.st.showInvoiceNote && !businessNote.isEmpty())
        noteBlock = documentText(businessNote, 8 * s, 400, contentWidth);
    body.push_back(voucherNoteAndStamp(s, contentWidth, std::move(noteBlock),
                                       b.st.showSeal ? voucherStampBytes(b.figures.dueStamp) : QByteArray()));
    body.push_back(gap(20 * s));
    body.push_back(voucherSignatureRow(s, b.t(tx::customerSignature), b.t(tx::authorizedSignature)));
    return pageDocument(QStringLiteral("Sale Return - ") + record().returnNo, std::move(body));
}

}  // namespace printing
