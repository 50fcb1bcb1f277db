/*
 * Derives the app bar's title from the current location and carries out its two ways of opening a
 * route. Titles come from the last path segment; both openers stay put when the wanted route is
 * already on top.
 */
#include "core/frame/app_bar_logic.h"

#include "core/navigation/navigator.h"
#include "core/navigation/route_table.h"

#include "uikit/l10n.h"

#include <QStringList>

namespace core {

// Empty for the root path. Doubled underscores leave no gap: "/stock/day__book" gives "Day Book".
QString appBarTitle(const QUrl& location) {
    const QStringList segments = location.path().split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) return {};
    QStringList words;
    for (const QString& part : segments.last().split(u'_', Qt::SkipEmptyParts))
        words << part.left(1).toUpper() + part.mid(1);
    return words.join(u' ');
}

QString shownAppBarTitle(const QUrl& location, const RouteTable& routes) {
    const QStringList segments = location.path().split(u'/', Qt::SkipEmptyParts);
    if (!segments.isEmpty())
        if (const RouteEntry* route = findRoute(routes, segments.last()); route && route->title)
            return uikit::tr2(*route->title);
    return appBarTitle(location);
}

void openQuickEntryRoute(Navigator& navigator, const QString& name, const RouteExtras& extras) {
    if (navigator.topName() == name) return;
    navigator.replace(name, extras);
}

// Popping first keeps one profile page from stacking on the other, so going back skips the first.
void openProfileMenuRoute(Navigator& navigator, const QString& name, const RouteRoles& roles) {
    if (navigator.topName() == name) return;
    const QString top = navigator.topName();
    if (roles.plays(top, RouteRole::userProfile) || roles.plays(top, RouteRole::businessProfile)) navigator.pop();
    navigator.push(name);
}

}  // namespace core
