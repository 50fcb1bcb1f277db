#include "accounts/ui/business_list_routes.h"

#include "accounts/state/business_cubits.h"
#include "accounts/ui/account_pages.h"
#include "accounts/ui/business_list_pages.h"
#include "accounts/ui/business_user_pages.h"
#include "accounts/ui/financial_year_page.h"
#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/navigation/routes/account_routes.h"

#include <QPointer>
#include <QTimer>

namespace accounts {
namespace {

// Navigation runs after the page's own handler has returned, since it may destroy the page.
ManagementNavigation navigationOf(core::Navigator& navigator) {
    QPointer<core::Navigator> nav(&navigator);
    ManagementNavigation out;
    out.replace = [nav](const QString& name, const core::RouteExtras& extras) {
        QTimer::singleShot(0, nav, [nav, name, extras] { if (nav) nav->replace(name, extras); });
    };
    out.push = [nav](const QString& name, const core::RouteExtras& extras, core::Navigator::PopCallback onPopped) {
        QTimer::singleShot(0, nav, [nav, name, extras, onPopped] { if (nav) nav->push(name, extras, onPopped); });
    };
    out.pop = [nav](const std::any& result) {
        QTimer::singleShot(0, nav, [nav, result] { if (nav) nav->pop(result); });
    };
    return out;
}

QWidget* errorPage(const core::ErrorSpec& error) { return new core::ErrorPage(error.type, error.scope, error.data); }

const core::WindowKind kFrame = core::WindowKind::frame;

}  // namespace

core::RouteTable managementRoutes(ManagementServices s) {
    core::RouteTable table;
    table << core::RouteEntry{
        QStringLiteral("business_management"), kFrame, [s](core::RouteContext& c, const core::RouteExtras& extras) -> QWidget* {
            const auto parsed = core::parsePermissionElseError(extras);
            if (const auto* error = core::parseError(parsed)) return errorPage(*error);
            const core::MenuPermission permission = std::get<core::PermissionArgs>(parsed).permission;
            AccountSync* sync = &s.sync();
            UserRepository* users = &s.users();
            BusinessManagementPage::Deps deps;
            deps.navigation = navigationOf(c.navigator);
            deps.watchCurrentBusinessId = [users](std::function<void(const QString&)> onId) {
                auto watch = std::make_shared<database::engine::WatchSubscription>(users->watchCurrentBusinessId(std::move(onId)));
                return core::Subscription([watch] { watch->cancel(); });
            };
            deps.openCreate = [s](QWidget* over, std::function<void()> onCreated) {
                new CreateBusinessSheet(new BusinessEntryCubit(s.businesses(), s.businessTypes(), s.session().currentUserId()),
                                        std::move(onCreated), over);
            };
            deps.reconnect = [sync](const QString& businessId, bool requireOnline) {
                return sync->reconnectSyncForBusiness(businessId, requireOnline);
            };
            deps.downloadProgress = s.downloadProgress;
            auto* cubit = new UserBusinessListCubit(s.businesses(), s.session().currentBusinessId(),
                                                    s.session().currentUserId(), s.connectivity(), *sync);
            return new BusinessManagementPage(cubit, permission, deps);
        }};
    table << core::RouteEntry{
        QStringLiteral("business_details"), kFrame, [](core::RouteContext&, const core::RouteExtras& extras) -> QWidget* {
            if (const auto* business = extras.whole<core::Ref<UserBusinessItem>>(); business && *business)
                return new BusinessDetailsPage(**business);
            const bool wrongKind = extras.kind() != core::RouteExtras::Kind::none;
            return errorPage(core::argumentError(wrongKind ? core::ErrorType::invalid : core::ErrorType::missing,
                                                 QStringLiteral("business")));
        }};
    table << core::RouteEntry{
        QStringLiteral("user_management"), kFrame, [s](core::RouteContext& c, const core::RouteExtras& extras) -> QWidget* {
            const auto parsed = core::parsePermissionElseError(extras);
            if (const auto* error = core::parseError(parsed)) return errorPage(*error);
            auto* cubit = new BusinessUserListCubit(s.session().currentBusinessId(), s.businessUsers(), s.connectivity(),
                                                    s.session().currentUserId());
            return new BusinessUserListPage(cubit, std::get<core::PermissionArgs>(parsed).permission,
                                            navigationOf(c.navigator));
        }};
    table << core::RouteEntry{
        QStringLiteral("user_entry"), kFrame, [s](core::RouteContext& c, const core::RouteExtras& extras) -> QWidget* {
            const auto parsed = core::parseUserEntry(extras);
            if (const auto* error = core::parseError(parsed)) return errorPage(*error);
            const auto& entry = std::get<core::UserEntryArgs>(parsed).entry;
            auto* cubit = new BusinessUserEntryCubit(s.session().currentBusinessId(), s.businessUsers(), s.connectivity(),
                                                     entry ? std::optional<BusinessUserModel>(*entry) : std::nullopt);
            return new BusinessUserEntryPage(cubit, navigationOf(c.navigator));
        }};
    table << core::RouteEntry{
        QStringLiteral("close_financial_year"), kFrame, [](core::RouteContext&, const core::RouteExtras& extras) -> QWidget* {
            const auto parsed = core::parsePermissionRequired(extras);
            if (const auto* error = core::parseError(parsed)) return errorPage(*error);
            return new CloseFinancialYearPage(new CloseFinancialYearCubit, std::get<core::PermissionArgs>(parsed).permission);
        }};
    return table;
}

core::RoutePermissionSource routePermissionSource(std::function<PermissionRepository&()> repository,
                                                  std::function<PermissionViewer()> viewer) {
    core::RoutePermissionSource source;
    source.forRoute = [repository, viewer](const QString& routeName, const QString& menuId) {
        return repository().permissionForRoute(viewer(), routeName, menuId);
    };
    source.forMenu = [repository, viewer](const QString& menuId) { return repository().permissionForMenu(viewer(), menuId); };
    return source;
}

}  // namespace accounts
