#pragma once
// Route entries of the help pages, for the route table.
#include "core/help/ui/youtube_player_dialog.h"
#include "core/navigation/area_registry.h"

#include <functional>

namespace core {

class ConnectivityService;
class TutorialRepository;

// "help_and_support" and "video_tutorial" as core declares them: no extras, their app bar titles.
std::vector<RouteDeclaration> helpRouteDeclarations();

// "help_and_support": one page without arguments.
RouteEntry helpAndSupportRoute();

struct VideoTutorialRouteDeps {
    std::function<ConnectivityService&()> connectivity;
    std::function<const TutorialRepository&()> tutorials;
    VideoPlayback playback;  // passThroughResolver() and mpvPlayerFactory() in the application
};

// "video_tutorial": VideoTutorialListPage with a new VideoTutorialListCubit.
RouteEntry videoTutorialRoute(VideoTutorialRouteDeps deps);

}  // namespace core
