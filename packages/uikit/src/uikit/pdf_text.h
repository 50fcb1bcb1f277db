#pragma once
// Text for PDF pages: plain ASCII with a PDF style stays real text; anything else is shaped
// by Qt's text engine and drawn into a PNG at 203 pixels per inch.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <functional>

namespace uikit {

inline constexpr double pdfTextScale = 203.0 / 72.0;  // 2.8194444444444446

enum class PdfTextAlign { left, right, start, end, center, justify };
enum class ShapedTextImageAxis { left, center, right };
enum class PdfTextDirection { leftToRight, rightToLeft };

// The text style of the on-screen engine: family (empty: `families`, else the kit's), pixel
// size (none: 8), weight, line height factor (none: the font's), colour (none: black).
struct ScreenTextStyle {
    QString family;
    QStringList families;  // tried in order when `family` is empty
    std::optional<double> fontSize;
    int weight = 400;
    std::optional<double> lineHeight;
    std::optional<QColor> color;
};

// A style of the PDF writer's own fonts (only for ASCII text).
struct PdfTextStyle {
    QString fontName = QStringLiteral("Helvetica");
    double fontSize = 10;
    bool bold = false;
    QColor color = Qt::black;
};

struct ShapedTextImage {
    QByteArray pngBytes;
    double width = 0;   // points
    double height = 0;  // points
    ShapedTextImageAxis axis = ShapedTextImageAxis::left;
    // The pixels the kit painted (shared, so painters need not decode a PNG; a PDF writer
    // embeds one copy per distinct picture).
    QImage pixels;
    // The PNG file: `pngBytes`, or the pixels encoded now when it is empty.
    QByteArray png() const;
};

// The two kinds of element a PDF builder places.
struct PdfTextElement {
    QString text;
    PdfTextStyle style;
    PdfTextDirection direction = PdfTextDirection::leftToRight;
    std::optional<int> maxLines;
    PdfTextAlign align = PdfTextAlign::left;
};
struct PdfImageElement {
    ShapedTextImage image;  // scaled to fit its box, aligned by axis, centred vertically
};
using PdfElement = std::variant<PdfTextElement, PdfImageElement>;

// The metadata keys of a shaped picture (QImage::text): its text, font size (points) and weight.
inline constexpr const char* kShapedTextKey = "brivano.text";
inline constexpr const char* kShapedTextSizeKey = "brivano.size";
inline constexpr const char* kShapedTextWeightKey = "brivano.weight";

bool needsShaping(const QString& text);  // any code point above 127
ShapedTextImageAxis axisOf(PdfTextAlign align);

// The picture with its PNG bytes.
ShapedTextImage renderShapedTextImage(std::optional<int> maxLines, std::optional<double> width,
                                      const ScreenTextStyle& style, PdfTextAlign textAlign,
                                      PdfTextDirection textDirection, const QString& text);
// The same picture as pixels only (cached; encoding a PNG that no painter reads costs most of
// a document's time). `pdfTextAsImage` places these.
ShapedTextImage shapedTextPicture(std::optional<int> maxLines, std::optional<double> width,
                                  const ScreenTextStyle& style, PdfTextAlign textAlign,
                                  PdfTextDirection textDirection, const QString& text);

// Shaped pictures are kept by (text, style, width, line limit, alignment, direction): a long
// report repeats many cells. The cache is shared by all threads and bounded by its size in
// pixels (least recently used pictures go first).
struct ShapedTextCacheStats {
    qint64 hits = 0;
    qint64 misses = 0;
    qint64 entries = 0;
    double hitRate() const { return hits + misses > 0 ? double(hits) / double(hits + misses) : 0.0; }
};
ShapedTextCacheStats shapedTextCacheStats();
void resetShapedTextCacheStats();
void clearShapedTextCache();
// About 32 MB of pictures: a few thousand cells of a long report.
inline constexpr qint64 kShapedTextCacheDefaultLimit = 8ll * 1024 * 1024;  // pixels
void setShapedTextCacheLimit(qint64 pixels);  // 0 turns the cache off

using PlainPdfBuilder = std::function<PdfElement(const QString&)>;
PdfElement pdfTextAsImage(std::optional<int> maxLines, std::optional<double> width, const PlainPdfBuilder& plainBuilder,
                          const ScreenTextStyle& style, const QString& text, PdfTextAlign textAlign,
                          PdfTextDirection textDirection = PdfTextDirection::leftToRight);
PdfElement pdfStyledText(const QString& text, const ScreenTextStyle& style, std::optional<double> width = std::nullopt,
                         PdfTextAlign textAlign = PdfTextAlign::start, std::optional<int> maxLines = std::nullopt,
                         const std::optional<PdfTextStyle>& pdfStyle = std::nullopt);

}  // namespace uikit
