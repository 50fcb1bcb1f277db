#pragma once
// Where a stored or synced file name is opened: every reader and writer of an attachment, logo,
// avatar, note picture, scan or backup entry goes through these (QtCore only, below the areas).
#include <QString>

namespace core {

// The one rule for a stored or synced file name: a plain name of a file inside the attachments
// folder - not empty, no separator ("/", "\\"), no "..", no ":" (drive, stream), no control
// character, so neither absolute nor a drive or UNC path.
bool isPlainAttachmentName(const QString& fileName);
// The file's path in the attachments folder; empty (no file) for a name the rule refuses or
// without a folder.
QString attachmentFilePath(const QString& attachmentsDirectory, const QString& fileName);
// Empty when the name or the extension is empty or name + extension is refused by the rule;
// otherwise the folder joined with name + extension.
QString attachmentLocalPath(const QString& attachmentsDirectory, const QString& name, const QString& extension);

}  // namespace core
