#include "uikit/file_dialogs.h"

#include <QFileDialog>

namespace uikit {

namespace {
class DesktopFilePicker : public FilePickerBackend {
public:
    explicit DesktopFilePicker(QWidget* parent) : parent_(parent) {}
    std::optional<QString> pickImage(PickSource source) override {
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

}  // namespace uikit
