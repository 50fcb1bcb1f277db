/*
 * Connects the spooler functions to the Qt printer client. The constructor gives the base class
 * one callback that lists printers and one that sends a job, and two free functions translate
 * their results into the client's types.
 */
#include "printers/data/windows/windows_spooler_client.h"

namespace printers {

SpoolerQueues toSpoolerQueues(const winspool::PrinterListing& listing) {
    SpoolerQueues queues;
    // A failed listing carries no printers, so the loop below then adds nothing.
    if (listing.failure) queues.failure = QString::fromStdString(*listing.failure);
    for (const winspool::SpoolerPrinter& p : listing.printers) {
        ClientPrinter printer;
        printer.address = QString::fromStdString(p.name);
        printer.name = printer.address;
        printer.connected = p.ready;
        // Whatever is not flagged as a network printer is reported as usb, whichever port it uses.
        printer.type = p.network ? ClientConnectionType::network : ClientConnectionType::usb;
        queues.printers.append(printer);
    }
    return queues;
}

SpoolerJobAnswer toSpoolerJobAnswer(const winspool::JobResult& result) {
    switch (result.outcome) {
        case winspool::JobOutcome::printed: return {};
        case winspool::JobOutcome::printerNotFound: return {true, std::nullopt};
        case winspool::JobOutcome::failed: break;
    }
    return {false, QString::fromStdString(result.error)};
}

WindowsSpoolerClient::WindowsSpoolerClient(int rereadIntervalMs, QObject* parent)
    : SpoolerPrinterClient({[] { return toSpoolerQueues(winspool::listPrinters()); },
                            [](const QString& queue, const QByteArray& bytes) {
                                // The view passed to sendRawJob points into this array, so it must
                                // stay alive until that call returns.
                                const QByteArray name = queue.toUtf8();
                                return toSpoolerJobAnswer(winspool::sendRawJob(
                                    std::string_view(name.constData(), std::size_t(name.size())), kSpoolerJobTitle,
                                    std::string_view(bytes.constData(), std::size_t(bytes.size()))));
                            }},
                           QStringLiteral("WindowsSpoolerClient"), rereadIntervalMs, parent) {}

}  // namespace printers
