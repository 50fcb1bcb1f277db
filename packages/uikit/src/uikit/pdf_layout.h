#pragma once
// The layout pieces receipts and day closings are built from: a dashed rule, a label/value
// line and a column under a header row. A piece is laid out at a width into boxes of the
// two element kinds and dash boxes, which the printing area draws in order.
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include "uikit/pdf_text.h"

class QPainter;

namespace uikit {

struct PdfView;
using PdfViewPtr = std::shared_ptr<const PdfView>;

struct PdfDashedDivider {
    double height = 0.5;
    double dash = 1.5;
    QColor colour = Qt::black;
};

// How the label and the value of a line are spread: apart (the label's box takes all the
// room the value leaves), or the label at its own width centred in that room or against
// the value.
enum class PdfLineAlignment { spaceBetween, center, end };

struct PdfLabelValueLine {
    PdfViewPtr label;
    PdfViewPtr value;
    PdfLineAlignment alignment = PdfLineAlignment::spaceBetween;
};

// The purchase and sale invoice forms have five header pieces, the cash drawer and day
// closing form four.
enum class PdfHeaderForm { purchaseInvoice, saleInvoice, dayClosing };
int pdfHeaderPieceCount(PdfHeaderForm form);

struct PdfHeaderedColumn {
    PdfHeaderForm form = PdfHeaderForm::saleInvoice;
    std::vector<PdfViewPtr> header;  // in display order
    std::vector<PdfViewPtr> body;
};

struct PdfView {
    std::variant<PdfTextElement, PdfImageElement, PdfDashedDivider, PdfLabelValueLine, PdfHeaderedColumn> piece;
};

PdfViewPtr pdfView(PdfElement element);
PdfViewPtr pdfView(PdfDashedDivider divider);
PdfViewPtr pdfView(PdfLabelValueLine line);
// Throws std::invalid_argument when the header does not have the form's number of pieces.
PdfViewPtr pdfView(PdfHeaderedColumn column);

// A filled dash of a rule.
struct PdfDashBox {
    QColor colour;
};
struct PdfPlacedItem {
    QRectF box;  // points, from the top left of the laid-out piece
    std::variant<PdfTextElement, PdfImageElement, PdfDashBox> item;
};
struct PdfLayout {
    QSizeF size;
    std::vector<PdfPlacedItem> items;
};

// The size a text element takes at most `maxWidth` points wide (the printing area knows its
// fonts; the default measures with Qt's metrics of the style's font at its point size).
using PdfTextMeasure = std::function<QSizeF(const PdfTextElement& text, double maxWidth)>;
QSizeF defaultPdfTextMeasure(const PdfTextElement& text, double maxWidth);

// The width a piece takes by itself when it may take up to maxWidth: a text or a picture its
// own width, rules, lines and columns all of it.
double pdfViewNaturalWidth(const PdfView& view, double maxWidth, const PdfTextMeasure& measure = defaultPdfTextMeasure);

// Lays out a piece at a width (a rule without a width is 1 point wide).
PdfLayout layoutPdfView(const PdfView& view, double width, const PdfTextMeasure& measure = defaultPdfTextMeasure);

// Draws a layout with a painter whose unit is one point, whatever the device's resolution
// (the PDF writer, a raster at 203 dots per inch, a printer): plain text keeps its size in
// points, pictures fill their boxes.
void paintPdfLayout(QPainter& painter, const PdfLayout& layout, QPointF origin = {});

}  // namespace uikit
