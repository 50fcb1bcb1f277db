// The real print spooler: a CUPS daemon of the test's own (a private socket and state folder, no
// system printer touched) with a raw queue whose device is a file. The printer service finds the
// queue and sends it an ESC/POS job; the file holds the job byte for byte.
//
// cupsd passes a raw job to a "file:" device through no program at all (nothing is written), so
// the queue's device is the file of a one-line backend of the test's own ("capture:<file>").
#include "printers/data/cups_printer_client.h"
#include "printers/data/printer_service.h"
#include "printers/jobs/escpos_job.h"
#include "private_spooler.h"
#include "test_pictures.h"
#include "testing/event_loop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using namespace printers;
using testing_support::waitUntil;

namespace {

const char* const kQueue = "brivano_test_receipt";
using printers_test::PrivateSpooler;

struct CompletedJob {
    QString title;
    QString format;
};

QList<CompletedJob> completedJobs(const QString& socket, const char* queue) {
    QList<CompletedJob> out;
    http_t* http = httpConnect2(socket.toUtf8().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 2000,
                                nullptr);
    if (!http) return out;
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, queue, 0, CUPS_WHICHJOBS_COMPLETED);
    for (int i = 0; i < n; ++i)
        out.append({QString::fromUtf8(jobs[i].title), QString::fromUtf8(jobs[i].format)});
    cupsFreeJobs(n, jobs);
    httpClose(http);
    return out;
}

}  // namespace

TEST(CupsSpooler, AJobReachesTheQueuesDeviceByteForByte) {
    PrivateSpooler spooler;
    START_PRIVATE_SPOOLER(spooler);
    const QString added = spooler.addRawQueue(kQueue);
    ASSERT_TRUE(added.isEmpty()) << qPrintable(added);

    CupsPrinterClient client(spooler.socket(), 200);
    PrinterPlatform platform;
    PrinterService service(client, platform);

    QList<AppPrinter> shown;
    auto watch = service.watchAppPrinters([&](const QList<AppPrinter>& list) { shown = list; });
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }, 10000));
    const QList<AppPrinter> expected{{"Counter receipt printer", kQueue, 203, AppPrinterConnectionState::connected,
                                      AppPrinterConnectionType::usb}};
    EXPECT_EQ(shown, expected);
    watch.cancel();

    auto found = service.findPrinterByAddress(kQueue);
    ASSERT_TRUE(waitUntil([&] { return found.isFinished(); }, 10000));
    ASSERT_TRUE(found.result());
    EXPECT_EQ(found.result()->type, ClientConnectionType::usb);

    const QByteArray job = buildEscPosReceiptBytes(printers_test::picture(64, 40, {{3, 3}, {60, 30}, {10, 39}}),
                                                   PrintJobOptions{}, settings::AppThermalPaperSize::mm80, 2);
    ASSERT_GT(job.size(), 100);
    auto sent = service.sendBytesToPrinter(job, kQueue);
    ASSERT_TRUE(waitUntil([&] { return sent.isFinished(); }, 15000));
    EXPECT_EQ(sent.result(), std::nullopt);

    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(spooler.output()); }, 15000)) << qPrintable(spooler.errorLog());
    QFile printed(spooler.output());
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed.readAll(), job);

    // Nobody listens now: the spooler is no longer re-read.
    ASSERT_TRUE(waitUntil([&] { return !client.isRereading(); }, 5000));

    QList<CompletedJob> jobs;
    ASSERT_TRUE(waitUntil([&] { return !(jobs = completedJobs(spooler.socket(), kQueue)).isEmpty(); }, 10000));
    EXPECT_EQ(jobs.front().title, "ESC/POS Print Job");
    EXPECT_EQ(jobs.front().format, "application/vnd.cups-raw");
}

TEST(CupsSpooler, ASendToAQueueTheSpoolerLacksFails) {
    PrivateSpooler spooler;
    START_PRIVATE_SPOOLER(spooler);
    ASSERT_TRUE(spooler.addRawQueue(kQueue).isEmpty());
    // The spooler refuses a job for a queue it lacks; the service does not even find one.
    const auto refused = submitRawSpoolerJob(spooler.socket(), QStringLiteral("no_such_queue"), "\x1b@");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->isEmpty());
    CupsPrinterClient client(spooler.socket(), 200);
    PrinterPlatform platform;
    PrinterService service(client, platform, PrinterServiceOptions{2000});
    auto sent = service.sendBytesToPrinter("\x1b@", QStringLiteral("no_such_queue"));
    ASSERT_TRUE(waitUntil([&] { return sent.isFinished(); }, 10000));
    EXPECT_EQ(sent.result(), QStringLiteral("Printer not found"));
}

TEST(CupsSpooler, AnUnreachableSpoolerListsNothing) {
    const SpoolerQueues queues = readSpoolerQueues(QStringLiteral("/tmp/brivano-no-spooler-here.sock"));
    EXPECT_TRUE(queues.printers.isEmpty());
    EXPECT_TRUE(queues.failure);
}
