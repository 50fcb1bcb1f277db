#pragma once
// State of the video tutorial list: the items in the server's order, the online flag (the list
// reloads whenever the machine comes back online) and the alert of a failed load.
#include "core/foundation/cubit.h"
#include "core/help/data/tutorial_repository.h"
#include "uikit/status_alert.h"

#include <QList>

#include <memory>

namespace core {

class ConnectivityService;
class OnlineStatusWatch;

enum class VideoTutorialListStatus { loading, initial, failure };

struct VideoTutorialListState {
    VideoTutorialListStatus status = VideoTutorialListStatus::loading;
    uikit::StatusAlert alert;
    QList<TutorialItem> items;
    bool isOnline = true;
    bool operator==(const VideoTutorialListState& o) const {
        return status == o.status && alert.sameAs(o.alert) && items == o.items && isOnline == o.isOnline;
    }
};

class VideoTutorialListCubit : public Cubit<VideoTutorialListState> {
    Q_OBJECT
public:
    // Watches the online status and loads the list once (without the loading state).
    VideoTutorialListCubit(ConnectivityService& connectivity, const TutorialRepository& repository,
                           QObject* parent = nullptr);
    ~VideoTutorialListCubit() override;

    void fetchTutorials(bool showLoading = true);

private:
    ConnectivityService& connectivity_;
    const TutorialRepository& repository_;
    std::unique_ptr<OnlineStatusWatch> onlineWatch_;
};

}  // namespace core
