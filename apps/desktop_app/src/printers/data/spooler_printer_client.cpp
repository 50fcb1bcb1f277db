/*
 * Reads the spooler's queues and submits raw jobs on a small worker pool, while the flags, the
 * timer and the listeners are touched only on the client's own thread. Starting the discovery
 * reads at once and then on each timer tick; every finished read is reported to the listeners, and
 * the timer stops itself at the first tick without any.
 */
#include "printers/data/spooler_printer_client.h"

#include "core/foundation/future_steps.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QFuture>

namespace printers {

SpoolerPrinterClient::SpoolerPrinterClient(SpoolerBackend backend, const QString& loggerName, int rereadIntervalMs,
                                           QObject* parent)
    : QObject(parent), backend_(std::move(backend)), logger_(core::Logger::get(loggerName)) {
    // Reads never overlap, so even a slow one leaves the second thread free for a job.
    workers_.setMaxThreadCount(2);
    rereadTimer_.setInterval(rereadIntervalMs);
    QObject::connect(&rereadTimer_, &QTimer::timeout, this, [this] {
        // Nobody listens any more: the re-reads wait for the next discovery start.
        if (listeners_.empty()) return rereadTimer_.stop();
        reread();
    });
}

SpoolerPrinterClient::~SpoolerPrinterClient() {
    rereadTimer_.stop();
    // Blocks until queued and running work has ended, so destroying the client can take as long as
    // the spooler does.
    workers_.waitForDone();
}

void SpoolerPrinterClient::startDiscovery(const QList<ClientConnectionType>& types) {
    if (!types.contains(ClientConnectionType::usb)) return;
    rereadTimer_.start();
    reread();
}

void SpoolerPrinterClient::reread() {
    if (reading_) {
        // However many requests arrive during a read, they are merged into one further read after
        // it.
        readAgain_ = true;
        return;
    }
    reading_ = true;
    auto read = QtConcurrent::run(&workers_, backend_.readQueues);
    core::whenFinished(this, read, [this](QFuture<SpoolerQueues> done) {
        reading_ = false;
        QList<ClientPrinter> printers;
        try {
            const SpoolerQueues answer = done.result();
            printers = answer.printers;
            // Logged once per new failure: the re-reads of an absent spooler would fill the log.
            if (answer.failure && *answer.failure != lastFailure_)
                logger_.warning(QStringLiteral("The print spooler's queues could not be read"), *answer.failure);
            // A successful read clears the text, so the same failure is logged again if it returns
            // later.
            lastFailure_ = answer.failure.value_or(QString());
        } catch (...) {
        }
        // Reported after a failed read as well: if the read threw, the listeners get an empty
        // list.
        listeners_.report(printers);
        if (std::exchange(readAgain_, false)) reread();
    });
}

core::Subscription SpoolerPrinterClient::watchDevices(DevicesListener listener) {
    return listeners_.add(std::move(listener));
}

QFuture<bool> SpoolerPrinterClient::isBluetoothOn() { return QtFuture::makeReadyFuture(false); }

QFuture<void> SpoolerPrinterClient::turnOnBluetooth() { return QtFuture::makeReadyFuture(); }

bool SpoolerPrinterClient::isBluetoothDeviceConnected(const QString&) const { return false; }

QFuture<bool> SpoolerPrinterClient::connect(const ClientPrinter& printer) {
    // The spooler takes a job for a queue without a connection.
    return QtFuture::makeReadyFuture(printer.type == ClientConnectionType::usb);
}

QFuture<std::optional<QString>> SpoolerPrinterClient::print(const ClientPrinter& printer, const QByteArray& bytes,
                                                            int) {
    if (printer.type != ClientConnectionType::usb || !printer.address)
        return QtFuture::makeReadyFuture(std::optional<QString>(QStringLiteral("Not a print spooler queue")));
    const QString queue = *printer.address;
    // The text is taken here: the worker must not read the language.
    return QtConcurrent::run(&workers_, [submit = backend_.submitRawJob, queue, bytes, missing = printerNotFoundText()] {
        const SpoolerJobAnswer answer = submit(queue, bytes);
        return answer.printerMissing ? std::optional<QString>(missing) : answer.failure;
    });
}

}  // namespace printers
