#pragma once
// The one gateway to thermal printers, made at start-up and kept until exit: lists the USB and
// Bluetooth LE printers, finds the selected one by its address and hands it a finished job.
// Everything runs on the UI thread; the client does its waiting elsewhere.
#include "core/foundation/logger.h"
#include "core/foundation/subscription.h"
#include "printers/data/printer_models.h"
#include "printers/data/thermal_printer_client.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>
#include <stdexcept>

namespace printers {

// A client printer that cannot be shown: "Unsupported connection type!".
class PrinterConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class BluetoothPermission { bluetoothScan, bluetoothConnect, bluetooth };

// The permission and device information services. The desktop grants what it is asked for and
// is not Android.
class PrinterPlatform {
public:
    virtual ~PrinterPlatform() = default;
    virtual bool isAndroid() const { return false; }
    virtual int androidSdkLevel() const { return 0; }
    // A granted flag per asked permission.
    virtual QFuture<QList<bool>> requestPermissions(const QList<BluetoothPermission>& permissions);
};

struct PrinterServiceOptions {
    // How long finding a printer waits for the first discovered list before it answers none.
    int findTimeoutMs = 5000;
};

class PrinterService : public QObject {
    Q_OBJECT
public:
    using PrintersListener = std::function<void(const QList<ClientPrinter>&)>;
    using AppPrintersListener = std::function<void(const QList<AppPrinter>&)>;

    PrinterService(ThermalPrinterClient& client, PrinterPlatform& platform, PrinterServiceOptions options = {},
                   QObject* parent = nullptr);

    ThermalPrinterClient& client() { return client_; }

    // Decides on Bluetooth, starts the discovery (not awaited) and passes on every list the
    // client reports from then on.
    core::Subscription printersStream(PrintersListener listener);
    // The first list dropped; later lists converted and passed on only when they differ from the
    // one passed before.
    core::Subscription watchAppPrinters(AppPrintersListener listener);

    // Network printers dropped, the others converted in the client's order.
    QList<AppPrinter> toAppPrinters(const QList<ClientPrinter>& printers) const;
    // Throws PrinterConversionError for a type that cannot be shown.
    AppPrinter toAppPrinter(const ClientPrinter& printer) const;
    bool isPrinterConnected(const ClientPrinter& printer) const;

    // The first printer of a fresh discovery's first list with this address; none when that list
    // lacks it, is empty, or does not come within the time-out.
    QFuture<std::optional<ClientPrinter>> findPrinterByAddress(const QString& address);
    // None when the printer took the bytes; otherwise why not ("Printer not found", the write's
    // failure).
    QFuture<std::optional<QString>> sendBytesToPrinter(const QByteArray& bytes, const QString& address);

    QFuture<bool> canUseBluetooth();
    QFuture<bool> requestBluetoothPermissions();
    QFuture<bool> ensureBluetoothOn();
    QFuture<bool> isBluetoothOn();
    QFuture<void> turnOnBluetooth();
    // The permissions asked for: scan and connect, and the old general one on Android 11 and before.
    QList<BluetoothPermission> bluetoothPermissionSet() const;

private:
    // Starts the client's search for these types; not awaited, so its failure never reaches a stream.
    void startPrinterDiscovery(const QList<ClientConnectionType>& types) { client_.startDiscovery(types); }

    ThermalPrinterClient& client_;
    PrinterPlatform& platform_;
    PrinterServiceOptions options_;
    core::Logger logger_;
};

}  // namespace printers
