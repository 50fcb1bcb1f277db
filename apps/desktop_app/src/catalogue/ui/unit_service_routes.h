#pragma once
// The routes of the unit and service screens: what they read from their extras, and the handles
// by which they are attached to the routes the catalogue declares.
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/service_models.h"
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace catalogue {

using UnitDetailsArgs = core::EntryPermissionArgs<Unit>;
struct ServiceEntryArgs {
    core::Ref<Service> entry;  // empty: a new service
};
struct ServiceDetailsArgs {
    core::MenuPermission permission;
    QString id;
};

// "map optional; entry: Unit, required, else the error page; permission likewise".
core::Parsed<UnitDetailsArgs> parseUnitDetails(const core::RouteExtras& extras);
// "map required; entry: Service, optional".
core::Parsed<ServiceEntryArgs> parseServiceEntry(const core::RouteExtras& extras);
// "map required; permission, id: required".
core::Parsed<ServiceDetailsArgs> parseServiceDetails(const core::RouteExtras& extras);

namespace routes {
inline const auto units = core::routeHandle<core::PermissionArgs>("units", core::parsePermissionRequired);
inline const auto unitDetails = core::routeHandle<UnitDetailsArgs>("unit_details", parseUnitDetails);
// The unit pickers' "Add": the unit entry of the catalogue.
inline const auto addUnit = core::routeHandle<core::NoArgs>("add_unit", core::parseNoExtras);
inline const auto services = core::routeHandle<core::PermissionArgs>("services", core::parsePermissionRequired);
inline const auto serviceEntry = core::routeHandle<ServiceEntryArgs>("service_entry", parseServiceEntry);
inline const auto serviceDetails = core::routeHandle<ServiceDetailsArgs>("service_details", parseServiceDetails);
}  // namespace routes

// Provides the unit, conversion and service repositories and attaches "units", "unit_details",
// "add_unit", "services", "service_entry" and "service_details". The pages without a permission
// in their extras ("add_unit", "service_entry") save only with the write right of the role's menu
// of "units" or "services".
void registerUnitAndServiceRoutes(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace catalogue
