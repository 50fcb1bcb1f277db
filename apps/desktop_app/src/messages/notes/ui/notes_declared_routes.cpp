#include "messages/notes/ui/notes_declared_routes.h"

#include "messages/notes/ui/notes_area.h"
#include "messages/notes/ui/notes_route_texts.h"

namespace messages {

core::AreaRoutes noteRoutes() {
    namespace texts = notes_route_texts;
    return {QStringLiteral("notes"),
            {core::declareRoute(routes::noteEntry, core::WindowKind::frame, texts::noteEntry),
             core::declareRoute(routes::noteDetails, core::WindowKind::frame, texts::noteDetails),
             core::declareRoute(routes::noteEntryForm, core::WindowKind::frame, texts::noteEntryForm)}};
}

}  // namespace messages
