#include "messages/reminders/ui/reminders_declared_routes.h"

#include "messages/reminders/ui/reminders_area.h"
#include "messages/reminders/ui/reminders_route_texts.h"

namespace messages {

core::AreaRoutes reminderRoutes() {
    namespace texts = reminders_route_texts;
    return {QStringLiteral("reminders"),
            {core::declareRoute(routes::reminderList, core::WindowKind::frame, texts::reminderList)}};
}

}  // namespace messages
