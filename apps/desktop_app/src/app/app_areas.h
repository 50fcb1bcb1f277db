#pragma once
// The application's list of areas: each registers its repositories, the services it provides to
// other areas (core::Providers) and its routes through its one entry point. Adding an area is its
// folder and one line in registerAreas().
#include "app/app_namespace.h"
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace app {

// Every area, in order; core's screens first.
void registerAreas(AreaRegistry& registry, const AppServices& services);

}  // namespace app
