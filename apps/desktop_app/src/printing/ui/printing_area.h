#pragma once
// The printing area's entry point: the print page's route over the printers area's service, the
// chosen printer and the device settings (printing::PrintDevices); it provides the print settings
// the documents read (printing::PrintSettingsSource), the system print dialog and the voucher
// kinds' printing (printing/ui/voucher_printers.h).
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace printing {

void registerPrintingArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace printing
