#include "labels/document/barcode_bars.h"

#include <QPainter>

#include <algorithm>

namespace labels {

namespace {

class BarcodeBarsBox final : public printing::layout::Box {
public:
    BarcodeBarsBox(Code128Symbol symbol, double width, double fallbackHeight)
        : symbol_(std::move(symbol)), width_(width), fallbackHeight_(fallbackHeight) {}

    printing::layout::Laid layout(const printing::layout::BoxConstraints& c) const override {
        const double width = std::min(width_, c.maxWidth);
        const double height = c.boundedHeight() ? c.maxHeight : fallbackHeight_;
        const QSizeF size = c.constrain(QSizeF(width, height));
        const auto modules = symbol_.modules;
        return {size, [modules, size](QPainter& painter, QPointF at) {
                    if (modules.empty()) return;
                    const double module = size.width() / double(modules.size());
                    painter.save();
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(Qt::black);
                    // One rectangle per bar (a run of dark modules), so neighbouring modules never leave seams.
                    std::size_t i = 0;
                    while (i < modules.size()) {
                        if (!modules[i]) {
                            ++i;
                            continue;
                        }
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
    double width_;
    double fallbackHeight_;
};

}  // namespace

printing::layout::BoxPtr barcodeBars(Code128Symbol symbol, double requestedWidth, double fallbackHeight) {
    return std::make_shared<BarcodeBarsBox>(std::move(symbol), requestedWidth, fallbackHeight);
}

}  // namespace labels
