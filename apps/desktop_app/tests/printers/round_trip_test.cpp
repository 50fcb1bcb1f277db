// A sale-like roll receipt with Bangla, rasterised at 203 dpi, through each job and the
// decoder back to a picture: what the printer prints is the thresholded raster, dot for dot.
// The raster and the decoded pictures are written for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include "print_stream_decoder.h"
#include "printers/jobs/escpos_job.h"
#include "printing/layout/thermal_raster.h"
#include "printers/jobs/tspl_job.h"
#include "sample_documents.h"
#include "testing/event_loop.h"
#include "uikit/theme.h"

using namespace printers;
using printing::layout::rasterizeAllPages;
using printing::layout::rasterizeFirstPage;
using namespace printing_test;

namespace {

printing::layout::LaidOutDocument saleRoll(const settings::LocalSettings& local, int lines = 14) {
    FakePrintSettings settings;
    settings.local = local;
    const printing::DocumentContext context{&settings, uikit::Language::bengali, QString(),
                                            [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 30)); }};
    const SampleRollReceipt receipt(sampleBusiness(true), context, sampleLines(true, lines));
    return printing::layout::paginate(receipt.build());
}

// The printers' own rules, written out again: ESC/POS prints a dot where the inverted pixel's
// grey rounds above 127, TSPL where the pixel's grey rounds to 127 or less.
bool escPosDark(QRgb p) {
    return std::lround(0.299 * (255 - qRed(p)) + 0.587 * (255 - qGreen(p)) + 0.114 * (255 - qBlue(p))) > 127;
}
bool tsplDark(QRgb p) { return std::lround(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p)) <= 127; }

// The first row where the decoded paper and the thresholded raster differ (rows below the
// raster must be blank paper), or -1.
int firstDifferentRow(const QImage& raster, const QImage& paper, bool (*dark)(QRgb)) {
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x) {
            const bool expected = y < raster.height() && x < raster.width() && dark(raster.pixel(x, y));
            if ((paper.pixelColor(x, y).value() == 0) != expected) return y;
        }
    return -1;
}

void save(const QImage& image, const QString& name) {
    const QDir out(testing_support::testOutputDir(QStringLiteral("printers")));
    EXPECT_TRUE(image.save(out.filePath(name), "PNG")) << name.toStdString();
}

// The job itself, for the decoder tool (tools/print_stream_decoder).
void save(const QByteArray& job, const QString& name) {
    QFile file(QDir(testing_support::testOutputDir(QStringLiteral("printers"))).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(job);
}

class PrintRoundTrip : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(uikit::loadKitFonts()); }
};

TEST_F(PrintRoundTrip, TheRasterIsOpaqueRgbaAt203Dpi) {
    const QImage raster = rasterizeFirstPage(saleRoll(rollSettings(AppThermalPaperSize::mm80, {})));
    EXPECT_EQ(raster.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(raster.width(), 640);  // 80 mm at 203 dpi
    int dark = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            const QRgb p = raster.pixel(x, y);
            ASSERT_EQ(qAlpha(p), 255) << x << "," << y;
            dark += escPosDark(p);
        }
    EXPECT_GT(dark, 10000);  // the receipt's text is there
}

TEST_F(PrintRoundTrip, EscPosPrintsTheThresholdedRasterDotForDot) {
    const QImage raster = rasterizeFirstPage(saleRoll(rollSettings(AppThermalPaperSize::mm80, {})));
    const QByteArray job = buildEscPosReceiptBytes(raster, PrintJobOptions{true, true}, AppThermalPaperSize::mm80);
    const print_decoder::EscPosDecoded decoded = print_decoder::decodeEscPos(job, {640});
    ASSERT_EQ(decoded.pieces.size(), 1u);
    const QImage& paper = decoded.pieces[0].paper;
    EXPECT_TRUE(decoded.pieces[0].cut);
    EXPECT_EQ(paper.width(), 640);
    EXPECT_EQ(paper.height(), (raster.height() / 24 + 1) * 24 + 5 * 30);
    save(raster, QStringLiteral("receipt_80_bn_raster.png"));
    save(paper, QStringLiteral("receipt_80_bn_escpos.png"));
    save(job, QStringLiteral("receipt_80_bn.escpos"));
    EXPECT_EQ(firstDifferentRow(raster, paper, escPosDark), -1);
}

TEST_F(PrintRoundTrip, TsplPrintsTheThresholdedRasterDotForDot) {
    struct Case {
        AppThermalPaperSize paper;
        const char* name;
    };
    for (const Case c : {Case{AppThermalPaperSize::mm80, "receipt_80_bn"},
                         Case{AppThermalPaperSize::mm58, "receipt_57_bn"}}) {
        SCOPED_TRACE(c.name);
        const QImage raster = rasterizeFirstPage(saleRoll(rollSettings(c.paper, settings::AppThermalPrinterProtocol::tspl)));
        const QByteArray job = printImageAsTscLabel(raster, PrintJobOptions{true, true}, 2);
        const print_decoder::TsplDecoded decoded = print_decoder::decodeTspl(job);
        ASSERT_EQ(decoded.labels.size(), 1u);
        const print_decoder::TsplLabel& label = decoded.labels[0];
        EXPECT_EQ(label.copies, 2);
        EXPECT_GE(label.image.width(), raster.width());
        EXPECT_GE(label.image.height(), raster.height());
        save(label.image, QString::fromLatin1(c.name) + QStringLiteral("_tspl.png"));
        save(job, QString::fromLatin1(c.name) + QStringLiteral(".tspl"));
        // The 57 mm raster is 456 dots, a whole number of bytes: no padding dots to mind.
        EXPECT_EQ(firstDifferentRow(raster, label.image, tsplDark), -1);
    }
}

TEST_F(PrintRoundTrip, AllPagesComeInTheOrderOfTheDocuments) {
    const std::vector<printing::layout::LaidOutDocument> documents{
        saleRoll(rollSettings(AppThermalPaperSize::mm58, {}), 2), saleRoll(rollSettings(AppThermalPaperSize::mm80, {}), 3),
        saleRoll(rollSettings(AppThermalPaperSize::mm58, {}), 9)};
    const std::vector<QImage> pictures = rasterizeAllPages(documents);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].width(), 456);
    EXPECT_EQ(pictures[1].width(), 640);
    EXPECT_EQ(pictures[2].width(), 456);
    EXPECT_LT(pictures[0].height(), pictures[2].height());
    for (const QImage& p : pictures) EXPECT_EQ(p.format(), QImage::Format_RGBA8888);
}

TEST_F(PrintRoundTrip, ADocumentWithoutPagesCannotBeRasterised) {
    EXPECT_THROW(rasterizeFirstPage(printing::layout::LaidOutDocument{}), std::runtime_error);
}

}  // namespace
