#pragma once
// The application's route table: every route of the registry, with the pages that the areas
// have built put in place of their "not available yet" page. Areas register here, in the
// composition root, so that navigation itself depends on no area.
#include "core/navigation/routes/route_parse.h"
#include "core/shell/providers.h"
#include "core/startup/dependency_bundle.h"

namespace accounts {
class AccountSession;
}
namespace settings {
class AppStateObject;
}

namespace core {

// Replaces the builder (and page key) of the route of the same name; the window kind stays the
// registry's. Answers false when the registry has no such route.
bool overrideRoute(RouteTable& table, const RouteEntry& entry);

// The repositories the pages below ask for, created on first use.
void provideAppRepositories(Providers& providers, const DependencyBundle& bundle);

RouteTable applicationRoutes(const DependencyBundle& bundle, Providers& providers, const RouteSessionSource& session,
                             accounts::AccountSession* accountSession = nullptr,
                             settings::AppStateObject* appState = nullptr);

}  // namespace core
