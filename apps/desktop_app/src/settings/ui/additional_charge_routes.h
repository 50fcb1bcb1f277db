#pragma once
// The route entry of the additional charge list, for the route table to register.
#include "core/navigation/route_entry.h"
#include "settings/data/additional_charge_repository.h"

#include <QString>

#include <functional>

namespace settings {

struct AdditionalChargeRouteDeps {
    // Read when the page is built and when the entry dialog opens.
    std::function<AdditionalChargeRepository*()> repository;
    std::function<QString()> currentBusinessId;
    std::function<QString()> userId;
};

// "additional_charge_list": needs the menu permission under "permission", else the error page.
core::RouteEntry additionalChargeListRoute(AdditionalChargeRouteDeps deps);

// Every route entry of the additional charge screens.
core::RouteTable additionalChargeRoutes(const AdditionalChargeRouteDeps& deps);

}  // namespace settings
