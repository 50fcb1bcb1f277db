// The design page's state object: the build with its progress, the choices kept for the next
// build, and printing: thermal labels as one TSPL label job (decoded back and scanned), "Printed
// successfully!" only once the printer took it, the failures' texts, the A4 sheets to the system
// print service.
#include <gtest/gtest.h>

#include "barcode_reader.h"
#include "labels/state/label_design_cubit.h"
#include "label_products.h"
#include "print_fixture.h"
#include "print_stream_decoder.h"
#include "testing/event_loop.h"
#include "uikit/theme.h"

using namespace labels;
using testing_support::waitUntil;
using Status = BarcodeLabelDesignStatus;
using K = ProductBarcodeLabelFieldKey;

namespace {

// Each line shares one business name, so the tests tell lines apart by id, barcode, quantity and
// serials.
BarcodeLabelProduct designLine(const QString& id, const QString& barcode, int quantity, QStringList serials = {}) {
    BarcodeLabelProduct line =
        labels_test::labelProduct(id, barcode, quantity, std::move(serials), QStringLiteral("Rahim Store"), 120);
    // Set here so that the strength field, which one test switches on, has a value to print.
    line.strength = QStringLiteral("500 mg");
    return line;
}

// Each test gets a fixture of its own, and with it a fresh bench without jobs or print calls. The
// cubit is built on the bench's services, and as a local of the test body it is destroyed before
// the bench member.
class LabelDesignTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the fonts are there by the time a cubit
    // lays out a label.
    static void SetUpTestSuite() { ASSERT_TRUE(uikit::loadKitFonts()); }

    // Takes the bench as an argument so that the table of print outcomes can use a new one for
    // each row; open() passes the fixture's own.
    static std::unique_ptr<BarcodeLabelDesignCubit> openOn(printing_test::PrinterBench& on, BarcodePaperType paper,
                                                           std::vector<BarcodeLabelProduct> lines,
                                                           BarcodeLabelSize size = BarcodeLabelSize::mm38x25) {
        // The device is set to another protocol than the label job's on purpose: the TSPL test
        // would prove little if the receipts were TSPL as well.
        settings::LocalSettings atOpen = printing_test::rollDeviceSettings();  // receipts in ESC/POS
        return std::make_unique<BarcodeLabelDesignCubit>(BarcodeLabelEntry{size, paper, std::move(lines)}, atOpen,
                                                         LabelDesignServices{on.service, on.selection, on.systemPrint});
    }
    std::unique_ptr<BarcodeLabelDesignCubit> open(BarcodePaperType paper, std::vector<BarcodeLabelProduct> lines,
                                                  BarcodeLabelSize size = BarcodeLabelSize::mm38x25) {
        return openOn(bench, paper, std::move(lines), size);
    }
    // A cubit starts in loading, so Status::initial marks a finished build. A refused build ends
    // in failure instead, which leaves this false and lets the caller's wait run out.
    static bool built(const BarcodeLabelDesignCubit& cubit) { return cubit.state().status == Status::initial; }

    printing_test::PrinterBench bench;
};

TEST_F(LabelDesignTest, TheBuildCountsUpToEveryLabelThenHoldsOneDocumentEach) {
    const std::vector<BarcodeLabelProduct> lines = {designLine("a", "111", 2), designLine("b", "222", 3)};
    const BarcodeLabelDesignState start = initialLabelDesignState({BarcodeLabelSize::mm38x25, BarcodePaperType::thermal, lines});
    EXPECT_EQ(start.status, Status::loading);
    // The total is known before a label is built: quantities 2 + 3 give 5.
    EXPECT_EQ(start.progress, (PdfGenerationProgress{0, 5}));
    auto cubit = open(BarcodePaperType::thermal, lines);
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    // Generate again, watched from its start: the reports count up, then the result comes.
    std::vector<BarcodeLabelDesignState> seen;
    // Subscribed between the two builds: the first one is over, so the states collected belong to
    // the second, and its loading state must be the first of them.
    auto watch = cubit->subscribe([&](const BarcodeLabelDesignState& s) { seen.push_back(s); });
    cubit->generateLabels(true);
    // This wait needs generateLabels to have left Status::initial before it returned; otherwise
    // the old build's state would satisfy it, and the size check on the collected states would
    // fail.
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    ASSERT_EQ(cubit->state().labelDocuments.size(), 5u);
    // The finished state does not keep 5 of 5; the progress goes back to zero.
    EXPECT_EQ(cubit->state().progress, (PdfGenerationProgress{0, 0}));
    // The first and last states are checked apart from the loop below, so they must be two
    // different entries.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front().status, Status::loading);
    EXPECT_EQ(seen.back().status, Status::initial);
    // A report that comes after the result is dropped: between them only rising counts of 5.
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].status, Status::loading);
        EXPECT_EQ(seen[i].progress.total, 5);
        // The first report has only the opening loading state before it, which is no report, so
        // the rising count is compared from the third state on.
        if (i > 1) {
            EXPECT_GT(seen[i].progress.done, seen[i - 1].progress.done);
        }
    }
    EXPECT_FALSE(cubit->state().sheetDocument);
}

TEST_F(LabelDesignTest, ChoicesWaitForGenerateWhichRebuildsWithThem) {
    // Quantity 1 with two serials: once the serials are used as barcodes, the count follows them
    // and two documents are expected.
    auto cubit = open(BarcodePaperType::thermal, {designLine("a", "111", 1, {"S1", "S2"})});
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    // A copy, not a reference, so it still holds the first build's documents after the choices
    // have changed the state.
    const auto before = cubit->state().labelDocuments;
    cubit->selectBarcodeType(ProductBarcodeType::serialOrProduct);
    cubit->toggleLabelField(K::strength);
    EXPECT_EQ(cubit->state().labelDocuments, before) << "nothing is rebuilt before Generate";
    // A field switched on goes to the end of the selection: strength stands after mrp here, though
    // it comes before mrp in the list of all keys. The 38x25 size has maxFields 2, yet the
    // selection itself holds four.
    const std::vector<K> fields = {K::businessName, K::productName, K::mrp, K::strength};
    EXPECT_EQ(cubit->state().selectedFields, fields);
    std::vector<Status> statuses;
    auto watch = cubit->subscribe([&](const BarcodeLabelDesignState& s) { statuses.push_back(s.status); });
    cubit->generateLabels(true);
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), Status::loading);
    ASSERT_EQ(cubit->state().labelDocuments.size(), 2u);
    EXPECT_NE(cubit->state().labelDocuments[0], cubit->state().labelDocuments[1]) << "S1 and S2 differ now";
    // Only the scan needs the tools, so it is left out alone; the checks above count on a machine
    // without them too.
    if (labels_test::barcodeToolsPresent()) {
        const auto& docs = cubit->state().labelDocuments;
        // The second label must read as the second serial. A build that had ignored the choice of
        // barcode type would give the product's 111.
        EXPECT_EQ(labels_test::decodeBarcodes(printing::layout::rasterizePage(docs[1]->laid.pages[0])),
                  QStringList{"S2"});
    }
}

TEST_F(LabelDesignTest, ThermalPrintFailsWithoutAPrinterAndReportsSuccessOnlyOnceTheJobWasTaken) {
    // One row for each way a print can end. No printFailure means the client is left to accept the
    // job, and jobs is the number it must hold afterwards.
    struct Case {
        const char* name;
        QString address;
        std::optional<QString> printFailure;
        Status status;
        QString alert;
        int jobs;
    };
    const Case cases[] = {
        {"no printer", {}, std::nullopt, Status::failure, "No printer is selected", 0},
        {"not found", "gone", std::nullopt, Status::failure, "Printing failed: Printer not found", 0},
        {"write fails", "counter", QStringLiteral("Couldn't write to printer: paper out"), Status::failure,
         "Printing failed: Couldn't write to printer: paper out", 0},
        {"handed over", "counter", std::nullopt, Status::success, "Printed successfully!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each row, so that a job taken or a failure set in one row cannot change
        // the next.
        printing_test::PrinterBench local;
        local.selection.address = c.address;
        if (c.printFailure) local.client.setPrintFailure(QStringLiteral("counter"), *c.printFailure);
        auto cubit = openOn(local, BarcodePaperType::thermal, {designLine("a", "111", 2)});
        ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
        cubit->printBarcodeLabels();
        // Without an address there is no printer to wait for, so the refusal may already be in the
        // state when the call returns; the row is left out of this check.
        if (!c.address.isEmpty()) {
            // Nothing is reported before the printer answered.
            EXPECT_EQ(cubit->state().status, Status::initial);
            EXPECT_TRUE(cubit->state().alert.isEmpty());
        }
        // Waits for the alert, as it comes with success and failure alike. The status would not
        // do: it is still initial from the build.
        ASSERT_TRUE(waitUntil([&] { return !cubit->state().alert.isEmpty(); }));
        EXPECT_EQ(cubit->state().status, c.status);
        EXPECT_EQ(cubit->state().alert.message, c.alert);
        // A failed write must leave no job behind, and two labels handed over count as one job.
        EXPECT_EQ(int(local.client.jobs().size()), c.jobs);
    }
}

TEST_F(LabelDesignTest, TheJobIsTsplWhateverTheReceiptProtocolAndEveryLabelScans) {
    bench.selection.address = QStringLiteral("counter");
    auto cubit = open(BarcodePaperType::thermal, {designLine("a", "8901234567890", 2), designLine("b", "GT-7", 1)},
                      BarcodeLabelSize::mm50x25);
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    cubit->printBarcodeLabels();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == Status::success; }));
    ASSERT_EQ(bench.client.jobs().size(), 1);
    // The three labels travel in one job. At 203 dpi, 400 dots are 50.05 mm and 200 dots 25.02 mm,
    // hence 51 and 26 in SIZE. BITMAP gives its width in bytes: 400 / 8 = 50.
    const QByteArray bytes = bench.client.jobs().front().bytes;
    // 400 x 200 dots at 203 dpi, taken up to whole millimetres.
    EXPECT_TRUE(bytes.startsWith("SIZE 51 mm,26 mm\r\nGAP 3 mm,0 mm\r\nCLS\r\nBITMAP 0,0,50,200,0,"))
        << bytes.left(60).toStdString();
    EXPECT_TRUE(bytes.endsWith("PRINT 1,1\r\nSOUND 7,9\r\n"));
    const print_decoder::TsplDecoded decoded = print_decoder::decodeTspl(bytes);
    ASSERT_EQ(decoded.labels.size(), 3u);
    // The skip stands after the checks on the bytes, so the header, the ending and the label count
    // are tested even without zbarimg.
    if (!labels_test::barcodeToolsPresent()) GTEST_SKIP() << "zbarimg missing (scripts/setup)";
    // Labels follow the order of the lines, each repeated by its quantity: the first barcode
    // twice, then GT-7 once.
    const QStringList expected = {"8901234567890", "8901234567890", "GT-7"};
    for (std::size_t i = 0; i < decoded.labels.size(); ++i)
        EXPECT_EQ(labels_test::decodeBarcodes(decoded.labels[i].image), QStringList{expected[qsizetype(i)]}) << i;
}

TEST_F(LabelDesignTest, TheSheetGoesToTheSystemDialogAndItsFailureIsShown) {
    auto cubit = open(BarcodePaperType::normalA4, {designLine("a", "111", 70)});
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    ASSERT_TRUE(cubit->state().sheetDocument);
    EXPECT_EQ(cubit->state().sheetDocument->laid.pages.size(), 2u) << "70 labels: two sheets";
    EXPECT_TRUE(cubit->state().labelDocuments.empty());
    cubit->printBarcodeLabels();
    // Checked without a wait: the sheet must reach the print service before printBarcodeLabels
    // returns.
    ASSERT_EQ(bench.systemPrint.calls.size(), 1);
    EXPECT_EQ(bench.systemPrint.calls[0].jobName, QStringLiteral("Document"));
    // What is printed is the very PDF held in the state, not a second build that could differ from
    // it.
    EXPECT_EQ(bench.systemPrint.calls[0].document->pdf, cubit->state().sheetDocument->pdf);
    // Runs the event loop for a moment, so that a report sent late would show; without it the two
    // checks below could pass too early.
    QTest::qWait(20);
    EXPECT_EQ(cubit->state().status, Status::initial) << "nothing is reported when the dialog closes";
    EXPECT_TRUE(cubit->state().alert.isEmpty());
    bench.systemPrint.failure = QStringLiteral("The printer is offline");
    cubit->printBarcodeLabels();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == Status::failure; }));
    EXPECT_EQ(cubit->state().alert.message, QStringLiteral("Printing failed: The printer is offline"));
    // Neither attempt, the failed one included, may fall back to the label printer's client.
    EXPECT_TRUE(bench.client.jobs().isEmpty());
}

TEST_F(LabelDesignTest, ARefusedBarcodeEndsTheBuildWithItsReason) {
    // Bengali digits count as digits in Unicode, so QChar::isDigit accepts them, but Code 128
    // cannot encode them. A check for digits alone would let this barcode through.
    auto cubit = open(BarcodePaperType::thermal, {designLine("a", QStringLiteral("১২৩"), 1)});
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == Status::failure; }));
    EXPECT_EQ(cubit->state().alert.type, uikit::StatusAlertType::error);
    EXPECT_FALSE(cubit->state().alert.message.isEmpty());
    // A failed build leaves no documents that could still be printed.
    EXPECT_TRUE(cubit->state().labelDocuments.empty());
}

}  // namespace
