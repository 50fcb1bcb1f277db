/*
 * Turns a tree of immutable boxes into sizes and deferred painting. Constraints travel down
 * through layout(), each box answers with a Laid, and a parent sets its own size and its
 * children's offsets from those answers. Nothing is drawn until the returned paint function is
 * called with a painter and a top-left point. The paint functions hold copies or shared pointers
 * and never the box itself, so a Laid can outlive the tree it came from. Columns, tables and grids
 * can also hand out their parts through flowPieces() for breaking across pages. The free functions
 * at the end build the boxes.
 */
#include "printing/layout/boxes.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <mutex>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "uikit/theme.h"

namespace printing::layout {

// Infinity is what marks an axis as unbounded, so a large finite maximum still counts as bounded
// and is filled by boxes that take all their room.
bool BoxConstraints::boundedWidth() const { return std::isfinite(maxWidth); }
bool BoxConstraints::boundedHeight() const { return std::isfinite(maxHeight); }

// The minimum wins when the two limits conflict: with a minimum of 50 and a maximum of 30 the
// width becomes 50. Raising the upper limit to the minimum also keeps std::clamp valid, since its
// behaviour is undefined when the low bound exceeds the high one.
QSizeF BoxConstraints::constrain(QSizeF size) const {
    return {std::clamp(size.width(), minWidth, std::max(minWidth, maxWidth)),
            std::clamp(size.height(), minHeight, std::max(minHeight, maxHeight))};
}

// Takes the same amount off minimum and maximum, stopping at 0 so that padding wider than the room
// never gives a negative limit. An unbounded maximum stays unbounded, because infinity less a
// finite number is still infinity.
BoxConstraints BoxConstraints::deflated(double horizontal, double vertical) const {
    auto less = [](double v, double by) { return std::max(0.0, v - by); };
    return {less(minWidth, horizontal), less(maxWidth, horizontal), less(minHeight, vertical),
            less(maxHeight, vertical)};
}

// Staying whole is the default; a box has to override this to be cut between pages.
std::optional<FlowPieces> Box::flowPieces(double) const { return std::nullopt; }

// Maps -1..1 onto the free space of each axis. With an outer width of 100 and an inner one of 40,
// x = -1 gives 0, x = 0 gives 60 * 1 / 2 = 30 and x = 1 gives 60. An inner box larger than the
// outer one gives a negative offset, so a centred child overhangs equally on both sides.
QPointF Alignment::offset(QSizeF outer, QSizeF inner) const {
    return {(outer.width() - inner.width()) * (x + 1) / 2, (outer.height() - inner.height()) * (y + 1) / 2};
}

namespace {

// The widest a box may be when its width is unbounded (a row measuring its children).
constexpr double kMeasureWidth = 1e5;

// For callers that must compute with a real number, where infinity would spoil sums and divisions.
double finiteWidth(const BoxConstraints& c) { return c.boundedWidth() ? c.maxWidth : kMeasureWidth; }

// A null child is allowed and acts as an empty box: it takes the smallest size the constraints
// permit and draws nothing. Containers lay their children out through here so they need no null
// checks of their own.
Laid laidChild(const BoxPtr& box, const BoxConstraints& c) {
    if (!box) return Laid{c.constrain(QSizeF(0, 0)), {}};
    return box->layout(c);
}

// Calling an empty std::function throws, and an empty paint is the normal result for a box with
// nothing to draw, so it is tested first.
void paintChild(QPainter& painter, const Laid& laid, QPointF at) {
    if (laid.paint) laid.paint(painter, at);
}

// Adapts a UI kit view to the box protocol: a width is chosen first, the view is laid out at that
// width, and the height follows from the result.
class KitPieceBox final : public Box {
public:
    explicit KitPieceBox(uikit::PdfViewPtr view) : view_(std::move(view)) {}
    Laid layout(const BoxConstraints& c) const override {
        // When minimum and maximum meet, the given width is used as it stands and the natural
        // width is not asked for. Inside loose constraints of 0 to 200 the piece's own natural
        // width is taken instead.
        const bool tight = c.minWidth >= c.maxWidth;
        double width = tight ? c.maxWidth : uikit::pdfViewNaturalWidth(*view_, finiteWidth(c), kitTextMeasure());
        // A piece that answers with the whole measuring width has no width of its own. Left at
        // 100000 it would swamp the row measuring it, so it shrinks to 1 and is then raised to any
        // minimum.
        if (!c.boundedWidth() && width >= kMeasureWidth) width = 1;  // a rule with no width given
        width = std::max(width, c.minWidth);
        // Held by shared pointer because a std::function is copied along with every Laid that
        // contains it; the copies then share one layout.
        auto laid = std::make_shared<uikit::PdfLayout>(uikit::layoutPdfView(*view_, width, kitTextMeasure()));
        const QSizeF size = c.constrain(QSizeF(width, laid->size.height()));
        return Laid{size, [laid](QPainter& painter, QPointF at) { uikit::paintPdfLayout(painter, *laid, at); }};
    }

private:
    uikit::PdfViewPtr view_;
};

// Defers building the styled element until the constraints are known, since its wrapping width can
// depend on them.
class StyledTextBox final : public Box {
public:
    StyledTextBox(QString text, uikit::ScreenTextStyle style, TextOptions options)
        : text_(std::move(text)), style_(std::move(style)), options_(std::move(options)) {}
    Laid layout(const BoxConstraints& c) const override {
        std::optional<double> width = options_.width;
        // The narrower of the asked width and the box wins: 300 asked in a box of 200 wraps at
        // 200, and no asked width also wraps at 200. With wrapAtBox off, or in an unbounded row,
        // only the asked width counts and may be absent.
        if (options_.wrapAtBox && c.boundedWidth()) width = std::min(width.value_or(c.maxWidth), c.maxWidth);
        const uikit::PdfElement element =
            uikit::pdfStyledText(text_, style_, width, options_.align, options_.maxLines, options_.pdfStyle);
        // The temporary box may go at once, as the paint function it returns captures only the
        // finished layout.
        return KitPieceBox(uikit::pdfView(element)).layout(c);
    }

private:
    QString text_;
    uikit::ScreenTextStyle style_;
    TextOptions options_;
};

// For a natural size of 200 x 100 in a box of 100 x 100, contain gives 100 x 50, cover gives 200 x
// 100 and fill gives 100 x 100. Cover can therefore exceed the box, and its caller has to clip. An
// empty natural size has no proportions to keep, so the box is returned.
QSizeF fittedSize(QSizeF natural, QSizeF box, ImageFit fit) {
    if (natural.isEmpty()) return box;
    switch (fit) {
        case ImageFit::contain:
            return natural.scaled(box, Qt::KeepAspectRatio);
        case ImageFit::cover:
            return natural.scaled(box, Qt::KeepAspectRatioByExpanding);
        case ImageFit::fill:
            break;
    }
    return box;
}

// The box of a picture: the asked sides, the other from the proportions, within constraints.
QSizeF pictureBox(QSizeF natural, std::optional<double> width, std::optional<double> height,
                  const BoxConstraints& c) {
    // A negative value stands for a side that was not asked for. With a natural size of 400 x 200
    // and only a height of 50, the ratio is 2 and the width becomes 100.
    double w = width.value_or(-1), h = height.value_or(-1);
    // A picture without height counts as square, which avoids dividing by zero.
    const double ratio = natural.height() > 0 ? natural.width() / natural.height() : 1;
    if (w < 0 && h < 0) {
        w = natural.width();
        h = natural.height();
    } else if (w < 0) {
        w = h * ratio;
    } else if (h < 0) {
        h = ratio > 0 ? w / ratio : w;
    }
    // Each side is limited on its own, so the box may lose the picture's proportions here. The
    // drawing step fits the picture into the final box again through fittedSize.
    return c.constrain(QSizeF(w, h));
}

class ImageBox final : public Box {
public:
    ImageBox(QImage picture, std::optional<double> width, std::optional<double> height, ImageFit fit,
             Alignment alignment)
        : picture_(std::move(picture)), width_(width), height_(height), fit_(fit), alignment_(alignment) {}
    Laid layout(const BoxConstraints& c) const override {
        const QSizeF natural = picture_.isNull() ? QSizeF(0, 0) : QSizeF(picture_.size());
        const QSizeF size = pictureBox(natural, width_, height_, c);
        // A null picture still takes up the asked size, so the layout around it does not move.
        if (picture_.isNull()) return Laid{size, {}};
        // QImage shares its pixels between copies, so capturing it by value does not duplicate the
        // picture.
        return Laid{size, [picture = picture_, fit = fit_, alignment = alignment_, size](QPainter& p, QPointF at) {
                        const QSizeF drawn = fittedSize(QSizeF(picture.size()), size, fit);
                        p.save();
                        // Needed for cover, where the drawn picture is larger than its box.
                        // Intersecting keeps clips already set by enclosing boxes, such as a stack
                        // or a rounded clip.
                        p.setClipRect(QRectF(at, size), Qt::IntersectClip);
                        p.setRenderHint(QPainter::SmoothPixmapTransform);
                        // With cover the offset is zero or negative and so selects the visible
                        // part: a picture drawn 200 wide, centred in a box of 100, starts at -50
                        // and shows its middle.
                        p.drawImage(QRectF(at + alignment.offset(size, drawn), drawn), picture);
                        p.restore();
                    }};
    }

private:
    QImage picture_;
    std::optional<double> width_, height_;
    ImageFit fit_;
    Alignment alignment_;
};

class SvgBox final : public Box {
public:
    SvgBox(const QByteArray& drawing, std::optional<double> width, std::optional<double> height,
           std::optional<QColor> colour, Alignment alignment)
        : drawing_(std::make_shared<Drawing>(drawing)), width_(width), height_(height), colour_(colour),
          alignment_(alignment) {}
    Laid layout(const BoxConstraints& c) const override {
        const QSizeF natural = drawing_->natural();
        const QSizeF size = pictureBox(natural, width_, height_, c);
        // An unreadable drawing keeps its room but paints nothing. The flag is constant after
        // construction, so it can be read here without the lock.
        if (!drawing_->valid) return Laid{size, {}};
        return Laid{size, [drawing = drawing_, colour = colour_, alignment = alignment_, size,
                           natural](QPainter& p, QPointF at) {
                        // The asked box may have other proportions than the drawing, so it is
                        // fitted again and then aligned in what is left.
                        const QSizeF drawn = fittedSize(natural, size, ImageFit::contain);
                        const QRectF target(at + alignment.offset(size, drawn), drawn);
                        // Without a colour the renderer draws straight into the target painter and
                        // no intermediate picture is made.
                        if (!colour) {
                            drawing->render(&p, target);
                            return;
                        }
                        // One colour over the drawing's own shape, at the device's resolution
                        // and never below 600 dpi (a PDF page is 72 units per inch).
                        const double scale = std::max(600.0 / 72.0, p.deviceTransform().m11());
                        // At the lower limit of 600 / 72 = 8.33 pixels per point, a drawing of 24
                        // x 24 points becomes a picture of 200 x 200 pixels; a device with a
                        // larger horizontal scale raises that. At least one pixel is kept on each
                        // side because a QImage with an empty size is null and cannot be painted
                        // on.
                        QImage tinted((drawn * scale).toSize().expandedTo(QSize(1, 1)),
                                      QImage::Format_ARGB32_Premultiplied);
                        // A new QImage has undefined contents, and the tinting below relies on
                        // alpha being 0 wherever the drawing leaves no mark.
                        tinted.fill(Qt::transparent);
                        {
                            // The inner scope ends this painter before the picture is drawn, so it
                            // is no longer active on the image by then.
                            QPainter ink(&tinted);
                            drawing->render(&ink, QRectF(QPointF(0, 0), QSizeF(tinted.size())));
                            // SourceIn keeps the new colour only in proportion to the alpha
                            // already there. The fill over the whole rectangle thus recolours the
                            // drawing's marks, soft edges included, and leaves the background
                            // transparent.
                            ink.setCompositionMode(QPainter::CompositionMode_SourceIn);
                            ink.fillRect(tinted.rect(), *colour);
                        }
                        p.save();
                        p.setRenderHint(QPainter::SmoothPixmapTransform);
                        p.drawImage(target, tinted);
                        p.restore();
                    }};
    }

private:
    // One renderer for every painting of the laid page: a preview and a print job may paint
    // the same page on two threads at once.
    struct Drawing {
        // valid is computed from renderer, so renderer must stay declared before it: members are
        // initialised in declaration order.
        explicit Drawing(const QByteArray& bytes) : renderer(bytes), valid(renderer.isValid()) {}
        QSizeF natural() const {
            std::lock_guard lock(mutex);
            return valid ? QSizeF(renderer.defaultSize()) : QSizeF(0, 0);
        }
        // Rendering goes through the one shared QSvgRenderer, so the lock is held for the whole
        // call and simultaneous paintings take turns.
        void render(QPainter* painter, const QRectF& target) {
            std::lock_guard lock(mutex);
            renderer.render(painter, target);
        }
        QSvgRenderer renderer;
        const bool valid;
        mutable std::mutex mutex;
    };
    // Shared with the paint functions, which keep the renderer and its mutex alive after the box
    // is gone. The pointee is not const because rendering changes the renderer's state, even
    // though layout() is const.
    std::shared_ptr<Drawing> drawing_;
    std::optional<double> width_, height_;
    std::optional<QColor> colour_;
    Alignment alignment_;
};

// Lays the child out in the room left inside the padding, then adds the padding back. With 10 on
// the left and right and a maximum of 100, the child may take 80; if it takes 50, the box is 70
// wide. Without a child the padding alone remains.
class PaddingBox final : public Box {
public:
    PaddingBox(double l, double t, double r, double b, BoxPtr child)
        : l_(l), t_(t), r_(r), b_(b), child_(std::move(child)) {}
    Laid layout(const BoxConstraints& c) const override {
        const Laid inner = laidChild(child_, c.deflated(l_ + r_, t_ + b_));
        const QSizeF size = c.constrain(QSizeF(inner.size.width() + l_ + r_, inner.size.height() + t_ + b_));
        return Laid{size, [inner, l = l_, t = t_](QPainter& p, QPointF at) { paintChild(p, inner, at + QPointF(l, t)); }};
    }

private:
    double l_, t_, r_, b_;
    BoxPtr child_;
};

// Only a marker for the page flow: layout and painting are the child's own. It does not forward
// flowPieces(), so even a column wrapped in it stays whole.
class KeepWithPreviousBox final : public Box {
public:
    explicit KeepWithPreviousBox(BoxPtr child) : child_(std::move(child)) {}
    Laid layout(const BoxConstraints& c) const override {
        return child_ ? child_->layout(c) : Laid{c.constrain(QSizeF(0, 0)), {}};
    }
    bool keepsWithPrevious() const override { return true; }

private:
    BoxPtr child_;
};

// Replaces the constraints on each given axis by one exact value and passes the other axis on
// unchanged. The parent's limits come first: a width of 300 inside 0 to 200 becomes 200.
class SizedBox final : public Box {
public:
    SizedBox(std::optional<double> w, std::optional<double> h, BoxPtr child) : w_(w), h_(h), child_(std::move(child)) {}
    Laid layout(const BoxConstraints& c) const override {
        BoxConstraints inner = c;
        if (w_) inner.minWidth = inner.maxWidth = std::clamp(*w_, c.minWidth, std::max(c.minWidth, c.maxWidth));
        if (h_) inner.minHeight = inner.maxHeight = std::clamp(*h_, c.minHeight, std::max(c.minHeight, c.maxHeight));
        if (!child_) return Laid{inner.constrain(QSizeF(0, 0)), {}};
        const Laid laid = child_->layout(inner);
        // The child's answer is constrained again, so the box keeps its fixed sides even if the
        // child reports another size.
        return Laid{inner.constrain(laid.size), laid.paint};
    }

private:
    std::optional<double> w_, h_;
    BoxPtr child_;
};

// The child is laid out without minimums, so it can be smaller than the box and there is room to
// place it in. On an unbounded axis, such as the height inside a column, there is no room to fill
// and the box takes the child's size, but at least the minimum.
class AlignBox final : public Box {
public:
    AlignBox(Alignment a, BoxPtr child) : a_(a), child_(std::move(child)) {}
    Laid layout(const BoxConstraints& c) const override {
        const Laid inner = laidChild(child_, c.loosened());
        const QSizeF size(c.boundedWidth() ? c.maxWidth : std::max(c.minWidth, inner.size.width()),
                          c.boundedHeight() ? c.maxHeight : std::max(c.minHeight, inner.size.height()));
        const QPointF offset = a_.offset(size, inner.size);
        return Laid{size, [inner, offset](QPainter& p, QPointF at) { paintChild(p, inner, at + offset); }};
    }

private:
    Alignment a_;
    BoxPtr child_;
};

// A box as large as its child, painting the child through `paint` (which may dress it).
class ChildPaintBox final : public Box {
public:
    using Paint = std::function<void(QPainter&, const Laid& child, QPointF at)>;
    ChildPaintBox(BoxPtr child, Paint paint) : child_(std::move(child)), paint_(std::move(paint)) {}
    Laid layout(const BoxConstraints& c) const override {
        const Laid inner = laidChild(child_, c);
        return Laid{inner.size, [inner, paint = paint_](QPainter& p, QPointF at) { paint(p, inner, at); }};
    }

private:
    BoxPtr child_;
    Paint paint_;
};

class RuleBox final : public Box {
public:
    RuleBox(double thickness, QColor colour) : thickness_(thickness), colour_(colour) {}
    Laid layout(const BoxConstraints& c) const override {
        // In an unbounded row there is no width to span, so the rule measures 1 wide unless a
        // minimum asks for more.
        const QSizeF size = c.constrain(QSizeF(c.boundedWidth() ? c.maxWidth : 1, thickness_));
        return Laid{size, [size, colour = colour_](QPainter& p, QPointF at) { p.fillRect(QRectF(at, size), colour); }};
    }

private:
    double thickness_;
    QColor colour_;
};

// Stretch needs no offset, as stretched children are laid out at the full cross size beforehand.
double crossOffset(CrossAxisAlignment cross, double outer, double inner) {
    switch (cross) {
        case CrossAxisAlignment::center:
            return (outer - inner) / 2;
        case CrossAxisAlignment::end:
            return outer - inner;
        case CrossAxisAlignment::start:
        case CrossAxisAlignment::stretch:
            break;
    }
    return 0;
}

// Leading space and the space between children for a main-axis alignment.
std::pair<double, double> mainSpacing(MainAxisAlignment main, double free, int count) {
    // Children wider than the row leave negative space; treating it as 0 lets them start at the
    // left edge instead of being pulled over one another. With 60 free and 3 children,
    // spaceBetween gives 0 and 30, spaceAround 10 and 20, and spaceEvenly 15 and 15, as lead and
    // gap.
    free = std::max(0.0, free);
    switch (main) {
        case MainAxisAlignment::start:
            return {0, 0};
        case MainAxisAlignment::end:
            return {free, 0};
        case MainAxisAlignment::center:
            return {free / 2, 0};
        case MainAxisAlignment::spaceBetween:
            // A single child has no gap to widen, and the test also avoids dividing by zero.
            return count > 1 ? std::pair{0.0, free / (count - 1)} : std::pair{0.0, 0.0};
        case MainAxisAlignment::spaceAround:
            return count > 0 ? std::pair{free / count / 2, free / count} : std::pair{0.0, 0.0};
        case MainAxisAlignment::spaceEvenly:
            return {free / (count + 1), free / (count + 1)};
    }
    return {0, 0};
}

// A child's finished layout with its position relative to the parent's top left.
struct Placed {
    Laid laid;
    QPointF offset;
};

// Common end of the container layouts: children are painted in list order, so a later one covers
// an earlier one where they overlap. The clip is set before the children and undone after them.
Laid paintPlaced(QSizeF size, std::vector<Placed> placed, bool clip = false) {
    return Laid{size, [size, placed = std::move(placed), clip](QPainter& p, QPointF at) {
                    if (clip) {
                        p.save();
                        p.setClipRect(QRectF(at, size), Qt::IntersectClip);
                    }
                    for (const Placed& child : placed) paintChild(p, child.laid, at + child.offset);
                    if (clip) p.restore();
                }};
}

// Lays out fixed children first, because the flexible ones share what those leave. Only then are
// the height, a second layout for stretch and the positions worked out.
class RowBox final : public Box {
public:
    RowBox(std::vector<RowChild> children, RowOptions options)
        : children_(std::move(children)), options_(options) {}
    Laid layout(const BoxConstraints& c) const override {
        const int n = int(children_.size());
        std::vector<Laid> laid(n);
        const double spacing = options_.spacing * std::max(0, n - 1);
        const bool bounded = c.boundedWidth();
        const double crossMax = c.maxHeight;
        int flexTotal = 0;
        double fixed = 0;
        for (int i = 0; i < n; ++i) {
            const RowChild& child = children_[i];
            // Flexible children wait for the second pass. In an unbounded row there is no
            // remainder to share, so they are measured here at their own width like fixed ones.
            if (child.flex > 0 && bounded) {
                flexTotal += child.flex;
                continue;
            }
            laid[i] = laidChild(child.box, BoxConstraints{0, bounded ? std::max(0.0, c.maxWidth - fixed) : kUnbounded,
                                                          0, crossMax});
            fixed += laid[i].size.width();
        }
        // For a width of 300, one fixed child of 100, two flexible ones and a spacing of 10, this
        // leaves 300 - 100 - 20 = 180. Flex values of 1 and 2 then get shares of 60 and 120.
        const double free = bounded ? std::max(0.0, c.maxWidth - fixed - spacing) : 0;
        double used = fixed;
        for (int i = 0; i < n; ++i) {
            const RowChild& child = children_[i];
            if (child.flex <= 0 || !bounded) continue;
            // flexTotal cannot be 0 here: a child reaching this line has a positive flex and was
            // counted in the first pass under the same condition.
            const double share = free * child.flex / flexTotal;
            // With fill the share is also the minimum. Without it the child may stay narrower, and
            // the width it leaves goes to the main-axis alignment below.
            laid[i] = laidChild(child.box, BoxConstraints{child.fill ? share : 0, share, 0, crossMax});
            used += laid[i].size.width();
        }
        double height = 0;
        for (const Laid& l : laid) height = std::max(height, l.size.height());
        height = std::max(height, c.minHeight);
        if (options_.cross == CrossAxisAlignment::stretch) {
            // Again at the row's height, so every child fills it.
            for (int i = 0; i < n; ++i)
                laid[i] = laidChild(children_[i].box, BoxConstraints{laid[i].size.width(), laid[i].size.width(),
                                                                     height, height});
        }
        const double content = used + spacing;
        // A shrink-wrapped or unbounded row is as wide as its content, so alignment has free space
        // only when a minimum width exceeds it: a minimum of 200 around content of 150 leaves 50.
        const double width = (bounded && !options_.shrinkWrap) ? c.maxWidth : std::max(c.minWidth, content);
        const auto [lead, between] = mainSpacing(options_.main, width - content, n);
        std::vector<Placed> placed;
        placed.reserve(n);
        double x = lead;
        for (int i = 0; i < n; ++i) {
            placed.push_back({laid[i], QPointF(x, crossOffset(options_.cross, height, laid[i].size.height()))});
            x += laid[i].size.width() + options_.spacing + between;
        }
        return paintPlaced(c.constrain(QSizeF(width, height)), std::move(placed));
    }

private:
    std::vector<RowChild> children_;
    RowOptions options_;
};

// Stacks children from the top, each with unbounded height, so a child never learns how much of
// the page is left.
class ColumnBox final : public Box {
public:
    ColumnBox(std::vector<BoxPtr> children, ColumnOptions options)
        : children_(std::move(children)), options_(options) {}
    Laid layout(const BoxConstraints& c) const override {
        // Stretching needs a finite width, since the maximum becomes the children's minimum and an
        // infinite minimum could not be met.
        const bool stretch = options_.cross == CrossAxisAlignment::stretch && c.boundedWidth();
        const BoxConstraints childConstraints{stretch ? c.maxWidth : 0, c.maxWidth, 0, kUnbounded};
        std::vector<Laid> laid;
        laid.reserve(children_.size());
        double width = 0, height = 0;
        for (const BoxPtr& child : children_) {
            laid.push_back(laidChild(child, childConstraints));
            width = std::max(width, laid.back().size.width());
            height += laid.back().size.height();
        }
        // The size is cast to int before subtracting because an unsigned 0 - 1 would wrap to a
        // huge number; an empty column gets no spacing.
        height += options_.spacing * std::max(0, int(laid.size()) - 1);
        const QSizeF size = c.constrain(QSizeF(width, height));
        std::vector<Placed> placed;
        placed.reserve(laid.size());
        double y = 0;
        for (const Laid& l : laid) {
            placed.push_back({l, QPointF(crossOffset(options_.cross, size.width(), l.size.width()), y)});
            y += l.size.height() + options_.spacing;
        }
        return paintPlaced(size, std::move(placed));
    }
    std::optional<FlowPieces> flowPieces(double) const override {
        // Breakable only when it places its children at the start; spacing becomes gaps.
        if (options_.cross != CrossAxisAlignment::start && options_.cross != CrossAxisAlignment::stretch)
            return std::nullopt;
        // Three children with spacing give five pieces: child, gap, child, gap, child. Laid one
        // under another they add up to the same height as the whole column.
        FlowPieces out;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (i > 0 && options_.spacing > 0) out.pieces.push_back(gap(options_.spacing));
            out.pieces.push_back(children_[i]);
        }
        return out;
    }

private:
    std::vector<BoxPtr> children_;
    ColumnOptions options_;
};

class StackBox final : public Box {
public:
    StackBox(std::vector<StackChild> children, std::optional<QSizeF> size)
        : children_(std::move(children)), size_(size) {}
    Laid layout(const BoxConstraints& c) const override {
        // With a given size the children are limited by that size, not by the incoming
        // constraints; otherwise they get the incoming maximums without the minimums.
        const BoxConstraints inner = size_ ? BoxConstraints::loose(size_->width(), size_->height()) : c.loosened();
        std::vector<Laid> laid;
        QSizeF largest(0, 0);
        for (const StackChild& child : children_) {
            laid.push_back(laidChild(child.box, inner));
            largest = largest.expandedTo(laid.back().size);
        }
        // Children are aligned within the constrained size, so they follow the box's real edges
        // when the asked size did not fit.
        const QSizeF size = c.constrain(size_ ? *size_ : largest);
        std::vector<Placed> placed;
        for (std::size_t i = 0; i < laid.size(); ++i)
            placed.push_back({laid[i], children_[i].alignment.offset(size, laid[i].size)});
        return paintPlaced(size, std::move(placed), true);
    }

private:
    std::vector<StackChild> children_;
    std::optional<QSizeF> size_;
};

// One row of a table or grid: cells at the given x offsets and widths, as tall as the tallest.
class CellRowBox final : public Box {
public:
    // What all rows of the same kind have in common. One constant copy is shared between them,
    // which keeps their columns in line even when the rows are laid out separately on different
    // pages.
    struct Spec {
        std::vector<double> widths;
        double spacing = 0;
        std::optional<TableBorder> border;
        std::optional<QColor> fill;
        double padding = 0;
        Alignment alignment = Alignment::centerLeft();
    };
    CellRowBox(std::vector<BoxPtr> cells, std::shared_ptr<const Spec> spec)
        : cells_(std::move(cells)), spec_(std::move(spec)) {}
    Laid layout(const BoxConstraints& c) const override {
        const Spec& s = *spec_;
        const double pad = s.padding;
        std::vector<Laid> laid;
        double height = 0;
        // The widths decide the number of columns, not the cells: missing cells become empty ones
        // and surplus cells are ignored.
        for (std::size_t i = 0; i < s.widths.size(); ++i) {
            const BoxPtr cell = i < cells_.size() ? cells_[i] : nullptr;
            // Padding is taken from the column: a width of 100 with a padding of 4 leaves 92 for
            // the content, and content 12 high makes the row 20 high.
            const double inner = std::max(0.0, s.widths[i] - 2 * pad);
            laid.push_back(laidChild(cell, BoxConstraints{0, inner, 0, kUnbounded}));
            height = std::max(height, laid.back().size.height() + 2 * pad);
        }
        double width = 0;
        for (double w : s.widths) width += w;
        width += s.spacing * std::max(0, int(s.widths.size()) - 1);
        const QSizeF size = c.constrain(QSizeF(width, height));
        return Laid{size, [laid, spec = spec_, height](QPainter& p, QPointF at) {
                        const Spec& s = *spec;
                        double x = 0;
                        for (std::size_t i = 0; i < laid.size(); ++i) {
                            // Every cell is given the height of the tallest, so fills and borders
                            // line up along the row.
                            const QRectF cell(at + QPointF(x, 0), QSizeF(s.widths[i], height));
                            if (s.fill) p.fillRect(cell, *s.fill);
                            const QRectF inner = cell.adjusted(s.padding, s.padding, -s.padding, -s.padding);
                            // Aligned within the padded area only now, because the row's height is
                            // known only after all its cells are laid out.
                            paintChild(p, laid[i], inner.topLeft() + s.alignment.offset(inner.size(), laid[i].size));
                            // Drawn after the fill and the content, so the border lies on top.
                            // Without spacing, neighbours draw their common edge at the same place
                            // and it looks like one line.
                            if (s.border) {
                                p.save();
                                QPen pen(s.border->colour, s.border->width);
                                pen.setJoinStyle(Qt::MiterJoin);
                                p.setPen(pen);
                                p.setBrush(Qt::NoBrush);
                                p.drawRect(cell);
                                p.restore();
                            }
                            x += s.widths[i] + s.spacing;
                        }
                    }};
    }

private:
    std::vector<BoxPtr> cells_;
    std::shared_ptr<const Spec> spec_;
};

// Fixed columns keep their width and the flexible ones split the rest. For a width of 500, one
// fixed column of 100 and flex values of 1 and 3, the rest is 400 and the shares are 100 and 300.
// If the fixed columns use up everything, the flexible ones get 0.
std::vector<double> tableWidths(const std::vector<TableColumn>& columns, double width) {
    double fixed = 0;
    int flex = 0;
    for (const TableColumn& column : columns) {
        if (column.flex > 0)
            flex += column.flex;
        else
            fixed += column.width;
    }
    const double free = std::isfinite(width) ? std::max(0.0, width - fixed) : 0;
    std::vector<double> widths;
    // The division runs only for a column with positive flex, and that column was counted in the
    // sum, so the divisor is never 0.
    for (const TableColumn& column : columns)
        widths.push_back(column.flex > 0 ? free * column.flex / flex : column.width);
    return widths;
}

// A table's or grid's rows one under the other, as wide as the widest row or, with `fullWidth`,
// as the constraints.
Laid stackRows(const BoxConstraints& c, const FlowPieces& flow, bool fullWidth) {
    std::vector<Placed> placed;
    double y = 0, width = 0;
    for (const BoxPtr& row : flow.pieces) {
        // Rows are called directly without a null check, which holds because the table and grid
        // below put only newly made boxes in their pieces.
        const Laid laid = row->layout(BoxConstraints{0, finiteWidth(c), 0, kUnbounded});
        placed.push_back({laid, QPointF(0, y)});
        y += laid.size.height();
        width = std::max(width, laid.size.width());
    }
    return paintPlaced(c.constrain(QSizeF(fullWidth ? finiteWidth(c) : width, y)), std::move(placed));
}

// A box whose rows are its flow, laid by stackRows.
template <typename Rows, bool FullWidth>
class StackedRowsBox : public Box {
public:
    explicit StackedRowsBox(Rows rows) : spec_(std::move(rows)) {}
    // Uses the same pieces a page flow would get, so a table looks alike whole or broken. The
    // optional is dereferenced unchecked, so a derived class must always return pieces.
    Laid layout(const BoxConstraints& c) const final { return stackRows(c, *flowPieces(finiteWidth(c)), FullWidth); }

protected:
    Rows spec_;
};

class TableBox final : public StackedRowsBox<TableSpec, false> {
public:
    using StackedRowsBox::StackedRowsBox;
    // Resolves the column widths once for the given width and builds new row boxes on each call;
    // the cells themselves are shared, not copied.
    std::optional<FlowPieces> flowPieces(double width) const override {
        auto body = std::make_shared<CellRowBox::Spec>();
        body->widths = tableWidths(spec_.columns, width);
        body->border = spec_.border;
        body->padding = spec_.cellPadding;
        body->alignment = spec_.cellAlignment;
        FlowPieces out;
        if (spec_.header) {
            // Copied from the body settings so the header has the same columns and padding, then
            // given its own fill. The body rows keep pointing at the unfilled settings.
            auto head = std::make_shared<CellRowBox::Spec>(*body);
            head->fill = spec_.headerFill;
            out.pieces.push_back(std::make_shared<CellRowBox>(*spec_.header, head));
            // The repeated head is the same box as the first piece, so the header already stands
            // in the ordinary sequence and the repeat concerns later pages.
            if (spec_.repeatHeader) out.repeatedHead = out.pieces.back();
        }
        for (const std::vector<BoxPtr>& cells : spec_.rows) out.pieces.push_back(std::make_shared<CellRowBox>(cells, body));
        return out;
    }
};

class GridBox final : public StackedRowsBox<GridSpec, true> {
public:
    using StackedRowsBox::StackedRowsBox;
    std::optional<FlowPieces> flowPieces(double width) const override {
        // At least one column, or the division below would fail and the loop that steps by this
        // count would never end.
        const int columns = std::max(1, spec_.columns);
        auto cells = std::make_shared<CellRowBox::Spec>();
        // For a width of 320, 3 columns and a spacing of 10, each cell is (320 - 20) / 3 = 100
        // wide.
        const double cellWidth = std::max(0.0, (width - spec_.columnSpacing * (columns - 1)) / columns);
        cells->widths.assign(columns, cellWidth);
        cells->spacing = spec_.columnSpacing;
        cells->border = spec_.cellBorder;
        cells->alignment = Alignment::topLeft();
        FlowPieces out;
        // Seven cells in three columns give rows of 3, 3 and 1. The last row is passed short, and
        // CellRowBox fills its other columns with empty cells, borders included.
        for (std::size_t first = 0; first < spec_.cells.size(); first += columns) {
            if (first > 0 && spec_.rowSpacing > 0) out.pieces.push_back(gap(spec_.rowSpacing));
            const auto last = std::min(spec_.cells.size(), first + columns);
            out.pieces.push_back(std::make_shared<CellRowBox>(
                std::vector<BoxPtr>(spec_.cells.begin() + long(first), spec_.cells.begin() + long(last)), cells));
        }
        return out;
    }
};

}  // namespace

// The measure is created once, on first use, and lives until the program ends, so the reference
// may be kept. The kit's fonts are requested before every measurement, so widths are not taken
// from a substitute face.
const uikit::PdfTextMeasure& kitTextMeasure() {
    static const uikit::PdfTextMeasure measure = [](const uikit::PdfTextElement& text, double maxWidth) {
        uikit::loadKitFonts();
        return uikit::defaultPdfTextMeasure(text, maxWidth);
    };
    return measure;
}

BoxPtr kitPiece(uikit::PdfViewPtr view) { return std::make_shared<KitPieceBox>(std::move(view)); }
BoxPtr text(uikit::PdfElement element) { return kitPiece(uikit::pdfView(std::move(element))); }

BoxPtr styledText(const QString& content, const uikit::ScreenTextStyle& style, TextOptions options) {
    return std::make_shared<StyledTextBox>(content, style, std::move(options));
}

BoxPtr plainText(const QString& content, double fontSize, bool bold, QColor colour) {
    // The shipped sans face, so a plain text looks the same on every machine.
    const uikit::PdfTextStyle style{QStringLiteral("Noto Sans"), fontSize, bold, colour};
    return text(uikit::PdfTextElement{content, style});
}

BoxPtr image(QImage picture, std::optional<double> width, std::optional<double> height, ImageFit fit,
             Alignment alignment) {
    return std::make_shared<ImageBox>(std::move(picture), width, height, fit, alignment);
}
BoxPtr svg(const QByteArray& drawing, std::optional<double> width, std::optional<double> height,
           std::optional<QColor> colour, Alignment alignment) {
    return std::make_shared<SvgBox>(drawing, width, height, colour, alignment);
}
BoxPtr padding(double left, double top, double right, double bottom, BoxPtr child) {
    return std::make_shared<PaddingBox>(left, top, right, bottom, std::move(child));
}
BoxPtr paddingAll(double all, BoxPtr child) { return padding(all, all, all, all, std::move(child)); }
BoxPtr sized(std::optional<double> width, std::optional<double> height, BoxPtr child) {
    return std::make_shared<SizedBox>(width, height, std::move(child));
}
// With no width given, it takes the smallest width allowed, so a gap between rows or column
// children never widens its parent.
BoxPtr gap(double height) { return sized(std::nullopt, height); }
BoxPtr keepWithPrevious(BoxPtr child) { return std::make_shared<KeepWithPreviousBox>(std::move(child)); }
BoxPtr align(Alignment alignment, BoxPtr child) { return std::make_shared<AlignBox>(alignment, std::move(child)); }
BoxPtr opacity(double value, BoxPtr child) {
    return std::make_shared<ChildPaintBox>(std::move(child), [value](QPainter& p, const Laid& inner, QPointF at) {
        p.save();
        // setOpacity replaces the current value, so it is multiplied by the one in force: 0.5
        // inside 0.5 paints at 0.25. Restoring afterwards keeps it from affecting siblings.
        p.setOpacity(p.opacity() * value);
        paintChild(p, inner, at);
        p.restore();
    });
}
BoxPtr clipRounded(double radius, BoxPtr child) {
    return std::make_shared<ChildPaintBox>(std::move(child), [radius](QPainter& p, const Laid& inner, QPointF at) {
        QPainterPath path;
        path.addRoundedRect(QRectF(at, inner.size), radius, radius);
        p.save();
        // Intersected with the clip already set, so a rounded box inside a clipped stack cannot
        // paint outside that stack.
        p.setClipPath(path, Qt::IntersectClip);
        paintChild(p, inner, at);
        p.restore();
    });
}
BoxPtr filled(QColor colour, BoxPtr child) {
    return std::make_shared<ChildPaintBox>(std::move(child), [colour](QPainter& p, const Laid& inner, QPointF at) {
        // Painted first so that the child lies over it, and only as large as the child; to fill a
        // larger area, the child itself has to be larger.
        p.fillRect(QRectF(at, inner.size), colour);
        paintChild(p, inner, at);
    });
}
BoxPtr dashedLine(double thickness, double dash, QColor colour) {
    return kitPiece(uikit::pdfView(uikit::PdfDashedDivider{thickness, dash, colour}));
}
BoxPtr rule(double thickness, QColor colour) { return std::make_shared<RuleBox>(thickness, colour); }

// Differs from expanded only in fill: by default the child may stay narrower than its share, while
// expanded always makes the share its minimum.
RowChild flexible(BoxPtr box, int flex, bool fill) { return RowChild{std::move(box), flex, fill}; }
RowChild expanded(BoxPtr box, int flex) { return RowChild{std::move(box), flex, true}; }

BoxPtr row(std::vector<RowChild> children, RowOptions options) {
    return std::make_shared<RowBox>(std::move(children), options);
}
BoxPtr column(std::vector<BoxPtr> children, ColumnOptions options) {
    return std::make_shared<ColumnBox>(std::move(children), options);
}
BoxPtr stack(std::vector<StackChild> children, std::optional<QSizeF> size) {
    return std::make_shared<StackBox>(std::move(children), size);
}
BoxPtr table(TableSpec spec) { return std::make_shared<TableBox>(std::move(spec)); }
BoxPtr grid(GridSpec spec) { return std::make_shared<GridBox>(std::move(spec)); }

}  // namespace printing::layout
