/*
 * Draws a Code 128 symbol as vector bars inside the document's layout system. Layout settles the
 * box size from the requested width, the quiet zone and the constraints, and returns it with a
 * paint function. That function holds copies of all it needs and derives the module width from the
 * final size, so bars and quiet zone shrink or grow together.
 */
#include "labels/document/barcode_bars.h"

#include <QPainter>

#include <algorithm>

namespace labels {

namespace {

class BarcodeBarsBox final : public printing::layout::Box {
public:
    BarcodeBarsBox(Code128Symbol symbol, double width, double fallbackHeight, int quietModules)
        : symbol_(std::move(symbol)), width_(width), fallbackHeight_(fallbackHeight), quiet_(quietModules) {}

    printing::layout::Laid layout(const printing::layout::BoxConstraints& c) const override {
        const auto modules = symbol_.modules;
        // An empty symbol gets no quiet zone; it still takes up its requested width but paints
        // nothing.
        const int quiet = modules.empty() ? 0 : quiet_;
        const double span = double(modules.size() + 2 * std::size_t(quiet));
        // The requested width is the bars'; the quiet zone widens the box by as many modules.
        const double wanted = modules.empty() ? width_ : width_ * span / double(modules.size());
        const double width = std::min(wanted, c.maxWidth);
        // Fills the height on offer when there is a limit; the fallback serves only an unbounded
        // layout.
        const double height = c.boundedHeight() ? c.maxHeight : fallbackHeight_;
        const QSizeF size = c.constrain(QSizeF(width, height));
        return {size, [modules, size, quiet, span](QPainter& painter, QPointF at) {
                    if (modules.empty()) return;
                    // With 100 modules, 10 quiet modules a side and a requested width of 130, the
                    // box wants 156 and a module is 156 / 120 = 1.3. If only 120 is available, a
                    // module becomes 1.0.
                    const double module = size.width() / span;
                    at.rx() += double(quiet) * module;
                    painter.save();
                    // An outline would be drawn around each rectangle and make the bars wider than
                    // their modules.
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(Qt::black);
                    // One rectangle per bar (a run of dark modules), so neighbouring modules never leave seams.
                    std::size_t i = 0;
                    while (i < modules.size()) {
                        if (!modules[i]) {
                            ++i;
                            continue;
                        }
                        // Finds the end of the bar, exclusive: dark modules 4, 5 and 6 give i = 4
                        // and end = 7, a rectangle 3 modules wide.
                        std::size_t end = i;
                        while (end < modules.size() && modules[end]) ++end;
                        painter.drawRect(QRectF(at.x() + double(i) * module, at.y(), double(end - i) * module,
                                                size.height()));
                        i = end;
                    }
                    painter.restore();
                }};
    }

private:
    Code128Symbol symbol_;
    // Width of the bars alone, without the quiet zone.
    double width_;
    double fallbackHeight_;
    int quiet_;
};

}  // namespace

printing::layout::BoxPtr barcodeBars(Code128Symbol symbol, double requestedWidth, double fallbackHeight,
                                     int quietModules) {
    return std::make_shared<BarcodeBarsBox>(std::move(symbol), requestedWidth, fallbackHeight, quietModules);
}

}  // namespace labels
