#include "core/frame/followed_avatar.h"

#include "core/attachments/attachment_names.h"
#include "uikit/scanner.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>

namespace core {

namespace {

const QPixmap& shopPicture() {
    static const QPixmap picture = uikit::uikitAssetImage(QStringLiteral("assets/images/shop_1.jpg"));
    return picture;
}

}  // namespace

FollowedAvatar::FollowedAvatar(QString attachmentsDirectory, int size, QWidget* parent)
    : QWidget(parent),
      directory_(std::move(attachmentsDirectory)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new uikit::ShopAvatarFrame(shopPicture(), size, this);
    layout->addWidget(frame_);
    // The folder tells of files created, removed or moved; the file itself of a rewrite.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { reload(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { reload(); });
    watchDirectory();
}

void FollowedAvatar::watchDirectory() {
    if (directory_.isEmpty() || watcher_.directories().contains(directory_)) return;
    if (QFileInfo(directory_).isDir()) {
        watcher_.addPath(directory_);
        return;
    }
    // The folder is made by the first download: until then its parent tells when it appears.
    const QString parent = QFileInfo(directory_).absolutePath();
    if (QFileInfo(parent).isDir() && !watcher_.directories().contains(parent)) watcher_.addPath(parent);
}

void FollowedAvatar::setImageName(const QString& name) {
    if (name == imageName_) return;
    imageName_ = name;
    reload();
}

void FollowedAvatar::reload() {
    watchDirectory();
    const QString path = attachmentLocalPath(directory_, imageName_, QStringLiteral(".jpg"));
    QPixmap picture;
    if (!path.isEmpty() && QFileInfo::exists(path)) picture.load(path);
    // A file that cannot be read as a picture counts as none.
    shownFile_ = picture.isNull() ? QString() : path;
    frame_->setPicture(picture.isNull() ? shopPicture() : picture);
    const QStringList files = watcher_.files();
    if (!files.isEmpty()) watcher_.removePaths(files);
    if (!shownFile_.isEmpty()) watcher_.addPath(shownFile_);
}

}  // namespace core
