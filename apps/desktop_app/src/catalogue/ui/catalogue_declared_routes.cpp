/*
 * Lists the catalogue's routes as plain data, pairing each route name with a window kind and its
 * texts under one area name. No page is made here: the area's registration hands this list to the
 * registry and then attaches builders to the same names, so a new screen needs an entry here and a
 * builder there.
 */
#include "catalogue/ui/catalogue_declared_routes.h"

#include "catalogue/ui/catalogue_route_args.h"
#include "catalogue/ui/catalogue_route_texts.h"
#include "catalogue/ui/unit_service_routes.h"

namespace catalogue {

core::AreaRoutes catalogueRoutes() {
    namespace texts = catalogue_route_texts;
    // Details and entry screens open in the same window kind as the lists, units and services
    // included.
    return {QStringLiteral("catalogue"),
            {core::declareRoute(routes::productCategoryList, core::WindowKind::frame, texts::productCategoryList),
             core::declareRoute(routes::productCategoryDetails, core::WindowKind::frame, texts::productCategoryDetails),
             core::declareRoute(routes::productBrandList, core::WindowKind::frame, texts::productBrandList),
             core::declareRoute(routes::productBrandDetails, core::WindowKind::frame, texts::productBrandDetails),
             core::declareRoute(routes::genericName, core::WindowKind::frame, texts::genericName),
             core::declareRoute(routes::units, core::WindowKind::frame, texts::units),
             core::declareRoute(routes::unitDetails, core::WindowKind::frame, texts::unitDetails),
             core::declareRoute(routes::addUnit, core::WindowKind::frame, texts::addUnit),
             core::declareRoute(routes::services, core::WindowKind::frame, texts::services),
             core::declareRoute(routes::serviceEntry, core::WindowKind::frame, texts::serviceEntry),
             core::declareRoute(routes::serviceDetails, core::WindowKind::frame, texts::serviceDetails)}};
}

}  // namespace catalogue
