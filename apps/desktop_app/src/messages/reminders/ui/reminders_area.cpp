#include "messages/reminders/ui/reminders_area.h"

#include "messages/reminders/ui/reminders_declared_routes.h"
#include "messages/reminders/data/reminder_entry.h"
#include "messages/reminders/data/reminder_repository.h"
#include "messages/reminders/ui/reminder_pages.h"
#include "messages/ui/record_area.h"

#include "database/engine/database_client.h"
#include "core/navigation/route_roles.h"
#include "uikit/dialogs.h"

namespace messages {

uikit::ModalOverlay* openReminderEntry(core::Providers& repositories, const core::RouteSession& session,
                                       const std::optional<Reminder>& reminder,
                                       const std::optional<QString>& initialTitle, QWidget* over) {
    auto* dialog = new ReminderEntryDialog(std::make_unique<ReminderEntryCubit>(
        repositories.get<ReminderRepository>(), session.userId, session.businessId, reminder, initialTitle));
    return showReminderEntryDialog(dialog, over);
}

void registerRemindersArea(core::AreaRegistry& registry, const core::AppServices& services) {
    const RecordArea area = beginRecordArea<ReminderRepository>(registry, services, reminderRoutes());
    core::Providers* p = area.repositories;
    core::routeRoles(*p).claim(core::RouteRole::reminderList, routes::reminderList.name);
    const auto who = area.session;
    p->provide<ReminderEntry>([who](core::Providers& providers) {
        core::Providers* from = &providers;
        return std::make_unique<ReminderEntry>(ReminderEntry{[from, who](const QString& title, QWidget* over) {
            openReminderEntry(*from, who(), std::nullopt, title, over);
        }});
    });
    registry.attach(routes::reminderList, [p, who](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        const core::RouteSession s = who();
        return new ReminderListPage(std::make_unique<ReminderListCubit>(p->get<ReminderRepository>(), s.businessId),
                                    [p, who](const std::optional<Reminder>& reminder, QWidget* over) {
                                        openReminderEntry(*p, who(), reminder, std::nullopt, over);
                                    });
    });
}

}  // namespace messages
