#include "settings/ui/settings_routes.h"

#include "core/navigation/navigator.h"
#include "core/navigation/routes/account_routes.h"
#include "settings/ui/invoice_template_page.h"
#include "settings/ui/settings_pages.h"

#include <QPointer>

namespace settings {
namespace {

QWidget* unavailable(const QString& name) { return new core::NotAvailablePage(name); }

}  // namespace

core::RouteEntry settingsRoute(SettingsRouteDeps deps) {
    core::PageFactory build = [deps](core::RouteContext& context, const core::RouteExtras&) -> QWidget* {
        SettingDetailsRepository* repository = deps.repository ? deps.repository() : nullptr;
        if (!repository) return unavailable(QStringLiteral("settings"));
        core::Navigator* navigator = &context.navigator;
        return new SettingListPage(new SettingListCubit(*repository), [navigator](const SettingItem& item) {
            navigator->push(QStringLiteral("setting_details"),
                            core::RouteExtras::value(core::Ref<SettingItem>(std::make_shared<const SettingItem>(item))));
        });
    };
    return core::RouteEntry{QStringLiteral("settings"), core::WindowKind::frame, std::move(build)};
}

core::RouteEntry settingDetailsRoute(SettingsRouteDeps deps) {
    core::PageFactory build = [deps](core::RouteContext& context, const core::RouteExtras& extras) -> QWidget* {
        const auto parsed = core::parseSettingDetails(extras);
        if (const core::ErrorSpec* error = core::parseError(parsed))
            return new core::ErrorPage(error->type, error->scope, error->data);
        SettingDetailsRepository* repository = deps.repository ? deps.repository() : nullptr;
        AppStateObject* app = deps.appState ? deps.appState() : nullptr;
        if (!repository || !app) return unavailable(QStringLiteral("setting_details"));
        const SettingItem section = *std::get<core::SettingDetailsArgs>(parsed).item;
        core::Navigator* navigator = &context.navigator;
        // The sheet opens over the page, which exists only after the actions are made.
        auto pageHolder = std::make_shared<QPointer<QWidget>>();
        SettingDetailsActions actions;
        actions.back = [navigator] { navigator->pop(); };
        actions.openRoute = [navigator](const QString& name) { navigator->push(name); };
        actions.showPrinterDevicesSheet = [deps, pageHolder] {
            if (deps.showPrinterDevicesSheet) deps.showPrinterDevicesSheet(pageHolder->data());
        };
        auto* page = new SettingDetailsPage(new SettingDetailsCubit(*repository, localSettingsSourceOf(*app), section),
                                            *app, section, actions);
        *pageHolder = page;
        return page;
    };
    return core::RouteEntry{QStringLiteral("setting_details"), core::WindowKind::frame, std::move(build)};
}

core::RouteEntry invoiceTemplateRoute(std::function<AppStateObject*()> appState,
                                      std::function<InvoiceTemplateCubit::Sources()> sources) {
    core::PageFactory build = [appState, sources](core::RouteContext&, const core::RouteExtras&) -> QWidget* {
        AppStateObject* app = appState ? appState() : nullptr;
        if (!app || !sources) return unavailable(QStringLiteral("invoice_template"));
        return new InvoiceTemplatePage(new InvoiceTemplateCubit(app->state().currentBusinessId, sources()));
    };
    return core::RouteEntry{QStringLiteral("invoice_template"), core::WindowKind::frame, std::move(build)};
}

}  // namespace settings
