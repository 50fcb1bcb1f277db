#pragma once
// The stock area's one entry point: its repositories and its routes.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace stock {

// Provides the reuse record and party repositories and attaches the reuse record screens.
void registerStockArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace stock
