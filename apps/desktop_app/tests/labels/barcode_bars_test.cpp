// The bars of a Code 128 symbol on a label page at 203 dpi: every bar shows as its own dark run,
// and the symbol is as wide as asked, capped by the page's content width.
#include <gtest/gtest.h>

#include "labels/data/label_models.h"
#include "labels/document/barcode_bars.h"
#include "printing/layout/document.h"

using namespace labels;
namespace layout = printing::layout;

namespace {

struct DarkRuns {
    int count = 0;
    int first = -1;  // first and last dark pixel of the row
    int last = -1;
};

DarkRuns darkRunsOfRow(const QImage& picture, int y) {
    DarkRuns runs;
    bool inDark = false;
    for (int x = 0; x < picture.width(); ++x) {
        const bool dark = qGray(picture.pixel(x, y)) < 128;
        if (dark && !inDark) ++runs.count;
        if (dark) {
            if (runs.first < 0) runs.first = x;
            runs.last = x;
        }
        inDark = dark;
    }
    return runs;
}

TEST(BarcodeBars, EveryBarShowsAt203DpiAndTheWidthIsCappedByTheRoom) {
    struct Case {
        const char* data;
        printing::PdfPageFormat format;
        double expectedWidth;  // points
    };
    const printing::PdfPageFormat small = labelPageFormat(BarcodeLabelSize::mm38x25);
    const printing::PdfPageFormat wide{300, 80, 0, 0, 0, 0};
    const Case cases[] = {
        {"ABCDEFGH", wide, 108.875},                  // 67 runs at 1.625 points
        {"ABCDEFGH", small, small.contentWidth()},    // more than the label holds
        {"8901234567890", small, small.contentWidth()},
        {"S1", wide, requestedBarcodeWidth(code128Symbol("S1").runs())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const Code128Symbol symbol = code128Symbol(QString::fromLatin1(c.data));
        layout::PdfDocument document;
        document.parts.push_back(layout::SinglePage{
            c.format, layout::align(layout::Alignment::topLeft(),
                                    barcodeBars(symbol, requestedBarcodeWidth(symbol.runs())))});
        const layout::LaidOutDocument laid = layout::paginate(document);
        ASSERT_EQ(laid.pages.size(), 1u);
        const QImage picture = layout::rasterizePage(laid.pages.front(), 203);
        const DarkRuns runs = darkRunsOfRow(picture, picture.height() / 2);
        EXPECT_EQ(runs.count, (symbol.runs() + 1) / 2);  // bars and spaces alternate, bars at both ends
        const double dotsWide = runs.last - runs.first + 1;
        EXPECT_NEAR(dotsWide, c.expectedWidth * 203 / 72, 2.0);
        EXPECT_NEAR(runs.first, c.format.marginLeft * 203 / 72, 1.5);
    }
}

// With a quiet zone the box keeps ten white modules on each side of the bars, whether the bars
// get their requested width or the room caps them.
TEST(BarcodeBars, AQuietZoneKeepsTenWhiteModulesOnEachSideInsideTheBox) {
    const printing::PdfPageFormat wide{600, 80, 0, 0, 0, 0};
    const printing::PdfPageFormat narrow{90, 80, 0, 0, 0, 0};
    for (const printing::PdfPageFormat& format : {wide, narrow}) {
        const Code128Symbol symbol = code128Symbol(QStringLiteral("8901234567890"));
        const double requested = requestedBarcodeWidth(symbol.runs());
        layout::PdfDocument document;
        document.parts.push_back(layout::SinglePage{
            format, layout::align(layout::Alignment::topLeft(),
                                  barcodeBars(symbol, requested, 20, kCode128QuietModules))});
        const layout::LaidOutDocument laid = layout::paginate(document);
        const QImage picture = layout::rasterizePage(laid.pages.front(), 600);
        const DarkRuns runs = darkRunsOfRow(picture, picture.height() / 2);
        EXPECT_EQ(runs.count, (symbol.runs() + 1) / 2);
        const double span = double(symbol.modules.size() + 2 * kCode128QuietModules);
        const double box = std::min(requested * span / double(symbol.modules.size()), format.contentWidth());
        const double module = box * 600 / 72 / span;
        SCOPED_TRACE(format.width);
        EXPECT_NEAR(runs.first, kCode128QuietModules * module, 1.5) << "the quiet zone before the bars";
        EXPECT_NEAR(box * 600 / 72 - 1 - runs.last, kCode128QuietModules * module, 1.5) << "and after them";
    }
}

}  // namespace
