#pragma once
// "party_by_item_report" (the products one party bought, sold and returned in a period) and
// "item_by_party_report" (the parties one product moved with): reports of one picked subject.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_subject_page.h"

#include "reports/ui/party_item_report_screens_texts.h"

namespace reports {

// The chosen party's name over the table of its products.
using PartyWiseItemReportPdf = ReportSubjectPdf<PartyWiseItemRow>;
using PartyWiseItemReportScreen =
    ReportSubjectPage<PartyWiseItemReportCubit, ReportPartyPicks, Party, PartyWiseItemReportPdf>;
PartyWiseItemReportScreen::Setup subjectPageSetup(std::type_identity<PartyWiseItemReportCubit>);

// The chosen product's name over the table of its parties.
using ItemWisePartyReportPdf = ReportSubjectPdf<ItemWisePartyRow>;
using ItemWisePartyReportScreen =
    ReportSubjectPage<ItemWisePartyReportCubit, ReportProductPicks, ProductPickItem, ItemWisePartyReportPdf>;
ItemWisePartyReportScreen::Setup subjectPageSetup(std::type_identity<ItemWisePartyReportCubit>);

}  // namespace reports
