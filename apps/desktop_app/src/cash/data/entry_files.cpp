/*
 * Bundles the picture handling that an entry screen needs and keeps a stored picture in step with
 * the database write that names it. The bundle consists of plain functions, which stay empty when
 * there is no repository, so code using it tests them first. A changed picture is stored, then
 * named, then written, and a failed write undoes the first two steps.
 */
#include "cash/data/entry_files.h"

#include "core/attachments/attachment_files.h"
#include "core/attachments/attachment_store_step.h"
#include "core/foundation/errors.h"
#include "core/foundation/future_steps.h"

namespace cash {

EntryFiles entryFilesOver(core::FileRepository* stored, std::function<QString(uikit::PickSource)> pickImage) {
    EntryFiles files;
    files.pickImage = std::move(pickImage);
    if (stored) {
        // The raw pointer is captured, so `stored` must outlive this bundle and its copies.
        files.storeAttachmentChange = [stored](const QString& oldId, const QString& path) {
            return stored->storeAttachmentChange(oldId, path);
        };
        files.deleteAttachmentFile = [stored](const QString& id) { return stored->deleteAttachmentFile(id); };
        files.attachmentsDirectory = stored->attachmentsDirectory();
    }
    return files;
}

QString attachmentPathOf(const EntryFiles& files, const std::optional<QString>& attachment) {
    if (!attachment || attachment->isEmpty() || files.attachmentsDirectory.isEmpty()) return {};
    return core::attachmentLocalPath(files.attachmentsDirectory, *attachment, QStringLiteral(".jpg"));
}

void storeImageThenWrite(QObject* context, const EntryFiles& files, QString& storedName, bool imageChanged,
                         const QString& path, std::function<std::optional<QString>()> write,
                         std::function<void(const std::optional<QString>&)> done) {
    if (!imageChanged) return done(write());
    if (!files.storeAttachmentChange) return done(uikit::tr2(core::FileRepository::kSaveFailure));
    // The address is used once the store has finished, so the caller's `storedName` must live
    // until then.
    QString* name = &storedName;
    const QString before = storedName;
    const EntryFiles copy = files;
    core::storeAttachmentThen(context, files.storeAttachmentChange, before, path,
                              [name, before, copy, write, done](const core::AttachmentChangeResult& stored) {
                                  // Nothing has been renamed or written yet, so there is nothing
                                  // to undo.
                                  if (stored.failure) return done(stored.failure);
                                  *name = stored.id;
                                  const std::optional<QString> failure = write();
                                  // If "a" was replaced by "b", "b" is deleted and the name is "a"
                                  // again. The deletion is not awaited.
                                  if (failure) {
                                      // The picture of a failed write names nothing.
                                      if (!stored.id.isEmpty() && copy.deleteAttachmentFile)
                                          copy.deleteAttachmentFile(stored.id);
                                      *name = before;
                                  }
                                  done(failure);
                              });
}

}  // namespace cash
