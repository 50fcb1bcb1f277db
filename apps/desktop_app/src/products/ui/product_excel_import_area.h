#pragma once
// The spreadsheet import's entry point: its repository and the "product_excel_import" route.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/route_parse.h"
#include "core/startup/app_services.h"

namespace products {

void registerProductExcelImportArea(core::AreaRegistry& registry, const core::AppServices& services);

namespace routes {
inline const auto productExcelImport = core::routeHandle<core::NoArgs>("product_excel_import", core::parseNoExtras);
}  // namespace routes

}  // namespace products
