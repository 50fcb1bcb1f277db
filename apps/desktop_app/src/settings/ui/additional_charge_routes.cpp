/*
 * Registers the route that builds the additional charge list page around a new cubit and gives it
 * a callback that opens the entry dialog.
 */
#include "settings/ui/additional_charge_routes.h"

#include "settings/ui/additional_charge_pages.h"

namespace settings {

void attachAdditionalChargeRoutes(core::AreaRegistry& registry, AdditionalChargeRouteDeps deps) {
    // Both lambdas keep their own copy of deps, as they run after this function has returned; the
    // business id is thus read when the dialog opens, not when the page is built.
    registry.attach<core::PermissionArgs>(
        routes::additionalChargeList, [deps](core::RouteContext&, const core::PermissionArgs& args) -> QWidget* {
            AdditionalChargeListPage::OpenEntry openEntry = [deps](std::optional<AdditionalCharge> charge,
                                                                   QWidget* over) {
                showAdditionalChargeEntryDialog(deps.repository(), deps.currentBusinessId(), deps.userId(),
                                                std::move(charge), over);
            };
            return new AdditionalChargeListPage(std::make_unique<AdditionalChargeListCubit>(deps.repository()),
                                                args.permission, std::move(openEntry));
        });
}

}  // namespace settings
