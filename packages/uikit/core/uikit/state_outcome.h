#pragma once
// What a state object publishes when an operation starts, is refused or fails: its state with the
// status and what the screen shows beside it replaced together, as in
// `emitState(uikit::withAlert(state(), SignInStatus::failure, failureAlert(error)))`; and the
// outcome of a write: done with its text, or failed with the failure's.
#include "uikit/status_alert.h"

#include <QString>

#include <optional>
#include <utility>

namespace uikit {

template <typename State, typename Status>
State withAlert(State state, Status status, StatusAlert alert) {
    state.status = status;
    state.alert = std::move(alert);
    return state;
}

// The state with this status and message (a failure's text, a notice, or none while loading).
template <typename State, typename Status>
State withStatus(State state, Status status, QString message = {}) {
    state.status = status;
    state.message = std::move(message);
    return state;
}

// The outcome whose message the caller chose for either case.
template <typename State, typename Status>
State outcomeState(State state, bool ok, Status success, Status failure, QString message) {
    return withStatus(std::move(state), ok ? success : failure, std::move(message));
}

// `result` answers ok() and failureText(); a failed one shows its failure's text.
template <typename State, typename Result, typename Status>
State resultState(State state, const Result& result, Status success, Status failure, const QString& doneText) {
    return outcomeState(std::move(state), result.ok(), success, failure, result.ok() ? doneText : result.failureText());
}

// `failure` is the write's failure text when it failed.
template <typename State, typename Status>
State settledState(State state, const std::optional<QString>& failure, Status success, Status failed,
                   const QString& doneText) {
    return outcomeState(std::move(state), !failure, success, failed, failure ? *failure : doneText);
}

}  // namespace uikit
