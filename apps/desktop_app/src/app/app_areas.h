#pragma once
// The application's list of areas: each registers its repositories and routes through its one
// entry point. Adding an area is its folder and one line in registerAreas().
#include "app/app_namespace.h"
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace app {

// The repositories of core's own services (backups, tutorials, attachments) and the accounts
// area's view of the sync connector.
void provideCoreRepositories(const AppServices& services);

// Core's own screens: help and support, the video tutorials, the data backup and the product import.
void registerCoreScreens(AreaRegistry& registry, const AppServices& services);

// Every area, in order; core's screens first.
void registerAreas(AreaRegistry& registry, const AppServices& services);

}  // namespace app
