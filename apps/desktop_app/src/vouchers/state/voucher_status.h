#pragma once
// The steps most of the voucher state objects take: their state with another status and message,
// or with one member changed.
#include <QString>

#include <utility>

namespace vouchers {

// The state with this status and message (a failure's text, a notice, or none while loading).
// State: a status and a QString message.
template <typename State, typename Status>
State withStatus(State state, Status status, QString message = {}) {
    state.status = status;
    state.message = std::move(message);
    return state;
}

// The state with one member set to the value.
template <typename State, typename Owner, typename Member, typename Value>
State withMember(State state, Member Owner::*member, Value&& value) {
    state.*member = std::forward<Value>(value);
    return state;
}

}  // namespace vouchers
