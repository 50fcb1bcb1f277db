/*
 * Turns text into an element for a PDF page: either real text for the PDF writer or a picture
 * painted with Qt's text engine. `pdfStyledText` prepares a builder for plain text,
 * `pdfTextAsImage` chooses between the two, and pictures go through `shapedTextPicture`, which
 * looks in a cache shared by the process before painting. Painting works in pixels at
 * `pdfTextScale` per point and reports its size back in points. Pictures carry pixels, and PNG
 * bytes are made only on request.
 */
#include "uikit/pdf_text.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <limits>
#include <list>
#include <mutex>

#include "uikit/pdf_alignment.h"
#include "uikit/theme.h"

namespace uikit {

// Checks UTF-16 units, which is enough: a code point beyond 16 bits is stored as two surrogates,
// both far above 127. Empty text needs no shaping.
bool needsShaping(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 127) return true;
    return false;
}

// The axis places the finished picture as a whole in its box; how the lines sit against each other
// is already fixed in its pixels.
ShapedTextImageAxis axisOf(PdfTextAlign align) {
    switch (align) {
        case PdfTextAlign::left:
        case PdfTextAlign::start:
            return ShapedTextImageAxis::left;
        case PdfTextAlign::right:
        case PdfTextAlign::end:
            return ShapedTextImageAxis::right;
        case PdfTextAlign::center:
        case PdfTextAlign::justify:
            break;
    }
    return ShapedTextImageAxis::center;
}

namespace {

// Left and right stay where they are whatever the direction.
Qt::Alignment qtAlignment(PdfTextAlign align, PdfTextDirection direction) {
    const Qt::Alignment line = pdfLineAlignment(align, direction);
    return align == PdfTextAlign::left || align == PdfTextAlign::right ? line | Qt::AlignAbsolute : line;
}

// A paint device at 72 dots per inch, so that a point of the font is one pixel.
QImage pixelScaleImage(QSize size) {
    // A `QImage` with a zero side is null and cannot be painted on, hence at least 1 by 1. New
    // pixels are uninitialised, so they are cleared to transparent below.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = int(std::lround(72.0 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    return image;
}

// Lays the text out within `lineWidth`, at most `maxLines` lines; answers the widest line
// and the total height.
// With `common` (ascent, descent) every line gets that height and its baseline at that
// ascent, whatever script it holds.
QSizeF layoutLines(QTextLayout& layout, double lineWidth, std::optional<int> maxLines,
                   std::optional<double> lineHeightPx, std::optional<std::pair<double, double>> common = {}) {
    // Starting a layout drops the lines of an earlier one, so the same `QTextLayout` can be passed
    // in again with another width.
    layout.beginLayout();
    double y = 0;
    double widest = 0;
    int count = 0;
    // Text past the line limit gets no line at all, so it is neither measured nor drawn later.
    while (!maxLines || count < *maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width must be set before the line's height, ascent or natural width is read, as it
        // decides which text the line holds.
        line.setLineWidth(lineWidth);
        if (common && !lineHeightPx) {
            // With a common ascent of 20, a line whose own ascent is 15 is moved down by 5, so its
            // baseline lands at 20 like the others. An explicit line height takes precedence over
            // this.
            line.setPosition(QPointF(0, y + common->first - line.ascent()));
            y += common->first + common->second;
        } else {
            line.setPosition(QPointF(0, y));
            y += lineHeightPx ? *lineHeightPx : line.height();
        }
        widest = std::max(widest, line.naturalTextWidth());
        ++count;
    }
    layout.endLayout();
    return {widest, y};
}

}  // namespace

namespace {

ShapedTextImage paintShapedTextImage(std::optional<int> maxLines, std::optional<double> width,
                                     const ScreenTextStyle& style, PdfTextAlign textAlign,
                                     PdfTextDirection textDirection, const QString& text) {
    loadKitFonts();
    // Points become pixels here: 72 points are 203 pixels. A missing or infinite width becomes a
    // huge finite number, so lines break only at separators in the text.
    const double maxLineWidth =
        width && std::isfinite(*width) ? *width * pdfTextScale : std::numeric_limits<double>::max() / 4;
    const double fontPx = style.fontSize.value_or(8) * pdfTextScale;
    QFont font;
    font.setFamilies(!style.family.isEmpty()  ? QStringList{style.family}
                     : !style.families.isEmpty() ? style.families
                                                 : appFontFamilies());
    // The point size may be given in pixels because the devices used here have 72 dots per inch:
    // the default 8 points give about 22.6 pixels.
    font.setPointSizeF(fontPx);
    font.setWeight(QFont::Weight(style.weight));
    const std::optional<double> lineHeightPx =
        style.lineHeight ? std::optional<double>(*style.lineHeight * fontPx) : std::nullopt;

    QString laidText = text;
    // `QTextLayout` breaks lines at the Unicode line separator, not at a newline character. The
    // original `text` is kept for the metadata.
    laidText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QImage device = pixelScaleImage(QSize(1, 1));
    // Several families (Latin and Bangla faces): lines take the largest ascent and descent of
    // them all, so a Latin text and a Bangla one of one style share their baseline and height
    // and sit level side by side.
    std::optional<std::pair<double, double>> common;
    if (style.family.isEmpty() && style.families.size() > 1) {
        double ascent = 0, descent = 0;
        // A font limited to one family gives that family's own metrics at the same size and
        // weight. Ascents of 20 and 24 with descents of 6 and 9 give lines of 24 + 9 = 33.
        for (const QString& family : style.families) {
            QFont face(font);
            face.setFamilies({family});
            const QFontMetricsF metrics(face, &device);
            ascent = std::max(ascent, metrics.ascent());
            descent = std::max(descent, metrics.descent());
        }
        common = std::pair{ascent, descent};
    }
    QTextLayout layout(laidText, font, &device);
    QTextOption option(qtAlignment(textAlign, textDirection));
    // A word longer than the line is split instead of running past the edge of the picture.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(textDirection == PdfTextDirection::rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);

    // The paragraph is as wide as its widest line, but no wider than the maximum; lay it
    // out again at that width so alignment works inside it.
    const QSizeF natural = layoutLines(layout, maxLineWidth, maxLines, lineHeightPx, common);
    // With a maximum of 300 and a widest line of 180, the picture is 180 wide and a centred line
    // of 100 starts at 40, not at 100.
    const double paragraphWidth = std::min(natural.width(), maxLineWidth);
    const QSizeF laid = layoutLines(layout, paragraphWidth, maxLines, lineHeightPx, common);

    // Rounded up so that the last part of a pixel is not cut off. Empty text gives a single
    // transparent pixel, which keeps the picture valid.
    const QSize pixels =
        text.isEmpty() ? QSize(1, 1)
                       : QSize(std::max(1, int(std::ceil(paragraphWidth))), std::max(1, int(std::ceil(laid.height()))));
    QImage image = pixelScaleImage(pixels);
    if (!text.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(style.color.value_or(Qt::black));
        layout.draw(&painter, QPointF(0, 0));
    }
    // The picture names what it shows, so a reader of a laid-out page (a test) can tell its texts.
    image.setText(QString::fromLatin1(kShapedTextKey), text);
    // 17 significant digits let a double be read back exactly.
    image.setText(QString::fromLatin1(kShapedTextSizeKey), QString::number(style.fontSize.value_or(8), 'g', 17));
    image.setText(QString::fromLatin1(kShapedTextWeightKey), QString::number(style.weight));
    ShapedTextImage result;
    // Taken from the whole pixels, so the size can slightly exceed the width asked for: 20 points
    // are 56.4 pixels, rounded up to 57, which is about 20.2 points.
    result.width = pixels.width() / pdfTextScale;
    result.height = pixels.height() / pdfTextScale;
    result.axis = axisOf(textAlign);
    result.pixels = image;
    return result;
}

// Whatever changes the painted pixels must be part of the key, or one text would get another's
// picture; a new parameter of `paintShapedTextImage` has to be added here too. The separators keep
// neighbouring fields apart, so "ab" before "c" differs from "a" before "bc".
QString cacheKey(std::optional<int> maxLines, std::optional<double> width, const ScreenTextStyle& style,
                 PdfTextAlign textAlign, PdfTextDirection textDirection, const QString& text) {
    const QChar sep(0x1f);
    QString key;
    key.reserve(text.size() + 48);
    key += style.family;
    key += sep;
    key += style.families.join(QChar(0x1e));
    key += sep;
    key += QString::number(style.fontSize.value_or(-1), 'g', 17);
    key += sep;
    key += QString::number(style.weight);
    key += sep;
    key += QString::number(style.lineHeight.value_or(-1), 'g', 17);
    key += sep;
    key += style.color ? QString::number(style.color->rgba64(), 16) : QString();
    key += sep;
    // An infinite width gives the same key as none, matching how painting treats both.
    key += width && std::isfinite(*width) ? QString::number(*width, 'g', 17) : QString();
    key += sep;
    key += QString::number(maxLines.value_or(-1));
    key += sep;
    // These two need no separator between them, as each enum value is a single digit.
    key += QString::number(int(textAlign));
    key += QString::number(int(textDirection));
    key += sep;
    key += text;
    return key;
}

// Least recently used first out, bounded by the pixels held.
class ShapedTextCache {
public:
    // A hit moves the entry to the front; `splice` relinks the node without copying, so the
    // iterators in the index stay valid. The picture is returned by value, so it remains usable
    // after an eviction.
    std::optional<ShapedTextImage> find(const QString& key) {
        std::lock_guard lock(mutex_);
        const auto it = index_.find(key);
        if (it == index_.end()) {
            ++stats_.misses;
            return std::nullopt;
        }
        ++stats_.hits;
        order_.splice(order_.begin(), order_, it.value());
        return it.value()->second;
    }
    void put(const QString& key, const ShapedTextImage& image) {
        std::lock_guard lock(mutex_);
        const qint64 cost = qint64(image.pixels.width()) * image.pixels.height();
        // A picture larger than the limit would push out everything else and still not fit. A key
        // already present is left alone, since a second list node for it would lose its link from
        // the index.
        if (limit_ <= 0 || cost > limit_ || index_.contains(key)) return;
        order_.emplace_front(key, image);
        index_.insert(key, order_.begin());
        held_ += cost;
        // With a limit of 100, 90 held and a new picture of 40, dropping a last entry of 30 brings
        // 130 down to 100 and the loop stops. The new entry is at the front and fits by itself, so
        // it is never the one dropped.
        while (held_ > limit_ && !order_.empty()) {
            const auto& last = order_.back();
            held_ -= qint64(last.second.pixels.width()) * last.second.pixels.height();
            // The index entry goes first because `last` refers into the node that `pop_back`
            // destroys.
            index_.remove(last.first);
            order_.pop_back();
        }
    }
    ShapedTextCacheStats stats() {
        std::lock_guard lock(mutex_);
        ShapedTextCacheStats out = stats_;
        // The entry count is filled in when asked, so resetting the statistics does not affect it.
        out.entries = index_.size();
        return out;
    }
    void resetStats() {
        std::lock_guard lock(mutex_);
        stats_ = {};
    }
    void clear() {
        std::lock_guard lock(mutex_);
        order_.clear();
        index_.clear();
        held_ = 0;
    }
    void setLimit(qint64 pixels) {
        {
            // The lock ends with this block because `clear` takes the same mutex, which is not
            // recursive; holding it would deadlock. A smaller positive limit drops nothing at
            // once: the surplus goes when `put` next stores a picture.
            std::lock_guard lock(mutex_);
            limit_ = pixels;
        }
        if (pixels <= 0) clear();
    }

private:
    using Entry = std::pair<QString, ShapedTextImage>;
    // Guards all the fields below; each public method locks it itself, so none may call another
    // while holding it.
    std::mutex mutex_;
    // Most recently used first. The index points at its nodes, so the two must change together.
    std::list<Entry> order_;
    QHash<QString, std::list<Entry>::iterator> index_;
    // The sum of the pixel counts of the entries in `order_`.
    qint64 held_ = 0;
    qint64 limit_ = kShapedTextCacheDefaultLimit;
    ShapedTextCacheStats stats_;
};

// Built on first use, which C++ makes safe when several threads arrive at once.
ShapedTextCache& shapedTextCache() {
    static ShapedTextCache cache;
    return cache;
}

}  // namespace

ShapedTextCacheStats shapedTextCacheStats() { return shapedTextCache().stats(); }
void resetShapedTextCacheStats() { shapedTextCache().resetStats(); }
void clearShapedTextCache() { shapedTextCache().clear(); }
void setShapedTextCacheLimit(qint64 pixels) { shapedTextCache().setLimit(pixels); }

// Encodes anew on each call while `pngBytes` is empty, because a const method does not keep the
// result.
QByteArray ShapedTextImage::png() const {
    if (!pngBytes.isEmpty() || pixels.isNull()) return pngBytes;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    return bytes;
}

ShapedTextImage renderShapedTextImage(std::optional<int> maxLines, std::optional<double> width,
                                      const ScreenTextStyle& style, PdfTextAlign textAlign,
                                      PdfTextDirection textDirection, const QString& text) {
    ShapedTextImage image = shapedTextPicture(maxLines, width, style, textAlign, textDirection, text);
    // The bytes are stored in this copy only; the cached picture stays without them.
    image.pngBytes = image.png();
    return image;
}

ShapedTextImage shapedTextPicture(std::optional<int> maxLines, std::optional<double> width,
                                  const ScreenTextStyle& style, PdfTextAlign textAlign,
                                  PdfTextDirection textDirection, const QString& text) {
    const QString key = cacheKey(maxLines, width, style, textAlign, textDirection, text);
    if (std::optional<ShapedTextImage> cached = shapedTextCache().find(key)) return *std::move(cached);
    // The cache is not locked while painting, so other threads are not held up. Two threads may
    // paint the same text at once; `put` then keeps the first picture, and both results are equal.
    ShapedTextImage image = paintShapedTextImage(maxLines, width, style, textAlign, textDirection, text);
    shapedTextCache().put(key, image);
    return image;
}

PdfElement pdfTextAsImage(std::optional<int> maxLines, std::optional<double> width, const PlainPdfBuilder& plainBuilder,
                          const ScreenTextStyle& style, const QString& text, PdfTextAlign textAlign,
                          PdfTextDirection textDirection) {
    // Real text needs both conditions: ASCII text without a builder also becomes a picture.
    if (!needsShaping(text) && plainBuilder) return plainBuilder(text);
    return PdfImageElement{shapedTextPicture(maxLines, width, style, textAlign, textDirection, text)};
}

PdfElement pdfStyledText(const QString& text, const ScreenTextStyle& style, std::optional<double> width,
                         PdfTextAlign textAlign, std::optional<int> maxLines,
                         const std::optional<PdfTextStyle>& pdfStyle) {
    PlainPdfBuilder builder;
    // Without a PDF style the builder stays empty, which sends even ASCII text to the picture
    // path. With one, `style` and `width` do not affect plain text: it takes the PDF style, and
    // its width comes later from the layout.
    if (pdfStyle) {
        builder = [pdfStyle = *pdfStyle, maxLines, textAlign](const QString& plain) -> PdfElement {
            return PdfTextElement{plain, pdfStyle, PdfTextDirection::leftToRight, maxLines, textAlign};
        };
    }
    return pdfTextAsImage(maxLines, width, builder, style, text, textAlign);
}

}  // namespace uikit
