/*
 * Builds label content as nested layout boxes and turns it into PDF documents, either one page per
 * label or a grid on A4 sheets. A label's texts become a text block and its data a barcode block;
 * labelContent joins them, with a separate arrangement for the 82 x 13 mm tag. Thermal labels use
 * that content as the whole page, while a sheet frames it in a cell and places the cells by
 * labelSheetGrid. Both ways end in labelPdfBytes, which paginates and writes the PDF. The Now
 * functions work on the calling thread, and their future-returning partners run them on a worker.
 */
#include "labels/document/label_pdfs.h"

#include "core/foundation/app_log.h"
#include "labels/document/barcode_bars.h"
#include "uikit/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace labels {

namespace layout = printing::layout;

namespace {

// Two children in a column, one as tall as it needs and the other taking the height it leaves;
// both centred across (or at the start).
class LabelFillColumn final : public layout::Box {
public:
    LabelFillColumn(layout::BoxPtr fixed, layout::BoxPtr fill, bool fillFirst, bool centred)
        : fixed_(std::move(fixed)), fill_(std::move(fill)), fillFirst_(fillFirst), centred_(centred) {}

    // Measures the fixed child first, because the other may only have what is left: with 70 points
    // of height and a fixed child of 20, the filling one gets at most 50. The order on the page is
    // settled afterwards by fillFirst_, so the filling child can stand above the one measured
    // before it.
    layout::Laid layout(const layout::BoxConstraints& c) const override {
        const layout::Laid fixed = fixed_->layout(layout::BoxConstraints::loose(c.maxWidth, c.maxHeight));
        // A fixed child taller than the room would give a negative limit, so the rest stops at 0.
        // Without a height bound there is no rest to share and the filling child is unbounded too.
        const double rest = c.boundedHeight() ? std::max(0.0, c.maxHeight - fixed.size.height()) : layout::kUnbounded;
        const layout::Laid fill = fill_->layout(layout::BoxConstraints{0, c.maxWidth, 0, rest});
        // Taking the full width when it is bounded is what lets the children be centred on the
        // label and not just on each other.
        const double width = c.boundedWidth() ? c.maxWidth : std::max(fixed.size.width(), fill.size.width());
        const double height = c.boundedHeight() ? c.maxHeight : fixed.size.height() + fill.size.height();
        const QSizeF size = c.constrain(QSizeF(width, height));
        const auto x = [this, size](const layout::Laid& laid) {
            return centred_ ? (size.width() - laid.size.width()) / 2 : 0.0;
        };
        // The second child starts where the first one really ends, so if the filling child uses
        // less than its share, the spare height lies at the bottom.
        const QPointF fixedAt(x(fixed), fillFirst_ ? fill.size.height() : 0.0);
        const QPointF fillAt(x(fill), fillFirst_ ? 0.0 : fixed.size.height());
        // Painting happens after layout() has returned, so the closure holds copies of both
        // results and positions. A child without a paint function is skipped.
        return {size, [fixed, fill, fixedAt, fillAt](QPainter& painter, QPointF at) {
                    if (fixed.paint) fixed.paint(painter, at + fixedAt);
                    if (fill.paint) fill.paint(painter, at + fillAt);
                }};
    }

private:
    layout::BoxPtr fixed_;
    layout::BoxPtr fill_;
    bool fillFirst_;
    bool centred_;
};

// Takes all the room it is given and paints into it.
class LabelPaintedBox final : public layout::Box {
public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;
    explicit LabelPaintedBox(Painter paint) : paint_(std::move(paint)) {}

    layout::Laid layout(const layout::BoxConstraints& c) const override {
        // An unbounded direction collapses to the minimum the constraints allow, so this box needs
        // a parent that bounds it or fixes its size.
        const QSizeF size = c.constrain(QSizeF(c.boundedWidth() ? c.maxWidth : 0, c.boundedHeight() ? c.maxHeight : 0));
        // Copied so that painting does not depend on this box still existing.
        const Painter paint = paint_;
        return {size, [paint, size](QPainter& painter, QPointF at) {
                    // Pen and brush changes made by the painting function must not reach the boxes
                    // drawn next.
                    painter.save();
                    paint(painter, QRectF(at, size));
                    painter.restore();
                }};
    }

private:
    Painter paint_;
};

layout::BoxPtr labelPainted(LabelPaintedBox::Painter paint) { return std::make_shared<LabelPaintedBox>(std::move(paint)); }

uikit::ScreenTextStyle labelScreenStyle(const LabelTextStyle& style) {
    uikit::ScreenTextStyle screen;
    // The style's own family is left unused; only its size and weight carry over.
    screen.family = labelFontFamily();
    screen.fontSize = style.fontSize;
    screen.weight = style.weight;
    screen.color = QColor(Qt::black);
    return screen;
}

constexpr double kSheetPageMargin = 12.7;
constexpr double kSheetSpacing = 4;
// The printable area of the 38 x 25 mm page format, in square points.
constexpr double kSmallLabelArea = 6750.585901171803;

}  // namespace

QString labelFontFamily() { return uikit::monospaceFontFamily(); }

namespace {

// One one-line text picture per item, in the items' order, at most `maxWidth` wide. No plain-text
// builder: the text is always a picture (the kit's cache draws equal texts once).
template <typename Items, typename TextOf, typename StyleOf>
std::vector<layout::BoxPtr> pdfTextImages(const Items& items, TextOf textOf, StyleOf styleOf, double maxWidth) {
    std::vector<layout::BoxPtr> images;
    images.reserve(items.size());
    for (const auto& item : items)
        images.push_back(layout::text(
            uikit::pdfTextAsImage(1, maxWidth, {}, styleOf(item), textOf(item), uikit::PdfTextAlign::start)));
    return images;
}

}  // namespace

layout::BoxPtr labelTextBlock(const BarcodeLabel& label) {
    // Length is limited twice: the text is first cut to the size's character limit, then the
    // picture is held to its maximum width.
    const int maxLength = labelSizeNumbers(label.size).maxTextLength;
    std::vector<layout::BoxPtr> lines = pdfTextImages(
        label.fieldTexts, [maxLength](const LabelText& field) { return core::truncateLogText(field.value, maxLength); },
        [](const LabelText& field) { return labelScreenStyle(field.style); }, labelTextMaxWidth(label.size));
    const bool tag = isLabelFormat82x13(labelPageFormat(label.size));
    return layout::column(std::move(lines),
                          {tag ? layout::CrossAxisAlignment::start : layout::CrossAxisAlignment::center, 0});
}

// The data is encoded here, while the boxes are being built, so refused data throws before any
// page is laid out.
layout::BoxPtr labelBarcodeBlock(const BarcodeLabel& label, bool quietZone) {
    const QString data = label.barcodeText.value;
    Code128Symbol symbol = code128Symbol(data);
    // Must be worked out before the symbol is moved into the bars. At 1.625 points a run, 40 runs
    // ask for 65 points.
    const double requested = requestedBarcodeWidth(symbol.runs());
    layout::BoxPtr bars = layout::padding(
        3, 0, 3, 0, barcodeBars(std::move(symbol), requested, 20, quietZone ? kCode128QuietModules : 0));
    layout::BoxPtr under = layout::text(uikit::pdfStyledText(data, labelScreenStyle(label.barcodeText.style),
                                                             double(labelSizeDots(label.size)),
                                                             uikit::PdfTextAlign::start, 2));
    // The printed data is the fixed child and the bars fill, standing above it: in a low block the
    // bars get shorter and the text keeps its height.
    return std::make_shared<LabelFillColumn>(std::move(under), std::move(bars), true, true);
}

namespace {

// The 82 x 13 mm tag: a white panel with the texts and the barcode, and an empty white bar, on grey.
layout::BoxPtr labelContent82x13(const layout::BoxPtr& textBlock, const layout::BoxPtr& barcodeBlock) {
    // Stretching gives the children the row's full height, which bounds the barcode block so its
    // bars can fill it.
    const layout::RowOptions stretch{layout::MainAxisAlignment::start, layout::CrossAxisAlignment::stretch, 0, false};
    layout::BoxPtr halves = layout::row({layout::expanded(layout::align(layout::Alignment::centerLeft(), textBlock), 28),
                                         layout::expanded(barcodeBlock, 28)},
                                        stretch);
    layout::BoxPtr panel =
        layout::clipRounded(8, layout::filled(Qt::white, layout::paddingAll(2.834645669291339, halves)));
    layout::BoxPtr bar = layout::align(
        layout::Alignment::center(), layout::sized(std::nullopt, 8.503937007874017, labelPainted([](QPainter& p,
                                                                                                    const QRectF& r) {
            // The radius may not exceed half the height, or the two right-hand arcs would overlap.
            // At about 8.5 points high it is about 4.25, not 6, and the right end becomes a half
            // circle; the left corners stay square.
            const double radius = std::min(6.0, r.height() / 2);
            QPainterPath path;
            path.moveTo(r.topLeft());
            path.lineTo(r.right() - radius, r.top());
            path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
            path.lineTo(r.right(), r.bottom() - radius);
            path.arcTo(QRectF(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
            path.lineTo(r.bottomLeft());
            path.closeSubpath();
            p.setPen(Qt::NoPen);
            p.fillPath(path, Qt::white);
        })));
    // The weights 56 and 26 divide the width between panel and bar, and within the panel 28 and 28
    // give texts and barcode equal halves.
    return layout::clipRounded(
        7, layout::filled(uikit::colors::cardBorder,
                          layout::row({layout::expanded(panel, 56), layout::expanded(bar, 26)}, stretch)));
}

}  // namespace

layout::BoxPtr labelContent(const BarcodeLabel& label, bool quietZone) {
    layout::BoxPtr textBlock = labelTextBlock(label);
    layout::BoxPtr barcodeBlock = labelBarcodeBlock(label, quietZone);
    if (isLabelFormat82x13(labelPageFormat(label.size))) return labelContent82x13(textBlock, barcodeBlock);
    // Here the text block is fixed and the barcode block takes the height below it, so each
    // further field line shortens the bars.
    return std::make_shared<LabelFillColumn>(std::move(textBlock), std::move(barcodeBlock), false, true);
}

layout::BoxPtr labelSheetCell(const BarcodeLabel& label) {
    layout::BoxPtr frame = labelPainted([](QPainter& p, const QRectF& r) {
        p.setPen(QPen(uikit::colors::cardBorder, 1));
        p.setBrush(Qt::NoBrush);
        // The pen is 1 point wide and centred on its path; insetting by half a point keeps the
        // whole line inside the cell.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    });
    return layout::stack({{frame, layout::Alignment::topLeft()},
                          {layout::padding(4, 3, 4, 3, labelContent(label, true)), layout::Alignment::topLeft()}});
}

LabelDocumentRef labelPdfBytes(const std::vector<std::pair<printing::PdfPageFormat, layout::BoxPtr>>& pages) {
    layout::PdfDocument document;
    for (const auto& [format, content] : pages) document.parts.push_back(layout::SinglePage{format, content});
    auto built = std::make_shared<LabelDocument>();
    built->laid = layout::paginate(document);
    // Written from the layout just made, so preview, raster and PDF share the same pages.
    built->pdf = layout::writePdf(built->laid);
    return built;
}

LabelDocumentRef labelPdf(const BarcodeLabel& label) {
    return labelPdfBytes({{labelPageFormat(label.size), labelContent(label)}});
}

printing::PdfPageFormat labelSheetPrintFormat() {
    printing::PdfPageFormat format = labelSheetPageFormat();
    // Changes a copy; the shared sheet format keeps its own margins, which labelSheetGrid still
    // needs.
    format.marginTop = format.marginBottom = format.marginLeft = format.marginRight = kSheetPageMargin;
    return format;
}

LabelSheetGrid labelSheetGrid(BarcodeLabelSize size, int count) {
    const printing::PdfPageFormat& sheet = labelSheetPageFormat();
    LabelSheetGrid grid;
    const bool tag = isLabelFormat82x13(labelPageFormat(size));
    // Two 82 x 13 tags a row: with three, a 13-digit barcode's modules are too fine to scan at 300 dpi.
    grid.columns = tag ? 2 : 5;
    const double ratio = tag ? 0.2 : 0.8;
    // The count uses the sheet format's 24-point margins and the small label's area whatever the
    // size: about 547.3 x 793.9 / 6750.6 = 64.4, so 64 for tags as well.
    grid.perPage = int(std::lround((sheet.width - sheet.marginLeft - sheet.marginRight) *
                                   (sheet.height - sheet.marginTop - sheet.marginBottom) / kSmallLabelArea));
    // Cell sizes use the narrower print margins, the ones the pages are really made with.
    const printing::PdfPageFormat page = labelSheetPrintFormat();
    const double contentWidth = page.contentWidth();
    const double contentHeight = page.height - page.marginTop - page.marginBottom;
    grid.cellWidth = (contentWidth - kSheetSpacing * (grid.columns - 1)) / grid.columns;
    grid.cellHeight = ratio * grid.cellWidth;
    // The fullest page decides the rows, so every page has the same cells.
    const int placed = std::min(count, grid.perPage);
    // Rounds up: 64 labels in 5 columns need 13 rows, the last holding 4.
    const int rows = (placed + grid.columns - 1) / grid.columns;
    // Without labels there are no rows; the check avoids dividing by zero and leaves the height
    // from the ratio.
    if (rows > 0) grid.cellHeight = std::min(grid.cellHeight, (contentHeight - kSheetSpacing * (rows - 1)) / rows);
    return grid;
}

// Returns one entry per label in the same order, though entries may point to the same document.
// Only neighbours are compared, so labels A, A, B, A cost three documents; equal labels should
// stay together in the list.
std::vector<LabelDocumentRef> buildThermalLabelPdfsNow(const std::vector<BarcodeLabel>& labels,
                                                       const LabelProgress& progress) {
    std::vector<LabelDocumentRef> documents;
    documents.reserve(labels.size());
    const int total = int(labels.size());
    for (int i = 0; i < total; ++i) {
        if (progress) progress({i + 1, total});
        // An equal label shares the document before it: a line of fifty costs one document.
        if (i > 0 && labels[std::size_t(i)] == labels[std::size_t(i - 1)])
            documents.push_back(documents.back());
        else
            documents.push_back(labelPdf(labels[std::size_t(i)]));
    }
    return documents;
}

// Builds every cell first, so refused barcode data throws before any sheet is put together.
// Progress counts cells only: layout and PDF writing follow the last report. `size` should be the
// labels' own size, since the grid goes by it while each cell's content goes by the label.
LabelDocumentRef buildLabelSheetPdfNow(const std::vector<BarcodeLabel>& labels, BarcodeLabelSize size,
                                       const LabelProgress& progress) {
    const int total = int(labels.size());
    std::vector<layout::BoxPtr> cells;
    cells.reserve(labels.size());
    for (int i = 0; i < total; ++i) {
        if (progress) progress({i + 1, total});
        cells.push_back(labelSheetCell(labels[std::size_t(i)]));
    }
    const LabelSheetGrid grid = labelSheetGrid(size, total);
    const printing::PdfPageFormat format = labelSheetPrintFormat();
    std::vector<std::pair<printing::PdfPageFormat, layout::BoxPtr>> pages;
    // Labels past a full sheet continue on further sheets in the same cells.
    for (int first = 0; first < total || (total == 0 && pages.empty()); first += grid.perPage) {
        // With 70 labels the first sheet takes 0 to 63 and the second 64 to 69.
        const int last = std::min(total, first + grid.perPage);
        std::vector<layout::BoxPtr> rows;
        for (int at = first; at < last; at += grid.columns) {
            std::vector<layout::RowChild> rowCells;
            // Stops at the sheet's last label, so a short final row holds fewer cells of the same
            // size, starting from the left.
            for (int i = at; i < std::min(last, at + grid.columns); ++i)
                rowCells.push_back({layout::sized(grid.cellWidth, grid.cellHeight, cells[std::size_t(i)])});
            rows.push_back(layout::row(std::move(rowCells), {layout::MainAxisAlignment::start,
                                                             layout::CrossAxisAlignment::start, kSheetSpacing, true}));
        }
        pages.emplace_back(format, layout::column(std::move(rows), {layout::CrossAxisAlignment::start, kSheetSpacing}));
        // An empty list still gives one sheet, with no rows on it.
        if (total == 0) break;
    }
    return labelPdfBytes(pages);
}

QFuture<std::vector<LabelDocumentRef>> buildThermalLabelPdfs(std::vector<BarcodeLabel> labels, LabelProgress progress) {
    // The worker owns the labels and the callback, so the caller may drop its own at once.
    // `progress` is called on the worker thread, and whatever it refers to must last until the
    // build ends. An exception is kept in the future and thrown again when the result is fetched.
    return QtConcurrent::run([labels = std::move(labels), progress = std::move(progress)] {
        return buildThermalLabelPdfsNow(labels, progress);
    });
}

QFuture<LabelDocumentRef> buildLabelSheetPdf(std::vector<BarcodeLabel> labels, BarcodeLabelSize size,
                                             LabelProgress progress) {
    // The whole job is one task, so a single refused label leaves no sheet document at all.
    return QtConcurrent::run([labels = std::move(labels), size, progress = std::move(progress)] {
        return buildLabelSheetPdfNow(labels, size, progress);
    });
}

}  // namespace labels
