#pragma once
// The print spooler's printers through CUPS (libcups): the local queues, a queue that is stopped
// or refuses jobs disconnected, a queue of another server (CUPS_PRINTER_REMOTE) a network printer;
// a job is one raw document (application/vnd.cups-raw).
#include "printers/data/spooler_printer_client.h"

namespace printers {

// `server`: a host name or a socket path; empty for the spooler the system is set up to use.
SpoolerQueues readSpoolerQueues(const QString& server);
std::optional<QString> submitRawSpoolerJob(const QString& server, const QString& queue, const QByteArray& bytes);

class CupsPrinterClient : public SpoolerPrinterClient {
public:
    explicit CupsPrinterClient(QString server = {}, int rereadIntervalMs = 2000, QObject* parent = nullptr);
};

}  // namespace printers
