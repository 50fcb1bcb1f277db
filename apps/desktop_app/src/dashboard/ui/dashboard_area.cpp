/*
 * Connects the dashboard to the application's navigation. It opens the area with its route, claims
 * the home role for that route, provides the repositories the queries need and attaches a factory
 * for the page. When the factory runs, it creates the queries and the cubit, ties the page's
 * actions to the navigator and the settings, and hands all of it to a new DashboardPage.
 */
#include "dashboard/ui/dashboard_area.h"

#include "dashboard/ui/dashboard_declared_routes.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_roles.h"
#include "database/engine/database_client.h"
#include "settings/data/app_settings_source.h"

namespace dashboard {

using core::provideIfMissing;

void registerDashboardArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(dashboardRoutes());
    core::routeRoles(services.repositories).claim(core::RouteRole::home, routes::dashboard.name);
    core::Providers& r = services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    // The page factory below fetches these four with get, so they have to be provided before the
    // route is opened.
    provideIfMissing<cash::CashFigureRepository>(r, db);
    provideIfMissing<DashboardFigureRepository>(r, db);
    provideIfMissing<stock::StockListRepository>(r, db);
    provideIfMissing<messages::ReminderRepository>(r, db);

    // The factory runs after this function has returned, so it takes the address of the long-lived
    // providers rather than of a local; they must outlive the route.
    core::Providers* p = &r;
    const core::RouteSessionSource session = registry.session();
    registry.attach(routes::dashboard, [p, session](core::RouteContext& context, const core::NoArgs&) -> QWidget* {
        // The business is read once, when the page is made.
        const QString businessId = core::readSession(session).businessId;
        auto queries = std::make_unique<RepositoryDashboardQueries>(
            p->get<cash::CashFigureRepository>(), p->get<DashboardFigureRepository>(),
            p->get<stock::StockListRepository>(), p->get<messages::ReminderRepository>());
        // The cubit keeps a reference to the queries. Moving the unique_ptr into the page later
        // leaves the object at its address, so the reference stays valid.
        auto cubit = std::make_unique<DashboardCubit>(businessId, *queries);
        core::Navigator* navigator = &context.navigator;
        DashboardActions actions;
        actions.open = [navigator](const QString& route, const core::RouteExtras& extras) {
            navigator->push(route, extras);
        };
        actions.roles = &core::routeRoles(*p);
        // The settings area's menu, date type and changes.
        actions.salesPermission = [p]() -> std::optional<core::MenuPermission> {
            return core::findMenuItemByKey(settings::appSettingsOf(*p).menuGroups(), QStringLiteral("sales"));
        };
        actions.dateType = [p] { return settings::appSettingsOf(*p).dateType(); };
        actions.watchDateType = [p](std::function<void()> onChange) {
            return settings::appSettingsOf(*p).watch(
                [onChange](const settings::LocalSettings&, const settings::BusinessSettingFlags&) { onChange(); });
        };
        return new DashboardPage(std::move(queries), std::move(cubit), std::move(actions));
    });
}

}  // namespace dashboard
