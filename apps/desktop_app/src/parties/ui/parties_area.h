#pragma once
// The party screens' entry point: their repositories and the party entry and party list routes.
#include "core/foundation/subscription.h"
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/sale_routes.h"
#include "core/startup/app_services.h"
#include "parties/data/payment_models.h"

#include <QFuture>

#include <functional>

class QWidget;
namespace core {
class Navigator;
}  // namespace core

namespace parties {

// What other areas lend the party screens: the reminder entry and the printing of payments.
struct PartyAreaHooks {
    // Opens the reminder entry for the party over the list; none: the list offers no reminder.
    std::function<void(const Party&, QWidget* over)> reminderEntry;
    // Printing of payments; none: "Save & Print" only saves and the details offer no "Print".
    std::function<QFuture<void>(const PartyPayment&, core::Navigator&)> printSavedPayment;
    std::function<void(const PartyPayment&, core::Navigator&)> openPaymentPrint;
};

void registerPartyScreensArea(core::AreaRegistry& registry, const core::AppServices& services);

// "redirect_from" as the payment type or as the navigation panel's text ("party", "received").
core::Parsed<core::PartyPaymentArgs> parsePaymentList(const core::RouteExtras& extras);

namespace routes {
inline const auto partyEntry = core::routeHandle<core::PartyEntryArgs>("party_entry", core::parsePartyEntry);
inline const auto partyList = core::routeHandle<core::PermissionArgs>("party_list", core::parsePermissionRequired);
inline const auto partyDetails =
    core::routeHandle<core::PartyDetailsArgs>("party_details", core::parsePartyDetails);
inline const auto addPartyPayment =
    core::routeHandle<core::AddPartyPaymentArgs>("add_new_party_payment", core::parseAddPartyPayment);
inline const auto partyPayment = core::routeHandle<core::PartyPaymentArgs>("party_payment", parsePaymentList);
inline const auto paymentDetails =
    core::routeHandle<core::IdPermissionArgs>("payment_details", core::parseIdPermission);
inline const auto totalPayment = core::routeHandle<core::TotalPaymentArgs>("total_payment", core::parseTotalPayment);
inline const auto totalReceivable =
    core::routeHandle<core::BalanceListArgs>("total_receivable", core::parseTotalReceivable);
inline const auto totalPayable = core::routeHandle<core::BalanceListArgs>("total_payable", core::parseTotalPayable);
}  // namespace routes

}  // namespace parties
