#include "core/help/state/video_tutorial_list_cubit.h"

#include "core/network/connectivity_service.h"
#include "core/network/status_alert_of_failure.h"

#include <QPointer>

namespace core {

VideoTutorialListCubit::VideoTutorialListCubit(ConnectivityService& connectivity, const TutorialRepository& repository,
                                               QObject* parent)
    : Cubit(VideoTutorialListState{}, parent), connectivity_(connectivity), repository_(repository) {
    QPointer<VideoTutorialListCubit> self(this);
    onlineWatch_.reset();
    onlineWatch_ = connectivity_.watchOnlineStatus([self](bool online) {
        if (!self) return;
        VideoTutorialListState next = self->state();
        next.isOnline = online;
        self->emitState(next);
    });
    fetchTutorials(false);
}

VideoTutorialListCubit::~VideoTutorialListCubit() = default;

void VideoTutorialListCubit::fetchTutorials(bool showLoading) {
    if (showLoading) {
        VideoTutorialListState next = state();
        next.status = VideoTutorialListStatus::loading;
        next.alert = uikit::StatusAlert::empty();
        emitState(next);
    }
    QPointer<VideoTutorialListCubit> self(this);
    repository_.fetchTutorialItems()
        .then(this,
              [self](const QList<TutorialItem>& items) {
                  if (!self) return;
                  VideoTutorialListState next = self->state();
                  next.status = VideoTutorialListStatus::initial;
                  next.items = items;
                  self->emitState(next);
              })
        .onFailed(this, [self](const NetworkFailure& failure) {
            if (!self) return;
            VideoTutorialListState next = self->state();
            next.status = VideoTutorialListStatus::failure;
            next.alert = networkFailureStatusAlert(failure);
            self->emitState(next);
        });
}

}  // namespace core
