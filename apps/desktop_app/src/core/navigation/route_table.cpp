/*
 * Supplies the error page's own entry and searches route tables by name.
 */
#include "core/navigation/route_table.h"

#include "core/navigation/error_page.h"
#include "core/navigation/navigation_texts.h"

namespace core {

RouteTable coreRoutes() {
    return {RouteEntry{
        QStringLiteral("error_page"), WindowKind::fullWindow,
        [](RouteContext&, const RouteExtras&) { return new ErrorPage(ErrorType::missing, ErrorScope::route); },
        PageKeyRule::none, QString(), navigation_texts::errorPageTitle}};
}

const RouteEntry* findRoute(const RouteTable& table, QStringView nameOrPath) {
    // Cuts one slash only: "/sale_list" finds "sale_list", "//sale_list" does not.
    const QStringView name = nameOrPath.startsWith(u'/') ? nameOrPath.mid(1) : nameOrPath;
    for (const RouteEntry& entry : table)
        if (entry.name == name) return &entry;
    // A returned pointer aims into the caller's table, so it must not outlive or survive changes
    // to that list.
    return nullptr;
}

}  // namespace core
