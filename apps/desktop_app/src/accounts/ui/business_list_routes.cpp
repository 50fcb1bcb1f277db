/*
 * Binds the management routes to factories that build each page around a fresh cubit and hand it
 * its navigation callbacks. The services arrive as accessor functions that run inside the
 * factories and callbacks, so attaching the routes touches no repository. The management page gets
 * the widest wiring: business watching, the create form, reconnecting and progress all reach it as
 * closures. The second half turns the permission repository into the two lookups the navigation
 * guard reads.
 */
#include "accounts/ui/business_list_routes.h"

#include "accounts/state/business_cubits.h"
#include "accounts/ui/account_pages.h"
#include "accounts/ui/business_list_pages.h"
#include "accounts/ui/business_user_pages.h"
#include "accounts/ui/deferred_navigation.h"
#include "accounts/ui/financial_year_page.h"
#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"

namespace accounts {
namespace {

ManagementNavigation navigationOf(core::Navigator& navigator, const ManagementServices& s) {
    // Deferring lets a page replace or pop itself from its own signal handler without being
    // destroyed while that handler runs. Without roles the home name is an empty string.
    return ManagementNavigation{deferredReplace(navigator), deferredPush(navigator), deferredPop(navigator),
                                s.roles ? s.roles->routeOf(core::RouteRole::home) : QString()};
}

}  // namespace

// Each factory that needs the services captures its own copy of `s`, so they stay usable after
// this function returns. The roles pointer is copied only as a pointer, so its target must live as
// long as the routes can be opened.
void attachManagementRoutes(core::AreaRegistry& registry, ManagementServices s) {
    registry.attach<core::PermissionArgs>(
        routes::businessManagement, [s](core::RouteContext& c, const core::PermissionArgs& args) -> QWidget* {
            // The closures below outlive this factory call, so they hold pointers to the services
            // themselves; those must outlive the page.
            AccountSync* sync = &s.sync();
            UserRepository* users = &s.users();
            BusinessManagementPage::Deps deps;
            deps.navigation = navigationOf(c.navigator, s);
            deps.watchCurrentBusinessId = [users](std::function<void(const QString&)> onId) {
                // The cancel closure shares ownership of the database watch, which keeps it alive
                // until the subscription is dropped.
                auto watch = std::make_shared<database::engine::WatchSubscription>(
                    users->watchCurrentBusinessId(std::move(onId)));
                return core::Subscription([watch] { watch->cancel(); });
            };
            // The user id is read when the form opens, not when the page was built.
            deps.openCreate = [s](QWidget* over, std::function<void()> onCreated) {
                showCreateBusinessSheet(s.businesses(), s.businessTypes(), s.session().currentUserId(),
                                        std::move(onCreated), over);
            };
            deps.reconnect = [sync](const QString& businessId, bool requireOnline) {
                return sync->reconnectSyncForBusiness(businessId, requireOnline);
            };
            deps.downloadProgress = s.downloadProgress;
            deps.openCarts = s.openCarts;
            auto cubit = std::make_unique<UserBusinessListCubit>(s.businesses(), s.session().currentBusinessId(),
                                                                 s.session().currentUserId(), s.connectivity(), *sync);
            AccountSession* session = &s.session();
            // Must come before the cubit is moved into the page, which leaves this pointer null.
            cubit->followDownloadProgress(
                [session](std::function<void(double)> onProgress) { return session->watchDownloadProgress(onProgress); });
            return new BusinessManagementPage(std::move(cubit), args.permission, deps);
        });
    registry.attach<BusinessDetailsArgs>(routes::businessDetails,
                                         [](core::RouteContext&, const BusinessDetailsArgs& args) -> QWidget* {
                                             // The pointer is dereferenced unchecked, so whoever
                                             // opens this route must supply a business. The page
                                             // keeps its own copy.
                                             return new BusinessDetailsPage(*args.business);
                                         });
    registry.attach<core::PermissionArgs>(
        routes::userManagement, [s](core::RouteContext& c, const core::PermissionArgs& args) -> QWidget* {
            auto cubit = std::make_unique<BusinessUserListCubit>(s.session().currentBusinessId(), s.businessUsers(),
                                                                 s.connectivity(), s.session().currentUserId());
            return new BusinessUserListPage(std::move(cubit), args.permission, navigationOf(c.navigator, s));
        });
    registry.attach<UserEntryArgs>(routes::userEntry,
                                   [s](core::RouteContext& c, const UserEntryArgs& args) -> QWidget* {
                                       // With an entry the cubit starts from a copy of that user;
                                       // without one it gets nullopt, the case of adding a user.
                                       auto cubit = std::make_unique<BusinessUserEntryCubit>(
                                           s.session().currentBusinessId(), s.businessUsers(), s.connectivity(),
                                           args.entry ? std::optional<BusinessUserModel>(*args.entry) : std::nullopt);
                                       return new BusinessUserEntryPage(std::move(cubit), navigationOf(c.navigator, s));
                                   });
    registry.attach<core::PermissionArgs>(
        routes::closeFinancialYear, [](core::RouteContext&, const core::PermissionArgs& args) -> QWidget* {
            return new CloseFinancialYearPage(std::make_unique<CloseFinancialYearCubit>(), args.permission);
        });
}

// Both functions are called at each lookup, so a change of user or business counts from the next
// navigation on.
core::RoutePermissionSource routePermissionSource(std::function<PermissionRepository&()> repository,
                                                  std::function<PermissionViewer()> viewer) {
    core::RoutePermissionSource source;
    // A permission that cannot be read grants nothing (the repository has logged it).
    source.forRoute = [repository, viewer](const QString& routeName,
                                           const QString& menuId) -> std::optional<core::MenuPermission> {
        // After a failed read the optional holds the empty permission rather than nothing.
        return repository().permissionForRoute(viewer(), routeName, menuId).valueOr(core::kEmptyMenuPermission);
    };
    source.forMenu = [repository, viewer](const QString& menuId) {
        return repository().permissionForMenu(viewer(), menuId).valueOr(core::kEmptyMenuPermission);
    };
    return source;
}

}  // namespace accounts
