/*
 * Asks a picker backend for a file and turns each way of getting none into its own exception: the
 * backend failed, nothing was chosen or, for images, the extension is not allowed. Callers
 * therefore get a non-empty path or an exception. One backend here opens system dialogs; the other
 * replays queued answers and records what it was asked.
 */
#include "uikit/file_picking.h"

#include <QFileDialog>
#include <QFileInfo>

namespace uikit {

// Only the file name is searched, so a dot in a folder name does not count. The dot is kept:
// "/a.b/scan.tar.gz" gives ".gz", and "/a.b/scan" gives an empty string.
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
        // Whatever the backend threw, callers see this one type.
        throw ImagePickFailedException();
    }
    if (!path || path->isEmpty()) throw NoImagePickedException();
    // Letter case counts: "photo.PNG" is refused.
    if (!kAllowedImageExtensions.contains(fileExtensionOf(*path), Qt::CaseSensitive)) throw UnsupportedFileExtensionException();
    return *path;
}

FileTypeGroup FileRepository::attachmentGroup() {
    QStringList extensions;
    // The allowed extensions carry a dot but a group's do not, since the backend puts "*." in
    // front: ".png" is passed as "png".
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

namespace {
class DesktopFilePicker : public FilePickerBackend {
public:
    explicit DesktopFilePicker(QWidget* parent) : parent_(parent) {}
    std::optional<QString> pickImage(PickSource source) override {
        // FileRepository::pickImageFile turns this into ImagePickFailedException.
        if (source == PickSource::camera) throw std::runtime_error("no camera");
        return open(QStringLiteral("Images (*.jpg *.jpeg *.png)"));
    }
    std::optional<QString> pickFile(const std::vector<FileTypeGroup>& groups) override {
        QStringList filters;
        for (const FileTypeGroup& group : groups) {
            QStringList patterns;
            for (const QString& extension : group.extensions) patterns << QStringLiteral("*.") + extension;
            filters << QStringLiteral("%1 (%2)").arg(group.label, patterns.join(QLatin1Char(' ')));
        }
        return open(filters.join(QStringLiteral(";;")));
    }

private:
    std::optional<QString> open(const QString& filter) {
        const QString path = QFileDialog::getOpenFileName(parent_, QString(), QString(), filter);
        if (path.isEmpty()) return std::nullopt;
        return path;
    }
    QWidget* parent_;
};
}  // namespace

std::unique_ptr<FilePickerBackend> desktopFilePicker(QWidget* dialogParent) {
    return std::make_unique<DesktopFilePicker>(dialogParent);
}

// The request is recorded even when the answer is a failure. Answers are used up from the front,
// and an empty queue acts like a cancelled pick.
std::optional<QString> FakeFilePicker::pickImage(PickSource source) {
    askedSources.push_back(source);
    if (imageAnswers.empty()) return std::nullopt;
    Answer answer = imageAnswers.front();
    // Removed before the throw, so a failing answer is used once and the next call gets the next
    // one.
    imageAnswers.erase(imageAnswers.begin());
    if (answer.fails) throw std::runtime_error("picker failed");
    return answer.path;
}

// Works like pickImage but with its own queue, so image and file answers do not mix.
std::optional<QString> FakeFilePicker::pickFile(const std::vector<FileTypeGroup>& groups) {
    askedGroups.push_back(groups);
    if (fileAnswers.empty()) return std::nullopt;
    Answer answer = fileAnswers.front();
    fileAnswers.erase(fileAnswers.begin());
    if (answer.fails) throw std::runtime_error("dialog failed");
    return answer.path;
}

}  // namespace uikit
