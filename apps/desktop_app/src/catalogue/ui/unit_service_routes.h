#pragma once
// The routes of the unit and service screens, and the handles by which they are attached to the
// names core declares (their extras are read by core's product route parsers).
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/product_routes.h"
#include "core/startup/app_services.h"

namespace catalogue {

namespace routes {
inline const auto units = core::routeHandle<core::PermissionArgs>("units", core::parsePermissionRequired);
inline const auto unitDetails = core::routeHandle<core::UnitDetailsArgs>("unit_details", core::parseUnitDetails);
inline const auto addUnit = core::routeHandle<core::NoArgs>("add_unit", core::parseNoExtras);
inline const auto services = core::routeHandle<core::PermissionArgs>("services", core::parsePermissionRequired);
inline const auto serviceEntry = core::routeHandle<core::ServiceEntryArgs>("service_entry", core::parseServiceEntry);
inline const auto serviceDetails =
    core::routeHandle<core::ServiceDetailsArgs>("service_details", core::parseServiceDetails);
}  // namespace routes

// Provides the unit, conversion and service repositories and attaches "units", "unit_details",
// "add_unit", "services", "service_entry" and "service_details". The pages without a permission
// in their extras ("add_unit", "service_entry") save only with the write right of the role's menu
// of "units" or "services".
void registerUnitAndServiceRoutes(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace catalogue
