/*
 * Builds the pay-mode list, entry form and details page from their route arguments and links them
 * through navigation. The list page's callbacks push the other two routes by name, with the chosen
 * pay mode in the route's extras, and the entry form leaves through a close callback that pops the
 * navigator. The repositories and the application state are fetched through the getters in `deps`
 * inside the builders, so attaching the routes looks none of them up.
 */
#include "settings/ui/pay_mode_routes.h"

#include "uikit/number_format.h"

#include "core/navigation/navigator.h"
#include "settings/ui/pay_mode_pages.h"

namespace settings {

void attachPayModeRoutes(core::AreaRegistry& registry, PayModeRouteDeps deps) {
    registry.attach<core::PermissionArgs>(
        routes::payModeList, [deps](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            PayModeListPage::Actions actions;
            actions.openEntry = [navigator](const std::optional<PayMode>& payMode, const QStringList& names) {
                // The `names` value always travels; `payMode` is added only for an edit. Its
                // absence makes the entry route build an empty `edited`, which means adding.
                QMap<QString, std::any> values{{QStringLiteral("names"), names}};
                if (payMode)
                    values.insert(QStringLiteral("payMode"),
                                  core::Ref<PayMode>(std::make_shared<const PayMode>(*payMode)));
                navigator->push(QStringLiteral("pay_mode_entry"), core::RouteExtras::map(values));
            };
            actions.openDetails = [navigator](const PayMode& payMode) {
                navigator->push(
                    QStringLiteral("pay_mode_details"),
                    core::RouteExtras::map(
                        {{QStringLiteral("entry"), core::Ref<PayMode>(std::make_shared<const PayMode>(payMode))}}));
            };
            return new PayModeListPage(std::make_unique<PayModeListCubit>(deps.repository(), deps.transactions()),
                                       args.permission, actions);
        });
    registry.attach<PayModeEntryArgs>(
        routes::payModeEntry, [deps](core::RouteContext& context, const PayModeEntryArgs& args) -> QWidget* {
            std::optional<PayMode> edited;
            if (args.payMode) edited = *args.payMode;
            // The author's ids, the opening-balance flag and the decimal setting are read here
            // once, while the page is built.
            const AppState& state = deps.appState().state();
            core::Navigator* navigator = &context.navigator;
            auto cubit = std::make_unique<PayModeEntryCubit>(
                deps.repository(), deps.transactions(), PayModeAuthor{state.user.id, state.currentBusinessId}, edited);
            auto* page =
                new PayModeEntryPage(std::move(cubit), edited, args.names, state.businessSettingFlags.openingBalance,
                                     [navigator] { navigator->pop(); });
            page->setAmountDecimals(uikit::decimalDigitsOf(state.localSettings.decimalPoint));
            return page;
        });
    registry.attach<PayModeDetailsArgs>(
        routes::payModeDetails, [deps](core::RouteContext&, const PayModeDetailsArgs& args) -> QWidget* {
            // The details route needs its entry, which is dereferenced directly, while the entry
            // form's pay mode is optional.
            return new PayModeDetailsPage(std::make_unique<PayModeDetailsCubit>(deps.repository(), *args.entry),
                                          deps.appState().state().localSettings.dateType);
        });
}

}  // namespace settings
