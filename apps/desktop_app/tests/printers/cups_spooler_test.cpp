// The real print spooler: a CUPS daemon of the test's own (a private socket and state folder, no
// system printer touched) with a raw queue whose device is a file. The printer service finds the
// queue and sends it an ESC/POS job; the file holds the job byte for byte.
//
// cupsd passes a raw job to a "file:" device through no program at all (nothing is written), so
// the queue's device is the file of a one-line backend of the test's own ("capture:<file>").
#include "printers/data/cups_printer_client.h"
#include "printers/data/printer_service.h"
#include "printers/jobs/escpos_job.h"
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

const char* const kCupsd = "/usr/sbin/cupsd";
const char* const kQueue = "brivano_test_receipt";

bool writeText(const QString& path, const QByteArray& text, QFile::Permissions permissions) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(text);
    f.close();
    return f.setPermissions(permissions);
}

class PrivateSpooler {
public:
    // Empty when the daemon runs; else why it does not.
    QString start() {
        if (!QFileInfo(kCupsd).isExecutable()) return QStringLiteral("cupsd is not installed (scripts/setup installs cups)");
        // Short: a socket path has at most 107 bytes.
        dir_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/brivano-cupsd-XXXXXX"));
        if (!dir_->isValid()) return QStringLiteral("no temporary folder");
        const QString root = dir_->path();
        for (const char* sub : {"conf", "state", "cache", "spool", "log", "tmp", "bin", "bin/backend"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        // Run as root, cupsd refuses programs in folders others may write to.
        const auto dirPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(root, dirPermissions);
        QFile::setPermissions(root + "/bin", dirPermissions);
        QFile::setPermissions(root + "/bin/backend", dirPermissions);
        for (const char* part : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"})
            QFile::link(QStringLiteral("/usr/lib/cups/") + part, root + "/bin/" + part);
        socket_ = root + "/cups.sock";
        output_ = root + "/printer-output.bin";
        const QByteArray backend =
            "#!/bin/sh\n"
            "[ $# -eq 0 ] && exit 0\n"
            "out=\"${DEVICE_URI#capture:}\"\n"
            "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
            "mv \"$out.part\" \"$out\"\n";
        const QByteArray conf = "Listen " + socket_.toUtf8() +
                                "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        const QByteArray r = root.toUtf8();
        const QByteArray files = "ServerRoot " + r + "/conf\nStateDir " + r + "/state\nCacheDir " + r +
                                 "/cache\nRequestRoot " + r + "/spool\nTempDir " + r + "/tmp\nErrorLog " + r +
                                 "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
                                 "/log/page_log\nServerBin " + r + "/bin\nDataDir /usr/share/cups\n"
                                 "Sandboxing Relaxed\n";
        if (!writeText(root + "/bin/backend/capture", backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
            !writeText(root + "/conf/cupsd.conf", conf, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) ||
            !writeText(root + "/conf/cups-files.conf", files, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup))
            return QStringLiteral("the daemon's files could not be written");
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start(QString::fromLatin1(kCupsd), {"-f", "-c", root + "/conf/cupsd.conf", "-s",
                                                    root + "/conf/cups-files.conf"});
        if (!daemon_.waitForStarted(5000)) return QStringLiteral("cupsd did not start: ") + daemon_.errorString();
        const bool answering = waitUntil(
            [&] {
                if (daemon_.state() != QProcess::Running) return true;
                http_t* http = httpConnect2(socket_.toUtf8().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
                                            1, 200, nullptr);
                if (!http) return false;
                httpClose(http);
                return true;
            },
            15000);
        if (daemon_.state() != QProcess::Running || !answering)
            return QStringLiteral("cupsd could not start: ") + QString::fromUtf8(daemon_.readAll()) + errorLog();
        return {};
    }

    // A raw queue (no driver) whose device is the output file.
    QString addRawQueue(const QString& name) {
        QProcess admin;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CUPS_SERVER", socket_);
        admin.setProcessEnvironment(env);
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start("lpadmin", {"-p", name, "-D", "Counter receipt printer", "-v", "capture:" + output_, "-E"});
        if (!admin.waitForFinished(15000) || admin.exitCode() != 0)
            return QStringLiteral("lpadmin failed: ") + QString::fromUtf8(admin.readAll()) + errorLog();
        return {};
    }

    QString errorLog() const {
        QFile f(dir_->path() + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(3000)) : QString();
    }

    const QString& socket() const { return socket_; }
    const QString& output() const { return output_; }

    ~PrivateSpooler() {
        if (daemon_.state() == QProcess::Running) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(5000)) daemon_.kill();
            daemon_.waitForFinished(2000);
        }
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QProcess daemon_;
    QString socket_;
    QString output_;
};

// CI installs cups and runs as root: there the spooler must run, and a failure to start fails.
#define START_PRIVATE_SPOOLER(spooler)                                                                   \
    if (const QString why = (spooler).start(); !why.isEmpty()) {                                          \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                          \
            FAIL() << "The private print spooler did not start: " << qPrintable(why);                    \
        GTEST_SKIP() << "No private print spooler: " << qPrintable(why);                                  \
    }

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
