#pragma once
// The SMS template list (twelve cards with Edit and Reset to Default) and the editor of one
// type's text with its token chips.
#include "messages/sms_templates/state/sms_template_cubits.h"

#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace uikit {
class LabeledTextField;
class PrimaryButton;
}  // namespace uikit

namespace messages {

class SmsTemplateListPage : public QWidget {
    Q_OBJECT
public:
    // `openEntry`: "sms_template_entry" for the type with the business's own template, if any.
    SmsTemplateListPage(std::unique_ptr<SmsTemplateListCubit> cubit, core::MenuPermission permission,
                        std::function<void(SmsTemplateType, const std::optional<SmsTemplateEntry>&)> openEntry,
                        QWidget* parent = nullptr);
    SmsTemplateListCubit& cubit() const { return *cubit_; }
    void editItem(const SmsTemplateListItem& item);
    void resetItem(const SmsTemplateListItem& item);

private:
    void render();

    core::PageState<SmsTemplateListCubit> cubit_;
    core::MenuPermission permission_;
    std::function<void(SmsTemplateType, const std::optional<SmsTemplateEntry>&)> openEntry_;
    QStackedLayout* stack_;
    QVBoxLayout* cards_;
    std::vector<SmsTemplateListItem> shownItems_;
};

class SmsTemplateEntryPage : public QWidget {
    Q_OBJECT
public:
    SmsTemplateEntryPage(std::unique_ptr<SmsTemplateEntryCubit> cubit, std::function<void()> close,
                         QWidget* parent = nullptr);
    SmsTemplateEntryCubit& cubit() const { return *cubit_; }
    uikit::LabeledTextField* messageField() const { return message_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    QPushButton* tokenChip(const QString& token) const;
    // The tap on a chip: the token at the cursor.
    void insertToken(const QString& token);

private:
    void render();

    core::PageState<SmsTemplateEntryCubit> cubit_;
    std::function<void()> close_;
    uikit::LabeledTextField* message_;
    uikit::PrimaryButton* save_;
    QWidget* progress_;
    QWidget* body_;
    bool closed_ = false;
    SmsTemplateEntryState shown_;
};

}  // namespace messages
