/*
 * Lays out one sale as an A4 or A5 page by stacking blocks from top to bottom. build() gathers the
 * sale, the print settings and the derived figures into one InvoiceBuild, and the block functions
 * read it by const reference and hand back boxes. The figures have to be in place before the
 * totals or the stamp are built, because those blocks print them without recomputing. Table rows
 * work out their own line totals, and pageDocument turns the finished list of blocks into the
 * document.
 */
#include "printing/documents/sale_invoice_pdf.h"

#include <QImage>

#include "printing/documents/sale_document_texts.h"
#include "printing/documents/voucher_page_blocks.h"
#include "sales/state/sale_totals.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;

namespace {

// The A5 content width over the A4 table width.
constexpr double kA5ContentWidth = 379.5275590551181;
// Column shares in the items table are stated against this width and scaled to the real one: on A5
// the factor is 379.53 / 527, about 0.72, so a share of 260 becomes about 187 pt.
constexpr double kA4TableWidth = 527;

// Everything one build reads, taken once.
struct InvoiceBuild : VoucherPageBuild {
    // Held by reference, so an InvoiceBuild must not outlive the sale it was made from.
    const sales::Sale& sale;
    // Replaced by the decimalPlaces setting in build(), before the figures are computed with it.
    int d = 2;
    SaleDocumentFigures figures;
};

BoxPtr buildShopHeader(const InvoiceBuild& b, const QByteArray& shopLogo) {
    return voucherShopHeader(b.builder, b.st, shopLogo);
}

// A sale without a customer prints an empty one.
BoxPtr buildCustomerBlock(const InvoiceBuild& b) {
    return voucherCustomerBlock(b.builder.context(), b.sale.customer.value_or(parties::Party{}), b.s, b.a5);
}

// With showTitle off a null box goes in place of the title, and a sale without a seller name
// passes an empty value beside its caption.
BoxPtr invoiceInfo(const InvoiceBuild& b) {
    const double s = b.s;
    return voucherFactsBlock(
        s, b.st.showTitle ? sizedTextFourLines(b.t(tx::invoiceBill), 24 * s, 200 * s) : nullptr,
        {{b.t(tx::invoiceNo), b.sale.invoiceNo},
         {b.t(tx::invoiceDate), uikit::formatEpochMillisAsDate(b.locale, b.sale.invoiceDate, b.st.dateType)},
         {b.t(tx::soldBy), b.sale.soldByName.value_or(QString())}});
}

// Builds the cells of one line from left to right: number, product, quantity, unit price, optional
// discount, optional VAT, total. The order and the two settings tests have to agree with the
// columns buildItemsTable sets up, otherwise amounts land under the wrong caption.
std::vector<BoxPtr> buildItemRow(const InvoiceBuild& b, const sales::SaleLine& line, int position,
                                 double productWidth) {
    const double s = b.s;
    const int d = b.d;
    std::vector<BoxPtr> cells;
    cells.push_back(paddedTextCell(uikit::formatAmountPlain(position, b.locale, 0), s));
    std::vector<BoxPtr> product;
    // The cell's padding of 5 * s on both sides takes 10 * s from the column, so the name is given
    // what is left; at the full column width it would run into the padding.
    product.push_back(documentText(printedSaleLineName(line), 9 * s, 400, productWidth - 10 * s, 3));
    const QString brand = line.brand ? line.brand->name : QString();
    if (b.st.showBrandInSales && !brand.isEmpty()) {
        product.push_back(gap(2 * s));
        product.push_back(documentText(brand, 7 * s));
    }
    // An absent serial list and an empty one are treated alike. Several serials are joined into
    // one text, such as A1, A2, A3, under a single caption.
    const std::vector<sales::SaleProductSerial> serials =
        line.productSerials.value_or(std::vector<sales::SaleProductSerial>{});
    if (!serials.empty()) {
        QStringList numbers;
        for (const sales::SaleProductSerial& serial : serials) numbers << serial.serialNo;
        product.push_back(gap(4 * s));
        product.push_back(
            documentText(b.t(tx::serialNoShort) + QStringLiteral(": ") + numbers.join(QStringLiteral(", ")), 7 * s));
    }
    // The warranties list decides whether the text appears, but the number of days comes from the
    // product; a line without a product prints 0 days.
    if (line.warranties && !line.warranties->empty()) {
        product.push_back(gap(1 * s));
        product.push_back(documentText(
            b.t(tx::warranty) + QStringLiteral(": ") +
                uikit::formatAmountPlain(double(line.product ? line.product->warrantyDays : 0), b.locale, 0) +
                QStringLiteral(" ") + b.t(tx::days),
            7 * s));
    }
    const QString note = line.note.value_or(QString());
    if (b.st.showItemWiseNote && !note.isEmpty()) {
        product.push_back(gap(1 * s));
        product.push_back(documentText(note, 7 * s));
    }
    cells.push_back(paddingAll(5 * s, column(std::move(product))));
    // Rounded to two places with halves going away from zero, whatever the decimalPlaces setting:
    // 2.125 prints as 2.13.
    QString quantity = uikit::formatAmountPlain(uikit::roundHalfAwayFromZero(line.quantity, 2), b.locale);
    if (line.unit) quantity += QStringLiteral(" ") + line.unit->shortName;
    cells.push_back(paddedTextCell(quantity, s));
    cells.push_back(paddedTextCell(b.money(printedUnitPrice(line)), s, uikit::PdfTextAlign::right));
    // The cell is added even when the line has no discount, which then prints as a zero amount:
    // leaving it out would shift the VAT and total cells one column to the left.
    if (b.st.showItemWiseDiscount)
        cells.push_back(paddedTextCell(QStringLiteral("-") + b.money(line.discount.value_or(0.0)), s,
                                       uikit::PdfTextAlign::right));
    if (b.st.showItemWiseVat)
        cells.push_back(paddedTextCell(QStringLiteral("+") + b.money(sales::saleLineVatAmount(line, d)), s,
                                       uikit::PdfTextAlign::right));
    // The over-price total wins unless the line's own total is larger, and a tie goes to the over
    // price. With a total of 100 and an over-price total of 120 the cell shows 120; with 130
    // against 120 it shows 130. The over-price total is worked out to 2 decimals, the line's own
    // to d.
    const std::optional<double> overPrice = sales::saleLineOverPriceTotal(line, 2);
    const double total = sales::saleLineTotal(line, d);
    const QString totalText = overPrice && !(total > *overPrice)
                                  ? b.money(*overPrice)
                                  : uikit::formatAmountUpTo6(b.locale, uikit::roundHalfAwayFromZero(total, d));
    cells.push_back(paddedTextCell(totalText, s, uikit::PdfTextAlign::right));
    return cells;
}

BoxPtr buildItemsTable(const InvoiceBuild& b, const std::vector<sales::SaleLine>& lines) {
    // On A4 the table spans the page's content, as the totals under it do (547 pt, not 527).
    const double e = (b.a5 ? kA5ContentWidth : b.st.pageFormat.contentWidth()) / kA4TableWidth;
    // The optional columns take their room from the product column: with discount and VAT both
    // shown its share is 260 - 70 - 40 = 150, which is about 108 pt on A5. buildItemRow needs the
    // same figure to fit the product name.
    const double productWidth = (260 - (b.st.showItemWiseDiscount ? 70 : 0) - (b.st.showItemWiseVat ? 40 : 0)) * e;
    TableSpec spec;
    // productWidth is already multiplied by e, so it goes in as it is, while the lambda scales the
    // integer shares of the other columns. Scaling it again would throw the columns out of
    // proportion.
    voucherLineColumns(b, spec, {productWidth}, [e](int share) { return TableColumn{share * e}; });
    int position = 1;
    // Numbers follow the printed order, starting at 1, so they change with the alphabetical
    // setting and do not identify a stored line.
    for (const sales::SaleLine& line : lines) spec.rows.push_back(buildItemRow(b, line, position++, productWidth));
    return voucherItemsTable(std::move(spec));
}

// Two equal halves side by side: payment and the amount in words at the left, the running sums at
// the right. The right half is read downwards from sales amount to current balance, so the order
// of the pushes is the order of the calculation.
BoxPtr buildTotalsSection(const InvoiceBuild& b) {
    const double s = b.s;
    const SaleDocumentFigures& f = b.figures;
    const sales::Sale& sale = b.sale;
    std::vector<BoxPtr> left =
        voucherPaymentAndWords(b, f.paid != 0, sale.paymentMode ? sale.paymentMode->name : QString(), f.grandTotal);

    std::vector<BoxPtr> right;
    right.push_back(labelValueRow(b.t(tx::salesAmount), b.money(f.salesAmount), s));
    const double discount = sale.discountAmount.value_or(0.0);
    if (discount > 0) {
        const QString label =
            voucherDiscountLabel(b.t(tx::discount), b.st.showDiscount, sale.discountPercentage.value_or(0.0), b.locale);
        right.push_back(labelValueRow(label, QStringLiteral("-") + b.money(discount), s));
    }
    const std::vector<sales::SaleAdditionalCharge> charges =
        sale.additionalCharges.value_or(std::vector<sales::SaleAdditionalCharge>{});
    // Charges marked as the shop's own expense get no row. A percentage charge is worked out on
    // itemsTotal, not on the printed salesAmount: 5% on an items total of 2,000 adds 100 even if
    // the over-price total is 2,400.
    for (const sales::SaleAdditionalCharge& charge : charges) {
        if (charge.isMyExpense) continue;
        QString label = printedChargeName(charge) + QStringLiteral(" ");
        if (isPercentageCharge(charge))
            label += QStringLiteral("(") + uikit::formatNumberForDisplay(charge.amount) + QStringLiteral("%)");
        right.push_back(
            labelValueRow(label, QStringLiteral("+") + b.money(printedChargeAmount(charge, f.itemsTotal)), s));
    }
    // A sale with neither a discount nor charges goes straight from the sales amount to the
    // balances and the paid amount.
    if (discount > 0 || !charges.empty())
        right.push_back(boldLabelValueRow(b.t(tx::totalBillAmount), b.money(f.grandTotal), s));
    right.push_back(gap(2));
    addPreviousBalanceRow(right, b, f.previousBalance);
    right.push_back(gap(2));
    right.push_back(boldLabelValueRow(b.t(tx::paidAmount), b.money(f.paid), s));
    // Received and change are printed when the customer handed over a sum other than the paid
    // amount: 1,000 received for 940 paid gives a change of 60. An absent or zero receiveAmount,
    // or one equal to the paid amount, leaves both rows out.
    if (sale.receiveAmount && *sale.receiveAmount != 0 && *sale.receiveAmount != f.paid) {
        right.push_back(gap(1));
        right.push_back(boldLabelValueRow(b.t(tx::receivedAmount), b.money(*sale.receiveAmount), s));
        right.push_back(gap(1));
        right.push_back(boldLabelValueRow(b.t(tx::changeAmount), b.money(*sale.receiveAmount - f.paid), s));
    }
    addCurrentBalanceRow(right, b, f.currentBalance);
    return column({row({expanded(column(std::move(left))), expanded(column(std::move(right)))},
                       RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center}),
                   gap(20 * s)});
}

BoxPtr installmentHeaderCell(const QString& text, double s) {
    return paddingAll(3 * s, align(Alignment::center(), documentText(text, 9 * s, 700, std::nullopt, std::nullopt,
                                                                     uikit::PdfTextAlign::center)));
}

BoxPtr installmentBodyCell(const QString& text, double s, Alignment alignment = Alignment::centerLeft()) {
    return paddingAll(3 * s, align(alignment, documentText(text, 9 * s)));
}

// The four cells follow the column order of buildInstallmentTable. isCredit selects the Paid
// caption, anything else reads Pending.
std::vector<BoxPtr> buildInstallmentRow(const InvoiceBuild& b, const sales::SaleInstallment& record) {
    const double s = b.s;
    return {installmentBodyCell(uikit::formatAmountPlain(double(record.serialNo), b.locale, 0), s, Alignment::center()),
            installmentBodyCell(
                uikit::formatDateByType(b.locale, uikit::epochMillisToDateTime(record.dueDate), b.st.dateType), s),
            installmentBodyCell(b.money(record.amount), s, Alignment::centerRight()),
            installmentBodyCell(b.t(record.isCredit ? tx::paid : tx::pending), s, Alignment::center())};
}

BoxPtr buildInstallmentTable(const InvoiceBuild& b) {
    const double s = b.s;
    TableSpec spec;
    // Four columns to match the four header cells and the four cells of buildInstallmentRow; a new
    // column has to be added in all three places.
    spec.columns = {{40}, {0, 20}, {0, 15}, {0, 12}};
    spec.header = std::vector<BoxPtr>{installmentHeaderCell(QStringLiteral("SN"), s),
                                      installmentHeaderCell(b.t(tx::date), s),
                                      installmentHeaderCell(b.t(tx::amount), s),
                                      installmentHeaderCell(b.t(tx::status), s)};
    for (const sales::SaleInstallment& record : b.sale.installments.value_or(std::vector<sales::SaleInstallment>{}))
        spec.rows.push_back(buildInstallmentRow(b, record));
    spec.border = TableBorder{1, Qt::black};
    spec.headerFill = uikit::colors::documentTableHeader;
    spec.repeatHeader = true;
    // Fixed at 260 pt on both page sizes, with the height left to the rows.
    return sized(260, std::nullopt, table(std::move(spec)));
}

std::vector<BoxPtr> buildClosingSection(const InvoiceBuild& b, const QByteArray& dueStamp,
                                        const QByteArray& paidStamp) {
    const double s = b.s;
    std::vector<BoxPtr> out;
    const std::vector<sales::SaleInstallment> installments =
        b.sale.installments.value_or(std::vector<sales::SaleInstallment>{});
    if (!installments.empty()) {
        // The guarantor's name and phone are read from the first installment, and those on later
        // records are not looked at. front() needs the emptiness test above it.
        const sales::SaleInstallment& first = installments.front();
        out.push_back(documentText(b.t(tx::installmentInformation), 15));
        out.push_back(gap(10));
        out.push_back(row({{sized(200, std::nullopt, labelValueRow(b.t(tx::guarantorName),
                                                                   first.name.value_or(QString()), s))},
                           {sized(200, std::nullopt,
                                  labelValueRow(b.t(tx::phoneNumber), first.phone.value_or(QString()), s))}},
                          RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center}));
        out.push_back(gap(10));
        out.push_back(buildInstallmentTable(b));
    }
    out.push_back(gap(5 * s));
    // The same choice of width as in buildItemsTable; keep the two in step so that the note and
    // stamp line up with the table.
    const double contentWidth = b.a5 ? kA5ContentWidth : b.st.pageFormat.contentWidth();
    const QString note = b.builder.business().note.value_or(QString());
    // Stays null when the setting is off or the business has no note. This is the shop's standing
    // note; the note of the sale itself is added in build().
    BoxPtr noteBlock;
    if (b.st.showInvoiceNote && !note.isEmpty())
        noteBlock = column({documentText(b.t(tx::note) + QStringLiteral(":"), 10 * s, 700),
                            documentText(note, 8 * s, 400, contentWidth)});
    // A sale paid short can still get the paid stamp if an advance covers the rest: with a total
    // of 1,000, 600 paid and an earlier advance of 500, the balance is -500 + 1,000 - 600 = -100,
    // so dueStamp is false. With showSeal off an empty byte array is passed instead of either
    // image.
    const QByteArray& stamp = b.figures.dueStamp ? dueStamp : paidStamp;
    out.push_back(voucherNoteAndStamp(s, contentWidth, std::move(noteBlock), b.st.showSeal ? stamp : QByteArray()));
    out.push_back(gap(20 * s));
    out.push_back(voucherSignatureRow(s, b.t(tx::customerSignature), b.t(tx::authorizedSignature)));
    return out;
}

}  // namespace

template <>
PdfDocument SaleInvoicePdf::build() const {
    // Only the page settings and the sale are set here. The decimal places and then the figures
    // must follow before a block is built, since the figures depend on the decimals and the blocks
    // read both.
    InvoiceBuild b{VoucherPageBuild(*this), record()};
    b.d = b.st.decimalPlaces;
    b.figures = saleDocumentFigures(record(), b.d);
    const std::vector<sales::SaleLine> lines =
        printedSaleLines(record().lines.value_or(std::vector<sales::SaleLine>{}), b.st.showItemsAlphabetically);
    const QByteArray shopLogo = loadShopLogoBytes();
    const QByteArray dueStamp = voucherStampBytes(true);
    const QByteArray paidStamp = voucherStampBytes(false);
    const double s = b.s;

    std::vector<BoxPtr> body;
    body.push_back(buildShopHeader(b, shopLogo));
    body.push_back(gap(4 * s));
    // The customer at the left and the invoice facts at the top right of one band: stacked, they
    // pushed an ordinary sale's signatures onto a page of their own.
    body.push_back(row({expanded(buildCustomerBlock(b)), {invoiceInfo(b)}},
                       RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start}));
    body.push_back(gap(10 * s));
    body.push_back(buildItemsTable(b, lines));
    body.push_back(gap(10 * s));
    body.push_back(buildTotalsSection(b));
    const QString note = record().note.value_or(QString());
    if (b.st.showSalesNote && !note.isEmpty())
        body.push_back(voucherCentredNote(tx::salesNotePrefix + note, s, b.a5));
    // The returned vector lives until the loop ends, so its boxes can be moved into the body
    // instead of copied.
    for (BoxPtr& block : buildClosingSection(b, dueStamp, paidStamp)) body.push_back(std::move(block));
    return pageDocument(QStringLiteral("Invoice"), std::move(body));
}

}  // namespace printing
