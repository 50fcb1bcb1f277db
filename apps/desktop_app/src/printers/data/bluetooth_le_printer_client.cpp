/*
 * Drives Bluetooth LE printers through Qt's central role: a scan fills a device list, a connect
 * opens one controller per device id, and a print hands the bytes to a job on that controller. The
 * id built from the address or device UUID ties the three together, so a device has to appear in
 * the list before it can be connected, and be connected before it can print. Results come back as
 * futures that are finished from Qt signals, which need a running event loop. Each print runs as
 * its own job object, which finds a writable characteristic, writes the slices and deletes itself.
 */
#include "printers/data/bluetooth_le_printer_client.h"

#include <QLowEnergyService>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace printers {

namespace {

QString bleDeviceIdOf(const QBluetoothDeviceInfo& info) {
    // Some systems hide the address and name the device by an identifier instead.
    return info.address().isNull() ? info.deviceUuid().toString() : info.address().toString();
}

// One job on a connected device: the services in order, the first writable characteristic,
// then the slices one after another.
class BleWriteJob : public QObject {
public:
    // The controller is the job's parent, so replacing or destroying the controller also destroys
    // a job that is still running on it.
    BleWriteJob(QLowEnergyController* controller, QByteArray bytes, int chunkLength,
                std::shared_ptr<QPromise<std::optional<QString>>> promise)
        : QObject(controller), controller_(controller), bytes_(std::move(bytes)), chunkLength_(chunkLength),
          promise_(std::move(promise)) {}

    // Services are discovered once per connection. When an earlier job already did that, the
    // controller still holds the list and this goes straight to the first service.
    void start() {
        if (!controller_->services().isEmpty()) return nextService();
        QObject::connect(controller_, &QLowEnergyController::discoveryFinished, this, [this] {
            services_ = controller_->services();
            nextService();
        });
        QObject::connect(controller_, &QLowEnergyController::errorOccurred, this,
                         [this] { fail(QStringLiteral("the device's services cannot be read")); });
        controller_->discoverServices();
    }

private:
    void nextService() {
        // Fills the list when start() skipped discovery. The index check keeps this to the first
        // call, before any service has been tried.
        if (services_.isEmpty() && index_ == 0) services_ = controller_->services();
        if (index_ >= services_.size()) return fail(QStringLiteral("no characteristic allows writing"));
        // The index moves on before the service is tried, so every later call, whether from a null
        // object, an error or a service without a writable characteristic, takes the next one and
        // the search ends. The service object is a child of the job and goes with it.
        service_ = controller_->createServiceObject(services_[index_++], this);
        if (!service_) return nextService();
        QObject::connect(service_, &QLowEnergyService::stateChanged, this, [this](QLowEnergyService::ServiceState s) {
            if (s == QLowEnergyService::RemoteServiceDiscovered) pickCharacteristic();
        });
        QObject::connect(service_, &QLowEnergyService::errorOccurred, this,
                         [this](QLowEnergyService::ServiceError error) {
                             // An error means two things here: during the search it only rules out
                             // this service, but once slices are going out the paper may already
                             // hold part of the job, so starting again on another service would
                             // print it twice.
                             if (writing_) return fail(QStringLiteral("a write failed (%1)").arg(int(error)));
                             nextService();
                         });
        service_->discoverDetails();
    }

    void pickCharacteristic() {
        for (const QLowEnergyCharacteristic& c : service_->characteristics()) {
            const auto p = c.properties();
            if (p & (QLowEnergyCharacteristic::Write | QLowEnergyCharacteristic::WriteNoResponse)) {
                characteristic_ = c;
                // A characteristic that offers both kinds of write is used with response, because
                // the confirmation then paces the slices.
                withResponse_ = p & QLowEnergyCharacteristic::Write;
                const int length = bluetoothWriteLength(chunkLength_, controller_->mtu());
                // With 250 bytes, a chunk length of 100 and an MTU of 23, the length is 20, which
                // gives twelve slices of 20 bytes and a last one of 10.
                for (qsizetype at = 0; at < bytes_.size(); at += length) slices_.append(bytes_.mid(at, length));
                // Set before the first write, so that an error from that write already ends the
                // job.
                writing_ = true;
                QObject::connect(service_, &QLowEnergyService::characteristicWritten, this,
                                 [this](const QLowEnergyCharacteristic&, const QByteArray&) {
                                     // Only confirmed writes advance from this signal. Unconfirmed
                                     // ones advance from the timer in writeNext(), and reacting to
                                     // both would send slices too fast.
                                     if (withResponse_) writeNext();
                                 });
                return writeNext();
            }
        }
        service_->deleteLater();
        nextService();
    }

    void writeNext() {
        // Also reached at once for an empty job, which has no slices and therefore succeeds
        // without a write.
        if (next_ >= slices_.size()) return succeed();
        const QByteArray slice = slices_[next_++];
        service_->writeCharacteristic(characteristic_, slice,
                                      withResponse_ ? QLowEnergyService::WriteWithResponse
                                                    : QLowEnergyService::WriteWithoutResponse);
        // A write without response is not confirmed: the next one follows after a short pause.
        if (!withResponse_) QTimer::singleShot(15, this, [this] { writeNext(); });
    }

    void succeed() { finish(std::nullopt); }
    void fail(const QString& why) { finish(QStringLiteral("Couldn't write to printer: ") + why); }
    void finish(std::optional<QString> failure) {
        // Errors and timers can still arrive after the job has ended, and the promise may be given
        // only one result. The first outcome wins.
        if (done_) return;
        done_ = true;
        promise_->addResult(std::move(failure));
        promise_->finish();
        // Deferred, because this usually runs inside a signal of the service object, which is the
        // job's own child.
        deleteLater();
    }

    QLowEnergyController* controller_;
    QByteArray bytes_;
    int chunkLength_;
    std::shared_ptr<QPromise<std::optional<QString>>> promise_;
    QList<QBluetoothUuid> services_;
    int index_ = 0;
    QLowEnergyService* service_ = nullptr;
    QLowEnergyCharacteristic characteristic_;
    bool withResponse_ = true;
    bool writing_ = false;
    QList<QByteArray> slices_;
    int next_ = 0;
    bool done_ = false;
};

}  // namespace

// Examples: chunk length 100 with MTU 23 gives min(97, 20) = 20; chunk length 100 with an unknown
// MTU (0 or negative) gives 97; chunk length 2 would give -1 and is raised to 1. The result has to
// stay positive, since the slicing loop steps by it and would otherwise not advance.
int bluetoothWriteLength(int chunkLength, int mtu) {
    int length = std::min(chunkLength - 3, 512);
    if (mtu > 3) length = std::min(length, mtu - 3);
    return std::max(length, 1);
}

BluetoothLePrinterClient::BluetoothLePrinterClient(int connectTimeoutMs, QObject* parent)
    : QObject(parent),
      connectTimeoutMs_(connectTimeoutMs),
      logger_(core::Logger::get(QStringLiteral("BluetoothLePrinterClient"))) {}

BluetoothLePrinterClient::~BluetoothLePrinterClient() {
    // The controllers are children of this object and are deleted after this body, so the links
    // are closed while they still exist. An entry is null when its controller is already gone.
    for (const auto& controller : std::as_const(controllers_))
        if (controller) controller->disconnectFromDevice();
}

void BluetoothLePrinterClient::startDiscovery(const QList<ClientConnectionType>& types) {
    // The list found so far is reported at once, so that a search does not wait for the scan.
    QTimer::singleShot(0, this, [this] { report(); });
    if (!types.contains(ClientConnectionType::bluetoothLe)) return;
    // The agent and its connections are made once and reused. Connecting again on each call would
    // report every device several times.
    if (!agent_) {
        agent_ = new QBluetoothDeviceDiscoveryAgent(this);
        agent_->setLowEnergyDiscoveryTimeout(8000);
        auto add = [this](const QBluetoothDeviceInfo& info) {
            // Drops devices that offer classic Bluetooth only, which a low-energy controller
            // cannot reach.
            if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
            const QString id = bleDeviceIdOf(info);
            auto same = std::find_if(devices_.begin(), devices_.end(),
                                     [&](const QBluetoothDeviceInfo& d) { return bleDeviceIdOf(d) == id; });
            if (same == devices_.end()) {
                devices_.append(info);
            } else {
                *same = info;
            }
            report();
        };
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, add);
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                         [add](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { add(info); });
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                         [this](QBluetoothDeviceDiscoveryAgent::Error) {
                             logger_.warning(QStringLiteral("The Bluetooth LE scan failed"), agent_->errorString());
                         });
    }
    // A scan already under way is left to run. Devices from earlier scans stay in the list.
    if (!agent_->isActive()) agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

QList<ClientPrinter> BluetoothLePrinterClient::found() const {
    QList<ClientPrinter> out;
    for (const QBluetoothDeviceInfo& info : devices_) {
        const QString id = bleDeviceIdOf(info);
        ClientPrinter p;
        // A device that sends no name leaves the field unset instead of giving it an empty text.
        if (!info.name().isEmpty()) p.name = info.name();
        p.address = id;
        p.type = ClientConnectionType::bluetoothLe;
        p.bleDeviceId = id;
        p.connected = isBluetoothDeviceConnected(id);
        out.append(p);
    }
    return out;
}

void BluetoothLePrinterClient::report() {
    const QList<ClientPrinter> printers = found();
    listeners_.report(printers);
}

core::Subscription BluetoothLePrinterClient::watchDevices(DevicesListener listener) {
    return listeners_.add(std::move(listener));
}

QFuture<bool> BluetoothLePrinterClient::isBluetoothOn() {
    if (!adapter_) adapter_ = std::make_unique<QBluetoothLocalDevice>();
    const bool on = adapter_->isValid() && adapter_->hostMode() != QBluetoothLocalDevice::HostPoweredOff;
    return QtFuture::makeReadyFuture(on);
}

// The future is finished when this returns and does not tell whether the adapter came on;
// isBluetoothOn() reads the actual mode.
QFuture<void> BluetoothLePrinterClient::turnOnBluetooth() {
    if (!adapter_) adapter_ = std::make_unique<QBluetoothLocalDevice>();
    if (adapter_->isValid() && adapter_->hostMode() == QBluetoothLocalDevice::HostPoweredOff) {
        adapter_->powerOn();
    } else if (!adapter_->isValid()) {
        logger_.warning(QStringLiteral("No Bluetooth adapter to switch on"));
    }
    return QtFuture::makeReadyFuture();
}

// A link stays up while its services are being discovered and afterwards, so those states count as
// connected too. An unknown id yields a null pointer and so false.
bool BluetoothLePrinterClient::isBluetoothDeviceConnected(const QString& bleDeviceId) const {
    const auto controller = controllers_.value(bleDeviceId);
    return controller && (controller->state() == QLowEnergyController::ConnectedState ||
                          controller->state() == QLowEnergyController::DiscoveringState ||
                          controller->state() == QLowEnergyController::DiscoveredState);
}

QFuture<bool> BluetoothLePrinterClient::connect(const ClientPrinter& printer) {
    if (printer.type != ClientConnectionType::bluetoothLe) return QtFuture::makeReadyFuture(false);
    if (isBluetoothDeviceConnected(printer.bleDeviceId)) return QtFuture::makeReadyFuture(true);
    const auto info = std::find_if(devices_.cbegin(), devices_.cend(), [&](const QBluetoothDeviceInfo& d) {
        return bleDeviceIdOf(d) == printer.bleDeviceId;
    });
    if (info == devices_.cend()) return QtFuture::makeReadyFuture(false);
    // A controller left from a failed or dropped connection is replaced, not reused. Deletion is
    // deferred in case one of its signals is still being handled.
    if (auto old = controllers_.take(printer.bleDeviceId)) old->deleteLater();
    QLowEnergyController* controller = QLowEnergyController::createCentral(*info, this);
    controllers_.insert(printer.bleDeviceId, controller);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    // Shared by the connected signal, the error signal and the time-out. Whichever comes first
    // answers; the handlers stay attached for the controller's life, so later calls must do
    // nothing.
    auto answered = std::make_shared<bool>(false);
    auto answer = [promise, answered](bool value) {
        if (std::exchange(*answered, true)) return;
        promise->addResult(value);
        promise->finish();
    };
    QObject::connect(controller, &QLowEnergyController::connected, this, [answer] { answer(true); });
    QObject::connect(controller, &QLowEnergyController::errorOccurred, this,
                     [this, answer, controller](QLowEnergyController::Error) {
                         logger_.warning(QStringLiteral("The Bluetooth LE printer did not connect"),
                                         controller->errorString());
                         answer(false);
                     });
    // The controller is the timer's context, so the time-out is dropped if the controller is
    // deleted first and the captured pointer is not used after that.
    QTimer::singleShot(connectTimeoutMs_, controller, [controller, answer, answered] {
        if (*answered) return;
        controller->disconnectFromDevice();
        answer(false);
    });
    controller->connectToDevice();
    return promise->future();
}

QFuture<std::optional<QString>> BluetoothLePrinterClient::print(const ClientPrinter& printer, const QByteArray& bytes,
                                                                int chunkLength) {
    const auto controller = controllers_.value(printer.bleDeviceId);
    if (printer.type != ClientConnectionType::bluetoothLe || !controller || !isBluetoothDeviceConnected(printer.bleDeviceId))
        return QtFuture::makeReadyFuture(
            std::optional<QString>(QStringLiteral("Couldn't write to printer: the printer is not connected")));
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    // Nothing here keeps the job: the controller owns it, and it deletes itself once it has
    // finished the promise.
    auto* job = new BleWriteJob(controller, bytes, chunkLength, promise);
    job->start();
    return promise->future();
}

}  // namespace printers
