/*
 * Holds the state behind the reminder list and the reminder entry form. The list cubit turns its
 * range, its status filter and one fixed moment into a filter that serves both the paged query for
 * the rows and a watched count that reports changes. The entry cubit gathers the field edits in
 * its state and builds a record only on saving. Deleting and saving both go through loading to
 * success or failure, with the outcome text in the state's message.
 */
#include "messages/reminders/state/reminder_cubits.h"

#include "uikit/paged_answer.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

#include <QRegularExpression>

namespace messages {

namespace t = reminder_state_texts;

namespace {
qint64 systemNow() { return QDateTime::currentMSecsSinceEpoch(); }
}  // namespace

QString reminderOutcomeText(uikit::Tx label, bool success) {
    return uikit::tr2(label) + QStringLiteral(" ") + uikit::tr2(success ? t::successful : t::failed);
}

// ---- The list ----

ReminderListCubit::ReminderListCubit(ReminderRepository& repository, QString businessId, Clock now, QObject* parent)
    : core::Cubit<ReminderListState>(ReminderListState{}, parent),
      repository_(repository),
      businessId_(std::move(businessId)),
      now_(now ? std::move(now) : Clock(systemNow)) {
    loadReminders(state().range);
}

ReminderListCubit::~ReminderListCubit() { watch_ = {}; }

// The time is filterNow_ and not the clock, so repeated calls keep the boundary between upcoming
// and expired that the running query uses.
ReminderListFilter ReminderListCubit::listFilter() const {
    const ReminderListState& s = state();
    return {businessId_, s.range.from.toMSecsSinceEpoch(), s.range.to.toMSecsSinceEpoch(),
            s.filterActive ? s.filter : ReminderStatusFilter::all, filterNow_};
}

void ReminderListCubit::watchList() {
    // The old watch goes first, so that a count for the previous filter isn't taken for the first
    // answer of the new list.
    watch_ = {};
    newList_ = true;
    // This moment stays fixed while the watch runs: a reminder that falls due meanwhile still
    // counts as upcoming until the period or the filter is set again.
    filterNow_ = now_();
    const ReminderListFilter f = listFilter();
    query_ = std::make_shared<const database::engine::PagedQuery>(repository_.client(),
                                                                  ReminderRepository::reminderListQuery(f));
    // Every answer is the filter applied again to the table as it now stands.
    watch_ = repository_.watchReminderCount(
        f,
        [this](int count) {
            ReminderListState s = state();
            s.status = ReminderListStatus::initial;
            s.count = count;
            uikit::countPagedAnswer(s, newList_);
            emitState(std::move(s));
        },
        [this](const QString& error) {
            emitState(uikit::withStatus(state(), ReminderListStatus::failure, error));
        });
}

void ReminderListCubit::loadReminders(const uikit::DateRange& range) {
    // The state is set before watchList runs, because listFilter reads the range back from it. In
    // the other order the query would still cover the previous period.
    ReminderListState s = state();
    s.status = ReminderListStatus::loading;
    s.range = range;
    emitState(std::move(s));
    watchList();
}

void ReminderListCubit::applyReminderFilter(ReminderStatusFilter filter) {
    ReminderListState s = state();
    s.filter = filter;
    s.filterActive = filter != ReminderStatusFilter::all;
    emitState(std::move(s));
    watchList();
}

void ReminderListCubit::removeReminder(const Reminder& chosen, const QString& successText,
                                       const QString& failureText) {
    // The parameter is a reference and emitState runs listeners before the delete, so the id is
    // copied while the caller's object is certain to be there.
    const QString id = chosen.id;
    emitState(uikit::withStatus(state(), ReminderListStatus::loading));
    const auto deleted = repository_.deleteReminder(id);
    emitState(uikit::outcomeState(state(), deleted.ok(), ReminderListStatus::success, ReminderListStatus::failure,
                                  deleted.ok() ? successText : failureText));
}

// ---- The entry ----

std::optional<QString> reminderTitleProblem(const QString& text) {
    QString value = text.trimmed();
    if (value.isEmpty()) return uikit::tr2(t::titleRequired);
    // Bangla digits read as the Latin ones.
    for (QChar& c : value)
        if (c.unicode() >= 0x09E6 && c.unicode() <= 0x09EF) c = QChar(u'0' + (c.unicode() - 0x09E6));
    // Matches -12, 3., .5 and 1e5, but not "12 eggs" or "1,000", which stay valid titles. Here \d
    // matches ASCII digits only, so the Bangla ones have to be converted first: U+09EB minus
    // U+09E6 is 5.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (number.match(value).hasMatch()) return uikit::tr2(t::titleNumber);
    return std::nullopt;
}

namespace {
// A given reminder wins and the title is then ignored. A title alone starts a payment reminder due
// now, even when it is empty, since only its presence is tested.
ReminderEntryState startOf(const std::optional<Reminder>& r, const std::optional<QString>& title, qint64 now) {
    ReminderEntryState s;
    if (r) {
        s.title = r->title;
        s.date = QDateTime::fromMSecsSinceEpoch(r->date);
        s.reminderType = r->reminderType;
        s.isComplete = r->isComplete;
        return s;
    }
    s.date = QDateTime::fromMSecsSinceEpoch(now);
    if (title) {
        s.title = title->trimmed();
        s.reminderType = ReminderType::payment;
    }
    return s;
}
}  // namespace

// The base is built before the members, so the first state is made from copies of the arguments;
// moving them there would leave edited_ and now_ without their values.
ReminderEntryCubit::ReminderEntryCubit(ReminderRepository& repository, QString userId, QString businessId,
                                       std::optional<Reminder> reminder, std::optional<QString> initialTitle,
                                       Clock now, QObject* parent)
    : core::Cubit<ReminderEntryState>(startOf(reminder, initialTitle, (now ? now : Clock(systemNow))()), parent),
      repository_(repository),
      userId_(std::move(userId)),
      businessId_(std::move(businessId)),
      edited_(std::move(reminder)),
      now_(now ? std::move(now) : Clock(systemNow)) {}

void ReminderEntryCubit::titleChanged(const QString& text) {
    emitState(uikit::withMember(state(), &ReminderEntryState::title, text.trimmed()));
}

void ReminderEntryCubit::dateChanged(const QDateTime& date) {
    emitState(uikit::withMember(state(), &ReminderEntryState::date, date));
}

void ReminderEntryCubit::typeChanged(ReminderType type) {
    emitState(uikit::withMember(state(), &ReminderEntryState::reminderType, type));
}

void ReminderEntryCubit::completedChanged(bool complete) {
    emitState(uikit::withMember(state(), &ReminderEntryState::isComplete, complete));
}

void ReminderEntryCubit::saveReminder() {
    // A second call during a save would insert another record, since each new reminder gets its
    // own id.
    if (state().status == ReminderEntryStatus::loading) return;
    if (reminderTitleProblem(state().title)) {
        ReminderEntryState s = state();
        s.showErrors = true;
        emitState(std::move(s));
        return;
    }
    ReminderEntryState s = state();
    s.status = ReminderEntryStatus::loading;
    s.message.clear();
    emitState(s);
    const qint64 now = now_();
    // An edit starts from the loaded record and so keeps its id, business, creator and creation
    // time; the form's values are then laid over it.
    Reminder r = edited_ ? *edited_
                         : Reminder{.id = uikit::generateUuid(),
                                    .businessId = businessId_,
                                    .stamp = {.createdBy = userId_, .createdAt = now}};
    r.date = s.date.toMSecsSinceEpoch();
    r.isComplete = s.isComplete;
    r.reminderType = s.reminderType;
    r.title = s.title;
    // Also set on a new reminder, where it equals createdAt because both come from one reading of
    // the clock.
    r.stamp.updatedAt = now;
    r.stamp.updatedBy = userId_;
    const bool edit = edited_.has_value();
    const auto written = edit ? repository_.updateReminder(r) : repository_.insertReminder(r);
    s = state();
    s.status = written.ok() ? ReminderEntryStatus::success : ReminderEntryStatus::failure;
    s.message = reminderOutcomeText(edit ? t::reminderEdit : t::reminderEntry, written.ok());
    emitState(std::move(s));
}

}  // namespace messages
