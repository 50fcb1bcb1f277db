#pragma once
// The "sale_list", "total_sale_list" and "sale_details" routes: their pages over the
// repositories, the settings and the print hooks the builder reads when it builds them.
#include "accounts/data/business_repository.h"
#include "books/data/transaction_repository.h"
#include "core/navigation/area_registry.h"
#include "core/navigation/menu_repository.h"
#include "core/navigation/route_roles.h"
#include "sales/data/sale_repository.h"
#include "sales/data/sale_printers.h"
#include "sales/state/sale_entry_hooks.h"
#include "sales/ui/sale_screen_settings.h"
#include "stock/data/reuse_product_record.h"

#include <functional>

namespace sales {

struct SaleListRouteDeps {
    std::function<SaleRepository&()> sales;
    std::function<accounts::BusinessRepository&()> businesses;
    std::function<books::TransactionRepository&()> transactions;
    std::function<stock::ReuseProductRecordRepository&()> reuseRecords;
    std::function<core::MenuRepository&()> menus;
    std::function<QString()> businessId;
    std::function<QString()> userId;
    // Null: nothing prints.
    std::function<SalePrintHook*()> printer;
    std::function<SaleChallanPrintHook*()> challanPrinter;
    std::function<SaleScreenSettings()> settings;
    SaleScreenSettingsWatch watchSettings;
    std::function<QString(const QString& name)> picturePath;
    // The print page is the printing area's (core::RouteRole::printInvoice); null: none opens.
    const core::RouteRoles* roles = nullptr;
};

void attachSaleListRoutes(core::AreaRegistry& registry, SaleListRouteDeps deps);

}  // namespace sales
