#pragma once
// FileRepository (attachment side): what entry screens call when a record's picture or file is
// added, replaced or removed. It copies the file into the attachments folder and queues its
// upload, or queues its deletion. Answers a failure text or nothing.
#include "core/attachments/attachment_queue.h"
#include "database/engine/repository_result.h"
#include "uikit/texts/repository_texts.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace core {

struct AttachmentChangeResult {
    std::optional<QString> failure;
    QString id;  // what the record stores; empty when it has no attachment any more
    bool operator==(const AttachmentChangeResult&) const = default;
};

class FileRepository {
public:
    static inline const QString kLoggerName = QStringLiteral("FileRepository");
    static constexpr uikit::Tx kSaveFailure = uikit::repository_texts::saveFileFailed;
    static constexpr uikit::Tx kDeleteFailure = uikit::repository_texts::deleteFileFailed;
    static constexpr uikit::Tx kUpdateFailure = uikit::repository_texts::updateFileFailed;

    FileRepository(std::shared_ptr<database::engine::SyncDatabase> database, QString attachmentsDirectory,
                   QString attachmentsRelativeDirectory);

    QFuture<AttachmentChangeResult> storeAttachmentChange(const QString& oldId, const QString& newPath,
                                                          bool keepExtension = false);
    QFuture<std::optional<QString>> storeAttachmentFile(const QString& id, const QString& path);
    QFuture<std::optional<QString>> updateAttachmentFile(const QString& newId, const QString& path,
                                                         const QString& oldId);
    QFuture<std::optional<QString>> deleteAttachmentFile(const QString& id);

    QString attachmentLocalPath(const QString& name, const QString& extension) const;
    const QString& attachmentsDirectory() const { return directory_; }

private:
    // Copies the file into the attachments folder and queues its upload.
    database::RepositoryResult<> saveAttachmentCopy(const QString& id, const QString& path);
    // Removes the local file and queues the remote delete.
    database::RepositoryResult<> queueAttachmentDelete(const QString& id);
    // The queue row's local address: the folder's name relative to Documents, "/", the file name.
    QString attachmentStoragePath(const QString& fileName) const;

    std::shared_ptr<database::engine::SyncDatabase> database_;
    QString directory_;
    QString relativeDirectory_;
};

}  // namespace core
