/*
 * Builds the page for one purchase order as a list of layout boxes, stacked from top to bottom and
 * handed to the page document at the end. PurchaseOrderPdf::build wraps the builder's settings and
 * the order in one build object, and each block function reads that object and returns a box. The
 * flag for prices decides two things that must agree: which columns the line table has, and
 * whether the amounts or only the summed quantities follow it. Block sizes are mostly multiplied
 * by the scale s, while table columns are scaled from a 527 wide page.
 */
#include "printing/documents/purchase_order_pdf.h"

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
using purchase_orders::PurchaseOrderLine;

// With an empty unit the joining blank would be left at the end of the number, which is why the
// result is trimmed.
QString quantityWithUnitText(double quantity, const QString& unit, const QLocale& locale) {
    return (uikit::formatAmountPlain(uikit::roundHalfAwayFromZero(quantity, 2), locale) + QStringLiteral(" ") + unit)
        .trimmed();
}

// Quantities in different units are never added together. Lines of 2 pcs, 1.5 kg and 3 pcs give
// the groups pcs 5 and kg 1.5, in that order.
QString purchaseOrderTotalQuantityText(const std::vector<PurchaseOrderLine>& lines, const QLocale& locale) {
    // A vector searched line by line, not a map, because a map would sort the units and lose the
    // order of their first lines.
    std::vector<std::pair<QString, double>> groups;
    for (const PurchaseOrderLine& line : lines) {
        // Lines without a unit share one group under the empty name, so their sum prints as a bare
        // number.
        const QString unit = line.unit ? line.unit->shortName : QString();
        auto found = std::find_if(groups.begin(), groups.end(), [&unit](const auto& g) { return g.first == unit; });
        if (found == groups.end())
            groups.emplace_back(unit, line.quantity);
        else
            found->second += line.quantity;
    }
    QStringList texts;
    // Rounding happens here, once per finished sum, so rounding errors of single lines do not add
    // up.
    for (const auto& [unit, quantity] : groups) texts << quantityWithUnitText(quantity, unit, locale);
    return texts.join(QStringLiteral(", "));
}

namespace {

// Adds the order to the shared page state. The order is held by reference, so this object must not
// outlive the builder that owns it; build() keeps it as a local for that reason.
struct PurchaseOrderBuild : VoucherPageBuild {
    const purchase_orders::PurchaseOrder& order;

    QString date(qint64 millis) const { return uikit::formatEpochMillisAsDate(locale, millis, st.dateType); }
};

// The order's shop header: no service line, e-mail or top note; text boxes 400 wide.
BoxPtr purchaseOrderHeader(const PurchaseOrderBuild& b, const QByteArray& logo) {
    const double s = b.s;
    const accounts::Business& business = b.builder.business();
    std::vector<RowChild> children;
    // The logo is the only child that can come before the texts. Without it the text column starts
    // at the left edge.
    if (b.st.showShopLogo)
        children.push_back({padding(0, 0, 10 * s, 0, image(QImage::fromData(logo), std::nullopt, 50 * s))});
    std::vector<BoxPtr> lines;
    if (b.st.showShopName) lines.push_back(documentText(business.businessName, 14 * s, 700, 400));
    if (b.st.showShopAddress) {
        // The gap belongs to the address and is added only with it, so a hidden address leaves no
        // empty strip above the phone number.
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(b.t(tx::address) + QStringLiteral(": ") + business.businessAddress, 10 * s, 400, 400));
    }
    lines.push_back(gap(2 * s));
    lines.push_back(documentText(b.t(tx::phoneNumber) + QStringLiteral(": ") + business.businessPhone, 10 * s, 400, 400));
    // The expanded column takes the width left between the logo and the date, which pushes the
    // date box to the right edge.
    children.push_back(expanded(column(std::move(lines))));
    if (b.st.showDate)
        children.push_back(
            {documentText(b.t(tx::date) + QStringLiteral(": ") + b.builder.printDateText(), 10 * s, 400, 160 * s, 4)});
    return row(std::move(children), RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
}

BoxPtr purchaseOrderSupplierBlock(const PurchaseOrderBuild& b) {
    const double s = b.s;
    // An order without a supplier falls back to an empty party: the name and phone labels still
    // print with nothing after them, and the address row is left out.
    const parties::Party supplier = b.order.supplier.value_or(parties::Party{});
    std::vector<BoxPtr> lines;
    lines.push_back(documentText(b.t(pay::supplier) + QStringLiteral("            : ") + supplier.partyName, 12 * s));
    if (!supplier.address.isEmpty()) {
        lines.push_back(gap(4 * s));
        lines.push_back(documentText(b.t(tx::address) + QStringLiteral("           : ") + supplier.address, 12 * s));
    }
    lines.push_back(gap(4 * s));
    lines.push_back(documentText(b.t(tx::phoneNumber) + QStringLiteral(" : ") + supplier.mobileNumber, 12 * s));
    return column(std::move(lines));
}

// Labels and values are two separate columns set side by side, so they line up only by position. A
// fact added to one needs its partner at the same place in the other, with the same text size.
BoxPtr purchaseOrderFacts(const PurchaseOrderBuild& b) {
    const double s = b.s;
    auto bold = [s](const QString& text) { return documentText(text, 10 * s, 700); };
    std::vector<BoxPtr> labels{bold(QStringLiteral("PO Number: ")), bold(QStringLiteral("PO Date: ")),
                               bold(QStringLiteral("Delivery Date: "))};
    std::vector<BoxPtr> values{bold(b.order.poNumber), bold(b.date(b.order.poDate)), bold(b.date(b.order.deliveryDate))};
    const QString reference = b.order.supplierReferenceNo.value_or(QString());
    // An absent reference and an empty one are treated alike. Label and value are pushed under the
    // same condition to keep the two columns equally long.
    if (!reference.isEmpty()) {
        labels.push_back(bold(QStringLiteral("Supplier Ref No: ")));
        values.push_back(bold(reference));
    }
    return row({{column(std::move(labels), ColumnOptions{CrossAxisAlignment::start, 2 * s})},
                {column(std::move(values), ColumnOptions{CrossAxisAlignment::end, 2 * s})}},
               RowOptions{MainAxisAlignment::end, CrossAxisAlignment::start, 2, true});
}

// Header cells, column widths and row cells are three lists that must keep the same order and
// count, with or without the price columns.
BoxPtr purchaseOrderLineTable(const PurchaseOrderBuild& b, bool withPrice) {
    const double s = b.s;
    // The factor is 1 on A4 and about 0.72 on A5, so the columns keep their proportions. The
    // priced product column of 190 becomes about 136.8 on A5.
    const double d = (b.a5 ? 379.5275590551181 : 527.0) / 527.0;
    TableSpec spec;
    std::vector<BoxPtr> header{tableHeaderCell(QStringLiteral("SN"), s), tableHeaderCell(QStringLiteral("Product"), s),
                               tableHeaderCell(QStringLiteral("Qty"), s)};
    // With prices the columns are 35, 190, 60, 80, 60 and 102, which add up to the 527 of the full
    // page. Widening one means narrowing another. Without prices the product column is widened to
    // 372.
    const double productWidth = (withPrice ? 190 : 372) * d;
    spec.columns = {{35 * d}, {productWidth}, {60 * d}};
    if (withPrice) {
        header.push_back(tableHeaderCell(QStringLiteral("Unit Price"), s));
        header.push_back(tableHeaderCell(QStringLiteral("VAT %"), s));
        header.push_back(tableHeaderCell(QStringLiteral("Line Total"), s));
        spec.columns.push_back({80 * d});
        spec.columns.push_back({60 * d});
        spec.columns.push_back({102 * d});
    }
    spec.header = std::move(header);
    int position = 1;
    for (const PurchaseOrderLine& line : b.order.lineList()) {
        std::vector<BoxPtr> cells;
        cells.push_back(paddedTextCell(uikit::formatAmountPlain(position++, b.locale, 0), s));
        // The product's name wins over the line's own description, which is used only when no
        // product is attached. With neither, the cell stays empty.
        const QString name = line.product ? line.product->name : line.description.value_or(QString());
        // The text is limited to the column width less 5, so a long name is bounded by the same
        // scaled width as its column.
        cells.push_back(paddingAll(5 * s, documentText(name, 8 * s, 400, productWidth - 5)));
        cells.push_back(paddedTextCell(uikit::formatAmountPlain(uikit::roundHalfAwayFromZero(line.quantity, 2), b.locale) +
                                           QStringLiteral(" ") + (line.unit ? line.unit->shortName : QString()),
                                       s));
        // Same condition and order as the price headers above. Amounts are aligned right so that
        // their digits line up down the column.
        if (withPrice) {
            cells.push_back(paddedTextCell(b.money(line.unitPrice), s, uikit::PdfTextAlign::right));
            cells.push_back(paddedTextCell(uikit::formatAmountPlain(line.vatPercentage, b.locale), s));
            cells.push_back(paddedTextCell(b.money(line.lineTotal), s, uikit::PdfTextAlign::right));
        }
        spec.rows.push_back(std::move(cells));
    }
    return voucherItemsTable(std::move(spec));
}

BoxPtr purchaseOrderAmounts(const PurchaseOrderBuild& b) {
    const double s = b.s;
    // The words cover whole units only, rounded half away from zero: a grand total of 1250.50 is
    // worded as 1251, while the figure in the right block is formatted from the unrounded value.
    const long long whole = llround(uikit::roundHalfAwayFromZero(b.order.grandTotal, 0));
    // Bengali is the one language with its own wording; every other locale gets the English words.
    const bool bangla = b.locale.language() == QLocale::Bengali;
    // Upper case is applied after joining so the closing text is covered too. It has no effect on
    // Bengali letters, which have no case.
    const QString words = ((bangla ? uikit::amountInWordsBangla(whole) : uikit::amountInWordsEnglish(whole)) +
                           QStringLiteral(" ") + b.t(pay::takaOnly))
                              .toUpper();
    BoxPtr left =
        row({{documentText((b.t(tx::amountInWords) + QStringLiteral(" :  ")).toUpper(), 10 * s, 400, 110 * s)},
             {documentText(words, 10 * s, 400, 200 * s)}},
            RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start});
    // The three totals are the ones stored on the order. They are not summed from the lines here,
    // so they can differ from the table if the order's data does.
    BoxPtr right = padding(30 * s, 0, 0, 0,
                           column({labelValueRow(QStringLiteral("Sub Total"), b.money(b.order.subTotal), s),
                                   labelValueRow(QStringLiteral("VAT Total"), b.money(b.order.vatTotal), s),
                                   boldLabelValueRow(b.t(pay::grandTotal), b.money(b.order.grandTotal), s)}));
    return row({expanded(std::move(left)), expanded(std::move(right))},
               RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
}

// "Total Qty: " and the quantities by unit, bold at the top right.
BoxPtr purchaseOrderTotalQty(const PurchaseOrderBuild& b) {
    return align(Alignment::topRight(),
                 documentText(pay::totalQtyPrefix + purchaseOrderTotalQuantityText(b.order.lineList(), b.locale),
                              10 * b.s, 700));
}

BoxPtr purchaseOrderSignatures(const PurchaseOrderBuild& b) {
    return voucherSignatureRow(b.s, b.t(pay::supplierSignature), b.t(tx::authorizedSignature));
}

}  // namespace

// The order, business and context are taken by value and moved in, so the builder owns its data
// and does not depend on the caller's copies.
PurchaseOrderPdf::PurchaseOrderPdf(purchase_orders::PurchaseOrder order, bool withPrice, accounts::Business business,
                                   DocumentContext context)
    : RegularInvoicePdfBuilder(std::move(business), std::move(context)), order_(std::move(order)), withPrice_(withPrice) {}

PdfDocument PurchaseOrderPdf::build() const {
    // The base part is built from this builder and the order is bound by reference to order_,
    // which lives as long as the builder.
    PurchaseOrderBuild b{VoucherPageBuild(*this), order_};
    const double s = b.s;

    std::vector<BoxPtr> body;
    // The logo bytes are loaded whatever the setting says; the header decides whether to show
    // them.
    body.push_back(purchaseOrderHeader(b, loadShopLogoBytes()));
    body.push_back(gap(10 * s));
    body.push_back(purchaseOrderSupplierBlock(b));
    // Title and facts share one column aligned to the right. Turning the title off removes only
    // the title, and the facts move up.
    std::vector<BoxPtr> titled;
    if (b.st.showTitle) titled.push_back(documentText(pay::purchaseOrderTitle, 24 * s));
    titled.push_back(purchaseOrderFacts(b));
    body.push_back(column(std::move(titled), ColumnOptions{CrossAxisAlignment::end}));
    body.push_back(gap(10 * s));
    body.push_back(purchaseOrderLineTable(b, withPrice_));
    body.push_back(gap(20 * s));
    // Exactly one of the two summaries is printed, chosen by the same flag that shaped the table.
    if (withPrice_)
        body.push_back(purchaseOrderAmounts(b));
    else
        body.push_back(purchaseOrderTotalQty(b));
    const QString notes = order_.notes.value_or(QString());
    // Absent and empty notes both skip the text together with its two gaps, so the signatures
    // follow the summary directly.
    if (!notes.isEmpty()) {
        body.push_back(gap(10 * s));
        body.push_back(documentText(pay::notesPrefix + notes, 10 * s, 400, b.a5 ? 379.5 : 527));
        body.push_back(gap(10 * s));
    }
    body.push_back(purchaseOrderSignatures(b));
    return pageDocument(QStringLiteral("Purchase Order"), std::move(body));
}

}  // namespace printing
