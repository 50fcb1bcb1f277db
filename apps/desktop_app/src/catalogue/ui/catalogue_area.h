#pragma once
// The catalogue area's one entry point: its repositories and its routes.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace catalogue {

// Provides the category, brand and generic name repositories (and the product and transaction
// repositories their details pages read) and attaches their list and details screens.
void registerCatalogueArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace catalogue
