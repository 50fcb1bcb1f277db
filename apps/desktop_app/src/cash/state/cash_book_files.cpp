/*
 * Turns an entry's stored attachment into a local file path, empty when the attachment or the
 * directory is missing.
 */
#include "cash/state/cash_book_files.h"

#include "core/attachments/attachment_files.h"

namespace cash {

QString attachmentPathOf(const CashBookFiles& files, const std::optional<QString>& attachment) {
    if (!attachment || attachment->isEmpty() || files.attachmentsDirectory.isEmpty()) return {};
    return core::attachmentLocalPath(files.attachmentsDirectory, *attachment, QStringLiteral(".jpg"));
}

}  // namespace cash
