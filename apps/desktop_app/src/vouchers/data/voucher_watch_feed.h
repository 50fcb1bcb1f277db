#pragma once
// A database watch handed to a voucher entry's state object as its feed.
#include "core/foundation/subscription.h"
#include "database/engine/database_client.h"

#include <memory>
#include <utility>

namespace vouchers {

// The watch, held until the handle is cancelled or dropped.
inline core::Subscription held(database::engine::WatchSubscription watch) {
    auto kept = std::make_shared<database::engine::WatchSubscription>(std::move(watch));
    return core::Subscription([kept] { kept->cancel(); });
}

}  // namespace vouchers
