#pragma once
// The dashboard's one entry point: its route "dashboard" and the repositories its queries read.
#include "dashboard/ui/dashboard_page.h"

#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace dashboard {

namespace routes {
inline const auto dashboard = core::routeHandle<core::NoArgs>("dashboard", core::parseNoExtras);
}  // namespace routes

// What the page reads from the application state, which the application root fills.
struct DashboardAreaHooks {
    // The permission of a menu key in the user's menu groups, none without such an item.
    std::function<std::optional<core::MenuPermission>(const QString& menuKey)> menuPermission;
    std::function<uikit::DateType()> dateType;
    // Calls back whenever the device's date type may have changed; none: never.
    std::function<core::Subscription(std::function<void()>)> watchDateType;
};

void registerDashboardArea(core::AreaRegistry& registry, const core::AppServices& services,
                           DashboardAreaHooks hooks = {});

}  // namespace dashboard
