#pragma once
// The route entries of the settings screens, for the route table to register.
#include "core/navigation/route_entry.h"
#include "settings/data/setting_details_repository.h"
#include "settings/state/app_state.h"
#include "settings/state/invoice_template_cubit.h"

#include <functional>

namespace settings {

struct SettingsRouteDeps {
    // Services that live from start-up to exit, read when a page is built.
    std::function<SettingDetailsRepository*()> repository;
    std::function<AppStateObject*()> appState;
    // The printer subsystem's device sheet (nothing happens until it is given).
    std::function<void(QWidget* over)> showPrinterDevicesSheet;
};

// "settings": the list of sections; a tile pushes "setting_details" with its SettingItem
// (as a core::Ref<SettingItem>, the whole extra).
core::RouteEntry settingsRoute(SettingsRouteDeps deps);
// "setting_details": needs that SettingItem, else the missing-argument error page.
core::RouteEntry settingDetailsRoute(SettingsRouteDeps deps);

// "invoice_template": the invoice texts of the current business of the application state.
core::RouteEntry invoiceTemplateRoute(std::function<AppStateObject*()> appState,
                                      std::function<InvoiceTemplateCubit::Sources()> sources);

}  // namespace settings
