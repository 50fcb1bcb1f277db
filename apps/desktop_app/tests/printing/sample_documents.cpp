/*
 * Builds the sample business, the sample lines and two complete documents from fixed data, so that
 * a given language and line count yield the same figures each time. The lines go into a document's
 * constructor, and build() turns them into boxes from top to bottom while adding up the total it
 * prints underneath. The page invoice multiplies its sizes by the builder's scale, whereas the
 * roll receipt takes its widths from the paper format in the settings. Both take their labels and
 * number formats from the document context.
 */
#include "sample_documents.h"

#include "uikit/number_format.h"

namespace printing_test {

using namespace printing;
using namespace printing::layout;

namespace {
// In each pair the English text comes first and the Bengali second; the builders pass the pair to
// context().text() and do not choose a language themselves.
constexpr uikit::Tx kInvoice{"Sales Invoice", "বিক্রয় চালান"};
constexpr uikit::Tx kCustomer{"Customer", "গ্রাহক"};
constexpr uikit::Tx kInvoiceNo{"Invoice No", "চালান নং"};
constexpr uikit::Tx kSubTotal{"Sub Total", "সাব টোটাল"};
constexpr uikit::Tx kName{"Item Name", "আইটেমের নাম"};
constexpr uikit::Tx kQuantity{"Qty", "পরিমাণ"};
constexpr uikit::Tx kRate{"Rate", "রেট"};
constexpr uikit::Tx kTotal{"Total", "মোট"};
constexpr uikit::Tx kSerial{"SL", "ক্রমিক"};
}  // namespace

// The flag switches the name, address, service and both notes; the id, phone and email are the
// same in either language.
accounts::Business sampleBusiness(bool bangla) {
    accounts::Business b;
    b.id = QStringLiteral("b-1");
    b.businessName = bangla ? QStringLiteral("রহমান স্টোর") : QStringLiteral("Rahman Store");
    b.businessPhone = QStringLiteral("01711000000");
    b.businessAddress = bangla ? QStringLiteral("১২ মিরপুর রোড, ঢাকা ১২০৫") : QStringLiteral("12 Mirpur Road, Dhaka 1205");
    b.businessService = bangla ? QStringLiteral("মুদি ও নিত্যপ্রয়োজনীয় পণ্য") : QStringLiteral("Grocery and daily needs");
    b.email = QStringLiteral("shop@example.com");
    b.invoiceTopNote = bangla ? QStringLiteral("ঈদ উপলক্ষে সকল পণ্যে ৫% ছাড়") : QStringLiteral("5% off on all items this week");
    b.invoiceFooterNote = bangla ? QStringLiteral("ধন্যবাদ, আবার আসবেন") : QStringLiteral("Thank you, come again");
    return b;
}

// The lines depend only on the flag and the index, and a count of zero or less gives an empty
// list.
std::vector<SampleLine> sampleLines(bool bangla, int count) {
    const QStringList english{"Miniket Rice 5kg", "Soybean Oil 1L", "Red Lentils 1kg", "Sugar 1kg",
                              "Tea Leaves 400g premium blend from the northern gardens"};
    const QStringList bengali{"মিনিকেট চাল ৫ কেজি", "সয়াবিন তেল ১ লিটার", "মসুর ডাল ১ কেজি", "চিনি ১ কেজি",
                              "চা পাতা ৪০০ গ্রাম, উত্তরের বাগানের বিশেষ মিশ্রণ"};
    std::vector<SampleLine> lines;
    for (int i = 0; i < count; ++i) {
        // Both languages are mixed on purpose of this condition: a Bengali sample takes Bengali
        // names at even indexes and English ones at odd, while an English sample takes a Bengali
        // name at each fifth line. Index 4 therefore gives the long Bengali tea name in either
        // sample, and the long English one first appears at index 9 of a Bengali sample.
        const QStringList& names = (bangla && i % 2 == 0) || (!bangla && i % 5 == 4) ? bengali : english;
        // Quantities run from 1 to 4 and rates from 45.5 to 105.5 in steps of 10. Index 5, for
        // example, gives 2 at 95.5, a line total of 191.
        lines.push_back({names[i % names.size()], double(1 + i % 4), 45.5 + 10 * (i % 7)});
    }
    return lines;
}

// An explicit specialisation, declared in the header as well, because the template's own build()
// has no general body to fall back on.
template <>
PdfDocument SamplePageInvoice::build() const {
    const double s = scale();
    const QLocale locale = context().locale();
    std::vector<BoxPtr> body;
    body.push_back(column({styledText(business().businessName, documentTextStyle(16 * s, 700)),
                           sizedText(business().businessAddress, 10 * s, 250 * s),
                           sizedTextFourLines(business().invoiceTopNote.value_or(QString()), 9 * s, 250 * s)},
                          ColumnOptions{CrossAxisAlignment::start, 2 * s}));
    body.push_back(gap(8 * s));
    body.push_back(row({expanded(column({labelValueRow(context().text(kCustomer), QStringLiteral("Karim"), s)},
                                        ColumnOptions{CrossAxisAlignment::stretch})),
                        expanded(column({boldLabelValueRow(context().text(kInvoiceNo), QStringLiteral("S-20261219-1"), s),
                                         labelValueRow(context().text(kInvoice), printDateText(), s)},
                                        ColumnOptions{CrossAxisAlignment::stretch}))},
                       RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start}));
    body.push_back(gap(8 * s));
    TableSpec table;
    // Widths in the order of the cells: the serial, quantity, rate and total columns are fixed,
    // 240 together before scaling, and the name column has a share of 1 instead of a width. The
    // header and each row must supply five cells in this same order.
    table.columns = {{40 * s}, {0, 1}, {50 * s}, {70 * s}, {80 * s}};
    table.header = std::vector<BoxPtr>{tableHeaderCell(context().text(kSerial), s), tableHeaderCell(context().text(kName), s),
                                       tableHeaderCell(context().text(kQuantity), s),
                                       tableHeaderCell(context().text(kRate), s), tableHeaderCell(context().text(kTotal), s)};
    table.border = TableBorder{0.5, Qt::black};
    table.headerFill = QColor(Qt::lightGray);
    // Summed from the same products the rows print, so the subtotal agrees with the table; without
    // lines it stays 0.
    double sum = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const SampleLine& line = lines_[i];
        const double total = line.quantity * line.rate;
        sum += total;
        // Serials start at 1, and the cast to int settles which toString overload is called.
        table.rows.push_back({paddedTextCell(locale.toString(int(i + 1)), s),
                              paddedTextCell(line.name, s, uikit::PdfTextAlign::left),
                              paddedTextCell(locale.toString(line.quantity), s),
                              paddedTextCell(uikit::formatTakaAmount(line.rate, locale), s, uikit::PdfTextAlign::right),
                              paddedTextCell(uikit::formatTakaAmount(total, locale), s, uikit::PdfTextAlign::right)});
    }
    // The function is named with its namespace because the local variable `table` hides it. The
    // spec is moved from here and must not be used afterwards.
    body.push_back(layout::table(std::move(table)));
    body.push_back(gap(6 * s));
    // The empty left half pushes the subtotal into the right half of the row.
    body.push_back(row({expanded(nullptr), expanded(boldLabelValueRow(context().text(kSubTotal),
                                                                      uikit::formatTakaAmount(sum, locale), s))}));
    body.push_back(gap(6 * s));
    body.push_back(pdfDashedLine());
    return pageDocument(context().text(kInvoice), std::move(body));
}

// The receipt has no border or scale; its columns are fitted to the roll by the widths worked out
// from the paper format.
template <>
PdfDocument SampleRollReceipt::build() const {
    // Taken once, so that the header width and the column widths come from the same paper format.
    const ThermalInvoicePrintSettings snapshot = settings();
    const QLocale locale = context().locale();
    const std::array<double, 4> w = receiptItemColumnWidths(snapshot.pageFormat);
    std::vector<BoxPtr> blocks;
    blocks.push_back(receiptHeader(context().text(kInvoice), snapshot.pageFormat.width));
    blocks.push_back(receiptDashedRule());
    blocks.push_back(receiptItemsHeader());
    blocks.push_back(receiptDashedRule());
    double sum = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const SampleLine& line = lines_[i];
        const double total = line.quantity * line.rate;
        sum += total;
        // The width is set on the text and on the box around it, so the cell keeps its column
        // however short the text is, and the alignment places the text inside it.
        auto cell = [](const QString& text, double width, Alignment alignment) {
            TextOptions options;
            options.width = width;
            return sized(width, std::nullopt, layout::align(alignment, styledText(text, documentTextStyle(8), options)));
        };
        // There are five cells but only four column widths: the line number stands inside the name
        // column, which gives up 12 for it.
        blocks.push_back(row({{receiptLineNumberCell(locale.toString(int(i + 1)))},
                              {cell(line.name, w[0] - 12, Alignment::centerLeft())},
                              {cell(locale.toString(line.quantity), w[1], Alignment::centerRight())},
                              {cell(uikit::formatAmountPlain(line.rate, locale), w[2], Alignment::centerRight())},
                              {cell(uikit::formatAmountPlain(total, locale), w[3], Alignment::centerRight())}},
                             RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start}));
    }
    blocks.push_back(receiptDashedRule());
    blocks.push_back(ReceiptSummaryRow{receiptTextView(context().text(kSubTotal), 8),
                                       receiptTextView(uikit::formatTakaAmount(sum, locale), 8, 700)}
                         .box());
    // The total repeats the subtotal, since the sample has no discount or other charge between
    // them.
    blocks.push_back(receiptLineDetailRow(context().text(kTotal), uikit::formatTakaAmount(sum, locale)));
    blocks.push_back(receiptDashedRule());
    blocks.push_back(receiptFooter());
    return rollDocument(context().text(kInvoice), std::move(blocks));
}

}  // namespace printing_test
