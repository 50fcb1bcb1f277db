#include "settings/ui/pay_mode_routes.h"

#include "uikit/number_format.h"

#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"
#include "core/navigation/error_page.h"
#include "core/navigation/routes/account_routes.h"
#include "settings/ui/pay_mode_pages.h"

namespace settings {
namespace {

QWidget* unavailable(const QString& name) { return new core::NotAvailablePage(name); }

template <typename T>
T* get(const std::function<T*()>& source) {
    return source ? source() : nullptr;
}

}  // namespace

core::RouteEntry payModeListRoute(PayModeRouteDeps deps) {
    core::PageFactory build = [deps](core::RouteContext& context, const core::RouteExtras& extras) -> QWidget* {
        const auto parsed = core::parsePermissionRequired(extras);
        if (const core::ErrorSpec* error = core::parseError(parsed))
            return new core::ErrorPage(error->type, error->scope, error->data);
        PayModeRepository* repository = get(deps.repository);
        cash::TransactionRepository* transactions = get(deps.transactions);
        if (!repository || !transactions) return unavailable(QStringLiteral("pay_mode_list"));
        core::Navigator* navigator = &context.navigator;
        PayModeListPage::Actions actions;
        actions.openEntry = [navigator](const std::optional<PayMode>& payMode, const QStringList& names) {
            QMap<QString, std::any> values{{QStringLiteral("names"), names}};
            if (payMode) values.insert(QStringLiteral("payMode"), core::Ref<PayMode>(std::make_shared<const PayMode>(*payMode)));
            navigator->push(QStringLiteral("pay_mode_entry"), core::RouteExtras::map(values));
        };
        actions.openDetails = [navigator](const PayMode& payMode) {
            navigator->push(QStringLiteral("pay_mode_details"),
                            core::RouteExtras::map({{QStringLiteral("entry"),
                                                     core::Ref<PayMode>(std::make_shared<const PayMode>(payMode))}}));
        };
        return new PayModeListPage(new PayModeListCubit(*repository, *transactions),
                                   std::get<core::PermissionArgs>(parsed).permission, actions);
    };
    return core::RouteEntry{QStringLiteral("pay_mode_list"), core::WindowKind::frame, std::move(build)};
}

core::RouteEntry payModeEntryRoute(PayModeRouteDeps deps) {
    core::PageFactory build = [deps](core::RouteContext& context, const core::RouteExtras& extras) -> QWidget* {
        const auto parsed = core::parsePayModeEntry(extras);
        if (const core::ErrorSpec* error = core::parseError(parsed))
            return new core::ErrorPage(error->type, error->scope, error->data);
        PayModeRepository* repository = get(deps.repository);
        cash::TransactionRepository* transactions = get(deps.transactions);
        AppStateObject* app = get(deps.appState);
        if (!repository || !transactions || !app) return unavailable(QStringLiteral("pay_mode_entry"));
        const auto& args = std::get<core::PayModeEntryArgs>(parsed);
        std::optional<PayMode> edited;
        if (args.payMode) edited = *args.payMode;
        const AppState& state = app->state();
        core::Navigator* navigator = &context.navigator;
        auto* cubit = new PayModeEntryCubit(*repository, *transactions,
                                            PayModeAuthor{state.user.id, state.currentBusinessId}, edited);
        auto* page = new PayModeEntryPage(cubit, edited, args.names, state.businessSettingFlags.openingBalance,
                                          [navigator] { navigator->pop(); });
        page->setAmountDecimals(uikit::decimalDigitsOf(state.localSettings.decimalPoint));
        return page;
    };
    return core::RouteEntry{QStringLiteral("pay_mode_entry"), core::WindowKind::frame, std::move(build)};
}

core::RouteEntry payModeDetailsRoute(PayModeRouteDeps deps) {
    core::PageFactory build = [deps](core::RouteContext&, const core::RouteExtras& extras) -> QWidget* {
        const auto parsed = core::parsePayModeDetails(extras);
        if (const core::ErrorSpec* error = core::parseError(parsed))
            return new core::ErrorPage(error->type, error->scope, error->data);
        PayModeRepository* repository = get(deps.repository);
        AppStateObject* app = get(deps.appState);
        if (!repository || !app) return unavailable(QStringLiteral("pay_mode_details"));
        const PayMode payMode = *std::get<core::PayModeDetailsArgs>(parsed).entry;
        return new PayModeDetailsPage(new PayModeDetailsCubit(*repository, payMode),
                                      app->state().localSettings.dateType);
    };
    return core::RouteEntry{QStringLiteral("pay_mode_details"), core::WindowKind::frame, std::move(build)};
}

QList<core::RouteEntry> payModeRoutes(const PayModeRouteDeps& deps) {
    return {payModeListRoute(deps), payModeEntryRoute(deps), payModeDetailsRoute(deps)};
}

}  // namespace settings
