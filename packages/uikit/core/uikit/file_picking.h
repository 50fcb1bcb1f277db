#pragma once
// Choosing an image or an attachment file from the machine. The dialogs sit behind an
// interface so that tests (and machines without a camera) can answer for them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace uikit {

// A pick failure whose message is meant for the user; state objects catch it and show it.
class PickException : public std::runtime_error {
public:
    explicit PickException(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};
struct ImagePickFailedException : PickException {
    ImagePickFailedException() : PickException(QStringLiteral("Couldn't pick the image.")) {}
};
struct NoImagePickedException : PickException {
    NoImagePickedException() : PickException(QStringLiteral("No image is picked.")) {}
};
struct UnsupportedFileExtensionException : PickException {
    UnsupportedFileExtensionException() : PickException(QStringLiteral("Unsupported file extension.")) {}
};
struct FilePickFailedException : PickException {
    FilePickFailedException() : PickException(QStringLiteral("Couldn't pick the file.")) {}
};
struct NoFilePickedException : PickException {
    NoFilePickedException() : PickException(QStringLiteral("No file is picked.")) {}
};
struct FileSaveFailedException : PickException {
    FileSaveFailedException() : PickException(QStringLiteral("Couldn't save the file.")) {}
};

// With the dot, lower case, in this order.
inline const QStringList allowedImageExtensions{QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                                QStringLiteral(".png")};

enum class PickSource { gallery, camera };

// A named group of accepted extensions (without dots) of the file dialog.
struct FileTypeGroup {
    QString label;
    QStringList extensions;
};

// The platform side: each call answers the chosen path, nothing when the user cancelled,
// or throws when the dialog itself failed.
class FilePickerBackend {
public:
    virtual ~FilePickerBackend() = default;
    virtual std::optional<QString> pickImage(PickSource source) = 0;
    virtual std::optional<QString> pickFile(const std::vector<FileTypeGroup>& groups) = 0;
};

// The extension of a path: from the last dot of the file name, with the dot, letters as
// written; empty without a dot.
QString fileExtensionOf(const QString& path);

class FileRepository {
public:
    explicit FileRepository(std::unique_ptr<FilePickerBackend> backend) : backend_(std::move(backend)) {}
    // The chosen image's path; throws ImagePickFailed, NoImagePicked or UnsupportedFileExtension.
    QString pickImageFile(PickSource source);
    // The chosen file's path (jpg, jpeg, png, pdf offered); throws FilePickFailed or NoFilePicked.
    QString pickAttachmentFile();
    // The filter group of the attachment dialog.
    static FileTypeGroup attachmentGroup();
    // The chosen workbook's path (only "xlsx" offered); throws FilePickFailed or NoFilePicked.
    QString pickSpreadsheetFile();
    // Writes the bytes as "product_import_template.xlsx" in the save folder, or, when a file of
    // that name is there, as "product_import_template (1).xlsx" and so on: an existing file is
    // never replaced. Answers the path written; throws FileSaveFailed.
    QString saveProductImportTemplate(const QByteArray& bytes);
    // The folder saves go to: the one set (tests), else the user's Downloads, else Documents.
    void setSaveFolder(const QString& folder) { saveFolder_ = folder; }
    QString saveFolder() const;

private:
    std::unique_ptr<FilePickerBackend> backend_;
    QString saveFolder_;
};

// A backend that answers with prepared results, for tests and demos.
class FakeFilePicker : public FilePickerBackend {
public:
    // Each call takes the next answer: a path, nothing (cancelled) or a failure.
    struct Answer {
        std::optional<QString> path;
        bool fails = false;
    };
    std::vector<Answer> imageAnswers, fileAnswers;
    std::vector<PickSource> askedSources;
    std::vector<std::vector<FileTypeGroup>> askedGroups;
    std::optional<QString> pickImage(PickSource source) override;
    std::optional<QString> pickFile(const std::vector<FileTypeGroup>& groups) override;
};

}  // namespace uikit
