/*
 * Declares the area's routes with the registry and then attaches to each a factory that builds a
 * QLabel page with a fixed object name; the row page shows the number taken from its parsed
 * arguments.
 */
#include "shelf/ui/shelf_area.h"

#include "shelf/ui/shelf_declared_routes.h"

#include <QLabel>

namespace shelf {

void registerShelfArea(core::AreaRegistry& registry, const core::AppServices&) {
    registry.beginArea(shelfRoutes());
    registry.attach(routes::shelfList, [](core::RouteContext&, const core::PermissionArgs&) -> QWidget* {
        auto* page = new QLabel(QStringLiteral("shelves"));
        page->setObjectName(QStringLiteral("shelfListPage"));
        return page;
    });
    registry.attach(routes::shelfRow, [](core::RouteContext&, const ShelfArgs& args) -> QWidget* {
        auto* page = new QLabel(QString::number(args.row));
        page->setObjectName(QStringLiteral("shelfRowPage"));
        return page;
    });
}

}  // namespace shelf
