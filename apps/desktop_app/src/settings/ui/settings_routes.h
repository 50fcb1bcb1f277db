#pragma once
// The routes of the settings screens.
#include "settings/data/app_settings_source.h"
#include "settings/data/setting_details_repository.h"
#include "settings/state/app_state.h"
#include "settings/state/invoice_template_cubit.h"
#include "settings/ui/settings_route_args.h"

#include <functional>

namespace settings {

struct SettingsRouteDeps {
    // Services that live from start-up to exit, read when a page is built.
    std::function<SettingDetailsRepository&()> repository;
    std::function<AppStateObject&()> appState;
    // The printer subsystem's device sheet (nothing happens until it is given).
    std::function<void(QWidget* over)> showPrinterDevicesSheet;
};

// Attaches "settings" (the list of sections; a tile pushes "setting_details" with its SettingItem
// as a core::Ref<SettingItem>, the whole extra) and "setting_details" (needs that SettingItem, else
// the missing-argument error page).
void attachSettingsRoutes(core::AreaRegistry& registry, SettingsRouteDeps deps);

// Attaches "invoice_template": the invoice texts of the current business of the application state.
// Both are looked up when the page is built: the state is provided after the areas register, and
// the business store is made on first use.
void attachInvoiceTemplateRoute(core::AreaRegistry& registry, std::function<AppStateObject&()> appState,
                                std::function<accounts::BusinessProfileStore&()> businesses);

}  // namespace settings
