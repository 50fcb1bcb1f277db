/*
 * Connects the settings screens to the application: it declares the area's routes, provides the
 * repositories and attaches the page builders. The routes get lambdas rather than services, so a
 * repository is looked up in the shared providers only when a builder or dialog asks for it. The
 * additional charge entry is also provided as a service of its own, which opens the dialog without
 * going through a route.
 */
#include "settings/ui/settings_area.h"

#include "settings/ui/settings_declared_routes.h"
#include "accounts/data/business_repository.h"
#include "books/data/transaction_repository.h"
#include "core/foundation/subscription.h"
#include "core/storage/storage_client.h"
#include "database/engine/database_client.h"
#include "settings/data/additional_charge_entry.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "settings/data/setting_details_repository.h"
#include "settings/state/app_settings_provider.h"
#include "settings/ui/additional_charge_pages.h"
#include "settings/ui/additional_charge_routes.h"
#include "settings/ui/pay_mode_routes.h"
#include "settings/ui/settings_routes.h"

namespace settings {
namespace {

void provideRepositories(const core::AppServices& s) {
    core::Providers& r = s.repositories;
    // The factories run later and capture these pointers, so both clients must outlive the
    // providers.
    database::engine::DatabaseClient* db = &s.databaseClient;
    core::StorageClient* storage = &s.storageClient;
    // An instance registered earlier is kept, so its users and the settings screens share one
    // repository.
    if (!r.has<SettingDetailsRepository>())
        r.provide<SettingDetailsRepository>(
            [db, storage](core::Providers&) { return std::make_unique<SettingDetailsRepository>(*db, *storage); });
    r.provide<PayModeRepository>([db](core::Providers&) { return std::make_unique<PayModeRepository>(*db); });
    r.provide<AdditionalChargeRepository>(
        [db](core::Providers&) { return std::make_unique<AdditionalChargeRepository>(*db); });
    // The pay-mode ledger reads the cash area's transactions.
    if (!r.has<books::TransactionRepository>())
        r.provide<books::TransactionRepository>(
            [db](core::Providers&) { return std::make_unique<books::TransactionRepository>(*db); });
}

}  // namespace

void registerSettingsArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(settingsRoutes());
    provideRepositories(services);
    provideAppSettings(services.repositories);
    // The lambdas below outlive this call. They copy this pointer instead of referring to the
    // `services` parameter, so the providers must live as long as the routes.
    core::Providers* p = &services.repositories;
    auto appState = [p]() -> AppStateObject& { return p->get<AppStateObject>(); };

    SettingsRouteDeps deps;
    deps.repository = [p]() -> SettingDetailsRepository& { return p->get<SettingDetailsRepository>(); };
    deps.appState = appState;
    deps.showPrinterDevicesSheet = [p](QWidget* over) {
        // The hook is optional and is looked up at each tap; without one the tap does nothing.
        if (p->has<PrinterDevicesSheetHook>()) p->get<PrinterDevicesSheetHook>().show(over);
    };
    attachSettingsRoutes(registry, deps);

    attachInvoiceTemplateRoute(registry, appState, [p]() -> accounts::BusinessProfileStore& {
        return p->get<accounts::BusinessRepository>();
    });

    PayModeRouteDeps payModes;
    payModes.repository = [p]() -> PayModeRepository& { return p->get<PayModeRepository>(); };
    payModes.transactions = [p]() -> books::TransactionRepository& { return p->get<books::TransactionRepository>(); };
    payModes.appState = appState;
    attachPayModeRoutes(registry, payModes);

    // The charges dialogs of the voucher entries open the charge entry through it.
    p->provide<AdditionalChargeEntry>([](core::Providers& providers) {
        core::Providers* from = &providers;
        return std::make_unique<AdditionalChargeEntry>(
            AdditionalChargeEntry{[from](QWidget* over, const QString& businessId, const QString& userId) {
                // std::nullopt means there is no charge to edit, so the dialog always starts a new
                // one here.
                showAdditionalChargeEntryDialog(from->get<AdditionalChargeRepository>(), businessId, userId,
                                                std::nullopt, over);
            }});
    });
    // Keeps the source, not its current value: the ids are read at each call and follow a change
    // of session. With an empty source both ids are empty strings.
    const core::RouteSessionSource session = registry.session();
    attachAdditionalChargeRoutes(
        registry,
        AdditionalChargeRouteDeps{[p]() -> AdditionalChargeRepository& { return p->get<AdditionalChargeRepository>(); },
                                  [session] { return session ? session().businessId : QString(); },
                                  [session] { return session ? session().userId : QString(); }});
}

}  // namespace settings
