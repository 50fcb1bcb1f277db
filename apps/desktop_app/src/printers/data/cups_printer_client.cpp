#include "printers/data/cups_printer_client.h"

#include "core/foundation/future_steps.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QFuture>

#include <cups/cups.h>

namespace printers {

namespace {

// No password prompt on a worker: a spooler that asks for one refuses the request instead.
const char* cupsNoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

struct CupsConnection {
    http_t* http = nullptr;
    ~CupsConnection() {
        if (http) httpClose(http);
    }
};

// The connection, or none when the spooler cannot be reached.
http_t* openCupsConnection(const QString& server, CupsConnection& connection) {
    cupsSetPasswordCB2(cupsNoPassword, nullptr);
    const QByteArray host = server.isEmpty() ? QByteArray(cupsServer()) : server.toUtf8();
    connection.http = httpConnect2(host.constData(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    return connection.http;
}

QString cupsFailure() { return QString::fromUtf8(cupsLastErrorString()); }

QString unreachableSpooler() { return QStringLiteral("The print spooler cannot be reached"); }

}  // namespace

SpoolerQueues readSpoolerQueues(const QString& server) {
    CupsConnection connection;
    http_t* const http = openCupsConnection(server, connection);
    if (!http) return {{}, unreachableSpooler()};
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const attributes[] = {"printer-name", "printer-info", "printer-state",
                                             "printer-is-accepting-jobs", "printer-type"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(attributes)), nullptr, attributes);
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (!response) {
        // A spooler without queues answers "not found".
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return {};
        return {{}, cupsFailure()};
    }
    QList<ClientPrinter> printers;
    ClientPrinter current;
    QString info;
    bool started = false;
    auto close = [&] {
        if (!started || !current.address) return;
        current.name = info.isEmpty() ? current.address : std::optional<QString>(info);
        printers.append(current);
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char* name = ippGetName(a);
        if (!name) {
            // A separator between two printers' groups.
            close();
            current = ClientPrinter{};
            info.clear();
            started = false;
            continue;
        }
        if (ippGetGroupTag(a) != IPP_TAG_PRINTER) continue;
        if (!started) {
            started = true;
            current.connected = true;
        }
        const QByteArray key(name);
        if (key == "printer-name") {
            current.address = QString::fromUtf8(ippGetString(a, 0, nullptr));
        } else if (key == "printer-info") {
            info = QString::fromUtf8(ippGetString(a, 0, nullptr));
        } else if (key == "printer-state") {
            if (ippGetInteger(a, 0) == IPP_PSTATE_STOPPED) current.connected = false;
        } else if (key == "printer-is-accepting-jobs") {
            if (!ippGetBoolean(a, 0)) current.connected = false;
        } else if (key == "printer-type") {
            current.type = (ippGetInteger(a, 0) & CUPS_PRINTER_REMOTE) ? ClientConnectionType::network
                                                                       : ClientConnectionType::usb;
        }
    }
    close();
    ippDelete(response);
    return {printers, std::nullopt};
}

std::optional<QString> submitRawSpoolerJob(const QString& server, const QString& queue, const QByteArray& bytes) {
    CupsConnection connection;
    http_t* const http = openCupsConnection(server, connection);
    if (!http) return unreachableSpooler();
    const QByteArray name = queue.toUtf8();
    const int job = cupsCreateJob(http, name.constData(), kSpoolerJobTitle, 0, nullptr);
    if (job == 0) return cupsFailure();
    if (cupsStartDocument(http, name.constData(), job, kSpoolerJobTitle, CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return cupsFailure();
    if (!bytes.isEmpty() &&
        cupsWriteRequestData(http, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(http, name.constData());
        return cupsFailure();
    }
    if (cupsFinishDocument(http, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) return cupsFailure();
    return std::nullopt;
}

CupsPrinterClient::CupsPrinterClient(QString server, int rereadIntervalMs, QObject* parent)
    : QObject(parent),
      server_(std::move(server)),
      logger_(core::Logger::get(QStringLiteral("CupsPrinterClient"))) {
    workers_.setMaxThreadCount(2);
    rereadTimer_.setInterval(rereadIntervalMs);
    QObject::connect(&rereadTimer_, &QTimer::timeout, this, [this] {
        // Nobody listens any more: the re-reads wait for the next discovery start.
        if (listeners_.empty()) return rereadTimer_.stop();
        reread();
    });
}

CupsPrinterClient::~CupsPrinterClient() {
    rereadTimer_.stop();
    workers_.waitForDone();
}

void CupsPrinterClient::startDiscovery(const QList<ClientConnectionType>& types) {
    if (!types.contains(ClientConnectionType::usb)) return;
    rereadTimer_.start();
    reread();
}

void CupsPrinterClient::reread() {
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    const QString server = server_;
    auto read = QtConcurrent::run(&workers_, [server] { return readSpoolerQueues(server); });
    core::whenFinished(this, read, [this](QFuture<SpoolerQueues> done) {
        reading_ = false;
        QList<ClientPrinter> printers;
        try {
            const SpoolerQueues answer = done.result();
            printers = answer.printers;
            // Logged once per new failure: the re-reads of an absent spooler would fill the log.
            if (answer.failure && *answer.failure != lastFailure_)
                logger_.warning(QStringLiteral("The print spooler's queues could not be read"), *answer.failure);
            lastFailure_ = answer.failure.value_or(QString());
        } catch (...) {
        }
        report(printers);
        if (std::exchange(readAgain_, false)) reread();
    });
}

void CupsPrinterClient::report(const QList<ClientPrinter>& printers) {
    listeners_.report(printers);
}

core::Subscription CupsPrinterClient::watchDevices(DevicesListener listener) {
    return listeners_.add(std::move(listener));
}

QFuture<bool> CupsPrinterClient::isBluetoothOn() { return QtFuture::makeReadyFuture(false); }

QFuture<void> CupsPrinterClient::turnOnBluetooth() { return QtFuture::makeReadyFuture(); }

bool CupsPrinterClient::isBluetoothDeviceConnected(const QString&) const { return false; }

QFuture<bool> CupsPrinterClient::connect(const ClientPrinter& printer) {
    // The spooler takes a job for a queue without a connection.
    return QtFuture::makeReadyFuture(printer.type == ClientConnectionType::usb);
}

QFuture<std::optional<QString>> CupsPrinterClient::print(const ClientPrinter& printer, const QByteArray& bytes, int) {
    if (printer.type != ClientConnectionType::usb || !printer.address)
        return QtFuture::makeReadyFuture(std::optional<QString>(QStringLiteral("Not a print spooler queue")));
    const QString server = server_;
    const QString queue = *printer.address;
    return QtConcurrent::run(&workers_,
                             [server, queue, bytes] { return submitRawSpoolerJob(server, queue, bytes); });
}

}  // namespace printers
