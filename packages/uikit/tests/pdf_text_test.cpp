/*
 * Checks how text is turned into PDF elements: as plain text when a PDF text style is given and
 * the characters allow it, otherwise as a PNG of the shaped text. The image tests call
 * renderShapedTextImage, decode its PNG back into a QImage and compare the pixels with the size in
 * points that the result reports. The two sizes are tied together by pdfTextScale, the number of
 * pixels per point.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QImage>

#include "uikit/pdf_text.h"

using namespace uikit;

namespace {
ScreenTextStyle sized(double size) {
    ScreenTextStyle style;
    style.fontSize = size;
    return style;
}
QImage decode(const ShapedTextImage& image) { return QImage::fromData(image.png(), "PNG"); }
}  // namespace

TEST(PdfText, AsciiWithAPdfStyleStaysText) {
    const ScreenTextStyle style = sized(10);
    const PdfElement styled =
        pdfStyledText("Total", style, std::nullopt, PdfTextAlign::start, std::nullopt, PdfTextStyle{});
    ASSERT_TRUE(std::holds_alternative<PdfTextElement>(styled));
    EXPECT_EQ(std::get<PdfTextElement>(styled).text, "Total");
    // Without the last argument the same ASCII word becomes an image, so it is the PDF style that
    // allows real text. Bangla below becomes an image even with that style.
    EXPECT_TRUE(std::holds_alternative<PdfImageElement>(pdfStyledText("Total", style)));
    const PdfElement bangla =
        pdfStyledText(QString::fromUtf8("মোট"), style, std::nullopt, PdfTextAlign::start, std::nullopt, PdfTextStyle{});
    ASSERT_TRUE(std::holds_alternative<PdfImageElement>(bangla));
    EXPECT_FALSE(decode(std::get<PdfImageElement>(bangla).image).isNull());
}

TEST(PdfText, EmptyTextIsOnePixel) {
    const ShapedTextImage image = renderShapedTextImage(std::nullopt, std::nullopt, {}, PdfTextAlign::left,
                                                        PdfTextDirection::leftToRight, QString());
    EXPECT_EQ(decode(image).size(), QSize(1, 1));
    // One pixel expressed in points: 1 / 2.81944 = 0.35468.
    EXPECT_NEAR(image.width, 0.3547, 0.001);
    EXPECT_NEAR(image.height, 0.3547, 0.001);
}

TEST(PdfText, ScaledLayoutFitsTheWidth) {
    EXPECT_DOUBLE_EQ(pdfTextScale, 2.8194444444444446);
    const ScreenTextStyle style = sized(10);
    const QString longText = QStringLiteral("A long line of text that has to wrap within one hundred points of width");
    const ShapedTextImage wrapped =
        renderShapedTextImage(std::nullopt, 100, style, PdfTextAlign::left, PdfTextDirection::leftToRight, longText);
    const QImage pixels = decode(wrapped);
    EXPECT_LE(pixels.width(), 282);  // ceil(281.94)
    EXPECT_LE(wrapped.width, 100.01);
    EXPECT_GT(wrapped.height, 2 * 10.0);  // more than one line of 10 points
    // The first argument is the line limit: with 1 in place of nullopt and all else equal, the
    // image must come out lower than the wrapped one.
    const ShapedTextImage oneLine =
        renderShapedTextImage(1, 100, style, PdfTextAlign::left, PdfTextDirection::leftToRight, longText);
    EXPECT_LT(oneLine.height, wrapped.height);
    const ShapedTextImage shortText =
        renderShapedTextImage(std::nullopt, 100, style, PdfTextAlign::left, PdfTextDirection::leftToRight, "Hi");
    // The 100 points are an upper bound, not a fixed width: a short text gives an image as narrow
    // as its own line.
    EXPECT_LT(shortText.width, 30);
    EXPECT_NEAR(decode(shortText).height() / pdfTextScale, shortText.height, 1e-9);
}

TEST(PdfText, AlignmentGivesTheAxis) {
    struct Case {
        PdfTextAlign align;
        ShapedTextImageAxis axis;
    };
    // axisOf takes no text direction, so start always pairs with left and end with right. Justify
    // has no side of its own and shares the center axis.
    const Case cases[] = {
        {PdfTextAlign::left, ShapedTextImageAxis::left},     {PdfTextAlign::start, ShapedTextImageAxis::left},
        {PdfTextAlign::right, ShapedTextImageAxis::right},   {PdfTextAlign::end, ShapedTextImageAxis::right},
        {PdfTextAlign::center, ShapedTextImageAxis::center}, {PdfTextAlign::justify, ShapedTextImageAxis::center},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(axisOf(c.align), c.axis);
        // The rendered image must carry the same axis that axisOf gives, so the two cannot drift
        // apart.
        EXPECT_EQ(
            renderShapedTextImage(std::nullopt, std::nullopt, {}, c.align, PdfTextDirection::leftToRight, "x").axis,
            c.axis);
    }
}

TEST(PdfText, BanglaConjunctsAreShaped) {
    // Shaped, the conjunct is one glyph cluster, narrower than its letters side by side.
    const ScreenTextStyle style = sized(12);
    auto width = [&](const char* text) {
        return decode(renderShapedTextImage(std::nullopt, std::nullopt, style, PdfTextAlign::left,
                                            PdfTextDirection::leftToRight, QString::fromUtf8(text)))
            .width();
    };
    const int conjunct = width("\u0995\u09cd\u09b7");
    // Guards the comparison below, which an empty one-pixel image would also pass.
    EXPECT_GT(conjunct, 5);
    EXPECT_LT(conjunct, width("\u0995") + width("\u09b7"));
}
