#pragma once
// The system print spooler's printers, whichever spooler the platform has (CUPS, the Windows print
// spooler): the queues with their state, re-read while the discovery runs, and a job handed over
// raw under the title "ESC/POS Print Job", receipts and labels alike. The spooler is asked on a
// worker thread (at most two at once); the answers come back on the UI thread.
// Bluetooth LE is not this client's: it reports the adapter off and no device connected.
#include "core/foundation/logger.h"
#include "printers/data/thermal_printer_client.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>

namespace printers {

inline constexpr char kSpoolerJobTitle[] = "ESC/POS Print Job";

// One read of the spooler's queues (a queue's name is its address; a queue that cannot print now
// is disconnected; a queue of another machine is a network printer), or why it failed.
struct SpoolerQueues {
    QList<ClientPrinter> printers;
    std::optional<QString> failure;
};

// What the spooler answered to a job: taken (no failure), no such printer, or why not.
struct SpoolerJobAnswer {
    bool printerMissing = false;
    std::optional<QString> failure;
};

// The platform's spooler calls; both run on a worker thread.
struct SpoolerBackend {
    std::function<SpoolerQueues()> readQueues;
    // Hands the bytes to the queue as one raw job.
    std::function<SpoolerJobAnswer(const QString& queue, const QByteArray& bytes)> submitRawJob;
};

class SpoolerPrinterClient : public QObject, public ThermalPrinterClient {
    Q_OBJECT
public:
    SpoolerPrinterClient(SpoolerBackend backend, const QString& loggerName, int rereadIntervalMs,
                         QObject* parent = nullptr);
    ~SpoolerPrinterClient() override;

    // Whether the queues are re-read (while someone listens).
    bool isRereading() const { return rereadTimer_.isActive(); }

    void startDiscovery(const QList<ClientConnectionType>& types) override;
    core::Subscription watchDevices(DevicesListener listener) override;
    QFuture<bool> isBluetoothOn() override;
    QFuture<void> turnOnBluetooth() override;
    bool isBluetoothDeviceConnected(const QString& bleDeviceId) const override;
    QFuture<bool> connect(const ClientPrinter& printer) override;
    QFuture<std::optional<QString>> print(const ClientPrinter& printer, const QByteArray& bytes,
                                          int chunkLength) override;

private:
    void reread();

    SpoolerBackend backend_;
    QThreadPool workers_;
    QTimer rereadTimer_;
    bool reading_ = false;
    bool readAgain_ = false;
    QString lastFailure_;
    core::Logger logger_;
    DeviceListeners listeners_;
};

}  // namespace printers
