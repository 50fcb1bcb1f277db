#pragma once
// What the cash book's and the expenses' entry screens ask of the file handling and of the
// session, and the picture stored before an entry's write and removed again when the write fails.
#include "core/attachments/file_repository.h"
#include "uikit/file_picking.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace cash {

struct EntryFiles {
    // The picked image's path; throws a uikit::PickException.
    std::function<QString(uikit::PickSource)> pickImage;
    std::function<QFuture<core::AttachmentChangeResult>(const QString& oldId, const QString& path)>
        storeAttachmentChange;
    std::function<QFuture<std::optional<QString>>(const QString& id)> deleteAttachmentFile;
    // Where a stored picture's local file lies.
    QString attachmentsDirectory;
};

// Who saves: the current business, the signed-in user and the write right of the screen's menu.
struct EntrySession {
    QString businessId;
    QString userId;
    bool canWrite = false;
};

// The files of an entry screen: `pickImage`, and the stored attachments of `stored` (none when null).
EntryFiles entryFilesOver(core::FileRepository* stored, std::function<QString(uikit::PickSource)> pickImage);

// The local file of a stored picture ("<name>.jpg"); empty for none.
QString attachmentPathOf(const EntryFiles& files, const std::optional<QString>& attachment);

// Stores the changed picture (when `imageChanged`) as the new `storedName`, then runs `write`
// (its failure text or nothing); a failed write removes the newly stored picture again and
// gives `storedName` back its old value. `done` gets the failure text or nothing.
void storeImageThenWrite(QObject* context, const EntryFiles& files, QString& storedName, bool imageChanged,
                         const QString& path, std::function<std::optional<QString>()> write,
                         std::function<void(const std::optional<QString>&)> done);

}  // namespace cash
