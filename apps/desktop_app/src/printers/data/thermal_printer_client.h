#pragma once
// The thermal printer client: discovery, connection and raw printing over the print spooler
// (USB) and Bluetooth LE. Every call is made on the UI thread and answers there; the waits
// (spooler, adapter, device) happen elsewhere.
#include "core/foundation/subscription.h"
#include "printers/data/printer_models.h"

#include <QFuture>
#include <QList>

#include <functional>

namespace printers {

class ThermalPrinterClient {
public:
    using DevicesListener = std::function<void(const QList<ClientPrinter>&)>;

    virtual ~ThermalPrinterClient() = default;

    // Starts (again) the discovery of these types; the listeners get the found printers after
    // the first pass and then on every re-read.
    virtual void startDiscovery(const QList<ClientConnectionType>& types) = 0;
    virtual core::Subscription watchDevices(DevicesListener listener) = 0;

    // True when the Bluetooth adapter reports powered on; false on any error.
    virtual QFuture<bool> isBluetoothOn() = 0;
    // Asks a powered-off adapter to switch on; failures are logged and swallowed.
    virtual QFuture<void> turnOnBluetooth() = 0;
    // The Bluetooth LE layer: whether the device with this identifier is connected now.
    virtual bool isBluetoothDeviceConnected(const QString& bleDeviceId) const = 0;

    // True when the printer is usable: a USB printer always; a Bluetooth LE printer once
    // connected (already connected counts), false on failure or time-out.
    virtual QFuture<bool> connect(const ClientPrinter& printer) = 0;
    // Hands the whole job over; none when the printer took it, else the failure's text.
    virtual QFuture<std::optional<QString>> print(const ClientPrinter& printer, const QByteArray& bytes,
                                                  int chunkLength) = 0;
};

}  // namespace printers
