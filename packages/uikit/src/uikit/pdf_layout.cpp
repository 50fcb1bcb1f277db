/*
 * Lays out a tree of PDF pieces into a flat list of placed boxes, then paints that list. Layout is
 * recursive: a piece gets a width, works out its height, and containers shift their children's
 * boxes into their own coordinates, so the finished list needs no tree. Text size comes from a
 * replaceable measure function; everything else is arithmetic in points. Painting walks the list
 * in order and uses the same font construction as the default measure, which keeps the drawn text
 * in step with the boxes reserved for it.
 */
#include "uikit/pdf_layout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "uikit/pdf_alignment.h"
#include "uikit/small_views.h"

namespace uikit {

namespace {

// Carries the measure function through the recursion. The `layout` overloads are picked by the
// variant's held type, so a new kind of piece needs an overload here as well as a thought about
// its case in `intrinsicWidth`.
struct Layouter {
    // Held by reference, so the function must outlive the layouter.
    const PdfTextMeasure& measure;

    // The width a piece takes by itself when it may take up to maxWidth.
    double intrinsicWidth(const PdfView& view, double maxWidth) const {
        // `std::clamp` requires its upper bound not to be below the lower, so callers must pass a
        // `maxWidth` of at least 0; those here cut it off at 0 first.
        if (const auto* text = std::get_if<PdfTextElement>(&view.piece))
            return std::clamp(measure(*text, maxWidth).width(), 0.0, maxWidth);
        if (const auto* image = std::get_if<PdfImageElement>(&view.piece))
            return std::clamp(image->image.width, 0.0, maxWidth);
        return maxWidth;  // rules, lines and columns fill the width
    }

    // The entry for the recursion: containers come back through here for their children, so a
    // negative width is raised to 0 before any overload sees it.
    PdfLayout at(const PdfView& view, double width) const {
        width = std::max(0.0, width);
        return std::visit([&](const auto& piece) { return layout(piece, width); }, view.piece);
    }

    // Child boxes start at the child's own top left; moving them by `offset` puts them in the
    // parent's coordinates.
    static void append(PdfLayout& into, const PdfLayout& part, QPointF offset) {
        for (const PdfPlacedItem& item : part.items) into.items.push_back({item.box.translated(offset), item.item});
    }

    // The box takes the whole width given, not the measured one, because the text is aligned
    // inside the box when it is painted.
    PdfLayout layout(const PdfTextElement& text, double width) const {
        const double height = std::max(0.0, measure(text, width).height());
        return PdfLayout{QSizeF(width, height), {PdfPlacedItem{QRectF(0, 0, width, height), text}}};
    }

    // The box spans the full width and the picture's axis places it there when painted. Only the
    // height follows the scaling: a picture of 80 by 20 at width 40 gets a height of 40 * 20 / 80
    // = 10.
    PdfLayout layout(const PdfImageElement& image, double width) const {
        const double w = image.image.width, h = image.image.height;
        // Scaled down to fit the width, never enlarged.
        const double height = (w > width && w > 0) ? h * width / w : h;
        return PdfLayout{QSizeF(width, height), {PdfPlacedItem{QRectF(0, 0, width, height), image}}};
    }

    PdfLayout layout(const PdfDashedDivider& rule, double width) const {
        PdfLayout out{QSizeF(width, rule.height), {}};
        // With no dash to place, the rule still keeps its height, so what follows it does not move
        // up.
        const int count = pdfDashCount(width, rule.dash);
        if (count <= 0) return out;
        // Whole dashes only; the rest of the width goes into the spaces between them.
        const double gap = count > 1 ? (width - count * rule.dash) / (count - 1) : 0;
        for (int i = 0; i < count; ++i)
            out.items.push_back({QRectF(i * (rule.dash + gap), 0, rule.dash, 0.5), PdfDashBox{rule.colour}});
        return out;
    }

    PdfLayout layout(const PdfLabelValueLine& line, double width) const {
        constexpr double kTop = 2, kGap = 2;
        PdfLayout out;
        double height = 0;
        double valueWidth = 0;
        // The value is placed first because it has priority: it may take all but the gap, and the
        // label gets what is left. At width 100 a value 30 wide sits at x = 70 and leaves the
        // label 100 - 2 - 30 = 68.
        if (line.value) {
            valueWidth = intrinsicWidth(*line.value, std::max(0.0, width - kGap));
            const PdfLayout value = at(*line.value, valueWidth);
            append(out, value, QPointF(width - valueWidth, kTop));
            height = value.size.height();
        }
        if (line.label) {
            const double room = std::max(0.0, width - kGap - valueWidth);
            const double own = intrinsicWidth(*line.label, room);
            double x = 0;
            // In a room of 68, a label 40 wide starts at 14 when centred and at 28 when set
            // against the value; spread apart, it starts at 0 and its box is the whole 68.
            if (line.alignment == PdfLineAlignment::center)
                x = (room - own) / 2;
            else if (line.alignment == PdfLineAlignment::end)
                x = room - own;
            const double boxWidth = line.alignment == PdfLineAlignment::spaceBetween ? room : own;
            const PdfLayout label = at(*line.label, boxWidth);
            append(out, label, QPointF(x, kTop));
            height = std::max(height, label.size.height());
        }
        out.size = QSizeF(width, kTop + height);
        return out;
    }

    PdfLayout layout(const PdfHeaderedColumn& column, double width) const {
        constexpr double kPad = 2;
        PdfLayout out;
        double y = kPad;
        const int n = int(column.header.size());
        // The row takes two passes: the gap and the vertical centring depend on the total width
        // and the tallest piece, known only once all pieces are laid out.
        if (n > 0) {
            // Each piece gets at most an equal share, so the row never runs past the width.
            std::vector<PdfLayout> pieces;
            double total = 0, rowHeight = 0;
            for (const PdfViewPtr& piece : column.header) {
                // A null piece has no size but still counts in `n`, so the gaps on both sides of
                // its place remain.
                const double w = piece ? intrinsicWidth(*piece, width / n) : 0;
                pieces.push_back(piece ? at(*piece, w) : PdfLayout{QSizeF(0, 0), {}});
                total += w;
                rowHeight = std::max(rowHeight, pieces.back().size.height());
            }
            // At width 200, five pieces get at most 40 each; if they use 140 together, the four
            // gaps are 60 / 4 = 15 and the last piece ends at the right edge.
            const double gap = n > 1 ? std::max(0.0, (width - total) / (n - 1)) : 0;
            double x = 0;
            for (const PdfLayout& piece : pieces) {
                append(out, piece, QPointF(x, y + (rowHeight - piece.size.height()) / 2));
                x += piece.size.width() + gap;
            }
            y += rowHeight;
        }
        y += kPad;
        for (const PdfViewPtr& view : column.body) {
            if (!view) continue;
            const PdfLayout part = at(*view, width);
            append(out, part, QPointF(0, y));
            y += part.size.height();
        }
        // A rule of default measures closes the column even when header and body are empty.
        const PdfLayout rule = layout(PdfDashedDivider{}, width);
        append(out, rule, QPointF(0, y));
        y += rule.size.height();
        out.size = QSizeF(width, y);
        return out;
    }
};

QFont pdfFont(const PdfTextStyle& style) {
    QFont font(style.fontName);
    // Qt rejects point sizes of 0 or less, so the size has a floor of 1.
    font.setPointSizeF(std::max(1.0, style.fontSize));
    font.setBold(style.bold);
    return font;
}

// A device at 72 dots per inch, so that font metrics come out in points.
const QImage& pointDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 72 dots per inch is 72 / 0.0254, about 2834.6 dots per metre, rounded to 2835.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

}  // namespace

int pdfHeaderPieceCount(PdfHeaderForm form) { return form == PdfHeaderForm::dayClosing ? 4 : 5; }

PdfViewPtr pdfView(PdfElement element) {
    // Both alternatives must yield the same pointer type for `std::visit`; the rvalue variant lets
    // the text or picture be moved into the node.
    return std::visit([](auto&& piece) { return std::make_shared<const PdfView>(PdfView{std::move(piece)}); },
                      std::move(element));
}
PdfViewPtr pdfView(PdfDashedDivider divider) { return std::make_shared<const PdfView>(PdfView{divider}); }
PdfViewPtr pdfView(PdfLabelValueLine line) { return std::make_shared<const PdfView>(PdfView{std::move(line)}); }
PdfViewPtr pdfView(PdfHeaderedColumn column) {
    // Null pieces count too, so an empty place in the header is passed as null and not left out.
    if (int(column.header.size()) != pdfHeaderPieceCount(column.form))
        throw std::invalid_argument("header pieces do not match the column form");
    return std::make_shared<const PdfView>(PdfView{std::move(column)});
}

QSizeF defaultPdfTextMeasure(const PdfTextElement& text, double maxWidth) {
    const QFontMetricsF metrics(pdfFont(text.style), &pointDevice());
    const double width = std::max(1.0, maxWidth);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text.text);
    // Empty text still reserves one line. The line limit then caps the height: at most 2 lines
    // with a spacing of 12 give 24 or less, and a limit below 1 counts as 1.
    double height = text.text.isEmpty() ? metrics.height() : bounds.height();
    if (text.maxLines) height = std::min(height, std::max(1, *text.maxLines) * metrics.lineSpacing());
    return QSizeF(std::min(bounds.width(), maxWidth), height);
}

double pdfViewNaturalWidth(const PdfView& view, double maxWidth, const PdfTextMeasure& measure) {
    // The braces matter: they extend the life of the temporary function bound to the reference
    // member to that of `layouter`. An empty function falls back to the default measure.
    const Layouter layouter{measure ? measure : PdfTextMeasure(defaultPdfTextMeasure)};
    return layouter.intrinsicWidth(view, std::max(0.0, maxWidth));
}

PdfLayout layoutPdfView(const PdfView& view, double width, const PdfTextMeasure& measure) {
    if (!std::isfinite(width)) width = 1;
    const Layouter layouter{measure ? measure : PdfTextMeasure(defaultPdfTextMeasure)};
    return layouter.at(view, width);
}

void paintPdfLayout(QPainter& painter, const PdfLayout& layout, QPointF origin) {
    painter.save();
    painter.translate(origin);
    for (const PdfPlacedItem& placed : layout.items) {
        if (const auto* dash = std::get_if<PdfDashBox>(&placed.item)) {
            painter.fillRect(placed.box, dash->colour);
        } else if (const auto* text = std::get_if<PdfTextElement>(&placed.item)) {
            // A font's point size is drawn at the device's resolution and then through the
            // painter's own scale; size it so that one point of text is one unit.
            QFont font = pdfFont(text->style);
            const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
            // At 203 dots per inch, size 10 becomes 10 * 72 / 203, about 3.55, which the device
            // turns back into 10 units.
            font.setPointSizeF(std::max(0.01, text->style.fontSize) * 72.0 / std::max(1, dpi));
            painter.setFont(font);
            painter.setPen(text->style.color);
            painter.save();
            // `drawText` wraps and draws the whole text, so the clip is what hides lines beyond
            // the height that the line limit allowed. The inner save and restore keep it from
            // reaching the next item.
            painter.setClipRect(placed.box);
            painter.drawText(placed.box,
                             int(pdfLineAlignment(text->align, text->direction)) | Qt::AlignTop | Qt::TextWordWrap,
                             text->text);
            painter.restore();
        } else if (const auto* image = std::get_if<PdfImageElement>(&placed.item)) {
            const QImage picture = image->image.pixels.isNull() ? QImage::fromData(image->image.png(), "PNG")
                                                                : image->image.pixels;
            if (picture.isNull()) continue;
            QSizeF size(image->image.width, image->image.height);
            // Scaling to the box can also enlarge, so a result wider than the picture is put back
            // to its own size.
            size.scale(placed.box.size(), Qt::KeepAspectRatio);
            if (size.width() > image->image.width) size = QSizeF(image->image.width, image->image.height);
            double x = placed.box.left();
            if (image->image.axis == ShapedTextImageAxis::center)
                x += (placed.box.width() - size.width()) / 2;
            else if (image->image.axis == ShapedTextImageAxis::right)
                x = placed.box.right() - size.width();
            const double y = placed.box.top() + (placed.box.height() - size.height()) / 2;
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(QPointF(x, y), size), picture);
        }
    }
    painter.restore();
}

}  // namespace uikit
