/*
 * Joins file names to the attachments folder and gives an empty path for a name that could lead
 * out of it.
 */
#include "core/attachments/attachment_names.h"

#include <QDir>

namespace core {

bool isPlainAttachmentName(const QString& fileName) {
    // ".." is refused anywhere, so "a..b.jpg" fails too.
    if (fileName.isEmpty() || fileName == u"." || fileName.size() > 255 || fileName.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : fileName)
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control) return false;
    return !QDir::isAbsolutePath(fileName);
}

QString attachmentFilePath(const QString& attachmentsDirectory, const QString& fileName) {
    if (attachmentsDirectory.isEmpty() || !isPlainAttachmentName(fileName)) return {};
    return QDir(attachmentsDirectory).filePath(fileName);
}

QString attachmentLocalPath(const QString& attachmentsDirectory, const QString& name, const QString& extension) {
    if (name.isEmpty() || extension.isEmpty()) return {};
    // The extension brings its own dot, and the joined name is checked as a whole: "abc" and
    // ".jpg" are tested as "abc.jpg".
    return attachmentFilePath(attachmentsDirectory, name + extension);
}

}  // namespace core
