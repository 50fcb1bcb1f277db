#pragma once
// The document layout kit: measured boxes laid out within constraints (points) and painted
// with a painter whose unit is one point. Text, rules and label/value lines are the UI kit's
// PDF pieces (uikit/pdf_text.h, uikit/pdf_layout.h); this kit places them in rows, columns,
// tables and pages.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "uikit/pdf_layout.h"
#include "uikit/pdf_text.h"

class QPainter;

namespace printing::layout {

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

struct BoxConstraints {
    double minWidth = 0;
    double maxWidth = kUnbounded;
    double minHeight = 0;
    double maxHeight = kUnbounded;

    static BoxConstraints loose(double width, double height = kUnbounded) { return {0, width, 0, height}; }
    static BoxConstraints tight(double width, double height) { return {width, width, height, height}; }
    static BoxConstraints tightWidth(double width) { return {width, width, 0, kUnbounded}; }
    bool boundedWidth() const;
    bool boundedHeight() const;
    QSizeF constrain(QSizeF size) const;
    BoxConstraints loosened() const { return {0, maxWidth, 0, maxHeight}; }
    BoxConstraints deflated(double horizontal, double vertical) const;
};

// A laid-out box: its size and how it paints itself with its top left at an origin.
struct Laid {
    QSizeF size;
    std::function<void(QPainter&, QPointF)> paint;  // empty: draws nothing
};

class Box;
using BoxPtr = std::shared_ptr<const Box>;

// How a box may be cut between pages: its pieces in order, and a piece drawn again at the top
// of every page it continues on (a table's header).
struct FlowPieces {
    std::vector<BoxPtr> pieces;
    BoxPtr repeatedHead;
};

class Box {
public:
    virtual ~Box() = default;
    virtual Laid layout(const BoxConstraints& constraints) const = 0;
    // Pieces a page flow may break between; none for a box that stays whole.
    virtual std::optional<FlowPieces> flowPieces(double width) const;
    // True when a page flow may not start a page with it: it takes the last piece with content
    // before it (and the gaps between them) along to the next page.
    virtual bool keepsWithPrevious() const { return false; }
};

// Where a child sits inside a larger box: -1 start, 0 centre, 1 end on each axis.
struct Alignment {
    double x = -1;
    double y = -1;
    static constexpr Alignment topLeft() { return {-1, -1}; }
    static constexpr Alignment topCenter() { return {0, -1}; }
    static constexpr Alignment topRight() { return {1, -1}; }
    static constexpr Alignment centerLeft() { return {-1, 0}; }
    static constexpr Alignment center() { return {0, 0}; }
    static constexpr Alignment centerRight() { return {1, 0}; }
    static constexpr Alignment bottomLeft() { return {-1, 1}; }
    static constexpr Alignment bottomCenter() { return {0, 1}; }
    static constexpr Alignment bottomRight() { return {1, 1}; }
    QPointF offset(QSizeF outer, QSizeF inner) const;
};

enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAxisAlignment { start, center, end, stretch };
enum class ImageFit { contain, cover, fill };

// A UI kit piece (a text element, a picture of text, a dashed rule, a label/value line, a
// headered column). A text takes its own width inside loose constraints and the given width
// inside tight ones, where its alignment places it.
BoxPtr kitPiece(uikit::PdfViewPtr view);
BoxPtr text(uikit::PdfElement element);
// The kit's styled text (a shaped picture unless plain ASCII with a PDF style), made when it
// is laid out: it wraps at its width, or at the width it is given when it has none and
// `wrapAtBox` is set; a picture wider than its box is scaled down to fit.
struct TextOptions {
    std::optional<double> width;
    uikit::PdfTextAlign align = uikit::PdfTextAlign::start;
    std::optional<int> maxLines;
    std::optional<uikit::PdfTextStyle> pdfStyle;
    bool wrapAtBox = true;
};
BoxPtr styledText(const QString& text, const uikit::ScreenTextStyle& style, TextOptions options = {});
// A PDF text in the writer's own font (only for ASCII: "Powered By", page numbers).
BoxPtr plainText(const QString& text, double fontSize, bool bold = false, QColor colour = Qt::black);

// A picture fitted into width × height (each, when absent, the picture's own size at 72 dpi or
// what keeps its proportions).
BoxPtr image(QImage picture, std::optional<double> width, std::optional<double> height,
             ImageFit fit = ImageFit::contain, Alignment alignment = Alignment::center());
// An SVG drawing fitted (contain) into width × height; drawn as vectors, or, with a colour,
// as a picture of that colour at the device's resolution.
BoxPtr svg(const QByteArray& drawing, std::optional<double> width, std::optional<double> height,
           std::optional<QColor> colour = std::nullopt, Alignment alignment = Alignment::center());

BoxPtr padding(double left, double top, double right, double bottom, BoxPtr child);
BoxPtr paddingAll(double all, BoxPtr child);
// A box of fixed width and/or height; without a child an empty gap.
BoxPtr sized(std::optional<double> width, std::optional<double> height, BoxPtr child = nullptr);
BoxPtr gap(double height);
// Takes all the room it is given (bounded axes) and places the child in it.
BoxPtr align(Alignment alignment, BoxPtr child);
BoxPtr opacity(double value, BoxPtr child);
// Clips the child to a rounded rectangle of its size.
BoxPtr clipRounded(double radius, BoxPtr child);
// A box filled with a colour behind its child.
BoxPtr filled(QColor colour, BoxPtr child);
// A dashed rule across the width: floor(width / (2 × dash)) dashes, evenly spread.
BoxPtr dashedLine(double thickness = 0.5, double dash = 1.5, QColor colour = Qt::black);
// A solid rule across the width.
BoxPtr rule(double thickness = 0.5, QColor colour = Qt::black);

// A row's child: a flexible one takes `flex` shares of the width its fixed siblings leave,
// all of it when `fill` (else at most that).
struct RowChild {
    BoxPtr box;
    int flex = 0;
    bool fill = true;
};
RowChild flexible(BoxPtr box, int flex = 1, bool fill = false);
RowChild expanded(BoxPtr box, int flex = 1);

struct RowOptions {
    MainAxisAlignment main = MainAxisAlignment::start;
    CrossAxisAlignment cross = CrossAxisAlignment::center;
    double spacing = 0;
    bool shrinkWrap = false;  // as wide as its children rather than all the width given
};
BoxPtr row(std::vector<RowChild> children, RowOptions options = {});

struct ColumnOptions {
    CrossAxisAlignment cross = CrossAxisAlignment::start;
    double spacing = 0;
};
// A page flow may break between a column's children.
BoxPtr column(std::vector<BoxPtr> children, ColumnOptions options = {});

struct StackChild {
    BoxPtr box;
    Alignment alignment = Alignment::topLeft();
};
// Children over one another, clipped to the stack: as large as its largest child, or as the
// given size.
BoxPtr stack(std::vector<StackChild> children, std::optional<QSizeF> size = std::nullopt);

// A table of fixed or flexible column widths; rows are as tall as their tallest cell. A page
// flow breaks it between rows and repeats the header when asked.
struct TableColumn {
    double width = 0;  // points, when flex is 0
    int flex = 0;      // shares of the width the fixed columns leave
};
struct TableBorder {
    double width = 0.5;
    QColor colour = Qt::black;
};
struct TableSpec {
    std::vector<TableColumn> columns;
    std::optional<std::vector<BoxPtr>> header;
    std::vector<std::vector<BoxPtr>> rows;
    std::optional<TableBorder> border;
    std::optional<QColor> headerFill;
    double cellPadding = 0;
    Alignment cellAlignment = Alignment::centerLeft();
    bool repeatHeader = true;
};
BoxPtr table(TableSpec spec);

// Equal columns, rows as tall as their tallest cell; a page flow breaks it between rows.
struct GridSpec {
    int columns = 1;
    std::vector<BoxPtr> cells;
    double columnSpacing = 0;
    double rowSpacing = 0;
    std::optional<TableBorder> cellBorder;
};
BoxPtr grid(GridSpec spec);

// The child, whole, never alone at the top of a page: a flow that has no room left for it takes
// the last piece with content before it along (signatures stay with what they sign).
BoxPtr keepWithPrevious(BoxPtr child);

// The text measure and placement of kit pieces.
const uikit::PdfTextMeasure& kitTextMeasure();

}  // namespace printing::layout
