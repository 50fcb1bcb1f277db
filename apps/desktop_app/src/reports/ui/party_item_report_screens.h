#pragma once
// "party_by_item_report" (the products one party bought, sold and returned in a period) and
// "item_by_party_report" (the parties one product moved with): reports of one picked subject.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_subject_page.h"

#include "reports/ui/party_item_report_screens_texts.h"

namespace reports {

using PartyWiseItemReportScreen = ReportSubjectPage<PartyWiseItemReportCubit, ReportPartyPicks, Party>;
PartyWiseItemReportScreen::Setup subjectPageSetup(std::type_identity<PartyWiseItemReportCubit>);

using ItemWisePartyReportScreen = ReportSubjectPage<ItemWisePartyReportCubit, ReportProductPicks, ProductPickItem>;
ItemWisePartyReportScreen::Setup subjectPageSetup(std::type_identity<ItemWisePartyReportCubit>);

}  // namespace reports
