#pragma once
// The notes list (period, search, deletion), one note's details, and the note entry with its
// attached picture or document.
#include "messages/notes/data/note_repository.h"

#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"
#include "uikit/dates.h"
#include "uikit/file_picking.h"
#include "uikit/l10n.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include "messages/notes/state/note_cubits_texts.h"

namespace messages {

enum class NoteListStatus { initial, loading, success, failure };

struct NoteListState {
    NoteListStatus status = NoteListStatus::initial;
    QString message{};
    // The notes of the period, and those the search leaves.
    NoteListCounts counts{};
    bool isSearching = false;
    QString searchText{};
    uikit::DateRange range = uikit::todayFilterRange();
    // Grows with every answer of the list: the screen re-reads the rows it shows.
    quint64 revision = 0;
    // Grows with the first answer of another period or search: the screen reads from the start.
    quint64 generation = 0;
    friend bool operator==(const NoteListState&, const NoteListState&) = default;
};

class NoteListCubit : public core::Cubit<NoteListState> {
    Q_OBJECT
public:
    NoteListCubit(NoteRepository& repository, QString businessId, QObject* parent = nullptr);
    ~NoteListCubit() override;

    void loadNotes(const uikit::DateRange& range);
    void searchNotes(const QString& text);
    void removeNote(const Note& note);

    // The list as the period and search select it, read in pages.
    std::shared_ptr<const database::engine::PagedQuery> query() const { return query_; }
    NoteListFilter filter() const;

private:
    void watchList();

    NoteRepository& repository_;
    QString businessId_;
    std::shared_ptr<const database::engine::PagedQuery> query_;
    bool newList_ = false;
    database::engine::WatchSubscription watch_;
};

enum class NoteDetailsStatus { initial, loading, success, failure };

struct NoteDetailsState {
    NoteDetailsStatus status = NoteDetailsStatus::loading;
    QString message{};
    std::optional<Note> note{};
    friend bool operator==(const NoteDetailsState&, const NoteDetailsState&) = default;
};

class NoteDetailsCubit : public core::Cubit<NoteDetailsState> {
    Q_OBJECT
public:
    NoteDetailsCubit(NoteRepository& repository, const QString& noteId, QObject* parent = nullptr);
    ~NoteDetailsCubit() override;

private:
    database::engine::WatchSubscription watch_;
};

// What the entry asks of the file dialogs and the attachment store.
struct NoteFiles {
    // The chosen file's path; both throw a uikit::PickException.
    std::function<QString(uikit::PickSource)> pickImage;
    std::function<QString()> pickAttachment;
    // Stores the new file (its extension kept unless a JPEG) in place of the old one.
    std::function<QFuture<core::AttachmentChangeResult>(const QString& oldName, const QString& path)>
        storeAttachmentChange;
    std::function<QFuture<std::optional<QString>>(const QString& name)> deleteAttachmentFile;
    QString attachmentsDirectory;
};

enum class NoteEntryStatus { initial, loading, success, failure };
enum class NoteValidationMode { off, always };

struct NoteEntryState {
    NoteEntryStatus status = NoteEntryStatus::initial;
    QString message{};
    NoteValidationMode validationMode = NoteValidationMode::off;
    QDateTime date{};
    QString note{};
    // The chosen file's full path; empty for none.
    QString attachmentPath{};
    friend bool operator==(const NoteEntryState&, const NoteEntryState&) = default;
};

// "Note is Required!" for a text blank after trimming.
std::optional<QString> noteTextProblem(const QString& text);

class NoteEntryCubit : public core::Cubit<NoteEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;

    NoteEntryCubit(QString businessId, NoteFiles files, std::optional<Note> note, NoteRepository& repository,
                   QString userId, Clock now = {}, QObject* parent = nullptr);

    bool isEdit() const { return edited_; }
    const std::optional<Note>& note() const { return note_; }
    const QString& storedAttachment() const { return stored_; }

    void noteChanged(const QString& text);
    void noteDateChanged(const QDateTime& date);
    void pickNoteImage(uikit::PickSource source);
    void pickNoteAttachment();
    void clearNoteAttachment();
    void enableAlwaysValidate();
    // Stores a changed attachment, then writes the note; a failed write removes the new file.
    void saveNote(bool isEdit);

private:
    void pick(const std::function<QString()>& choose);
    void write(bool isEdit);
    void finish(NoteEntryStatus status, const QString& message);

    QString businessId_;
    NoteFiles files_;
    bool edited_ = false;
    std::optional<Note> note_;
    QString stored_;
    NoteRepository& repository_;
    QString userId_;
    Clock now_;
};

}  // namespace messages
