#pragma once
// What a state object's setter publishes: its state with one member replaced, as in
// `emitState(uikit::withMember(state(), &NoteState::note, text))`.
#include <utility>

namespace uikit {

template <typename State, typename Owner, typename Member, typename Value>
State withMember(State state, Member Owner::*member, Value&& value) {
    state.*member = std::forward<Value>(value);
    return state;
}

}  // namespace uikit
