/*
 * Turns texts, pictures and business details into layout boxes for page documents and roll
 * receipts. The free functions keep no state: page rows and table cells multiply their measures by
 * the scale s, while receipt cells use fixed point sizes. The ThermalReceiptPdfBuilder methods add
 * what depends on the document, namely its settings, language and business. Widths follow the page
 * format in two places, receiptTextWidth and receiptItemColumnWidths, so a new roll size has to be
 * considered in both.
 */
#include "printing/documents/invoice_blocks.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "core/attachments/attachment_files.h"
#include "printing/documents/invoice_blocks_texts.h"

namespace printing {

using namespace layout;

namespace {
BoxPtr textBox(const QString& text, double size, int weight = 400, TextOptions options = {}) {
    return styledText(text, documentTextStyle(size, weight), std::move(options));
}

// Padding and font size both follow s, so the row keeps its proportions: on A5, with s = 0.85, the
// indent of 30 becomes 25.5 and the 9 pt text 7.65.
BoxPtr labelValue(const QString& label, const QString& value, double s, int weight) {
    return padding(30 * s, 2 * s, 0, 0,
                   row({{textBox(label + QStringLiteral(": "), 9 * s, weight)}, {textBox(value, 9 * s, weight)}},
                       RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center}));
}

Alignment alignmentOf(uikit::PdfTextAlign align) {
    switch (uikit::axisOf(align)) {
        case uikit::ShapedTextImageAxis::left:
            return Alignment::centerLeft();
        case uikit::ShapedTextImageAxis::right:
            return Alignment::centerRight();
        // Leaves the switch for the return below, which also gives the function a result for a
        // value outside the listed cases.
        case uikit::ShapedTextImageAxis::center:
            break;
    }
    return Alignment::center();
}

// A centred receipt text within the text width.
BoxPtr centredReceiptText(const QString& text, double size, int weight, int lines, double width) {
    TextOptions options;
    options.width = width;
    options.align = uikit::PdfTextAlign::center;
    options.maxLines = lines;
    return textBox(text, size, weight, options);
}

}  // namespace

BoxPtr documentText(const QString& text, double size, int weight, std::optional<double> width, std::optional<int> lines,
                    uikit::PdfTextAlign align) {
    TextOptions options;
    options.width = width;
    options.maxLines = lines;
    options.align = align;
    return styledText(text, documentTextStyle(size, weight), options);
}

BoxPtr receiptFixedCell(double width, BoxPtr text, Alignment alignment) {
    return sized(width, std::nullopt, layout::align(alignment, std::move(text)));
}

BoxPtr boldLabelValueRow(const QString& label, const QString& value, double s) {
    return labelValue(label, value, s, 700);
}

BoxPtr labelValueRow(const QString& label, const QString& value, double s) { return labelValue(label, value, s, 400); }

BoxPtr paddedTextCell(const QString& text, double s, uikit::PdfTextAlign align) {
    TextOptions options;
    options.align = align;
    // The alignment is applied twice: the text options place the lines within the text, and the
    // box places the whole text within the cell.
    return paddingAll(5 * s, layout::align(alignmentOf(align), textBox(text, 8 * s, 400, options)));
}

BoxPtr tableHeaderCell(const QString& caption, double s) {
    TextOptions options;
    options.align = uikit::PdfTextAlign::center;
    return paddingAll(5 * s, layout::align(Alignment::center(), textBox(caption, 9 * s, 700, options)));
}

// The width goes to the text as well as to the box, so the text wraps at the same width the box
// takes.
BoxPtr sizedText(const QString& text, double fontSize, double width) {
    TextOptions options;
    options.width = width;
    return sized(width, std::nullopt, textBox(text, fontSize, 400, options));
}

BoxPtr sizedTextFourLines(const QString& text, double fontSize, double width) {
    TextOptions options;
    options.maxLines = 4;
    // Unlike sizedText, the width is given to the box alone and wrapping at the box is turned off;
    // the cap of four lines is set on the text itself.
    options.wrapAtBox = false;
    return sized(width, std::nullopt, textBox(text, fontSize, 400, options));
}

BoxPtr receiptDashedRule() { return padding(0, 0.5, 0, 0.4, pdfDashedLine()); }

RowChild flexCell4(BoxPtr block) { return expanded(std::move(block), 4); }
RowChild flexCell5(BoxPtr block) { return expanded(std::move(block), 5); }

BoxPtr ReceiptSummaryRow::box() const {
    // A missing alignment becomes spaceBetween here, so callers that leave it out get the caption
    // and the value at opposite edges.
    return kitPiece(uikit::pdfView(
        uikit::PdfLabelValueLine{caption, value, alignment.value_or(uikit::PdfLineAlignment::spaceBetween)}));
}

BoxPtr receiptLineDetailRow(const QString& caption, const QString& value, double size) {
    // The shares 1, 5 and 4 add up to ten: in a row 200 pt wide the empty part takes 20, the
    // caption 100 and the value 80. The null child only holds its share open, which indents the
    // caption.
    return padding(0, 1, 0, 1,
                   row({expanded(nullptr, 1), flexCell5(textBox(caption, size)), flexCell4(textBox(value, size))},
                       RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center}));
}

BoxPtr receiptLineBlock(std::vector<BoxPtr> cells, const std::vector<BoxPtr>& detailRows) {
    std::vector<RowChild> rowCells;
    // Moves each box out of cells, which is this function's own copy; detailRows is a constant
    // reference, so its boxes are shared with the caller instead.
    for (BoxPtr& cell : cells) rowCells.push_back({std::move(cell)});
    std::vector<BoxPtr> children;
    children.push_back(padding(0, 2, 0, 2,
                               row(std::move(rowCells),
                                   RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center})));
    // Skipped for an empty list, so a line without details goes straight from its cells to the
    // dashed rule.
    if (!detailRows.empty()) children.push_back(column(detailRows, ColumnOptions{CrossAxisAlignment::stretch}));
    children.push_back(pdfDashedLine());
    return column(std::move(children), ColumnOptions{CrossAxisAlignment::stretch});
}

BoxPtr receiptLineNumberCell(const QString& number) {
    return sized(12, std::nullopt, layout::align(Alignment::bottomLeft(), textBox(number + QStringLiteral("."), 8)));
}

BoxPtr receiptColumnCaptionCell(const QString& text, Alignment alignment, double width) {
    TextOptions options;
    options.width = width;
    return sized(width, std::nullopt, layout::align(alignment, textBox(text, 7, 700, options)));
}

// The comparison covers all six numbers of the format, so a roll with one changed margin no longer
// matches its constant and falls through to the last row. That row serves kRoll80EscPosFormat and
// every other format. The 80 mm widths are fitted to the printable width: 93 + 35 + 40 + 40 = 208
// of about 208.3 pt for TSPL, and 200 of about 201.3 pt for ESC/POS.
std::array<double, 4> receiptItemColumnWidths(const PdfPageFormat& format) {
    if (format == kRoll57TsplFormat) return {43, 29, 35, 35};
    if (format == kRoll57EscPosFormat) return {43, 29, 35, 29.5};
    if (format == kRoll80TsplFormat) return {93, 35, 40, 40};
    return {86, 35, 40, 40};
}

// Returns a kit view instead of a box, because ReceiptSummaryRow passes views to the kit's line.
// It has no parameter for a line cap, unlike receiptText.
uikit::PdfViewPtr receiptTextView(const QString& text, double fontSize, int weight, std::optional<double> width,
                                  uikit::PdfTextAlign align) {
    return uikit::pdfView(uikit::pdfStyledText(text, documentTextStyle(fontSize, weight), width, align));
}

// Chosen to stay within the narrower content width of each roll size: 161.57 - 25.51 = 136.06 pt
// on 57 mm and 226.77 - 25.51 = 201.26 pt on 80 mm. Anything that is not a 57 mm roll gets 200.
double ThermalReceiptPdfBuilder::receiptTextWidth() const { return isRollFormat57(settings().pageFormat) ? 135 : 200; }

// Notes may run to eight lines, where the centred captions below are capped at two.
BoxPtr ThermalReceiptPdfBuilder::receiptNoteText(const QString& text) const {
    return centredReceiptText(text, 8, 400, 8, receiptTextWidth());
}

BoxPtr ThermalReceiptPdfBuilder::receiptCenteredText(const QString& text, double fontSize) const {
    return centredReceiptText(text, fontSize, 400, 2, receiptTextWidth());
}

BoxPtr ThermalReceiptPdfBuilder::receiptCenteredBoldText(const QString& text, double fontSize) const {
    return centredReceiptText(text, fontSize, 700, 2, receiptTextWidth());
}

BoxPtr ThermalReceiptPdfBuilder::receiptHeader(const QString& title, double pageWidth) const {
    const ThermalInvoicePrintSettings snapshot = settings();
    const accounts::Business& b = business();
    std::vector<BoxPtr> rows;
    // Stays null unless the setting is on and the file is found, opened and decoded. Any failure
    // on the way is silent and leads to the plain gap further down, so a receipt is printed even
    // without its logo.
    BoxPtr logo;
    if (snapshot.showShopLogo) {
        const QString path =
            core::attachmentLocalPath(context().attachmentsDirectory, b.image, QStringLiteral(".jpg"));
        // The file is read only when it is there.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                // Qt recognises the picture type from the data itself, so the ".jpg" in the path
                // does not decide how the bytes are decoded.
                const QImage picture = QImage::fromData(file.readAll());
                if (!picture.isNull()) {
                    const QSizeF boxSize(0.625 * pageWidth, 48);
                    // Fits the picture into the box without distorting it, and enlarges small ones
                    // too. On an 80 mm roll the box is about 141.7 by 48 pt; a picture of 400 by
                    // 200 is limited by the height and drawn at 96 by 48.
                    const QSizeF drawn = QSizeF(picture.size()).scaled(boxSize, Qt::KeepAspectRatio);
                    // The box keeps its full size whatever the picture's shape, so the texts below
                    // start at the same height. The corners are rounded on the drawn picture, not
                    // on the box.
                    logo = sized(boxSize.width(), boxSize.height(),
                                 layout::align(Alignment::center(),
                                        clipRounded(8, image(picture, drawn.width(), drawn.height()))));
                }
            }
        }
    }
    rows.push_back(logo ? logo : gap(8));
    if (snapshot.showShopName) rows.push_back(receiptCenteredBoldText(b.businessName, 9));
    if (snapshot.showShopAddress) rows.push_back(receiptCenteredText(b.businessAddress));
    const QString service = b.businessService.value_or(QString());
    // The setting alone is not enough: a missing or empty value adds no row, so no blank line
    // appears. The email below follows the same rule.
    if (snapshot.showBusinessServices && !service.isEmpty()) rows.push_back(receiptCenteredText(service));
    const QString email = b.email.value_or(QString());
    if (snapshot.showBusinessEmail && !email.isEmpty()) rows.push_back(receiptCenteredText(email));
    // The phone number and the title have no setting of their own and are printed on every
    // receipt.
    rows.push_back(receiptCenteredText(b.businessPhone));
    rows.push_back(gap(2));
    const QString topNote = b.invoiceTopNote.value_or(QString());
    if (!topNote.isEmpty()) rows.push_back(receiptNoteText(topNote));
    rows.push_back(receiptCenteredText(title, 8));
    return padding(2, 0, 2, 0, column(std::move(rows), ColumnOptions{CrossAxisAlignment::center}));
}

BoxPtr ThermalReceiptPdfBuilder::receiptItemsHeader() const {
    const std::array<double, 4> w = receiptItemColumnWidths(settings().pageFormat);
    // The cells are packed from the start, so each column begins where the widths before it end:
    // on kRoll80EscPosFormat at 0, 86, 121 and 161 pt. Item lines need the same widths to stand
    // under these captions.
    return row({{receiptColumnCaptionCell(QStringLiteral("# ") + context().text(kItemName), Alignment::centerLeft(), w[0])},
                {receiptColumnCaptionCell(context().text(kQuantity), Alignment::centerRight(), w[1])},
                {receiptColumnCaptionCell(context().text(kRate), Alignment::centerRight(), w[2])},
                {receiptColumnCaptionCell(context().text(kTotal), Alignment::centerRight(), w[3])}},
               RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center});
}

BoxPtr ThermalReceiptPdfBuilder::receiptFooter() const {
    std::vector<BoxPtr> rows;
    rows.push_back(gap(2));
    const QString note = business().invoiceFooterNote.value_or(QString());
    if (!note.isEmpty()) rows.push_back(receiptNoteText(note));
    // Added whether or not there is a footer note. The logo is given a height of 10 pt and no
    // width.
    rows.push_back(padding(0, 8, 0, 0,
                           row({{plainText(QStringLiteral("Powered By "), 7)},
                                {svg(loadAppLogoSvg(), std::nullopt, 10, QColor(Qt::black))}},
                               RowOptions{MainAxisAlignment::center, CrossAxisAlignment::center})));
    return column(std::move(rows), ColumnOptions{CrossAxisAlignment::center});
}

}  // namespace printing
