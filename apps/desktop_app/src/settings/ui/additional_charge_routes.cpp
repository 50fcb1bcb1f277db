#include "settings/ui/additional_charge_routes.h"

#include "core/navigation/routes/route_parse.h"
#include "settings/ui/additional_charge_pages.h"

namespace settings {

core::RouteEntry additionalChargeListRoute(AdditionalChargeRouteDeps deps) {
    core::PageFactory build = [deps](core::RouteContext&, const core::RouteExtras& extras) -> QWidget* {
        const auto parsed = core::parsePermissionRequired(extras);
        if (const core::ErrorSpec* error = core::parseError(parsed))
            return new core::ErrorPage(error->type, error->scope, error->data);
        AdditionalChargeRepository* repository = deps.repository ? deps.repository() : nullptr;
        if (!repository) return new core::NotAvailablePage(QStringLiteral("additional_charge_list"));
        const core::MenuPermission permission = std::get<core::PermissionArgs>(parsed).permission;
        AdditionalChargeListPage::OpenEntry openEntry = [deps](std::optional<AdditionalCharge> charge, QWidget* over) {
            AdditionalChargeRepository* current = deps.repository ? deps.repository() : nullptr;
            if (!current) return;
            showAdditionalChargeEntryDialog(*current, deps.currentBusinessId ? deps.currentBusinessId() : QString(),
                                            deps.userId ? deps.userId() : QString(), std::move(charge), over);
        };
        return new AdditionalChargeListPage(new AdditionalChargeListCubit(*repository), permission, std::move(openEntry));
    };
    return core::RouteEntry{QStringLiteral("additional_charge_list"), core::WindowKind::frame, std::move(build)};
}

core::RouteTable additionalChargeRoutes(const AdditionalChargeRouteDeps& deps) {
    return core::RouteTable{additionalChargeListRoute(deps)};
}

}  // namespace settings
