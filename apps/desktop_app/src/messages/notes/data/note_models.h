#pragma once
// A note of the business: a day, a text and an optional attached picture or document.
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"

#include <QString>

#include <optional>

namespace messages {

struct Note {
    QString id{};
    qint64 date = 0;  // milliseconds since the epoch
    QString note{};
    QString businessId{};
    database::RecordStamp stamp{};
    // The stored file name: a UUID, with its extension unless the file is a JPEG.
    std::optional<QString> attachment{};
    std::optional<qint64> deletedAt{};
    friend bool operator==(const Note&, const Note&) = default;
};

// A null note text becomes an empty one.
Note noteFromRow(const database::NoteTableData& row);
// Throws database::InvalidDataException for an empty id, businessId, createdBy or note.
database::NoteTableData noteToRow(const Note& note);

// The local file of a stored name: the name as it stands when it has an extension, else with
// ".jpg"; empty for no name.
QString noteAttachmentLocalPath(const QString& attachmentsDirectory, const std::optional<QString>& storedName);

}  // namespace messages
