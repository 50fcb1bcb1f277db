/*
 * Collects the route declarations of the program's areas into one list and begins them on an area
 * registry, so that tests get the route table built from them. areaRouteDeclarations builds the
 * list, beginEveryArea passes it to a registry in a chosen order, and declaredRoutes does this on
 * a registry of its own and returns the resulting table. The list is built anew on each call, so
 * callers share no state through it.
 */
#include "testing/declared_routes.h"

#include "accounts/ui/accounts_declared_routes.h"
#include "cash/ui/cash_declared_routes.h"
#include "catalogue/ui/catalogue_declared_routes.h"
#include "core/backup/ui/backup_routes.h"
#include "core/help/ui/help_routes.h"
#include "dashboard/ui/dashboard_declared_routes.h"
#include "expenses/ui/expenses_declared_routes.h"
#include "labels/ui/labels_declared_routes.h"
#include "messages/notes/ui/notes_declared_routes.h"
#include "messages/reminders/ui/reminders_declared_routes.h"
#include "messages/sms_templates/ui/sms_template_declared_routes.h"
#include "messages/ui/sms_declared_routes.h"
#include "parties/ui/parties_declared_routes.h"
#include "printing/ui/printing_declared_routes.h"
#include "products/ui/product_bulk_update_declared_routes.h"
#include "products/ui/product_entry_declared_routes.h"
#include "products/ui/product_excel_import_declared_routes.h"
#include "products/ui/product_screens_declared_routes.h"
#include "purchase_orders/ui/purchase_orders_declared_routes.h"
#include "purchases/ui/purchases_declared_routes.h"
#include "reports/ui/reports_declared_routes.h"
#include "returns/ui/returns_declared_routes.h"
#include "sales/ui/sales_declared_routes.h"
#include "settings/ui/settings_declared_routes.h"
#include "stock/ui/stock_declared_routes.h"

namespace testing_support {

std::vector<core::AreaRoutes> areaRouteDeclarations() {
    // Help and backup are declared by two functions but belong to one area, so they are joined
    // under "core", help first, and the registry begins that area once.
    core::AreaRoutes coreScreens{QStringLiteral("core"), core::helpRouteDeclarations()};
    for (core::RouteDeclaration& route : core::backupRouteDeclarations())
        coreScreens.routes.push_back(std::move(route));
    return {coreScreens,
            printing::printingRoutes(),
            labels::labelRoutes(),
            accounts::accountRoutes(),
            settings::settingsRoutes(),
            stock::stockRoutes(),
            catalogue::catalogueRoutes(),
            sales::saleRoutes(),
            products::productEntryRoutes(),
            products::productScreensRoutes(),
            products::productExcelImportRoutes(),
            products::productBulkUpdateRoutes(),
            parties::partyRoutes(),
            purchase_orders::purchaseOrderRoutes(),
            purchases::purchaseRoutes(),
            returns::returnRoutes(),
            cash::cashRoutes(),
            expenses::expenseRoutes(),
            reports::reportRoutes(),
            messages::noteRoutes(),
            messages::reminderRoutes(),
            messages::smsTemplateRoutes(),
            messages::smsRoutes(),
            dashboard::dashboardRoutes()};
}

// Two passes over one list: the first begins the areas other than last in list order, the second
// begins last. With "core" as last, printing comes first and core closes the round. A name that
// matches no area simply leaves the list order unchanged.
void beginEveryArea(core::AreaRegistry& registry, const QString& last) {
    const std::vector<core::AreaRoutes> areas = areaRouteDeclarations();
    for (const core::AreaRoutes& area : areas)
        if (area.area != last) registry.beginArea(area);
    for (const core::AreaRoutes& area : areas)
        if (area.area == last) registry.beginArea(area);
}

core::RouteTable declaredRoutes(const core::RouteSessionSource& session) {
    // Left as constructed, with no provider added here. Declared before the registry that receives
    // it, so it is destroyed after it.
    core::Providers repositories;
    core::AreaRegistry registry(session, repositories);
    beginEveryArea(registry);
    return registry.routes();
}

}  // namespace testing_support
