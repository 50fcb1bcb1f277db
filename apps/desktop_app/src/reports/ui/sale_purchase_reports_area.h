#pragma once
// The routes of the sales and purchase reports: brand-wise sales and purchases, discounts,
// item-wise sales and purchases, the sales and purchase transactions and the sale details.
#include "reports/ui/reports_area.h"

namespace reports {

void attachSalePurchaseReports(core::AreaRegistry& registry, const core::AppServices& services,
                               const ReportAreaHooks& hooks);

}  // namespace reports
