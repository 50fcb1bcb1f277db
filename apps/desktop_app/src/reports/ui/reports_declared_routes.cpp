/*
 * Builds the declaration of the reports area: its name and a list of routes, each pairing a route
 * handle with a window kind and a title text. registerReportsArea passes the result to beginArea
 * before it attaches any page, so the handles listed here are the same objects the attach calls
 * use. Handles for the general, cash, expense and sales reports come from reports_area.h, and the
 * stock, profit and party headers supply the others.
 */
#include "reports/ui/reports_declared_routes.h"

#include "reports/ui/party_report_routes.h"
#include "reports/ui/profit_report_routes.h"
#include "reports/ui/reports_area.h"
#include "reports/ui/reports_route_texts.h"
#include "reports/ui/stock_report_routes.h"

namespace reports {

// Keeps no state and builds a new value on each call. The route string and the extras parser live
// in the handle, so changing either is done where the handle is defined and this list follows.
// Variable and route string can differ: routes::discountReport is opened as
// "total_discount_report", and it is the string that ReportListPage's callback pushes.
core::AreaRoutes reportRoutes() {
    namespace texts = reports_route_texts;
    // A route that serves two reports, such as bookReport or saleAndPurchaseReport, has one title
    // here, because which report is meant is known only once its extras are parsed. A screen can
    // set the finer title itself, as saleAndPurchaseTitle does for sales and purchases.
    return {
        QStringLiteral("report_screens"),
        {core::declareRoute(routes::mobileBanking, core::WindowKind::frame, texts::mobileBanking),
         core::declareRoute(routes::cashBankAccounts, core::WindowKind::frame, texts::cashBankAccounts),
         core::declareRoute(routes::itemDetails, core::WindowKind::frame, texts::itemDetails),
         core::declareRoute(routes::stockSummary, core::WindowKind::frame, texts::stockSummary),
         core::declareRoute(routes::reportList, core::WindowKind::frame, texts::reports),
         core::declareRoute(routes::saleAndPurchaseReport, core::WindowKind::frame, texts::saleAndPurchaseReport),
         core::declareRoute(routes::itemWiseSalesPurchaseReport, core::WindowKind::frame,
                            texts::itemWiseSalesPurchaseReport),
         core::declareRoute(routes::bookReport, core::WindowKind::frame, texts::bookReport),
         core::declareRoute(routes::saleDetailsReport, core::WindowKind::frame, texts::saleDetailsReport),
         core::declareRoute(routes::salePurchaseByParty, core::WindowKind::frame, texts::salePurchaseByParty),
         core::declareRoute(routes::brandWiseSalesReport, core::WindowKind::frame, texts::brandWiseSalesReport),
         core::declareRoute(routes::brandWisePurchaseReport, core::WindowKind::frame, texts::brandWisePurchaseReport),
         core::declareRoute(routes::brandWiseStockReport, core::WindowKind::frame, texts::brandWiseStockReport),
         core::declareRoute(routes::brandWiseLowStockReport, core::WindowKind::frame, texts::brandWiseLowStockReport),
         core::declareRoute(routes::discountReport, core::WindowKind::frame, texts::totalDiscountReport),
         core::declareRoute(routes::profitLoss, core::WindowKind::frame, texts::profitLoss),
         core::declareRoute(routes::itemWiseProfitLoss, core::WindowKind::frame, texts::itemWiseProfitLossReport),
         core::declareRoute(routes::invoiceWiseProfitLoss, core::WindowKind::frame, texts::invoiceWiseProfitLoss),
         core::declareRoute(routes::partyStatement, core::WindowKind::frame, texts::partyStatement),
         core::declareRoute(routes::partyStatementDetails, core::WindowKind::frame, texts::partyStatementDetails),
         core::declareRoute(routes::partyByItemReport, core::WindowKind::frame, texts::partyByItemReport),
         core::declareRoute(routes::itemByPartyReport, core::WindowKind::frame, texts::itemByPartyReport),
         core::declareRoute(routes::allPartiesReport, core::WindowKind::frame, texts::allPartiesReport),
         core::declareRoute(routes::dailyTransactionReport, core::WindowKind::frame, texts::dailyTransactionReport),
         core::declareRoute(routes::cashBankLedger, core::WindowKind::frame, texts::cashBankLedger),
         core::declareRoute(routes::cashRegisterReport, core::WindowKind::frame, texts::cashRegisterReport),
         core::declareRoute(routes::expenseReport, core::WindowKind::frame, texts::expenseReport),
         core::declareRoute(routes::expenseCategoryReport, core::WindowKind::frame, texts::expenseCategoryReport),
         core::declareRoute(routes::userWiseTransactionReport, core::WindowKind::frame,
                            texts::userWiseTransactionReport)}};
}

}  // namespace reports
