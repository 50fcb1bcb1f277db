/*
 * Talks to the CUPS spooler to list its queues and to submit raw print jobs. Each operation opens
 * its own connection and closes it on return, so no connection is shared between calls. The calls
 * block, and failures come back as text in the result. The client class only binds these two
 * functions to a server and passes them to the spooler base class, which decides when they run.
 */
#include "printers/data/cups_printer_client.h"

#include <cups/cups.h>

namespace printers {

namespace {

// No password prompt on a worker: a spooler that asks for one refuses the request instead.
const char* cupsNoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// Closes the connection on every return path of the functions below, including the early ones
// after a failure.
struct CupsConnection {
    http_t* http = nullptr;
    ~CupsConnection() {
        if (http) httpClose(http);
    }
};

// The connection, or none when the spooler cannot be reached.
http_t* openCupsConnection(const QString& server, CupsConnection& connection) {
    // CUPS keeps this callback per thread, so it is set with each connection, on whichever thread
    // makes the call.
    cupsSetPasswordCB2(cupsNoPassword, nullptr);
    const QByteArray host = server.isEmpty() ? QByteArray(cupsServer()) : server.toUtf8();
    // The connect blocks for at most 5000 ms, then yields null.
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
    // cupsDoRequest frees the request itself, so only the response is deleted below.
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
    // Adds the printer gathered so far. A group without a queue name is skipped, since jobs are
    // addressed by that name; a queue without a description shows its name instead.
    auto close = [&] {
        if (!started || !current.address) return;
        current.name = info.isEmpty() ? current.address : std::optional<QString>(info);
        printers.append(current);
    };
    // The response is one flat run of attributes, with a nameless one between printers. For two
    // queues the loop reads the first group, closes it at the separator, resets, and reads the
    // second.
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
            // Assumed connected at the group's first attribute; state and accepting-jobs can then
            // only clear it, so their order in the response does not matter.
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
    // No separator has to follow the last group, so it is closed here. If one did, nothing is
    // started and nothing is added twice.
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
    // CUPS job ids start at 1; 0 reports a failure.
    if (job == 0) return cupsFailure();
    if (cupsStartDocument(http, name.constData(), job, kSpoolerJobTitle, CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return cupsFailure();
    // An empty job skips the write, but its document is still opened and finished.
    if (!bytes.isEmpty() &&
        cupsWriteRequestData(http, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(http, name.constData());
        return cupsFailure();
    }
    // Successful IPP statuses lie at or below this value, so anything above it is a refusal.
    if (cupsFinishDocument(http, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) return cupsFailure();
    return std::nullopt;
}

CupsPrinterClient::CupsPrinterClient(QString server, int rereadIntervalMs, QObject* parent)
    : SpoolerPrinterClient({[server] { return readSpoolerQueues(server); },
                            [server](const QString& queue, const QByteArray& bytes) {
                                return SpoolerJobAnswer{false, submitRawSpoolerJob(server, queue, bytes)};
                            }},
                           QStringLiteral("CupsPrinterClient"), rereadIntervalMs, parent) {}

}  // namespace printers
