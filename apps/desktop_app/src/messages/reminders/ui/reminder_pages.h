#pragma once
// The reminder list (period, status filter, Edit/Delete) and the reminder entry dialog.
#include "messages/reminders/state/reminder_cubits.h"

#include "core/foundation/page_state.h"
#include "messages/ui/record_list_page.h"
#include "uikit/list_page.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QToolButton;

namespace uikit {
class DateInputField;
class LabeledChoiceField;
class LabeledTextField;
class ModalOverlay;
class PrimaryButton;
class TimeInputField;
struct RowActionItem;
}  // namespace uikit

namespace messages {

class ReminderEntryDialog : public QFrame {
    Q_OBJECT
public:
    ReminderEntryDialog(std::unique_ptr<ReminderEntryCubit> cubit, QWidget* parent = nullptr);
    ReminderEntryCubit& cubit() const { return *cubit_; }
    uikit::LabeledTextField* titleField() const { return title_; }
    QCheckBox* completedBox() const { return completed_; }
    uikit::LabeledChoiceField* typeField() const { return type_; }
    uikit::DateInputField* dateField() const { return date_; }
    uikit::TimeInputField* timeField() const { return time_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    QToolButton* closeButton() const { return close_; }

signals:
    void closeRequested();

protected:
    // A field's message that appears or goes changes the height: the dialog grows about its middle.
    bool event(QEvent* event) override;

private:
    void render();

    core::PageState<ReminderEntryCubit> cubit_;
    QLabel* heading_;
    QCheckBox* completed_;
    QToolButton* close_;
    uikit::LabeledTextField* title_;
    uikit::DateInputField* date_;
    uikit::TimeInputField* time_;
    uikit::LabeledChoiceField* type_;
    uikit::PrimaryButton* save_;
    ReminderEntryState shown_;
};

// Shows the dialog over the context's window; it closes on its close button, a tap outside or
// a successful save.
uikit::ModalOverlay* showReminderEntryDialog(ReminderEntryDialog* dialog, QWidget* context);

class ReminderListPage : public RecordListPage<ReminderListCubit, ReminderListState> {
    Q_OBJECT
public:
    // `openDialog`: the entry dialog for the reminder (none: a new one) over the page.
    ReminderListPage(std::unique_ptr<ReminderListCubit> cubit,
                     std::function<void(const std::optional<Reminder>&, QWidget* over)> openDialog,
                     QWidget* parent = nullptr);
    std::vector<uikit::RowActionItem> rowActions(int row);

private:
    void render();
    // The list's model and its table on `host`.
    QWidget* listTable(QWidget* host);
    void setFeed();

    std::function<void(const std::optional<Reminder>&, QWidget*)> openDialog_;
};

}  // namespace messages
