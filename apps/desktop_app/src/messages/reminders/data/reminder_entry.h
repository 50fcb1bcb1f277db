#pragma once
// A new reminder with a title of another screen's choosing (the party list's payment reminder),
// opened over that screen. Provided by the reminders area when it registers.
#include <QString>

#include <functional>

class QWidget;

namespace messages {

struct ReminderEntry {
    std::function<void(const QString& title, QWidget* over)> open;
};

}  // namespace messages
