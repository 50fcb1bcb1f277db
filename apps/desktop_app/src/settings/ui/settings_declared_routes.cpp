/*
 * Builds the list of routes that the settings area declares, each tying a route handle to a window
 * kind and a title text.
 */
#include "settings/ui/settings_declared_routes.h"

#include "settings/ui/settings_route_args.h"
#include "settings/ui/settings_route_texts.h"

namespace settings {

// Uses the same handles under `routes` that the attach functions use, so a route's name and extras
// parser are defined once for both. Every screen here opens in a frame window.
core::AreaRoutes settingsRoutes() {
    namespace texts = settings_route_texts;
    return {QStringLiteral("settings"),
            {core::declareRoute(routes::settings, core::WindowKind::frame, texts::settings),
             core::declareRoute(routes::settingDetails, core::WindowKind::frame, texts::settingDetails),
             core::declareRoute(routes::invoiceTemplate, core::WindowKind::frame, texts::invoiceTemplate),
             core::declareRoute(routes::payModeList, core::WindowKind::frame, texts::payModeList),
             core::declareRoute(routes::payModeEntry, core::WindowKind::frame, texts::payModeEntry),
             core::declareRoute(routes::payModeDetails, core::WindowKind::frame, texts::payModeDetails),
             core::declareRoute(routes::additionalChargeList, core::WindowKind::frame, texts::additionalChargeList)}};
}

}  // namespace settings
