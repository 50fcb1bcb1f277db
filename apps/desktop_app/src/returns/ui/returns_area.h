#pragma once
// The returns area's entry point: its repositories and the sale return entry page on
// "sale_return_entry"; the other sale return routes keep core's pages until theirs come.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/sale_routes.h"
#include "core/startup/app_services.h"
#include "returns/ui/sale_return_entry_page.h"

#include <functional>

namespace core {
class Navigator;
}

namespace returns {

namespace routes {
inline const auto saleReturnEntry =
    core::routeHandle<core::SaleReturnEntryArgs>("sale_return_entry", core::parseSaleReturnEntry);
}  // namespace routes

// The sale return menu, whose write right a save needs.
inline const QString kSaleReturnMenuKey = QStringLiteral("sales_return");

// What the application root wires from other areas: the settings and the charge entry dialog.
struct ReturnAreaHooks {
    bool creditLimit = false;  // "credit_limit"
    bool sendSms = false;      // "send_sms"
    std::function<void(QWidget* over)> addCharge;
};

void registerReturnsArea(core::AreaRegistry& registry, const core::AppServices& services,
                         std::function<ReturnAreaHooks(core::Navigator&)> hooks = {});

}  // namespace returns
