#pragma once
// Route entries of the help pages, for the route table.
#include "core/help/ui/youtube_player_dialog.h"
#include "core/navigation/route_entry.h"

#include <functional>

namespace core {

class ConnectivityService;
class TutorialRepository;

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
