#pragma once
// The reminder list (period, status filter, deletion) and the reminder entry.
#include "messages/reminders/data/reminder_repository.h"

#include "core/foundation/cubit.h"
#include "uikit/dates.h"
#include "uikit/l10n.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include "messages/reminders/state/reminder_cubits_texts.h"

namespace messages {

// label + " " + "successful" or "failed", in the current language.
QString reminderOutcomeText(uikit::Tx label, bool success);

enum class ReminderListStatus { initial, loading, success, failure };

struct ReminderListState {
    ReminderListStatus status = ReminderListStatus::loading;
    QString message{};
    uikit::DateRange range = uikit::todayDateRange();
    ReminderStatusFilter filter = ReminderStatusFilter::all;
    bool filterActive = false;
    // The reminders shown (filtered while a filter is active).
    int count = 0;
    quint64 revision = 0;
    quint64 generation = 0;
    friend bool operator==(const ReminderListState&, const ReminderListState&) = default;
};

class ReminderListCubit : public core::Cubit<ReminderListState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;

    ReminderListCubit(ReminderRepository& repository, QString businessId, Clock now = {}, QObject* parent = nullptr);
    ~ReminderListCubit() override;

    void loadReminders(const uikit::DateRange& range);
    void applyReminderFilter(ReminderStatusFilter filter);
    // The outcome is the state's message: the success text, or the failure text when the
    // repository could not delete.
    void removeReminder(const Reminder& reminder, const QString& successText, const QString& failureText);

    std::shared_ptr<const database::engine::PagedQuery> query() const { return query_; }
    ReminderListFilter listFilter() const;
    qint64 now() const { return now_(); }

private:
    void watchList();

    ReminderRepository& repository_;
    QString businessId_;
    Clock now_;
    qint64 filterNow_ = 0;
    std::shared_ptr<const database::engine::PagedQuery> query_;
    bool newList_ = false;
    database::engine::WatchSubscription watch_;
};

enum class ReminderEntryStatus { initial, loading, success, failure };

struct ReminderEntryState {
    ReminderEntryStatus status = ReminderEntryStatus::initial;
    QString message{};
    // Set by a save the form refused: from then on every field is checked as it is edited.
    bool showErrors = false;
    QString title{};
    QDateTime date{};
    ReminderType reminderType = ReminderType::task;
    bool isComplete = false;
    friend bool operator==(const ReminderEntryState&, const ReminderEntryState&) = default;
};

// "Title is required!" for a blank title, "Title should't represent as number!" for one that
// reads as a number (in Latin or Bangla digits).
std::optional<QString> reminderTitleProblem(const QString& text);

class ReminderEntryCubit : public core::Cubit<ReminderEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;

    ReminderEntryCubit(ReminderRepository& repository, QString userId, QString businessId,
                       std::optional<Reminder> reminder, std::optional<QString> initialTitle, Clock now = {},
                       QObject* parent = nullptr);

    bool isEdit() const { return edited_.has_value(); }

    void titleChanged(const QString& text);
    void dateChanged(const QDateTime& date);
    void typeChanged(ReminderType type);
    void completedChanged(bool complete);
    // Checks the title (the dialog's form); a refused form only turns showErrors on.
    void saveReminder();

private:
    ReminderRepository& repository_;
    QString userId_;
    QString businessId_;
    std::optional<Reminder> edited_;
    Clock now_;
};

}  // namespace messages
