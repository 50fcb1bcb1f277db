#pragma once
// The printing area's entry point: the print page's route.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"
#include "settings/data/printer_selection_store.h"
#include "printers/data/printer_service.h"
#include "settings/data/local_settings.h"

#include <functional>

namespace printing {

// What the page reads of the application, given by the application root: the printer service,
// where the chosen printer is kept, the device settings of the moment, and the printer sheet.
struct PrintingAreaHooks {
    std::function<printers::PrinterService&()> printers;
    std::function<const settings::PrinterSelectionStore&()> selection;
    std::function<settings::LocalSettings()> localSettings;
    std::function<void(QWidget* over)> showPrinterDevicesSheet;
};

void registerPrintingArea(core::AreaRegistry& registry, const core::AppServices& services, PrintingAreaHooks hooks);

}  // namespace printing
