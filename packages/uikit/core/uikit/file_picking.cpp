#include "uikit/file_picking.h"

#include <QFileInfo>

namespace uikit {

QString fileExtensionOf(const QString& path) {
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
    if (!path || path->isEmpty()) throw NoImagePickedException();
    // Letter case counts: "photo.PNG" is refused.
    if (!kAllowedImageExtensions.contains(fileExtensionOf(*path), Qt::CaseSensitive))
        throw UnsupportedFileExtensionException();
    return *path;
}

FileTypeGroup FileRepository::attachmentGroup() {
    QStringList extensions;
    for (const QString& extension : kAllowedImageExtensions) extensions << extension.mid(1);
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

std::optional<QString> FakeFilePicker::pickImage(PickSource source) {
    askedSources.push_back(source);
    if (imageAnswers.empty()) return std::nullopt;
    Answer answer = imageAnswers.front();
    imageAnswers.erase(imageAnswers.begin());
    if (answer.fails) throw std::runtime_error("picker failed");
    return answer.path;
}

std::optional<QString> FakeFilePicker::pickFile(const std::vector<FileTypeGroup>& groups) {
    askedGroups.push_back(groups);
    if (fileAnswers.empty()) return std::nullopt;
    Answer answer = fileAnswers.front();
    fileAnswers.erase(fileAnswers.begin());
    if (answer.fails) throw std::runtime_error("dialog failed");
    return answer.path;
}

}  // namespace uikit
