#include "core/navigation/route_table.h"

#include "core/navigation/error_page.h"
#include "core/navigation/not_available_page.h"

namespace core {

RouteTable routeTable() {
    RouteTable table{
        RouteEntry{QStringLiteral("error_page"), WindowKind::fullWindow,
                   [](RouteContext&, const RouteExtras&) { return new ErrorPage(ErrorType::missing, ErrorScope::route); }},
    };
    // Screens of the account and dashboard areas that are not built yet.
    for (const char* name : {"onboarding", "select_business", "otp_verification", "pin_set", "pin_entry", "sign_in",
                             "sign_up"})
        table << notAvailableRoute(QString::fromLatin1(name), WindowKind::fullWindow);
    table << notAvailableRoute(QStringLiteral("dashboard"), WindowKind::frame);
    return table;
}

const RouteEntry* findRoute(const RouteTable& table, QStringView nameOrPath) {
    const QStringView name = nameOrPath.startsWith(u'/') ? nameOrPath.mid(1) : nameOrPath;
    for (const RouteEntry& entry : table)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace core
