/*
 * Declares the labels area with its two routes, both of the frame window kind; registerLabelsArea
 * opens the area with them before attaching their pages.
 */
#include "labels/ui/labels_declared_routes.h"

#include "labels/ui/labels_route_args.h"
#include "labels/ui/labels_route_texts.h"

namespace labels {

core::AreaRoutes labelRoutes() {
    namespace texts = labels_route_texts;
    return {QStringLiteral("labels"),
            {core::declareRoute(routes::barcodeLabelPrint, core::WindowKind::frame, texts::barcodeLabelPrint),
             core::declareRoute(routes::barcodeLabelDesign, core::WindowKind::frame, texts::barcodeLabelDesign)}};
}

}  // namespace labels
