// The label documents: one PDF per label (equal labels share one), the A4 sheets (64 labels a
// page, more on further pages in the same cells), the texts cut to the size's length, and the
// barcode of every rendered label read back by a scanner program.
#include <gtest/gtest.h>

#include "barcode_reader.h"
#include "labels/barcode/code128_symbol.h"
#include "labels/document/label_pdfs.h"
#include "recording_device.h"
#include "testing/event_loop.h"
#include "uikit/theme.h"

using namespace labels;
using K = ProductBarcodeLabelFieldKey;

namespace {

// Every line shares the same name, shop and price, so labels differ only by barcode or serial
// number. The id is derived from the barcode, so lines with different barcodes count as different
// products.
BarcodeLabelProduct labelLine(const QString& barcode, int quantity, QStringList serials = {}) {
    BarcodeLabelProduct line;
    line.id = "p-" + barcode;
    line.name = QStringLiteral("Green tea");
    line.businessName = QStringLiteral("Rahim Store");
    line.barcode = barcode;
    line.mrpPrice = 250;
    line.quantity = quantity;
    line.serialNumbers = std::move(serials);
    return line;
}

// The type decides what the bars encode. With the default, each label carries its product's
// barcode; with serialOrProduct, a line that has serial numbers gives one label per serial, each
// with its own barcode.
std::vector<BarcodeLabel> labelsOf(const std::vector<BarcodeLabelProduct>& lines, BarcodeLabelSize size,
                                   ProductBarcodeType type = ProductBarcodeType::product) {
    return buildBarcodeLabels(lines, size, defaultLabelFieldKeys(), type);
}

// Both ends are included and numbers are padded to two digits: serialsFrom(1, 3) gives S01, S02,
// S03. The padding keeps text order equal to number order up to 99, which the scan comparisons
// rely on; unpadded, S10 would sort before S2.
QStringList serialsFrom(int first, int last) {
    QStringList serials;
    for (int i = first; i <= last; ++i) serials.append(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')));
    return serials;
}

// Paints the laid-out page onto a device that records instead of drawing, then hands back the
// recorded images in paint order. This lets a test read the texts of a label without scanning
// pixels.
std::vector<printing_test::RecordedImage> picturesOf(const printing::layout::LaidPage& page) {
    printing_test::RecordingDevice device;
    QPainter painter(&device);
    printing::layout::paintPage(painter, page);
    // Painting is ended explicitly because the return value is copied from the device before the
    // painter's destructor would run.
    painter.end();
    return device.engine.images;
}

class LabelDocuments : public ::testing::Test {
protected:
    void SetUp() override { uikit::loadKitFonts(); }
};

// Quantities 3 and 1 give four labels in line order: three equal ones for 111, then one for 222.
// The result has one entry per label even where entries share a document.
TEST_F(LabelDocuments, EqualLabelsShareOneDocumentAndProgressCountsEveryLabel) {
    std::vector<PdfGenerationProgress> reports;
    const auto documents = buildThermalLabelPdfsNow(labelsOf({labelLine("111", 3), labelLine("222", 1)},
                                                            BarcodeLabelSize::mm38x25),
                                                   [&](const PdfGenerationProgress& p) { reports.push_back(p); });
    ASSERT_EQ(documents.size(), 4u);
    EXPECT_EQ(documents[0], documents[1]);
    EXPECT_EQ(documents[1], documents[2]);
    EXPECT_NE(documents[2], documents[3]);
    // Progress counts labels, not distinct documents: two different documents still give four
    // reports, in order and ending at the total.
    const std::vector<PdfGenerationProgress> expected = {{1, 4}, {2, 4}, {3, 4}, {4, 4}};
    EXPECT_EQ(reports, expected);
    for (const LabelDocumentRef& document : documents) {
        ASSERT_EQ(document->laid.pages.size(), 1u);
        EXPECT_TRUE(document->pdf.startsWith("%PDF"));
    }
    // A thermal page is exactly the label's own format, with no sheet around it.
    const printing::PdfPageFormat& format = labelPageFormat(BarcodeLabelSize::mm38x25);
    EXPECT_DOUBLE_EQ(documents[0]->laid.pages[0].size.width(), format.width);
    EXPECT_DOUBLE_EQ(documents[0]->laid.pages[0].size.height(), format.height);
    // An empty job is valid and gives no documents, and the progress callback may be left empty.
    EXPECT_TRUE(buildThermalLabelPdfsNow({}, {}).empty());
}

TEST_F(LabelDocuments, TheBarcodeOfEveryLabelSizeReadsBackAsTheProductBarcode) {
    // The scan needs outside programs, so a machine without them skips the test instead of failing
    // it.
    if (!labels_test::barcodeToolsPresent()) GTEST_SKIP() << "zbarimg or pdftoppm missing (scripts/setup)";
    for (BarcodeLabelSize size : kBarcodeLabelSizes) {
        for (const QString& data : QStringList{QStringLiteral("8901234567890"), QStringLiteral("GT-250")}) {
            SCOPED_TRACE((labelSizeText(size) + " " + data).toStdString());
            const auto documents = buildThermalLabelPdfsNow(labelsOf({labelLine(data, 1)}, size), {});
            ASSERT_EQ(documents.size(), 1u);
            // What the thermal printer gets: the page at 203 dpi.
            const QImage raster = printing::layout::rasterizePage(documents[0]->laid.pages[0], 203);
            // Saved before the check, so a label that fails to scan leaves its picture behind to
            // look at.
            raster.save(testing_support::testOutputDir("labels") + "/label-" + labelSizeName(size) + "-" + data + ".png");
            // Comparing with a one-item list also fails if the scanner finds a second barcode or
            // none.
            EXPECT_EQ(labels_test::decodeBarcodes(raster), QStringList{data});
            // The PDF is rendered and scanned separately from the raster, since the two outputs
            // are produced in different ways from the same layout.
            const QList<QImage> pages = labels_test::pdfPages(documents[0]->pdf, 300);
            ASSERT_EQ(pages.size(), 1);
            EXPECT_EQ(labels_test::decodeBarcodes(pages[0]), QStringList{data});
        }
    }
}

TEST_F(LabelDocuments, SeventyLabelsFillOneSheetAndContinueOnASecond) {
    if (!labels_test::barcodeToolsPresent()) GTEST_SKIP() << "zbarimg or pdftoppm missing (scripts/setup)";
    std::vector<PdfGenerationProgress> reports;
    // The quantity is 1, but the 70 serials each give a label, so all 70 barcodes differ and a
    // missing or repeated one shows up in the scan.
    const auto labels =
        labelsOf({labelLine("111", 1, serialsFrom(1, 70))}, BarcodeLabelSize::mm38x25, ProductBarcodeType::serialOrProduct);
    const LabelDocumentRef sheet = buildLabelSheetPdfNow(labels, BarcodeLabelSize::mm38x25,
                                                         [&](const PdfGenerationProgress& p) { reports.push_back(p); });
    ASSERT_EQ(reports.size(), 70u);
    EXPECT_EQ(reports.back(), (PdfGenerationProgress{70, 70}));
    ASSERT_EQ(sheet->laid.pages.size(), 2u);
    const QList<QImage> pages = labels_test::pdfPages(sheet->pdf, 200);
    ASSERT_EQ(pages.size(), 2);
    pages[0].save(testing_support::testOutputDir("labels") + "/sheet-70-page-1.png");
    pages[1].save(testing_support::testOutputDir("labels") + "/sheet-70-page-2.png");
    // The split is 64 + 6. Five columns need 13 rows for 64 labels: 12 full rows and 4 labels in
    // the last.
    EXPECT_EQ(labels_test::decodeBarcodes(pages[0]), serialsFrom(1, 64));
    EXPECT_EQ(labels_test::decodeBarcodes(pages[1]), serialsFrom(65, 70));
    // A full sheet squeezes its 13 rows to the page; the second sheet keeps the same cells.
    const LabelSheetGrid grid = labelSheetGrid(BarcodeLabelSize::mm38x25, 70);
    const printing::PdfPageFormat page = labelSheetPrintFormat();
    EXPECT_EQ(grid.columns, 5);
    EXPECT_EQ(grid.perPage, 64);
    EXPECT_DOUBLE_EQ(grid.cellWidth, (page.contentWidth() - 16) / 5);
    // Thirteen rows have twelve gaps between them, hence 4 * 12; the rest of the height is shared
    // equally by the rows. The next check shows the result is lower than the usual 0.8 of the
    // width.
    EXPECT_DOUBLE_EQ(grid.cellHeight, (page.height - 2 * 12.7 - 4 * 12) / 13);
    EXPECT_LT(grid.cellHeight, 0.8 * grid.cellWidth);
}

TEST_F(LabelDocuments, EverySizeOnTheSheetReadsBackAndTheGridFollowsTheSize) {
    if (!labels_test::barcodeToolsPresent()) GTEST_SKIP() << "zbarimg or pdftoppm missing (scripts/setup)";
    struct Case {
        BarcodeLabelSize size;
        int count;
        int columns;
        double ratio;  // cell height to width when the rows fit
    };
    // The counts are small enough for the rows to fit one page, so the cells keep their natural
    // proportions. Six labels in five columns take two rows; ten in two columns take five.
    const Case cases[] = {
        {BarcodeLabelSize::mm38x25, 6, 5, 0.8},
        // Two tags a row: three leave a shop's 13-digit barcode too fine to scan from the page.
        {BarcodeLabelSize::mm82x13, 10, 2, 0.2},
        {BarcodeLabelSize::mm50x25, 7, 5, 0.8},
        {BarcodeLabelSize::mm45x35, 5, 5, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(labelSizeText(c.size).toStdString());
        const LabelSheetGrid grid = labelSheetGrid(c.size, c.count);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_DOUBLE_EQ(grid.cellHeight, c.ratio * grid.cellWidth);
        const LabelDocumentRef sheet = buildLabelSheetPdfNow(
            labelsOf({labelLine("111", 1, serialsFrom(1, c.count))}, c.size, ProductBarcodeType::serialOrProduct),
            c.size, {});
        ASSERT_EQ(sheet->laid.pages.size(), 1u);
        const QList<QImage> pages = labels_test::pdfPages(sheet->pdf, 300);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(labels_test::decodeBarcodes(pages[0]), serialsFrom(1, c.count));
    }
}

// A shop's own barcodes, long and short, on an A4 sheet of each size: every label scans from the
// printed page at 300 dpi, since each cell keeps Code 128's quiet zone of ten modules inside its frame.
TEST_F(LabelDocuments, EveryLabelOfAPrintedSheetScansWithItsQuietZoneInsideTheCell) {
    if (!labels_test::barcodeToolsPresent()) GTEST_SKIP() << "zbarimg or pdftoppm missing (scripts/setup)";
    const QStringList barcodes{QStringLiteral("8901234567890"), QStringLiteral("GROC-0001"),
                               QStringLiteral("GT-250"),        QStringLiteral("SKU-TEA-000123"),
                               QStringLiteral("4006381333931"), QStringLiteral("P-77")};
    std::vector<BarcodeLabelProduct> lines;
    for (const QString& barcode : barcodes) lines.push_back(labelLine(barcode, 1));
    // The scan result is compared in text order, not in the order of the cells, so the expected
    // list has to be sorted too.
    QStringList expected = barcodes;
    expected.sort();
    for (BarcodeLabelSize size : kBarcodeLabelSizes) {
        SCOPED_TRACE(labelSizeText(size).toStdString());
        const LabelDocumentRef sheet = buildLabelSheetPdfNow(labelsOf(lines, size), size, {});
        ASSERT_EQ(sheet->laid.pages.size(), 1u);
        const QList<QImage> pages = labels_test::pdfPages(sheet->pdf, 300);
        ASSERT_EQ(pages.size(), 1);
        pages[0].save(testing_support::testOutputDir("labels") + "/sheet-shop-barcodes-" + labelSizeName(size) + ".png");
        // Joined into single strings so that a failure prints both lists readably.
        EXPECT_EQ(labels_test::decodeBarcodes(pages[0]).join(", ").toStdString(), expected.join(", ").toStdString());
    }
}

TEST_F(LabelDocuments, FieldTextsAreCutToTheSizesLengthAndDrawnAsPictures) {
    BarcodeLabelProduct line = labelLine("111", 1);
    line.name = QStringLiteral("Premium Darjeeling Green Tea X");  // 30 characters
    ASSERT_EQ(line.name.size(), 30);
    for (BarcodeLabelSize size : kBarcodeLabelSizes) {
        SCOPED_TRACE(labelSizeText(size).toStdString());
        const auto documents = buildThermalLabelPdfsNow(labelsOf({line}, size), {});
        QStringList texts;
        // The barcode is recorded as a picture too; only those marked as text are compared.
        for (const auto& picture : picturesOf(documents[0]->laid.pages[0]))
            if (picture.isText) texts.append(picture.text);
        // The limit counts the kept characters and the dots come on top: a limit of 20 would give
        // 23 characters. A limit of 30 or more leaves this name whole.
        const int keep = labelSizeNumbers(size).maxTextLength;
        const QString name = line.name.toUpper();
        const QString expectedName = keep < name.size() ? name.left(keep) + "..." : name;
        // The list also fixes the paint order: shop, name, price, barcode text. The price 250 is
        // written with one decimal.
        EXPECT_EQ(texts, (QStringList{"RAHIM STORE", expectedName, "MRP: 250.0", "111"}));
    }
}

// Unlike the thermal builder, which returns an empty list, the sheet builder still returns a
// document with one page, so callers need not handle a missing sheet.
TEST_F(LabelDocuments, AnEmptyJobGivesNoLabelsAndAnEmptySheet) {
    const LabelDocumentRef sheet = buildLabelSheetPdfNow({}, BarcodeLabelSize::mm38x25, {});
    ASSERT_EQ(sheet->laid.pages.size(), 1u);
    EXPECT_TRUE(picturesOf(sheet->laid.pages[0]).empty());
}

// Bengali digits lie outside the characters Code 128 can carry. Building the labels succeeds; the
// error comes from both document builders, which fail the whole job instead of leaving the label
// out.
TEST_F(LabelDocuments, DataCode128CannotEncodeFailsTheBuild) {
    const auto labels = labelsOf({labelLine(QStringLiteral("১২৩"), 1)}, BarcodeLabelSize::mm50x25);
    EXPECT_THROW(buildThermalLabelPdfsNow(labels, {}), BarcodeDataError);
    EXPECT_THROW(buildLabelSheetPdfNow(labels, BarcodeLabelSize::mm50x25, {}), BarcodeDataError);
}

}  // namespace
