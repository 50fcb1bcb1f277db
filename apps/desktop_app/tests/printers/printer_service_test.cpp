// The printer service over the recording fake: what is listed, what is found, what is sent.
#include "printers/data/fake_thermal_printer_client.h"
#include "printers/data/printer_service.h"
#include "printers/data/bluetooth_le_printer_client.h"
#include "printers/data/system_printer_client.h"
#include "testing/event_loop.h"

#include <QElapsedTimer>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace printers;
using testing_support::waitUntil;

namespace {

// A connected printer without a Bluetooth device id.
ClientPrinter usbPrinter(const QString& name, const QString& address) {
    return ClientPrinter{name, address, ClientConnectionType::usb, true, {}};
}

// Not connected, with a device id derived from the address: "b" gets "ble-b", the key for
// setBluetoothDeviceConnected().
ClientPrinter blePrinter(const QString& name, const QString& address) {
    return ClientPrinter{name, address, ClientConnectionType::bluetoothLe, false, QStringLiteral("ble-") + address};
}

// Stands in for the operating system. Set the fields before the service asks. Each permission
// request is recorded whole in `asked` and answered at once with `grant` repeated for each
// permission, so a request for three gives three equal answers.
class ScriptedPlatform : public PrinterPlatform {
public:
    bool android = false;
    int sdk = 0;
    bool grant = true;
    QList<QList<BluetoothPermission>> asked;
    bool isAndroid() const override { return android; }
    int androidSdkLevel() const override { return sdk; }
    QFuture<QList<bool>> requestPermissions(const QList<BluetoothPermission>& permissions) override {
        asked.append(permissions);
        return QtFuture::makeReadyFuture(QList<bool>(permissions.size(), grant));
    }
};

// The platform is declared before the service built from it, and tests change its fields through
// the rig afterwards. The service's time-out is 300 ms.
struct Rig {
    FakeThermalPrinterClient client;
    ScriptedPlatform platform;
    PrinterService service{client, platform, PrinterServiceOptions{300}};
};

// Waits with waitUntil() before asking for the result, because result() blocks the thread until
// the future has finished, and work that needs this thread's event loop could then never end.
template <typename T>
T await(QFuture<T> future, int timeoutMs = 5000) {
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, timeoutMs));
    return future.result();
}

}  // namespace

TEST(PrinterService, ListsNoNetworkPrinterAndNamesMissingValuesNA) {
    Rig rig;
    // One ordinary printer, one network printer that must vanish, and one with neither name nor
    // address.
    const QList<ClientPrinter> devices{usbPrinter("Counter", "usb-1"),
                                       {QStringLiteral("Office"), QStringLiteral("10.0.0.7"),
                                        ClientConnectionType::network, true, {}},
                                       {std::nullopt, QString(), ClientConnectionType::bluetoothLe, false, "x"}};
    rig.client.setDevices(devices);
    QList<QList<AppPrinter>> lists;
    auto watch = rig.service.watchAppPrinters([&](const QList<AppPrinter>& l) { lists.append(l); });
    ASSERT_TRUE(waitUntil([&] { return !rig.client.discoveryStarts().isEmpty(); }));
    QTest::qWait(20);
    rig.client.pushDevices(devices);
    // No wait is needed: pushDevices() has called the watcher by the time it returns.
    ASSERT_EQ(lists.size(), 1);
    // Three devices go in and two come out, in their original order. The missing name and the
    // empty address both become "N/A".
    const QList<AppPrinter> expected{
        {"Counter", "usb-1", 203, AppPrinterConnectionState::connected, AppPrinterConnectionType::usb},
        {"N/A", "N/A", 203, AppPrinterConnectionState::disconnected, AppPrinterConnectionType::bluetooth}};
    EXPECT_EQ(lists.front(), expected);
    // QJsonObject keeps its keys sorted, so the text is stable and can be compared as a whole.
    EXPECT_EQ(QJsonDocument(appPrinterToJson(expected[1])).toJson(QJsonDocument::Compact),
              R"({"address":"N/A","dpi":203,"name":"N/A","state":"disconnected","type":"bluetooth"})");
    EXPECT_EQ(appPrinterConnectionStateText(AppPrinterConnectionState::connected),
              "AppPrinterConnectionState.connected");
    EXPECT_EQ(appPrinterConnectionTypeText(AppPrinterConnectionType::usb), "AppPrinterConnectionType.usb");
}

TEST(PrinterService, DropsTheFirstListAndPassesAnEqualListOnce) {
    Rig rig;
    rig.client.setDevices({usbPrinter("A", "a"), blePrinter("B", "b")});
    QList<QList<AppPrinter>> lists;
    auto watch = rig.service.watchAppPrinters([&](const QList<AppPrinter>& l) { lists.append(l); });
    ASSERT_TRUE(waitUntil([&] { return !rig.client.discoveryStarts().isEmpty(); }));
    QTest::qWait(20);
    EXPECT_TRUE(lists.isEmpty());  // the discovery's first pass
    // Pushed twice with equal content: the first passes, the second is held back, which leaves one
    // list.
    rig.client.pushDevices({usbPrinter("A", "a"), blePrinter("B", "b")});
    rig.client.pushDevices({usbPrinter("A", "a"), blePrinter("B", "b")});
    EXPECT_EQ(lists.size(), 1);
    // The pushed devices are the same again, but B now converts to connected. The comparison is
    // thus made on the converted printers, not on what the client reported.
    rig.client.setBluetoothDeviceConnected("ble-b", true);
    rig.client.pushDevices({usbPrinter("A", "a"), blePrinter("B", "b")});
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[1][1].state, AppPrinterConnectionState::connected);
    watch.cancel();
    // A different list, which would have passed had the watch not been cancelled.
    rig.client.pushDevices({usbPrinter("C", "c")});
    EXPECT_EQ(lists.size(), 2);
    EXPECT_EQ(rig.client.listenerCount(), 0);
}

TEST(PrinterService, AnUnknownConnectionTypeFailsItsConversion) {
    Rig rig;
    // A try block instead of EXPECT_THROW, since the message is checked too. FAIL() is reached
    // only if the conversion returns.
    try {
        rig.service.toAppPrinter({QStringLiteral("Office"), QStringLiteral("10.0.0.7"), ClientConnectionType::network,
                                  true, {}});
        FAIL() << "converted";
    } catch (const PrinterConversionError& error) {
        EXPECT_STREQ(error.what(), "Unsupported connection type!");
    }
}

TEST(PrinterService, ABluetoothJobIsWrittenInSlicesOfTheChunkLengthLessThree) {
    // The slices add up to the 1300 bytes of the job: 514 + 514 + 272 on the desktop, where the
    // chunk length is 517, and 512 + 512 + 276 on Android, where it is 515.
    struct Case {
        bool android;
        QList<int> slices;
    };
    for (const Case& c : {Case{false, {514, 514, 272}}, Case{true, {512, 512, 276}}}) {
        Rig rig;
        rig.platform.android = c.android;
        rig.platform.sdk = 33;
        rig.client.setDevices({usbPrinter("A", "a"), blePrinter("B", "b")});
        QByteArray job(1300, '\0');
        // The pattern repeats after 251 bytes, which does not divide the slice length. With slices
        // of 514 the second begins with 514 % 251 = 12 and the third with 24, so swapped or
        // repeated slices would not join up to the job.
        for (int i = 0; i < job.size(); ++i) job[i] = char(i % 251);
        // nullopt is the answer for a job that was printed; a string is the reason why it was not.
        EXPECT_EQ(await(rig.service.sendBytesToPrinter(job, "b")), std::nullopt);
        ASSERT_EQ(rig.client.jobs().size(), 1);
        const auto& sent = rig.client.jobs().front();
        EXPECT_EQ(sent.chunkLength, chunkLength(c.android));
        QList<int> sizes;
        QByteArray joined;
        for (const QByteArray& w : sent.writes) {
            sizes.append(int(w.size()));
            joined += w;
        }
        // The sizes show where the job was cut, and the joined bytes show that nothing was lost,
        // repeated or reordered at the cuts.
        EXPECT_EQ(sizes, c.slices) << "android " << c.android;
        EXPECT_EQ(joined, job);
    }
}

TEST(PrinterService, SendingAnswersWhyNothingWasPrinted) {
    // With `reports` false the discovery starts but never delivers a list. That must give the same
    // answer as a list without the address, only later. `expected` is empty for a printed job.
    struct Case {
        const char* what;
        QList<ClientPrinter> devices;
        bool reports;
        QString failure;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {"printed", {usbPrinter("A", "a")}, true, {}, std::nullopt},
        {"address missing", {usbPrinter("Z", "z")}, true, {}, QStringLiteral("Printer not found")},
        {"empty list", {}, true, {}, QStringLiteral("Printer not found")},
        {"no list at all", {usbPrinter("A", "a")}, false, {}, QStringLiteral("Printer not found")},
        {"write failed", {usbPrinter("A", "a")}, true, QStringLiteral("Couldn't write to printer: paper jam"),
         QStringLiteral("Couldn't write to printer: paper jam")},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.client.setDevices(c.devices);
        rig.client.setReportsOnDiscovery(c.reports);
        // Keyed by the address that is printed to. An empty text means that this case has no write
        // failure.
        if (!c.failure.isEmpty()) rig.client.setPrintFailure("a", c.failure);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(await(rig.service.sendBytesToPrinter("\x1b@", "a")), c.expected) << c.what;
        // The fake records only jobs that went through, so the failed write counts as none, like
        // the searches that found nothing.
        EXPECT_EQ(rig.client.jobs().size(), c.expected ? 0 : 1) << c.what;
        // The wait for a list that never comes is bounded by the time-out (300 ms here).
        if (!c.reports) {
            // Somewhat below the 300 ms, as a timer may fire a little early. The check shows that
            // the service did wait for a list before giving up.
            EXPECT_GE(clock.elapsed(), 250) << c.what;
        }
        // The search's own listener must be gone after each outcome, the time-out included.
        EXPECT_EQ(rig.client.listenerCount(), 0) << c.what;
    }
}

TEST(PrinterService, FindingAPrinterStartsAFreshDiscoveryAndTakesTheFirstList) {
    Rig rig;
    // Two printers share the address "a"; the first in the list is the one returned.
    rig.client.setDevices({usbPrinter("A", "a"), usbPrinter("A2", "a")});
    const auto found = await(rig.service.findPrinterByAddress("a"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "A");
    // A list without "q" settles the search with an empty answer. Together with the search before
    // it, that makes two discoveries, so no earlier result is reused.
    EXPECT_FALSE(await(rig.service.findPrinterByAddress("q")));
    EXPECT_EQ(rig.client.discoveryStarts().size(), 2);
}

TEST(PrinterService, BluetoothIsSearchedOnlyWithPermissionsAndAnAdapterOn) {
    // `grant` and `on` are the starting state, and `switches` tells whether asking the adapter to
    // turn on works. `searched` and `turnOns` are what must follow.
    struct Case {
        const char* what;
        bool grant;
        bool on;
        bool switches;
        bool searched;
        int turnOns;
    };
    // Refused permissions end the matter even with the adapter on, and it is never asked to turn
    // on. With permissions and the adapter off there is one request: if it works Bluetooth is
    // searched, if not only USB is.
    for (const Case& c : {Case{"refused", false, true, false, false, 0}, Case{"on", true, true, false, true, 0},
                          Case{"switched on", true, false, true, true, 1},
                          Case{"stays off", true, false, false, false, 1}}) {
        Rig rig;
        rig.platform.grant = c.grant;
        rig.client.setBluetoothOn(c.on);
        rig.client.setTurnOnSwitchesAdapter(c.switches);
        auto stream = rig.service.printersStream([](const QList<ClientPrinter>&) {});
        // Checked without a wait, so the discovery has started by the time printersStream()
        // returns. It starts in all four cases, because USB is searched whatever Bluetooth
        // answers.
        ASSERT_EQ(rig.client.discoveryStarts().size(), 1) << c.what;
        QList<ClientConnectionType> types{ClientConnectionType::usb};
        if (c.searched) types.append(ClientConnectionType::bluetoothLe);
        EXPECT_EQ(rig.client.discoveryStarts().front(), types) << c.what;
        EXPECT_EQ(rig.client.turnOnCalls(), c.turnOns) << c.what;
    }
}

TEST(PrinterService, AndroidElevenAndBeforeAskForTheGeneralPermissionToo) {
    // The limit lies between 30 and 31: level 30 asks for three permissions, level 31 for two.
    for (const auto& [sdk, count] : {std::pair{30, 3}, std::pair{31, 2}}) {
        Rig rig;
        rig.platform.android = true;
        rig.platform.sdk = sdk;
        EXPECT_TRUE(await(rig.service.requestBluetoothPermissions()));
        ASSERT_EQ(rig.platform.asked.size(), 1);
        EXPECT_EQ(rig.platform.asked.front().size(), count) << sdk;
    }
    // The platform here has level 0, which is below 31, but it is not Android, so the level does
    // not count and the set has two entries.
    Rig desktop;
    EXPECT_EQ(desktop.service.bluetoothPermissionSet().size(), 2);
}

TEST(SystemPrinterClient, ListsTheSpoolersQueuesBeforeTheBluetoothPrintersAndRoutesByType) {
    FakeThermalPrinterClient spooler;
    FakeThermalPrinterClient bluetooth;
    // Two fakes play the two sources, so each call can be traced to the one it reached.
    SystemPrinterClient client(spooler, bluetooth);
    QList<QList<ClientPrinter>> lists;
    auto watch = client.watchDevices([&](const QList<ClientPrinter>& l) { lists.append(l); });
    spooler.pushDevices({usbPrinter("A", "a")});
    EXPECT_TRUE(lists.isEmpty());  // until both have reported
    bluetooth.pushDevices({blePrinter("B", "b")});
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0], (QList<ClientPrinter>{usbPrinter("A", "a"), blePrinter("B", "b")}));
    // A discovery goes to both clients, even when only USB is asked for.
    client.startDiscovery({ClientConnectionType::usb});
    EXPECT_EQ(spooler.discoveryStarts().size(), 1);
    EXPECT_EQ(bluetooth.discoveryStarts().size(), 1);
    // Connecting and printing, by contrast, go to one client only, chosen by the printer's
    // connection type.
    client.connect(blePrinter("B", "b"));
    client.print(usbPrinter("A", "a"), "x", 517);
    EXPECT_EQ(bluetooth.connectCalls(), (QList<QString>{"b"}));
    EXPECT_TRUE(spooler.connectCalls().isEmpty());
    ASSERT_EQ(spooler.jobs().size(), 1);
    EXPECT_TRUE(bluetooth.jobs().isEmpty());
    watch.cancel();
    // One cancel has to release the listeners on both sources.
    EXPECT_EQ(spooler.listenerCount() + bluetooth.listenerCount(), 0);
}

TEST(BluetoothLePrinterClient, AWriteIsNoLongerThanTheLinkTakes) {
    struct Case {
        int chunk, mtu, length;
    };
    // The lengths are the smallest of 512, the chunk less 3 and the link's value less 3: 23 gives
    // 20, a chunk of 200 gives 197, and 517 with 517 is cut from 514 to 512. A link value of 0 is
    // not counted, so the third case is 512 and not negative.
    for (const Case& c : {Case{517, 517, 512}, Case{517, 23, 20}, Case{517, 0, 512}, Case{200, 517, 197},
                          Case{515, 247, 244}})
        EXPECT_EQ(bluetoothWriteLength(c.chunk, c.mtu), c.length) << c.chunk << " " << c.mtu;
}
