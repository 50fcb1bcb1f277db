#include "messages/notes/data/note_models.h"

#include "database/schema/integrity.h"

#include <QDir>

namespace messages {

Note noteFromRow(const database::NoteTableData& row) {
    return Note{.id = row.id(),
                .date = row.date(),
                .note = row.note().value_or(QString()),
                .businessId = row.businessId(),
                .createdBy = row.createdBy(),
                .updatedBy = row.updatedBy(),
                .attachment = row.attachment(),
                .deletedAt = row.deletedAt(),
                .createdAt = row.createdAt(),
                .updatedAt = row.updatedAt()};
}

database::NoteTableData noteToRow(const Note& n) {
    database::NoteTableData row({.id = n.id,
                                 .businessId = n.businessId,
                                 .createdBy = n.createdBy,
                                 .updatedBy = n.updatedBy,
                                 .createdAt = n.createdAt,
                                 .updatedAt = n.updatedAt,
                                 .attachment = n.attachment,
                                 .note = n.note,
                                 .date = n.date,
                                 .deletedAt = n.deletedAt});
    database::requireNonEmptyFields(
        row.toString(), {{"id", &n.id}, {"businessId", &n.businessId}, {"createdBy", &n.createdBy}, {"note", &n.note}});
    return row;
}

QString noteAttachmentLocalPath(const QString& directory, const std::optional<QString>& storedName) {
    if (!storedName || storedName->isEmpty() || directory.isEmpty()) return {};
    const QString file = storedName->contains(u'.') ? *storedName : *storedName + QStringLiteral(".jpg");
    return QDir(directory).filePath(file);
}

}  // namespace messages
