// The print page's state and the print road without the page, over the recording printer
// client and a recording system print service; one page document through the real system
// print service into a PDF file.
#include "print_fixture.h"
#include "print_stream_decoder.h"
#include "printers/jobs/escpos_job.h"
#include "printing/layout/thermal_raster.h"
#include "printers/jobs/tspl_job.h"
#include "printing/state/direct_print.h"
#include "printing/state/print_invoice_cubit.h"
#include "printing/ui/system_print_dialog.h"
#include "testing/event_loop.h"
#include "uikit/theme.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printing;
using namespace printing_test;
using testing_support::waitUntil;

namespace {

// Drives PrintInvoiceCubit without a widget: a test opens a cubit over the bench, waits for the
// document, presses print and reads the published state and the recorded jobs.
class PrintInvoiceTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(uikit::loadKitFonts()); }

    // A cubit over the bench; `rasterize` counts the pictures made.
    std::unique_ptr<PrintInvoiceCubit> open(std::shared_ptr<const InvoicePdfBuilder> builder,
                                            const settings::LocalSettings& atOpen) {
        // Wraps the real rasterizer, so the job's bytes stay the same as without counting. It
        // captures the fixture, so a cubit from here must not outlive the test.
        ReceiptRasterizer counting = [this](const layout::LaidOutDocument& document) {
            ++rasterised;
            return printing::layout::rasterizeFirstPage(document);
        };
        return std::make_unique<PrintInvoiceCubit>(
            std::move(builder), atOpen,
            PrintInvoiceServices{bench.service, bench.selection, bench.systemPrint, counting});
    }
    static bool built(const PrintInvoiceCubit& cubit) { return cubit.state().document != nullptr; }

    PrinterBench bench;
    // Atomic because the rasterizer may be called off the test's thread. It counts calls made
    // through the cubit only; a direct rasterizeFirstPage() in a test does not change it.
    std::atomic<int> rasterised{0};
};

TEST_F(PrintInvoiceTest, StartsLoadingAndBuildsTheDocumentOnce) {
    bench.settings.local = rollDeviceSettings();
    auto builder = std::make_shared<TestRollReceipt>(bench.context());
    auto cubit = open(builder, rollDeviceSettings());
    // Read before the first wait: loading is the state the cubit is born with, not one it reaches
    // later.
    EXPECT_EQ(cubit->state().status, PrintInvoiceStateStatus::loading);
    EXPECT_EQ(cubit->state().copies, 1);
    EXPECT_TRUE(cubit->state().alert.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    // Status goes back to initial once the document is there, so `document` is what tells a
    // finished build from one still loading.
    EXPECT_EQ(cubit->state().status, PrintInvoiceStateStatus::initial);
    EXPECT_TRUE(cubit->isRollReceipt());
    EXPECT_TRUE(cubit->state().document->pdf.startsWith("%PDF-"));
    EXPECT_EQ(cubit->state().document->laid.pages.size(), 1u);
    cubit->increaseCopies();
    cubit->printCurrentDocument();
    EXPECT_EQ(builder->builds.load(), 1) << "copies and printing never build again";
}

TEST_F(PrintInvoiceTest, MinusAtOneCopyKeepsOneAndPublishesNothing) {
    bench.settings.local = rollDeviceSettings();
    auto cubit = open(bench.rollReceipt(), rollDeviceSettings());
    // The build publishes a state of its own, so it has to be over before the subscription starts
    // counting.
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    int published = 0;
    auto watch = cubit->subscribe([&](const PrintInvoiceState&) { ++published; });
    cubit->decreaseCopies();
    EXPECT_EQ(cubit->state().copies, 1);
    EXPECT_EQ(published, 0) << "an equal state is not published";
    cubit->increaseCopies();
    cubit->increaseCopies();
    cubit->decreaseCopies();
    EXPECT_EQ(cubit->state().copies, 2);
    // The first minus leaves 1 at 1 and is silent; then 2, 3 and 2 are each published, which makes
    // three.
    EXPECT_EQ(published, 3);
}

TEST_F(PrintInvoiceTest, PrintBeforeTheBuildOnlyResetsTheAlert) {
    bench.settings.local = rollDeviceSettings();
    auto gate = std::make_shared<QSemaphore>();
    auto cubit = open(std::make_shared<TestRollReceipt>(bench.context(), gate), rollDeviceSettings());
    // A refusal first, so that the reset shows: no printer yet, but still building, so nothing.
    cubit->printCurrentDocument();
    // A build in progress comes before the missing printer: there is no address yet, but the press
    // gives no refusal.
    EXPECT_TRUE(cubit->state().alert.isEmpty());
    EXPECT_EQ(cubit->state().status, PrintInvoiceStateStatus::loading);
    bench.selection.address = QStringLiteral("counter");
    cubit->printCurrentDocument();
    // That nothing is sent cannot be awaited, so the event loop runs for a moment to let a wrongly
    // started job show itself.
    QTest::qWait(50);
    EXPECT_TRUE(bench.client.jobs().isEmpty());
    EXPECT_EQ(rasterised.load(), 0);
    EXPECT_EQ(cubit->state().status, PrintInvoiceStateStatus::loading);
    // Besides proving the point below, the release is needed to end the test, as the build would
    // otherwise stay blocked at the gate.
    gate->release();
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    EXPECT_TRUE(bench.client.jobs().isEmpty()) << "a press while building is not kept for later";
}

// One run of the copies test; `name` becomes the end of the test's name.
struct CopiesCase {
    settings::AppThermalPrinterProtocol protocol;
    const char* name;
};

class PrintInvoiceCopies : public PrintInvoiceTest, public testing::WithParamInterface<CopiesCase> {};

TEST_P(PrintInvoiceCopies, ThreeCopiesReachTheJobFromOnePicture) {
    // The page opened with this protocol; a change of the settings afterwards is not read.
    settings::LocalSettings atOpen = rollDeviceSettings(GetParam().protocol);
    // Cutting on and the drawer off are the same two choices as in `options` further down; the
    // expected bytes match only while both agree.
    atOpen.invoiceAutoCut = true;
    atOpen.autoDrawerOpen = false;
    bench.settings.local = atOpen;
    bench.selection.address = QStringLiteral("counter");
    auto cubit = open(bench.rollReceipt(), atOpen);
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    cubit->increaseCopies();
    cubit->increaseCopies();
    // Switches the stored setting to the other protocol, so a cubit that read it at the press
    // would produce the wrong kind of job.
    bench.settings.local.printerProtocol = GetParam().protocol == settings::AppThermalPrinterProtocol::tspl
                                               ? settings::AppThermalPrinterProtocol::escPos
                                               : settings::AppThermalPrinterProtocol::tspl;
    cubit->printCurrentDocument();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().jobsHandedOver == 1; }, 10000));
    // Three copies, one picture: the copies are made in the job's bytes and not by drawing the
    // receipt again.
    EXPECT_EQ(rasterised.load(), 1);
    ASSERT_EQ(bench.client.jobs().size(), 1);
    EXPECT_EQ(bench.client.jobs()[0].printer.address, QStringLiteral("counter"));
    // Drawn a second time by a direct call, which the counter does not see, to compose the
    // expected job independently of the cubit.
    const QImage picture = printing::layout::rasterizeFirstPage(cubit->state().document->laid);
    const printers::PrintJobOptions options{true, false};
    // Both composers get the count 3 but use it differently: the TSPL job holds one label with a
    // copy count of 3, the ESC/POS job three pieces.
    const QByteArray expected = GetParam().protocol == settings::AppThermalPrinterProtocol::tspl
                                    ? printers::printImageAsTscLabel(picture, options, 3)
                                    : printers::buildEscPosReceiptBytes(picture, options,
                                                                        settings::AppThermalPaperSize::mm80, 3);
    // Byte for byte, so paper size, cutting, drawer and copies are all covered by one comparison.
    EXPECT_EQ(bench.client.jobs()[0].bytes, expected);
    // What the printer makes of it: three copies of the receipt.
    if (GetParam().protocol == settings::AppThermalPrinterProtocol::tspl) {
        const auto decoded = print_decoder::decodeTspl(bench.client.jobs()[0].bytes);
        ASSERT_EQ(decoded.labels.size(), 1u);
        EXPECT_EQ(decoded.labels[0].copies, 3);
    } else {
        const auto decoded = print_decoder::decodeEscPos(bench.client.jobs()[0].bytes);
        EXPECT_EQ(decoded.pieces.size(), 3u);
        EXPECT_EQ(decoded.drawerKicks, 0);
    }
    EXPECT_TRUE(cubit->state().alert.isEmpty());
}

// Runs the test once per protocol. The names must be unique and free of spaces and dashes, as
// GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Protocols, PrintInvoiceCopies,
                         testing::Values(CopiesCase{settings::AppThermalPrinterProtocol::escPos, "EscPos"},
                                         CopiesCase{settings::AppThermalPrinterProtocol::tspl, "Tspl"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintInvoiceTest, NoPrinterRefusesAndAPrinterChosenMeanwhileIsUsedAtOnce) {
    bench.settings.local = rollDeviceSettings();
    auto cubit = open(bench.rollReceipt(), rollDeviceSettings());
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    QList<PrintInvoiceState> seen;
    // Keeps a copy of each published state in order, since the brief empty alert between two
    // refusals cannot be seen in the final state.
    auto watch = cubit->subscribe([&](const PrintInvoiceState& s) { seen.append(s); });
    cubit->printCurrentDocument();
    // No wait here: the refusal is published inside the call, before any picture or job is
    // started.
    EXPECT_EQ(cubit->state().status, PrintInvoiceStateStatus::failure);
    EXPECT_EQ(cubit->state().alert.type, uikit::StatusAlertType::error);
    EXPECT_EQ(cubit->state().alert.message, QStringLiteral("No printer is selected"));
    // The same refusal again: the alert goes empty first, so the page shows it again.
    cubit->printCurrentDocument();
    // The first press publishes one state, because the alert was already empty and clearing it
    // changed nothing. The second publishes two, the cleared alert and the new refusal, which
    // makes three.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen[1].alert.isEmpty());
    EXPECT_EQ(seen[2].alert.message, QStringLiteral("No printer is selected"));
    EXPECT_TRUE(bench.client.jobs().isEmpty());
    // The address is checked before the picture is made, so a refusal costs no drawing.
    EXPECT_EQ(rasterised.load(), 0);

    // The sheet stores a printer while the page is open; the next press prints on it.
    bench.selection.setSelectedPrinterAddress(QStringLiteral("counter"));
    cubit->printCurrentDocument();
    // The old refusal disappears at the press itself, before the job has been sent.
    EXPECT_TRUE(cubit->state().alert.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return cubit->state().jobsHandedOver == 1; }, 10000));
    ASSERT_EQ(bench.client.jobs().size(), 1);
    EXPECT_EQ(bench.client.jobs()[0].printer.address, QStringLiteral("counter"));
}

TEST_F(PrintInvoiceTest, AFailedSendAndAFailedComposeShowTheirText) {
    bench.settings.local = rollDeviceSettings();
    bench.selection.address = QStringLiteral("counter");
    bench.client.setPrintFailure(QStringLiteral("counter"), QStringLiteral("The queue is paused"));
    auto cubit = open(bench.rollReceipt(), rollDeviceSettings());
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    cubit->printCurrentDocument();
    ASSERT_TRUE(waitUntil([&] { return !cubit->state().alert.isEmpty(); }, 10000));
    EXPECT_EQ(cubit->state().alert.type, uikit::StatusAlertType::error);
    EXPECT_EQ(cubit->state().alert.message, QStringLiteral("Printing failed: The queue is paused"));
    // Counts only jobs the printer accepted; a failed send leaves it at zero.
    EXPECT_EQ(cubit->state().jobsHandedOver, 0);

    // A printer that is not there any more.
    bench.selection.address = QStringLiteral("gone");
    // The press clears the previous alert at once, so the wait below can only end on the new text.
    cubit->printCurrentDocument();
    ASSERT_TRUE(waitUntil([&] { return !cubit->state().alert.isEmpty(); }, 10000));
    EXPECT_EQ(cubit->state().alert.message, QStringLiteral("Printing failed: Printer not found"));

    // A picture the job refuses (no pixels): the composer's text, and no byte reaches the printer.
    auto empty = std::make_unique<PrintInvoiceCubit>(
        bench.rollReceipt(), rollDeviceSettings(settings::AppThermalPrinterProtocol::tspl),
        PrintInvoiceServices{bench.service, bench.selection, bench.systemPrint,
                             [](const layout::LaidOutDocument&) { return QImage(); }});
    bench.selection.address = QStringLiteral("counter");
    ASSERT_TRUE(waitUntil([&] { return built(*empty); }));
    // Compared as a difference, so the check does not depend on whether the fake kept the earlier
    // failed jobs.
    const qsizetype jobsBefore = bench.client.jobs().size();
    empty->printCurrentDocument();
    ASSERT_TRUE(waitUntil([&] { return !empty->state().alert.isEmpty(); }, 10000));
    // The middle of the message belongs to the composer, so only the prefix and the telling part
    // are compared.
    EXPECT_TRUE(empty->state().alert.message.startsWith(QStringLiteral("Printing failed: ")));
    EXPECT_TRUE(empty->state().alert.message.contains(QStringLiteral("Must be greater than 0")))
        << empty->state().alert.message.toStdString();
    EXPECT_EQ(bench.client.jobs().size(), jobsBefore);
}

TEST_F(PrintInvoiceTest, AFailedBuildEndsTheLoadingWithItsText) {
    bench.settings.local = rollDeviceSettings();
    auto cubit = open(std::make_shared<TestRollReceipt>(bench.context(), nullptr, true), rollDeviceSettings());
    // A failed build has its own field beside the alert, as there is no document to go back to.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().buildFailure.has_value(); }));
    // The exception's text as thrown, without the "Printing failed: " that a failed print puts in
    // front.
    EXPECT_EQ(*cubit->state().buildFailure, QStringLiteral("The sale has no lines"));
    EXPECT_EQ(cubit->state().status, PrintInvoiceStateStatus::failure);
    EXPECT_EQ(cubit->state().document, nullptr);
}

TEST_F(PrintInvoiceTest, APageDocumentGoesToTheSystemDialogWithoutTheCopies) {
    bench.settings.local = pageDeviceSettings();
    auto cubit = open(bench.pageInvoice(), pageDeviceSettings());
    ASSERT_TRUE(waitUntil([&] { return built(*cubit); }));
    EXPECT_FALSE(cubit->isRollReceipt());
    // Raises the count to three, yet one call is recorded: printPages takes only the document and
    // a name, and the dialog asks for the copies.
    cubit->increaseCopies();
    cubit->increaseCopies();
    cubit->printCurrentDocument();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().jobsHandedOver == 1; }));
    ASSERT_EQ(bench.systemPrint.calls.size(), 1);
    EXPECT_EQ(bench.systemPrint.calls[0].jobName, QStringLiteral("Document"));
    // Compares the shared pointers, so the dialog gets the very document that is previewed and not
    // an equal one built again.
    EXPECT_EQ(bench.systemPrint.calls[0].document, cubit->state().document);
    EXPECT_TRUE(bench.client.jobs().isEmpty()) << "no thermal printer, and no printer address needed";
    EXPECT_EQ(rasterised.load(), 0);

    // Cancelled: nothing changes; a failing dialog: its text.
    bench.systemPrint.answer = false;
    cubit->printCurrentDocument();
    // A cancelled dialog publishes nothing to wait for, so the loop gets a moment to let a wrong
    // change appear.
    QTest::qWait(20);
    // Still the 1 from the first print: a dialog answered with false is not counted as handed
    // over.
    EXPECT_EQ(cubit->state().jobsHandedOver, 1);
    EXPECT_TRUE(cubit->state().alert.isEmpty());
    // `answer` is still false, but a set failure goes first in the recording service, so this
    // press ends in the exception.
    bench.systemPrint.failure = QStringLiteral("No printers are installed");
    cubit->printCurrentDocument();
    ASSERT_TRUE(waitUntil([&] { return !cubit->state().alert.isEmpty(); }));
    EXPECT_EQ(cubit->state().alert.message, QStringLiteral("Printing failed: No printers are installed"));
}

TEST_F(PrintInvoiceTest, WithoutThePageARollReceiptPrintsOneCopyAndAPageDocumentOpensTheDialog) {
    // Passed to each call as its context object and declared first, so it outlives the futures of
    // this test.
    QObject context;
    const DirectPrintServices services{bench.service, bench.selection, bench.systemPrint, {}};
    bench.settings.local = rollDeviceSettings();
    auto receipt = std::make_shared<TestRollReceipt>(bench.context());
    // The address is still empty. The outcome is a value in the future here, since there is no
    // page state to carry an alert.
    auto refused = printDocumentWithoutPage(receipt, rollDeviceSettings(), services, &context);
    ASSERT_TRUE(waitUntil([&] { return refused.isFinished(); }));
    EXPECT_EQ(refused.result().kind, PrintOutcome::Kind::noPrinter);
    EXPECT_EQ(refused.result().alert().message, QStringLiteral("No printer is selected"));
    EXPECT_EQ(receipt->builds.load(), 0) << "nothing is built without a printer";

    bench.selection.address = QStringLiteral("counter");
    // The same builder as in the refused call, now built because a printer is stored.
    auto printed = printDocumentWithoutPage(receipt, rollDeviceSettings(), services, &context);
    ASSERT_TRUE(waitUntil([&] { return printed.isFinished(); }, 10000));
    EXPECT_EQ(printed.result().kind, PrintOutcome::Kind::handedOver);
    ASSERT_EQ(bench.client.jobs().size(), 1);
    // Without the page there is no copies control, so the job holds a single piece.
    EXPECT_EQ(print_decoder::decodeEscPos(bench.client.jobs()[0].bytes).pieces.size(), 1u);

    bench.settings.local = pageDeviceSettings();
    auto sheet = printDocumentWithoutPage(bench.pageInvoice(), pageDeviceSettings(), services, &context);
    ASSERT_TRUE(waitUntil([&] { return sheet.isFinished(); }));
    EXPECT_EQ(sheet.result().kind, PrintOutcome::Kind::handedOver);
    ASSERT_EQ(bench.systemPrint.calls.size(), 1);
    EXPECT_EQ(bench.systemPrint.calls[0].jobName, QStringLiteral("Document"));
    // The built document carries its own kind, so the road is checked on what was handed over and
    // not only on the settings.
    EXPECT_FALSE(bench.systemPrint.calls[0].document->isRollReceipt);

    // "counter" is still stored, so this call gets past the printer check and fails in the build.
    auto failing = printDocumentWithoutPage(std::make_shared<TestRollReceipt>(bench.context(), nullptr, true),
                                            rollDeviceSettings(), services, &context);
    ASSERT_TRUE(waitUntil([&] { return failing.isFinished(); }));
    // Here a failed build takes the "Printing failed: " prefix, unlike the page's buildFailure,
    // which shows the bare text.
    EXPECT_EQ(failing.result().alert().message, QStringLiteral("Printing failed: The sale has no lines"));
}

// Returns the tool's standard output, or an empty string if it could not start or did not end
// within 20 seconds; the callers' contains() checks then fail on the empty text. The exit code is
// not looked at.
QString runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(PrintInvoiceTest, AnA4DocumentGoesToThePrinterAsVectorPages) {
    bench.settings.local = pageDeviceSettings();
    // Built directly on the test's thread, without a cubit, since only the step from document to
    // printer matters here.
    const PrintedDocumentRef document = buildPrintedDocument(*bench.pageInvoice(60));
    ASSERT_GE(document->laid.pages.size(), 2u);
    // The folder and its PDF are removed at the end of the test, which is why a copy is kept
    // elsewhere in the last lines.
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("printed.pdf"));
    QString dialogJobName;
    // The dialog's part is the person's: a printer that writes a PDF file is chosen.
    QWidget over;
    // The function takes the place of the dialog and gets the printer by reference, so the format
    // and file set in it are what the service then prints with. It reports the choice before it
    // returns.
    PrintDialogService service(&over, [&](QPrinter& printer, QWidget*, std::function<void(bool)> chosen) {
        dialogJobName = printer.docName();
        // Paper size and margins are read inside the dialog's part, which proves that the service
        // set them before asking the person.
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Millimeter).left(), 20, 0.01);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        chosen(true);
    });
    QFuture<bool> printed = service.printPages(document, kSystemPrintJobName);
    ASSERT_TRUE(waitUntil([&] { return printed.isFinished(); }, 20000));
    EXPECT_TRUE(printed.result());
    EXPECT_EQ(dialogJobName, QStringLiteral("Document"));
    // From here on the file is examined with outside tools, so it has to exist first.
    ASSERT_TRUE(QFile::exists(output));

    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The checks above have already run; only the look inside the PDF is left out when the tools
    // are absent, and the test is then reported as skipped.
    if (pdfinfo.isEmpty() || pdftotext.isEmpty()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    const QString info = runTool(pdfinfo, {output});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Document")))) << info.toStdString();
    // The page count is put into the pattern from the laid out document, so the printer must
    // neither drop a page nor add a blank one.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1").arg(document->laid.pages.size()))))
        << info.toStdString();
    // A4 is 210 x 297 mm, which at 72 points to the inch is about 595.28 x 841.89; the pattern
    // takes 841 or 842, with or without decimals.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
        << info.toStdString();
    // The plain texts are real text in the file, not pictures of text.
    const QString text = runTool(pdftotext, {output, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Powered By"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(document->laid.pages.size()))) << text.toStdString();
    // One arg() call fills both %1 places, so with three pages the text looked for is "Page 3 of
    // 3".
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(document->laid.pages.size()))) << text.toStdString();
    const QString kept = testing_support::testOutputDir(QStringLiteral("printing")) + "/printed_a4_document.pdf";
    // QFile::copy does not overwrite, so the copy from an earlier run has to go first.
    QFile::remove(kept);
    QFile::copy(output, kept);
}

}  // namespace
