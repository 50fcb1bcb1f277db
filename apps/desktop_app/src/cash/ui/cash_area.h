#pragma once
// The cash book's entry point: its repositories and the routes of the cash summaries, the cash in
// and cash out lists, fund transfers and the owner's cash.
#include "cash/data/cash_register.h"
#include "cash/state/cash_movement_cubits.h"
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

#include <functional>

namespace cash {

// What the application root adds (the rows open their vouchers through core::voucherOpeners).
struct CashAreaHooks {
    // The day closing report's print over a route's navigator; none: registers close without it.
    std::function<DayClosingPrint(core::Navigator&)> dayClosingPrint;
};

void registerCashArea(core::AreaRegistry& registry, const core::AppServices& services, CashAreaHooks hooks);

}  // namespace cash
