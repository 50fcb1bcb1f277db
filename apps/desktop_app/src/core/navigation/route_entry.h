#pragma once
// One entry of the route table: "/" + name as its path, where it is shown, and its page.
#include "core/navigation/route_extras.h"
#include "uikit/l10n.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace core {

class Navigator;

// Full-window routes fill the window; every other route is shown inside the main frame.
enum class WindowKind { fullWindow, frame };

// When a switch to the route that is already the only page keeps that page.
enum class PageKeyRule {
    none,                 // a switch always builds the page anew
    fromRedirect,         // keyed by the extra "redirect_from": same key, same page
    uniquePerNavigation,  // never reused (a new sale form after every save)
};

// What a page builder may read when it builds its page.
struct RouteContext {
    Navigator& navigator;
};

using PageFactory = std::function<QWidget*(RouteContext& context, const RouteExtras& extras)>;

struct RouteEntry {
    QString name;
    WindowKind window = WindowKind::frame;
    PageFactory build;
    PageKeyRule keyRule = PageKeyRule::none;
    // The area that declares the route and attaches its page ("" for the routes navigation serves itself).
    QString area;
    // The app bar's title; none: the words of the name ("sale_list" -> "Sale List") in both languages.
    std::optional<uikit::Tx> title;
    QString path() const { return QStringLiteral("/") + name; }
};

using RouteTable = QList<RouteEntry>;
using RouteTableBuilder = std::function<RouteTable()>;

}  // namespace core
