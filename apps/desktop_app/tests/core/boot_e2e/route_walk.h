#pragma once
// Every frame route opened as its menu opens it: the gallery's screens and the switch roads'
// walks through the whole application.
#include "core/frame/main_frame.h"
#include "core/navigation/menu_models.h"
#include "core/navigation/route_extras.h"
#include "settings/state/app_state.h"

#include <optional>

namespace e2e {

// What the navigation panel hands the route's menu entry; a route no menu opens gets the rights
// the signed-in owner holds on every menu, as the screen opening it hands them on.
inline core::RouteExtras menuExtrasOf(const settings::AppStateObject& app, const QString& route) {
    std::optional<core::MenuPermission> owner;
    for (const core::ReportMenuGroup& group : app.state().menuGroups)
        for (const core::ReportMenuItem& item : group.items) {
            if (item.route == route) return core::panelExtrasOf(item);
            if (!owner) owner = item.permission;
        }
    if (!owner) return {};
    owner->isRead = owner->isWrite = owner->isDelete = owner->isPrint = true;
    return core::RouteExtras::map({{QStringLiteral("permission"), *owner}});
}

}  // namespace e2e
