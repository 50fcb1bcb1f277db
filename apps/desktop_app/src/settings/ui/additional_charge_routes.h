#pragma once
// The route of the additional charge list.
#include "settings/ui/settings_route_args.h"
#include "settings/data/additional_charge_repository.h"

#include <QString>

#include <functional>

namespace settings {

struct AdditionalChargeRouteDeps {
    // Read when the page is built and when the entry dialog opens.
    std::function<AdditionalChargeRepository&()> repository;
    std::function<QString()> currentBusinessId;
    std::function<QString()> userId;
};

// Attaches "additional_charge_list" (the menu permission under "permission", else the error page).
void attachAdditionalChargeRoutes(core::AreaRegistry& registry, AdditionalChargeRouteDeps deps);

}  // namespace settings
