// The printer devices sheet in a window, over the recording fake: typed into with the mouse and
// read from the screen.
#include "printers/data/fake_thermal_printer_client.h"
#include "printers/ui/printer_devices_sheet.h"
#include "testing/event_loop.h"
#include "testing/visible_texts.h"
#include "uikit/dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace printers;
using testing_support::visibleTexts;
using testing_support::waitUntil;

namespace {

// Holds the chosen address in memory, so a test can read `address` directly. A write of nullopt is
// ignored and leaves the earlier address in place.
struct MemorySelection : PrinterSelectionStore {
    QString address;
    QString selectedPrinterAddress() const override { return address; }
    void setSelectedPrinterAddress(const std::optional<QString>& a) override {
        if (a) address = *a;
    }
};

// Members are built in the order written, so the client and the platform exist before the service
// that is constructed from them.
struct Screen {
    QWidget window;
    FakeThermalPrinterClient client;
    PrinterPlatform platform;
    PrinterService service{client, platform, PrinterServiceOptions{400}};
    MemorySelection selection;
    uikit::ModalOverlay* overlay = nullptr;

    // The window must be shown before a test looks at the sheet: a child widget's isVisible()
    // stays false while its window is hidden.
    Screen() {
        window.resize(1280, 800);
        window.show();
    }
    // Found by type in the window's widget tree, so it is null until open() has put a sheet there.
    // shown() uses the result unchecked and therefore belongs after open().
    PrinterDevicesSheet* sheet() const { return window.findChild<PrinterDevicesSheet*>(); }
    QStringList shown(AppPrinterConnectionType type) const { return visibleTexts(sheet()->listView(type)); }
    // Call setDevices() first. The discovery's first pass is never shown, and the short wait lets
    // it go by, so that the next pushDevices() counts as the second list. Without the wait a
    // pushed list could itself be taken for the first one and dropped. A failed ASSERT_TRUE leaves
    // this function only, not the test that called it.
    void open() {
        overlay = showPrinterDevicesSheet(&window, service, selection);
        ASSERT_TRUE(waitUntil([&] { return !client.discoveryStarts().isEmpty(); }));
        QTest::qWait(20);
    }
    // Searches the whole window rather than the sheet, so a dialog counts wherever it is parented
    // below the window.
    QList<uikit::StatusAlertDialog*> alerts() const { return window.findChildren<uikit::StatusAlertDialog*>(); }
};

ClientPrinter usb(const QString& name, const QString& address) {
    return ClientPrinter{name, address, ClientConnectionType::usb, true, {}};
}

}  // namespace

TEST(PrinterDevicesSheet, ScansThenListsEachTabsPrinters) {
    Screen screen;
    const QList<ClientPrinter> devices{usb("Counter receipt printer", "counter")};
    screen.client.setDevices(devices);
    screen.open();
    EXPECT_TRUE(visibleTexts(screen.sheet()).contains("Printer Devices"));
    // The first pass has already gone by with the same devices, yet the tab still reports
    // scanning.
    EXPECT_TRUE(screen.shown(AppPrinterConnectionType::bluetooth).contains("Device Scanning..."));
    screen.client.pushDevices(devices);
    ASSERT_TRUE(waitUntil([&] { return !screen.shown(AppPrinterConnectionType::bluetooth).contains("Device Scanning..."); }));
    // Bluetooth comes first and has none; the USB tab has the queue, disconnected from nothing.
    EXPECT_EQ(screen.sheet()->findChild<QTabBar*>("printerDevicesTabs")->tabText(0), "Bluetooth");
    EXPECT_EQ(screen.sheet()->findChild<QTabBar*>("printerDevicesTabs")->currentIndex(), 0);
    // A tab is an area painted by the bar, not a widget of its own, so the click goes to the bar
    // at the centre of tab 1.
    QTest::mouseClick(screen.sheet()->findChild<QTabBar*>("printerDevicesTabs"), Qt::LeftButton, {},
                      screen.sheet()->findChild<QTabBar*>("printerDevicesTabs")->tabRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return screen.shown(AppPrinterConnectionType::usb).contains("Counter receipt printer"); }));
    EXPECT_TRUE(screen.shown(AppPrinterConnectionType::usb).contains("counter"));
    // usb() builds its printer with connected set to true, and the tile's text follows from that.
    EXPECT_TRUE(screen.shown(AppPrinterConnectionType::usb).contains("Connected"));
    auto tiles = screen.sheet()->listView(AppPrinterConnectionType::usb)->tiles();
    ASSERT_EQ(tiles.size(), 1);
    // Nothing has been stored yet, so the connected printer is still not the selected one.
    EXPECT_FALSE(tiles[0]->findChild<QRadioButton*>()->isChecked());

    // The tap selects it: stored, and marked once the next list has come.
    QTest::mouseClick(tiles[0], Qt::LeftButton, {}, QPoint(tiles[0]->width() / 2, 20));
    ASSERT_TRUE(waitUntil([&] { return screen.selection.address == "counter"; }));
    screen.client.pushDevices(devices);
    ASSERT_TRUE(waitUntil([&] {
        // The tiles are fetched anew on each poll, because the pushed list may have replaced the
        // ones held in `tiles`.
        const auto now = screen.sheet()->listView(AppPrinterConnectionType::usb)->tiles();
        return now.size() == 1 && now[0]->findChild<QRadioButton*>()->isChecked() && now[0]->isVisible();
    }));
    // For a person to look at.
    screen.window.grab().save(testing_support::testOutputDir(QStringLiteral("printers")) +
                              QStringLiteral("/printer_devices_sheet_usb.png"));
}

TEST(PrinterDevicesSheet, EveryFailedTapShowsTheDialogAgain) {
    Screen screen;
    const QList<ClientPrinter> devices{{QStringLiteral("Pocket"), QStringLiteral("AA:BB"),
                                        ClientConnectionType::bluetoothLe, false, QStringLiteral("dev-1")}};
    // The printer also has to be found when it is tapped. With it in the device list, the failure
    // below comes from the refused connection and not from the search.
    screen.client.setDevices(devices);
    // The printer is listed but refuses the connection.
    screen.client.setConnectAnswer("AA:BB", false);
    screen.open();
    screen.client.pushDevices(devices);
    // A bluetoothLe printer appears under the bluetooth tab, and its false connected flag gives
    // this text.
    ASSERT_TRUE(waitUntil([&] { return screen.shown(AppPrinterConnectionType::bluetooth).contains("Disconnected"); }));
    EXPECT_TRUE(screen.shown(AppPrinterConnectionType::bluetooth).contains("Pocket"));
    // The second tap fails in exactly the same way as the first. It shows that an unchanged
    // failure still opens a new dialog.
    for (int tap = 1; tap <= 2; ++tap) {
        ASSERT_TRUE(waitUntil([&] { return screen.shown(AppPrinterConnectionType::bluetooth).contains("Pocket"); }));
        // value(0) gives a null pointer for an empty list, so the assertion below reports the
        // missing tile instead of the test crashing on an index.
        auto* tile = screen.sheet()->listView(AppPrinterConnectionType::bluetooth)->tiles().value(0);
        ASSERT_TRUE(tile) << tap;
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, 20));
        // Exactly one: two dialogs stacked for a single tap would fail here as well.
        ASSERT_TRUE(waitUntil([&] { return screen.alerts().size() == 1; })) << tap;
        EXPECT_TRUE(visibleTexts(screen.alerts().front()).contains("Couldn't connect device or offline"))
            << visibleTexts(screen.alerts().front()).join("|").toStdString();
        screen.alerts().front()->findChild<QPushButton*>("statusAlertAction")->click();
        // The dialog has to be gone before the next round, or its leftover would satisfy the wait
        // for one alert and lie over the tile to be tapped.
        ASSERT_TRUE(waitUntil([&] { return screen.alerts().isEmpty(); })) << tap;
    }
    // A refused connection stores nothing, and each of the two taps made its own attempt.
    EXPECT_TRUE(screen.selection.address.isEmpty());
    EXPECT_EQ(screen.client.connectCalls().size(), 2);
}
