#pragma once
// A state object's synchronous write as its screen follows it: running with no message, then
// done with a text or failed with the failure's, as in
// `emitState(uikit::runningState(state(), Status::loading));` before the write and
// `emitState(uikit::resultState(state(), result, Status::success, Status::failure, doneText));` after.
#include <QString>

#include <optional>
#include <utility>

namespace uikit {

template <typename State, typename Status>
State runningState(State state, Status running) {
    state.status = running;
    state.message.clear();
    return state;
}

// The state with another status and its message, as a refusal, a failure or an outcome shows.
template <typename State, typename Status>
State withStatus(State state, Status status, QString message) {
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
    return outcomeState(std::move(state), result.ok(), success, failure,
                        result.ok() ? doneText : result.failureText());
}

// `failure` is the write's failure text when it failed.
template <typename State, typename Status>
State settledState(State state, const std::optional<QString>& failure, Status success, Status failed,
                   const QString& doneText) {
    return outcomeState(std::move(state), !failure, success, failed, failure ? *failure : doneText);
}

}  // namespace uikit
