#pragma once
// The printers area's services: the one printer service of the application and the printer
// devices sheet that the settings and the print pages open over the chosen printer.
#include "core/foundation/providers.h"

namespace printers {

// Provides printers::PrinterDevices and settings::PrinterDevicesSheetHook.
void providePrinterDevices(core::Providers& providers);

}  // namespace printers
