#pragma once
// The notes list (period, search, View/Edit/Delete under the menu's rights), one note's details
// and the note entry form.
#include "messages/notes/state/note_cubits.h"

#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "core/navigation/menu_permission.h"
#include "messages/ui/record_list_page.h"
#include "uikit/list_page.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace uikit {
class AttachmentPreview;
class DateInputField;
class MultilineTextField;
class PrimaryButton;
struct RowActionItem;
}  // namespace uikit

namespace messages {

// Either function may be empty: the list page tests it before the call, and the action then does
// nothing.
struct NotePageActions {
    // "note_details" with the note's id.
    std::function<void(const QString& id)> openDetails;
    // "note_entry_form" with the note (none: a new note).
    std::function<void(const std::optional<Note>&)> openEntry;
};

class NoteListPage : public RecordListPage<NoteListCubit, NoteListState> {
    Q_OBJECT
public:
    NoteListPage(std::unique_ptr<NoteListCubit> cubit, core::MenuPermission permission, NotePageActions actions,
                 QWidget* parent = nullptr);
    std::vector<uikit::RowActionItem> rowActions(int row);

private:
    void render();
    // The list's model and its table on `host`.
    QWidget* listTable(QWidget* host);
    // Needs model_, so it may run only after listTable() has created it.
    void setFeed();

    // A copy from construction: rights that change later do not reach an open page.
    core::MenuPermission permission_;
    NotePageActions actions_;
};

class NoteDetailsPage : public QWidget {
    Q_OBJECT
public:
    // `attachmentsDirectory`: where stored attachments lie.
    NoteDetailsPage(std::unique_ptr<NoteDetailsCubit> cubit, QString attachmentsDirectory, QWidget* parent = nullptr);
    NoteDetailsCubit& cubit() const { return *cubit_; }

private:
    void render();

    core::PageState<NoteDetailsCubit> cubit_;
    QString directory_;
    // The widgets are bare pointers because Qt's parent tree owns and deletes them; the
    // constructor sets them all before the first render().
    QLabel* date_;
    // Index 0 is loading, 1 the message, 2 the note's card.
    QStackedLayout* stack_;
    QLabel* text_;
    uikit::AttachmentPreview* attachment_;
};

class NoteEntryPage : public QWidget {
    Q_OBJECT
public:
    // `close` may be empty; otherwise it is called at most once, after a save whose outcome allows
    // it.
    NoteEntryPage(std::unique_ptr<NoteEntryCubit> cubit, std::function<void()> close, QWidget* parent = nullptr);
    ~NoteEntryPage() override;
    NoteEntryCubit& cubit() const { return *cubit_; }
    uikit::MultilineTextField* noteField() const { return note_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    uikit::AttachmentPreview* attachment() const { return attachment_; }

private:
    void render();

    core::PageState<NoteEntryCubit> cubit_;
    std::function<void()> close_;
    // Initialised from cubit_->isEdit(), so it must stay declared after cubit_: members are
    // initialised in the order of declaration.
    bool isEdit_;
    bool closed_ = false;
    uikit::DateInputField* date_;
    uikit::MultilineTextField* note_;
    uikit::AttachmentPreview* attachment_;
    uikit::PrimaryButton* save_;
    QWidget* progress_;
    NoteEntryState shown_;
};

}  // namespace messages
