#pragma once
// The notes of "note_entry". The list is read in pages: its search and period are conditions
// of the query, so a long history is never held whole.
#include "messages/notes/data/note_models.h"

#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/engine/repository_result.h"

#include <functional>
#include <optional>

namespace messages {

// What the list shows: the business's notes of [start, end] (both included) that are not
// deleted, narrowed by a search over their text when it is not empty.
struct NoteListFilter {
    QString businessId;
    qint64 start = 0;
    qint64 end = 0;
    QString search;
    friend bool operator==(const NoteListFilter&, const NoteListFilter&) = default;
};

// The count of the period and the count the search leaves.
struct NoteListCounts {
    int total = 0;
    int shown = 0;
    friend bool operator==(const NoteListCounts&, const NoteListCounts&) = default;
};

class NoteRepository {
public:
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit NoteRepository(database::engine::DatabaseClient& client);
    database::engine::DatabaseClient& client() const { return client_; }

    database::RepositoryResult<> insertNote(const Note& note);
    database::RepositoryResult<> updateNote(const Note& note);
    // Removes the row (the note does not only get "deleted_at").
    database::RepositoryResult<> deleteNote(const QString& id);

    // Newest day first, then by id.
    static database::engine::PagedQuerySpec noteListQuery(const NoteListFilter& filter);
    // A page's rows as notes (on a worker).
    static std::vector<Note> notesOf(const database::engine::QueryResult& page);
    // The counts now and after every change of the table.
    [[nodiscard]] database::engine::WatchSubscription watchNoteCounts(const NoteListFilter& filter,
                                                                      std::function<void(const NoteListCounts&)> onCounts,
                                                                      ErrorCallback onError = {}) const;
    // The one note with that id, or none once it is gone.
    [[nodiscard]] database::engine::WatchSubscription watchNote(const QString& id,
                                                                std::function<void(const std::optional<Note>&)> onNote,
                                                                ErrorCallback onError = {}) const;

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace messages
