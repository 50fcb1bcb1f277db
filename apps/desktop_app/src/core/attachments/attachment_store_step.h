#pragma once
// The picture step of the entry screens' save: store the picture change, then go on with what the
// store answered, the failure of a store that throws or fails read as the answer's failure text.
#include "core/attachments/file_repository.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>

namespace core {

using AttachmentChangeStore = std::function<QFuture<AttachmentChangeResult>(const QString&, const QString&)>;

// Calls store(oldId, path) now and hands `then` the result on `context`'s thread, never once
// `context` is gone.
void storeAttachmentThen(QObject* context, const AttachmentChangeStore& store, const QString& oldId,
                         const QString& path, std::function<void(const AttachmentChangeResult&)> then);

}  // namespace core
