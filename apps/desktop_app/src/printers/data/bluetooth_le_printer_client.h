#pragma once
// Bluetooth LE printers through Qt Bluetooth: a low-energy scan, a connection with a time-out,
// and a job written to the first writable characteristic over the device's services, slice after
// slice (each write done before the next). The print spooler is not this client's.
#include "core/foundation/logger.h"
#include "printers/data/thermal_printer_client.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QHash>
#include <QLowEnergyController>
#include <QObject>
#include <QPointer>

namespace printers {

// The longest write a link takes: an attribute value holds at most 512 bytes, a write at most
// the link's MTU less 3; the job's own slice (chunk length less 3) when that is smaller.
int bluetoothWriteLength(int chunkLength, int mtu);

class BluetoothLePrinterClient : public QObject, public ThermalPrinterClient {
    Q_OBJECT
public:
    explicit BluetoothLePrinterClient(int connectTimeoutMs = 10000, QObject* parent = nullptr);
    ~BluetoothLePrinterClient() override;

    void startDiscovery(const QList<ClientConnectionType>& types) override;
    core::Subscription watchDevices(DevicesListener listener) override;
    QFuture<bool> isBluetoothOn() override;
    QFuture<void> turnOnBluetooth() override;
    bool isBluetoothDeviceConnected(const QString& bleDeviceId) const override;
    QFuture<bool> connect(const ClientPrinter& printer) override;
    QFuture<std::optional<QString>> print(const ClientPrinter& printer, const QByteArray& bytes,
                                          int chunkLength) override;

private:
    QList<ClientPrinter> found() const;
    void report();

    int connectTimeoutMs_;
    std::unique_ptr<QBluetoothLocalDevice> adapter_;
    QPointer<QBluetoothDeviceDiscoveryAgent> agent_;
    QList<QBluetoothDeviceInfo> devices_;
    QHash<QString, QPointer<QLowEnergyController>> controllers_;
    core::Logger logger_;
    DeviceListeners listeners_;
};

}  // namespace printers
