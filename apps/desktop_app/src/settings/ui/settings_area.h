#pragma once
// The settings area's one entry point: its repositories and its routes.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace settings {

// Provides the settings, pay-mode and additional-charge repositories and attaches the settings
// screens. Reads `AppStateObject` (the application state, provided by the application root) and the
// accounts area's `BusinessRepository` when a page is built.
void registerSettingsArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace settings
