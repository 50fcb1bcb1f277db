#pragma once
// The thermal printer client of the running application: the print spooler's queues (USB)
// followed by the Bluetooth LE printers, each call sent to the backend of the printer's type.
#include "printers/data/thermal_printer_client.h"

namespace printers {

class SystemPrinterClient : public ThermalPrinterClient {
public:
    SystemPrinterClient(ThermalPrinterClient& spooler, ThermalPrinterClient& bluetooth);

    void startDiscovery(const QList<ClientConnectionType>& types) override;
    core::Subscription watchDevices(DevicesListener listener) override;
    QFuture<bool> isBluetoothOn() override { return bluetooth_.isBluetoothOn(); }
    QFuture<void> turnOnBluetooth() override { return bluetooth_.turnOnBluetooth(); }
    bool isBluetoothDeviceConnected(const QString& id) const override {
        return bluetooth_.isBluetoothDeviceConnected(id);
    }
    QFuture<bool> connect(const ClientPrinter& printer) override { return backendOf(printer).connect(printer); }
    QFuture<std::optional<QString>> print(const ClientPrinter& printer, const QByteArray& bytes,
                                          int chunkLength) override {
        return backendOf(printer).print(printer, bytes, chunkLength);
    }

private:
    ThermalPrinterClient& backendOf(const ClientPrinter& printer) {
        return printer.type == ClientConnectionType::bluetoothLe ? bluetooth_ : spooler_;
    }

    ThermalPrinterClient& spooler_;
    ThermalPrinterClient& bluetooth_;
};

}  // namespace printers
