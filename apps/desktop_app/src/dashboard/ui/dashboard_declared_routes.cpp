/*
 * Declares the area's single route as a frame window with its title text, which
 * registerDashboardArea uses to open the area.
 */
#include "dashboard/ui/dashboard_declared_routes.h"

#include "dashboard/ui/dashboard_area.h"
#include "dashboard/ui/dashboard_route_texts.h"

namespace dashboard {

core::AreaRoutes dashboardRoutes() {
    namespace texts = dashboard_route_texts;
    return {QStringLiteral("dashboard"),
            {core::declareRoute(routes::dashboard, core::WindowKind::frame, texts::dashboard)}};
}

}  // namespace dashboard
