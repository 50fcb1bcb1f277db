// The print page's roll receipt on a real print spooler: a private CUPS daemon with a raw queue
// whose device is a file; the file holds the composed thermal job byte for byte.
#include "print_fixture.h"
#include "print_stream_decoder.h"
#include "printers/data/cups_printer_client.h"
#include "printing/layout/thermal_raster.h"
#include "printing/state/print_invoice_cubit.h"
#include "private_spooler.h"
#include "uikit/theme.h"


#include <gtest/gtest.h>

using namespace printing;
using namespace printing_test;
using printers_test::PrivateSpooler;
using testing_support::waitUntil;

namespace {

// Drives one print from the page's cubit to bytes on disk: the cubit lays out the receipt,
// PrinterService hands the job to CupsPrinterClient, and the private daemon writes it to the
// queue's output file. The order matters: the queue must exist before the client prints to it, and
// the document must be laid out before a print is asked for. The bytes read back are then compared
// with a job composed straight from the same laid-out document.
const QString kQueue = QStringLiteral("brivano_print_page");

// Polls up to 20 seconds for the file to appear. A timeout and a failed open both give an empty
// array, so the caller needs one emptiness check.
QByteArray readWhenWritten(const QString& path) {
    if (!waitUntil([&] { return QFileInfo::exists(path); }, 20000)) return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PrintOnTheSpooler, ARollReceiptReachesTheQueueAsTheComposedJob) {
    ASSERT_TRUE(uikit::loadKitFonts());
    PrivateSpooler spooler;
    START_PRIVATE_SPOOLER(spooler);
    const QString added = spooler.addRawQueue(kQueue);
    // addRawQueue reports failure as text, so an empty string means the queue was made.
    ASSERT_TRUE(added.isEmpty()) << qPrintable(added);

    printers::CupsPrinterClient client(spooler.socket(), 200);
    printers::PrinterPlatform platform;
    printers::PrinterService service(client, platform, printers::PrinterServiceOptions{10000});
    MemorySelection selection;
    selection.address = kQueue;
    RecordingSystemPrint systemPrint;
    FakePrintSettings documentSettings;
    const settings::LocalSettings atOpen = rollDeviceSettings(settings::AppThermalPrinterProtocol::tspl);
    documentSettings.local = atOpen;
    const DocumentContext context{&documentSettings, uikit::Language::bengali, QString(),
                                  [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 30)); }};
    auto receipt = std::make_shared<SampleRollReceipt>(sampleBusiness(true), context, sampleLines(true, 6));

    PrintInvoiceCubit cubit(receipt, atOpen, PrintInvoiceServices{service, selection, systemPrint, {}});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().document != nullptr; }, 15000));
    cubit.increaseCopies();
    cubit.printCurrentDocument();
    // An alert also ends the wait, so a refused print fails at once with its message rather than
    // after 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().jobsHandedOver == 1 || !cubit.state().alert.isEmpty(); }, 30000));
    ASSERT_TRUE(cubit.state().alert.isEmpty()) << cubit.state().alert.message.toStdString();

    const QByteArray printed = readWhenWritten(spooler.output());
    ASSERT_FALSE(printed.isEmpty()) << qPrintable(spooler.errorLog());
    const QImage picture = printing::layout::rasterizeFirstPage(cubit.state().document->laid);
    // Two copies: the count before increaseCopies was one.
    EXPECT_EQ(printed, composeReceiptJob(picture, atOpen, 2));
    const auto decoded = print_decoder::decodeTspl(printed);
    // Fatal, because labels[0] is read below. Both copies travel as a count on one label, not as
    // two labels.
    ASSERT_EQ(decoded.labels.size(), 1u);
    EXPECT_EQ(decoded.labels[0].copies, 2);
    // The job and what the printer makes of it, for a person to look at.
    const QString out = testing_support::testOutputDir(QStringLiteral("printing"));
    QFile job(out + "/print_page_spooler_receipt.tspl");
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.write(printed);
    decoded.labels[0].image.save(out + "/print_page_spooler_receipt_decoded.png");
}

}  // namespace
