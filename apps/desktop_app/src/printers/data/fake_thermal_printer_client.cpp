/*
 * Stands in for a real printer client by answering from scripted state and recording what it was
 * asked to do. Tests set the devices, answers and failures first, then run the code under test and
 * read the recorded calls and jobs. Futures are already finished when returned, except for held
 * connects, which wait until the test releases them.
 */
#include "printers/data/fake_thermal_printer_client.h"

#include <QTimer>
#include <QFuture>

namespace printers {

void FakeThermalPrinterClient::pushDevices(QList<ClientPrinter> devices) {
    devices_ = std::move(devices);
    report();
}

// Changes only the connection state; listeners are not told.
void FakeThermalPrinterClient::setBluetoothDeviceConnected(const QString& id, bool connected) {
    if (connected) {
        connectedBle_.insert(id);
    } else {
        connectedBle_.remove(id);
    }
}

void FakeThermalPrinterClient::startDiscovery(const QList<ClientConnectionType>& types) {
    // Recorded even when no report follows. The types do not filter the reported list.
    discoveryStarts_.append(types);
    if (reportsOnDiscovery_) QTimer::singleShot(0, this, [this] { report(); });
}

void FakeThermalPrinterClient::report() {
    listeners_.report(devices_);
}

core::Subscription FakeThermalPrinterClient::watchDevices(DevicesListener listener) {
    return listeners_.add(std::move(listener));
}

QFuture<bool> FakeThermalPrinterClient::isBluetoothOn() { return QtFuture::makeReadyFuture(bluetoothOn_); }

QFuture<void> FakeThermalPrinterClient::turnOnBluetooth() {
    ++turnOnCalls_;
    // The call is counted either way, but the adapter comes on only if the test allowed it.
    if (!bluetoothOn_ && turnOnSwitches_) bluetoothOn_ = true;
    return QtFuture::makeReadyFuture();
}

bool FakeThermalPrinterClient::isBluetoothDeviceConnected(const QString& bleDeviceId) const {
    return connectedBle_.contains(bleDeviceId);
}

QFuture<bool> FakeThermalPrinterClient::connect(const ClientPrinter& printer) {
    const QString address = printer.address.value_or(QString());
    connectCalls_.append(address);
    // USB connects succeed at once, whatever answer is scripted and even while connects are held.
    if (printer.type == ClientConnectionType::usb) return QtFuture::makeReadyFuture(true);
    const bool answer = connectAnswers_.value(address, true);
    if (holdConnects_) {
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        // The answer is fixed on arrival, so changing the script later does not affect a held
        // connect.
        held_.append({promise, printer, answer});
        return promise->future();
    }
    if (answer && printer.type == ClientConnectionType::bluetoothLe) connectedBle_.insert(printer.bleDeviceId);
    return QtFuture::makeReadyFuture(answer);
}

// The index must be that of an existing held connect. Released entries stay in the list without
// their promise, so the other indexes keep their meaning and a second release does nothing.
void FakeThermalPrinterClient::releaseConnect(int index) {
    HeldConnect& connect = held_[index];
    if (!connect.promise) return;
    if (connect.answer && connect.printer.type == ClientConnectionType::bluetoothLe)
        connectedBle_.insert(connect.printer.bleDeviceId);
    connect.promise->addResult(connect.answer);
    connect.promise->finish();
    connect.promise.reset();
}

QFuture<std::optional<QString>> FakeThermalPrinterClient::print(const ClientPrinter& printer, const QByteArray& bytes,
                                                                int chunkLength) {
    const QString address = printer.address.value_or(QString());
    // A scripted failure returns before the job is recorded, so the job list holds successful
    // prints only.
    if (printFailures_.contains(address))
        return QtFuture::makeReadyFuture(std::optional<QString>(printFailures_.value(address)));
    Job job{printer, bytes, chunkLength, {}};
    if (printer.type == ClientConnectionType::bluetoothLe) job.writes = bluetoothSlices(bytes, chunkLength);
    jobs_.append(job);
    return QtFuture::makeReadyFuture(std::optional<QString>());
}

}  // namespace printers
