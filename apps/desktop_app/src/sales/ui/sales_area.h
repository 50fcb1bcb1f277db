#pragma once
// The sales area's entry point: its repositories and the sale routes whose pages it serves.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace sales {

void registerSalesArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace sales
