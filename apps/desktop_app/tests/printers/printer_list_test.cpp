// The printer devices sheet's state over the recording fake: listing, tapping, and the
// reconnection of the saved printer.
#include "printers/data/fake_thermal_printer_client.h"
#include "printers/state/printer_list_cubit.h"
#include "testing/event_loop.h"

#include <gtest/gtest.h>

using namespace printers;
using testing_support::waitUntil;

namespace {

// The name is derived from the address: "u1" becomes "USB u1". The last field, the Bluetooth
// device id, stays empty.
ClientPrinter usb(const QString& address, bool connected = true) {
    return ClientPrinter{QStringLiteral("USB ") + address, address, ClientConnectionType::usb, connected, {}};
}

// Reported as not connected, with a device id built from the address: "b1" gets "id-b1", the key
// under which the fake is asked about the connection.
ClientPrinter ble(const QString& address) {
    return ClientPrinter{QStringLiteral("BLE ") + address, address, ClientConnectionType::bluetoothLe, false,
                         QStringLiteral("id-") + address};
}

// Besides the current address it keeps each write in order, repeats included, so a test can tell
// "stored again" from "not stored". A nullopt is neither recorded nor applied.
struct MemorySelection : PrinterSelectionStore {
    QString address;
    QStringList writes;
    QString selectedPrinterAddress() const override { return address; }
    void setSelectedPrinterAddress(const std::optional<QString>& a) override {
        if (!a) return;
        writes.append(*a);
        address = *a;
    }
};

// The declaration order matters at both ends. The service is built after the client and platform
// it is given. On destruction `watch` goes before `states`, which its callback appends to, and the
// cubit goes before the service and the selection it was made from.
struct Rig {
    FakeThermalPrinterClient client;
    PrinterPlatform platform;
    PrinterService service{client, platform, PrinterServiceOptions{400}};
    MemorySelection selection;
    std::unique_ptr<PrinterListCubit> cubit;
    QList<PrinterListState> states;
    core::Subscription watch;

    // Set the devices, the saved address and the connect answers before calling this, since the
    // discovery starts here. On return the first list has gone by and the next pushDevices() is
    // the one that counts.
    void open() {
        cubit = std::make_unique<PrinterListCubit>(service, selection);
        watch = cubit->subscribe([this](const PrinterListState& s) { states.append(s); });
        // The discovery's first pass, which the list never shows.
        EXPECT_TRUE(waitUntil([&] { return !client.discoveryStarts().isEmpty(); }));
        QTest::qWait(20);
    }
    // Keeps the order of the state's list, so comparisons check order as well as content.
    QStringList addresses() const {
        QStringList out;
        for (const AppPrinter& p : cubit->state().printers) out << p.address;
        return out;
    }
};

}  // namespace

TEST(PrinterList, ScansUntilTheSecondListThenShowsItWithNoneSelected) {
    Rig rig;
    rig.client.setDevices({usb("u1"), ble("b1")});
    rig.open();
    // The first pass held both printers, but it was dropped: the state is still loading and its
    // list is empty.
    EXPECT_EQ(rig.cubit->state().status, PrinterListStateStatus::loading);
    EXPECT_TRUE(rig.cubit->state().printers.isEmpty());
    rig.client.pushDevices({usb("u1"), ble("b1")});
    ASSERT_TRUE(waitUntil([&] { return rig.cubit->state().status == PrinterListStateStatus::initial; }));
    EXPECT_EQ(rig.addresses(), (QStringList{"u1", "b1"}));
    // Listing alone stores no selection, even though u1 is already connected.
    EXPECT_TRUE(rig.selection.writes.isEmpty());
    EXPECT_EQ(printerListStateStatusText(PrinterListStateStatus::initial), "PrinterListStateStatus.initial");
}

TEST(PrinterList, EveryFailedTapShowsTheConnectFailureAgain) {
    Rig rig;
    rig.client.setDevices({usb("u1"), ble("b1")});
    rig.client.setConnectAnswer("b1", false);
    rig.open();
    rig.client.pushDevices({usb("u1"), ble("b1")});
    ASSERT_TRUE(waitUntil([&] { return rig.cubit->state().status == PrinterListStateStatus::initial; }));
    // "gone" is not among the devices, so the search fails; "b1" is found but refuses the
    // connection. Both ways must end in the same alert, also when one failure follows another.
    for (const char* address : {"gone", "b1", "gone"}) {
        // Emptied before each tap, so that front() is the first state this tap caused.
        rig.states.clear();
        rig.cubit->selectPrinter(QString::fromLatin1(address));
        ASSERT_TRUE(waitUntil([&] { return rig.cubit->state().status == PrinterListStateStatus::failure; }))
            << address;
        ASSERT_GE(rig.states.size(), 2) << address;
        EXPECT_EQ(rig.states.front().status, PrinterListStateStatus::loading);
        // The loading state carries no alert. It stands between two equal failures, so the second
        // one is a change again for whoever listens.
        EXPECT_TRUE(rig.states.front().alert.isEmpty());
        const uikit::StatusAlert& alert = rig.cubit->state().alert;
        EXPECT_EQ(alert.type, uikit::StatusAlertType::error);
        EXPECT_EQ(alert.closeType, uikit::AlertCloseType::disabled);
        EXPECT_EQ(alert.message, "Couldn't connect device or offline");
        EXPECT_EQ(rig.addresses(), (QStringList{"u1", "b1"})) << address;  // kept
    }
    EXPECT_TRUE(rig.selection.writes.isEmpty());
    // Selecting nothing is a no-op: checked without a wait, the state is still the last failure
    // and not loading.
    rig.cubit->selectPrinter(std::nullopt);
    EXPECT_EQ(rig.cubit->state().status, PrinterListStateStatus::failure);
}

TEST(PrinterList, ATapConnectsStoresTheAddressAndWaitsForTheNextList) {
    Rig rig;
    rig.client.setDevices({usb("u1"), ble("b1")});
    rig.open();
    rig.client.pushDevices({usb("u1"), ble("b1")});
    ASSERT_TRUE(waitUntil([&] { return rig.cubit->state().status == PrinterListStateStatus::initial; }));
    rig.cubit->selectPrinter(QStringLiteral("b1"));
    // The address is written after the connection succeeded, so this wait covers the search, the
    // connect and the store.
    ASSERT_TRUE(waitUntil([&] { return rig.selection.writes == QStringList{"b1"}; }));
    EXPECT_EQ(rig.client.connectCalls(), (QStringList{"b1"}));
    // That no list shows cannot be polled for, so the test gives the dropped one time to arrive.
    QTest::qWait(30);
    // The new subscription's first list is dropped: still loading.
    EXPECT_EQ(rig.cubit->state().status, PrinterListStateStatus::loading);
    rig.client.pushDevices({usb("u1"), ble("b1")});
    ASSERT_TRUE(waitUntil([&] { return rig.cubit->state().status == PrinterListStateStatus::initial; }));
    // ble() still says false for b1. The state shown follows the connection the client holds since
    // the tap, not the flag in the pushed list.
    EXPECT_EQ(rig.cubit->state().printers[1].state, AppPrinterConnectionState::connected);

    // The selected, connected USB printer: found again, no new connection, stored again.
    rig.cubit->selectPrinter(QStringLiteral("u1"));
    // Two taps without a wait between them each store the address: the writes are b1, u1, u1,
    // which makes three. u1 is already connected, so b1 remains the only connect call.
    rig.cubit->selectPrinter(QStringLiteral("u1"));
    ASSERT_TRUE(waitUntil([&] { return rig.selection.writes.size() == 3; }));
    EXPECT_EQ(rig.client.connectCalls(), (QStringList{"b1"}));
}

TEST(PrinterList, TheSavedPrinterListedDisconnectedIsReconnectedBeforeTheListShows) {
    Rig rig;
    // Set before open(), because here no tap happens: the list itself, compared with the saved
    // address, sets off the connection.
    rig.selection.address = QStringLiteral("b1");
    rig.client.setDevices({usb("u1"), ble("b1")});
    rig.open();
    rig.client.pushDevices({usb("u1"), ble("b1")});
    ASSERT_TRUE(waitUntil([&] { return rig.cubit->state().status == PrinterListStateStatus::initial; }));
    EXPECT_EQ(rig.client.connectCalls(), (QStringList{"b1"}));
    // The list as it came: the state from before the reconnection.
    EXPECT_EQ(rig.cubit->state().printers[1].state, AppPrinterConnectionState::disconnected);
    EXPECT_TRUE(rig.client.isBluetoothDeviceConnected("id-b1"));
    // Connected now: a later list lets the walk pass without connecting again.
    rig.client.pushDevices({usb("u1"), ble("b1"), usb("u2")});
    ASSERT_TRUE(waitUntil([&] { return rig.addresses().size() == 3; }));
    EXPECT_EQ(rig.client.connectCalls().size(), 1);
}

TEST(PrinterList, AReconnectionThatEndsLateNeverShowsItsOlderList) {
    Rig rig;
    rig.selection.address = QStringLiteral("b1");
    rig.client.setDevices({usb("u1"), ble("b1")});
    // Connects now stay pending until releaseConnect() is given their index, counted in call order
    // from 0. That lets the test choose which one ends first.
    rig.client.setHoldConnects(true);
    rig.open();
    rig.client.pushDevices({usb("u1"), ble("b1")});
    ASSERT_TRUE(waitUntil([&] { return rig.client.connectCalls().size() == 1; }));
    rig.client.pushDevices({usb("u1"), ble("b1"), usb("u2")});
    // The first connect is still pending, so b1 is still disconnected in the second list and a
    // second attempt starts.
    ASSERT_TRUE(waitUntil([&] { return rig.client.connectCalls().size() == 2; }));
    // The newer attempt ends first and shows its three printers. The older one, which belongs to
    // the list of two, is released only afterwards.
    rig.client.releaseConnect(1);
    ASSERT_TRUE(waitUntil([&] { return rig.addresses().size() == 3; }));
    rig.client.releaseConnect(0);
    // Time for the late result to do its damage: had it been applied, the list would shrink back
    // to u1 and b1.
    QTest::qWait(50);
    EXPECT_EQ(rig.addresses(), (QStringList{"u1", "b1", "u2"}));
}

TEST(PrinterList, ClosingEndsTheSubscription) {
    Rig rig;
    rig.client.setDevices({usb("u1")});
    rig.open();
    EXPECT_EQ(rig.client.listenerCount(), 1);
    rig.cubit->close();
    // Checked without a wait: close() has removed the listener by the time it returns.
    EXPECT_EQ(rig.client.listenerCount(), 0);
    rig.client.pushDevices({usb("u1")});
    // This would have been the second list, the one that ends the loading. The closed cubit no
    // longer takes it.
    EXPECT_EQ(rig.cubit->state().status, PrinterListStateStatus::loading);
}
