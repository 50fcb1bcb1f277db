#pragma once
// The party screens' entry point: their repositories and the party entry and party list routes.
#include "core/foundation/subscription.h"
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"
#include "parties/data/party_models.h"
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

using TotalPaymentArgs = core::TotalListArgs<PaymentType>;
struct PartyEntryArgs {
    core::Ref<Party> party;  // empty: a new party
};
struct PartyDetailsArgs {
    core::Ref<Party> party;
    core::MenuPermission permission;
};
struct PartyPaymentArgs {
    PaymentType type{};
    core::MenuPermission permission;
};
struct AddPartyPaymentArgs {
    PaymentType type{};
    core::Ref<PartyPayment> entry;  // empty: a new payment
    core::Ref<Party> fromParty;
    bool pop = false;
};
// The parties with a balance: receivable (above 0) or payable (above 0).
struct BalanceListArgs {
    bool receivable = true;
    QString menuKey;
};

// The party to edit as the whole extras; none: a new party.
core::Parsed<PartyEntryArgs> parsePartyEntry(const core::RouteExtras& extras);
// "map required; party: Party, required; permission: required".
core::Parsed<PartyDetailsArgs> parsePartyDetails(const core::RouteExtras& extras);
// "redirect_from" as the payment type or as the navigation panel's text ("party", "received").
core::Parsed<PartyPaymentArgs> parsePaymentList(const core::RouteExtras& extras);
// "map required; type: required; entry, from_party, pop: optional".
core::Parsed<AddPartyPaymentArgs> parseAddPartyPayment(const core::RouteExtras& extras);
// A ranged total list under the menu of its payment type.
core::Parsed<TotalPaymentArgs> parseTotalPayment(const core::RouteExtras& extras);
core::Parsed<BalanceListArgs> parseTotalReceivable(const core::RouteExtras& extras);
core::Parsed<BalanceListArgs> parseTotalPayable(const core::RouteExtras& extras);

namespace routes {
inline const auto partyEntry = core::routeHandle<PartyEntryArgs>("party_entry", parsePartyEntry);
inline const auto partyList = core::routeHandle<core::PermissionArgs>("party_list", core::parsePermissionRequired);
inline const auto partyDetails = core::routeHandle<PartyDetailsArgs>("party_details", parsePartyDetails);
inline const auto addPartyPayment =
    core::routeHandle<AddPartyPaymentArgs>("add_new_party_payment", parseAddPartyPayment);
inline const auto partyPayment = core::routeHandle<PartyPaymentArgs>("party_payment", parsePaymentList);
inline const auto paymentDetails =
    core::routeHandle<core::IdPermissionArgs>("payment_details", core::parseIdPermission);
inline const auto totalPayment = core::routeHandle<TotalPaymentArgs>("total_payment", parseTotalPayment);
inline const auto totalReceivable = core::routeHandle<BalanceListArgs>("total_receivable", parseTotalReceivable);
inline const auto totalPayable = core::routeHandle<BalanceListArgs>("total_payable", parseTotalPayable);
}  // namespace routes

}  // namespace parties
