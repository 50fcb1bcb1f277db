#pragma once
// The reminders of "reminders". Every write answers its failure text, so that no screen reports
// success for a write that did not happen. The list is read in pages; its period and status are
// conditions of the query.
#include "messages/reminders/data/reminder_models.h"

#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/engine/repository_result.h"
#include "uikit/l10n.h"

#include <functional>
#include <vector>

namespace messages {

// The business's reminders due in [start, end] (both included) that match the status at `now`.
struct ReminderListFilter {
    QString businessId;
    qint64 start = 0;
    qint64 end = 0;
    ReminderStatusFilter status = ReminderStatusFilter::all;
    qint64 now = 0;
    friend bool operator==(const ReminderListFilter&, const ReminderListFilter&) = default;
};

class ReminderRepository {
public:
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;
    static constexpr int kUpcomingLimit = 5;
    static constexpr qint64 kUpcomingWindowMs = 72LL * 60 * 60 * 1000;

    explicit ReminderRepository(database::engine::DatabaseClient& client);
    database::engine::DatabaseClient& client() const { return client_; }

    // Each in its own transaction; insert-or-replace.
    database::RepositoryResult<> insertReminder(const Reminder& reminder);
    database::RepositoryResult<> updateReminder(const Reminder& reminder);
    database::RepositoryResult<> deleteReminder(const QString& id);

    // By due date, then id.
    static database::engine::PagedQuerySpec reminderListQuery(const ReminderListFilter& filter);
    static std::vector<Reminder> remindersOf(const database::engine::QueryResult& page);
    // The list's count now and after every change of the table.
    [[nodiscard]] database::engine::WatchSubscription watchReminderCount(const ReminderListFilter& filter,
                                                                         std::function<void(int)> onCount,
                                                                         ErrorCallback onError = {}) const;
    // The dashboard's list: at most five of the business's reminders not complete and due from
    // now to 72 hours later (both included), soonest first.
    [[nodiscard]] database::engine::WatchSubscription watchUpcomingReminders(
        const QString& businessId, qint64 nowMs, std::function<void(const std::vector<Reminder>&)> onList,
        ErrorCallback onError = {}) const;

private:
    database::RepositoryResult<> write(const QString& operation, uikit::Tx failure, const Reminder& reminder,
                                       bool update);

    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace messages
