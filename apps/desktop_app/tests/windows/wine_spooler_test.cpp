// The Windows print spooler core under Wine: Wine's spooler lists the queues of a private CUPS
// daemon and hands a raw job to it, so what the core writes reaches the queue's device, and the
// daemon's job carries the core's document name.
#include "printers/data/spooler_printer_client.h"
#include "printers/jobs/escpos_job.h"
#include "printers/jobs/tspl_job.h"
#include "private_spooler.h"
#include "test_pictures.h"
#include "testing/event_loop.h"
#include "wine_probes.h"

#include <QTemporaryDir>

#include <cups/cups.h>
#include <gtest/gtest.h>

using printers_test::PrivateSpooler;
using testing_support::waitUntil;
using windows_test::runProbe;

namespace {

// One name in every test: Wine keeps the printers it found in its prefix, which the tests share,
// and drops those a later process's spooler lacks.
const char* const kQueue = "brivano_wine_receipt";

// CUPS's client library takes its server from CUPS_SERVER, so a probe run with this environment
// reaches the private daemon's socket instead of the machine's own.
QProcessEnvironment spoolerOf(const PrivateSpooler& spooler) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("CUPS_SERVER"), spooler.socket());
    return env;
}

// Asks the daemon directly, without Wine. The list is empty both when no job has completed and
// when the connection fails, so callers waiting for titles simply poll again.
QStringList completedTitles(const QString& socket) {
    QStringList titles;
    http_t* http = httpConnect2(socket.toUtf8().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 2000,
                                nullptr);
    if (!http) return titles;
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the caller's. On failure the count is -1, and
    // then the loop adds nothing.
    const int n = cupsGetJobs2(http, &jobs, kQueue, 0, CUPS_WHICHJOBS_COMPLETED);
    for (int i = 0; i < n; ++i) titles.append(QString::fromUtf8(jobs[i].title));
    cupsFreeJobs(n, jobs);
    httpClose(http);
    return titles;
}

// An unreadable file gives an empty array, which can't equal a job that has bytes in it.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(WineSpooler, ListsTheQueueAndSendsReceiptsAndLabelsByteForByte) {
    REQUIRE_WINE_PROBE("winspool_probe");
    PrivateSpooler spooler;
    START_PRIVATE_SPOOLER(spooler);
    const QString added = spooler.addRawQueue(kQueue);
    ASSERT_TRUE(added.isEmpty()) << qPrintable(added);

    const auto listed = runProbe("winspool_probe", {"list"}, spoolerOf(spooler));
    ASSERT_TRUE(listed.finished) << qPrintable(listed.errors);
    EXPECT_EQ(listed.exitCode, 0) << qPrintable(listed.errors);
    // Splitting into lines makes this a match of one whole line, so a queue whose name merely
    // starts with kQueue would not pass.
    EXPECT_TRUE(listed.output.split('\n').contains(QStringLiteral("printer\t%1\t1\t0").arg(kQueue)))
        << qPrintable(listed.output);

    const QImage picture = printers_test::picture(64, 40, {{3, 3}, {60, 30}, {10, 39}});
    const struct {
        const char* name;
        QByteArray job;
    } jobs[] = {
        {"receipt", printers::buildEscPosReceiptBytes(picture, printers::PrintJobOptions{},
                                                      settings::AppThermalPaperSize::mm80, 2)},
        {"label", printers::printImageAsTscLabel(picture, printers::PrintJobOptions{}, 3)},
    };
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    for (const auto& c : jobs) {
        SCOPED_TRACE(c.name);
        // Keeps a builder that returns nothing, or almost nothing, from passing as a byte-for-byte
        // match.
        ASSERT_GT(c.job.size(), 100);
        // Byte values a text path would change: a zero, a line feed, a carriage return, 0xff.
        const QByteArray job = c.job + QByteArray("\x00\n\r\xff", 4);
        const QString file = work.filePath(QString::fromLatin1(c.name) + ".bin");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(job);
        // Closing flushes the buffered bytes, which must be on disk before the probe's process
        // reads the file.
        out.close();
        // Both passes print to the same output path. With the receipt's file left there, the wait
        // below would end at once in the label's pass and compare the wrong job.
        QFile::remove(spooler.output());

        const auto sent =
            runProbe("winspool_probe", {"send", kQueue, printers::kSpoolerJobTitle, file}, spoolerOf(spooler));
        ASSERT_TRUE(sent.finished) << qPrintable(sent.errors);
        EXPECT_EQ(sent.output.toStdString(), "outcome\tprinted\t\t0\t\n") << qPrintable(sent.errors);
        ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(spooler.output()); }, 15000))
            << qPrintable(spooler.errorLog());
        // The expected bytes include the four appended ones. Their explicit length matters: the
        // literal starts with a zero, so as a plain C string it would add nothing.
        EXPECT_EQ(readAll(spooler.output()), job);
    }
    QStringList titles;
    // The output can appear before the daemon marks the job completed, hence the second wait.
    // Assigning inside the condition keeps the last titles seen for the failure message.
    ASSERT_TRUE(waitUntil([&] { return (titles = completedTitles(spooler.socket())).size() == 2; }, 10000))
        << qPrintable(titles.join(", "));
    // The label has the same title as the receipt because both sends pass kSpoolerJobTitle.
    EXPECT_EQ(titles.join(", ").toStdString(), "ESC/POS Print Job, ESC/POS Print Job");
}

TEST(WineSpooler, APrinterTheSpoolerLacksIsNotFoundAndNothingIsQueued) {
    REQUIRE_WINE_PROBE("winspool_probe");
    PrivateSpooler spooler;
    START_PRIVATE_SPOOLER(spooler);
    // With a real queue present, a refusal comes from the name asked for and not from an empty
    // spooler.
    ASSERT_TRUE(spooler.addRawQueue(kQueue).isEmpty());
    QTemporaryDir work;
    const QString file = work.filePath("job.bin");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("\x1b@");
    out.close();
    for (const QString& name : {QStringLiteral("brivano_no_such_printer"), QString()}) {
        SCOPED_TRACE(qPrintable(name));
        const auto sent =
            runProbe("winspool_probe", {"send", name, printers::kSpoolerJobTitle, file}, spoolerOf(spooler));
        ASSERT_TRUE(sent.finished) << qPrintable(sent.errors);
        // Trimming also drops trailing tabs, so an answer with an empty message falls short of
        // five fields: "outcome\tprinted\t\t0\t\n" splits into four and stops at the size check,
        // before fields[4] is read.
        const QStringList fields = sent.output.trimmed().split('\t');
        ASSERT_EQ(fields.size(), 5) << qPrintable(sent.output);
        EXPECT_EQ(fields.mid(0, 4).join(' ').toStdString(), "outcome printerNotFound OpenPrinter 1801");
        EXPECT_FALSE(fields[4].isEmpty());
    }
    EXPECT_TRUE(completedTitles(spooler.socket()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(spooler.output()));
}
