// The TSPL receipt and label jobs byte for byte: the worked example, the gap table, numbers and
// millimetres, the bitmap's rows and threshold, and the argument checks.
#include <gtest/gtest.h>

#include "printers/jobs/job_errors.h"
#include "printers/jobs/tspl_job.h"
#include "test_pictures.h"

using namespace printers;
using namespace printers_test;

namespace {

// Writes the expected TSPL jobs out by hand and compares them with what the job functions return.
// This helper ends each command with CR LF, so an expected job is command lines joined to raw
// bitmap bytes, which follow the BITMAP header directly and need a line end of their own. Some
// tests compare whole jobs; others check the gap, number, millimetre and bitmap functions on their
// own, the argument errors and the builder. The tests share no state.
QByteArray lines(std::initializer_list<const char*> texts) {
    QByteArray out;
    for (const char* t : texts) out += QByteArray(t) + "\r\n";
    return out;
}

TEST(TsplJob, AReceiptOf640By1000PrintedTwiceWithCutIsTheWorkedExample) {
    const QImage receipt = picture(640, 1000, {{0, 0}, {7, 0}, {8, 1}, {639, 999}});
    // A row of 640 dots is 80 bytes, so row y starts at byte 80 * y; zero bytes are white dots
    // here.
    QByteArray bitmap(80 * 1000, '\0');
    // The leftmost dot is the highest bit: dot 0 gives 0x80 and dot 7 gives 0x01, together 0x81.
    bitmap[0] = char(0x81);           // dots 0 and 7 of row 0
    bitmap[80 + 1] = char(0x80);      // dot 8 of row 1
    bitmap[80 * 1000 - 1] = char(0x01);  // the last dot
    // SIZE is in millimetres rounded up (640 dots are 80.08 mm, hence 81), BITMAP counts its width
    // in bytes, and REVERSE counts in dots. Two copies appear as the second number of PRINT, with
    // the bitmap sent once.
    const QByteArray expected = lines({"SIZE 81 mm,126 mm", "CLS"}) + "BITMAP 0,0,80,1000,0," + bitmap + "\r\n" +
                                lines({"REVERSE 0,0,640,1000", "CUT", "PRINT 1,2", "SOUND 7,9"});
    EXPECT_EQ(printImageAsTscLabel(receipt, PrintJobOptions{true, true}, 2), expected);
    // The drawer has no TSPL counterpart.
    EXPECT_EQ(printImageAsTscLabel(receipt, PrintJobOptions{true, false}, 2), expected);
}

TEST(TsplJob, WithoutAutoCutNoCutLineAndTheReceiptNeverHasAGap) {
    // Comparing the whole job shows that neither CUT nor GAP is there. Leaving out the copies
    // gives PRINT 1,1, and 8 dots are just over 1 mm, hence SIZE 2.
    const QByteArray job = printImageAsTscLabel(blackPicture(8, 8), PrintJobOptions{false, true});
    EXPECT_EQ(job, lines({"SIZE 2 mm,2 mm", "CLS"}) + "BITMAP 0,0,1,8,0," + QByteArray(8, char(0xFF)) + "\r\n" +
                       lines({"REVERSE 0,0,8,8", "PRINT 1,1", "SOUND 7,9"}));
}

TEST(TsplJob, LabelGapsFollowTheTable) {
    struct Case {
        int width, height;
        double gap;
    };
    // 30 × 20 still has a gap of 2, while one millimetre more on either side gives 3. A zero on
    // either side gives 0.
    const Case cases[] = {{38, 25, 3},  {82, 13, 4},    {45, 35, 4},  {25, 15, 2},  {100, 180, 4},
                          {60, 180, 4.5}, {60, 210, 5}, {30, 20, 2},  {31, 20, 3},  {30, 21, 3},
                          {60, 150, 4}, {60, 151, 4},   {60, 30, 3},  {0, 25, 0},   {38, 0, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(estimateLabelGap(c.width, c.height), c.gap) << c.width << " x " << c.height;
}

TEST(TsplJob, TheLabelJobHasAGapPerLabelAndOneSoundAfterTheLastPrint) {
    // 479 × 1438 dots are 60 × 180 mm, 479 × 1678 dots 60 × 210 mm, 303 × 199 dots 38 × 25 mm.
    const std::vector<QImage> labels{whitePicture(479, 1438), whitePicture(479, 1678), whitePicture(303, 199)};
    const QByteArray job = printImagesAsTscLabels(labels, PrintJobOptions{true, true});
    const QByteArray head[] = {lines({"SIZE 60 mm,180 mm", "GAP 4.5 mm,0 mm", "CLS"}),
                               lines({"SIZE 60 mm,210 mm", "GAP 5 mm,0 mm", "CLS"}),
                               lines({"SIZE 38 mm,25 mm", "GAP 3 mm,0 mm", "CLS"})};
    // Each search starts where the previous head was found, so the labels must also come in the
    // order they were passed.
    qsizetype at = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        at = job.indexOf(head[i], at);
        ASSERT_GE(at, 0) << i;
    }
    EXPECT_EQ(occurrences(job, "GAP "), 3);
    EXPECT_EQ(occurrences(job, "PRINT 1,1\r\n"), 3);
    EXPECT_EQ(occurrences(job, "SOUND"), 1);
    EXPECT_TRUE(job.endsWith("CUT\r\nPRINT 1,1\r\nSOUND 7,9\r\n"));
}

TEST(TsplJob, NumbersAreDigitsOrUpToThreeDecimalsWithoutTrailingZeros) {
    EXPECT_EQ(tscNumberText(4), "4");
    EXPECT_EQ(tscNumberText(10), "10");
    EXPECT_EQ(tscNumberText(0), "0");
    struct Case {
        double value;
        const char* text;
    };
    // 2.5004 is 2.500 at three decimals and loses its zeros, while 4.125 needs all three.
    for (const Case c : {Case{4.5, "4.5"}, Case{4.0, "4"}, Case{4.25, "4.25"}, Case{0.0, "0"}, Case{100.0, "100"},
                         Case{4.125, "4.125"}, Case{2.5004, "2.5"}, Case{4.75, "4.75"}})
        EXPECT_EQ(tscNumberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(TsplJob, DotsBecomeMillimetresRoundedUp) {
    struct Case {
        int dots, mm;
    };
    // At 203 dpi 1015 dots are exactly 127 mm and stay 127; one dot more is 127.125 mm and becomes
    // 128.
    for (const Case c : {Case{640, 81}, Case{1000, 126}, Case{1015, 127}, Case{1016, 128}, Case{203, 26}, Case{1, 1},
                         Case{8, 2}, Case{0, 0}})
        EXPECT_EQ(dotsToWholeMillimetres(c.dots), c.mm) << c.dots;
}

TEST(TsplJob, ATenDotRowTakesTwoBytesWithTheLastSixBitsZero) {
    EXPECT_EQ(tscBitmapBytes(blackPicture(10, 2)).toHex(' '), hex("FFC0 FFC0").toHex(' '));
    const QByteArray job = printImageAsTscLabel(blackPicture(10, 2), PrintJobOptions{false, false});
    EXPECT_TRUE(job.contains(QByteArray("BITMAP 0,0,2,2,0,") + hex("FFC0FFC0") + "\r\nREVERSE 0,0,10,2\r\n"));
}

TEST(TsplJob, Grey127SetsItsBitAnd128LeavesItClear) {
    QImage p = whitePicture(4, 1);
    p.setPixelColor(0, 0, QColor(127, 127, 127));
    p.setPixelColor(1, 0, QColor(128, 128, 128));
    p.setPixelColor(2, 0, QColor(0, 0, 0, 0));    // transparent: white once on the white canvas
    p.setPixelColor(3, 0, QColor(255, 0, 0));     // grey 76
    // Dots 0 and 3 are dark, so the bits are 1001 and the four unused ones zero: 0x90.
    EXPECT_EQ(tscBitmapBytes(p).toHex(' '), hex("90").toHex(' '));
}

TEST(TsplJob, ArgumentsOutOfRangeFailTheWholeJob) {
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* argument;
        const char* message;
    };
    // The calls are wrapped in functions so that they throw inside the loop's try and not while
    // the table is built. An empty label in the middle leaves no job at all, not even the first
    // label's bytes.
    const Case cases[] = {
        {"empty receipt", [] { printImageAsTscLabel(QImage(), PrintJobOptions{}); }, "size.width", kMustBeGreaterThanZero},
        {"no copies", [] { printImageAsTscLabel(whitePicture(8, 8), PrintJobOptions{}, 0); }, "copies",
         kMustBeGreaterThanZero},
        {"an empty label among others",
         [] { printImagesAsTscLabels({whitePicture(8, 8), QImage(), whitePicture(8, 8)}, PrintJobOptions{}); },
         "size.width", kMustBeGreaterThanZero},
        {"no height", [] { TsplCommandBuilder().size(3, 0); }, "size.height", kMustBeGreaterThanZero},
        {"no reverse width", [] { TsplCommandBuilder().reverse(0, 0, 0, 5); }, "width", kMustBeGreaterThanZero},
        {"no reverse height", [] { TsplCommandBuilder().reverse(0, 0, 5, 0); }, "height", kMustBeGreaterThanZero},
        {"negative gap", [] { TsplCommandBuilder().gap(-1, 0); }, "gap", kMustBeZeroOrGreater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            // Reached only when the call returned normally; without it a missing check would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const JobArgumentError& e) {
            EXPECT_EQ(e.argumentName(), c.argument);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(TsplJob, TheBuilderHandsItsBytesOverAndStartsEmpty) {
    TsplCommandBuilder builder;
    builder.cls();
    EXPECT_EQ(builder.takeBytes(), "CLS\r\n");
    // Without the hand-over the second result would still begin with CLS.
    builder.sound(7, 9);
    EXPECT_EQ(builder.takeBytes(), "SOUND 7,9\r\n");
}

}  // namespace
