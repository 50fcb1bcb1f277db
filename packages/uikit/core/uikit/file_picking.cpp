/*
 * Turns what a file dialog backend answers into a usable path or a PickException with a message
 * for the user. The pick methods run the backend inside a try block, so whatever it throws becomes
 * one "couldn't pick" exception, while a cancelled dialog gets an exception of its own. Saving the
 * import template claims a free file name in the save folder. The fake backend at the end replays
 * queued answers and records what it was asked.
 */
#include "uikit/file_picking.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace uikit {

QString fileExtensionOf(const QString& path) {
    // Only the file name is searched, so a dot in a folder name does not count: "/a.b/photo" gives
    // an empty text, "x.tar.gz" gives ".gz".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString FileRepository::pickImageFile(PickSource source) {
    std::optional<QString> path;
    try {
        path = backend_->pickImage(source);
    } catch (...) {
        throw ImagePickFailedException();
    }
    // Thrown outside the try block, otherwise the catch-all would turn a cancel into a failed
    // pick.
    if (!path || path->isEmpty()) throw NoImagePickedException();
    // Letter case counts: "photo.PNG" is refused.
    if (!allowedImageExtensions.contains(fileExtensionOf(*path), Qt::CaseSensitive))
        throw UnsupportedFileExtensionException();
    return *path;
}

FileTypeGroup FileRepository::attachmentGroup() {
    QStringList extensions;
    // The dialog's groups take extensions without the dot, so ".jpg" becomes "jpg".
    for (const QString& extension : allowedImageExtensions) extensions << extension.mid(1);
    extensions << QStringLiteral("pdf");
    return {QStringLiteral("Attachments"), extensions};
}

QString FileRepository::pickAttachmentFile() {
    std::optional<QString> path;
    try {
        path = backend_->pickFile({attachmentGroup()});
    } catch (...) {
        throw FilePickFailedException();
    }
    if (!path || path->isEmpty()) throw NoFilePickedException();
    return *path;
}

QString FileRepository::pickSpreadsheetFile() {
    std::optional<QString> path;
    try {
        path = backend_->pickFile({FileTypeGroup{QStringLiteral("Excel"), {QStringLiteral("xlsx")}}});
    } catch (...) {
        throw FilePickFailedException();
    }
    if (!path || path->isEmpty()) throw NoFilePickedException();
    return *path;
}

QString FileRepository::saveFolder() const {
    if (!saveFolder_.isEmpty()) return saveFolder_;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Can still be empty when the system names neither folder; the save checks for that.
    return downloads.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : downloads;
}

QString FileRepository::saveProductImportTemplate(const QByteArray& bytes) {
    const QString folder = saveFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) throw FileSaveFailedException();
    const QDir dir(folder);
    // NewOnly refuses a name already taken, so a file the user filled in is never replaced,
    // not even by a save racing this one.
    for (int copy = 0; copy < 1000; ++copy) {
        const QString name = copy == 0 ? QStringLiteral("product_import_template.xlsx")
                                       : QStringLiteral("product_import_template (%1).xlsx").arg(copy);
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path)) continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The name was taken after the check above, so the next number is tried; any other
            // failure to open ends the save.
            if (QFileInfo::exists(path)) continue;
            throw FileSaveFailedException();
        }
        // Flushing brings out a write error, such as a full disk, before the path is answered.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.close();
            // A partly written file must not stay behind and occupy the name.
            file.remove();
            throw FileSaveFailedException();
        }
        file.close();
        return path;
    }
    // Reached when the plain name and (1) to (999) are all taken.
    throw FileSaveFailedException();
}

namespace {
// The first queued answer, taken off the queue (none when it is empty); a failing one throws.
std::optional<QString> takeAnswer(std::vector<FakeFilePicker::Answer>& answers, const char* failure) {
    if (answers.empty()) return std::nullopt;
    FakeFilePicker::Answer answer = answers.front();
    // Removed before the failure is thrown, so the next call gets the next answer.
    answers.erase(answers.begin());
    if (answer.fails) throw std::runtime_error(failure);
    return answer.path;
}
}  // namespace

std::optional<QString> FakeFilePicker::pickImage(PickSource source) {
    askedSources.push_back(source);
    return takeAnswer(imageAnswers, "picker failed");
}

std::optional<QString> FakeFilePicker::pickFile(const std::vector<FileTypeGroup>& groups) {
    askedGroups.push_back(groups);
    return takeAnswer(fileAnswers, "dialog failed");
}

}  // namespace uikit
