#pragma once
// Attachment ids, their file names in the attachments folder, the MIME look-up, and the three
// remote-storage operations of the server's attachment store.
#include "core/api/api_client.h"
#include "core/attachments/attachment_names.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace core {

// The table and column of every record that carries an attachment id, in this order.
const std::vector<std::pair<QString, QString>>& attachmentColumns();
QStringList attachmentTables();

inline const QString kDefaultAttachmentExtension = QStringLiteral("jpg");

// Only ids made here are trusted as file names: a UUID, optionally with "." and 1-5 lower-case
// letters or digits. Anything else from a synced row is skipped.
bool isValidAttachmentId(const QString& id);
// The id when it has an extension, else id + ".jpg".
QString withDefaultFileExtension(const QString& id);
// attachmentLocalPath, attachmentFilePath, isPlainAttachmentName: core/attachments/attachment_names.h
// A new id: a UUID, plus the path's lower-case extension when keepExtension is set and it is
// neither empty nor ".jpg" nor ".jpeg".
QString newAttachmentId(const QString& path, bool keepExtension);

// The SQL of the id watch over attachmentColumns(): every non-empty id, one column.
QString watchAttachmentIds();
// The same over the given tables only (those of attachmentColumns() among them, in that
// order); empty when none of them holds an attachment id.
QString attachmentIdsIn(const QStringList& tables);

// By the first 12 bytes (JPEG, PNG, GIF, WebP, BMP, PDF), then by the extension; nothing when unknown.
std::optional<QString> detectFileMimeType(const QString& path);

// The server's attachment store. Failures carry the server's own explanation ("Object not
// found", "Duplicate") in their text.
struct AttachmentRemoteStorage {
    std::function<QFuture<void>(const QString& fileName, const QString& localPath, const QString& mediaType)> upload;
    std::function<QFuture<QByteArray>(const QString& fileName)> download;
    std::function<QFuture<void>(const QString& fileName)> remove;
};

// Through the API client at "/api/Attachment" "/Upload", "/Download", "/Delete"; the bearer
// token is read at each call (none when nothing is stored). The download logs no response body.
AttachmentRemoteStorage apiAttachmentStorage(const ApiClient& client,
                                             std::function<std::optional<QString>()> bearerToken);

}  // namespace core
