/*
 * Converts reminders between database rows and the Reminder struct, and tells which status a
 * reminder has at a given moment. Reading is lenient, while writing checks the required texts
 * before the row is handed back. No function keeps state or reads a clock: the caller passes the
 * time in, so one moment can serve a whole list.
 */
#include "messages/reminders/data/reminder_models.h"

#include "catalogue/data/record_rows.h"
#include "database/schema/integrity.h"

namespace messages {

namespace {
const char* nameOf(ReminderType type) {
    switch (type) {
        case ReminderType::event: return "event";
        case ReminderType::payment: return "payment";
        default: return "task";
    }
}
}  // namespace

QString reminderTypeText(ReminderType type) { return QStringLiteral("ReminderType.") + QString::fromLatin1(nameOf(type)); }

QString reminderTypeLabel(ReminderType type) {
    const QString name = QString::fromLatin1(nameOf(type));
    return name.left(1).toUpper() + name.mid(1);
}

// The numbers follow the order of the enum, which reminderToRow stores by a cast. Reordering the
// enum would change what stored rows mean.
ReminderType reminderTypeOfIndex(qint64 index) {
    if (index == 1) return ReminderType::event;
    if (index == 2) return ReminderType::payment;
    return ReminderType::task;
}

Reminder reminderFromRow(const database::RemindersTableData& row) {
    return Reminder{.id = row.id(),
                    .reminderType = reminderTypeOfIndex(row.reminderType()),
                    ROW_READ(row, title, isComplete, businessId),
                    .stamp = database::stampOf(row),
                    ROW_READ(row, date)};
}

database::RemindersTableData reminderToRow(const Reminder& r) {
    database::RemindersTableData row({ROW_STAMP(r), ROW_COPIED(r, date), .reminderType = qint64(r.reminderType),
                                      .isComplete = r.isComplete, .title = r.title});
    database::requireNonEmptyFields(row.toString(),
                                    {RECORD_REQUIRED_TEXT_ENTRIES(r, id, businessId), RECORD_REQUIRED_CREATOR(r),
                                     RECORD_REQUIRED_TEXT_ENTRIES(r, title)});
    return row;
}

// With nowMs at 1000, an incomplete reminder due at 999 is expired and one due at 1000 is
// upcoming; a completed one is neither.
bool isReminderExpired(const Reminder& r, qint64 nowMs) { return !r.isComplete && r.date < nowMs; }

bool reminderMatches(const Reminder& r, ReminderStatusFilter filter, qint64 nowMs) {
    switch (filter) {
        case ReminderStatusFilter::completed: return r.isComplete;
        case ReminderStatusFilter::expired: return isReminderExpired(r, nowMs);
        case ReminderStatusFilter::upcoming: return !r.isComplete && r.date >= nowMs;
        default: return true;
    }
}

}  // namespace messages
