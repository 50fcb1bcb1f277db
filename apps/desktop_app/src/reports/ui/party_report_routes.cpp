/*
 * Connects the six party report routes to the pages that serve them. Each alias joins a screen
 * with its cubit and, where ReportRoute is used, with the repository it names. The function sees
 * to the party repository first and then attaches the six pages in one call.
 */
#include "reports/ui/party_report_routes.h"

#include "reports/ui/party_item_report_screens.h"
#include "reports/ui/party_report_screens.h"
#include "reports/ui/party_statement_screens.h"

#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"

namespace reports {

namespace {
// The party reports' pages.
using AllPartyReportPage = BusinessReportRoute<AllPartyReportScreen, AllPartyReportCubit>;
using SalePurchaseByPartyPage = BusinessReportRoute<SalePurchaseByPartyScreen, SalePurchaseByPartyCubit>;
using PartyStatementPage = ReportRoute<PartyStatementScreen, PartyStatementCubit, parties::PartyRepository>;
using PartyStatementDetailsPage =
    ReportRoute<PartyStatementDetailsScreen, PartyStatementDetailsCubit, parties::PartyRepository>;
using PartyWiseItemReportPage =
    ReportRoute<PartyWiseItemReportScreen, PartyWiseItemReportCubit, parties::PartyRepository>;
using ItemWisePartyReportPage = BusinessReportRoute<ItemWisePartyReportScreen, ItemWisePartyReportCubit>;
}  // namespace

void attachPartyReportRoutes(core::AreaRegistry& registry, const core::AppServices& services,
                             const ReportAreaHooks& hooks) {
    // Both pointers lead to the objects `services` gives access to; neither object is copied.
    core::Providers* p = &services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    // Three of the pages name PartyRepository as a template argument, so it is provided before the
    // routes are attached.
    core::provideIfMissing<parties::PartyRepository>(*p, db);
    attachReportRoutes(registry, *p, hooks, AllPartyReportPage{routes::allPartiesReport},
                       SalePurchaseByPartyPage{routes::salePurchaseByParty}, PartyStatementPage{routes::partyStatement},
                       PartyStatementDetailsPage{routes::partyStatementDetails},
                       PartyWiseItemReportPage{routes::partyByItemReport},
                       ItemWisePartyReportPage{routes::itemByPartyReport});
}

}  // namespace reports
