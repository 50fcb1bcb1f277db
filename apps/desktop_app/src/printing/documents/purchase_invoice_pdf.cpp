/*
 * Lays out one purchase as a page document. build() first derives the balance figures and a sorted
 * copy of the lines from the record, then stacks the blocks: shop header, supplier and bill facts,
 * items table, totals, the purchase's note, stamp and signatures. The totals and the stamp read
 * the same figures, so these must be filled in before either block is built. pageDocument adds the
 * footer and, if the settings ask for it, the watermark.
 */
#include "printing/documents/purchase_invoice_pdf.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "printing/documents/purchase_document_texts.h"
#include "printing/documents/sale_document_texts.h"
#include "printing/documents/voucher_page_blocks.h"
#include "purchases/data/purchase_print.h"
#include "purchases/data/purchase_totals.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/theme.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;
namespace ptx = purchase_document_texts;

// Adds each line's discount as it is stored, without multiplying by the quantity. A line without a
// discount counts as 0, and an empty list gives 0.
double sumLineDiscounts(const std::vector<purchases::PurchaseLine>& lines) {
    double sum = 0;
    for (const purchases::PurchaseLine& line : lines) sum += line.discount.value_or(0.0);
    return sum;
}

// Missing lines, previous balance or payment count as nothing. With a previous balance of 200, a
// bill of 1000 and 700 paid, the current balance is 500.
PurchaseDocumentFigures purchaseDocumentFigures(const purchases::Purchase& purchase) {
    PurchaseDocumentFigures f;
    const std::vector<purchases::PurchaseLine> lines = purchase.lines.value_or(std::vector<purchases::PurchaseLine>{});
    f.linesTotal = purchases::sumLineTotals(lines);
    f.linesDiscount = sumLineDiscounts(lines);
    f.previousBalance = purchase.previousBalance.value_or(0.0);
    f.paid = purchase.totalPaid.value_or(0.0);
    f.currentBalance = f.previousBalance + purchase.totalBill - f.paid;
    // Both conditions must hold. With a bill of 1000, 700 paid and a previous balance of -400, the
    // current balance is -100: the advance covers the rest and the due stamp is off. It is also
    // off when the 1000 is paid in full and only an older due of 200 remains.
    f.dueStamp = f.paid < purchase.totalBill && f.currentBalance > 0;
    return f;
}

std::vector<purchases::PurchaseLine> printedPurchaseLines(const std::vector<purchases::PurchaseLine>& lines,
                                                          bool alphabetical) {
    std::vector<purchases::PurchaseLine> out = lines;
    if (alphabetical) {
        // Printed by name in lower case: the purchases helper compares the texts as they are.
        std::stable_sort(out.begin(), out.end(), [](const purchases::PurchaseLine& a, const purchases::PurchaseLine& b) {
            // Lines with a product go before those without, and two lines without one compare as
            // equal. This keeps the ordering consistent, as the sort requires, and avoids reading
            // the name of an absent product. Being stable, the sort leaves lines with equal names
            // in their given order.
            if (!a.product || !b.product) return a.product.has_value() && !b.product.has_value();
            return a.product->name.toLower() < b.product->name.toLower();
        });
        return out;
    }
    return purchases::sortPurchaseLinesForPrint(std::move(out));
}

// A charge record that is absent and one with an empty name both print as N/A, so the row has a
// label.
QString printedPurchaseChargeName(const purchases::PurchaseAdditionalCharge& charge) {
    const QString name = charge.additionalCharge ? charge.additionalCharge->name : QString();
    return name.isEmpty() ? QStringLiteral("N/A") : name;
}

// For a percentage charge the stored amount is a rate taken of the lines total, not of the bill: 5
// on lines of 1000 gives 50. Any other charge, including one whose charge record is absent, is
// taken as a fixed amount.
double printedPurchaseChargeAmount(const purchases::PurchaseAdditionalCharge& charge, double linesTotal) {
    if (charge.additionalCharge && charge.additionalCharge->isPercentage)
        return uikit::percentAmountOf(linesTotal, charge.amount);
    return charge.amount;
}

// Only an exact match with the A5 format gives the narrower width; each other format gets 527.
double purchaseInvoicePdfContentWidth(const PdfPageFormat& format) {
    return format == kA5InvoiceFormat ? kA5InvoiceFormat.width - 40 : 527;
}

namespace {

struct PurchaseInvoiceBuild : VoucherPageBuild {
    const purchases::Purchase& purchase;
    // Not part of the initialiser in build(), which assigns it right after. Until then it holds
    // default values.
    PurchaseDocumentFigures figures;

    // The default-constructed format only stands for "not A5", to reach the 527 result.
    double contentWidth() const { return purchaseInvoicePdfContentWidth(a5 ? kA5InvoiceFormat : PdfPageFormat{}); }
};

BoxPtr purchaseInvoiceHeader(const PurchaseInvoiceBuild& b) {
    return voucherShopHeader(b.builder, b.st, b.builder.loadShopLogoBytes());
}

BoxPtr purchaseInvoiceSupplierBlock(const PurchaseInvoiceBuild& b) {
    const double s = b.s;
    const double width = b.a5 ? 250 : 330;
    // A purchase without a supplier prints from a default-constructed one: the name and phone
    // captions remain, and the address line goes because its text is empty.
    const parties::Party supplier = b.purchase.supplier.value_or(parties::Party{});
    std::vector<BoxPtr> lines;
    // The spaces before the colons in this block are fixed parts of the strings. They do not
    // follow the length of a caption, so a changed caption moves its colon.
    lines.push_back(sizedText(b.t(ptx::supplier) + QStringLiteral("            : ") + supplier.partyName, 12 * s, width));
    if (!supplier.address.isEmpty()) {
        lines.push_back(gap(4 * s));
        lines.push_back(
            sizedText(b.t(tx::address) + QStringLiteral("           : ") + supplier.address, 12 * s, width));
    }
    lines.push_back(gap(4 * s));
    lines.push_back(sizedText(b.t(tx::phoneNumber) + QStringLiteral(" : ") + supplier.mobileNumber, 12 * s, width));
    return column(std::move(lines));
}

BoxPtr purchaseBillFacts(const PurchaseInvoiceBuild& b) {
    const double s = b.s;
    return voucherFactsBlock(
        s, b.st.showTitle ? documentText(b.t(ptx::purchaseInvoice), 24 * s) : nullptr,
        {{b.t(tx::invoiceNo), b.purchase.billNo},
         {b.t(tx::invoiceDate), uikit::formatEpochMillisAsDate(b.locale, b.purchase.billDate, b.st.dateType)},
         {b.t(ptx::receivedBy), uikit::textOrNA(b.purchase.creatorName)}});
}

// Returns six cells in the order of the table's columns; adding or moving one means changing the
// column widths and the header in purchaseInvoiceItemsTable as well.
std::vector<BoxPtr> purchaseInvoiceItemRow(const PurchaseInvoiceBuild& b, const purchases::PurchaseLine& line,
                                           int position, double productWidth) {
    const double s = b.s;
    std::vector<BoxPtr> cells;
    cells.push_back(paddedTextCell(uikit::formatAmountPlain(position, b.locale, 0), s));
    std::vector<BoxPtr> product;
    product.push_back(documentText(line.product ? line.product->name : QString(), 8 * s, 400, productWidth - 5));
    // Serial numbers are stacked under the name in the same cell, in smaller text, so the line
    // stays one table row however many there are.
    const QList<products::ProductSerial> serials = line.productSerials.value_or(QList<products::ProductSerial>{});
    if (!serials.isEmpty()) {
        QStringList numbers;
        for (const products::ProductSerial& serial : serials) numbers << serial.serialNo;
        product.push_back(gap(4 * s));
        product.push_back(documentText(
            b.t(tx::serialNoShort) + QStringLiteral(": ") + purchases::joinTextsWithComma(numbers), 7 * s));
    }
    cells.push_back(paddingAll(5 * s, column(std::move(product))));
    // Rounded to two decimals before formatting, so 1.256 prints as 1.26. The unit's short name
    // follows only when the line has a unit.
    QString quantity = uikit::formatAmountPlain(uikit::roundHalfAwayFromZero(line.quantity, 2), b.locale);
    if (line.unit) quantity += QStringLiteral(" ") + line.unit->shortName;
    cells.push_back(paddedTextCell(quantity, s));
    cells.push_back(paddedTextCell(b.money(line.price), s, uikit::PdfTextAlign::right));
    // The minus sign belongs to the printed text, not to the value. A line without a discount
    // still gets this cell, formatted from 0, which keeps the columns in step.
    cells.push_back(
        paddedTextCell(QStringLiteral("-") + b.money(line.discount.value_or(0.0)), s, uikit::PdfTextAlign::right));
    cells.push_back(paddedTextCell(b.money(purchases::purchaseLineSubtotal(line)), s, uikit::PdfTextAlign::right));
    return cells;
}

BoxPtr purchaseInvoiceItemsTable(const PurchaseInvoiceBuild& b, const std::vector<purchases::PurchaseLine>& lines) {
    const double s = b.s;
    // The widths below add up to 35 + 200 + 60 + 80 + 70 + 82 = 527, so this factor is 1 on pages
    // other than A5 and shrinks all columns evenly on A5. The product width handed to each row
    // uses the same factor and has to change together with the second column.
    const double e = b.contentWidth() / 527;
    TableSpec spec;
    spec.columns = {{35 * e}, {200 * e}, {60 * e}, {80 * e}, {70 * e}, {82 * e}};
    spec.header = std::vector<BoxPtr>{tableHeaderCell(QStringLiteral("SN"), s), tableHeaderCell(b.t(tx::product), s),
                                      tableHeaderCell(b.t(tx::qty), s),      tableHeaderCell(b.t(tx::unitPrice), s),
                                      tableHeaderCell(b.t(tx::discount), s), tableHeaderCell(b.t(tx::totalPrice), s)};
    // Numbers follow the printed order, after sorting, and start at 1.
    int position = 1;
    for (const purchases::PurchaseLine& line : lines)
        spec.rows.push_back(purchaseInvoiceItemRow(b, line, position++, 200 * e));
    return voucherItemsTable(std::move(spec));
}

BoxPtr purchaseInvoiceTotals(const PurchaseInvoiceBuild& b) {
    const double s = b.s;
    const PurchaseDocumentFigures& f = b.figures;
    const purchases::Purchase& purchase = b.purchase;
    std::vector<BoxPtr> left = voucherPaymentAndWords(
        b, f.paid != 0, uikit::textOrNA(purchase.paymentMode ? purchase.paymentMode->name : QString()),
        purchase.totalBill);

    std::vector<BoxPtr> right;
    // The column starts from the sum of the lines, goes down by the discount and up by the
    // charges, then shows the bill, the previous balance, the payment and the current balance. The
    // bill is the stored total; it is not recomputed from the rows above it.
    right.push_back(labelValueRow(b.t(ptx::invoiceAmount), b.money(f.linesTotal), s));
    const double discount = purchase.discountAmount.value_or(0.0);
    if (discount > 0) {
        const QString label = voucherDiscountLabel(b.t(tx::discount), b.st.showDiscount,
                                                   purchase.discountPercentage.value_or(0.0), b.locale);
        right.push_back(labelValueRow(label, QStringLiteral("-") + b.money(discount), s));
    }
    const std::vector<purchases::PurchaseAdditionalCharge> charges =
        purchase.charges.value_or(std::vector<purchases::PurchaseAdditionalCharge>{});
    for (const purchases::PurchaseAdditionalCharge& charge : charges) {
        QString label = printedPurchaseChargeName(charge) + QStringLiteral(" ");
        // A percentage charge shows its rate in the label and the resulting money as the value:
        // the rate of 5 on lines of 1000 stands in brackets beside an amount of 50.
        if (charge.additionalCharge && charge.additionalCharge->isPercentage)
            label += QStringLiteral("(") + uikit::formatNumberForDisplay(charge.amount) + QStringLiteral("%)");
        right.push_back(labelValueRow(
            label, QStringLiteral("+") + b.money(printedPurchaseChargeAmount(charge, f.linesTotal)), s));
    }
    // Without a discount or charges there is nothing between the lines total and the bill, so the
    // row is left out.
    if (discount > 0 || !charges.empty())
        right.push_back(boldLabelValueRow(b.t(tx::totalBillAmount), b.money(purchase.totalBill), s));
    addPreviousBalanceRow(right, b, f.previousBalance);
    right.push_back(boldLabelValueRow(b.t(tx::paidAmount), b.money(f.paid), s));
    addCurrentBalanceRow(right, b, f.currentBalance);
    return column({row({expanded(column(std::move(left))),
                        expanded(padding(30 * s, 0, 0, 0, column(std::move(right))))},
                       RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center}),
                   gap(20 * s)});
}

std::vector<BoxPtr> purchaseInvoiceSignatureBlock(const PurchaseInvoiceBuild& b) {
    const double s = b.s;
    std::vector<BoxPtr> out;
    // The business's note shares a block with the stamp, so it needs showSeal as well as
    // showInvoiceNote. Without a note the block is passed as a null pointer. The signature row
    // below does not depend on either setting.
    if (b.st.showSeal) {
        const double contentWidth = b.contentWidth();
        const QString note = b.builder.business().note.value_or(QString());
        BoxPtr noteBlock;
        if (b.st.showInvoiceNote && !note.isEmpty())
            noteBlock = documentText(uikit::textOrNA(note), 8 * s, 400, contentWidth);
        out.push_back(
            voucherNoteAndStamp(s, contentWidth, std::move(noteBlock), voucherStampBytes(b.figures.dueStamp)));
    }
    out.push_back(voucherSignatureRow(s, b.t(ptx::supplierSignature), b.t(tx::authorizedSignature)));
    return out;
}

}  // namespace

template <>
PdfDocument PurchaseInvoicePdf::build() const {
    PurchaseInvoiceBuild b{VoucherPageBuild(*this), record()};
    b.figures = purchaseDocumentFigures(record());
    // Sorting works on a copy, so the record keeps its own order. The figures above are sums and
    // do not depend on that order.
    const std::vector<purchases::PurchaseLine> lines = printedPurchaseLines(
        record().lines.value_or(std::vector<purchases::PurchaseLine>{}), b.st.showItemsAlphabetically);
    const double s = b.s;

    std::vector<BoxPtr> body;
    body.push_back(purchaseInvoiceHeader(b));
    body.push_back(gap(10 * s));
    // The facts keep their own width and the supplier block expands into what is left of the row.
    body.push_back(row({expanded(purchaseInvoiceSupplierBlock(b)), {purchaseBillFacts(b)}},
                       RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start}));
    body.push_back(gap(10 * s));
    body.push_back(purchaseInvoiceItemsTable(b, lines));
    body.push_back(gap(20 * s));
    body.push_back(purchaseInvoiceTotals(b));
    // The purchase's own note follows the showSalesNote setting; the business's note in the
    // signature block has a different one.
    const QString note = record().note.value_or(QString());
    if (b.st.showSalesNote && !note.isEmpty())
        body.push_back(voucherCentredNote(ptx::purchaseNotePrefix + note, s, b.a5));
    for (BoxPtr& block : purchaseInvoiceSignatureBlock(b)) body.push_back(std::move(block));
    // The call without a watermark argument takes the choice from the showLogoWatermark setting,
    // and leaves the footer's top to the business's footer note.
    return pageDocument(QStringLiteral("Invoice"), std::move(body));
}

}  // namespace printing
