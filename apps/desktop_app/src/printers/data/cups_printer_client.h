#pragma once
// The print spooler's printers (CUPS): the local queues with their state, re-read while the
// discovery runs, and a job handed over raw under the title "ESC/POS Print Job". The spooler is
// asked on a worker thread, one connection per request; the answers come back on the UI thread.
// Bluetooth LE is not this client's: it reports the adapter off and no device connected.
#include "core/foundation/logger.h"
#include "printers/data/thermal_printer_client.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

namespace printers {

inline constexpr char kSpoolerJobTitle[] = "ESC/POS Print Job";

// One read of the spooler's queues (a queue's name is its address; a queue that is stopped or
// refuses jobs is disconnected; a queue of another server is a network printer), or why it failed.
struct SpoolerQueues {
    QList<ClientPrinter> printers;
    std::optional<QString> failure;
};
SpoolerQueues readSpoolerQueues(const QString& server);
// Hands the bytes to the queue as one raw job; none when the spooler took them, else its error.
std::optional<QString> submitRawSpoolerJob(const QString& server, const QString& queue, const QByteArray& bytes);

class CupsPrinterClient : public QObject, public ThermalPrinterClient {
    Q_OBJECT
public:
    // `server`: a host name or a socket path; empty for the spooler the system is set up to use.
    explicit CupsPrinterClient(QString server = {}, int rereadIntervalMs = 2000, QObject* parent = nullptr);
    ~CupsPrinterClient() override;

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
    void report(const QList<ClientPrinter>& printers);

    QString server_;
    QThreadPool workers_;
    QTimer rereadTimer_;
    bool reading_ = false;
    bool readAgain_ = false;
    QString lastFailure_;
    core::Logger logger_;
    DeviceListeners listeners_;
};

}  // namespace printers
