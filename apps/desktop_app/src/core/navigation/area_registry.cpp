/*
 * Collects the areas' routes into one table and gathers registration mistakes as text instead of
 * stopping at them. Beginning an area adds its routes with placeholder pages and makes it the
 * current one; attaching then swaps a placeholder for the real page, found by route name. An area
 * has to attach its pages before the next one begins, because only routes of the current area
 * accept them.
 */
#include "core/navigation/area_registry.h"

#include "core/navigation/error_page.h"
#include "core/navigation/not_available_page.h"
#include "core/navigation/route_table.h"

namespace core {

AreaRegistry::AreaRegistry(RouteSessionSource session, Providers& repositories)
    : AreaRegistry(coreRoutes(), std::move(session), repositories) {}

AreaRegistry::AreaRegistry(RouteTable served, RouteSessionSource session, Providers& repositories)
    : routes_(std::move(served)),
      session_(std::move(session)),
      repositories_(repositories) {}

void AreaRegistry::beginArea(const AreaRoutes& declared) {
    const QString& area = declared.area;
    if (areas_.contains(area)) {
        problems_ << QStringLiteral("Area \"%1\" registered twice.").arg(area);
        // The repeated area becomes current again but its new route list is ignored, so its
        // attaches go to the routes of the first registration.
        current_ = area;
        return;
    }
    areas_ << area;
    current_ = area;
    for (const RouteDeclaration& route : declared.routes) {
        // The first declaration keeps the name. If area B repeats a route of area A, this records
        // one problem, and B's later attach to it is refused and records a second.
        if (const RouteEntry* taken = findRoute(routes_, route.name)) {
            problems_ << QStringLiteral("Route \"%1\" of area \"%2\" is declared by \"%3\" already.")
                             .arg(route.name, area, taken->area);
            continue;
        }
        // Until the area attaches its page: the error page for refused extras, else "not available yet".
        PageFactory page = [name = route.name, refusal = route.refusal, session = session_](
                               RouteContext&, const RouteExtras& extras) -> QWidget* {
            // The session is read when the page is built, not when the area registers.
            if (refusal)
                if (const auto error = refusal(extras, readSession(session))) return errorPageFor(*error);
            return new NotAvailablePage(name);
        };
        routes_ << RouteEntry{route.name, route.window, std::move(page), route.keyRule, area, route.title};
    }
}

QWidget* AreaRegistry::errorPageFor(const ErrorSpec& error) {
    return new ErrorPage(error.type, error.scope, error.data);
}

bool AreaRegistry::attachPage(const QString& name, PageFactory page, PageKeyRule keyRule) {
    for (RouteEntry& entry : routes_) {
        if (entry.name != name) continue;
        if (entry.area != current_) {
            problems_ << QStringLiteral("Area \"%1\" may not attach a page to \"%2\", a route of \"%3\".")
                             .arg(current_, name, entry.area);
            return false;
        }
        if (attached_.contains(name)) {
            problems_ << QStringLiteral("Route \"%1\" has a builder already.").arg(name);
            return false;
        }
        entry.build = std::move(page);
        if (keyRule != PageKeyRule::none) entry.keyRule = keyRule;
        attached_ << name;
        return true;
    }
    problems_ << QStringLiteral("No declared route \"%1\" to attach a page to.").arg(name);
    return false;
}

QStringList AreaRegistry::problems() const {
    QStringList all = problems_;
    // Routes the table started with are skipped unless their area registered. Asked before the
    // areas have attached, this lists their routes too.
    for (const RouteEntry& entry : routes_)
        if (areas_.contains(entry.area) && !attached_.contains(entry.name))
            all << QStringLiteral("Route \"%1\" of area \"%2\" has no builder.").arg(entry.name, entry.area);
    return all;
}

}  // namespace core
