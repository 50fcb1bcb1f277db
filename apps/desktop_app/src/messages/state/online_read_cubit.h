#pragma once
// A state object of an SMS screen that reads from the server while the machine is online: each
// online value says so and reads again, each offline value drops the answers on the way (the
// generation grows) and rests the screen at its idle status.
#include "core/foundation/cubit.h"
#include "core/network/connectivity_service.h"

#include <QPointer>

#include <memory>

namespace messages {

template <typename State>
class OnlineReadCubit : public core::Cubit<State> {
protected:
    using core::Cubit<State>::Cubit;

    // `read` is the screen's read; an answer whose generation is no longer `generation_` is stale.
    template <typename Self, typename Status>
    void readWhileOnline(core::ConnectivityService& connectivity, Self* page, void (Self::*read)(), Status idle) {
        QPointer<Self> self(page);
        onlineWatch_ = connectivity.watchOnlineStatus([self, read, idle](bool online) {
            if (!self) return;
            State next = self->state();
            next.online = online;
            if (online) {
                self->emitState(next);
                (self.data()->*read)();
            } else {
                ++self->generation_;
                next.status = idle;
                self->emitState(next);
            }
        });
    }

    std::unique_ptr<core::OnlineStatusWatch> onlineWatch_;
    int generation_ = 0;
};

}  // namespace messages
