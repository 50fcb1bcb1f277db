#include "reports/ui/party_report_routes.h"

#include "reports/ui/party_item_report_screens.h"
#include "reports/ui/party_report_screens.h"
#include "reports/ui/party_statement_screens.h"

#include "accounts/data/business_repository.h"
#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"

namespace reports {

void attachPartyReportRoutes(core::AreaRegistry& registry, const core::AppServices& services,
                             const ReportAreaHooks& hooks) {
    core::Providers* p = &services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    if (!p->has<parties::PartyRepository>())
        p->provide<parties::PartyRepository>(
            [db](core::Providers&) { return std::make_unique<parties::PartyRepository>(*db); });
    const core::RouteSessionSource session = registry.session();

    registry.attach(
        routes::allPartiesReport,
        reportScreen<AllPartyReportScreen, AllPartyReportCubit, ReportRepository, accounts::BusinessRepository>(
            p, session, hooks));
    registry.attach(routes::salePurchaseByParty,
                    reportScreen<SalePurchaseByPartyScreen, SalePurchaseByPartyCubit, ReportRepository,
                                 accounts::BusinessRepository>(p, session, hooks));
    registry.attach(routes::partyStatement,
                    reportScreen<PartyStatementScreen, PartyStatementCubit, ReportRepository, parties::PartyRepository,
                                 accounts::BusinessRepository>(p, session, hooks));
    registry.attach(routes::partyStatementDetails,
                    reportScreen<PartyStatementDetailsScreen, PartyStatementDetailsCubit, ReportRepository,
                                 parties::PartyRepository, accounts::BusinessRepository>(p, session, hooks));
    registry.attach(routes::partyByItemReport,
                    reportScreen<PartyWiseItemReportScreen, PartyWiseItemReportCubit, ReportRepository,
                                 parties::PartyRepository, accounts::BusinessRepository>(p, session, hooks));
    registry.attach(routes::itemByPartyReport,
                    reportScreen<ItemWisePartyReportScreen, ItemWisePartyReportCubit, ReportRepository,
                                 accounts::BusinessRepository>(p, session, hooks));
}

}  // namespace reports
