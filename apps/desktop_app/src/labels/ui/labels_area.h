#pragma once
// The labels area's entry point: the label entry page's and the label design page's routes.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"
#include "settings/data/printer_selection_store.h"
#include "printers/data/printer_service.h"
#include "printing/documents/printed_document.h"
#include "settings/data/local_settings.h"

#include <functional>
#include <memory>

namespace labels {

// What the pages read of the application, given by the application root: the printer service,
// where the chosen printer is kept, the device settings of the moment, the printer sheet and the
// system print service (opened over the page).
struct LabelsAreaHooks {
    std::function<printers::PrinterService&()> printers;
    std::function<const settings::PrinterSelectionStore&()> selection;
    std::function<settings::LocalSettings()> localSettings;
    std::function<void(QWidget* over)> showPrinterDevicesSheet;
    std::function<QFuture<bool>(QWidget* over, printing::PrintedDocumentRef document, const QString& jobName)>
        printPages;
    // The business setting "show_sales_price" (the product pick sheet shows the sale price).
    std::function<bool()> showSalePrice;
};

void registerLabelsArea(core::AreaRegistry& registry, const core::AppServices& services, LabelsAreaHooks hooks);

}  // namespace labels
