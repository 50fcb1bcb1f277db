/*
 * Attaches the builders for the settings list, the section details and the invoice template. Each
 * builder creates a page together with its cubit, taking the services from the supplied functions
 * at that moment. Clicking a tile in the list pushes the details route with the chosen section as
 * its extra.
 */
#include "settings/ui/settings_routes.h"

#include "core/navigation/navigator.h"
#include "settings/ui/invoice_template_page.h"
#include "settings/ui/settings_pages.h"

#include <QPointer>

namespace settings {

// The builders run after this function has returned, so they capture `deps` by value.
void attachSettingsRoutes(core::AreaRegistry& registry, SettingsRouteDeps deps) {
    registry.attach<core::NoArgs>(
        routes::settings, [deps](core::RouteContext& context, const core::NoArgs&) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            return new SettingListPage(
                std::make_unique<SettingListCubit>(deps.repository()), [navigator](const SettingItem& item) {
                    // The item is copied into shared ownership, so the extras do not depend on the
                    // list page's own data.
                    navigator->push(
                        QStringLiteral("setting_details"),
                        core::RouteExtras::value(core::Ref<SettingItem>(std::make_shared<const SettingItem>(item))));
                });
        });
    registry.attach<SettingDetailsArgs>(
        routes::settingDetails, [deps](core::RouteContext& context, const SettingDetailsArgs& args) -> QWidget* {
            AppStateObject& app = deps.appState();
            const SettingItem section = *args.item;
            core::Navigator* navigator = &context.navigator;
            // The sheet opens over the page, which exists only after the actions are made.
            auto pageHolder = std::make_shared<QPointer<QWidget>>();
            SettingDetailsActions actions;
            actions.back = [navigator] { navigator->pop(); };
            actions.openRoute = [navigator](const QString& name) { navigator->push(name); };
            actions.showPrinterDevicesSheet = [deps, pageHolder] {
                // The holder is filled once the page exists and does not own it; data() gives null
                // after the page is destroyed.
                if (deps.showPrinterDevicesSheet) deps.showPrinterDevicesSheet(pageHolder->data());
            };
            auto* page = new SettingDetailsPage(
                std::make_unique<SettingDetailsCubit>(deps.repository(), registerSettingsRefresh(app), section), app,
                section, actions);
            *pageHolder = page;
            return page;
        });
}

void attachInvoiceTemplateRoute(core::AreaRegistry& registry, std::function<AppStateObject&()> appState,
                                std::function<accounts::BusinessProfileStore&()> businesses) {
    registry.attach<core::NoArgs>(
        routes::invoiceTemplate, [appState, businesses](core::RouteContext&, const core::NoArgs&) -> QWidget* {
            // The business id is read once per build, so a page already open keeps the id it was
            // created with.
            return new InvoiceTemplatePage(
                std::make_unique<InvoiceTemplateCubit>(appState().state().currentBusinessId, businesses()));
        });
}

}  // namespace settings
