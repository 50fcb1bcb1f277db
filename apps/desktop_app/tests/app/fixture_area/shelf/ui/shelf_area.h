#pragma once
// The shelves' one entry point, as every area has: its routes declared, its pages attached.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace shelf {

void registerShelfArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace shelf
