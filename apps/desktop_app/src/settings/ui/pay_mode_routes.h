#pragma once
// The routes of the pay-mode screens.
#include "books/data/transaction_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "settings/state/app_state.h"
#include "settings/ui/settings_route_args.h"

#include <functional>

namespace settings {

struct PayModeRouteDeps {
    // Services that live from start-up to exit, read when a page is built.
    std::function<PayModeRepository&()> repository;
    std::function<books::TransactionRepository&()> transactions;
    std::function<AppStateObject&()> appState;
};

// Attaches "pay_mode_list" (extra {"permission"}), "pay_mode_entry" (extra {"payMode"?, "names"})
// and "pay_mode_details" (extra {"entry"}).
void attachPayModeRoutes(core::AreaRegistry& registry, PayModeRouteDeps deps);

}  // namespace settings
