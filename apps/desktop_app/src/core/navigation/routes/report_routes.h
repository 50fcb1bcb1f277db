#pragma once
// Routes of the report list and the reports.
#include "core/navigation/routes/route_parse.h"

namespace core {

struct ReportListArgs {
    QString parentMenuId;  // the reports under this menu are listed
};
// Routes that serve two reports and tell them apart by the menu key under "entry".
struct ReportFlagArgs {
    bool flag = false;  // is sales / is day book
};

Parsed<ReportListArgs> parseReports(const RouteExtras& extras);
Parsed<ReportFlagArgs> parseSaleAndPurchaseReport(const RouteExtras& extras);
Parsed<ReportFlagArgs> parseItemWiseSalesPurchaseReport(const RouteExtras& extras);
Parsed<ReportFlagArgs> parseBookReport(const RouteExtras& extras);

void addReportRoutes(RouteTable& table, const RouteSessionSource& session);

}  // namespace core
