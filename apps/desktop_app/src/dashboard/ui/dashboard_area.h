#pragma once
// The dashboard's one entry point: its route "dashboard" and the repositories its queries read.
#include "dashboard/ui/dashboard_page.h"

#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace dashboard {

namespace routes {
inline const auto dashboard = core::routeHandle<core::NoArgs>("dashboard", core::parseNoExtras);
}  // namespace routes

// The page reads the settings area's menu, date type and their changes (settings::AppSettingsSource).
void registerDashboardArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace dashboard
