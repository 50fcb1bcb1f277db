#pragma once
// The party screens' entry point: their repositories and the party entry and party list routes.
#include "core/foundation/subscription.h"
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/sale_routes.h"
#include "core/startup/app_services.h"

#include <functional>

namespace parties {

// What the application root tells the party screens of the business settings.
struct PartyAreaHooks {
    // The business setting "opening_balance" now, and its changes.
    std::function<bool()> openingBalanceEnabled;
    std::function<core::Subscription(std::function<void(bool)>)> watchOpeningBalance;
};

void registerPartyScreensArea(core::AreaRegistry& registry, const core::AppServices& services, PartyAreaHooks hooks);

namespace routes {
inline const auto partyEntry = core::routeHandle<core::PartyEntryArgs>("party_entry", core::parsePartyEntry);
inline const auto partyList = core::routeHandle<core::PermissionArgs>("party_list", core::parsePermissionRequired);
inline const auto partyDetails =
    core::routeHandle<core::PartyDetailsArgs>("party_details", core::parsePartyDetails);
}  // namespace routes

}  // namespace parties
