/*
 * Registers the holder of the printer service and the hook that opens the printer devices sheet.
 * The hook looks up the service and the stored printer choice each time it is shown, not when it
 * is created.
 */
#include "printers/ui/printers_area.h"

#include "printers/data/printer_devices.h"
#include "printers/ui/printer_devices_sheet.h"
#include "settings/data/app_settings_source.h"
#include "settings/data/printer_selection_store.h"

namespace printers {

void providePrinterDevices(core::Providers& providers) {
    providers.provide<PrinterDevices>([](core::Providers&) { return std::make_unique<PrinterDevices>(); });
    providers.provide<settings::PrinterDevicesSheetHook>([](core::Providers& p) {
        // The stored function keeps a reference to the providers, so they must outlive the hook.
        return std::make_unique<settings::PrinterDevicesSheetHook>(
            settings::PrinterDevicesSheetHook{[&p](QWidget* over) {
                showPrinterDevicesSheet(over, p.get<PrinterDevices>().service(),
                                        p.get<settings::PrinterSelectionStore>());
            }});
    });
}

}  // namespace printers
