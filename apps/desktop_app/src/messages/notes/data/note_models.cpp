/*
 * Converts notes between the generated database row and the plain struct, and derives the local
 * path of an attachment from its stored name.
 */
#include "messages/notes/data/note_models.h"

#include "catalogue/data/record_rows.h"
#include "core/attachments/attachment_names.h"
#include "database/schema/integrity.h"

#include <QDir>

namespace messages {

Note noteFromRow(const database::NoteTableData& row) {
    return Note{.id = row.id(),
                .date = row.date(),
                .note = row.note().value_or(QString()),
                ROW_READ(row, businessId),
                .stamp = database::stampOf(row),
                ROW_READ(row, attachment, deletedAt)};
}

database::NoteTableData noteToRow(const Note& n) {
    database::NoteTableData row(
        {ROW_COPIED(n, id, businessId), ROW_STAMP_ONLY(n), ROW_COPIED(n, attachment, note, date, deletedAt)});
    // Checked on the finished row, so a note lacking a required text throws here and never reaches
    // the caller as a row.
    database::requireNonEmptyFields(row.toString(),
                                    {RECORD_REQUIRED_TEXT_ENTRIES(n, id, businessId), RECORD_REQUIRED_CREATOR(n),
                                     RECORD_REQUIRED_TEXT_ENTRIES(n, note)});
    return row;
}

QString noteAttachmentLocalPath(const QString& directory, const std::optional<QString>& storedName) {
    if (!storedName || storedName->isEmpty() || directory.isEmpty()) return {};
    // Any dot counts as an extension: "a1" becomes "a1.jpg", "a1.pdf" stays. The entry compares
    // paths built here to detect a changed attachment.
    const QString file = storedName->contains(u'.') ? *storedName : *storedName + QStringLiteral(".jpg");
    return core::attachmentFilePath(directory, file);
}

}  // namespace messages
