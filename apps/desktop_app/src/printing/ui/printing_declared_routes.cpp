/*
 * Names the printing area and declares its one route, the print page, in a frame window with its
 * title text.
 */
#include "printing/ui/printing_declared_routes.h"

#include "printing/ui/printing_route_args.h"
#include "printing/ui/printing_route_texts.h"

namespace printing {

core::AreaRoutes printingRoutes() {
    namespace texts = printing_route_texts;
    return {QStringLiteral("printing"),
            {core::declareRoute(routes::printInvoice, core::WindowKind::frame, texts::printInvoice)}};
}

}  // namespace printing
