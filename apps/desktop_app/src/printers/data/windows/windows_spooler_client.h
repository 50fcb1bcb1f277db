#pragma once
// The Windows print spooler's printers through the spooler core: the local printers and the
// connections to other machines' (network printers, never offered), a printer that cannot print
// now disconnected, its spooler name both its name and its address; a job is one raw document.
#include "printers/data/spooler_printer_client.h"
#include "printers/data/windows/windows_spooler.h"

namespace printers {

SpoolerQueues toSpoolerQueues(const winspool::PrinterListing& listing);
SpoolerJobAnswer toSpoolerJobAnswer(const winspool::JobResult& result);

class WindowsSpoolerClient : public SpoolerPrinterClient {
public:
    explicit WindowsSpoolerClient(int rereadIntervalMs = 2000, QObject* parent = nullptr);
};

}  // namespace printers
