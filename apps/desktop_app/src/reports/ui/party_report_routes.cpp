/*
 * Connects the six party reports to the route registry, pairing a screen type and a state object
 * type with a route handle. Reports whose state object also reads the party use PartyReportRoute,
 * which adds the party repository to the dependencies; the others use BusinessReportRoute.
 */
#include "reports/ui/party_report_routes.h"

#include "reports/ui/party_item_report_screens.h"
#include "reports/ui/party_report_screens.h"
#include "reports/ui/party_statement_screens.h"

#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"

namespace reports {

namespace {
// A report whose state object also reads the party.
template <typename Screen, typename StateObject>
using PartyReportRoute =
    ReportRoute<Screen, StateObject, ReportRepository, parties::PartyRepository, accounts::BusinessRepository>;
}  // namespace

void attachPartyReportRoutes(core::AreaRegistry& registry, const core::AppServices& services,
                             const ReportAreaHooks& hooks) {
    core::Providers* p = &services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    // Has to run before the routes are attached, because three of them name the party repository
    // among their dependencies. The call covers the case where the parties area has not provided
    // one yet.
    core::provideIfMissing<parties::PartyRepository>(*p, db);
    attachReportRoutes(
        registry, *p, hooks, BusinessReportRoute<AllPartyReportScreen, AllPartyReportCubit>{routes::allPartiesReport},
        BusinessReportRoute<SalePurchaseByPartyScreen, SalePurchaseByPartyCubit>{routes::salePurchaseByParty},
        PartyReportRoute<PartyStatementScreen, PartyStatementCubit>{routes::partyStatement},
        PartyReportRoute<PartyStatementDetailsScreen, PartyStatementDetailsCubit>{routes::partyStatementDetails},
        PartyReportRoute<PartyWiseItemReportScreen, PartyWiseItemReportCubit>{routes::partyByItemReport},
        BusinessReportRoute<ItemWisePartyReportScreen, ItemWisePartyReportCubit>{routes::itemByPartyReport});
}

}  // namespace reports
