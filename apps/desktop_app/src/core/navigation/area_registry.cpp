/*
 * Fills a copy of the declared route table with page builders by name and gathers mismatches as
 * text instead of stopping at the first. Refused calls add to problems_ at once, while routes
 * still lacking a builder are worked out in problems(), so its answer is complete only after the
 * areas have begun and attached.
 */
#include "core/navigation/area_registry.h"

#include "core/navigation/error_page.h"

namespace core {

AreaRegistry::AreaRegistry(RouteTable declared, RouteSessionSource session, Providers& repositories)
    : routes_(std::move(declared)),
      session_(std::move(session)),
      repositories_(repositories) {}

void AreaRegistry::beginArea(const QString& area) {
    if (areas_.contains(area)) {
        problems_ << QStringLiteral("Area \"%1\" registered twice.").arg(area);
        return;
    }
    areas_ << area;
}

QWidget* AreaRegistry::errorPageFor(const ErrorSpec& error) {
    return new ErrorPage(error.type, error.scope, error.data);
}

bool AreaRegistry::attachPage(const QString& name, PageFactory page, PageKeyRule keyRule) {
    for (RouteEntry& entry : routes_) {
        if (entry.name != name) continue;
        if (attached_.contains(name)) {
            problems_ << QStringLiteral("Route \"%1\" has a builder already.").arg(name);
            return false;
        }
        entry.build = std::move(page);
        // The default rule none leaves the declared rule in force, so attaching cannot switch a
        // declared rule off.
        if (keyRule != PageKeyRule::none) entry.keyRule = keyRule;
        attached_ << name;
        return true;
    }
    problems_ << QStringLiteral("No declared route \"%1\" to attach a page to.").arg(name);
    return false;
}

QStringList AreaRegistry::problems() const {
    QStringList all = problems_;
    // Worked out on each call and not stored, so an early call leaves no stale entries behind.
    for (const RouteEntry& entry : routes_)
        if (areas_.contains(entry.area) && !attached_.contains(entry.name))
            all << QStringLiteral("Route \"%1\" of area \"%2\" has no builder.").arg(entry.name, entry.area);
    return all;
}

}  // namespace core
