/*
 * Builds a page document that lists the goods of one sale without prices. A sale enters through
 * ofSale, which picks and sorts its lines and replaces absent optional fields with empty values;
 * the constructor keeps the results as members, and build reads those members together with the
 * settings, scale and context of the base class. build pushes its blocks into one body from top to
 * bottom, so the order of the pushes is the order on paper. The finished body goes to
 * pageDocument, which adds the watermark and the footer.
 */
#include "printing/documents/delivery_challan_pdf.h"

#include <QImage>

#include "printing/documents/sale_document_figures.h"
#include "printing/documents/sale_document_texts.h"
#include "sales/state/sale_totals.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;

// The arguments come by value and are moved into the members, so the document no longer depends on
// the sale it came from. The business and the context move into the base class and are read back
// through business() and context().
DeliveryChallanPdf::DeliveryChallanPdf(accounts::Business business, DocumentContext context,
                                       std::vector<sales::SaleLine> lines, parties::Party customer, QString challanNo,
                                       QString note, QDateTime date)
    : RegularInvoicePdfBuilder(std::move(business), std::move(context)),
      lines_(std::move(lines)),
      customer_(std::move(customer)),
      challanNo_(std::move(challanNo)),
      note_(std::move(note)),
      date_(std::move(date)) {}

// A sale without lines, customer or note still gives a document: they become an empty list, a
// default party and an empty text. The invoice number and the invoice date serve as the challan
// number and date.
std::shared_ptr<DeliveryChallanPdf> DeliveryChallanPdf::ofSale(const sales::Sale& sale, accounts::Business business,
                                                               DocumentContext context) {
    // The filter runs before the sort, and build numbers the rows in the resulting order, so the
    // numbers have no holes where other lines were dropped.
    return std::make_shared<DeliveryChallanPdf>(
        std::move(business), std::move(context),
        sales::sortSaleLinesForPrint(productLinesOf(sale.lines.value_or(std::vector<sales::SaleLine>{}))),
        sale.customer.value_or(parties::Party{}), sale.invoiceNo, sale.note.value_or(QString()),
        uikit::epochMillisToDateTime(sale.invoiceDate));
}

PdfDocument DeliveryChallanPdf::build() const {
    const RegularInvoicePrintSettings st = settings();
    const double s = scale();
    // Needed only for the width of the sales note further down, which is chosen by page format and
    // not multiplied by the scale.
    const bool a5 = isA5InvoiceFormat(st.pageFormat);
    const QLocale locale = context().locale();
    auto t = [this](const uikit::Tx& text) { return context().text(text); };
    const accounts::Business& b = business();

    // Header: logo, the business lines, the print date.
    std::vector<RowChild> head;
    // Only the height is set, 50 * s. loadShopLogoBytes falls back to a bundled picture when the
    // shop's own file can't be opened.
    if (st.showShopLogo)
        head.push_back(
            {padding(0, 0, 10 * s, 0, image(QImage::fromData(loadShopLogoBytes()), std::nullopt, 50 * s))});
    std::vector<BoxPtr> lines;
    // The optional lines below bring their own gaps, so switching one off also removes the space
    // that belongs to it.
    if (st.showShopName) lines.push_back(documentText(b.businessName, 14 * s, 400, 250 * s));
    const QString service = b.businessService.value_or(QString());
    if (st.showBusinessServices && !service.isEmpty()) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(service, 9 * s, 400, 350 * s));
        lines.push_back(gap(2 * s));
    }
    if (st.showShopAddress) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(t(tx::address) + QStringLiteral(": ") + b.businessAddress, 10 * s, 400, 250 * s));
    }
    const QString email = b.email.value_or(QString());
    if (st.showBusinessEmail && !email.isEmpty()) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(t(tx::email) + QStringLiteral(": ") + email, 10 * s));
    }
    // The phone number has no setting of its own and is printed on each challan.
    lines.push_back(gap(2 * s));
    lines.push_back(documentText(t(tx::phoneNumber) + QStringLiteral(": ") + b.businessPhone, 10 * s));
    // The business lines take the width left over by the logo and the print date, which keeps the
    // date at the right edge.
    head.push_back(expanded(column(std::move(lines))));
    // This is the moment of printing, taken from now(). The challan's own date is date_, printed
    // further down, so a later reprint shows two different dates.
    if (st.showDate) head.push_back({documentText(t(tx::date) + QStringLiteral(": ") + printDateText(), 10 * s)});

    std::vector<BoxPtr> body;
    body.push_back(row(std::move(head), RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start}));
    body.push_back(gap(10 * s));

    std::vector<BoxPtr> customer;
    customer.push_back(documentText(t(tx::customer) + QStringLiteral("          : ") + customer_.partyName, 11, 700));
    // The address and its gap are left out together when it is empty, while the phone row below
    // stays even without a number.
    if (!customer_.address.isEmpty()) {
        customer.push_back(gap(4 * s));
        customer.push_back(
            documentText(t(tx::address) + QStringLiteral("            : ") + customer_.address, 11, 700));
    }
    customer.push_back(gap(4 * s));
    customer.push_back(documentText(t(tx::phoneNumber) + QStringLiteral(" : ") + customer_.mobileNumber, 11, 700));
    body.push_back(column(std::move(customer)));

    std::vector<BoxPtr> challan;
    if (st.showTitle) challan.push_back(documentText(t(tx::deliveryChallan), 24 * s));
    // The date part follows the dateType setting; the time part is in the locale's short format
    // whatever that setting says.
    const QString when = uikit::formatDateByType(locale, date_, st.dateType) + QStringLiteral(" ") +
                         locale.toString(date_.time(), QLocale::ShortFormat);
    // Captions and values are two separate columns. They pair up only because both list number and
    // date in the same order with the same text size and spacing, so a new entry has to go into
    // both.
    challan.push_back(row({{column({documentText(t(tx::challanNo) + QStringLiteral(": "), 10 * s, 700),
                                    documentText(t(tx::challanDate) + QStringLiteral(": "), 10 * s, 700)},
                                   ColumnOptions{CrossAxisAlignment::start, 2 * s})},
                           {column({documentText(challanNo_, 10 * s, 700), documentText(when, 10 * s, 700)},
                                   ColumnOptions{CrossAxisAlignment::end, 2 * s})}},
                          RowOptions{MainAxisAlignment::end, CrossAxisAlignment::start, 0, true}));
    body.push_back(align(Alignment::topRight(), column(std::move(challan), ColumnOptions{CrossAxisAlignment::end})));
    body.push_back(gap(10 * s));

    TableSpec spec;
    // Columns, header and each row hold three entries in the same order: number, product,
    // quantity. A new column needs an entry in all three places.
    spec.columns = {{0, 20}, {0, 180}, {0, 55}};
    spec.header = std::vector<BoxPtr>{tableHeaderCell(QStringLiteral("SN"), s), tableHeaderCell(t(tx::product), s),
                                      tableHeaderCell(t(tx::qty), s)};
    int position = 1;
    for (const sales::SaleLine& line : lines_) {
        std::vector<BoxPtr> product;
        product.push_back(documentText(line.product ? line.product->name : QString(), 8 * s));
        // Serial numbers are printed only for a line with warranties; without them the cell holds
        // just the product name. Serials A1 and A2 come out as "A1, A2" after the caption.
        if (line.warranties && !line.warranties->empty()) {
            QStringList numbers;
            for (const sales::SaleProductSerial& serial :
                 line.productSerials.value_or(std::vector<sales::SaleProductSerial>{}))
                numbers << serial.serialNo;
            product.push_back(gap(4 * s));
            product.push_back(
                documentText(t(tx::serialNoShort) + QStringLiteral(": ") + numbers.join(QStringLiteral(", ")), 7 * s));
            product.push_back(gap(1 * s));
            // The days come from the product, not from the line's warranty entries, and a line
            // without a product shows 0.
            product.push_back(documentText(
                t(tx::warranty) + QStringLiteral(": ") +
                    uikit::formatAmountPlain(double(line.product ? line.product->warrantyDays : 0), locale, 0) +
                    QStringLiteral(" ") + t(tx::days),
                7 * s));
        }
        // Halves round away from zero at two decimals, so 1.125 becomes 1.13 before it is
        // formatted.
        QString quantity = uikit::formatAmountPlain(uikit::roundHalfAwayFromZero(line.quantity, 2), locale);
        quantity += QStringLiteral(" ") + (line.unit ? line.unit->shortName : QString());
        // trimmed() drops the blank that was added before the unit, so a quantity of 3 without a
        // unit prints as "3". The counter rises here, once for each line.
        spec.rows.push_back({paddedTextCell(uikit::formatAmountPlain(position++, locale, 0), s),
                             paddingAll(5 * s, column(std::move(product))), paddedTextCell(quantity.trimmed(), s)});
    }
    spec.border = TableBorder{1, Qt::black};
    spec.headerFill = uikit::colors::documentTableHeader;
    spec.cellAlignment = Alignment::topLeft();
    body.push_back(table(std::move(spec)));
    body.push_back(gap(20 * s));
    if (st.showSalesNote && !note_.isEmpty())
        body.push_back(align(Alignment::topCenter(), documentText(tx::notePrefix + note_, 10 * s, 400, a5 ? 200 : 500,
                                                                  std::nullopt, uikit::PdfTextAlign::center)));
    body.push_back(gap(20 * s));
    // The gap of 30 * s leaves room to sign above the dashed line. The side argument puts line and
    // caption at the left or the right edge of their half.
    auto signature = [&](const uikit::Tx& caption, CrossAxisAlignment side) {
        return column({gap(30 * s), sized(90 * s, std::nullopt, dashedLine(0.5, 3 * s, Qt::black)),
                       documentText(t(caption), 10 * s)},
                      ColumnOptions{side});
    };
    body.push_back(keepWithPrevious(row({expanded(signature(tx::customerSignature, CrossAxisAlignment::start)),
                                         expanded(signature(tx::authorizedSignature, CrossAxisAlignment::end))},
                                        RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start})));

    // The shop name stands at a different place in each language, so each has its own whole
    // sentence instead of a shared pattern.
    const QString thanks =
        context().isEnglish()
            ? QStringLiteral("-- Thank you for choosing ") + b.businessName + QStringLiteral(" --")
            : QStringLiteral("-- ") + b.businessName + QStringLiteral(" কে বেছে নেওয়ার জন্য আপনাকে ধন্যবাদ --");
    BoxPtr thankYou = documentText(thanks, 10 * s, 400, std::nullopt, std::nullopt, uikit::PdfTextAlign::center);
    // Passing a footer block keeps pageDocument from using the business's invoice footer note, so
    // the thanks stand in its place.
    return pageDocument(QStringLiteral("CHALLAN"), std::move(body), st.showLogoWatermark, thankYou);
}

}  // namespace printing
