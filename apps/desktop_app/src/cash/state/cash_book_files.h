#pragma once
// What the cash book's entry screens ask of the file handling and of the session.
#include "core/attachments/file_repository.h"
#include "uikit/file_picking.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace cash {

struct CashBookFiles {
    // The picked image's path; throws a uikit::PickException.
    std::function<QString(uikit::PickSource)> pickImage;
    std::function<QFuture<core::AttachmentChangeResult>(const QString& oldId, const QString& path)>
        storeAttachmentChange;
    std::function<QFuture<std::optional<QString>>(const QString& id)> deleteAttachmentFile;
    // Where a stored picture's local file lies.
    QString attachmentsDirectory;
};

// Who saves: the current business, the signed-in user and the write right of the screen's menu.
struct CashBookSession {
    QString businessId;
    QString userId;
    bool canWrite = false;
};

// The local file of a stored picture (".jpg"); empty for none.
QString attachmentPathOf(const CashBookFiles& files, const std::optional<QString>& attachment);

}  // namespace cash
