// The Code 128 symbol's modules: start code by data, stop pattern, runs, the requested width,
// and refused data.
#include <gtest/gtest.h>

#include "labels/barcode/code128_symbol.h"

using namespace labels;

namespace {

// The widths of the runs of modules, as digits ("211214" for start code B).
std::string runWidths(const Code128Symbol& symbol) {
    std::string widths;
    int length = 0;
    for (std::size_t i = 0; i < symbol.modules.size(); ++i) {
        ++length;
        if (i + 1 == symbol.modules.size() || symbol.modules[i + 1] != symbol.modules[i]) {
            widths += char('0' + length);
            length = 0;
        }
    }
    return widths;
}

TEST(Code128Symbol, StartCodeStopPatternAndRunsFollowTheData) {
    struct Case {
        const char* data;
        const char* start;  // the start code's widths: B for text, C for an even run of digits
        int symbols;        // start, data and check symbols
    };
    const Case cases[] = {
        {"ABCDEFGH", "211214", 10},
        {"12345678", "211232", 6},
        {"Green-tea 7", "211214", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const Code128Symbol symbol = code128Symbol(QString::fromLatin1(c.data));
        const std::string widths = runWidths(symbol);
        EXPECT_EQ(widths.substr(0, 6), c.start);
        ASSERT_GE(widths.size(), 7u);
        EXPECT_EQ(widths.substr(widths.size() - 7), "2331112");
        EXPECT_EQ(symbol.modules.size(), std::size_t(11 * c.symbols + 13));
        EXPECT_EQ(symbol.runs(), 6 * c.symbols + 7);
        EXPECT_TRUE(symbol.modules.front());
        EXPECT_TRUE(symbol.modules.back());
    }
}

TEST(Code128Symbol, SixtySevenRunsAskForABarcode108Point875Wide) {
    const Code128Symbol symbol = code128Symbol(QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(symbol.runs(), 67);
    EXPECT_DOUBLE_EQ(requestedBarcodeWidth(symbol.runs()), 108.875);
}

TEST(Code128Symbol, DataOutsideTheCodeSetsIsRefusedWithAReason) {
    try {
        code128Symbol(QStringLiteral("বারকোড"));
        FAIL() << "no refusal";
    } catch (const BarcodeDataError& error) {
        EXPECT_STRNE(error.what(), "");
    }
}

}  // namespace
