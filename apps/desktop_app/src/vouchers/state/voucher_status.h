#pragma once
// The steps most of the voucher state objects take: their state with another status and message,
// or with one member changed (the kit's).
#include "uikit/state_member.h"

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
using uikit::withMember;

}  // namespace vouchers
