#pragma once
// The party reports' routes: "all_parties_report", "sale_purchase_by_party", "party_statement",
// "party_statement_details", "party_by_item_report" and "item_by_party_report".
#include "reports/ui/reports_area.h"

namespace reports {

namespace routes {
inline const auto allPartiesReport = core::routeHandle<core::NoArgs>("all_parties_report", core::parseNoExtras);
inline const auto salePurchaseByParty = core::routeHandle<core::NoArgs>("sale_purchase_by_party", core::parseNoExtras);
inline const auto partyStatement = core::routeHandle<core::NoArgs>("party_statement", core::parseNoExtras);
inline const auto partyStatementDetails =
    core::routeHandle<core::NoArgs>("party_statement_details", core::parseNoExtras);
inline const auto partyByItemReport = core::routeHandle<core::NoArgs>("party_by_item_report", core::parseNoExtras);
inline const auto itemByPartyReport = core::routeHandle<core::NoArgs>("item_by_party_report", core::parseNoExtras);
}  // namespace routes

// Attaches the six routes; the party repository is the parties area's (made here when missing).
void attachPartyReportRoutes(core::AreaRegistry& registry, const core::AppServices& services,
                             const ReportAreaHooks& hooks);

}  // namespace reports
