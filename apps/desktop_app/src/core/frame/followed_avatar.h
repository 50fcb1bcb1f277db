#pragma once
// An avatar that shows an attachment's picture while its file exists and the shop picture
// otherwise, switching when the file appears, changes or goes.
#include "uikit/small_views.h"

#include <QFileSystemWatcher>
#include <QWidget>

namespace core {

class FollowedAvatar : public QWidget {
    Q_OBJECT
public:
    // `attachmentsDirectory` may be empty: then the shop picture is shown.
    FollowedAvatar(QString attachmentsDirectory, int size, QWidget* parent = nullptr);

    // The attachment's name without ".jpg"; empty for none.
    void setImageName(const QString& name);
    // The file shown, empty while the shop picture is shown.
    const QString& shownFile() const { return shownFile_; }
    uikit::ShopAvatarFrame* frame() const { return frame_; }

private:
    void reload();
    void watchDirectory();

    QString directory_;
    QString imageName_;
    QString shownFile_;
    uikit::ShopAvatarFrame* frame_ = nullptr;
    QFileSystemWatcher watcher_;
};

}  // namespace core
