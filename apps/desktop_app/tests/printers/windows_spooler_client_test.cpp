// The Windows print spooler client over a scripted spooler core in place of the Windows calls
// (those run under Wine in tests/windows): what it lists, what a send hands the core, and the
// core's outcomes as the printer service answers them.
#include "printers/data/printer_service.h"
#include "printers/data/windows/windows_spooler_client.h"
#include "testing/event_loop.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace printers;
using testing_support::waitUntil;

namespace {

// Defines the two spooler functions the client calls, listPrinters and sendRawJob, so that they
// answer from one global script and record what is sent. A test first calls script(), then drives
// the client by discovery or sends through the printer service, and last checks the answers and
// the recorded jobs. The script is shared by the tests and the client's worker threads, so its
// mutex is held at every access. Since it outlives each test, script() also drops the jobs
// recorded before.
struct SentJob {
    std::string printer;
    std::string documentName;
    std::string bytes;
};

// The core the client calls, on its worker threads.
struct ScriptedCore {
    std::mutex mutex;
    winspool::PrinterListing listing;
    winspool::JobResult result{winspool::JobOutcome::printed, {}, 0, {}};
    std::vector<SentJob> sent;
} scripted;

}  // namespace

namespace printers::winspool {

PrinterListing listPrinters() {
    std::lock_guard lock(scripted.mutex);
    return scripted.listing;
}

// The views do not own their text, so the job is copied before the call returns. It is recorded
// whatever the scripted outcome, which lets a test count attempts that fail.
JobResult sendRawJob(std::string_view printer, std::string_view documentName, std::string_view bytes) {
    std::lock_guard lock(scripted.mutex);
    scripted.sent.push_back({std::string(printer), std::string(documentName), std::string(bytes)});
    return scripted.result;
}

}  // namespace printers::winspool

namespace {

class WindowsSpoolerClientTest : public ::testing::Test {
protected:
    void script(winspool::PrinterListing listing, winspool::JobResult result) {
        std::lock_guard lock(scripted.mutex);
        scripted.listing = std::move(listing);
        scripted.result = std::move(result);
        scripted.sent.clear();
    }
    std::vector<SentJob> sent() {
        std::lock_guard lock(scripted.mutex);
        return scripted.sent;
    }
    // Sends through the service and waits for the answer. No value means printed, and a text is
    // the reason for failure; a send that does not finish in time gives "unfinished" instead of a
    // call to result().
    std::optional<QString> send(const QByteArray& bytes, const QString& address) {
        auto sending = service.sendBytesToPrinter(bytes, address);
        EXPECT_TRUE(waitUntil([&] { return sending.isFinished(); }, 10000));
        return sending.isFinished() ? sending.result() : std::optional<QString>(QStringLiteral("unfinished"));
    }

    WindowsSpoolerClient client{100};
    PrinterPlatform platform;
    // Declared last, so it is built after the client and the platform it is given and destroyed
    // before them.
    PrinterService service{client, platform, PrinterServiceOptions{3000}};
};

TEST_F(WindowsSpoolerClientTest, ListsTheSpoolersPrintersByNameAndOffersNoConnectionToAnother) {
    // The first flag of a queue comes back as connected, the second as a network connection; the
    // value after the queues is the listing's failure, none here.
    script({{{"POS-80", true, false}, {"Label Printer (paused)", false, false}, {"\\\\shop-pc\\XP-58", true, true}},
            std::nullopt},
           {});
    QList<ClientPrinter> listed;
    auto watch = client.watchDevices([&](const QList<ClientPrinter>& printers) { listed = printers; });
    client.startDiscovery({ClientConnectionType::usb});
    ASSERT_TRUE(waitUntil([&] { return !listed.isEmpty(); }, 5000));
    const QList<ClientPrinter> expected{
        {"POS-80", "POS-80", ClientConnectionType::usb, true, {}},
        {"Label Printer (paused)", "Label Printer (paused)", ClientConnectionType::usb, false, {}},
        {"\\\\shop-pc\\XP-58", "\\\\shop-pc\\XP-58", ClientConnectionType::network, true, {}},
    };
    EXPECT_EQ(listed, expected);

    // Of the three queues listed, the network one is not offered, while the paused one is, as
    // disconnected.
    const QList<AppPrinter> shown = service.toAppPrinters(listed);
    const QList<AppPrinter> offered{
        {"POS-80", "POS-80", 203, AppPrinterConnectionState::connected, AppPrinterConnectionType::usb},
        {"Label Printer (paused)", "Label Printer (paused)", 203, AppPrinterConnectionState::disconnected,
         AppPrinterConnectionType::usb},
    };
    EXPECT_EQ(shown, offered);
}

TEST_F(WindowsSpoolerClientTest, AJobGoesWholeToTheCoreUnderItsTitle) {
    script({{{"POS-80", true, false}}, std::nullopt}, {winspool::JobOutcome::printed, {}, 0, {}});
    // The length is given because the zero byte would otherwise end the text: 6 bytes before
    // "receipt" and its 7 letters are 13.
    const QByteArray job("\x1b@\x00\n\r\xff" "receipt", 13);
    EXPECT_EQ(send(job, "POS-80"), std::nullopt);
    const std::vector<SentJob> jobs = sent();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "POS-80");
    EXPECT_EQ(jobs[0].documentName, "ESC/POS Print Job");
    EXPECT_EQ(jobs[0].bytes, job.toStdString());
}

// A printer that was not found gives a fixed text in place of the core's message, while a failed
// write gives the message itself.
TEST_F(WindowsSpoolerClientTest, TheCoresOutcomesAreTheServicesAnswers) {
    const struct {
        const char* name;
        winspool::JobResult result;
        std::optional<QString> answer;
    } cases[] = {
        {"printed", {winspool::JobOutcome::printed, {}, 0, {}}, std::nullopt},
        {"removed since listed", {winspool::JobOutcome::printerNotFound, "OpenPrinter", 1801, "Invalid printer name."},
         QStringLiteral("Printer not found")},
        {"write refused", {winspool::JobOutcome::failed, "WritePrinter", 1784, "The supplied user buffer is not valid."},
         QStringLiteral("The supplied user buffer is not valid.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script({{{"POS-80", true, false}}, std::nullopt}, c.result);
        EXPECT_EQ(send("\x1b@", "POS-80"), c.answer);
        // One job per case also shows that a failed send is not tried again.
        EXPECT_EQ(sent().size(), 1u);
    }
    // A printer the spooler does not list is not sent to at all.
    script({{{"POS-80", true, false}}, std::nullopt}, {});
    EXPECT_EQ(send("\x1b@", "XP-58"), QStringLiteral("Printer not found"));
    EXPECT_TRUE(sent().empty());
}

TEST_F(WindowsSpoolerClientTest, AListingTheSpoolerRefusedListsNothing) {
    script({{}, std::string("The RPC server is unavailable.")}, {});
    // Called directly, with no client or service in between, to check how a failure passes through
    // the conversion.
    const SpoolerQueues queues = toSpoolerQueues(winspool::listPrinters());
    EXPECT_TRUE(queues.printers.isEmpty());
    EXPECT_EQ(queues.failure, QStringLiteral("The RPC server is unavailable."));
}

}  // namespace
