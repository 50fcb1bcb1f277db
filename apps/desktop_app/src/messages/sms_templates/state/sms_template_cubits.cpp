/*
 * Drives the template list and the template editor, each as a state holder over the repository.
 * The list takes its items from a watch on the table, so a reset only deletes the business's row
 * and leaves the new items to the next delivery. The editor collects the text, checks it, and then
 * updates the business's own row or inserts a new one. Reset and save both emit loading first,
 * then success or failure.
 */
#include "messages/sms_templates/state/sms_template_cubits.h"

#include "core/foundation/app_log.h"
#include "uikit/dates.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

#include <QDateTime>

namespace messages {

namespace t = sms_template_state_texts;

// ---- The list ----

SmsTemplateListCubit::SmsTemplateListCubit(SmsTemplateRepository& repository, QString businessId, QObject* parent)
    : core::Cubit<SmsTemplateListState>(SmsTemplateListState{}, parent),
      repository_(repository),
      businessId_(std::move(businessId)) {
    watch_ = repository_.watchSmsTemplates(
        [this](const std::vector<SmsTemplateEntry>& rows) {
            QStringList shown;
            for (const SmsTemplateEntry& row : rows)
                shown << QStringLiteral("{id: %1, smsType: %2, businessId: %3, message: %4}")
                             .arg(row.id, row.smsType, row.businessId.value_or(QStringLiteral("null")), row.message);
            // The rows go in with the last arg call: a message holding "%3", put in earlier, would
            // be taken for a placeholder by a later call.
            core::appLog(QStringLiteral("businessId=%1, count=%2, rows=[%3]")
                             .arg(businessId_)
                             .arg(rows.size())
                             .arg(shown.join(QStringLiteral(", "))),
                         QStringLiteral("[DEBUG] SmsTemplateListCubit stream emit: "));
            SmsTemplateListState s = state();
            s.status = SmsTemplateListStatus::success;
            s.items = smsTemplateListItems(rows, businessId_);
            emitState(std::move(s));
        },
        [this](const QString& error) {
            emitState(uikit::withStatus(state(), SmsTemplateListStatus::failure, error));
        });
}

// The callbacks capture this, so the subscription is dropped before the members and the base go
// away.
SmsTemplateListCubit::~SmsTemplateListCubit() { watch_ = {}; }

void SmsTemplateListCubit::resetToDefault(const SmsTemplateListItem& chosen) {
    // A copy: the caller's item may be one of the state's own, replaced below.
    const SmsTemplateListItem item = chosen;
    // An item that shows the default has no own row to delete; going on would delete the default
    // itself.
    if (!item.isCustomized || !item.template_) return;
    emitState(uikit::withStatus(state(), SmsTemplateListStatus::loading));
    const auto deleted = repository_.deleteSmsTemplate(item.template_->id);
    emitState(uikit::resultState(state(), deleted, SmsTemplateListStatus::success, SmsTemplateListStatus::failure,
                                 QString()));
}

// ---- The editor ----

std::optional<QString> smsTemplateMessageProblem(const QString& text) {
    if (text.trimmed().isEmpty()) return uikit::tr2(t::messageRequired);
    return std::nullopt;
}

TokenInsertion insertTemplateToken(const QString& text, int selectionStart, const QString& token) {
    // Only the start of a selection counts, and the text after it is kept. For "Hi !" at 3 with
    // "[SHOP_NAME]" the result is "Hi [SHOP_NAME]!" and the position 14, that is 3 + 11. A start
    // of -1 or 9 lies outside the text, so the token is appended at 4.
    const int at = selectionStart < 0 || selectionStart > text.size() ? int(text.size()) : selectionStart;
    return {text.left(at) + token + text.mid(at), at + int(token.size())};
}

// The editor starts with the text of the entry given, even a default's, and with an empty text
// when there is none. Whether own_ gets set here decides if the first save updates or inserts.
// Without a clock, the system time in milliseconds is used.
SmsTemplateEntryCubit::SmsTemplateEntryCubit(SmsTemplateRepository& repository, QString userId, QString businessId,
                                             SmsTemplateType type, std::optional<SmsTemplateEntry> entry, Clock now,
                                             QObject* parent)
    : core::Cubit<SmsTemplateEntryState>(SmsTemplateEntryState{.text = entry ? entry->message : QString()}, parent),
      repository_(repository),
      userId_(std::move(userId)),
      businessId_(std::move(businessId)),
      type_(type),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })) {
    // Only the business's own row is edited; a default is never written over.
    if (entry && entry->businessId && *entry->businessId == businessId_) own_ = std::move(entry);
}

void SmsTemplateEntryCubit::messageChanged(const QString& text) {
    emitState(uikit::withMember(state(), &SmsTemplateEntryState::text, text));
}

void SmsTemplateEntryCubit::enableAlwaysValidate() {
    emitState(uikit::withMember(state(), &SmsTemplateEntryState::validationMode, TemplateValidationMode::always));
}

void SmsTemplateEntryCubit::saveTemplate() {
    if (state().status == SmsTemplateEntryStatus::loading) return;
    // Turned on ahead of the check, so a rejected save still emits a state with the validation
    // mode set to always.
    enableAlwaysValidate();
    if (smsTemplateMessageProblem(state().text)) return;
    SmsTemplateEntryState s = state();
    s.status = SmsTemplateEntryStatus::loading;
    s.message.clear();
    emitState(s);
    const qint64 now = now_();
    SmsTemplateEntry written;
    database::RepositoryResult<> result;
    // An update starts from the own row as last known, which keeps its id, creator and creation
    // time.
    if (own_) {
        written = *own_;
        written.message = state().text;
        written.stamp.updatedBy = userId_;
        written.stamp.updatedAt = now;
        result = repository_.updateSmsTemplate(written);
    } else {
        // Also reached when a default was opened: the text is saved as a new row of the business
        // under a new id.
        written = SmsTemplateEntry{.id = uikit::generateUuid(),
                                   .smsType = smsTemplateKey(type_),
                                   .message = state().text,
                                   .isGlobal = false,
                                   .businessId = businessId_,
                                   .stamp = {.createdBy = userId_, .createdAt = now}};
        result = repository_.insertSmsTemplate(written);
    }
    s = state();
    if (result.ok()) {
        // Remembered only after success: a second save then updates the row just inserted, while a
        // retry after a failed insert inserts again.
        own_ = written;
        s.status = SmsTemplateEntryStatus::success;
        s.message = uikit::tr2(t::saved);
    } else {
        s.status = SmsTemplateEntryStatus::failure;
        s.message = result.failureText();
    }
    emitState(std::move(s));
}

}  // namespace messages
