#pragma once
// A thermal printer client for tests: scripted printer lists, adapter and connections, and a
// record of every job (with its Bluetooth LE slices).
#include "printers/data/thermal_printer_client.h"

#include <QHash>
#include <QObject>
#include <QPromise>
#include <QSet>

namespace printers {

class FakeThermalPrinterClient : public QObject, public ThermalPrinterClient {
    Q_OBJECT
public:
    struct Job {
        ClientPrinter printer;
        QByteArray bytes;
        int chunkLength = 0;
        QList<QByteArray> writes;  // the Bluetooth LE writes; empty for a spooler job
    };

    explicit FakeThermalPrinterClient(QObject* parent = nullptr) : QObject(parent) {}

    // What a discovery pass finds; each startDiscovery reports it once, on the next event-loop turn.
    void setDevices(QList<ClientPrinter> devices) { devices_ = std::move(devices); }
    // Sets the list and reports it now (a re-read).
    void pushDevices(QList<ClientPrinter> devices);
    // Whether a discovery start reports a list at all (an adapter that never answers does not).
    void setReportsOnDiscovery(bool reports) { reportsOnDiscovery_ = reports; }

    void setBluetoothOn(bool on) { bluetoothOn_ = on; }
    void setTurnOnSwitchesAdapter(bool switches) { turnOnSwitches_ = switches; }
    void setBluetoothDeviceConnected(const QString& id, bool connected);
    // The connect's answer for an address (true when not set); a true answer also marks a Bluetooth
    // LE device connected.
    void setConnectAnswer(const QString& address, bool answer) { connectAnswers_[address] = answer; }
    // Held connects answer only when released (by their order of arrival).
    void setHoldConnects(bool hold) { holdConnects_ = hold; }
    void releaseConnect(int index);
    // The failure a print of this address answers.
    void setPrintFailure(const QString& address, QString failure) { printFailures_[address] = std::move(failure); }

    const QList<QList<ClientConnectionType>>& discoveryStarts() const { return discoveryStarts_; }
    const QList<Job>& jobs() const { return jobs_; }
    const QList<QString>& connectCalls() const { return connectCalls_; }
    int turnOnCalls() const { return turnOnCalls_; }
    int listenerCount() const { return listeners_.size(); }

    void startDiscovery(const QList<ClientConnectionType>& types) override;
    core::Subscription watchDevices(DevicesListener listener) override;
    QFuture<bool> isBluetoothOn() override;
    QFuture<void> turnOnBluetooth() override;
    bool isBluetoothDeviceConnected(const QString& bleDeviceId) const override;
    QFuture<bool> connect(const ClientPrinter& printer) override;
    QFuture<std::optional<QString>> print(const ClientPrinter& printer, const QByteArray& bytes,
                                          int chunkLength) override;

private:
    void report();

    QList<ClientPrinter> devices_;
    bool reportsOnDiscovery_ = true;
    bool bluetoothOn_ = true;
    bool turnOnSwitches_ = false;
    QSet<QString> connectedBle_;
    QHash<QString, bool> connectAnswers_;
    QHash<QString, QString> printFailures_;
    QList<QList<ClientConnectionType>> discoveryStarts_;
    QList<Job> jobs_;
    QList<QString> connectCalls_;
    int turnOnCalls_ = 0;
    bool holdConnects_ = false;
    struct HeldConnect {
        std::shared_ptr<QPromise<bool>> promise;
        ClientPrinter printer;
        bool answer = false;
    };
    QList<HeldConnect> held_;
    DeviceListeners listeners_;
};

}  // namespace printers
