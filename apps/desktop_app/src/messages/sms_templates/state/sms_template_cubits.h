#pragma once
// The SMS template list (every type with the business's own text or the server's default) and
// the editor of one type's text.
#include "messages/sms_templates/data/sms_template_repository.h"

#include "core/foundation/cubit.h"
#include "uikit/l10n.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>
#include "messages/sms_templates/state/sms_template_cubits_texts.h"

namespace messages {

enum class SmsTemplateListStatus { initial, loading, success, failure };

struct SmsTemplateListState {
    SmsTemplateListStatus status = SmsTemplateListStatus::loading;
    QString message{};
    std::vector<SmsTemplateListItem> items{};
    friend bool operator==(const SmsTemplateListState&, const SmsTemplateListState&) = default;
};

class SmsTemplateListCubit : public core::Cubit<SmsTemplateListState> {
    Q_OBJECT
public:
    SmsTemplateListCubit(SmsTemplateRepository& repository, QString businessId, QObject* parent = nullptr);
    ~SmsTemplateListCubit() override;
    // Deletes the business's own row of a customized item; the default shows again by the watch.
    void resetToDefault(const SmsTemplateListItem& item);

private:
    SmsTemplateRepository& repository_;
    QString businessId_;
    database::engine::WatchSubscription watch_;
};

enum class SmsTemplateEntryStatus { initial, loading, success, failure };
enum class TemplateValidationMode { off, always };

struct SmsTemplateEntryState {
    SmsTemplateEntryStatus status = SmsTemplateEntryStatus::initial;
    QString message{};
    TemplateValidationMode validationMode = TemplateValidationMode::off;
    QString text{};
    friend bool operator==(const SmsTemplateEntryState&, const SmsTemplateEntryState&) = default;
};

// "Message is Required!" for a text that is blank after trimming.
std::optional<QString> smsTemplateMessageProblem(const QString& text);

// The text with the token put in at `selectionStart` (the text's end when negative: no
// selection); a selected range is not replaced. `cursor` lies right after the token.
struct TokenInsertion {
    QString text;
    int cursor = 0;
};
TokenInsertion insertTemplateToken(const QString& text, int selectionStart, const QString& token);

class SmsTemplateEntryCubit : public core::Cubit<SmsTemplateEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds since the epoch

    SmsTemplateEntryCubit(SmsTemplateRepository& repository, QString userId, QString businessId, SmsTemplateType type,
                          std::optional<SmsTemplateEntry> entry, Clock now = {}, QObject* parent = nullptr);

    SmsTemplateType type() const { return type_; }
    // The business's own row being edited; none until the first save of a default.
    const std::optional<SmsTemplateEntry>& ownTemplate() const { return own_; }

    void messageChanged(const QString& text);
    void enableAlwaysValidate();
    // Checks the text; inserts the business's row or updates it. A press while saving is ignored.
    void saveTemplate();

private:
    SmsTemplateRepository& repository_;
    QString userId_;
    QString businessId_;
    SmsTemplateType type_;
    std::optional<SmsTemplateEntry> own_;
    Clock now_;
};

}  // namespace messages
