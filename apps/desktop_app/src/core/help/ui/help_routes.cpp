/*
 * Supplies the routes of the help pages in two forms: declarations for the area registry, and
 * entries that already carry their page builders. Both forms spell out the same two names, so a
 * rename has to touch both.
 */
#include "core/help/ui/help_routes.h"

#include "core/help/ui/help_and_support_page.h"
#include "core/help/ui/help_texts.h"
#include "core/help/ui/video_tutorial_list_page.h"

namespace core {

std::vector<RouteDeclaration> helpRouteDeclarations() {
    return {declareRoute(routeHandle<NoArgs>("help_and_support", parseNoExtras), WindowKind::frame,
                         help_texts::helpAndSupportTitle),
            declareRoute(routeHandle<NoArgs>("video_tutorial", parseNoExtras), WindowKind::frame,
                         help_texts::videoTutorialTitle)};
}

RouteEntry helpAndSupportRoute() {
    return RouteEntry{QStringLiteral("help_and_support"), WindowKind::frame,
                      [](RouteContext&, const RouteExtras&) -> QWidget* { return new HelpAndSupportPage; }};
}

RouteEntry videoTutorialRoute(VideoTutorialRouteDeps deps) {
    return RouteEntry{
        QStringLiteral("video_tutorial"), WindowKind::frame, [deps](RouteContext&, const RouteExtras&) -> QWidget* {
            // Both functions run at each page build, so each page gets its own state object; what
            // they return must outlive it, since it keeps references.
            return new VideoTutorialListPage(
                std::make_unique<VideoTutorialListCubit>(deps.connectivity(), deps.tutorials()), deps.playback);
        }};
}

}  // namespace core
