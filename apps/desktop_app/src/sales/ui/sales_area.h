#pragma once
// The sales area's entry point: its repositories and the sale routes whose pages it serves.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"
#include "parties/data/party_models.h"

#include <functional>

class QWidget;

namespace sales {

class SaleEntryCubit;

// What the entry opens of other areas' screens (the party screens' quick entry, the returns
// area's installment plan), built by the area over their services.
struct SaleAreaHooks {
    // The "+" beside the sale's customer: adds a customer over `context` and reports it.
    std::function<void(QWidget* context, std::function<void(const parties::Party&)> onAdded)> addCustomer;
    // "Set Installment ": the plan dialog over `context`, handing the plan to the entry.
    std::function<void(QWidget* context, SaleEntryCubit& cubit, double due)> showInstallmentPlanDialog;
};

void registerSalesArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace sales
