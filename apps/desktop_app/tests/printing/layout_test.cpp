/*
 * Checks how documents are split into pages, painted, rasterized and written as PDF, and how text
 * is shaped into pictures and cached. The flow tests build a document from plain boxes of known
 * height, run it through paginate and then look at the number of pages, their layers or the texts
 * a recording device collected. Expected page breaks are computed from the measured room of an A4
 * page, so they hold whatever height the footer font gives. The text tests compare pixels and font
 * measurements directly. The cache of text pictures is shared by the whole process, so the test
 * that counts its hits clears it first and restores its limit at the end.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>

#include "printing/data/invoice_page_formats.h"
#include "printing/layout/document.h"
#include "recording_device.h"
#include "uikit/theme.h"

using namespace printing;
using namespace printing::layout;
using printing_test::RecordingDevice;

namespace {

// The inner scope ends the painter before the recorded texts are read.
std::vector<printing_test::RecordedText> textsOf(const LaidPage& page) {
    RecordingDevice device;
    {
        QPainter painter(&device);
        paintPage(painter, page);
    }
    return device.engine.texts;
}

QStringList textList(const LaidPage& page) {
    QStringList out;
    for (const auto& t : textsOf(page)) out << t.text;
    return out;
}

// An empty box of fixed height. It draws no text, so a page filled with such boxes records only
// its footer.
BoxPtr block(double height) { return sized(std::nullopt, height); }

MultiPageFlow a4Flow(std::vector<BoxPtr> body) {
    MultiPageFlow flow;
    flow.format = kA4InvoiceFormat;
    flow.body = std::move(body);
    // The footer is a function of the page number and the total, so it can only be made once the
    // flow has been divided into pages.
    flow.footer = [](int page, int pages) { return plainText(QStringLiteral("Page %1 of %2").arg(page).arg(pages), 8); };
    return flow;
}

// The content height of an A4 page less a footer line.
double a4Room() {
    // Measured with the same text size as the flow's footer. At this width the text takes one
    // line, so the digits in it do not change the height.
    const double footer = plainText(QStringLiteral("Page 1 of 1"), 8)->layout(BoxConstraints::tightWidth(547)).size.height();
    // The 48 is the top and the bottom margin together, 24 each.
    return 841.8897637795275 - 48 - footer;
}

TEST(DocumentFlow, PagesCountedBeforeTheFooterIsPainted) {
    struct Case {
        int blocks;
        int pages;
    };
    const double room = a4Room();
    const int perPage = int(room / 50);
    // The cases sit on both sides of each page break. If the room were 780, perPage would be 15,
    // and the 16th and the 31st block would each open a new page. An empty body still gives one
    // page.
    const Case cases[] = {{0, 1}, {1, 1}, {perPage, 1}, {perPage + 1, 2}, {2 * perPage, 2}, {2 * perPage + 1, 3}};
    for (const Case& c : cases) {
        // The vector repeats a pointer to one box, so a box has to bear being placed many times in
        // the same document.
        std::vector<BoxPtr> body(c.blocks, block(50));
        PdfDocument document{QStringLiteral("Flow"), {a4Flow(body)}};
        const LaidOutDocument laid = paginate(document);
        ASSERT_EQ(int(laid.pages.size()), c.pages) << c.blocks;
        for (int i = 0; i < c.pages; ++i) {
            EXPECT_EQ(laid.pages[i].size, QSizeF(595.275590551181, 841.8897637795275));
            EXPECT_EQ(textList(laid.pages[i]), QStringList{QStringLiteral("Page %1 of %2").arg(i + 1).arg(c.pages)});
        }
    }
}

TEST(DocumentFlow, ABoxTallerThanAPageTakesAPageOfItsOwn) {
    // The middle box exceeds the room by 100. It does not fit behind the first box, so it moves to
    // page 2, and the last box finds no room after it and moves to page 3.
    const double room = a4Room();
    const LaidOutDocument laid =
        paginate(PdfDocument{QStringLiteral("Tall"), {a4Flow({block(10), block(room + 100), block(10)})}});
    ASSERT_EQ(laid.pages.size(), 3u);  // never split, never looping: cut at the page's edge
    EXPECT_EQ(textList(laid.pages[2]), QStringList{QStringLiteral("Page 3 of 3")});
}

TEST(DocumentFlow, BreaksBetweenTableRowsAndRepeatsTheHeader) {
    TableSpec spec;
    spec.columns = {{100}, {0, 1}};
    spec.header = std::vector<BoxPtr>{plainText("No", 9), plainText("Item", 9)};
    spec.border = TableBorder{};
    spec.cellPadding = 5;
    for (int i = 1; i <= 60; ++i)
        spec.rows.push_back({plainText(QString::number(i), 8), plainText(QStringLiteral("Line %1").arg(i), 8)});
    PdfDocument document{QStringLiteral("Table"), {a4Flow({block(40), table(spec)})}};
    const LaidOutDocument laid = paginate(document);
    // With a single page the repeated header would not be tested at all.
    ASSERT_GE(laid.pages.size(), 2u);
    QStringList seen;
    for (std::size_t p = 0; p < laid.pages.size(); ++p) {
        const auto texts = textsOf(laid.pages[p]);
        ASSERT_GE(texts.size(), 3u);
        // The 40 pt block above the table on the first page draws no text, so there too the header
        // is the first thing recorded.
        EXPECT_EQ(texts[0].text, "No") << p;  // the header opens every page
        EXPECT_EQ(texts[1].text, "Item");
        double lastY = 0;
        for (const auto& t : texts) {
            if (t.text.startsWith("Line ")) seen << t.text;
            // The footer is no part of the table, so it is kept out of the position checks.
            if (t.text.startsWith("Page ")) continue;
            EXPECT_LT(t.at.y(), 841.89 - 24) << p;  // nothing runs past the content area
            // Equal positions are allowed, since two cells of one row can sit at the same height.
            // The start value goes back to 0 on each page.
            EXPECT_GE(t.at.y(), lastY);
            lastY = t.at.y();
        }
    }
    // This must stop the test on a mismatch, because the loop below indexes the list up to 59.
    ASSERT_EQ(seen.size(), 60);  // every row once, in order
    for (int i = 0; i < 60; ++i) EXPECT_EQ(seen[i], QStringLiteral("Line %1").arg(i + 1));
}

TEST(DocumentFlow, APieceKeptWithThePreviousTakesTheLastBlockAlongInsteadOfStandingAlone) {
    const double room = a4Room();
    const double top = kA4InvoiceFormat.marginTop;
    auto ink = [](double height) { return filled(Qt::gray, block(height)); };
    // Its height of 150 occurs nowhere else in the cases, which is how the check at the end
    // recognizes it.
    const BoxPtr last = ink(150);
    struct Case {
        const char* what;
        std::vector<BoxPtr> body;
        std::vector<std::size_t> piecesPerPage;
        BoxPtr topOfLastPage;  // the body piece that starts the last page
    };
    const BoxPtr whole = ink(room - 30);
    const BoxPtr tall = ink(room - 100);
    // The sums, measured against the room: case one ends 20 short of it and stays. In case two the
    // last block ends 50 short, so 20 + 60 overflows by 30. In case three moving the block would
    // leave an empty page. In case four the 20 gap already overflows, with 10 left, and the block
    // still comes along. In case five the block and the piece together are 20 more than a page, so
    // moving both would not help.
    const Case cases[] = {
        {"room for it: stays", {ink(room - 100), gap(20), keepWithPrevious(ink(60))}, {3}, nullptr},
        {"no room: the last block and the gap come along", {ink(room - 200), last, gap(20), keepWithPrevious(ink(60))},
         {1, 3}, last},
        {"the page holds nothing else: breaks as any piece", {whole, gap(10), keepWithPrevious(ink(60))}, {2, 1},
         nullptr},
        {"the gaps before it broke the page: the block comes over too",
         {ink(room - 200), last, gap(40), gap(20), keepWithPrevious(ink(60))}, {1, 4}, last},
        {"the group is taller than a page: breaks as any piece", {ink(50), tall, keepWithPrevious(ink(120))}, {2, 1},
         nullptr},
    };
    for (const Case& c : cases) {
        const LaidOutDocument laid = paginate(PdfDocument{QStringLiteral("Keep"), {a4Flow(c.body)}});
        ASSERT_EQ(laid.pages.size(), c.piecesPerPage.size()) << c.what;
        // Each body piece is one layer, gaps included, and the footer is one more, hence the minus
        // one.
        for (std::size_t i = 0; i < laid.pages.size(); ++i)
            EXPECT_EQ(laid.pages[i].layers.size() - 1, c.piecesPerPage[i]) << c.what << ", page " << i + 1;
        if (c.topOfLastPage) {
            // The layers keep the order of the body, so the front one is the piece that opens the
            // page. A layer is a position paired with the laid out box.
            const auto& first = laid.pages.back().layers.front();
            EXPECT_NEAR(first.first.y(), top, 1e-9) << c.what;
            EXPECT_NEAR(first.second.size.height(), 150, 1e-9) << c.what;
        }
    }
}

TEST(DocumentFlow, WatermarkIsDrawnBehindEveryPageIgnoringTheMargins) {
    QImage logo(100, 50, QImage::Format_ARGB32);
    logo.fill(Qt::black);
    // Forty blocks of 30 make 1200 pt, more than one page and less than two.
    MultiPageFlow flow = a4Flow(std::vector<BoxPtr>(40, block(30)));
    flow.background = [logo] { return layout::align(Alignment::center(), image(logo, 350, 350)); };
    const LaidOutDocument laid = paginate(PdfDocument{QStringLiteral("W"), {flow}});
    ASSERT_EQ(laid.pages.size(), 2u);
    for (const LaidPage& page : laid.pages) {
        RecordingDevice device;
        {
            QPainter painter(&device);
            paintPage(painter, page);
        }
        // The body blocks draw nothing, so the watermark is the only picture on the page.
        ASSERT_EQ(device.engine.images.size(), 1u);
        const QRectF box = device.engine.images[0].box;
        EXPECT_NEAR(box.width(), 350, 1e-9);  // contain: 350 wide, half as tall
        EXPECT_NEAR(box.height(), 175, 1e-9);
        // Both centres are taken from the full page size, so a background laid out inside the
        // margins and the footer would miss the vertical one.
        EXPECT_NEAR(box.center().x(), 595.275590551181 / 2, 1e-9);  // the page's centre, not the margins'
        EXPECT_NEAR(box.center().y(), 841.8897637795275 / 2, 1e-9);
    }
}

TEST(RollPage, IsExactlyAsTallAsItsContent) {
    for (const PdfPageFormat& format : {kRoll57TsplFormat, kRoll80EscPosFormat}) {
        const BoxPtr content = column({block(10), block(20.5), plainText("Total", 8), block(30)});
        // Laid out at the same content width as the page will use, since the width decides how
        // text wraps and so how tall the content is.
        const double contentHeight = content->layout(BoxConstraints::tightWidth(format.contentWidth())).size.height();
        // The plain blocks add up to 10 + 20.5 + 30 = 60.5. Anything above that is the text's
        // share, so the text really counts in the height.
        EXPECT_GT(contentHeight, 60.5);
        const LaidOutDocument laid = paginate(PdfDocument{QStringLiteral("Roll"), {SinglePage{format, content}}});
        ASSERT_EQ(laid.pages.size(), 1u);
        EXPECT_DOUBLE_EQ(laid.pages[0].size.width(), format.width);
        EXPECT_DOUBLE_EQ(laid.pages[0].size.height(), format.marginTop + contentHeight + format.marginBottom);
    }
}

TEST(Raster, A203DpiRollIsOpaqueWhiteUnderItsInk) {
    const BoxPtr content = column({styledText(QStringLiteral("মোট ৳ ১২০"), {QString(), {}, 12}), block(20),
                                   dashedLine(), plainText("Thank you", 9)});
    const LaidOutDocument laid = paginate(PdfDocument{QStringLiteral("Roll"), {SinglePage{kRoll80EscPosFormat, content}}});
    const QImage raster = rasterizePage(laid.pages[0], 203);
    EXPECT_EQ(raster.width(), 640);  // ceil(226.77 × 203 / 72)
    // The small subtraction keeps floating-point noise from adding a row: a height that comes out
    // a hair above a whole number of pixels must not be rounded up to the next.
    EXPECT_EQ(raster.height(), int(std::ceil(laid.pages[0].size.height() * 203 / 72 - 1e-9)));
    int dark = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            const QRgb p = raster.pixel(x, y);
            // Stops at the first pixel that is not opaque, or a wrong background would report each
            // pixel of the page.
            ASSERT_EQ(qAlpha(p), 255) << x << "," << y;
            if (qGray(p) < 128) ++dark;
        }
    // The page covers only about 639.4 of the 640 columns, so the last column is covered in part.
    // It has to be full white all the same, not a blend with the background.
    EXPECT_EQ(raster.pixel(raster.width() - 1, raster.height() - 1), qRgb(255, 255, 255));
    EXPECT_GT(dark, 200);  // the texts and the rule are there
}

TEST(ShapedText, BanglaImageIsInkedAndAsWideAsItsShapedText) {
    // The fonts must be registered before the text is shaped, or both the picture and the
    // comparison below could fall back to some other font.
    ASSERT_TRUE(uikit::loadKitFonts());
    const QString text = QStringLiteral("ক্ষুদ্র ব্যবসার হিসাব");
    uikit::ScreenTextStyle style;
    style.families = uikit::documentFontFamilies();
    style.fontSize = 10;
    // The two empty arguments are the line limit and the width. Without them the text stays on one
    // line and the picture is as wide as the text.
    const uikit::ShapedTextImage picture = uikit::renderShapedTextImage(
        std::nullopt, std::nullopt, style, uikit::PdfTextAlign::left, uikit::PdfTextDirection::leftToRight, text);
    const QImage pixels = QImage::fromData(picture.pngBytes, "PNG");
    ASSERT_FALSE(pixels.isNull());
    // The shaped width of the same text by the same engine at the picture's scale.
    QFont font;
    font.setFamilies(uikit::documentFontFamilies());
    font.setPointSizeF(10 * uikit::pdfTextScale);
    QImage device(1, 1, QImage::Format_ARGB32);
    // 2835 dots per metre are 72 dots per inch, so one point is one pixel. The measurement then
    // does not depend on the resolution of the screen the test runs on.
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    QTextLayout shaped(text, font, &device);
    shaped.beginLayout();
    // The line gets no width, so the whole text stays on it and its natural width is that of the
    // full text.
    QTextLine line = shaped.createLine();
    shaped.endLayout();
    EXPECT_EQ(pixels.width(), int(std::ceil(line.naturalTextWidth())));
    EXPECT_NEAR(picture.width, pixels.width() / uikit::pdfTextScale, 1e-9);
    EXPECT_GT(picture.width, 60);  // about 10 pt per two letters
    // Ink from the first to the last tenth of the width.
    int left = pixels.width(), right = -1;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (qAlpha(pixels.pixel(x, y)) > 128) left = std::min(left, x), right = std::max(right, x);
    EXPECT_LT(left, pixels.width() / 10);
    EXPECT_GT(right, pixels.width() * 9 / 10);
    // Nothing clipped: the lowest vowel signs stay inside the picture.
    int inkedBottomRows = 0;
    for (int x = 0; x < pixels.width(); ++x)
        if (qAlpha(pixels.pixel(x, pixels.height() - 1)) > 128) ++inkedBottomRows;
    EXPECT_EQ(inkedBottomRows, 0);
}

TEST(ShapedText, TheShippedFacesAreRegistered) {
    ASSERT_TRUE(uikit::loadKitFonts());
    const QStringList families = QFontDatabase::families();
    for (const QString& family : uikit::documentFontFamilies()) EXPECT_TRUE(families.contains(family)) << family.toStdString();
    EXPECT_TRUE(families.contains(uikit::monospaceFontFamily()));
    // Equal widths for the narrowest and the widest letters show that a real monospace face was
    // found. A proportional fallback would give different advances.
    const QFontMetricsF mono(QFont(uikit::monospaceFontFamily(), 12));
    EXPECT_DOUBLE_EQ(mono.horizontalAdvance(QStringLiteral("iiii")), mono.horizontalAdvance(QStringLiteral("WWWW")));
}

TEST(ShapedText, LatinAndBanglaOfOneDocumentStyleSitLevelInARow) {
    uikit::ScreenTextStyle style;
    style.families = uikit::documentFontFamilies();
    style.fontSize = 8;
    // Hands over the line limit first and the width second, the order the function expects. Both
    // are left open unless a test sets them.
    auto picture = [&](const QString& text, std::optional<int> lines = std::nullopt, std::optional<double> width = {}) {
        return uikit::shapedTextPicture(lines, width, style, uikit::PdfTextAlign::left,
                                        uikit::PdfTextDirection::leftToRight, text);
    };
    const auto latin = picture(QStringLiteral("Soybean Oil 1L"));
    const auto bangla = picture(QStringLiteral("সয়াবিন তেল ১ লিটার"));
    const auto digits = picture(QStringLiteral("১২"));
    // The height follows from the style and not from the letters in the text. Otherwise cells of
    // different scripts in one row would have different heights and their texts would not be
    // level.
    EXPECT_EQ(latin.pixels.height(), bangla.pixels.height());
    EXPECT_EQ(digits.pixels.height(), bangla.pixels.height());
    // The baselines meet: the lowest row of ink of "Soybean" (no descender but y) and of "১২"
    // (digits on the baseline) lie within a pixel or two.
    auto lowestInk = [](const QImage& image, int columns) {
        // Searches from the bottom row upwards and returns the first row with clear ink. An empty
        // picture gives -1.
        for (int y = image.height() - 1; y >= 0; --y)
            for (int x = 0; x < std::min(columns, image.width()); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) return y;
        return -1;
    };
    // The word is spelt without its y, as the tail of that letter would be the lowest ink instead
    // of the baseline. The 1000 columns are more than the picture has and are cut to its width.
    const int latinBase = lowestInk(picture(QStringLiteral("Sobean")).pixels, 1000);
    const int banglaBase = lowestInk(picture(QStringLiteral("১২০")).pixels, 1000);
    EXPECT_NEAR(latinBase, banglaBase, 2);
    // Two lines are twice one.
    const auto two = picture(QStringLiteral("Soybean Oil 1L"), 2, 20);
    EXPECT_EQ(two.pixels.height(), 2 * latin.pixels.height());
}

TEST(ShapedText, PicturesAreCachedByTextStyleWidthAndLines) {
    // The cache and its counters outlive a single test, so both are reset before anything is
    // counted.
    uikit::clearShapedTextCache();
    uikit::resetShapedTextCacheStats();
    uikit::ScreenTextStyle style;
    style.fontSize = 8;
    auto draw = [&](const QString& text, std::optional<double> width, std::optional<int> lines, int weight = 400) {
        uikit::ScreenTextStyle s = style;
        s.weight = weight;
        return uikit::renderShapedTextImage(lines, width, s, uikit::PdfTextAlign::left,
                                            uikit::PdfTextDirection::leftToRight, text);
    };
    const auto first = draw(QStringLiteral("চাল"), 100, std::nullopt);
    const auto again = draw(QStringLiteral("চাল"), 100, std::nullopt);
    // Images that share their data have the same cache key. Equal pixels in a second image would
    // not be enough.
    EXPECT_EQ(first.pixels.cacheKey(), again.pixels.cacheKey());  // the same picture, not a copy
    // Each of these four calls changes one thing against the first: the width, the line limit, the
    // weight and the text. Each must be a miss, which with the first call makes 5 misses and 5
    // entries, next to the one hit.
    draw(QStringLiteral("চাল"), 90, std::nullopt);
    draw(QStringLiteral("চাল"), 100, 1);
    draw(QStringLiteral("চাল"), 100, std::nullopt, 700);
    draw(QStringLiteral("ডাল"), 100, std::nullopt);
    const uikit::ShapedTextCacheStats stats = uikit::shapedTextCacheStats();
    EXPECT_EQ(stats.hits, 1);
    EXPECT_EQ(stats.misses, 5);
    EXPECT_EQ(stats.entries, 5);
    // Bounded by pixels: the least recently used picture goes first.
    uikit::clearShapedTextCache();
    uikit::resetShapedTextCacheStats();
    const auto a = draw(QStringLiteral("1111"), std::nullopt, std::nullopt);
    // The size of one picture in pixels is the unit for the limit. The texts are four equal digits
    // each, so their pictures take about the same room.
    const qint64 one = qint64(a.pixels.width()) * a.pixels.height();
    // Room for two and a half pictures: two fit and the third pushes one out.
    uikit::setShapedTextCacheLimit(2 * one + one / 2);
    draw(QStringLiteral("2222"), std::nullopt, std::nullopt);
    draw(QStringLiteral("1111"), std::nullopt, std::nullopt);  // a hit: "1111" is the newest now
    draw(QStringLiteral("3333"), std::nullopt, std::nullopt);  // "2222" leaves
    draw(QStringLiteral("1111"), std::nullopt, std::nullopt);
    draw(QStringLiteral("2222"), std::nullopt, std::nullopt);
    // The hits are the two repeats of "1111". The misses are the first draw of each text, which
    // makes 3, and the second "2222", which had been dropped by then.
    EXPECT_EQ(uikit::shapedTextCacheStats().hits, 2);
    EXPECT_EQ(uikit::shapedTextCacheStats().misses, 4);
    // With a limit of zero nothing is kept, so even a text drawn a moment ago is no hit.
    uikit::setShapedTextCacheLimit(0);
    draw(QStringLiteral("1111"), std::nullopt, std::nullopt);
    EXPECT_EQ(uikit::shapedTextCacheStats().hits, 2);
    // The limit is shared by the whole process, so it has to be put back for the tests that
    // follow.
    uikit::setShapedTextCacheLimit(uikit::kShapedTextCacheDefaultLimit);
}

TEST(PdfBytes, EveryPageHasItsExactSize) {
    // The thirty blocks make 1200 pt and take two A4 pages, and the roll page is the third. Both
    // page kinds go into one file, so each page has to carry its own size.
    const PdfDocument document{
        QStringLiteral("Mixed"),
        {a4Flow(std::vector<BoxPtr>(30, block(40))), SinglePage{kRoll57TsplFormat, column({block(100)})}}};
    const LaidOutDocument laid = paginate(document);
    ASSERT_EQ(laid.pages.size(), 3u);
    const QByteArray pdf = writePdf(laid);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // Latin-1 maps each byte to one character, so the binary parts of the file cannot disturb the
    // search.
    const QString text = QString::fromLatin1(pdf);
    // The exact count below relies on each page having a media box of its own, written
    // uncompressed and in page order.
    QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 +([0-9.]+) +([0-9.]+)\\]"));
    QList<QSizeF> sizes;
    for (auto it = mediaBox.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    ASSERT_EQ(sizes.size(), 3);
    // The tolerance is far below a hundredth of a point, so a size rounded to whole points, such
    // as 595 × 842, would fail.
    EXPECT_NEAR(sizes[0].width(), 595.275590551181, 1e-6);
    EXPECT_NEAR(sizes[0].height(), 841.8897637795275, 1e-6);
    EXPECT_NEAR(sizes[1].height(), 841.8897637795275, 1e-6);
    EXPECT_NEAR(sizes[2].width(), 161.5748031496063, 1e-6);
    EXPECT_NEAR(sizes[2].height(), 100 + 2 * 21.25984251968504, 1e-6);
}

TEST(PrinterOutput, PaintsThePagesOfTheDocument) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // Writing to a PDF file lets the print path run without any real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const LaidOutDocument laid = paginate(PdfDocument{QStringLiteral("Printed"), {a4Flow(std::vector<BoxPtr>(30, block(40)))}});
    // The printer object is still alive when the file is read below, so the file has to be
    // complete as soon as this call returns.
    printDocument(printer, laid);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The word boundary keeps the page tree's "/Type /Pages" out of the count, which would
    // otherwise be too high.
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type /Page\\b"))), 2);
}

}  // namespace
