#pragma once
// A document of boxes: multi-page flows and single pages. It is paginated first (every page's
// boxes laid out, the page count known), then painted onto any device: PDF bytes, a raster at
// a given resolution composited on opaque white, or a printer.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <variant>
#include <vector>

#include "printing/data/page_format.h"
#include "printing/layout/boxes.h"

class QPainter;
class QPrinter;

namespace printing::layout {

// Pages of one format filled with the body, broken between its boxes (and between the rows of
// tables, grids and columns); each page gets the background (the whole page, margins ignored)
// and the footer (page number from 1, page count) at the bottom of its content area.
struct MultiPageFlow {
    PdfPageFormat format;
    std::vector<BoxPtr> body;
    std::function<BoxPtr()> background;          // none: no background
    std::function<BoxPtr(int, int)> footer;      // none: no footer
};

// One page; with an unbounded height it is exactly as tall as its content and margins.
struct SinglePage {
    PdfPageFormat format;
    BoxPtr content;
};

struct PdfDocument {
    QString title;
    std::vector<std::variant<MultiPageFlow, SinglePage>> parts;
};

// A page ready to paint: its size and what lies on it, in painting order.
struct LaidPage {
    QSizeF size;  // points
    std::vector<std::pair<QPointF, Laid>> layers;
};

struct LaidOutDocument {
    QString title;
    std::vector<LaidPage> pages;
};

LaidOutDocument paginate(const PdfDocument& document);

// Paints a page with the painter's unit one point, the page's top left at the origin.
void paintPage(QPainter& painter, const LaidPage& page);

// The PDF file: one painter unit is one point, every page of its exact size.
QByteArray writePdf(const LaidOutDocument& document);
// The page at `dpi` dots per inch on opaque white (every pixel's alpha 255).
QImage rasterizePage(const LaidPage& page, double dpi = 203);
// The pages on a printer, each with its own page size, as the job `jobName` (the document's
// title when empty).
void printDocument(QPrinter& printer, const LaidOutDocument& document, const QString& jobName = {});

}  // namespace printing::layout
