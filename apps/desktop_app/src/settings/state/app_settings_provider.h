#pragma once
// The settings area's services over the application state, which the application root provides
// after the areas have registered: each looks the state up when it is asked.
#include "core/foundation/providers.h"

namespace settings {

// Provides settings::AppSettingsSource and settings::PrinterSelectionStore.
void provideAppSettings(core::Providers& providers);

}  // namespace settings
