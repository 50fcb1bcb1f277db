#pragma once
// The route entries of the pay-mode screens, for the route table to register.
#include "cash/data/transaction_repository.h"
#include "core/navigation/route_entry.h"
#include "settings/data/pay_mode_repository.h"
#include "settings/state/app_state.h"

#include <functional>

namespace settings {

struct PayModeRouteDeps {
    // Services that live from start-up to exit, read when a page is built.
    std::function<PayModeRepository*()> repository;
    std::function<cash::TransactionRepository*()> transactions;
    std::function<AppStateObject*()> appState;
};

// "pay_mode_list" (extra {"permission"}), "pay_mode_entry" (extra {"payMode"?, "names"}) and
// "pay_mode_details" (extra {"entry"}).
core::RouteEntry payModeListRoute(PayModeRouteDeps deps);
core::RouteEntry payModeEntryRoute(PayModeRouteDeps deps);
core::RouteEntry payModeDetailsRoute(PayModeRouteDeps deps);
QList<core::RouteEntry> payModeRoutes(const PayModeRouteDeps& deps);

}  // namespace settings
