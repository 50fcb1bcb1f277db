#pragma once
// The steps most of the voucher state objects take: their state with another status and message,
// or with one member changed (the kit's).
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

#include <QString>

#include <utility>

namespace vouchers {

// The four steps of a voucher state object's work, alike for the kinds' entries and lists.
enum class VoucherStatus { initial, loading, success, failure };

// The state with this status and message (the kit's).
using uikit::withStatus;

// The state with one member set to the value.
using uikit::withMember;

}  // namespace vouchers
