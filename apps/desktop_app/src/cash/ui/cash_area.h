#pragma once
// The cash book's entry point: its repositories and the routes of the cash summaries, the cash in
// and cash out lists, fund transfers and the owner's cash.
#include "cash/data/cash_register.h"
#include "cash/state/cash_movement_cubits.h"
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

#include <functional>

namespace cash {

// Provides the register details dialog (cash::RegisterDetailsView); the day closing report's print
// is the printing area's (cash::CashCounterPrinter), the rows open their vouchers through
// core::voucherOpeners.
void registerCashArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace cash
