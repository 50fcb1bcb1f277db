#pragma once
// The reminders' entry point: their repository, the route of the list, and the entry dialog
// that other screens open (the party list, with a title filled in).
#include "messages/reminders/data/reminder_models.h"

#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

#include <optional>

class QWidget;

namespace uikit {
class ModalOverlay;
}

namespace messages {

void registerRemindersArea(core::AreaRegistry& registry, const core::AppServices& services);

// The entry dialog over `over` for the reminder (none: a new one, with `initialTitle` when given),
// made by the signed-in user in the current business.
uikit::ModalOverlay* openReminderEntry(core::Providers& repositories, const core::RouteSession& session,
                                       const std::optional<Reminder>& reminder,
                                       const std::optional<QString>& initialTitle, QWidget* over);

namespace routes {
inline const auto reminderList = core::routeHandle<core::NoArgs>("reminder_list", core::parseNoExtras);
}  // namespace routes

}  // namespace messages
