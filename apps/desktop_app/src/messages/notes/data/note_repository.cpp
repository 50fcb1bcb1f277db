/*
 * Writes, pages and watches the notes table. The writes run as repository operations that turn a
 * Note into a checked row and report a result with a failure text. The list is split in two:
 * noteListQuery describes the pages, and watchNoteCounts follows the numbers belonging to them.
 * Both are built from the same period condition and the same parameter list, so they must be
 * changed together.
 */
#include "messages/notes/data/note_repository.h"

#include "messages/notes/data/note_texts.h"

#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"
#include "uikit/dates.h"

namespace messages {

using database::NoteTable;
using database::engine::QueryResult;
namespace t = note_texts;

namespace {

// Begins at FROM so that the row query, its count and the watched counts can each put their own
// SELECT in front. BETWEEN includes both ends.
const QString kPeriod = QStringLiteral(
    " FROM \"note_entry\" WHERE \"business_id\" = ?1 AND \"deleted_at\" IS NULL AND \"date\" BETWEEN ?2 AND ?3");
// COALESCE lets a note with a null text be searched as an empty one instead of handing null to the
// function.
const QString kSearch = QStringLiteral(" AND lower_contains(COALESCE(\"note\", ''), ?4)");

QVariantList paramsOf(const NoteListFilter& f) {
    // The order must match the numbered placeholders: ?1 business, ?2 start, ?3 end. The fourth
    // value is added under the same condition that puts ?4 into the SQL; if the two tests
    // differed, the number of values would no longer fit the statement.
    QVariantList params{f.businessId, f.start, f.end};
    if (!f.search.isEmpty()) params << f.search;
    return params;
}

}  // namespace

NoteRepository::NoteRepository(database::engine::DatabaseClient& client)
    : client_(client), logger_(core::Logger::get(QStringLiteral("NoteRepository"))) {}

database::RepositoryResult<> NoteRepository::insertNote(const Note& note) {
    return database::runRepositoryOperation(logger_, QStringLiteral("insertNote"), uikit::tr2(t::insertFailed), [&] {
        // Converted inside the operation, so the exception for an empty field takes the same way
        // as a failure of the database.
        const auto row = noteToRow(note);
        const database::TableDef& table = NoteTable::definition();
        const database::ColumnMap columns = row.toColumns(true);
        database::ensureIntegrity(table, columns, true, row.toString());
        client_.batch([&](database::engine::Batch& batch) {
            batch.insert(QString::fromUtf8(table.name),
                         database::engine::toRowValues(database::insertColumns(table, columns, uikit::generateUuid)));
        });
    });
}

database::RepositoryResult<> NoteRepository::updateNote(const Note& note) {
    return database::runRepositoryOperation(logger_, QStringLiteral("update Note"), uikit::tr2(t::updateFailed), [&] {
        const auto row = noteToRow(note);
        database::engine::updateRowById(client_, NoteTable::definition(), row.toColumns(false), note.id);
    });
}

database::RepositoryResult<> NoteRepository::deleteNote(const QString& id) {
    return database::runRepositoryOperation(logger_, QStringLiteral("delete Note"), uikit::tr2(t::deleteFailed), [&] {
        database::engine::deleteRowById(client_, NoteTable::definition(), id);
    });
}

database::engine::PagedQuerySpec NoteRepository::noteListQuery(const NoteListFilter& f) {
    const QString where = kPeriod + (f.search.isEmpty() ? QString() : kSearch);
    database::engine::PagedQuerySpec spec;
    spec.countSql = QStringLiteral("SELECT COUNT(*)") + where;
    // The id settles the order of notes with the same date. Without it their order would be
    // undefined, and a note could show up on two pages or on none.
    spec.rowsSql = QStringLiteral("SELECT *") + where + QStringLiteral(" ORDER BY \"date\" DESC, \"id\"");
    spec.params = paramsOf(f);
    return spec;
}

std::vector<Note> NoteRepository::notesOf(const QueryResult& page) {
    return database::engine::mappedRows<std::vector, NoteTable>(page, noteFromRow);
}

database::engine::WatchSubscription NoteRepository::watchNoteCounts(const NoteListFilter& f,
                                                                    std::function<void(const NoteListCounts&)> onCounts,
                                                                    ErrorCallback onError) const {
    // The search is summed as a column rather than added to the WHERE clause, so one query gives
    // both numbers: with 12 notes in the period and 3 matches, the row is 12 and 3.0. In SQLite
    // TOTAL gives 0.0 over no rows, where SUM would give null.
    const QString shown = f.search.isEmpty() ? QStringLiteral("COUNT(*)")
                                             : QStringLiteral("TOTAL(lower_contains(COALESCE(\"note\", ''), ?4))");
    const QString sql = QStringLiteral("SELECT COUNT(*), ") + shown + kPeriod;
    return database::startWatch(
        [&] {
            // The table name in the list ties the watch to changes of "note_entry". onError is
            // copied here, not moved, because startWatch receives it as well.
            return client_.watchMapped<NoteListCounts>(
                sql, paramsOf(f), {QStringLiteral("note_entry")},
                [](const QueryResult& result) {
                    NoteListCounts counts;
                    if (!result.rows.empty()) {
                        counts.total = result.rows.front().value(0).toInt();
                        // TOTAL yields a floating-point value even for whole numbers, hence the
                        // detour through double.
                        counts.shown = int(result.rows.front().value(1).toDouble());
                    }
                    return counts;
                },
                std::move(onCounts), onError);
        },
        onError);
}

database::engine::WatchSubscription NoteRepository::watchNote(const QString& id,
                                                              std::function<void(const std::optional<Note>&)> onNote,
                                                              ErrorCallback onError) const {
    return database::startWatch(
        [&] {
            // The id is the only condition, so a note with "deleted_at" set is still delivered;
            // nullopt means that the row itself is missing.
            return client_.watchMapped<std::optional<Note>>(
                QStringLiteral("SELECT * FROM \"note_entry\" WHERE \"id\" = ?"), {id}, {QStringLiteral("note_entry")},
                [](const QueryResult& result) -> std::optional<Note> {
                    const std::vector<Note> notes = notesOf(result);
                    if (notes.empty()) return std::nullopt;
                    return notes.front();
                },
                std::move(onNote), onError);
        },
        onError);
}

}  // namespace messages
