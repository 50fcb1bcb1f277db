#pragma once
// The labels area's entry point: the label entry page's and the label design page's routes.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"
#include "printing/data/print_devices.h"
#include "printing/documents/printed_document.h"

#include <functional>
#include <memory>

namespace labels {

// What the pages read of the application: the printer service, where the chosen printer is kept,
// the device settings of the moment, the printer sheet (printing::PrintDevices) and the system
// print service (opened over the page).
struct LabelsAreaHooks : printing::PrintDevices {
    std::function<QFuture<bool>(QWidget* over, printing::PrintedDocumentRef document, const QString& jobName)>
        printPages;
    // The business setting "show_sales_price" (the product pick sheet shows the sale price).
    std::function<bool()> showSalePrice;
};

// The hooks over the providers: the print devices, the system print dialog and the business flag.
LabelsAreaHooks labelsAreaHooks(core::Providers& providers);

void registerLabelsArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace labels
