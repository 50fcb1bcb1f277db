#include "core/navigation/route_table.h"

#include "core/navigation/error_page.h"

namespace core {
namespace {

RouteEntry route(const QString& name, std::function<QWidget*(const QVariantMap&)> builder) {
    return RouteEntry{name, QStringLiteral("/") + name, std::move(builder)};
}

}  // namespace

RouteTable routeTable() {
    return {
        route(QStringLiteral("error_page"),
              [](const QVariantMap&) { return new ErrorPage(ErrorType::missing, ErrorScope::route); }),
    };
}

const RouteEntry* findRoute(const RouteTable& table, const QString& name) {
    for (const RouteEntry& entry : table)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace core
