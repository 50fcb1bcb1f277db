#pragma once
// The blocks documents share: label/value rows, table cells and fixed-width texts of page
// documents, and the rows, cells and rules of roll receipts. Every text is a shaped picture.
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "printing/documents/invoice_pdf_builder.h"
#include "uikit/pdf_layout.h"

namespace printing {

// A text of the documents' face: `width` wraps it, `lines` caps its lines.
BoxPtr documentText(const QString& text, double size, int weight = 400, std::optional<double> width = std::nullopt,
                    std::optional<int> lines = std::nullopt, uikit::PdfTextAlign align = uikit::PdfTextAlign::start);

// Page documents; s is the document scale.
BoxPtr boldLabelValueRow(const QString& label, const QString& value, double s);
BoxPtr labelValueRow(const QString& label, const QString& value, double s);
BoxPtr paddedTextCell(const QString& text, double s, uikit::PdfTextAlign align = uikit::PdfTextAlign::center);
BoxPtr tableHeaderCell(const QString& caption, double s);
BoxPtr sizedText(const QString& text, double fontSize, double width);
BoxPtr sizedTextFourLines(const QString& text, double fontSize, double width);

// Roll receipts.
// A receipt's text, at the receipts' 8 pt unless told.
inline BoxPtr receiptText(const QString& text, double size = 8, int weight = 400,
                          std::optional<double> width = std::nullopt, std::optional<int> lines = std::nullopt,
                          uikit::PdfTextAlign align = uikit::PdfTextAlign::start) {
    return documentText(text, size, weight, width, lines, align);
}
// A text block in a cell of a fixed width.
BoxPtr receiptFixedCell(double width, BoxPtr text, layout::Alignment alignment);
BoxPtr receiptDashedRule();
layout::RowChild flexCell4(BoxPtr block);
layout::RowChild flexCell5(BoxPtr block);
// The kit's label/value line: the caption takes the free width, 2 pt, then the value.
// Without an alignment the two spread to both edges.
struct ReceiptSummaryRow {
    uikit::PdfViewPtr caption;
    uikit::PdfViewPtr value;
    std::optional<uikit::PdfLineAlignment> alignment;

    BoxPtr box() const;
};
// A line's detail row: an empty tenth, the caption in five tenths and the value in four.
BoxPtr receiptLineDetailRow(const QString& caption, const QString& value, double size = 8);
// One printed line of a receipt: its cells spread across the width with 2 pt above and below,
// its detail rows, then a dashed rule.
BoxPtr receiptLineBlock(std::vector<BoxPtr> cells, const std::vector<BoxPtr>& detailRows);
BoxPtr receiptLineNumberCell(const QString& number);
BoxPtr receiptColumnCaptionCell(const QString& text, layout::Alignment alignment, double width);

// The item list's column widths (item, quantity, rate, total) for a roll format.
std::array<double, 4> receiptItemColumnWidths(const PdfPageFormat& format);

// A text picture of a receipt block as a kit view (for `ReceiptSummaryRow`).
uikit::PdfViewPtr receiptTextView(const QString& text, double fontSize, int weight = 400,
                                  std::optional<double> width = std::nullopt,
                                  uikit::PdfTextAlign align = uikit::PdfTextAlign::start);

}  // namespace printing
