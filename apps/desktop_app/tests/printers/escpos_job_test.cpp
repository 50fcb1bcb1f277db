// The ESC/POS receipt job byte for byte: the worked example, copies, the cut or the rule line,
// bands and their padding, the dot threshold and the options read from the device settings.
#include <gtest/gtest.h>

#include "printers/jobs/escpos_job.h"
#include "printers/jobs/job_errors.h"
#include "test_pictures.h"

using namespace printers;
using namespace printers_test;

namespace {

// The pieces from which the expected jobs are put together. Initialise, kick and beep frame the
// whole job; the picture and one of the two tails are repeated for each copy.
const QByteArray kInit = hex("1B40");
const QByteArray kKick = hex("1B70 303330");
const QByteArray kBeep = hex("1B42 0109");
// Five line feeds move the paper on before the cut command.
const QByteArray kCutTail = hex("0A0A0A0A0A 1D5630");

// A 2 × 3 picture with dots at (0, 0) and (1, 2): one band, the columns 80 00 00 and 20 00 00.
QImage twoByThree() { return picture(2, 3, {{0, 0}, {1, 2}}); }
// Line spacing is set to 0 before the bands, so that they join without a gap, and back to the
// default after them. The width 0200 is 2, low byte first, and each column has three bytes for its
// 24 dots.
const QByteArray kTwoByThreePicture = hex("1B6131 1C2E 1B3300 1B2A21 0200 800000 200000 0A 1B32");

// The picture leaves the printer centred, so the tail goes back to the left edge and left
// alignment before the dashes.
QByteArray ruleTail(int dashes) { return hex("1B240000 1B6130 1C2E") + QByteArray(dashes, '-') + hex("0A"); }

TEST(EscPosJob, OneCopyOn80mmWithCutAndDrawerIsTheWorkedExample) {
    const QByteArray job = buildEscPosReceiptBytes(twoByThree(), PrintJobOptions{true, true}, AppThermalPaperSize::mm80);
    // Written out in full instead of using the constants above, so that a wrong constant cannot
    // agree with itself. The hex form makes a difference readable when the test fails.
    EXPECT_EQ(job.toHex(' '), hex("1B40 1B7030 3330 1B6131 1C2E 1B3300"
                                  "1B2A21 0200 800000 200000 0A"
                                  "1B32 0A0A0A0A0A 1D5630 1B420109")
                                  .toHex(' '));
}

TEST(EscPosJob, ThreeCopiesShareOneInitialiseOneKickAndOneBeep) {
    const QByteArray job =
        buildEscPosReceiptBytes(twoByThree(), PrintJobOptions{true, true}, AppThermalPaperSize::mm80, 3);
    // Each copy carries its own picture commands and its own cut; the counts below name the part
    // that is wrong when the whole comparison fails.
    const QByteArray block = kTwoByThreePicture + kCutTail;
    EXPECT_EQ(job.toHex(' '), (kInit + kKick + block + block + block + kBeep).toHex(' '));
    EXPECT_EQ(occurrences(job, kInit), 1);
    EXPECT_EQ(occurrences(job, kKick), 1);
    EXPECT_EQ(occurrences(job, hex("1D5630")), 3);
    EXPECT_EQ(occurrences(job, kBeep), 1);
}

TEST(EscPosJob, OptionsAndPaperDecideKickCutAndRuleLine) {
    struct Case {
        bool autoCut;
        bool openDrawer;
        AppThermalPaperSize paper;
        QByteArray expected;
    };
    // The paper size matters only without the cut, where it sets the number of dashes: 32 or 48.
    // The last two rows are on 58 mm paper but have no dashes, as the cut replaces the rule. The
    // beep is there whatever the options.
    const Case cases[] = {
        {false, true, AppThermalPaperSize::mm58, kInit + kKick + kTwoByThreePicture + ruleTail(32) + kBeep},
        {false, false, AppThermalPaperSize::mm80, kInit + kTwoByThreePicture + ruleTail(48) + kBeep},
        {true, false, AppThermalPaperSize::mm58, kInit + kTwoByThreePicture + kCutTail + kBeep},
        {true, true, AppThermalPaperSize::mm58, kInit + kKick + kTwoByThreePicture + kCutTail + kBeep},
    };
    for (const Case& c : cases) {
        const QByteArray job = buildEscPosReceiptBytes(twoByThree(), PrintJobOptions{c.autoCut, c.openDrawer}, c.paper);
        SCOPED_TRACE(testing::Message() << "autoCut " << c.autoCut << " openDrawer " << c.openDrawer);
        EXPECT_EQ(job.toHex(' '), c.expected.toHex(' '));
        EXPECT_EQ(job.contains(hex("1D56")), c.autoCut);
        EXPECT_EQ(job.contains(kKick), c.openDrawer);
    }
}

TEST(EscPosJob, NoCutOn58mmEndsEveryCopyWith32DashesAndALineFeed) {
    const QByteArray job =
        buildEscPosReceiptBytes(twoByThree(), PrintJobOptions{false, false}, AppThermalPaperSize::mm58, 2);
    const QByteArray block = kTwoByThreePicture + ruleTail(32);
    EXPECT_EQ(job.toHex(' '), (kInit + block + block + kBeep).toHex(' '));
    // Equality already fixes the length; this also says that no run of dashes is longer than 32.
    EXPECT_FALSE(job.contains(QByteArray(33, '-')));
}

TEST(EscPosJob, BandsAre24DotsWithTheHeightPaddedPastTheLastRow) {
    struct Case {
        int height;
        QByteArray bands;
    };
    const QByteArray full = hex("1B2A21 0100 FFFFFF 0A"), blank = hex("1B2A21 0100 000000 0A");
    // A height h gives h / 24 + 1 bands, rounded down, so an exact multiple of 24 gets one more
    // blank band: 24 gives 2 and 48 gives 3. With 50 rows, two are left for the third band, which
    // sets its two top bits, C0.
    const Case cases[] = {
        {1, hex("1B2A21 0100 800000 0A")},
        {24, full + blank},
        {48, full + full + blank},
        {50, full + full + hex("1B2A21 0100 C00000 0A")},
    };
    for (const Case& c : cases) {
        EscPosGenerator generator(ThermalPaperClass::mm80);
        // The generator alone writes just the picture, without initialise, tail or beep.
        const QByteArray bytes = generator.image(blackPicture(1, c.height));
        SCOPED_TRACE(c.height);
        EXPECT_EQ(bytes.toHex(' '), (hex("1B6131 1C2E 1B3300") + c.bands + hex("1B32")).toHex(' '));
    }
}

TEST(EscPosJob, AnAllWhitePictureHasOnlyZeroDataBytes) {
    EscPosGenerator generator(ThermalPaperClass::mm80);
    const QByteArray bytes = generator.image(whitePicture(640, 100));
    QByteArray bands;
    // 100 rows make 100 / 24 + 1 = 5 bands, and the width 640 is 0x0280, sent as 80 02.
    for (int band = 0; band < 5; ++band) bands += hex("1B2A21 8002") + QByteArray(3 * 640, '\0') + hex("0A");
    EXPECT_EQ(bytes, hex("1B6131 1C2E 1B3300") + bands + hex("1B32"));
}

TEST(EscPosJob, WidthIsLittleEndianAndTheTopDotIsTheMostSignificantBit) {
    EscPosGenerator generator(ThermalPaperClass::mm80);
    const QByteArray bytes = generator.image(picture(300, 10, {{299, 9}, {0, 7}}));
    // The width 300 is 0x012C, sent as 2C 01. The start is asserted first because the columns are
    // cut out by the length of this header.
    const QByteArray header = hex("1B6131 1C2E 1B3300 1B2A21 2C01");
    ASSERT_TRUE(bytes.startsWith(header));
    const QByteArray columns = bytes.mid(header.size(), 3 * 300);
    // Row 7 is the lowest bit of a column's first byte, 01. Row 9 is the second bit from the top
    // of the second byte, 40. All the other bytes, 900 - 2 = 898, must be zero.
    EXPECT_EQ(columns.left(3).toHex(' '), hex("010000").toHex(' '));
    EXPECT_EQ(columns.right(3).toHex(' '), hex("004000").toHex(' '));
    EXPECT_EQ(columns.count('\0'), 3 * 300 - 2);
}

TEST(EscPosJob, ADotIsAPixelWhoseInvertedGreyIsAbove127) {
    QImage p = whitePicture(4, 1);
    p.setPixelColor(0, 0, QColor(127, 127, 127));  // inverted 128: a dot
    p.setPixelColor(1, 0, QColor(128, 128, 128));  // inverted 127: paper
    p.setPixelColor(2, 0, QColor(0, 0, 255));      // inverted grey 225: a dot
    p.setPixelColor(3, 0, QColor(0, 0, 0, 0));     // the job reads colour only: transparent black is a dot
    EscPosGenerator generator(ThermalPaperClass::mm80);
    const QByteArray bytes = generator.image(p);
    // The commands before the data take 13 bytes, two of them the width; then come four columns of
    // three bytes.
    EXPECT_EQ(bytes.mid(13, 12).toHex(' '), hex("800000 000000 800000 800000").toHex(' '));
}

TEST(EscPosJob, APictureWiderThan16BitsFailsWithoutAByte) {
    QByteArray sink("kept");
    EscPosGenerator generator(ThermalPaperClass::mm80);
    // The width field has two bytes and ends at 65535; 65536 would wrap to 0. The error must come
    // before the first byte is added, so the sink keeps just what it held.
    EXPECT_THROW(printImageAsEscPos(whitePicture(65536, 1), sink, 1, generator, PrintJobOptions{}), JobArgumentError);
    EXPECT_EQ(sink, QByteArray("kept"));
}

TEST(EscPosJob, RuleLengthFollowsThePaperClass) {
    EXPECT_EQ(paperClass(AppThermalPaperSize::mm58), ThermalPaperClass::mm58);
    EXPECT_EQ(paperClass(AppThermalPaperSize::mm80), ThermalPaperClass::mm80);
    EXPECT_EQ(ruleLineLength(paperClass(AppThermalPaperSize::mm58)), 32);
    EXPECT_EQ(ruleLineLength(paperClass(AppThermalPaperSize::mm80)), 48);
}

TEST(PrintJobOptions, ComeFromTheAutoCutAndDrawerSettings) {
    struct Case {
        bool invoiceAutoCut;
        bool autoDrawerOpen;
    };
    // The two mixed cases would expose swapped settings, which the cases with equal flags cannot.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        settings::LocalSettings s;
        s.invoiceAutoCut = c.invoiceAutoCut;
        s.autoDrawerOpen = c.autoDrawerOpen;
        EXPECT_EQ(printJobOptionsFromSettings(s), (PrintJobOptions{c.invoiceAutoCut, c.autoDrawerOpen}));
    }
    // With the default settings the job both cuts and opens the drawer.
    EXPECT_EQ(printJobOptionsFromSettings(settings::kDefaultLocalSettings), (PrintJobOptions{true, true}));
}

}  // namespace
