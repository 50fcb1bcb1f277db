#pragma once
// The rules of the app bar that do not need a widget.
#include "core/navigation/route_entry.h"
#include "core/navigation/route_roles.h"

#include <QString>
#include <QUrl>

namespace core {

class Navigator;

// The last path segment, split at "_", each part capitalised, joined by blanks ("/sale_list" → "Sale List").
QString appBarTitle(const QUrl& location);
// The title the app bar shows: the title its area declares for the route, in the language shown;
// else appBarTitle.
QString shownAppBarTitle(const QUrl& location, const RouteTable& routes);

// Quick entries: nothing when the route is already on top, else the top page is replaced.
void openQuickEntryRoute(Navigator& navigator, const QString& name, const RouteExtras& extras = {});

// Profile menu: nothing when the route is on top; a profile page on top (the routes that play the
// user's and the business's profile) is popped first; then a push.
void openProfileMenuRoute(Navigator& navigator, const QString& name, const RouteRoles& roles);

}  // namespace core
