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

// The party reports' pages.
using AllPartyReportPage = BusinessReportRoute<AllPartyReportScreen, AllPartyReportCubit>;
using SalePurchaseByPartyPage = BusinessReportRoute<SalePurchaseByPartyScreen, SalePurchaseByPartyCubit>;
using PartyStatementPage = PartyReportRoute<PartyStatementScreen, PartyStatementCubit>;
using PartyStatementDetailsPage = PartyReportRoute<PartyStatementDetailsScreen, PartyStatementDetailsCubit>;
using PartyWiseItemReportPage = PartyReportRoute<PartyWiseItemReportScreen, PartyWiseItemReportCubit>;
using ItemWisePartyReportPage = BusinessReportRoute<ItemWisePartyReportScreen, ItemWisePartyReportCubit>;
}  // namespace

void attachPartyReportRoutes(core::AreaRegistry& registry, const core::AppServices& services,
                             const ReportAreaHooks& hooks) {
    core::Providers* p = &services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    core::provideIfMissing<parties::PartyRepository>(*p, db);
    attachReportRoutes(registry, *p, hooks, AllPartyReportPage{routes::allPartiesReport},
                       SalePurchaseByPartyPage{routes::salePurchaseByParty}, PartyStatementPage{routes::partyStatement},
                       PartyStatementDetailsPage{routes::partyStatementDetails},
                       PartyWiseItemReportPage{routes::partyByItemReport},
                       ItemWisePartyReportPage{routes::itemByPartyReport});
}

}  // namespace reports
