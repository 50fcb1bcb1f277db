/*
 * Answers image and file picks with the system's open-file dialog, and camera picks with a
 * function the application registers. That function is shared by all pickers of the process and
 * looked up at each camera pick, so it may be set after a picker was made.
 */
#include "uikit/file_dialogs.h"

#include <QFileDialog>

namespace uikit {

namespace {
CameraPictureTaker& cameraPictureTaker() {
    // Created on first use, so registering works even while other globals are still being set up.
    static CameraPictureTaker taker;
    return taker;
}

class DesktopFilePicker : public FilePickerBackend {
public:
    explicit DesktopFilePicker(QWidget* parent) : parent_(parent) {}
    std::optional<QString> pickImage(PickSource source) override {
        if (source == PickSource::camera) {
            if (!cameraPictureTaker()) throw ImagePickFailedException();
            return cameraPictureTaker()(parent_);
        }
        return open(QStringLiteral("Images (*.jpg *.jpeg *.png)"));
    }
    std::optional<QString> pickFile(const std::vector<FileTypeGroup>& groups) override {
        // Label "Docs" with "pdf" and "txt" becomes "Docs (*.pdf *.txt)"; groups are joined by
        // ";;", Qt's separator.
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
        // Qt answers an empty path when the dialog is cancelled.
        if (path.isEmpty()) return std::nullopt;
        return path;
    }
    QWidget* parent_;
};
}  // namespace

void setCameraPictureTaker(CameraPictureTaker taker) { cameraPictureTaker() = std::move(taker); }

std::unique_ptr<FilePickerBackend> desktopFilePicker(QWidget* dialogParent) {
    return std::make_unique<DesktopFilePicker>(dialogParent);
}

}  // namespace uikit
