#pragma once
// What the print pages read of the application: the printer service, where the chosen printer is
// kept, the device settings of the moment and the printer devices sheet (the print page's and the
// label pages'), each looked up in the providers when it is used; and the print settings that
// documents read beside the window's thread.
#include "core/foundation/providers.h"
#include "printers/data/printer_service.h"
#include "settings/data/local_settings.h"
#include "settings/data/printer_selection_store.h"

#include <functional>
#include <memory>

class QWidget;

namespace printing {

class SystemPrintService;

// The system print dialog of page documents opened over a page; provided by the printing area.
struct SystemPrintDialogs {
    std::function<std::unique_ptr<SystemPrintService>(QWidget* over)> over;
};

struct PrintDevices {
    std::function<printers::PrinterService&()> printers;
    std::function<const settings::PrinterSelectionStore&()> selection;
    std::function<settings::LocalSettings()> localSettings;
    std::function<void(QWidget* over)> showPrinterDevicesSheet;
};

// The printers area's service and sheet, the settings area's printer choice and device settings.
PrintDevices printDevicesOf(core::Providers& providers);

// Provides printing::PrintSettingsSource: a copy of the application state's device settings and
// business flags, kept up to date on the window's thread.
void providePrintSettings(core::Providers& providers);

}  // namespace printing
