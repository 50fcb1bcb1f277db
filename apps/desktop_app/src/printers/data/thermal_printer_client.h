#pragma once
// The thermal printer client: discovery, connection and raw printing over the print spooler
// (USB) and Bluetooth LE. Every call is made on the UI thread and answers there; the waits
// (spooler, adapter, device) happen elsewhere.
#include "core/foundation/subscription.h"
#include "printers/data/printer_models.h"

#include <QFuture>
#include <QList>

#include <functional>
#include <map>
#include <memory>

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

// A client's listeners of the found printers. A listener may end its own or another's
// subscription while a list is handed out; one that ended meanwhile gets nothing.
class DeviceListeners {
public:
    core::Subscription add(ThermalPrinterClient::DevicesListener listener) {
        const int id = nextId_++;
        listeners_->emplace(id, std::move(listener));
        std::weak_ptr<Listeners> weak = listeners_;
        return core::Subscription([weak, id] {
            if (auto alive = weak.lock()) alive->erase(id);
        });
    }
    void report(const QList<ClientPrinter>& printers) const {
        const Listeners listeners = *listeners_;
        for (const auto& [id, listener] : listeners)
            if (listeners_->count(id)) listener(printers);
    }
    bool empty() const { return listeners_->empty(); }
    int size() const { return int(listeners_->size()); }

private:
    using Listeners = std::map<int, ThermalPrinterClient::DevicesListener>;
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
    int nextId_ = 1;
};

}  // namespace printers
