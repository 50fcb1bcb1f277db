/*
 * Drives the note list, the details of one note and the entry form, each as a cubit that emits
 * whole states. The list and the details follow watches on the repository, so changes to the table
 * reach them without a reload. The entry works on its own copy: it stores a changed attachment
 * first and writes the row after that, because the row carries the stored file name.
 */
#include "messages/notes/state/note_cubits.h"

#include "core/attachments/attachment_store_step.h"
#include "core/foundation/errors.h"
#include "core/foundation/future_steps.h"
#include "uikit/paged_answer.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace messages {

namespace t = note_state_texts;

// ---- The list ----

NoteListCubit::NoteListCubit(NoteRepository& repository, QString businessId, QObject* parent)
    : core::Cubit<NoteListState>(NoteListState{}, parent), repository_(repository), businessId_(std::move(businessId)) {
    loadNotes(state().range);
}

// The watch callbacks use this object, so the watch ends while the members they touch still exist.
NoteListCubit::~NoteListCubit() { watch_ = {}; }

// The search text counts only while searching; an empty search leaves the period unfiltered.
NoteListFilter NoteListCubit::filter() const {
    const NoteListState& s = state();
    return {businessId_, s.range.from.toMSecsSinceEpoch(), s.range.to.toMSecsSinceEpoch(),
            s.isSearching ? s.searchText : QString()};
}

void NoteListCubit::watchList() {
    // The old watch ends before the flag and the query change, so counts of the previous filter
    // don't mix with the new list.
    watch_ = {};
    newList_ = true;
    // One filter feeds both the page query and the counts, which keeps the two describing the same
    // notes.
    const NoteListFilter f = filter();
    query_ = std::make_shared<const database::engine::PagedQuery>(repository_.client(), NoteRepository::noteListQuery(f));
    // Every answer is the list as it now stands, searched again: a deleted note never lingers.
    watch_ = repository_.watchNoteCounts(
        f,
        [this](const NoteListCounts& counts) {
            NoteListState s = state();
            s.status = NoteListStatus::success;
            s.counts = counts;
            uikit::countPagedAnswer(s, newList_);
            emitState(std::move(s));
        },
        [this](const QString& error) {
            emitState(uikit::withStatus(state(), NoteListStatus::failure, error));
        });
}

void NoteListCubit::loadNotes(const uikit::DateRange& range) {
    NoteListState s = state();
    s.range = range;
    // The range must be in the state before the watch restarts, since filter() reads it from
    // there.
    emitState(std::move(s));
    watchList();
}

void NoteListCubit::searchNotes(const QString& text) {
    NoteListState s = state();
    // Compared before the state is overwritten. Searching "tea" twice emits twice but restarts the
    // watch once.
    const bool another = s.searchText != text || s.isSearching != !text.isEmpty();
    s.isSearching = !text.isEmpty();
    s.searchText = text;
    emitState(std::move(s));
    if (another) watchList();
}

void NoteListCubit::removeNote(const Note& chosen) {
    // Copied first, since a listener of the loading state may release the note that the reference
    // points to.
    const QString id = chosen.id;
    emitState(uikit::withStatus(state(), NoteListStatus::loading));
    const auto deleted = repository_.deleteNote(id);
    // Sets only the outcome; the new counts arrive through the watch.
    emitState(uikit::resultState(state(), deleted, NoteListStatus::success, NoteListStatus::failure,
                                 uikit::tr2(t::deleted)));
}

// ---- The details ----

NoteDetailsCubit::NoteDetailsCubit(NoteRepository& repository, const QString& noteId, QObject* parent)
    : core::Cubit<NoteDetailsState>(NoteDetailsState{}, parent) {
    watch_ = repository.watchNote(
        noteId,
        [this](const std::optional<Note>& note) {
            NoteDetailsState s = state();
            s.status = note ? NoteDetailsStatus::success : NoteDetailsStatus::failure;
            // When the note is gone the status turns to failure, but the last note read stays in
            // the state.
            if (note) s.note = note;
            emitState(std::move(s));
        },
        [this](const QString& error) {
            emitState(uikit::withStatus(state(), NoteDetailsStatus::failure, error));
        });
}

NoteDetailsCubit::~NoteDetailsCubit() { watch_ = {}; }

// ---- The entry ----

std::optional<QString> noteTextProblem(const QString& text) {
    // Blank text is refused, yet the trimming serves this test only: " tea " is saved with its
    // spaces.
    if (text.trimmed().isEmpty()) return uikit::tr2(t::noteRequired);
    return std::nullopt;
}

namespace {
NoteEntryState startOf(const std::optional<Note>& note, const QString& directory) {
    NoteEntryState s;
    s.date = note ? QDateTime::fromMSecsSinceEpoch(note->date) : QDateTime::currentDateTime();
    s.note = note ? note->note : QString();
    s.attachmentPath = note ? noteAttachmentLocalPath(directory, note->attachment) : QString();
    return s;
}
}  // namespace

// The base state is built before note and files are moved into members. stored_ reads note_ rather
// than the moved-from parameter, so note_ has to be declared ahead of it.
NoteEntryCubit::NoteEntryCubit(QString businessId, NoteFiles files, std::optional<Note> note,
                               NoteRepository& repository, QString userId, Clock now, QObject* parent)
    : core::Cubit<NoteEntryState>(startOf(note, files.attachmentsDirectory), parent),
      businessId_(std::move(businessId)),
      files_(std::move(files)),
      edited_(note.has_value()),
      note_(std::move(note)),
      stored_(note_ ? note_->attachment.value_or(QString()) : QString()),
      repository_(repository),
      userId_(std::move(userId)),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })) {}

void NoteEntryCubit::noteChanged(const QString& text) {
    emitState(uikit::withMember(state(), &NoteEntryState::note, text));
}

void NoteEntryCubit::noteDateChanged(const QDateTime& date) {
    emitState(uikit::withMember(state(), &NoteEntryState::date, date));
}

void NoteEntryCubit::pick(const std::function<QString()>& choose) {
    NoteEntryState s = state();
    s.message.clear();
    emitState(s);
    if (!choose) return;
    // Read again, because a listener of the cleared message may have changed the state.
    s = state();
    try {
        s.attachmentPath = choose();
    } catch (const uikit::PickException& e) {
        // The assignment was skipped by the throw, so the attachment chosen earlier stays.
        s.message = e.message();
    }
    emitState(std::move(s));
}

void NoteEntryCubit::pickNoteImage(uikit::PickSource source) {
    // Tested here because the lambda below is never empty, so pick() could not notice a missing
    // picker.
    if (!files_.pickImage) return;
    pick([this, source] { return files_.pickImage(source); });
}

void NoteEntryCubit::pickNoteAttachment() { pick(files_.pickAttachment); }

// Touches only the form. The stored name stays until a save finds that the empty path differs from
// it.
void NoteEntryCubit::clearNoteAttachment() {
    NoteEntryState s = state();
    s.attachmentPath.clear();
    emitState(std::move(s));
}

void NoteEntryCubit::enableAlwaysValidate() {
    emitState(uikit::withMember(state(), &NoteEntryState::validationMode, NoteValidationMode::always));
}

void NoteEntryCubit::finish(NoteEntryStatus status, const QString& message) {
    emitState(uikit::withStatus(state(), status, message));
}

void NoteEntryCubit::saveNote(bool isEdit) {
    // A second save during a running one is ignored, so two attachment changes cannot overlap.
    if (state().status == NoteEntryStatus::loading) return;
    enableAlwaysValidate();
    if (noteTextProblem(state().note)) return;
    finish(NoteEntryStatus::loading, QString());
    const QString path = state().attachmentPath;
    // An edit with stored name "a1" opened with the path of "a1.jpg"; the same path means no
    // change, while another or an empty one does. A new note has a change as soon as a path is
    // set.
    const bool changed = isEdit ? path != noteAttachmentLocalPath(files_.attachmentsDirectory, stored_)
                                : !path.isEmpty();
    if (!changed) return write(isEdit);
    if (!files_.storeAttachmentChange)
        return finish(NoteEntryStatus::failure, uikit::tr2(core::FileRepository::kSaveFailure));
    // Kept to tell a new file from the old one and to restore the name if the write fails.
    const QString before = stored_;
    core::storeAttachmentThen(this, files_.storeAttachmentChange, before, path,
                              [this, before, isEdit](const core::AttachmentChangeResult& stored) {
                                  // A failed store ends the save before the row is touched, with
                                  // stored_ unchanged.
                                  if (stored.failure) return finish(NoteEntryStatus::failure, *stored.failure);
                                  stored_ = stored.id;
                                  write(isEdit);
                                  // The file of a failed write names nothing.
                                  if (state().status == NoteEntryStatus::failure) {
                                      // Only a newly stored file is deleted: with "a" before and
                                      // "b" now, "b" goes. If the name is unchanged, the existing
                                      // row may still use the file.
                                      if (!stored.id.isEmpty() && stored.id != before && files_.deleteAttachmentFile)
                                          files_.deleteAttachmentFile(stored.id);
                                      // With the old name back, a retried edit sees the attachment
                                      // as changed and stores it again.
                                      stored_ = before;
                                  }
                              });
}

void NoteEntryCubit::write(bool isEdit) {
    // Read once, so a new note has equal creation and update times.
    const qint64 now = now_();
    const NoteEntryState& s = state();
    // An edit starts from the held note and so keeps its id, creator and creation time.
    Note built = isEdit && note_ ? *note_
                                 : Note{.id = uikit::generateUuid(),
                                        .businessId = businessId_,
                                        .stamp = {.createdBy = userId_, .createdAt = now}};
    built.date = s.date.toMSecsSinceEpoch();
    built.note = s.note;
    built.attachment = stored_.isEmpty() ? std::nullopt : std::optional(stored_);
    built.stamp.updatedBy = userId_;
    built.stamp.updatedAt = now;
    const auto written = isEdit ? repository_.updateNote(built) : repository_.insertNote(built);
    if (!written.ok()) return finish(NoteEntryStatus::failure, written.failureText());
    // Kept only after a successful write, so a later edit builds on what the table holds.
    note_ = built;
    edited_ = true;
    finish(NoteEntryStatus::success, uikit::tr2(isEdit ? t::updated : t::added));
}

}  // namespace messages
