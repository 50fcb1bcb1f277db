#pragma once
// What a state object publishes when an operation starts, is refused or fails: its state with the
// status and what the screen shows beside it replaced together, as in
// `emitState(uikit::withAlert(state(), SignInStatus::failure, failureAlert(error)))`.
#include "uikit/status_alert.h"

#include <QString>

#include <utility>

namespace uikit {

template <typename State, typename Status>
State withAlert(State state, Status status, StatusAlert alert) {
    state.status = status;
    state.alert = std::move(alert);
    return state;
}

template <typename State, typename Status>
State withMessage(State state, Status status, QString message) {
    state.status = status;
    state.message = std::move(message);
    return state;
}

}  // namespace uikit
