/*
 * Reads a required integer "row" out of a required extras map into ShelfArgs, and bundles the two
 * frame-window routes with their texts under the area name "shelf" for registration.
 */
#include "shelf/ui/shelf_declared_routes.h"

#include "shelf/ui/shelf_route_texts.h"

namespace shelf {

core::Parsed<ShelfArgs> parseShelf(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    ShelfArgs args{in.required<int>("row")};
    return in.finish(args);
}

core::AreaRoutes shelfRoutes() {
    namespace texts = shelf_route_texts;
    return {QStringLiteral("shelf"),
            {core::declareRoute(routes::shelfList, core::WindowKind::frame, texts::shelfList),
             core::declareRoute(routes::shelfRow, core::WindowKind::frame, texts::shelfRow)}};
}

}  // namespace shelf
