/*
 * Holds the state of the tutorial list and publishes a changed copy for a new online flag, a
 * started load and a finished one. The online watch just records the flag; the reload after coming
 * back online is requested by the page through fetchTutorials.
 */
#include "core/help/state/video_tutorial_list_cubit.h"

#include "core/network/connectivity_service.h"
#include "core/network/status_alert_of_failure.h"

#include "core/foundation/future_steps.h"

#include <QPointer>

namespace core {

VideoTutorialListCubit::VideoTutorialListCubit(ConnectivityService& connectivity, const TutorialRepository& repository,
                                               QObject* parent)
    : Cubit(VideoTutorialListState{}, parent),
      connectivity_(connectivity),
      repository_(repository) {
    // The watch callback checks this guarded pointer, so a notification after destruction does
    // nothing.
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
        // The page opens its dialog when the alert turns from empty to set, so clearing it here
        // lets a repeated failure show again.
        next.alert = uikit::StatusAlert::empty();
        emitState(next);
    }
    whenFinished(this, repository_.fetchTutorialItems(), [this](QFuture<QList<TutorialItem>> done) {
        try {
            // result() rethrows the exception of a failed load, which leads to the handler below.
            // There the earlier items stay in the state.
            const QList<TutorialItem> items = done.result();
            VideoTutorialListState next = state();
            next.status = VideoTutorialListStatus::initial;
            next.items = items;
            emitState(next);
        } catch (const NetworkFailure& failure) {
            VideoTutorialListState next = state();
            next.status = VideoTutorialListStatus::failure;
            next.alert = networkFailureStatusAlert(failure);
            emitState(next);
        }
    });
}

}  // namespace core
