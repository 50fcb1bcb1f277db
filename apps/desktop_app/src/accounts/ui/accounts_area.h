#pragma once
// The accounts area's one entry point: its repositories and its routes.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace accounts {

// Provides the account repositories and attaches the account, business, user and profile screens.
// Reads from the repositories the application provides: `AccountSession` (the application's
// session), `AccountSync` (the sync connector's view) and `core::FileRepository` (attachments).
void registerAccountsArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace accounts
