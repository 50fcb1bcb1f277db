#pragma once
// Sharing a document or an attached file. The desktop has no share sheet, so the desktop's
// share is a save dialog that proposes the file's name and writes the copy beside the window's
// thread.
#include <QByteArray>
#include <QFuture>
#include <QString>

#include <optional>

class QWidget;

namespace core {

class ShareService {
public:
    virtual ~ShareService() = default;
    // Offers the bytes as a file named `fileName`; answers where they went, none when the user
    // cancelled; a failed write fails the future.
    virtual QFuture<std::optional<QString>> shareBytes(const QByteArray& bytes, const QString& fileName,
                                                       QWidget* over) = 0;
    // Offers the file itself, under its own name.
    virtual QFuture<std::optional<QString>> shareFile(const QString& path, QWidget* over) = 0;
};

// The desktop's share: the save dialog (object name "shareSaveDialog") in the Documents folder.
class SaveDialogShare final : public ShareService {
public:
    QFuture<std::optional<QString>> shareBytes(const QByteArray& bytes, const QString& fileName,
                                               QWidget* over) override;
    QFuture<std::optional<QString>> shareFile(const QString& path, QWidget* over) override;
};

// The application's one desktop share.
ShareService& desktopShareService();

}  // namespace core
