// The stream decoder reads what the jobs write as a printer would, and refuses what it cannot
// read instead of drawing something.
#include <gtest/gtest.h>

#include "print_stream_decoder.h"
#include "printers/jobs/escpos_job.h"
#include "printers/jobs/tspl_job.h"
#include "test_pictures.h"

using namespace print_decoder;
using namespace printers;
using namespace printers_test;

namespace {

// The value of a colour is its largest channel, so only pure black counts as ink; even a very dark
// grey is paper.
bool isInk(const QImage& paper, int x, int y) { return paper.pixelColor(x, y).value() == 0; }

int inkCount(const QImage& paper) {
    int n = 0;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x) n += isInk(paper, x, y);
    return n;
}

TEST(StreamDecoder, AnEscPosJobOfThreeCutCopiesIsThreePiecesOfPaper) {
    const QImage receipt = picture(16, 30, {{0, 0}, {15, 29}});
    // The picture is 30 dots high and so takes two bands of 24, which makes 6 bands for three
    // copies. The dot in row 29 lies in the second band, so a lost or misplaced band would show.
    // Initialising, the drawer kick and the beep belong to the job, not to the copy, and come
    // once.
    const QByteArray job = buildEscPosReceiptBytes(receipt, PrintJobOptions{true, true}, AppThermalPaperSize::mm80, 3);
    const EscPosDecoded decoded = decodeEscPos(job);
    EXPECT_EQ(decoded.initialisations, 1);
    EXPECT_EQ(decoded.drawerKicks, 1);
    EXPECT_EQ(decoded.beeps, (std::vector<std::pair<int, int>>{{1, 9}}));
    EXPECT_EQ(decoded.bitImageBands, 6);
    ASSERT_EQ(decoded.pieces.size(), 3u);
    for (const EscPosPiece& piece : decoded.pieces) {
        EXPECT_TRUE(piece.cut);
        // Two bands of 24 dots, then five empty lines at the default spacing of 30 dots.
        EXPECT_EQ(piece.paper.size(), QSize(16, 48 + 5 * 30));
        EXPECT_TRUE(isInk(piece.paper, 0, 0));
        EXPECT_TRUE(isInk(piece.paper, 15, 29));
        // Just the two dots of the picture: the padding below row 29 and the fed lines must stay
        // white.
        EXPECT_EQ(inkCount(piece.paper), 2);
    }
}

TEST(StreamDecoder, TheRuleLineIsReadAsTextOnALeftAlignedLine) {
    const QByteArray job =
        buildEscPosReceiptBytes(blackPicture(640, 1), PrintJobOptions{false, false}, AppThermalPaperSize::mm58);
    const EscPosDecoded decoded = decodeEscPos(job);
    EXPECT_EQ(decoded.textLines, QStringList{QString(32, QLatin1Char('-'))});
    ASSERT_EQ(decoded.pieces.size(), 1u);
    EXPECT_FALSE(decoded.pieces[0].cut);
    const QImage& paper = decoded.pieces[0].paper;
    // Even a picture of one row fills a band of 24 dots, and the rule adds one text line of 30. A
    // character is 12 dots wide, so the 32 dashes end at 32 * 12 = 384. A centred rule would begin
    // at (640 - 384) / 2 = 128 and leave dot 1 white.
    EXPECT_EQ(paper.size(), QSize(640, 24 + 30));
    EXPECT_TRUE(isInk(paper, 1, 24 + 11));          // the first dash, from the left edge
    EXPECT_FALSE(isInk(paper, 32 * 12 + 1, 24 + 11));  // nothing after the 32nd
}

TEST(StreamDecoder, ANarrowPictureIsCentredOnTheGivenPaperWidth) {
    const QByteArray job = buildEscPosReceiptBytes(blackPicture(8, 1), PrintJobOptions{true, false},
                                                   AppThermalPaperSize::mm80);
    const QImage paper = decodeEscPos(job, EscPosOptions{640}).pieces.at(0).paper;
    EXPECT_EQ(paper.width(), 640);
    // The 8 dots leave 640 - 8 = 632 free, half of it on each side, so the picture covers dots 316
    // to 323.
    EXPECT_FALSE(isInk(paper, 315, 0));
    EXPECT_TRUE(isInk(paper, 316, 0));
    EXPECT_TRUE(isInk(paper, 323, 0));
    EXPECT_FALSE(isInk(paper, 324, 0));
}

TEST(StreamDecoder, TsplZeroBitsPrintAndReverseFlipsTheArea) {
    // 1 mm is 7 whole dots; the bitmap's byte 7F prints only its first dot, REVERSE flips
    // the first two dots of the row.
    const QByteArray job = "SIZE 1 mm,1 mm\r\nCLS\r\nBITMAP 0,0,1,1,0,\x7F\r\nREVERSE 0,0,2,1\r\nPRINT 1,3\r\n";
    const TsplDecoded decoded = decodeTspl(job);
    ASSERT_EQ(decoded.labels.size(), 1u);
    const TsplLabel& label = decoded.labels[0];
    EXPECT_EQ(label.image.size(), QSize(7, 7));
    // The bitmap prints dot 0 and leaves dot 1 white; the reverse swaps the two, so the only ink
    // left is at dot 1. The bitmap's eighth dot falls outside the 7-dot label and is blank anyway.
    EXPECT_FALSE(isInk(label.image, 0, 0));
    EXPECT_TRUE(isInk(label.image, 1, 0));
    EXPECT_EQ(inkCount(label.image), 1);
    // The second number of PRINT is kept as a count on the one label; the label is not repeated in
    // the list. Without a GAP command the gap stays empty rather than zero.
    EXPECT_EQ(label.copies, 3);
    EXPECT_FALSE(label.gapMm.has_value());
}

TEST(StreamDecoder, ATsplLabelJobIsOneLabelPerPrintWithItsGap) {
    const QByteArray job = printImagesAsTscLabels({blackPicture(304, 200), whitePicture(656, 104)}, PrintJobOptions{});
    const TsplDecoded decoded = decodeTspl(job);
    ASSERT_EQ(decoded.labels.size(), 2u);
    EXPECT_EQ(decoded.labels[0].widthMm, 39);
    EXPECT_EQ(decoded.labels[0].gapMm, 3.0);
    EXPECT_EQ(decoded.labels[1].gapMm, 4.0);
    EXPECT_TRUE(decoded.labels[0].cutBeforePrint);
    // Every one of the 60800 black dots must arrive, so none may be cut off at the label's edge.
    EXPECT_EQ(inkCount(decoded.labels[0].image), 304 * 200);
    EXPECT_EQ(inkCount(decoded.labels[1].image), 0);
    EXPECT_EQ(decoded.sounds, (std::vector<std::pair<int, int>>{{7, 9}}));
}

TEST(StreamDecoder, RefusesWhatItCannotRead) {
    struct Case {
        const char* what;
        QByteArray stream;
        bool tspl;
        qsizetype offset;
    };
    // The offset is mostly the start of the command that cannot be read: 16 is the length of the
    // SIZE line with its CR LF. Two cases point further in. The cut-short 1B70 30 reports 3, the
    // end of the stream where a byte is lacking, and the bitmap reports 39, just after its single
    // data byte, where CR LF should stand. The short bit image announces 2 columns, thus 6 bytes,
    // but has 4.
    const Case cases[] = {
        {"an unknown ESC command", hex("1B40 1B47"), false, 2},
        {"a control byte", hex("1B40 07"), false, 2},
        {"a bit image cut short", hex("1B2A21 0200 FFFFFF 00"), false, 0},
        {"a command cut short", hex("1B70 30"), false, 3},
        {"an unknown TSPL command", "SIZE 2 mm,2 mm\r\nDENSITY 8\r\n", true, 16},
        {"a bitmap without CR LF", "SIZE 2 mm,2 mm\r\nCLS\r\nBITMAP 0,0,1,1,0,\x01PRINT 1,1\r\n", true, 39},
        {"a distance without its unit", "SIZE 2,2\r\n", true, 0},
        {"drawing before CLS", "SIZE 2 mm,2 mm\r\nREVERSE 0,0,1,1\r\n", true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            if (c.tspl) decodeTspl(c.stream);
            else decodeEscPos(c.stream);
            // Reached only when the decoder accepted the stream, which is the failure here.
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.offset(), c.offset);
        }
    }
}

TEST(StreamDecoder, TellsTheProtocolByTheFirstByte) {
    EXPECT_EQ(detectProtocol(hex("1B40")), Protocol::escPos);
    EXPECT_EQ(detectProtocol("SIZE 2 mm,2 mm\r\n"), Protocol::tspl);
}

}  // namespace
