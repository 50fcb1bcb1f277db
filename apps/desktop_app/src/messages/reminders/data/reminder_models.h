#pragma once
// A dated reminder of the business (a task, an event, a payment to collect).
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"

#include <QString>

#include <optional>

namespace messages {

// Stored as its index in "reminder_type".
enum class ReminderType : int { task, event, payment };

// "ReminderType." + the name.
QString reminderTypeText(ReminderType type);
// The name with its first letter in upper case ("Task"), in both languages.
QString reminderTypeLabel(ReminderType type);
// An index out of range reads as a task.
ReminderType reminderTypeOfIndex(qint64 index);

struct Reminder {
    QString id{};
    ReminderType reminderType = ReminderType::task;
    QString title{};
    bool isComplete = false;
    QString businessId{};
    database::RecordStamp stamp{};
    qint64 date = 0;  // when it is due, milliseconds since the epoch
    friend bool operator==(const Reminder&, const Reminder&) = default;
};

Reminder reminderFromRow(const database::RemindersTableData& row);
// Throws database::InvalidDataException for an empty id, businessId, createdBy or title.
database::RemindersTableData reminderToRow(const Reminder& reminder);

// Not complete and due strictly before now.
bool isReminderExpired(const Reminder& reminder, qint64 nowMs);

enum class ReminderStatusFilter { all, upcoming, completed, expired };
bool reminderMatches(const Reminder& reminder, ReminderStatusFilter filter, qint64 nowMs);

}  // namespace messages
