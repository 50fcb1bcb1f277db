/*
 * Keeps the attachments folder and the attachment queue in step when a record's file is stored,
 * replaced or removed. The public methods end in two private operations: saveAttachmentCopy copies
 * a file and queues its upload, queueAttachmentDelete removes the file and queues its deletion.
 * Both touch the disk first and write the queue row last, so a failed file step leaves no row
 * behind. The work runs on the caller's thread, and the futures handed out are already finished.
 */
#include "core/attachments/file_repository.h"

#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "database/engine/repository_result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

namespace {

const Logger& fileRepositoryLog() { return Logger::get(FileRepository::kLoggerName); }

// Wraps a value that is already known, so result() on the future returns at once.
template <typename T>
QFuture<T> ready(T value) {
    return QtFuture::makeReadyFuture<T>(std::move(value));
}

// Replaces the target with a copy of the source file.
void copyFileTo(const QString& source, const QString& target) {
    // QFile::copy refuses to overwrite, so an existing target has to go first.
    QFile::remove(target);
    if (!QFile::copy(source, target)) throw AppException(QStringLiteral("The file could not be copied"));
}

}  // namespace

FileRepository::FileRepository(std::shared_ptr<database::engine::SyncDatabase> database, QString attachmentsDirectory,
                               QString attachmentsRelativeDirectory)
    : database_(std::move(database)),
      directory_(std::move(attachmentsDirectory)),
      relativeDirectory_(std::move(attachmentsRelativeDirectory)) {}

// The core:: prefix is needed: inside the class the member's own name hides the free function of
// the same name.
QString FileRepository::attachmentLocalPath(const QString& name, const QString& extension) const {
    return core::attachmentLocalPath(directory_, name, extension);
}

QFuture<AttachmentChangeResult> FileRepository::storeAttachmentChange(const QString& oldId, const QString& newPath,
                                                                      bool keepExtension) {
    // An empty path means the record has no picture now. With no old id there is nothing to do;
    // otherwise the old file is deleted, and the answered id is empty even when that delete
    // reports a failure.
    if (newPath.isEmpty()) {
        if (oldId.isEmpty()) return ready(AttachmentChangeResult{std::nullopt, QString()});
        return ready(AttachmentChangeResult{queueAttachmentDelete(oldId).failureOrNone(), QString()});
    }
    // The record's current picture handed back unchanged keeps its id.
    const bool unchanged =
        newPath == oldId ||
        (!oldId.isEmpty() &&
         QFileInfo(newPath) == QFileInfo(attachmentFilePath(directory_, withDefaultFileExtension(oldId))));
    // Both the id itself and the path of its stored file count as unchanged. Without this the same
    // picture would be copied under a new id and its old copy deleted.
    if (unchanged) return ready(AttachmentChangeResult{std::nullopt, oldId});
    const QString newId = newAttachmentId(newPath, keepExtension);
    // A first picture: the new id is answered only after the copy was saved, so a failure leaves
    // the record without an id.
    if (oldId.isEmpty()) {
        const auto failure = saveAttachmentCopy(newId, newPath).failureOrNone();
        return ready(AttachmentChangeResult{failure, failure ? QString() : newId});
    }
    // The future is already finished, so result() does not block here. After a failure the record
    // goes on with its old id.
    const auto failure = updateAttachmentFile(newId, newPath, oldId).result();
    return ready(AttachmentChangeResult{failure, failure ? oldId : newId});
}

QFuture<std::optional<QString>> FileRepository::storeAttachmentFile(const QString& id, const QString& path) {
    return ready(saveAttachmentCopy(id, path).failureOrNone());
}

QString FileRepository::attachmentStoragePath(const QString& fileName) const {
    return relativeDirectory_ + u'/' + fileName;
}

database::RepositoryResult<> FileRepository::saveAttachmentCopy(const QString& id, const QString& path) {
    return database::runRepositoryOperation(
        fileRepositoryLog(), QStringLiteral("storeAttachmentFile"), uikit::tr2(kSaveFailure), [&] {
            // Both checks come before anything is written, so a bad id or a missing source (a
            // folder counts as missing too) leaves disk and queue untouched.
            if (!isValidAttachmentId(id)) throw AppException(QStringLiteral("Not a valid attachment id"));
            const QFileInfo source(path);
            if (!source.isFile()) throw AppException(QStringLiteral("The file to attach does not exist"));
            // A type that cannot be detected is recorded as JPEG.
            const QString mime = detectFileMimeType(path).value_or(QStringLiteral("image/jpeg"));
            // The delete and the unchanged check derive the stored name in the same way; change
            // one and they no longer find this file.
            const QString name = withDefaultFileExtension(id);
            // Succeeds when the folder is already there. A folder that cannot be made shows up as
            // a failed copy below.
            QDir().mkpath(directory_);
            const QString target = attachmentFilePath(directory_, name);
            copyFileTo(path, target);
            Attachment row;
            row.id = id;
            row.filename = name;
            // With the relative directory "pictures" and the name "a.jpg" this gives
            // "pictures/a.jpg", not the absolute target.
            row.localUri = attachmentStoragePath(name);
            row.size = source.size();
            row.mediaType = mime;
            row.state = AttachmentQueueState::queuedUpload;
            saveQueueRow(*database_, row);
        });
}

// The second step is skipped when the first fails, so the old file is deleted only after the new
// one is saved. Whichever step failed, the caller gets the one update text.
QFuture<std::optional<QString>> FileRepository::updateAttachmentFile(const QString& newId, const QString& path,
                                                                     const QString& oldId) {
    // The new file first: when it cannot be stored the record keeps its old picture intact.
    // Each step logs its own failure.
    if (!saveAttachmentCopy(newId, path) || !queueAttachmentDelete(oldId))
        return ready<std::optional<QString>>(uikit::tr2(kUpdateFailure));
    return ready<std::optional<QString>>(std::nullopt);
}

QFuture<std::optional<QString>> FileRepository::deleteAttachmentFile(const QString& id) {
    return ready(queueAttachmentDelete(id).failureOrNone());
}

database::RepositoryResult<> FileRepository::queueAttachmentDelete(const QString& id) {
    return database::runRepositoryOperation(fileRepositoryLog(), QStringLiteral("deleteAttachmentFile"),
                                            uikit::tr2(kDeleteFailure), [&] {
                                                if (!isValidAttachmentId(id))
                                                    throw AppException(QStringLiteral("Not a valid attachment id"));
                                                const QString name = withDefaultFileExtension(id);
                                                const QString local = attachmentFilePath(directory_, name);
                                                // A file that is already gone is no error, so the
                                                // remote delete is still queued. Only a file that is
                                                // there and cannot be removed stops the operation
                                                // before the row is written.
                                                if (QFile::exists(local) && !QFile::remove(local))
                                                    throw AppException(QStringLiteral("The file could not be deleted"));
                                                const std::optional<Attachment> existing = findQueueRow(*database_, id);
                                                Attachment row;
                                                row.id = id;
                                                // The name the queue already holds wins over the
                                                // derived one, which serves only when the id has no
                                                // row yet.
                                                row.filename = existing ? existing->filename : name;
                                                row.state = AttachmentQueueState::queuedDelete;
                                                saveQueueRow(*database_, row);
                                            });
}

}  // namespace core
