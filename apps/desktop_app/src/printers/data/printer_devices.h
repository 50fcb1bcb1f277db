#pragma once
// The application's printer service with the clients it sits on: the print spooler's queues and
// Bluetooth LE. Made once and kept until exit.
#include "printers/data/bluetooth_le_printer_client.h"
#include "printers/data/printer_service.h"
#include "printers/data/system_printer_client.h"

#ifdef Q_OS_WIN
#include "printers/data/windows/windows_spooler_client.h"
#else
#include "printers/data/cups_printer_client.h"
#endif

namespace printers {

#ifdef Q_OS_WIN
using SystemSpoolerClient = WindowsSpoolerClient;
#else
using SystemSpoolerClient = CupsPrinterClient;
#endif

class PrinterDevices {
public:
    PrinterDevices() : client_(spooler_, bluetooth_), service_(client_, platform_) {}
    PrinterService& service() { return service_; }

private:
    SystemSpoolerClient spooler_;
    BluetoothLePrinterClient bluetooth_;
    SystemPrinterClient client_;
    PrinterPlatform platform_;
    PrinterService service_;
};

}  // namespace printers
